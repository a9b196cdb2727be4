/*
 * Saves windows, menus, check lists and table columns to an ini file and restores them, checking
 * both the text written and the state that comes back. Sections and keys are built from Qt object
 * names, so the names set in these tests are part of the format. The round trips set a state, save
 * it, change it, restore and compare; without the change in between, a restore that did nothing
 * would pass. The helpers for combo items and for keeping a window on the desktop are also checked
 * directly.
 */
#include "ui/widgets/FormLayout.h"

#include "platform/IniFile.h"
#include "ui/widgets/MenuChecks.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class FormLayoutTest : public ::testing::Test
{
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("layout.ini")); }
    QTemporaryDir m_dir;
};

QString read(const IniFile &file, const char *section, const char *key)
{
    return file.readString(QString::fromLatin1(section), QString::fromLatin1(key));
}

} // namespace

TEST_F(FormLayoutTest, MinimisedAndMaximisedWindowsAreSavedWithTheirNormalBounds)
{
    for (const Qt::WindowState state : {Qt::WindowMinimized, Qt::WindowMaximized}) {
        SCOPED_TRACE(int(state));
        QWidget window;
        window.setObjectName(QStringLiteral("frmTest"));
        window.setGeometry(40, 50, 300, 200);
        window.show();
        window.setWindowState(state);
        IniFile file(path(), IniFile::Mode::InMemory);
        ASSERT_TRUE(SaveFormLayout(&window, file));
        // Normal is 0, minimised 1 and maximised 2 in the file. A minimised window is written as
        // normal, so it does not come back as a mere taskbar entry.
        EXPECT_EQ(read(file, "frmTest", "WindowState"), state == Qt::WindowMaximized ? "2" : "0");
        EXPECT_EQ(read(file, "frmTest", "Left"), "40");
        EXPECT_EQ(read(file, "frmTest", "Top"), "50");
        EXPECT_EQ(read(file, "frmTest", "Width"), "300");
        EXPECT_EQ(read(file, "frmTest", "Visible"), "1");
        EXPECT_EQ(window.windowState() & state, state); // the save leaves the window as it was

        // A file that says minimised brings the window back normal.
        file.writeInteger(QStringLiteral("frmTest"), QStringLiteral("WindowState"), 1);
        RestoreFormLayout(&window, file);
        EXPECT_FALSE(window.isMinimized());
    }
}

TEST_F(FormLayoutTest, BoundsComeBackWhereTheyWere)
{
    QWidget window;
    window.setObjectName(QStringLiteral("frmTest"));
    window.setGeometry(40, 50, 300, 200);
    window.show();
    IniFile file(path(), IniFile::Mode::InMemory);
    SaveFormLayout(&window, file);
    window.setGeometry(0, 0, 100, 100);
    // The second round restores what the restored window itself saved. If saving and restoring
    // disagreed about the window frame, say, the window would creep a little with every session.
    for (int round = 0; round < 2; ++round) {
        RestoreFormLayout(&window, file);
        EXPECT_EQ(window.geometry(), QRect(40, 50, 300, 200));
        SaveFormLayout(&window, file);
    }
}

TEST_F(FormLayoutTest, ADockedWindowNamesItsSiteAndItsParentsKind)
{
    QMainWindow host;
    auto *tabs = new QTabWidget(&host);
    tabs->setObjectName(QStringLiteral("pgMaster"));
    auto *panel = new QFrame(&host);
    panel->setObjectName(QStringLiteral("pnlTrackMap"));
    auto *inTab = new QWidget;
    inTab->setObjectName(QStringLiteral("frmLapChart"));
    // addTab() moves the page into a stack inside the tab widget, so its direct parent is not
    // pgMaster; the site's name has to come from further up.
    tabs->addTab(inTab, QStringLiteral("Laps"));
    auto *inPanel = new QWidget(panel);
    inPanel->setObjectName(QStringLiteral("frmCarTracker"));
    QWidget alone;
    alone.setObjectName(QStringLiteral("frmAlone"));

    IniFile file(path(), IniFile::Mode::InMemory);
    SaveFormLayout(inTab, file);
    SaveFormLayout(inPanel, file);
    SaveFormLayout(&alone, file);
    EXPECT_EQ(read(file, "frmLapChart", "Docked"), "1");
    EXPECT_EQ(read(file, "frmLapChart", "DockSite"), "pgMaster");
    // The parent's kind is stored under a fixed name rather than its Qt class: TTabSheet for a tab
    // page, TPanel for a frame.
    EXPECT_EQ(read(file, "frmLapChart", "DockParentClass"), "TTabSheet");
    EXPECT_EQ(read(file, "frmCarTracker", "DockSite"), "pnlTrackMap");
    EXPECT_EQ(read(file, "frmCarTracker", "DockParentClass"), "TPanel");
    EXPECT_EQ(read(file, "frmAlone", "Docked"), "0");
    EXPECT_FALSE(file.valueExists(QStringLiteral("frmAlone"), QStringLiteral("DockSite")));
}

