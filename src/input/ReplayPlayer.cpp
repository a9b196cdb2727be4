/*
 * Drives a loaded log through the input buffer and the input pass in slices chained by a
 * single-shot timer. togglePlay starts a run and schedules its first slice; runSlice reads lines,
 * lets pace decide after a line whether to read on, test the stop points or give the event loop a
 * turn, and then either schedules the next slice or ends the run. m_playing says whether lines
 * should flow, m_running whether a chain of slices exists; they differ between a pause and the
 * next slice. jumpTo stands apart from the chain: it decodes lines in its own loop, but moves the
 * same file position and uses the same stop points.
 */
#include "input/ReplayPlayer.h"

#include "common/TimeText.h"
#include "feed/TTimeGear.h"
#include "input/FeedLineTap.h"
#include "input/InputBuffer.h"
#include "input/InputPass.h"
#include "input/LineSplitter.h"
#include "platform/Dialogs.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "storage/SessionDatabase.h"

#include <QElapsedTimer>
#include <memory>

namespace {

// A slice that reads for this long without a pacing point hands the event loop a turn anyway, so a log
// without heartbeats or a flat-out run never freezes the windows.
constexpr qint64 LongestSliceMs = 5000;
// At speeds up to 20 a fuller buffer also waits, so a consumer of the buffer can catch up.
constexpr qsizetype FullBuffer = 32000;

QByteArray withoutLineEnd(QByteArray line)
{
    // Strips a whole run of line end characters, so "abc\r\r\n" gives "abc". A blank line gives an
    // empty array, which is still a line to replay and differs from the nullopt of a dropped one.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return line;
}

// The next line of a raw log, without its line end; nothing for a line longer than the live input takes,
// which is skipped in pieces and reported, so a broken or hostile log never holds more than that in memory.
std::optional<QByteArray> readLogLine(QFile &file)
{
    constexpr qsizetype Longest = LineSplitter::MaximumLineLength;
    QByteArray line = file.readLine(Longest + 2);
    // A last line without a line end is taken as complete, because the file is at its end.
    if (line.size() <= Longest && (line.endsWith('\n') || file.atEnd()))
        return withoutLineEnd(line);
    qint64 dropped = line.size();
    // Reads on to the line end, keeping just the byte count, so that the next call starts at the
    // beginning of a line.
    while (!line.endsWith('\n') && !file.atEnd()) {
        line = file.readLine(64 * 1024);
        dropped += line.size();
    }
    LogFile().writeLine(QStringLiteral("Replay: a line of %1 bytes in %2 dropped, longer than %3 bytes")
                            .arg(dropped)
                            .arg(file.fileName())
                            .arg(Longest));
    return std::nullopt;
}

} // namespace

ReplayPlayer::ReplayPlayer(TTimeGear &gear, InputBuffer &buffer, InputPass &pass, SessionDatabase &database,
                           QObject *parent)
    : QObject(parent)
    , m_gear(gear)
    , m_buffer(buffer)
    , m_pass(pass)
    , m_database(database)
{
    // The lambda shares ownership of the timer, which keeps it alive after the constructor.
    // Readings count from this moment, so they are useful as differences and not as a time of day.
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    m_clock = [timer] { return timer->elapsed(); };
    // A slice has to ask for its successor, so a run that ends leaves no repeating timer behind.
    m_sliceTimer.setSingleShot(true);
    connect(&m_sliceTimer, &QTimer::timeout, this, &ReplayPlayer::runSlice);
}

ReplayPlayer::~ReplayPlayer() = default;

bool ReplayPlayer::load(const QString &fileName)
{
    // The old file is closed before the new one is tried, so a failed load leaves nothing loaded.
    // m_running stays as it is: a slice still waiting finds m_playing false and ends the old run,
    // or goes on with the new file if Play comes first.
    m_playing = false;
    if (m_file.isOpen())
        closeLoadedFile();
    m_file.setFileName(fileName);
    if (!m_file.open(QIODevice::ReadOnly)) {
        Q_EMIT stateChanged();
        Dialogs::current().showError(QStringLiteral("Unable to open file:") + fileName);
        return false;
    }
    // Marks the file as not yet played; the first Play stores the start time for the "Replay took"
    // message.
    m_startTime = -1;
    Q_EMIT stateChanged();
    Q_EMIT liveFeedDropRequested();
    Q_EMIT captionChanged(QStringLiteral("[Replay] ") + sessionCaption());
    Q_EMIT inputSuspendRequested();
    return true;
}

