/*
 * Drives the chart editor through one long run of edits and compares the result with the chart it
 * was opened on. Scripted answers stand in for the colour and confirmation dialogs and are used up
 * in the order they are queued, so each has to be queued before the call that asks for it. The
 * steps build on each other: an index passed to selectSeries means the order left by the earlier
 * moves and deletions.
 */
#include "windows/graphs/ChartEditorDialog.h"

#include "platform/FormatSettings.h"
#include "platform/ScriptedDialogs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

QStringList titles(const ChartDoc &chart)
{
    QStringList result;
    for (const ChartSeries &series : chart.allSeries())
        result << series.title;
    return result;
}

} // namespace

// The editor reorders, hides, recolours and deletes series (after asking) and sets titles and axis ranges;
// the chart it was given stays as it was until its result is taken.
TEST(ChartEditorDialogTest, EditsACopyOfTheChart)
{
    // The range fields are typed with a point, so "85.5" must not depend on the system's
    // separator.
    FormatSettings::setDecimalSeparator(u'.');
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    ChartDoc chart;
    for (const char *title : {"12", "7", "3"}) {
        ChartSeries &series = chart.addSeries(SeriesKind::Line);
        series.title = QLatin1String(title);
        series.add(1, 60);
        series.add(5, 90);
    }
    ChartEditorDialog editor(chart);

    editor.selectSeries(2);
    // The order becomes 12, 3, 7 and the selection moves along with series 3, which is why the
    // colour chosen below lands on it.
    editor.moveSelected(-1);
    editor.moveSelected(-5); // beyond the top: nothing
    dialogs.queueColor(0x0000FF);
    editor.chooseColor();
    // Row 0 is now series 12. It is hidden here and deleted later, so the series 3 that ends up
    // first is still visible.
    editor.findChild<QListWidget *>(QStringLiteral("series"))->item(0)->setCheckState(Qt::Unchecked);
    // Row 2 is series 7 by now; the answer No keeps it.
    editor.selectSeries(2);
    dialogs.queueButton(Dialogs::Button::No);
    editor.deleteSelected();
    editor.selectSeries(0);
    dialogs.queueButton(Dialogs::Button::Yes);
    editor.deleteSelected();

    editor.findChild<QPlainTextEdit *>(QStringLiteral("title"))->setPlainText(QStringLiteral("Laps\nRace"));
    editor.findChild<QCheckBox *>(QStringLiteral("leftAutomatic"))->setChecked(false);
    editor.findChild<QLineEdit *>(QStringLiteral("leftMinimum"))->setText(QStringLiteral("70"));
    editor.findChild<QLineEdit *>(QStringLiteral("leftMaximum"))->setText(QStringLiteral("85.5"));
    editor.findChild<QCheckBox *>(QStringLiteral("bottomAutomatic"))->setChecked(false);
    editor.findChild<QLineEdit *>(QStringLiteral("bottomMaximum"))->setText(QStringLiteral("x"));

    const ChartDoc edited = editor.chart();
    EXPECT_EQ(titles(edited), (QStringList{"3", "7"}));
    EXPECT_EQ(edited.series(0).color, 0x0000FF);
    EXPECT_FALSE(edited.series(0).transparent);
    EXPECT_EQ(edited.title, (QStringList{"Laps", "Race"}));
    EXPECT_FALSE(edited.leftAxis.automatic());
    EXPECT_EQ(edited.leftAxis.minimum(), 70);
    EXPECT_EQ(edited.leftAxis.maximum(), 85.5);
    EXPECT_TRUE(edited.bottomAxis.automatic()); // no number: the range stays as it was
    // The colour dialog carries the series title as its text, and the refused deletion is listed
    // too.
    EXPECT_EQ(dialogs.texts(), (QStringList{"3", "Delete 7?", "Delete 12?"}));
    EXPECT_EQ(titles(chart), (QStringList{"12", "7", "3"}));
    // The separator is shared state. An ASSERT added above would return early on failure and skip
    // this reset.
    FormatSettings::resetToSystem();
}
