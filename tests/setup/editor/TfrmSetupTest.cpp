/*
 * Runs the whole setup editor over a real main window, with a recording connection in place of the
 * input thread and scripted answers in place of dialogs. RefreshSettings fills the controls from
 * the program's globals, the menu items and the connection; FieldChanged, leaving an edit or
 * ApplySettings converts the text and stores it. Apply also updates the address history and the
 * settings file, which the tests read back from disk. The settings are process-wide globals, so a
 * test sets those it depends on or compares with the value it found.
 */
#include "setup/editor/TfrmSetup.h"

#include "common/DataFolder.h"
#include "feed/TTimeGear.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/MainSettingsFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/FormatSettings.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "setup/editor/AddressHistory.h"
#include "setup/editor/GeneralTab.h"
#include "setup/editor/SetupConnection.h"
#include "setup/editor/SetupFields.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The input thread as the editor sees it: an endpoint, or none while there is no thread.
class FakeConnection : public SetupConnection
{
public:
    std::optional<FeedEndpoint> endpoint() const override { return current; }
    // Records the request and makes it the current endpoint, as a feed that moved would, and
    // reports success. Tests look at the recorded moves to tell a kept connection from a moved
    // one.
    bool moveTo(const FeedEndpoint &endpoint) override
    {
        moves.append(endpoint);
        current = endpoint;
        return true;
    }
    void setLocalAddress(const QString &address) override { localAddress = address; }

    // This is the address and port that a refresh puts into the edits, so tests that change
    // neither expect it in the history file.
    std::optional<FeedEndpoint> current = FeedEndpoint{QStringLiteral("10.0.0.1"), QStringLiteral("50005")};
    QList<FeedEndpoint> moves;
    QString localAddress;
};

// The event goes straight to the widget and is handled before this returns, so the widget needs no
// real keyboard focus. Only the press is sent, without a release.
void sendKey(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
}