void ReplayPlayer::togglePlay()
{
    WriteToDatabase = !m_databaseDisabled;
    // Restarts the pacing interval, so time spent paused does not count as time since the last
    // heartbeat.
    m_pacingMoment = now();
    // Pausing just clears the flag. The slice that is waiting or running sees it and ends the run
    // through finishRun.
    if (m_playing) {
        m_playing = false;
        Q_EMIT mapReplaySpeedChanged(1.0);
        Q_EMIT stateChanged();
        return;
    }
    if (!m_file.isOpen())
        return;
    m_playing = true;
    if (m_startTime < 0)
        m_startTime = now();
    Q_EMIT mapReplaySpeedChanged(m_speed);
    Q_EMIT stateChanged();
    // Resumed inside a run (the input pass pausing around its question, or Play clicked while a slice
    // waits): the run's own next slice goes on.
    if (m_running)
        return;
    m_running = true;
    Q_EMIT inputSuspendRequested();
    if (m_speed > 30)
        Q_EMIT mapTimerStopped(true);
    // Even with no delay the first slice comes from the event loop, after this call has returned.
    schedule(0);
}

void ReplayPlayer::runSlice()
{
    // Cleared first, so that after a manual slice pendingSlice holds a value only if this slice
    // asked for another.
    m_pendingDelay.reset();
    if (!m_running)
        return;
    if (!m_file.isOpen() || !m_playing) {
        finishRun();
        return;
    }
    // The previous slice ended in a wait. The new interval is measured from the end of that wait,
    // which pace could not know when it asked for it.
    if (m_resetPacing) {
        m_pacingMoment = now();
        m_resetPacing = false;
    }
    const qint64 sliceStart = now();
    std::optional<int> delay;
    QStringList stopMessages;
    bool endOfFile = false;
    {
        // The block ends the database pass before a message box opens or the next slice is
        // scheduled.
        DbPass dbPass(m_database.connection());
        // Both conditions are tested again for each line, since a connected slot or the input pass
        // may pause or close the replay in the middle of a slice.
        while (m_file.isOpen() && m_playing) {
            if (m_file.atEnd()) {
                endOfFile = true;
                break;
            }
            const std::optional<QByteArray> read = readLogLine(m_file);
            if (!read)
                continue;
            const QByteArray &line = *read;
            // The buffer gets "\r\n" whatever line end the log used, even for a last line that had
            // none.
            const QByteArray taken = line + "\r\n";
            m_buffer.append(taken);
            feedLineTaken(taken);
            Q_EMIT lineReplayed(line);
            // A failing pass is logged and the replay goes on with the next line, as the live feed does.
            runGuarded(QStringLiteral("ProcessingInString"), [this] { m_pass.run(); });
            int wait = 0;
            const Pace paced = pace(line, wait);
            // Next also skips the stop points: from speed 40 up they are tested at the line that
            // ends the interval, not at the lines within it.
            if (paced == Pace::Next)
                continue;
            stopMessages = m_stops.takeReached(LiveSessionInfo, ReplayDurationText(now() - m_pacingMoment));
            if (!stopMessages.isEmpty())
                break;
            // When the slice has merely lasted too long, wait is still 0 and the next slice
            // follows as soon as the event loop has had its turn.
            if (paced == Pace::Yield || now() - sliceStart > LongestSliceMs) {
                delay = wait;
                break;
            }
        }
    }

    if (!stopMessages.isEmpty()) {
        pauseForStops(stopMessages);
        return;
    }
    // The file is closed and the run finished before the message shows, so the player is already
    // idle while the box is open. The reported time runs from the first Play and includes pauses.
    if (endOfFile && m_playing) {
        closeLoadedFile();
        Q_EMIT progressChanged(QStringLiteral("Replay"));
        finishRun();
        Dialogs::current().showMessage(QStringLiteral("Replay took: ") +
                                       SecondsToTimeText((now() - m_startTime) / 1000.0, true, 0));
        return;
    }
    if (delay && m_playing && m_file.isOpen()) {
        schedule(*delay);
        return;
    }
    // Reached when the replay was paused or closed during the slice, so there is no successor to
    // schedule.
    finishRun();
}

