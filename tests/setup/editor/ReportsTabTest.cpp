#include "setup/editor/ReportsTab.h"

#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelSettings.h"
#include "setup/editor/SetupConnection.h"
#include "setup/editor/TfrmSetup.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class NoConnection : public SetupConnection
{
public:
    std::optional<FeedEndpoint> endpoint() const override { return std::nullopt; }
    bool moveTo(const FeedEndpoint &) override { return false; }
    void setLocalAddress(const QString &) override {}
};

// The report windows' calls reach the editor's page syncs as in the program.
class EditorHooks : public ConfigurationEditorHooks
{
public:
    explicit EditorHooks(TfrmSetup &setup)
        : m_setup(setup)
    {
    }
    void tabF1Show() override { m_setup.reports().syncPage(QStringLiteral("tabF1")); }
    void tabF3Show() override { m_setup.reports().syncPage(QStringLiteral("tabF3")); }
    void tabF6Show() override { m_setup.reports().syncPage(QStringLiteral("tabF6")); }

private:
    // Only a reference: the main window owns the hooks, so they have to be replaced before the
    // editor is destroyed.
    TfrmSetup &m_setup;
};

// Every command and option click of the stand-in windows, as "<window>.<item>".
QStringList Log;
TfrmMain *Main = nullptr;

// A report window with the named items of the real ones: an option click calls its page's sync, a command
// is only logged. Lap times' "Laps To Average" and the pit stop report's rebuild are reached by name.
class StandInReport : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int TopLapsToAverage MEMBER TopLapsToAverage)
    Q_PROPERTY(double LapsToAverageFraction MEMBER LapsToAverageFraction)

public:
    explicit StandInReport(const QString &key)
        : m_key(key)
    {
        // Windows are logged under this key, which is why tests read entries such as
        // "F1.mnuHideDeltas" or "card2.mnuLiveUpdate".
        setObjectName(key);
        for (const char *name : {"mnuHideDeltas", "mnuShowAll", "mnuTrackSections", "mnuLiveUpdate"}) {
            auto *item = new QAction(QLatin1String(name), this);
            item->setObjectName(QLatin1String(name));
            item->setCheckable(true);
            // Qt toggles a checkable action before it emits triggered, so the sync sees the new
            // state. setChecked() does not emit triggered, which lets tests change an item without
            // a log entry or a sync.
            connect(item, &QAction::triggered, this, [this, name] {
                Log << m_key + u'.' + QLatin1String(name);
                // Only F1 syncs its page after a click; tests on the other pages call syncPage
                // themselves.
                if (m_key == u"F1")
                    Main->neighbours().configurationEditor->tabF1Show();
            });
        }
        for (const char *name : {"mnuSaveCSV", "mnuCopytoClipboard", "mnuPrint", "mnuSetFont", "mnuFont"}) {
            auto *item = new QAction(QLatin1String(name), this);
            item->setObjectName(QLatin1String(name));
            connect(item, &QAction::triggered, this,
                    [this, name] { Log << m_key + u'.' + QLatin1String(name); });
        }
        // The first section starts ticked, and since setChecked() triggers nothing, building the
        // window logs nothing.
        submenu("mnuSelectSection", {"S1", "S2"})->actions().first()->setChecked(true);
        submenu("mnuClasses", {"GT3"});
    }

    // Invokable by name through the meta-object, so a caller needs no knowledge of this class.
    // Both values are stored as given, which lets a test see exactly what the page sent.
    Q_INVOKABLE void setLapsToAverage(int top, double fraction)
    {
        TopLapsToAverage = top;
        LapsToAverageFraction = fraction;
    }
    Q_INVOKABLE void ppmMenuPopup() {}
    Q_INVOKABLE void RefreshPitStops() { Log << m_key + QStringLiteral(".RefreshPitStops"); }

    int TopLapsToAverage = 5;
    double LapsToAverageFraction = 0;

private:
    QMenu *submenu(const char *name, std::initializer_list<const char *> entries)
    {
        auto *menu = new QMenu(this);
        // The name goes on the menu's action, not on the menu, so a search for a QAction by name
        // finds the submenu's entry.
        menu->menuAction()->setObjectName(QLatin1String(name));
        for (const char *entry : entries) {
            QAction *item = menu->addAction(QLatin1String(entry));
            item->setCheckable(true);
            connect(item, &QAction::triggered, this,
                    [this, entry] { Log << m_key + u'.' + QLatin1String(entry); });
        }
        return menu;
    }

    QString m_key;
};