TEST_F(FormLayoutTest, ComboItemsComeBackFromTheSavedFormOrACommaList)
{
    // The text is a setting and the list what it should yield. "<CRLF>" ends an item rather than
    // separating two, so "a<CRLF>b<CRLF>" gives two items and no empty third. Blanks alone give an
    // empty list, not one blank item.
    const struct
    {
        const char *value;
        QStringList items;
    } cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"a<CRLF>b<CRLF>", {"a", "b"}},
        {"x,y<CRLF>", {"x", "y"}}, // one saved item holding a comma is split, without a "<CRLF>" left over
        {"single<CRLF>", {"single"}},
        {",lead<CRLF>", {",lead"}}, // a comma at the very start does not divide
        {"  ", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ComboItemsFromSetting(QString::fromLatin1(c.value)), c.items);
    }
    EXPECT_EQ(ComboItemsSetting({"a", "b"}), QStringLiteral("a<CRLF>b<CRLF>"));

    QWidget window;
    window.setObjectName(QStringLiteral("frmTest"));
    auto *combo = new QComboBox(&window);
    combo->setObjectName(QStringLiteral("cboServer"));
    IniFile file(path(), IniFile::Mode::InMemory);
    file.writeString(QStringLiteral("frmTest"), QStringLiteral("cboServer_Items"),
                     QStringLiteral("a<CRLF>b<CRLF>"));
    file.writeString(QStringLiteral("frmTest"), QStringLiteral("cboServer_Text"), QStringLiteral("b"));
    RestoreFormLayout(&window, file);
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentIndex(), 1);
    file.writeString(QStringLiteral("frmTest"), QStringLiteral("cboServer_Text"), QStringLiteral("z"));
    RestoreFormLayout(&window, file);
    // "z" is not among the items, so the selection made by the first restore is cleared instead of
    // staying on "b".
    EXPECT_EQ(combo->currentIndex(), -1);
}

