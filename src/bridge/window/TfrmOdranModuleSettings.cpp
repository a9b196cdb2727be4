// The bridge window's settings: restored, published to the bridge and the output servers, saved, and the
// values its menu sets.
#include "bridge/BridgeClient.h"
#include "bridge/BridgeCommands.h"
#include "bridge/BridgeDatabase.h"
#include "bridge/BridgeOptions.h"
#include "bridge/BridgeWatchdog.h"
#include "bridge/SetOdranDatabase.h"
#include "bridge/window/TfrmOdranModule.h"
#include "input/InputSettings.h"
#include "input/OutputServers.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "ui/widgets/FormLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>

// Restores the form's widgets first and then lays the values kept outside the layout over them:
// window settings, throttle base, helper settings, password and site servers. The password and the
// servers must follow RestoreFormLayout, since they correct what it put into the widgets.
void TfrmOdranModule::restoreSettings(const IniFile &settings)
{
    RestoreFormLayout(this, settings, true, false, true);
    m_settings = BridgeWindowSettings::read(settings);
    m_client->throttle().setNormalSleepTime(m_settings.NormalSleepTime);
    m_helpers.setSettings(BridgeHelperSettings::read(settings, QCoreApplication::applicationDirPath()));
    // A password an older settings file kept in the clear moves to its own file at the next save.
    const QString password = readOdranPassword(odranCredentialsFileName(m_settingsFileBase));
    if (!password.isEmpty())
        edtOdranPassword->setText(password);
    // The site's private-network servers come back to a restored list that lacks them.
    for (const BridgeId bridge : BridgeIds) {
        QComboBox *servers = bridgeRow(bridge).serverAddress;
        // The first site server is left out of the list to add. sliced(1) needs at least one entry
        // in siteServers, and the case-insensitive search keeps an address from being added twice.
        for (const QString &address : siteServers(bridge).sliced(1))
            if (servers->findText(address, Qt::MatchFixedString) < 0)
                servers->addItem(address);
    }
    pgOdran->setTabVisible(pgOdran->indexOf(tabOutput), false);
}

// Copies the switches and edits of the window into the client's options in one go. It starts from
// the client's current options, so fields not set here keep their values. Code that changes one of
// these widgets must call this before the bridge can see the change.
void TfrmOdranModule::publishOptions()
{
    BridgeOptions options = m_client->options();
    options.logInput = ckLogInput->isChecked();
    options.logTelemetry = ckLogTelemetry->isChecked();
    options.verboseLogging = mnuVerboseLogging->isChecked();
    options.showComment = mnuShowComment->isChecked();
    options.telemThread = mnuTelemThread->isChecked();
    options.MessageFilters = m_settings.MessageFilters;
    options.addMissingCars = ckAddMissingCompetitor->isChecked();
    options.processTelemetry = ckProcessTelemetry->isChecked();
    options.timingBridgeOn = ckOdranBridge->isChecked();
    options.telemetryBridgeOn = ckOdranBridge2->isChecked();
    options.bridgeAddress = edtBridgeAddress->text();
    options.bridgePort = edtBridgePort->text();
    options.bridgeAddress2 = edtBridgeAddress2->text();
    options.bridgePort2 = edtBridgePort2->text();
    options.odranUserName = edtOdranUserName->text();
    options.odranPassword = edtOdranPassword->text();
    options.odranServerAddress = edtOdranServerAddress->currentText();
    options.odranServerPort = edtOdranServerPort->text();
    options.odranServerAddress2 = cbxOdranServerAddress2->currentText();
    options.odranServerPort2 = edtOdranServerPort2->text();
    options.autoSeries = ckAutoSeries->isChecked();
    m_client->setOptions(options);
    updateIndicators();
}