// The key is a template argument so that each instance is a plain function without captured state
// and can be stored as a window's create routine.
template <const char *Key> QWidget *createStandIn(TfrmMain &)
{
    return new StandInReport(QLatin1String(Key));
}

// Named arrays are needed because a string literal cannot be a template argument for a const char
// pointer.
constexpr char F1[] = "F1";
constexpr char F2[] = "F2";
constexpr char F3[] = "F3";
constexpr char SF2[] = "frmPitStopAnalysis";

// The editor over stand-in report windows: the best splits, traps and lap times windows exist hidden, the
// pit stop report is made by its first use.
class ReportsTabTest : public ::testing::Test
{
protected:
    ReportsTabTest()
    {
        // Installing routines returns the ones they replace, which are kept for the destructor.
        // This comes before the main window is built, as its menu table looks for factories.
        for (const auto &[key, create] : {std::pair{F1, &createStandIn<F1>},
                                          {F2, &createStandIn<F2>},
                                          {F3, &createStandIn<F3>},
                                          {SF2, &createStandIn<SF2>}}) {
            WindowRoutines routines;
            routines.create = create;
            m_kept.append({QLatin1String(key), InstallWindowRoutines(QLatin1String(key), routines)});
        }
        m_main = std::make_unique<TfrmMain>();
        Main = m_main.get();
        // The menu table is read once per process: an earlier main window may have found no factories.
        for (const char *popUp : {"mnuFastestSplits", "mnuTrapSpeeds", "mnuLapTimes", "mnuPitStopAnalysis"})
            m_main->menuItem(QLatin1String(popUp))->setEnabled(true);
        // The pit stop report is left out on purpose, so that its test can watch the factory make
        // it on first use.
        for (const char *key : {F1, F2, F3})
            m_main->registerProgramWindow(QLatin1String(key), new StandInReport(QLatin1String(key)));
        m_setup = std::make_unique<TfrmSetup>(*m_main, std::make_unique<NoConnection>());
        // The hooks refer to the editor and can only be installed once it exists.
        m_main->neighbours().configurationEditor = std::make_unique<EditorHooks>(*m_setup);
        m_setup->showEditor(QStringLiteral("tabReports"));
        // Showing the page may already have reached the windows; each test starts from an empty
        // log.
        Log.clear();
    }
    ~ReportsTabTest() override
    {
        // The order is fixed: plain hooks first, as the present ones refer to the editor, then the
        // editor, which refers to the main window, then the main window.
        m_main->neighbours().configurationEditor = std::make_unique<ConfigurationEditorHooks>();
        m_setup.reset();
        // The main window frees the stand-ins and the cards with its other windows.
        m_main.reset();
        Main = nullptr;
        // Factories are registered for the whole process, so the former ones go back for tests
        // that follow.
        for (const auto &[key, routines] : std::as_const(m_kept))
            InstallWindowRoutines(key, routines);
    }

    ReportsTab &tab() const { return m_setup->reports(); }
    // Gives null for a window that has not been made yet, so item() may only be used with one that
    // exists.
    QWidget *window(const char *key) const { return m_main->programWindow(QLatin1String(key)); }
    QAction *item(const char *key, const char *name) const
    {
        return window(key)->findChild<QAction *>(QLatin1String(name));
    }
    QAbstractButton *button(const char *name) const
    {
        // The common base class finds both the check boxes and the push buttons.
        return m_setup->findChild<QAbstractButton *>(QLatin1String(name));
    }
    // Time cards in the main window's list.
    QList<StandInReport *> openCards(int count)
    {
        QList<StandInReport *> cards;
        auto &list = m_main->windowList(WindowRegistration::ListKind::TimeCards);
        for (int i = 0; i < count; ++i) {
            auto *card = new StandInReport(QStringLiteral("card%1").arg(i + 1));
            // Ticked without a trigger, so opening cards leaves the log empty while the page has a
            // ticked option to show.
            card->findChild<QAction *>(QStringLiteral("mnuTrackSections"))->setChecked(true);
            list.append(card);
            cards.append(card);
        }
        return cards;
    }
    static void leave(QWidget *widget)
    {
        QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(widget, &focusOut);
    }