void typeKeys(QWidget *widget, const QString &text)
{
    // Qt's key codes for Latin letters are the upper-case characters, while the text keeps the
    // typed case: 'a' is sent as key A with the text "a". Keys go one at a time so that handlers
    // run at every keystroke.
    for (QChar c : text)
        sendKey(widget, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

// Only the event is sent; the real focus does not move. The reason matters, since QLineEdit does
// not take a focus loss to a popup or another window as the end of editing.
void leave(QWidget *widget)
{
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(widget, &focusOut);
}

// A main window whose menu items carry the program's names, over a temporary data folder, with scripted
// boxes and the editor over a stand-in input thread.
class TfrmSetupTest : public ::testing::Test
{
protected:
    TfrmSetupTest()
    {
        FormatSettings::setDecimalSeparator(u'.');
        // One tick per millisecond lets tests read ticks as milliseconds, and three decimals are
        // what the edits show, such as "1.500".
        LiveSessionInfo.TicksPerMs = 1;
        LiveSessionInfo.Decimals = 3;
        auto connection = std::make_unique<FakeConnection>();
        // The pointer is taken before the move, because the editor owns the connection afterwards.
        m_connection = connection.get();
        m_setup = std::make_unique<TfrmSetup>(*m_main, std::move(connection));
    }
    ~TfrmSetupTest() override { FormatSettings::resetToSystem(); }

    QLineEdit *edit(const char *name) const { return m_setup->findChild<QLineEdit *>(QLatin1String(name)); }
    template <typename T> T *control(const char *name) const
    {
        return m_setup->findChild<T *>(QLatin1String(name));
    }
    QAction *item(const char *name) const { return m_main->menuItem(QLatin1String(name)); }
    GeneralTab &general() const { return m_setup->general(); }
    void setAddress(const QString &text) const { general().edtAddress->setEditText(text); }
    // Writes the file first and then lets the tab read it, so that the list and the file agree at
    // the start of a test.
    void setHistory(const QStringList &lines) const
    {
        ASSERT_TRUE(WriteAddressHistory(AddressHistoryFile(DataFolder), lines, nullptr));
        general().readAddressHistory();
    }
    static QStringList historyFile() { return ReadAddressHistory(AddressHistoryFile(DataFolder)); }
    // Opens the file anew at each call, so a test sees what was last saved and not a copy from
    // before Apply.
    static IniFile savedSettings() { return IniFile(SettingsFileBase + QStringLiteral(".ini")); }
    // Counts one kind of dialog only, so that other boxes shown in the same step do not disturb
    // the result.
    int questions(ScriptedDialogs::Kind kind) const
    {
        int count = 0;
        for (const ScriptedDialogs::Question &question : m_scripted.questions())
            count += question.kind == kind ? 1 : 0;
        return count;
    }

    // The order matters: the settings folder and the dialog script come before the main window and
    // outlive it, and the editor comes last because it refers to the main window and must be
    // destroyed first.
    MainSettingsFolder m_folder;
    ScriptedDialogs m_scripted;
    DialogsScope m_dialogs{m_scripted};
    std::unique_ptr<TfrmMain> m_main = std::make_unique<TfrmMain>();
    // Not owned; valid only as long as the editor that holds the connection.
    FakeConnection *m_connection = nullptr;
    std::unique_ptr<TfrmSetup> m_setup;
};

TEST_F(TfrmSetupTest, ApplyWithTheSameServerKeepsTheConnectionAndStillSavesEverything)
{
    m_setup->RefreshSettings();
    EXPECT_EQ(general().edtAddress->currentText(), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(general().edtPort->text(), QStringLiteral("50005"));
    edit("edtLapsToAverage")->setText(QStringLiteral("7"));
    item("mnuTowFilter")->setChecked(true);
    // Puts the option out of step with its menu item, so that only the copying inside Apply can
    // make it true again.
    TowFilter = false;

    m_setup->ApplySettings();

    EXPECT_TRUE(m_connection->moves.isEmpty());
    // Apply enters the server into the history even when the feed stays where it is.
    EXPECT_EQ(historyFile(), QStringList{QStringLiteral("10.0.0.1")});
    EXPECT_TRUE(TowFilter) << "the options are copied from the items again";
    EXPECT_EQ(LapsToAverage, 7);
    EXPECT_EQ(savedSettings().readInteger(QStringLiteral("SessionResults"), QStringLiteral("LapsToAverage")),
              7);
}

TEST_F(TfrmSetupTest, ApplyWithAnotherPortMovesTheFeedThere)
{
    m_setup->RefreshSettings();
    general().edtPort->setText(QStringLiteral("50006"));
    m_setup->ApplySettings();
    // A changed port alone is enough for a move, and the address goes along unchanged.
    ASSERT_EQ(m_connection->moves.size(), 1);
    EXPECT_EQ(m_connection->moves.first(),
              (FeedEndpoint{QStringLiteral("10.0.0.1"), QStringLiteral("50006")}));
}

TEST_F(TfrmSetupTest, AFieldThatDoesNotConvertTurnsRedAndTheOthersAreStillApplied)
{
    m_setup->RefreshSettings();
    // Kept because the test sets no value of its own; the refused text must leave whatever was
    // there.
    const qint32 maxTrackTime = MaxTrackTime;
    edit("edtReportDigits")->setText(QStringLiteral("abc"));
    edit("edtMaxTrackTime")->setText(QStringLiteral("x"));
    edit("edtLapsToAverage")->setText(QStringLiteral("9"));

    m_setup->ApplySettings();

    EXPECT_EQ(FieldMarkOf(edit("edtReportDigits")), FieldMark::Refused);
    EXPECT_EQ(ReportDigits, 4);
    EXPECT_EQ(FieldMarkOf(edit("edtMaxTrackTime")), FieldMark::Refused);
    EXPECT_EQ(MaxTrackTime, maxTrackTime);
    // Apply converts every one of these fields, so one that was not edited is marked as taken too,
    // and a refused field before it does not stop the run or the save.
    EXPECT_EQ(FieldMarkOf(edit("edtMaxLapTime")), FieldMark::Taken);
    EXPECT_EQ(FieldMarkOf(edit("edtLapsToAverage")), FieldMark::Taken);
    EXPECT_EQ(savedSettings().readInteger(QStringLiteral("SessionResults"), QStringLiteral("LapsToAverage")),
              9);
}

TEST_F(TfrmSetupTest, TimesAreTakenInTicksOfTheSession)
{
    struct Case
    {
        const char *text;
        int ticksPerMs;
        qint32 maxLapTime; // 0: refused, the old value stays
    };
    // The same text gives ten times the ticks at 10 per millisecond. 300000 seconds would be
    // 3,000,000,000 ticks, more than 32 bits hold.
    const Case cases[] = {{"120.5", 1, 120500}, {"120.5", 10, 1205000}, {"300000", 10, 0}};
    for (const Case &c : cases) {
        LiveSessionInfo.TicksPerMs = c.ticksPerMs;
        // Refreshing after the scale changes rewrites the edits in the new scale, so Apply does
        // not read texts made for the old one.
        m_setup->RefreshSettings();
        const qint32 before = MaxLapTime;
        edit("edtMaxLapTime")->setText(QLatin1String(c.text));
        m_setup->ApplySettings();
        // A zero in the table stands for a refusal, so the value from before Apply is expected
        // instead.
        EXPECT_EQ(MaxLapTime, c.maxLapTime ? c.maxLapTime : before) << c.text;
        EXPECT_EQ(FieldMarkOf(edit("edtMaxLapTime")), c.maxLapTime ? FieldMark::Taken : FieldMark::Refused);
    }
}

TEST_F(TfrmSetupTest, HighlightTimeShowsOneDecimalAfterTheRefresh)
{
    edit("edtHoldTime")->setText(QStringLiteral("2.26"));
    m_setup->FieldChanged(edit("edtHoldTime"));
    // The typed precision is stored in full, 2.26 * 1000 = 2260; only the text shown later is
    // rounded.
    EXPECT_DOUBLE_EQ(HoldTime, 2260);
    m_setup->RefreshSettings();
    EXPECT_EQ(edit("edtHoldTime")->text(), QStringLiteral("2.3"));
}

TEST_F(TfrmSetupTest, LapsToAverageRecomputesTheCarsOnlyWhenItChanged)
{
    TCompetitorInfo &car = LiveCompetitors[FindCompetitor(QStringLiteral("7"), -1, true)];
    car.Laps = 1;
    car.LapList.setLength(2);
    // Both laps have the same time, so their average is 90000 however many laps are averaged.
    for (TLapTimes &lap : car.LapList) {
        lap.TrackStatus = QStringLiteral("G");
        lap.LapStatus = QStringLiteral("T");
        lap.LapTime = 90000;
    }
    // No average of these laps can be 5, so the value works as a marker: it survives only if
    // nothing was recomputed.
    car.GreenAverageLapTime = 5;
    m_setup->RefreshSettings();

    m_setup->FieldChanged(edit("edtLapsToAverage"));
    EXPECT_EQ(car.GreenAverageLapTime, 5);

    // Going one up from the current value guarantees a change, whatever the setting was.
    edit("edtLapsToAverage")->setText(QString::number(LapsToAverage + 1));
    m_setup->FieldChanged(edit("edtLapsToAverage"));
    EXPECT_EQ(car.GreenAverageLapTime, 90000);
}

TEST_F(TfrmSetupTest, ABadTowThresholdIsPutBackWithAMessage)
{
    // 1500 ticks at one per millisecond are 1.5 seconds, which comes back into the edit as
    // "1.500". This field restores its text and tells the user, where others keep the bad text and
    // turn red.
    TowThreshold = 1500;
    edit("edtTowThreshold")->setText(QStringLiteral("x"));
    m_setup->FieldChanged(edit("edtTowThreshold"));
    EXPECT_EQ(TowThreshold, 1500);
    EXPECT_EQ(edit("edtTowThreshold")->text(), QStringLiteral("1.500"));
    EXPECT_EQ(FieldMarkOf(edit("edtTowThreshold")), FieldMark::Left);
    EXPECT_EQ(
        m_scripted.texts(),
        QStringList{QStringLiteral("Error updating TowFlter, reset to original value. Please try again.")});
}

TEST_F(TfrmSetupTest, LeavingADigitsEditTakesOnlyAWholeNumber)
{
    struct Case
    {
        const char *text;
        qint32 digits;
        FieldMark mark;
    };
    // Leaving an empty edit is ignored without a mark, while unreadable text is refused. A good
    // number is stored but its mark stays as it was: the mark for a taken value belongs to Apply.
    const Case cases[] = {{"", 4, FieldMark::Left}, {"x", 4, FieldMark::Refused}, {"2", 2, FieldMark::Left}};
    for (const Case &c : cases) {
        // Reset for each case, so the 4 expected after a refusal cannot come from an earlier
        // round.
        ReportDigits = 4;
        edit("edtReportDigits")->setText(QLatin1String(c.text));
        leave(edit("edtReportDigits"));
        EXPECT_EQ(ReportDigits, c.digits) << c.text;
        EXPECT_EQ(FieldMarkOf(edit("edtReportDigits")), c.mark) << c.text;
    }
    EXPECT_TRUE(m_scripted.questions().isEmpty());
}

// The caption is "Setup" until the page first changes, then names the page shown (issue 161); Esc closes the
// editor on every page, the General page with its bridge button too (issue 141).
TEST_F(TfrmSetupTest, KeysAndCaption)
{
    // A child of the main window, which therefore deletes it. It starts hidden, and the test
    // checks that Esc in the editor does not bring it up.
    auto *bridge = new QWidget(m_main.get(), Qt::Window);
    m_main->registerProgramWindow(QStringLiteral("frmOdranModule"), bridge);
    EXPECT_EQ(m_setup->windowTitle(), QStringLiteral("Setup"));
    m_setup->showEditor();
    EXPECT_EQ(m_setup->windowTitle(), QStringLiteral("Setup"));

    // Enter in an edit of the General page presses Apply.
    sendKey(edit("edtLapsToAverage"), Qt::Key_Return);
    // The history file serves as the proof that Apply ran, as nothing else in this test writes it
    // before this point.
    EXPECT_EQ(historyFile(), QStringList{QStringLiteral("10.0.0.1")});

    sendKey(general().edtPort, Qt::Key_Escape);
    EXPECT_FALSE(bridge->isVisible());
    EXPECT_FALSE(m_setup->isVisible());
    // Closing and reopening is no page change, so the caption is still the first one.
    m_setup->showEditor();
    EXPECT_EQ(m_setup->windowTitle(), QStringLiteral("Setup"));
    m_setup->pgMain->setCurrentIndex(1);
    EXPECT_EQ(m_setup->windowTitle(), QStringLiteral("Settings - Session Results"));
    sendKey(edit("edtResultsDigits"), Qt::Key_Escape);
    EXPECT_FALSE(m_setup->isVisible());
    // The page changes while the editor is hidden, and that counts: the General page is now named,
    // although it showed "Setup" before.
    m_setup->pgMain->setCurrentIndex(0);
    m_setup->showEditor();
    EXPECT_EQ(m_setup->windowTitle(), QStringLiteral("Settings - General"));
}

TEST_F(TfrmSetupTest, WithoutAnInputThreadTheServerStaysAndTheHistoryIsSaved)
{
    // An empty endpoint is how the editor learns that there is no input thread.
    m_connection->current.reset();
    setAddress(QStringLiteral("1.2.3.4"));
    general().edtPort->setText(QStringLiteral("99"));
    m_setup->RefreshSettings();
    // With no endpoint to show, the refresh must keep what was typed instead of clearing it.
    EXPECT_EQ(general().edtAddress->currentText(), QStringLiteral("1.2.3.4"));
    EXPECT_EQ(general().edtPort->text(), QStringLiteral("99"));
    m_setup->ApplySettings();
    EXPECT_TRUE(m_connection->moves.isEmpty());
    // The typed address is remembered although there was nothing to move.
    EXPECT_EQ(historyFile(), QStringList{QStringLiteral("1.2.3.4")});
}

TEST_F(TfrmSetupTest, ApplyWithAnEmptyAddressLeavesConnectionAndHistoryAlone)
{
    setHistory({QStringLiteral("A")});
    // Comes after the history is read, so the edit is certain to be empty when Apply looks at it.
    setAddress(QString());
    m_setup->ApplySettings();
    EXPECT_TRUE(m_connection->moves.isEmpty());
    EXPECT_EQ(historyFile(), QStringList{QStringLiteral("A")});
}

TEST_F(TfrmSetupTest, AHistoryThatCannotBeWrittenStopsApplyBeforeTheSave)
{
    // A folder with the file's own name makes the write fail on any platform, without relying on
    // file permissions.
    ASSERT_TRUE(QDir().mkpath(AddressHistoryFile(DataFolder)));
    m_setup->RefreshSettings();
    m_setup->ApplySettings();
    ASSERT_EQ(m_scripted.questions().size(), 1);
    EXPECT_EQ(m_scripted.questions().first().icon, Dialogs::Icon::Error);
    // The missing settings file shows that Apply gave up at the history, before the step that
    // saves.
    EXPECT_FALSE(QFile::exists(SettingsFileBase + QStringLiteral(".ini")));
    EXPECT_EQ(general().addressHistory(), QStringList{QStringLiteral("10.0.0.1")})
        << "the list keeps its order";
}

TEST_F(TfrmSetupTest, ARefreshRunsNoHandler)
{
    SessionFilter = "R*";
    QAction *docking = item("mnuDisableDocking");
    const bool locked = docking->isChecked();
    // QAction::setChecked does not emit triggered, so a handler bound to that signal does not run
    // and LiveSessionInfo.Metric stays false. The refresh must then copy the state into the box
    // without setting off the item.
    item("mnuMetric")->setChecked(true);

    m_setup->RefreshSettings();

    EXPECT_EQ(docking->isChecked(), locked);
    EXPECT_EQ(control<QCheckBox>("ckLockDocking")->isChecked(), locked);
    EXPECT_TRUE(control<QCheckBox>("ckMetric")->isChecked());
    EXPECT_FALSE(LiveSessionInfo.Metric) << "the item's handler did not run";
    EXPECT_EQ(general().edtSessionFilter->text(), QStringLiteral("R*"));
    EXPECT_TRUE(m_scripted.questions().isEmpty());
}

TEST_F(TfrmSetupTest, OptionBoxesReachTheirItems)
{
    m_setup->RefreshSettings();
    // click() acts like the user: the box passes the change to its menu item, and the item's
    // handler sets the option.
    control<QCheckBox>("ckMetric")->click();
    EXPECT_TRUE(item("mnuMetric")->isChecked());
    EXPECT_TRUE(LiveSessionInfo.Metric);

    const bool locked = item("mnuDisableDocking")->isChecked();
    control<QCheckBox>("ckLockDocking")->click();
    // Compared with the state before the click, since the test does not fix how the item starts.
    EXPECT_NE(item("mnuDisableDocking")->isChecked(), locked);

    // The radio buttons and the menu items are both exclusive choices, so choosing the timed race
    // must also uncheck the other item.
    general().rdoTimeDistance[1]->click();
    EXPECT_TRUE(item("mnuTimedRace")->isChecked());
    EXPECT_FALSE(item("mnuTimeDistanceRace")->isChecked());
}

TEST_F(TfrmSetupTest, CtrlDeleteForgetsAnAddressUntilItIsUsedAgain)
{
    struct Case
    {
        const char *typedAfter;
        QStringList history;
    };
    // In the first round another address is used next and B stays forgotten; in the second B
    // itself is used, so it returns at the top.
    const Case cases[] = {{"E", {"E", "A", "C"}}, {"B", {"B", "A", "C"}}};
    for (const Case &c : cases) {
        QFile::remove(AddressHistoryFile(DataFolder));
        general().edtAddress->clear();
        setHistory({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        // Removed again after loading, so that a file found later must have been written by the
        // editor and not by the setup of this round.
        QFile::remove(AddressHistoryFile(DataFolder));
        setAddress(QStringLiteral("B"));
        sendKey(general().edtAddress->lineEdit(), Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(general().addressHistory(), (QStringList{"A", "C"}));
        // The key takes the address out of the list only; the text in the edit is left as typed.
        EXPECT_EQ(general().edtAddress->currentText(), QStringLiteral("B"));
        EXPECT_FALSE(QFile::exists(AddressHistoryFile(DataFolder))) << "written at the next update only";

        setAddress(QLatin1String(c.typedAfter));
        // Leaving the edit is the next update: it puts the typed address in front and writes the
        // list, with the earlier deletion, to the file.
        leave(general().edtAddress->lineEdit());
        EXPECT_EQ(general().addressHistory(), c.history) << c.typedAfter;
        EXPECT_EQ(historyFile(), c.history) << c.typedAfter;
    }
}

TEST_F(TfrmSetupTest, LeavingThePortUnchangedKeepsTheConnectionAndWritesTheHistory)
{
    m_setup->RefreshSettings();
    // Leaving the port compares the whole endpoint with the current one. It is equal, so nothing
    // moves, yet the address is still entered into the history.
    leave(general().edtPort);
    EXPECT_TRUE(m_connection->moves.isEmpty());
    EXPECT_EQ(historyFile(), QStringList{QStringLiteral("10.0.0.1")});
}

TEST_F(TfrmSetupTest, RowsToGroupFollowsEveryChange)
{
    struct Case
    {
        const char *text;
        qint32 rows;
    };
    // Zero and an empty edit keep the old 2, and -3 is raised to 1. The edit can thus be empty for
    // a moment while the user types without losing the setting.
    const Case cases[] = {{"0", 2}, {"", 2}, {"-3", 1}, {"4", 4}};
    for (const Case &c : cases) {
        RowsToShade = 2;
        general().edtRowsToShade->setText(QLatin1String(c.text));
        // setText does not emit textEdited, so the signal a keystroke would send is raised by
        // hand.
        Q_EMIT general().edtRowsToShade->textEdited(general().edtRowsToShade->text());
        EXPECT_EQ(RowsToShade, c.rows) << c.text;
    }
}

TEST_F(TfrmSetupTest, SessionFilterAsTypedAndTheQuestionAtEveryKeystrokeAfterAStar)
{
    typeKeys(general().edtSessionFilter, QStringLiteral("  ab"));
    // The stored filter is trimmed and in upper case after each key, while the edit is only
    // brought into that form by the refresh below.
    EXPECT_EQ(SessionFilter, QByteArray("AB"));
    EXPECT_EQ(item("mnuFilterSession")->text(), QStringLiteral("Filter Session (AB)"));
    m_setup->RefreshSettings();
    EXPECT_EQ(general().edtSessionFilter->text(), QStringLiteral("AB"));
    EXPECT_TRUE(m_scripted.questions().isEmpty());

    // The refresh left "AB" in the edit with the cursor at its end, so the keys give "AB*" and
    // then "AB*c". Both contain a star, which makes two questions.
    typeKeys(general().edtSessionFilter, QStringLiteral("*c"));
    EXPECT_EQ(m_scripted.texts(),
              QStringList(2, QStringLiteral("Save SessionFilter (restore filter between sessions)?")));
}

TEST_F(TfrmSetupTest, CleanDeletesOnlyOnYesAndNeedsAFolder)
{
    QTemporaryDir logs;
    const QString folder = logs.path() + u'/';
    const QString old = folder + QStringLiteral("old.log");
    // Opening for writing creates an empty file, and the temporary object closes it at the end of
    // the statement.
    QFile(old).open(QIODevice::WriteOnly);

    general().edtLogPath->setText(folder);
    // The answer has to be queued before the click, because the question is asked and answered
    // while click() runs.
    m_scripted.queueButton(Dialogs::Button::No);
    general().btnDeleteLogfiles->click();
    EXPECT_TRUE(QFile::exists(old));
    ASSERT_EQ(m_scripted.questions().size(), 1);
    EXPECT_TRUE(m_scripted.texts().first().startsWith(QStringLiteral("Delete old replay files (*.log)?")));

    m_scripted.queueButton(Dialogs::Button::Yes);
    general().btnDeleteLogfiles->click();
    EXPECT_FALSE(QFile::exists(old));
    // The result is reported in the window's caption, not in another dialog.
    EXPECT_TRUE(m_setup->windowTitle().startsWith(QStringLiteral("Deleted: ")));

    // Drops the questions recorded so far, so that the count below covers the empty folder only.
    m_scripted.clear();
    general().edtDatabasePath->clear();
    general().btnDeleteSessionFiles->click();
    ASSERT_EQ(m_scripted.questions().size(), 1);
    // Without a folder an error takes the place of the confirmation, so nothing is deleted and no
    // answer needs to be queued.
    EXPECT_EQ(m_scripted.questions().first().icon, Dialogs::Icon::Error);
}

TEST_F(TfrmSetupTest, BrowsePutsTheFolderIntoTheEditOnly)
{
    const QString logPath = LogPath;
    m_scripted.queueFile(QStringLiteral("/data/logs"));
    general().btnLogPath->click();
    // The chosen folder gets a closing slash. The setting itself is untouched until the edit is
    // applied.
    EXPECT_EQ(general().edtLogPath->text(), QStringLiteral("/data/logs/"));
    EXPECT_EQ(LogPath, logPath);
    EXPECT_EQ(m_scripted.questions().first().kind, ScriptedDialogs::Kind::Folder);
}

TEST_F(TfrmSetupTest, SwatchesOpenOnASingleOrADoubleClick)
{
    struct Case
    {
        const char *label;
        bool singleClick;
    };
    const Case cases[] = {{"labSessionBestColor", true},
                          {"labFlashColor", true},
                          {"labSetBackgroundColor", true},
                          {"labTitleColor", false},
                          {"labShadeColor", false}};
    for (const Case &c : cases) {
        // The script is emptied for each label, so the counts below cover one label's two events.
        m_scripted.clear();
        QLabel *label = control<QLabel>(c.label);
        const QPointF inside(2, 2);
        QMouseEvent release(QEvent::MouseButtonRelease, inside, label->mapToGlobal(inside), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(label, &release);
        // Labels with a single click open on the release of the button, the others must ignore it.
        EXPECT_EQ(questions(ScriptedDialogs::Kind::Color), c.singleClick ? 1 : 0) << c.label;
        QMouseEvent twice(QEvent::MouseButtonDblClick, inside, label->mapToGlobal(inside), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(label, &twice);
        // The count runs over both events. A single-click label had its dialog at the release and
        // must not open a second one, and a double-click label opens its first one now.
        EXPECT_EQ(questions(ScriptedDialogs::Kind::Color), 1) << c.label;
    }
}

TEST_F(TfrmSetupTest, TheWindowKeepsOnlyItsBoundsAndPage)
{
    m_setup->pgMain->setCurrentIndex(3);
    IniFile file(DataFolder + QStringLiteral("layout.ini"), IniFile::Mode::InMemory);
    m_setup->SaveSettings(file);
    // The list is compared whole and in order, so any further key written to this section would
    // fail the test.
    EXPECT_EQ(file.keys(QStringLiteral("frmSetup")),
              (QStringList{"Top", "Left", "Width", "Height", "PageIndex"}));
    // Moves away from the saved page, so that the 3 expected below can only come from loading.
    m_setup->pgMain->setCurrentIndex(0);
    m_setup->LoadSettings(file);
    EXPECT_EQ(m_setup->pgMain->currentIndex(), 3);
}

} // namespace
