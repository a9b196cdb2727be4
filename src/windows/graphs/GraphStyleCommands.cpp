/*
 * Turns the style commands of a graph window into changes on its chart. A command takes its value
 * from a dialog, or from the window when nothing is asked, stores it in the window or in the car's
 * live record, and then brings the chart up to date. Line width, point size and dark mode change
 * the chart in place and redraw it. The base lap colour goes through the chart menu handler, and a
 * car's own style through a full refresh.
 */
#include "windows/graphs/GraphStyleCommands.h"

#include "common/DataFolder.h"
#include "common/NumberText.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/CarColors.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "windows/graphs/GraphSeriesStyle.h"
#include "windows/graphs/GraphWindowState.h"
#include "windows/graphs/RefreshChart.h"
#include "windows/graphs/ToggleChartMenuItem.h"

#include <QAction>
#include <limits>

namespace {

// Compares with the window's own item by pointer, so a null sender or an item of another window
// never matches and the caller goes on without asking.
bool isItem(const GraphWindowState &window, const QAction *sender, const char *name)
{
    return sender && sender == window.menu.item(QLatin1String(name));
}

// "12-Smith" is a driver's series, "12-Lap 5" and "12" are not. The test is case-sensitive.
bool isDriverSeries(const QString &title)
{
    return title.contains(u'-') && !title.contains(QLatin1String("-Lap"));
}

// Stops at the largest int, since signed overflow is undefined: 1073741823 still doubles to
// 2147483646, anything above gives 2147483647.
int twice(int width)
{
    return width > std::numeric_limits<int>::max() / 2 ? std::numeric_limits<int>::max() : 2 * width;
}

struct CarQuestion
{
    // A pointer to member, so one question serves to read the present value of a car and, in
    // EditCarStyle, to write the new one to the record looked up later.
    qint32 TCompetitorInfo::*field;
    const char *caption; // after "Set Car #" and the number
    const char *prompt;
};

CarQuestion questionOf(CarStyleField field)
{
    switch (field) {
    case CarStyleField::LineWidth:
        return {&TCompetitorInfo::GraphWidth, " line width.", "Enter Line Width. Enter -1 to use default."};
    case CarStyleField::Shape:
        return {&TCompetitorInfo::GraphShape, " Point Shape.", "Enter Point Shape. Enter -1 to use default."};
    case CarStyleField::ShapeSize:
        return {&TCompetitorInfo::GraphSize, " Point Size.", "Enter Point Size. Enter -1 to use default."};
    // The colour has no texts because askCarValue sends it to the colour dialog before it gets
    // here; only the field is used, by EditCarStyle.
    case CarStyleField::Color:
        break;
    }
    return {&TCompetitorInfo::GraphColor, "", ""};
}

// The value the user gives the car's field; none when the command ends without one.
std::optional<qint32> askCarValue(const TCompetitorInfo &car, CarStyleField field)
{
    // Only the colour of the style is read, so the count, sizes and image flag passed here are
    // mere fillers. Black stands in when the style holds no colour.
    if (field == CarStyleField::Color) {
        // A car without a colour of its own starts from the colour it is drawn in.
        const TColor shown =
            car.GraphColor >= 0
                ? car.GraphColor
                : CarSeriesStyle(car, SeriesKind::Line, false, 0, {}, false).color.value_or(clBlack);
        return Dialogs::current().chooseColor(QStringLiteral("Car #") + car.Number + QStringLiteral(" Color"),
                                              shown);
    }
    const CarQuestion question = questionOf(field);
    const QString answer = Dialogs::current().inputBox(
        QStringLiteral("Set Car #") + car.Number + QLatin1String(question.caption),
        QLatin1String(question.prompt), QString::number(car.*question.field));
    // Negative numbers pass, which is how -1 reaches the record and clears the car's own value.
    return ReadInt32(answer);
}

} // namespace

void SetLineWidth(GraphWindowState &window, QAction *sender)
{
    // Without the menu item as sender the present width is read back from its own text, so the
    // same path simply applies it again.
    QString text = QString::number(window.GraphLineWidth);
    if (isItem(window, sender, "mnuLineWidth"))
        text = Dialogs::current().inputBox(QStringLiteral("Set Graph Line Width"),
                                           QStringLiteral("Graph Line Width"), text);
    const std::optional<qint32> width = ReadInt32(text);
    if (!width) {
        Dialogs::current().showMessage(QStringLiteral("Invalid integer:") + text +
                                       QStringLiteral(". Please try again."));
        return;
    }
    window.GraphLineWidth = *width;
    ApplyLineWidth(window.chart, *width);
    window.redraw();
}