    MainSettingsFolder m_folder;
    ScriptedDialogs m_scripted;
    DialogsScope m_dialogs{m_scripted};
    QList<std::pair<QString, WindowRoutines>> m_kept;
    std::unique_ptr<TfrmMain> m_main;
    std::unique_ptr<TfrmSetup> m_setup;
};

TEST_F(ReportsTabTest, ABoxClicksItsWindowsItemAndTheWindowsSyncKeepsItEqual)
{
    button("ckF1HideDeltas")->click();
    EXPECT_TRUE(item(F1, "mnuHideDeltas")->isChecked());
    EXPECT_TRUE(button("ckF1HideDeltas")->isChecked());
    // The click triggers the item, which logs and then syncs the page. If setting the box during
    // the sync counted as a click, there would be a second entry and the item would flip back.
    EXPECT_EQ(Log, QStringList{QStringLiteral("F1.mnuHideDeltas")}) << "the sync clicks nothing back";

    // This change triggers nothing, so the test makes the window's sync call itself.
    item(F1, "mnuHideDeltas")->setChecked(false);
    m_main->neighbours().configurationEditor->tabF1Show();
    EXPECT_FALSE(button("ckF1HideDeltas")->isChecked());

    // One handler per option, each page reaching its own window.
    button("ckF3ShowAllCompetitors")->click();
    EXPECT_TRUE(item(F3, "mnuShowAll")->isChecked());
    EXPECT_FALSE(item(F1, "mnuShowAll")->isChecked());
}

TEST_F(ReportsTabTest, LapsToAverageIsACountOrAShare)
{
    auto *edit = m_setup->findChild<QLineEdit *>(QStringLiteral("edtF3LapsToAverage"));
    auto *f3 = static_cast<StandInReport *>(window(F3));
    edit->setText(QStringLiteral("10"));
    leave(edit);
    EXPECT_EQ(f3->TopLapsToAverage, 10);
    // A plain number is a count and sets the share to 0, which is how the two forms are told
    // apart.
    EXPECT_EQ(f3->LapsToAverageFraction, 0);

    edit->setText(QStringLiteral("25%"));
    leave(edit);
    EXPECT_EQ(f3->TopLapsToAverage, 10) << "a share keeps the count";
    // "25%" is passed on as 0.25 and comes back from the sync with two decimals, as "25.00%".
    EXPECT_DOUBLE_EQ(f3->LapsToAverageFraction, 0.25);
    tab().syncPage(QStringLiteral("tabF3"));
    EXPECT_EQ(edit->text(), QStringLiteral("25.00%"));
}

TEST_F(ReportsTabTest, TheF3SectionListMirrorsSelectSection)
{
    tab().syncPage(QStringLiteral("tabF3"));
    auto *list = m_setup->findChild<QListWidget *>(QStringLiteral("lstF3Sections"));
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
    // The signal is emitted directly in place of a mouse click on the second row.
    Q_EMIT list->itemClicked(list->item(1));
    EXPECT_EQ(Log, QStringList{QStringLiteral("F3.S2")});
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
}

TEST_F(ReportsTabTest, AClassTheWindowDoesNotOfferIsReported)
{
    auto *classes = m_setup->findChild<QListWidget *>(QStringLiteral("lstF1Classes"));
    // Both names are put into the list by hand, but the window's class menu offers only GT3, so
    // LMP9 matches no entry.
    classes->addItems({QStringLiteral("GT3"), QStringLiteral("LMP9")});
    Q_EMIT classes->itemClicked(classes->item(0));
    EXPECT_EQ(Log, QStringList{QStringLiteral("F1.GT3")});
    Q_EMIT classes->itemClicked(classes->item(1));
    EXPECT_EQ(m_scripted.texts(), QStringList{QStringLiteral("Class not found.")});
}

