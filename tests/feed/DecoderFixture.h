#pragma once

#include "feed/TTimeGear.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

#include <QStringList>
#include <QTemporaryDir>

// A decoder with default options over a freshly reset model.
struct DecoderFixture
{
    DecoderFixture()
    {
        reset();
        gear.OptionBoxes.buildDefaults();
    }
    ~DecoderFixture() { reset(); }

    static void reset()
    {
        ResetModelGlobals();
        SessionFilter.clear();
        JumpToPending = false;
        LogTelemetry = false;
        LogPath = testLogPath();
    }

    // The day logs of the whole test program go to one temporary folder, never the working folder.
    static QString testLogPath()
    {
        static QTemporaryDir folder;
        return folder.path() + u'/';
    }

    // Puts a stand-in handler on a letter that records the messages it receives and returns `result`.
    void handle(char letter, FeedResult result = {})
    {
        gear.Routes().of(letter)->handler = [this, result](TTimeGear &, const QByteArray &message) {
            handled << QString::fromLatin1(message);
            return result;
        };
    }

    void fail(char letter)
    {
        gear.Routes().of(letter)->handler = [](TTimeGear &, const QByteArray &) -> FeedResult {
            throw std::runtime_error("broken field");
        };
    }

    // Frames and dispatches one line, as the input pass does.
    FeedResult process(const QByteArray &line)
    {
        buffer += line + "\r\n";
        return gear.ProcessMessage(buffer);
    }

    TSessionInfo &session = LiveSessionInfo;
    QByteArray &sessionFilter = SessionFilter;
    bool &jumpToPending = JumpToPending;
    QString &crossingStatusText = CrossingStatusText;
    QString &mapFileName = MapFileName;
    TTimeGear gear;
    QByteArray buffer;
    QStringList handled;
};
