#pragma once

// The bridge window's tests share this fixture: the window offscreen in a temporary folder, with stand-in
// helpers on 127.0.0.1 and scripted dialogs.

#include "bridge/BridgeClient.h"
#include "bridge/BridgeDatabase.h"
#include "bridge/BridgeDayLog.h"
#include "bridge/window/TfrmOdranModule.h"
#include "mainwindow/DisplaySettings.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelSettings.h"
#include "support/FakeBridgeHelper.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

inline QString fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class BridgeWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        DatabasePath = dir.filePath(QStringLiteral("Databases/"));
        LogPath = dir.filePath(QStringLiteral("Logfiles/"));
        QDir().mkpath(DatabasePath);
        QDir().mkpath(LogPath);
        window = std::make_unique<TfrmOdranModule>(nullptr, settingsBase());
    }

    QString settingsBase() const { return dir.filePath(QStringLiteral("program")); }
    QString settingsText() const { return fileText(settingsBase() + QStringLiteral(".ini")); }
    QString dayLogPath() const { return LogPath + BridgeDayLog::fileName(QDate::currentDate()); }
    QString dayLogText()
    {
        window->client().Logfile.flush();
        return fileText(dayLogPath());
    }

    // Both stand-in helpers connected with their switches on.
    void connectHelpers()
    {
        window->ckOdranBridge->setChecked(true);
        window->ckOdranBridge2->setChecked(true);
        window->client().connectBridge(BridgeId::Timing, QStringLiteral("127.0.0.1"), timing.port());
        window->client().connectBridge(BridgeId::Telemetry, QStringLiteral("127.0.0.1"), telemetry.port());
        ASSERT_TRUE(waitUntil(
            [&] {
                return window->client().isConnected(BridgeId::Timing) &&
                       window->client().isConnected(BridgeId::Telemetry) && timing.hasClient() &&
                       telemetry.hasClient();
            },
            5000));
        // Each connect sends its request series to both; what the tests look at comes after the second.
        ASSERT_TRUE(waitUntil(
            [&] { return timing.receivedLines().count(QStringLiteral("$REFRESH RESULTS")) >= 4; }, 15000));
        const QString heartbeat = QStringLiteral("$HEARTBEAT");
        for (FakeBridgeHelper *helper : {&timing, &telemetry}) {
            const qsizetype beats = helper->receivedLines().count(heartbeat);
            window->SendOdranMessage(heartbeat, helper == &timing ? BridgeId::Timing : BridgeId::Telemetry);
            ASSERT_TRUE(waitUntil([&] { return helper->receivedLines().count(heartbeat) > beats; }, 5000));
            m_read[helper] = helper->receivedLines().size();
        }
        // The telemetry connect saved the settings; the tests look at their own saves.
        QFile::remove(settingsBase() + QStringLiteral(".ini"));
    }

    // What a helper got since the last look, up to a heartbeat sent to it alone.
    QStringList received(FakeBridgeHelper &helper)
    {
        const QString heartbeat = QStringLiteral("$HEARTBEAT");
        window->SendOdranMessage(heartbeat, &helper == &timing ? BridgeId::Timing : BridgeId::Telemetry);
        EXPECT_TRUE(waitUntil(
            [&] { return helper.receivedLines().lastIndexOf(heartbeat) >= m_read.value(&helper); }, 5000));
        const QStringList lines = helper.receivedLines();
        const qsizetype end = lines.lastIndexOf(heartbeat);
        const QStringList fresh = lines.mid(m_read.value(&helper), end - m_read.value(&helper));
        m_read[&helper] = end + 1;
        return fresh;
    }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    FakeBridgeHelper timing;
    FakeBridgeHelper telemetry;
    std::unique_ptr<TfrmOdranModule> window;
    QHash<const FakeBridgeHelper *, qsizetype> m_read;
};