TEST_F(FormLayoutTest, ControlsRoundTripAndOnlyRadioButtonsRunTheirHandlers)
{
    QMainWindow window;
    window.setObjectName(QStringLiteral("frmMain"));
    auto *check = new QCheckBox(&window);
    check->setObjectName(QStringLiteral("chkTelemetry"));
    auto *radio = new QRadioButton(&window);
    radio->setObjectName(QStringLiteral("rbMiles"));
    auto *timer = new QTimer(&window);
    timer->setObjectName(QStringLiteral("tmrDisplay"));
    timer->setInterval(500);
    QMenu *options = window.menuBar()->addMenu(QStringLiteral("Options"));
    QMenu *sub = options->addMenu(QStringLiteral("Layout"));
    QAction *named = sub->addAction(QStringLiteral("Tow Filter"));
    named->setObjectName(QStringLiteral("mnuTowFilter"));
    named->setCheckable(true);
    // Has no object name and so no key to be saved under; it must come through the restore as it
    // stood just before.
    QAction *unnamed = options->addAction(QStringLiteral("Unnamed"));
    unnamed->setCheckable(true);
    auto *splitter = new QSplitter(Qt::Vertical, &window);
    splitter->setObjectName(QStringLiteral("splTop"));
    splitter->addWidget(new QWidget);
    splitter->addWidget(new QWidget);
    window.setCentralWidget(splitter);
    window.resize(200, 400);
    window.show();
    // Taken after show(), once the layout has given the splitter its size. The two sizes set next
    // add up to exactly this space, so the splitter need not scale them and the first pane gets
    // its 100 pixels.
    const int splitterSpace = splitter->sizes().at(0) + splitter->sizes().at(1);
    splitter->setSizes({100, splitterSpace - 100});

    check->setChecked(true);
    radio->setChecked(true);
    named->setChecked(true);
    unnamed->setChecked(true);
    IniFile file(path(), IniFile::Mode::InMemory);
    SaveFormLayout(&window, file);
    EXPECT_EQ(read(file, "frmMain", "chkTelemetry"), "1");
    EXPECT_EQ(read(file, "frmMain", "tmrDisplay"), "500");
    EXPECT_EQ(read(file, "frmMain", "mnuTowFilter"), "1");
    EXPECT_EQ(read(file, "frmMain", "splTop_Align"), "1");
    EXPECT_EQ(read(file, "frmMain", "splTop_Top"), "100");
    // The unnamed action and the two bare splitter panes would show up here as an empty key if
    // they were written without regard to their names.
    EXPECT_FALSE(file.keys(QStringLiteral("frmMain")).contains(QString()));

    check->setChecked(false);
    // This works because the button stands alone: Qt refuses to uncheck the checked one of several
    // auto-exclusive radio buttons under the same parent.
    radio->setChecked(false);
    named->setChecked(false);
    unnamed->setChecked(false);
    timer->setInterval(1);
    splitter->setSizes({splitterSpace - 50, 50});
    int checkHandlerRuns = 0;
    int radioHandlerRuns = 0;
    // Connected after the values are changed, so that only signals sent by the restore are
    // counted. The radio button goes from off to on and reports it once; the check box makes the
    // same change without a signal.
    QObject::connect(check, &QCheckBox::toggled, [&] { ++checkHandlerRuns; });
    QObject::connect(radio, &QRadioButton::toggled, [&] { ++radioHandlerRuns; });
    RestoreFormLayout(&window, file);
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(checkHandlerRuns, 0);
    EXPECT_TRUE(radio->isChecked());
    EXPECT_EQ(radioHandlerRuns, 1);
    EXPECT_TRUE(named->isChecked());
    EXPECT_FALSE(unnamed->isChecked());
    EXPECT_EQ(timer->interval(), 500);
    EXPECT_EQ(splitter->sizes().first(), 100);
}

TEST_F(FormLayoutTest, MenuChecksOfAPopupReachItsSubmenusAndTheWindowSectionWins)
{
    QWidget window;
    window.setObjectName(QStringLiteral("frmMain"));
    // Declared after its parent so that it is destroyed first and leaves the parent's children;
    // the other way round the window would delete an object on the stack.
    QMenu popup(&window);
    QAction *top = popup.addAction(QStringLiteral("Top"));
    top->setObjectName(QStringLiteral("mnuTop"));
    top->setCheckable(true);
    QAction *deep = popup.addMenu(QStringLiteral("Sub"))->addAction(QStringLiteral("Deep"));
    deep->setObjectName(QStringLiteral("mnuDeep"));
    deep->setCheckable(true);
    deep->setChecked(true);
    IniFile file(path(), IniFile::Mode::InMemory);
    SaveMenuChecks(&popup, file, QStringLiteral("Options"));
    EXPECT_EQ(read(file, "Options", "mnuTop"), "0");
    EXPECT_EQ(read(file, "Options", "mnuDeep"), "1");

    // Both actions get a 1 in the Menu section, but mnuDeep also has a 0 in the window's own
    // section, which wins. Both results are the opposite of the actions' present state and of the
    // Options section saved above, so neither of those can explain a pass.
    file.writeBool(QStringLiteral("Menu"), QStringLiteral("mnuTop"), true);
    file.writeBool(QStringLiteral("Menu"), QStringLiteral("mnuDeep"), true);
    file.writeBool(QStringLiteral("frmMain"), QStringLiteral("mnuDeep"), false);
    RestoreFormLayout(&window, file);
    EXPECT_TRUE(top->isChecked());
    EXPECT_FALSE(deep->isChecked());
}