ReplayPlayer::Pace ReplayPlayer::pace(const QByteArray &line, int &delay)
{
    const double s = m_speed;
    const qint64 since = now() - m_pacingMoment;
    delay = 0;
    // At speed 60, 3000 ms after the last update reads on here; 5001 ms passes both interval tests
    // and reaches the yield below. At speed 45 the next test applies and the limit is 1000 ms.
    if (s >= 50 && since <= 5000)
        return Pace::Next;
    if (s >= 40 && since <= 1000)
        return Pace::Next;
    if (s >= 40) {
        m_pacingMoment = now();
        if (s == 99)
            Q_EMIT progressChanged(QStringLiteral("Replay (") + progress() + u')');
        return Pace::Yield;
    }
    // Between 20 and 40 a yield follows each line with a delay of 0, so the time goes into screen
    // updates and not into waiting.
    if (s > 20)
        return Pace::Yield;
    const bool heartbeatOnlyX = !m_gear.OptionBoxes.isChecked(FeedOption::HeartBeat) &&
                                m_gear.OptionBoxes.isChecked(FeedOption::SeriesHeartbeat);
    const QByteArray marker = heartbeatOnlyX ? QByteArrayLiteral("$X") : QByteArrayLiteral("$H");
    // The marker counts anywhere in the line, and a full buffer is treated like a heartbeat.
    if (line.contains(marker) || m_buffer.size() > FullBuffer) {
        // The wait is cut down to steps of 10 ms. At speed 1 with 300 ms spent, 700 / 1 / 10 gives
        // n = 70 and a wait of 700 ms. At speed 20 with 900 ms spent, 100 / 20 / 10 is 0.5, which
        // becomes 0: no wait, and the interval restarts at once.
        const int n = int((1000 - since) / s / 10);
        if (n >= 1) {
            delay = n * 10;
            m_resetPacing = true;
            return Pace::Yield;
        }
        m_pacingMoment = now();
    }
    // The stop points are tested after this line, but the slice goes on reading.
    return Pace::Test;
}

// Starting a running QTimer restarts it, so at most one slice is waiting at a time.
void ReplayPlayer::schedule(int delay)
{
    if (m_manualSlices)
        m_pendingDelay = delay;
    else
        m_sliceTimer.start(delay);
}

void ReplayPlayer::finishRun()
{
    m_running = false;
    m_playing = false;
    Q_EMIT mapTimerStopped(false);
    Q_EMIT mapReplaySpeedChanged(1.0);
    Q_EMIT stateChanged();
}

// The run ends before the first message, so no line is replayed behind an open box. The file stays
// open at the next line, and Play resumes there.
void ReplayPlayer::pauseForStops(const QStringList &messages)
{
    finishRun();
    for (const QString &message : messages)
        Dialogs::current().showMessage(message);
}

void ReplayPlayer::closeLoadedFile()
{
    m_file.close();
    // Turns database writing back on after a replay that had it disabled. A pause or a stop point
    // leaves it off, because the file is still loaded.
    WriteToDatabase = true;
    Q_EMIT stateChanged();
}

void ReplayPlayer::closeFile()
{
    m_playing = false;
    if (m_file.isOpen())
        closeLoadedFile();
    Q_EMIT stateChanged();
    Q_EMIT captionChanged(sessionCaption());
}

void ReplayPlayer::setSpeed(double speed)
{
    m_speed = speed > 0 ? speed : 1.0;
    Q_EMIT mapReplaySpeedChanged(m_speed);
}

void ReplayPlayer::setSpeedText(const QString &text)
{
    bool ok = false;
    const double speed = text.trimmed().toDouble(&ok);
    if (ok)
        setSpeed(speed);
}

void ReplayPlayer::setStopPoint(const QString &text)
{
    m_stops.parse(text);
}