// Collects the output server settings from widgets looked up by object name, so a renamed widget
// silently drops out and its setting keeps the default.
void TfrmOdranModule::applyOutputServers()
{
    if (!m_main || !m_main->outputServers())
        return;
    OutputServerSettings settings;
    for (const OutputServerBox &box : outputServerBoxes())
        if (auto *check = findChild<QCheckBox *>(box.key))
            box.value(settings) = check->isChecked();
    for (const OutputServerEdit &edit : outputServerEdits())
        if (auto *line = findChild<QLineEdit *>(edit.key))
            edit.value(settings) = line->text();
    // A negative interval is raised to 0 before it reaches the servers.
    if (auto *interval = findChild<QLineEdit *>(QStringLiteral("edtRefreshInterval")))
        settings.refreshSeconds = std::max(0, BridgeWatchdog::refreshIntervalSeconds(interval->text()));
    // Both callbacks are in place before apply, so servers it starts can already use them. They
    // capture this window and must not be called once it is gone.
    m_main->outputServers()->refreshBridge = [this] { tmrRefreshTimer(); };
    m_main->outputServers()->zeklo().trackTemperatures = [this] {
        return LoopTrackTemperatures(m_database->displayOdranDB());
    };
    m_main->outputServers()->apply(settings);
}

void TfrmOdranModule::btnRefreshZekloClick()
{
    if (m_main && m_main->outputServers())
        m_main->outputServers()->zeklo().sendState();
}

void TfrmOdranModule::btnRefreshZekloAllClick()
{
    if (m_main && m_main->outputServers())
        m_main->outputServers()->zeklo().sendHistory();
}

// Works on the settings in memory and flushes once at the end. The overload below does not flush,
// so a caller that passes its own file has to do that itself.
void TfrmOdranModule::SaveSettings()
{
    IniFile settings(MainSettingsFileToRead(m_settingsFileBase), IniFile::Mode::InMemory);
    SaveSettings(settings);
    settings.flush();
}

void TfrmOdranModule::SaveSettings(IniFile &settings)
{
    // The layout has to be written before the key is deleted; in the other order a password
    // written with the edits would stay in the settings.
    WriteFormLayout(this, settings, true, false);
    // The password never goes into the main settings file.
    settings.deleteKey(objectName(), edtOdranPassword->objectName());
    BridgeWindowSettings::write(settings, m_database->fileName(), m_settings.NormalSleepTime);
    const QString credentials = odranCredentialsFileName(m_settingsFileBase);
    // An empty password is written only over an existing credentials file, so clearing the edit
    // also clears the stored password, while a user who never set one gets no file.
    if (!edtOdranPassword->text().isEmpty() || QFile::exists(credentials))
        writeOdranPassword(credentials, edtOdranPassword->text());
}

void TfrmOdranModule::mnuFiltersClick()
{
    Dialogs::current().showMessage(OdranFilterReport(m_settings.MessageFilters));
}

void TfrmOdranModule::mnuSetThrottleBaseSleepTimeClick()
{
    const std::optional<QString> answer = Dialogs::current().input(
        QStringLiteral("Base $SLEEPTIME"),
        QStringLiteral(
            "Enter baseline/minimum $SLEEPTIME (ms) sent to ZembritOdranBridge when not throttled"),
        QString::number(m_settings.NormalSleepTime));
    if (!answer)
        return;
    bool number = false;
    // The conversion sets number while value is computed. "-5" becomes 0 and is accepted; "abc"
    // also gives 0 but leaves number false, so the next check discards it.
    const int value = std::max(0, answer->trimmed().toInt(&number));
    if (!number)
        return;
    m_settings.NormalSleepTime = value;
    m_client->throttle().setNormalSleepTime(value);
    // The new base goes out at once only to a bridge at throttle level 0. A throttled bridge keeps
    // its present sleep time, and the throttle already holds the new base.
    if (BridgeThrottleLevel == 0)
        SendOdranMessage(BridgeCommands::sleepTime(value), BridgeId::Timing);
    if (BridgeThrottleLevel2 == 0)
        SendOdranMessage(BridgeCommands::sleepTime(value), BridgeId::Telemetry);
    m_client->Logfile.writeEvent(QStringLiteral("*** Base $SLEEPTIME set to %1 (manual)").arg(value));
    SaveSettings();
}

void TfrmOdranModule::mnuSetOdranDatabaseClick()
{
    // Settings are saved only when a database was really set, since they include its file name.
    if (setSetOdranDatabasefilename(*m_database, *m_client, true, m_settingsFileBase))
        SaveSettings();
}
