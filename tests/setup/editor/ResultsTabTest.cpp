/*
 * Drives the results column editor through its list boxes and buttons and checks that the main
 * window's grid follows each click without any Apply. The fixture titles three grid columns,
 * builds the editor over the same main window and refreshes the tab, so the lists start out
 * matching the grid. A test then picks a code in one list, clicks a button found by its object
 * name, and reads back the grid's titles and both lists. A refresh runs the other way, from the
 * grid to the lists.
 */
#include "setup/editor/ResultsTab.h"

#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/ScriptedDialogs.h"
#include "setup/editor/NoConnection.h"
#include "setup/editor/SetupConnection.h"
#include "setup/editor/TfrmSetup.h"
#include "ui/grid/GridModel.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

QStringList texts(const QListWidget *list)
{
    QStringList made;
    for (int row = 0; row < list->count(); ++row)
        made.append(list->item(row)->text());
    return made;
}

// A missing code fails the test, but the assertion returns from this helper only, so the caller's
// next click still runs with whatever was current before.
void select(QListWidget *list, const QString &code)
{
    const QList<QListWidgetItem *> found = list->findItems(code, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << code.toStdString();
    list->setCurrentItem(found.first());
}

// The editor over the real main window, shown so its column editor can take a code, with a grid of P, Nr
// and Name.
class ResultsTabTest : public ::testing::Test
{
protected:
    // The grid must have its titles before RefreshSettings, which reads them into the lists.
    ResultsTabTest()
    {
        m_main->show();
        grid().setColumnCount(3);
        grid().setTitles({QStringLiteral("P"), QStringLiteral("Nr"), QStringLiteral("Name")});
        m_setup = std::make_unique<TfrmSetup>(*m_main, std::make_unique<NoConnection>());
        tab().RefreshSettings();
    }

    GridModel &grid() const { return m_main->resultsModel(); }
    ResultsTab &tab() const { return *m_setup->findChild<ResultsTab *>(QStringLiteral("tabResults")); }
    // A disabled button ignores click(), so the later checks on the grid would then show no
    // change.
    void click(const char *button) const
    {
        m_setup->findChild<QPushButton *>(QLatin1String(button))->click();
    }

    // Members are built in this order and destroyed in reverse: the folder and the scripted
    // dialogs are ready before the main window exists, and the editor, which refers to the main
    // window, goes first.
    MainSettingsFolder m_folder;
    ScriptedDialogs m_scripted;
    DialogsScope m_dialogs{m_scripted};
    std::unique_ptr<TfrmMain> m_main = std::make_unique<TfrmMain>();
    std::unique_ptr<TfrmSetup> m_setup;
};

} // namespace

TEST_F(ResultsTabTest, AddingAndRemovingChangesTheGridAtOnce)
{
    EXPECT_EQ(texts(tab().lbxSelected), (QStringList{"P", "Nr", "Name"}));
    EXPECT_EQ(tab().lbxFields->count(), 102);

    select(tab().lbxFields, QStringLiteral("Laps"));
    click("btnRight");
    EXPECT_EQ(grid().titles(), (QStringList{"P", "Nr", "Name", "Laps"}));
    EXPECT_EQ(texts(tab().lbxSelected).last(), QStringLiteral("Laps"));
    EXPECT_TRUE(tab().lbxFields->findItems(QStringLiteral("Laps"), Qt::MatchExactly).isEmpty());

    select(tab().lbxSelected, QStringLiteral("Nr"));
    click("btnLeft");
    EXPECT_EQ(grid().titles(), (QStringList{"P", "Name", "Laps"}));
    // A removed code returns to the top of the offered list.
    EXPECT_EQ(texts(tab().lbxFields).first(), QStringLiteral("Nr"));

    click("btnLeft"); // the selection went with the item: nothing more is removed
    select(tab().lbxSelected, QStringLiteral("Laps"));
    click("btnUP");
    EXPECT_EQ(grid().titles(), (QStringList{"P", "Laps", "Name"}));
    EXPECT_EQ(tab().lbxSelected->currentItem()->text(), QStringLiteral("Laps"));
    click("btnDown");
    // Laps is already last after the first click, so this one must leave the order alone.
    click("btnDown");
    EXPECT_EQ(grid().titles(), (QStringList{"P", "Name", "Laps"}));
}

TEST_F(ResultsTabTest, TopLapsTwiceGivesTwoColumnsListedOnceAfterARefresh)
{
    click("btnAddTopLaps");
    EXPECT_EQ(grid().columnCount(), 3) << "no count typed";
    tab().edtTopLaps->setText(QStringLiteral(" 5"));
    click("btnAddTopLaps");
    click("btnAddTopLaps");
    // The blank before the 5 is dropped from the title, and a second click adds the same column
    // again instead of being refused.
    EXPECT_EQ(grid().titles().count(QStringLiteral("TOP_5")), 2);
    tab().RefreshSettings();
    EXPECT_EQ(texts(tab().lbxSelected).count(QStringLiteral("TOP_5")), 1);

    select(tab().lbxSelected, QStringLiteral("TOP_5"));
    click("btnLeft");
    // The list shows the code once for two columns, so removing it takes one column away and
    // leaves the other in the grid.
    EXPECT_EQ(grid().titles().count(QStringLiteral("TOP_5")), 1);
    EXPECT_TRUE(tab().lbxFields->findItems(QStringLiteral("TOP_5"), Qt::MatchExactly).isEmpty());
}

TEST_F(ResultsTabTest, SectionColumnsAskForTheirTypeAndSection)
{
    // Each click gets one step further: with no type it asks for the type, with a type but no
    // section it asks for the section, and with both it adds the column silently. That is why
    // three clicks leave two questions.
    click("btnAddCustomField");
    tab().cbxFieldType->setEditText(QStringLiteral("bs_"));
    click("btnAddCustomField");
    tab().cbxFieldSection->setEditText(QStringLiteral("T1"));
    click("btnAddCustomField");
    ASSERT_EQ(m_scripted.questions().size(), 2);
    EXPECT_EQ(m_scripted.questions()[0].text, QStringLiteral("Select Field Type"));
    EXPECT_EQ(m_scripted.questions()[1].text, QStringLiteral("Select Section"));
    EXPECT_EQ(grid().titles().last(), QStringLiteral("bs_T1"));
}

TEST_F(ResultsTabTest, ARefreshPurgesEmptyTitles)
{
    // Columns 3 and 4 are new and only column 3 gets a title, so the refresh has just column 4 to
    // remove.
    grid().setColumnCount(5);
    grid().setTitle(3, QStringLiteral("Laps"));
    tab().RefreshSettings();
    EXPECT_EQ(grid().titles(), (QStringList{"P", "Nr", "Name", "Laps"}));
}

TEST_F(ResultsTabTest, TheHintDescribesTheSelectedCode)
{
    select(tab().lbxFields, QStringLiteral("2ndFTime"));
    EXPECT_EQ(tab().lbxFields->toolTip(), QStringLiteral("2ndFTime - 2nd fastest lap time"));
    // Clearing the selection leaves the list's current item in place, so the empty hint shows that
    // UpdateHint goes by the selection.
    tab().lbxFields->clearSelection();
    tab().UpdateHint(tab().lbxFields);
    EXPECT_TRUE(tab().lbxFields->toolTip().isEmpty());
}
