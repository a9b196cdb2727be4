#pragma once

#include "input/ReplayStopPoints.h"

#include <QFile>
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

class InputBuffer;
class InputPass;
class SessionDatabase;
class TTimeGear;

// Plays a raw feed log back through the live path: every line goes into the input buffer as the input
// thread would put it there, out to the relay (lineReplayed) and through the input pass, so the model, the
// session database and the windows see a replay as a live feed.
//
// The player runs in slices on the event loop: a slice reads lines until the pacing asks for a wait or a
// screen update, then schedules the next slice, so the program stays responsive without nested event
// loops. Pacing at speed s: up to 20, each heartbeat line ("$H", or "$X" when only that heartbeat option is
// on) takes 1/s of a second; above 20 the windows update after every line; from 40 once a second; from 50
// (and at 99, flat out) once every 5 s. Stop points pause the run; Jump To decodes ahead without the pass.
class ReplayPlayer : public QObject
{
    Q_OBJECT

public:
    // Milliseconds on a steady clock.
    using Clock = std::function<qint64()>;

    ReplayPlayer(TTimeGear &gear, InputBuffer &buffer, InputPass &pass, SessionDatabase &database,
                 QObject *parent = nullptr);
    ~ReplayPlayer() override;

    // The clock the pacing reads; tests inject their own.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // Leaves the slices to the caller instead of the event loop: pendingSlice() gives the delay the player
    // asked for, runSlice() runs it.
    void setManualSlices(bool manual) { m_manualSlices = manual; }
    std::optional<int> pendingSlice() const { return m_pendingDelay; }
    void runSlice();

    // The caption of the main window while a file is loaded starts "[Replay] " + this title.
    void setApplicationTitle(const QString &title) { m_applicationTitle = title; }
    // "Disable DB": the run leaves the session database alone.
    void setDatabaseDisabled(bool disabled) { m_databaseDisabled = disabled; }

    // Load File: closes a loaded file and opens this one; false (and "Unable to open file:") when it cannot
    // be read.
    bool load(const QString &fileName);
    // Play: starts a run, or pauses the one going on.
    void togglePlay();
    // Close File: the run going on ends at its next slice.
    void closeFile();
    // Speed: a value of 0 or less plays at 1. setSpeedText leaves the speed alone for text that is no number.
    void setSpeed(double speed);
    void setSpeedText(const QString &text);
    // Play Until and Jump To. Jump To decodes the file up to the first stop point reached, running only the
    // messages the decoder lets through during a jump; an empty text jumps nowhere.
    void setStopPoint(const QString &text);
    void jumpTo(const QString &text);
    // The same three commands asking their value first (Speed, Play Until, Jump To...).
    void askSpeed();
    void askStopPoint();
    void askJumpTo();

    bool isLoaded() const { return m_file.isOpen(); }
    bool isPlaying() const { return m_playing; }
    double speed() const { return m_speed; }
    QString fileName() const { return m_file.fileName(); }
    ReplayStopPoints &stopPoints() { return m_stops; }
    // The Replay menu while a file is loaded: "Replay [>] (position/size - percent%)", "[||]" while paused.
    QString menuCaption() const;

Q_SIGNALS:
    // A line went into the buffer (it also reaches the relay through the feed line tap).
    void lineReplayed(const QByteArray &line);
    // Loaded, playing or closed: the Replay items follow.
    void stateChanged();
    void captionChanged(const QString &caption);
    // Progress of a flat-out run, for the Replay menu's caption.
    void progressChanged(const QString &caption);
    // Loading a file drops the live feed connection, and the input thread stays paused from then on (a
    // new connection makes a new thread), so no live line mixes with the replayed ones.
    void liveFeedDropRequested();
    void inputSuspendRequested();
    // The primary map moves its cars at replay speed and stops its own refresh for runs above 30.
    void mapReplaySpeedChanged(double speed);
    void mapTimerStopped(bool stopped);

private:
    enum class Pace { Next, Test, Yield };
    Pace pace(const QByteArray &line, int &delay);
    void schedule(int delay);
    void finishRun();
    void closeLoadedFile();
    void pauseForStops(const QStringList &messages);
    QString sessionCaption() const;
    QString progress() const;
    qint64 now() const { return m_clock(); }

    TTimeGear &m_gear;
    InputBuffer &m_buffer;
    InputPass &m_pass;
    SessionDatabase &m_database;
    Clock m_clock;
    QTimer m_sliceTimer;
    QFile m_file;
    QString m_applicationTitle;
    ReplayStopPoints m_stops;
    double m_speed = 1.0;
    bool m_databaseDisabled = false;
    bool m_manualSlices = false;
    std::optional<int> m_pendingDelay;
    bool m_playing = false;
    bool m_running = false; // a run's slices go on (they end at the next slice after a pause or a close)
    bool m_resetPacing = false;
    qint64 m_pacingMoment = 0;
    qint64 m_startTime = -1; // first Play after the file was loaded
};