TEST_F(FormLayoutTest, ACheckListWithoutItemsTakesThemFromItsSection)
{
    IniFile file(path(), IniFile::Mode::InMemory);
    file.writeBool(QStringLiteral("lstClasses"), QStringLiteral("GTP"), true);
    file.writeBool(QStringLiteral("lstClasses"), QStringLiteral("LMP2"), false);
    file.writeBool(QStringLiteral("lstClasses"), QStringLiteral("GTD"), true);
    QWidget window;
    window.setObjectName(QStringLiteral("frmTest"));
    auto *list = new QListWidget(&window);
    list->setObjectName(QStringLiteral("lstClasses"));
    list->setProperty("checkList", true);
    // The list is still empty: the keys of the section named after it become its items, in the
    // file's order, and their values the check states.
    RestoreFormLayout(&window, file);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("LMP2"));
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);

    list->item(1)->setCheckState(Qt::Checked);
    // A key without an item in the list: after a save the section holds just the list's items, so
    // this key goes while the others keep their order.
    file.writeBool(QStringLiteral("lstClasses"), QStringLiteral("Gone"), true);
    SaveFormLayout(&window, file);
    EXPECT_EQ(file.keys(QStringLiteral("lstClasses")), QStringList({"GTP", "LMP2", "GTD"}));
    EXPECT_EQ(read(file, "lstClasses", "LMP2"), "1");
}

TEST_F(FormLayoutTest, GridColumnsKeepColumnsTheFileDoesNotHold)
{
    QStandardItemModel model(0, 3);
    model.setHorizontalHeaderLabels({"Pos", "Nr", "Name"});
    QTableView view;
    view.setObjectName(QStringLiteral("sgdResults"));
    view.setModel(&model);
    view.horizontalHeader()->resizeSection(0, 40);
    IniFile file(path(), IniFile::Mode::InMemory);
    SaveGridColumns(&view, file);
    EXPECT_EQ(read(file, "sgdResults", "Col_1_Name"), "Nr");
    EXPECT_EQ(read(file, "sgdResults", "Col_0_Width"), "40");

    // Holds column 0 and a column 7 that the three-column table does not have, and says nothing of
    // columns 1 and 2.
    IniFile two(m_dir.filePath(QStringLiteral("two.ini")), IniFile::Mode::InMemory);
    two.writeString(QStringLiteral("sgdResults"), QStringLiteral("Col_0_Name"), QStringLiteral("P"));
    two.writeInteger(QStringLiteral("sgdResults"), QStringLiteral("Col_0_Width"), 55);
    two.writeString(QStringLiteral("sgdResults"), QStringLiteral("Col_7_Name"), QStringLiteral("Beyond"));
    // A width unlike the one it had, so that a load which reset missing columns to a default would
    // be noticed.
    view.horizontalHeader()->resizeSection(2, 90);
    LoadGridColumns(&view, two);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("P"));
    EXPECT_EQ(view.horizontalHeader()->sectionSize(0), 55);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Name"));
    EXPECT_EQ(view.horizontalHeader()->sectionSize(2), 90);
    EXPECT_EQ(model.columnCount(), 3);
}

TEST(KeepOnDesktop, OnlyTheTopLeftCornerIsPulledBack)
{
    const QRect desktop(0, 0, 1920, 1080);
    // A corner left of or above the desktop moves to its edge. One at or past the right or bottom
    // edge moves in by the window's whole size: x 1920 is already outside, as the last pixel
    // column is 1919, and becomes 1920 - 400 = 1520; y 1080 becomes 1080 - 300 = 780.
    const struct
    {
        QRect bounds;
        QPoint expected;
    } cases[] = {
        {{-50, 10, 400, 300}, {0, 10}},       {{1920, 10, 400, 300}, {1520, 10}},
        {{2500, -20, 400, 300}, {1520, 0}},   {{100, 1080, 400, 300}, {100, 780}},
        {{1800, 900, 400, 300}, {1800, 900}}, // reaches past the edges but starts on the desktop
    };
    for (const auto &c : cases) {
        const QRect kept = KeepOnDesktop(c.bounds, desktop);
        EXPECT_EQ(kept.topLeft(), c.expected) << c.bounds.x() << "," << c.bounds.y();
        EXPECT_EQ(kept.size(), c.bounds.size());
    }
}