void ReplayPlayer::jumpTo(const QString &text)
{
    if (text.isEmpty() || !m_file.isOpen())
        return;
    // The session's old value is reset first, as it could meet the new point at once: with 600 s
    // elapsed, a jump to 300 s would end on the first line tested. "U" is a status that none of
    // the flag letters matches.
    switch (m_stops.parse(text)) {
    case ReplayStopPoints::Kind::TimeOfDay:
        LiveSessionInfo.TimeOfDayTicks = 0;
        break;
    case ReplayStopPoints::Kind::Elapsed:
        LiveSessionInfo.ElapsedSeconds = 0;
        break;
    case ReplayStopPoints::Kind::Flag:
        LiveSessionInfo.TrackStatus = QStringLiteral("U");
        break;
    case ReplayStopPoints::Kind::Lap:
        break;
    }
    JumpToPending = true;
    const qint64 start = now();
    QStringList messages;
    {
        DbPass dbPass(m_database.connection());
        // This loop runs to a stop point or the end of the file without returning to the event
        // loop. A point set earlier by Play Until can end the jump as well.
        while (messages.isEmpty() && !m_file.atEnd()) {
            const std::optional<QByteArray> line = readLogLine(m_file);
            if (!line)
                continue;
            FeedResult result;
            {
                // The lock also here: a processing pass of the live path may be draining the buffer.
                InputBuffer::Lock lock(m_buffer);
                lock.bytes().append(*line).append("\r\n");
                result = m_gear.ProcessMessage(lock.bytes());
            }
            if (result.errorReachesCaller()) {
                Q_EMIT captionChanged(QStringLiteral("Error in ProcessInput"));
                LogFile().writeLine(QStringLiteral("*** Error in ProcessInput"));
                continue;
            }
            if (result.kind() == FeedResult::Kind::Nothing)
                messages = m_stops.takeReached(LiveSessionInfo, ReplayDurationText(now() - start));
        }
    }
    JumpToPending = false;
    // The file is now at its end, so the next Play closes it. The point that was not found stays
    // set.
    if (messages.isEmpty())
        messages << QStringLiteral("Jump To Point not found. ") + ReplayDurationText(now() - start) + u'.';
    for (const QString &message : messages)
        Dialogs::current().showMessage(message);
}

void ReplayPlayer::askSpeed()
{
    const std::optional<QString> text = Dialogs::current().input(
        QStringLiteral("Playback Speed"),
        QStringLiteral("Rate to playback replay files:\r\n>20, fast as possible\r\n>39, update 1/second\r\n"
                       ">49 update 1/5 seconds."),
        QString::number(m_speed));
    if (text)
        setSpeedText(*text);
}

void ReplayPlayer::askStopPoint()
{
    setStopPoint(Dialogs::current().inputBox(
        QStringLiteral("Set Replay Stop Point"),
        QStringLiteral("Enter the Elapsed Time (h:mm:ss), Time of Day (TOD=h:mm:ss), Lap (n), or flag "
                       "('G','Y','K','R','C') to pause replay."),
        m_stops.defaultText()));
}

void ReplayPlayer::askJumpTo()
{
    const std::optional<QString> text = Dialogs::current().input(
        QStringLiteral("Jump to Point"),
        QStringLiteral("Enter the Elapsed Time (h:mm:ss), Time of Day (TOD=h:mm:ss), or flag "
                       "('G','Y','K','R','C') to start replay.\r\nNOTE: Jump To ignores any data skipped."),
        m_stops.defaultText());
    if (text)
        jumpTo(*text);
}

QString ReplayPlayer::menuCaption() const
{
    if (!m_file.isOpen())
        return QStringLiteral("Replay");
    return (m_playing ? QStringLiteral("Replay [>] (") : QStringLiteral("Replay [||] (")) + progress() + u')';
}

QString ReplayPlayer::sessionCaption() const
{
    return m_applicationTitle + QStringLiteral(" - Pellumo ") + Track.Venue + u' ' + LiveSessionInfo.RunName +
           QStringLiteral(" (") + LiveSessionInfo.SessionCode + u')';
}

QString ReplayPlayer::progress() const
{
    // Position and size are shown in units of 128 bytes: byte 64000 of 256000 reads "500/2000 -
    // 25%". A file under 128 bytes has size 0 here, hence the guard on the division.
    const qint64 position = m_file.pos() / 128;
    const qint64 size = m_file.size() / 128;
    const qint64 percent = size > 0 ? qRound64(position * 100.0 / size) : 0;
    return QStringLiteral("%1/%2 - %3%").arg(position).arg(size).arg(percent);
}