TEST_F(ReportsTabTest, F6BoxesSetEveryCardAndThePageShowsTheFirst)
{
    const QList<StandInReport *> cards = openCards(3);
    tab().syncPage(QStringLiteral("tabF6"));
    // The page takes its state from the first card, which openCards() left ticked, so the click
    // below unticks the option on all three.
    EXPECT_TRUE(button("ckF6TrackSections")->isChecked());
    button("ckF6TrackSections")->click();
    for (StandInReport *card : cards)
        EXPECT_FALSE(card->findChild<QAction *>(QStringLiteral("mnuTrackSections"))->isChecked());
    EXPECT_EQ(Log,
              (QStringList{QStringLiteral("card1.mnuTrackSections"), QStringLiteral("card2.mnuTrackSections"),
                           QStringLiteral("card3.mnuTrackSections")}));

    // Now card 2 differs from the page, which still shows the option off as on the first card.
    // Applying the page clicks that one item only; a click on the other cards would toggle them
    // away from the page's state.
    cards[1]->findChild<QAction *>(QStringLiteral("mnuLiveUpdate"))->setChecked(true);
    Log.clear();
    tab().btnF6ApplyToAllTimeCardsClick();
    EXPECT_EQ(Log, QStringList{QStringLiteral("card2.mnuLiveUpdate")}) << "only the card that differs";

    button("btnF6Font")->click();
    // The first entry is card2.mnuLiveUpdate, left from the step before, so the comparison starts
    // after it.
    EXPECT_EQ(Log.mid(1), (QStringList{QStringLiteral("card1.mnuSetFont"), QStringLiteral("card2.mnuSetFont"),
                                       QStringLiteral("card3.mnuSetFont")}));
}

TEST_F(ReportsTabTest, F4TowFilterIsTheMainWindowsOption)
{
    m_main->registerProgramWindow(QStringLiteral("F4"), new StandInReport(QStringLiteral("F4")));
    // The filter is a global, so its start value is set here; the second click at the end leaves
    // it off again.
    TowFilter = false;
    button("ckF4TowFilter")->click();
    EXPECT_TRUE(m_main->isChecked(QStringLiteral("mnuTowFilter")));
    EXPECT_TRUE(TowFilter);
    tab().syncPage(QStringLiteral("tabF4"));
    EXPECT_TRUE(button("ckF4TowFilter")->isChecked());
    button("ckF4TowFilter")->click();
    EXPECT_FALSE(TowFilter);
}

TEST_F(ReportsTabTest, SaveAndCopyBringTheWindowUpPrintAndFontDoNot)
{
    tab().SaveReportToCSV(QStringLiteral("tabF3"));
    EXPECT_TRUE(window(F3)->isVisible());
    // The second save finds the window open and must not hide it, as a mere toggle of its
    // visibility would.
    tab().SaveReportToCSV(QStringLiteral("tabF3"));
    EXPECT_TRUE(window(F3)->isVisible()) << "an open window stays open";
    EXPECT_EQ(Log, (QStringList{QStringLiteral("F3.mnuSaveCSV"), QStringLiteral("F3.mnuSaveCSV")}));

    Log.clear();
    tab().PrintReport(QStringLiteral("tabF2"));
    tab().setFont(QStringLiteral("tabF2"));
    EXPECT_FALSE(window(F2)->isVisible());
    EXPECT_EQ(Log, (QStringList{QStringLiteral("F2.mnuPrint"), QStringLiteral("F2.mnuSetFont")}));

    tab().syncPage(QStringLiteral("tabF3"));
    tab().syncPage(QStringLiteral("tabF2"));
    // isHidden() tells whether the button itself was hidden, whether or not the editor around it
    // is on screen.
    EXPECT_TRUE(button("btnF3OpenWindow")->isHidden()) << "its window shows";
    EXPECT_FALSE(button("btnF2OpenWindow")->isHidden());
}

TEST_F(ReportsTabTest, SaveCsvOnThePitStopReportMakesItRebuildsAndSaves)
{
    // Nothing has used the report yet. Printing leaves it unmade, while saving makes it through
    // the installed factory and shows it.
    EXPECT_EQ(window(SF2), nullptr);
    tab().PrintReport(QStringLiteral("tabSF2"));
    EXPECT_TRUE(Log.isEmpty()) << "print reaches no window that does not exist";
    tab().SaveReportToCSV(QStringLiteral("tabSF2"));
    ASSERT_NE(window(SF2), nullptr);
    EXPECT_TRUE(window(SF2)->isVisible());
    // The rebuild has to come before the save, or the file would be written from a report not yet
    // filled.
    EXPECT_EQ(Log, (QStringList{QStringLiteral("frmPitStopAnalysis.RefreshPitStops"),
                                QStringLiteral("frmPitStopAnalysis.mnuSaveCSV")}));
}

} // namespace

#include "ReportsTabTest.moc"
