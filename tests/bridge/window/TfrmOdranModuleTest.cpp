/*
 * Checks the window around the bridge connection: its day log and memo, saved settings, server
 * address lists, commands sent to the helpers and the telemetry switch. Tests call the window's
 * handlers directly and then read the widgets, the settings text, the day log or the lines two
 * fake helpers received. Several destroy the window and build a new one on the same settings base,
 * which shows what was really saved. Answers to dialogs must be queued before the handler that
 * asks for them is called.
 */
#include "bridge/window/TfrmOdranModule.h"

#include "BridgeWindowFixture.h"
#include "bridge/BridgeClient.h"
#include "bridge/BridgeDatabase.h"
#include "bridge/BridgeDayLog.h"
#include "bridge/BridgeTestSupport.h"
#include "mainwindow/DisplaySettings.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "support/FakeBridgeHelper.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QStringList comboItems(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}

} // namespace

TEST_F(BridgeWindow, CreationMakesTheDaysDatabaseAndLogAndDestructionClosesTheLog)
{
    EXPECT_TRUE(window->database().isOpen());
    EXPECT_EQ(window->database().fileName(),
              BridgeDatabase::defaultFileName(DatabasePath, QDate::currentDate()));
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(window->mnuPlayOdran->isEnabled());
    EXPECT_FALSE(window->mnuCloseFile->isEnabled());
    // Destroying the window writes the closing line. A second window on the same day must add to
    // the same log, so four lines are expected: opened, closed, opened, closed.
    window.reset();
    window = std::make_unique<TfrmOdranModule>(nullptr, settingsBase());
    window.reset();
    const QStringList lines = fileText(dayLogPath()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The loops below index up to 3, so a wrong count has to end the test here.
    ASSERT_EQ(lines.size(), 4);
    for (int i : {0, 2})
        EXPECT_TRUE(lines[i].startsWith(u"--- Odran Bridge Client - ")) << lines[i].toStdString();
    for (int i : {1, 3})
        EXPECT_TRUE(lines[i].startsWith(u"--- Odran Bridge Client Closing - ")) << lines[i].toStdString();
}

TEST_F(BridgeWindow, TheMemoKeepsItsNewest1000Lines)
{
    for (int i = 1; i <= 1001; ++i)
        window->AddOdranMemoLine(QStringLiteral("line %1").arg(i));
    const QStringList lines = window->memoLines();
    ASSERT_EQ(lines.size(), TfrmOdranModule::MemoLines);
    EXPECT_EQ(lines.first(), QStringLiteral("line 2"));
    EXPECT_EQ(lines.last(), QStringLiteral("line 1001"));
}

// Lines that arrive while the window is hidden leave the memo at its newest line once it is shown.
TEST_F(BridgeWindow, TheMemoShowsItsNewestLines_Issue141)
{
    for (int i = 1; i <= 300; ++i)
        window->AddOdranMemoLine(QStringLiteral("line %1").arg(i));
    // The window is laid out as if visible without appearing on the screen, which gives the scroll
    // bar a real range.
    window->setAttribute(Qt::WA_DontShowOnScreen);
    window->show();
    QCoreApplication::processEvents();
    const QScrollBar *bar = window->mmoOdranBridgeMessage->verticalScrollBar();
    // With nothing to scroll, value and maximum would both be 0 and the next check would pass
    // without meaning.
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(BridgeWindow, AStatusTextColoursItsServerLabel)
{
    // Receiving is green and a time-out red; an empty status must take the label back to white
    // instead of leaving the last colour.
    window->UpdateOdranStatusColor(window->labOdranServer, QStringLiteral("Receiving"));
    EXPECT_EQ(window->labOdranServer->palette().color(QPalette::Window), QColor(0, 255, 0));
    window->UpdateOdranStatusColor(window->labOdranServer, QStringLiteral("Timed Out"));
    EXPECT_EQ(window->labOdranServer->palette().color(QPalette::Window), QColor(255, 0, 0));
    window->UpdateOdranStatusColor(window->labOdranServer, QString());
    EXPECT_EQ(window->labOdranServer->palette().color(QPalette::Window), QColor(Qt::white));
}

TEST_F(BridgeWindow, SettingsPersistWithThePasswordInItsOwnFileOnly)
{
    window->edtOdranUserName->setText(QStringLiteral("pitwall"));
    window->edtOdranPassword->setText(QStringLiteral("hunter2"));
    window->ckAutoSeries->setChecked(false);
    window->edtOdranServerAddress->setEditText(QStringLiteral("10.9.9.9"));
    window->SaveSettings();
    window->client().Logfile.writeEvent(u"*** saved");
    const QString ini = settingsText();
    EXPECT_TRUE(ini.contains(u"edtOdranUserName=pitwall"));
    EXPECT_TRUE(ini.contains(u"DatabaseFilename="));
    EXPECT_TRUE(ini.contains(u"OdranThrottleBaseSleepTime=2"));
    // The password must be in neither the settings nor the day log, yet the rebuilt window below
    // shows it again, so it has to be kept somewhere else.
    EXPECT_FALSE(ini.contains(u"hunter2"));
    EXPECT_FALSE(dayLogText().contains(u"hunter2"));

    window.reset();
    window = std::make_unique<TfrmOdranModule>(nullptr, settingsBase());
    EXPECT_EQ(window->edtOdranUserName->text(), QStringLiteral("pitwall"));
    EXPECT_EQ(window->edtOdranPassword->text(), QStringLiteral("hunter2"));
    EXPECT_FALSE(window->ckAutoSeries->isChecked());
    EXPECT_EQ(window->edtOdranServerAddress->currentText(), QStringLiteral("10.9.9.9"));
    EXPECT_FALSE(window->windowTitle().contains(u"hunter2"));
}

TEST_F(BridgeWindow, TheBaseSleepTimeGoesToEachUnthrottledBridgeAndIsLoggedAndSaved)
{
    connectHelpers();
    // The status tick measures the backlogs and would release the throttle the test sets by hand.
    window->tmrStatus->stop();
    // Input that is not a number changes nothing: the base stays at 2 and no setting is written.
    dialogs.queueInput(QStringLiteral("fast"));
    window->mnuSetThrottleBaseSleepTimeClick();
    EXPECT_EQ(window->NormalSleepTime(), 2);
    EXPECT_FALSE(settingsText().contains(u"OdranThrottleBaseSleepTime"));

    // Marks the telemetry bridge as throttled. It must not be sent the new base time, so only the
    // timing helper hears of it.
    window->BridgeThrottleLevel2 = 1;
    // A negative time is raised to 0, and that 0 is what is sent, logged and saved.
    dialogs.queueInput(QStringLiteral("-3"));
    window->mnuSetThrottleBaseSleepTimeClick();
    EXPECT_EQ(window->NormalSleepTime(), 0);
    EXPECT_EQ(received(timing), QStringList{QStringLiteral("$SLEEPTIME 0")});
    EXPECT_EQ(received(telemetry), QStringList());
    EXPECT_TRUE(dayLogText().contains(u"*** Base $SLEEPTIME set to 0 (manual)"));
    EXPECT_TRUE(settingsText().contains(u"OdranThrottleBaseSleepTime=0"));
}

TEST_F(BridgeWindow, ServerSettingsAreSentWhenTheyChangeAndTheRightButtonConnectsBoth)
{
    connectHelpers();
    window->edtOdranUserName->setText(QStringLiteral("pitwall"));
    // With the server box off, leaving a field sends nothing, even though the user name has
    // changed.
    window->serverSettingEntered(window->edtOdranPassword);
    window->serverSettingLeft(window->edtOdranPassword);
    EXPECT_EQ(received(timing), QStringList());

    window->ckOdranServer->setChecked(true);
    // Entering a field notes its text and leaving it compares, so the new password has to be typed
    // between the two calls.
    window->serverSettingEntered(window->edtOdranPassword);
    window->edtOdranPassword->setText(QStringLiteral("s3cret"));
    window->serverSettingLeft(window->edtOdranPassword);
    // The timing server is disconnected around the change and connected again, while the telemetry
    // helper gets only the new password.
    EXPECT_EQ(received(timing), QStringList({QStringLiteral("$ODRANSERVER DISCONNECT"),
                                             QStringLiteral("$ODRANSERVER PASSWORD s3cret"),
                                             QStringLiteral("$ODRANSERVER CONNECT")}));
    EXPECT_EQ(received(telemetry), QStringList{QStringLiteral("$ODRANSERVER PASSWORD s3cret")});

    window->ckOdranServer->setChecked(false);
    // Scripted before the click: the fake answers the connect command with the status that marks
    // the timing server as connected.
    timing.answer(QStringLiteral("^\\$ODRANSERVER CONNECT$"), {QStringLiteral("*OdranStatus=RECEIVING")});
    window->ckOdranServerMouseDown(Qt::RightButton);
    // The telemetry helper's configuration request is awaited before the timing lines are read,
    // since the right button serves both helpers and takes the timing server first.
    ASSERT_TRUE(telemetry.waitForLine(QStringLiteral("^\\$CONFIGURATION$")));
    EXPECT_TRUE(window->client().reception().TSOdranConnected);
    const QStringList timingLines = received(timing);
    EXPECT_TRUE(timingLines.contains(QStringLiteral("$ODRANSERVER USER pitwall")));
    EXPECT_EQ(timingLines.last(), QStringLiteral("$CONFIGURATION"));
    EXPECT_TRUE(timingLines.contains(QStringLiteral("$ODRANSERVER2 CONNECT")));
    EXPECT_TRUE(received(telemetry).contains(QStringLiteral("$ODRANSERVER SERVER ") +
                                             window->cbxOdranServerAddress2->currentText()));
}

TEST_F(BridgeWindow, TheTypedCommandGoesOutAsOneLine)
{
    connectHelpers();
    // The line break inside the text is removed, not treated as a separator; otherwise `$QUIT`
    // would go out as a command of its own.
    window->edtBridgeCommand->setText(QStringLiteral("$DATASETS\r\n$QUIT"));
    window->SendOdranBridgeCommand();
    EXPECT_EQ(received(timing), QStringList{QStringLiteral("$DATASETS$QUIT")});
}

TEST_F(BridgeWindow, AddressListsMoveAndDeleteTheirSelectedEntry)
{
    QComboBox *combo = window->edtOdranServerAddress;
    const QStringList start = comboItems(combo);
    const auto items = [&] { return comboItems(combo); };
    // Three edits that must change nothing: moving the first entry up, moving the last one down,
    // and deleting while the edit field holds a text that is not in the list.
    combo->setCurrentIndex(0);
    window->editComboBoxItems(combo, Qt::Key_Up, Qt::ControlModifier);
    combo->setCurrentIndex(combo->count() - 1);
    window->editComboBoxItems(combo, Qt::Key_Down, Qt::ControlModifier);
    combo->setEditText(QStringLiteral("typed, not listed"));
    window->editComboBoxItems(combo, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(items(), start);

    combo->setCurrentIndex(1);
    // Entry 1 moves to the top, but the selection stays at index 1 and does not follow it. The
    // delete that comes next therefore removes a different entry from the one just moved.
    window->editComboBoxItems(combo, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(items()[0], start[1]);
    EXPECT_EQ(combo->currentIndex(), 1);
    window->editComboBoxItems(combo, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(items().size(), start.size() - 1);
    EXPECT_TRUE(settingsText().contains(u"edtOdranServerAddress_Items"));
}

TEST_F(BridgeWindow, ARestoredServerListGetsTheSitesPrivateServersBackAfterItsOwn)
{
    for (QComboBox *combo : {window->edtOdranServerAddress, window->cbxOdranServerAddress2}) {
        // Cuts each list down to its first entry and adds one of the user's own, so the private
        // servers are missing from what is saved.
        while (combo->count() > 1)
            combo->removeItem(1);
        combo->addItem(QStringLiteral("10.1.2.3"));
    }
    window->SaveSettings();
    window.reset();
    window = std::make_unique<TfrmOdranModule>(nullptr, settingsBase());
    // The saved entries come first in their own order, and the private servers are added behind
    // them: two for timing, one for telemetry.
    EXPECT_EQ(comboItems(window->edtOdranServerAddress),
              (QStringList{u"odran.raceservices.net"_s, u"10.1.2.3"_s, u"10.10.10.10"_s, u"192.168.1.10"_s}));
    EXPECT_EQ(comboItems(window->cbxOdranServerAddress2),
              (QStringList{u"odran-telemetry.raceservices.net"_s, u"10.1.2.3"_s, u"192.168.1.11"_s}));
}

TEST_F(BridgeWindow, ANewTimingAddressJoinsTheListAndResetsTheHelper)
{
    connectHelpers();
    // Puts both counts into one number: 1 is a single quit to the timing helper, 100 one to
    // telemetry, 101 one to each. Reading the lines uses them up, so each call counts only the
    // quits since the call before.
    const auto resets = [&] {
        return received(timing).count(QStringLiteral("$QUIT")) +
               100 * received(telemetry).count(QStringLiteral("$QUIT"));
    };
    QComboBox *combo = window->edtOdranServerAddress;
    const int count = combo->count();
    // Entering and leaving without a change must not reset the helper.
    window->serverSettingEntered(combo);
    window->serverSettingLeft(combo);
    EXPECT_EQ(resets(), 0);
    window->serverSettingEntered(combo);
    combo->setEditText(QStringLiteral("timing.example.net"));
    window->serverSettingLeft(combo);
    EXPECT_EQ(resets(), 1);
    EXPECT_EQ(combo->count(), count + 1);
    // MatchFixedString ignores case, so the upper-case spelling finds the entry that was typed in
    // lower case.
    EXPECT_GE(combo->findText(QStringLiteral("TIMING.example.net"), Qt::MatchFixedString), 0);

    QComboBox *telemetryCombo = window->cbxOdranServerAddress2;
    // A new telemetry address joins its list too, but neither helper is told to quit.
    telemetryCombo->setEditText(QStringLiteral("telemetry.example.net"));
    window->serverSettingLeft(telemetryCombo);
    EXPECT_GE(telemetryCombo->findText(QStringLiteral("telemetry.example.net")), 0);
    EXPECT_EQ(resets(), 0);
}

TEST_F(BridgeWindow, TheConfigureDialogAsksFiveValuesThePasswordHidden)
{
    // The answers are taken in the order of the questions: address, port, telemetry address, user.
    // The fifth, for the password, is a cancel, which must keep the old password while the four
    // values before it are still applied and saved.
    for (const char *answer : {"10.2.2.2", "24000", "10.2.2.3", "crew"})
        dialogs.queueInput(QString::fromLatin1(answer));
    dialogs.queueInput(std::nullopt);
    window->edtOdranPassword->setText(QStringLiteral("kept"));
    window->mnuConfigureOdranBridgeClick();
    EXPECT_EQ(window->serverSettings().address, QStringLiteral("10.2.2.2"));
    EXPECT_EQ(window->serverSettings().port, QStringLiteral("24000"));
    EXPECT_EQ(window->serverSettings().address2, QStringLiteral("10.2.2.3"));
    EXPECT_EQ(window->serverSettings().user, QStringLiteral("crew"));
    EXPECT_EQ(window->serverSettings().password, QStringLiteral("kept"));
    const QList<ScriptedDialogs::Question> questions = dialogs.questions();
    ASSERT_EQ(questions.size(), 5);
    EXPECT_EQ(questions.last().text, QStringLiteral("Odran Password"));
    EXPECT_TRUE(settingsText().contains(u"edtOdranServerPort=24000"));
}

TEST_F(BridgeWindow, TheFilterReportIsShownAsOneMessage)
{
    window->mnuFiltersClick();
    ASSERT_EQ(dialogs.texts().size(), 1);
    // Each filter is one line ending in CRLF, so counting `:True` with its line end counts the
    // filters that are on; all 34 must come in the same message.
    EXPECT_EQ(dialogs.texts().first().count(QStringLiteral(":True\r\n")), 34);
}

// "Telemetry" unchecked, the telemetry records are not decoded: a sample of a car the session does not know
// adds no car, "Add Missing Cars" on; checked again, the next sample does. The box keeps its state.
TEST_F(BridgeWindow, Issue161_TheTelemetryBoxTurnsTelemetryDecodingOnAndOff)
{
    // The list of cars is global; it is emptied here so that car 12 is unknown, and again at the
    // end for the tests that follow.
    ResetModelGlobals();
    ASSERT_TRUE(window->ckProcessTelemetry->isChecked()) << "on by default";
    EXPECT_EQ(window->ckProcessTelemetry->text(), u"Telemetry");
    // Puts one record straight into the client's input, has the dispatcher process it on this
    // thread and then serves the calls queued for the main thread, so the result can be checked as
    // soon as it returns. It asks for the window's client each time and so still works after the
    // window has been replaced.
    const auto sample = [this](double speed) {
        BridgeClient &client = window->client();
        client.instream.append(recordLine(
            QStringLiteral("BaseTelemetry"),
            QStringLiteral("{\"Id\":\"t\",\"SeriesId\":1,\"Number\":\"12\",\"Speed\":%1}").arg(speed)));
        client.dispatcher().ProcessOdranBridgeMessage(1);
        client.mainThreadCalls().serveFor(0);
    };
    // With missing cars being added, a decoded sample would create car 12; its absence therefore
    // shows that the sample was not decoded.
    window->ckAddMissingCompetitor->setChecked(true);
    window->ckProcessTelemetry->setChecked(false);
    EXPECT_FALSE(window->client().options().processTelemetry);
    sample(201.5);
    EXPECT_LT(FindCompetitor(QStringLiteral("12")), 0);

    window->SaveSettings();
    window.reset();
    window = std::make_unique<TfrmOdranModule>(nullptr, settingsBase());
    EXPECT_FALSE(window->ckProcessTelemetry->isChecked());
    // The option of the new client must follow the restored box, not only the box itself.
    EXPECT_FALSE(window->client().options().processTelemetry);
    window->ckProcessTelemetry->setChecked(true);
    // A speed other than the first sample's shows that the value found below comes from this one.
    sample(188.0);
    const qint32 car = FindCompetitor(QStringLiteral("12"));
    ASSERT_GE(car, 0);
    EXPECT_EQ(LiveCompetitors[car].Telemetry.Speed, 188.0);
    ResetModelGlobals();
}