void ApplyLineWidth(ChartDoc &chart, int width)
{
    for (int i = 0; i < chart.seriesCount(); ++i) {
        ChartSeries &series = chart.series(i);
        // Assigned both ways, so going from 0 back to 1 shows the series again.
        series.transparent = width < 1;
        // A series of width 0 has no line and must not gain one here. With width 3, "12-Smith"
        // gets 6, "12" gets 3 and a series at 0 stays at 0.
        if (width >= 1 && series.width > 0)
            series.width = isDriverSeries(series.title) ? twice(width) : width;
    }
}

void SetPointSize(GraphWindowState &window, QAction *sender)
{
    if (isItem(window, sender, "mnuPointSize")) {
        const std::optional<qint32> size = ReadInt32(Dialogs::current().inputBox(
            QStringLiteral("Graph Point Size"), QStringLiteral("Graph Point Size"),
            QString::number(window.GraphPointSize)));
        if (!size)
            return;
        window.GraphPointSize = *size;
    }
    for (int i = 0; i < window.chart.seriesCount(); ++i) {
        ChartSeries &series = window.chart.series(i);
        // Ends the loop rather than skipping: line series placed after the first one of another
        // kind keep their size.
        if (series.kind != SeriesKind::Line)
            break;
        series.pointSize = window.GraphPointSize;
    }
    window.redraw();
}

void TogglDarkMode(GraphWindowState &window, QAction *item)
{
    if (!item)
        return;
    // Flipped first, because the new check state is what ApplyDarkMode is given.
    item->setChecked(!item->isChecked());
    ApplyDarkMode(window.chart, item->isChecked());
    window.redraw();
}

void ApplyDarkMode(ChartDoc &chart, bool dark)
{
    // The wall copies the background and the axes copy the title colour, so these are set first.
    chart.background = dark ? clBlack : clWhite;
    chart.wallColor = chart.background;
    chart.titleColor = dark ? clWhite : clBlack;
    for (AxisId id : {AxisId::Left, AxisId::Right, AxisId::Bottom}) {
        ChartAxis &axis = chart.axis(id);
        axis.lineColor = chart.titleColor;
        axis.titleColor = chart.titleColor;
        axis.labelColor = chart.titleColor;
    }
}

void SetBaseLapColor(GraphWindowState &window, QAction *sender)
{
    const std::optional<qint32> color =
        Dialogs::current().chooseColor(QStringLiteral("Base Lap Color"), window.BaseLapColor);
    if (!color)
        return;
    window.BaseLapColor = *color;
    // Without a settings file name the colour still applies to this window but is not stored.
    if (!SettingsFileBase.isEmpty()) {
        IniFile settings(SettingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory);
        settings.writeInteger(QStringLiteral("BaseLap"), QStringLiteral("Color"), *color);
        // A failed write is only logged; the new colour stays in the window and the menu handler
        // still runs.
        if (!settings.flush())
            LogFile().writeError(QStringLiteral("setBaseLapColor"), settings.errorString());
    }
    ToggleChartMenuItem(window, sender);
}

void EditCarStyle(GraphWindowState &window, CarStyleField field, QAction *sender)
{
    // The car is remembered by number, not by index, so that it can be found again after the
    // dialog.
    const QString number = HighlightedCarNumber(window.HighlightedSeries);
    const qint32 found = FindCompetitor(number);
    if (found < 0)
        return;
    const std::optional<qint32> value = askCarValue(LiveCompetitors[found], field);
    if (!value)
        return;
    // Looked up again: while a dialog was open the feed may have added cars and moved the list.
    const qint32 index = FindCompetitor(number);
    if (index < 0)
        return;
    TCompetitorInfo &car = LiveCompetitors[index];
    car.*questionOf(field).field = *value;
    SaveCarColors(car);
    RefreshChart(window, sender ? RefreshSender::MenuItem : RefreshSender::None);
}

QString HighlightedCarNumber(const QString &seriesTitle)
{
    // The blank is cut first, then the dash: "12-Smith Lap" becomes "12-Smith" and then "12". A
    // title with neither comes back whole.
    const QString first = seriesTitle.section(u' ', 0, 0);
    return first.section(u'-', 0, 0);
}
