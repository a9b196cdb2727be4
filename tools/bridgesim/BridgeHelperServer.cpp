/*
 * Acts as a timing or telemetry helper for one local client and feeds it a simulated race.
 * Commands run from readCommands to handleCommand, and those asking for data wait in m_deferred
 * while a log-in is under way. Replies, race lines and refresh bursts share the queue m_outgoing,
 * which drain empties at the client's pace through write, where the day log is filled and faults
 * are added. A timer moves the race along with the scaled wall clock. Without a client, record
 * writes a whole race straight to the day log. Either listen or record opens that log, so one of
 * them comes first.
 */
#include "bridgesim/BridgeHelperServer.h"

#include "bridgesim/RaceIds.h"
#include "bridgesim/RefreshBurst.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimeZone>
#include <cmath>
#include <cstdio>

namespace bridgesim {

using feedsim::SimTicksPerMs;
using feedsim::SimTicksPerSecond;
using feedsim::SimTime;

namespace {

// A command line longer than this is no command; it is read to its end and dropped.
constexpr qsizetype MaxCommandLength = 64 * 1024;
// Above this many unsent bytes in the socket the helper waits for the client to read.
constexpr qint64 MaxUnsentBytes = 1024 * 1024;
// A client this far behind is dropped before its backlog eats the machine's memory.
constexpr qsizetype MaxQueuedLines = 2'000'000;
constexpr int LogInMs = 300;       // from "Connecting" to the outcome of a log-in
constexpr int PumpIntervalMs = 20; // how often the race is moved on
constexpr qint64 CatchUpMs = 100;  // pacing credit a late output step may use up at once
constexpr char MaskedPassword[] = "********";

// A JSON document holds an array or an object, so the value's kind picks the constructor. Any
// other kind comes out as an empty object.
QByteArray jsonText(const QJsonValue &value)
{
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

// The simulator's fixed afternoon: a recording without --start is the same file every time.
qint64 defaultRecordingStart()
{
    // Given in UTC, so the result does not depend on the time zone of the machine.
    return QDateTime(QDate(2026, 5, 24), QTime(15, 0), QTimeZone::utc()).toSecsSinceEpoch();
}

} // namespace

BridgeHelperServer::BridgeHelperServer(const BridgeSimOptions &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_channel(options.telemetry ? Channel::Telemetry : Channel::Timing)
{
    // Measures the gaps between lines sent. It is separate from the system time that drives the
    // race.
    m_wall.start();
    // Until a RUNID command names another run, the live one is followed.
    m_followedRun = BridgeRace::liveRun();
    connect(&m_server, &QTcpServer::newConnection, this, &BridgeHelperServer::acceptClient);
    m_pumpTimer.setInterval(PumpIntervalMs);
    connect(&m_pumpTimer, &QTimer::timeout, this, &BridgeHelperServer::pump);
    // Single shot, because drain starts it again whenever the next line is not due yet.
    m_drainTimer.setSingleShot(true);
    connect(&m_drainTimer, &QTimer::timeout, this, &BridgeHelperServer::drain);
    if (!options.commandLog.isEmpty()) {
        m_commandLog.setFileName(options.commandLog);
        // Appending keeps the commands of earlier sessions. A log that cannot be opened is
        // reported and then left out; the server runs on without it.
        if (!m_commandLog.open(QIODevice::WriteOnly | QIODevice::Append))
            note(QStringLiteral("cannot write the command log %1").arg(options.commandLog));
    }
}

BridgeHelperServer::~BridgeHelperServer()
{
    // The socket may still signal while the members are being destroyed, and dropClient must not
    // run on an object that is half gone.
    if (m_client)
        m_client->disconnect(this);
    m_dayLog.flush();
}

// Returns false with the reason in m_error if the day log or the port cannot be opened.
bool BridgeHelperServer::listen()
{
    if (!m_dayLog.open(m_options.dayLog, m_error))
        return false;
    if (!m_options.odranServer.isEmpty() && m_options.odranServer != u"localhost" &&
        m_options.odranServer != u"127.0.0.1")
        note(QStringLiteral("--odran-server=%1: serving on 127.0.0.1 only").arg(m_options.odranServer));
    if (m_options.visible)
        note(QStringLiteral("--visible: the stand-in has no window to show"));
    // The helper runs on the user's machine: it answers local programs only.
    if (!m_server.listen(QHostAddress::LocalHost, m_options.listenPort())) {
        m_error = m_server.errorString();
        return false;
    }
    // With a given start the race runs from here on, even with nobody connected. Without one it
    // starts at the first successful log-in.
    if (m_options.startEpoch)
        startRace(*m_options.startEpoch * 1000);
    return true;
}

bool BridgeHelperServer::record()
{
    if (!m_dayLog.open(m_options.dayLog, m_error))
        return false;
    m_race = std::make_unique<BridgeRace>(m_options.race, m_options.practiceMinutes,
                                          m_options.startEpoch.value_or(defaultRecordingStart()), false);
    // The lines a client would see at log-in, so that a recording opens like a live session.
    const QList<QByteArray> logIn = {"*OdranStatus=Connecting", "*OdranStatus=RECEIVING",
                                     "*activeRunId=" + QByteArray::number(m_followedRun),
                                     "*liveRunId=" + QByteArray::number(BridgeRace::liveRun())};
    for (const QByteArray &line : logIn)
        write(0, line);
    QList<RaceLine> lines;
    // Steps by one simulated second and never looks at the real time, so a race is written as fast
    // as it can be computed.
    for (SimTime time = 0; !m_race->ended(); time += SimTicksPerSecond) {
        lines.clear();
        // No channel means the lines of both bridges go into one log. Otherwise the log has those
        // of the chosen channel.
        m_race->advanceTo(time, m_followedRun,
                          m_options.bothBridges ? std::nullopt : std::optional(m_channel), true, lines);
        for (const RaceLine &line : std::as_const(lines))
            write(line.time, line.text);
    }
    m_dayLog.flush();
    return true;
}

void BridgeHelperServer::acceptClient()
{
    // Several connections may be waiting when the signal arrives, so all of them are taken here.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        if (m_client) { // one client at a time
            note(QStringLiteral("refused a second client"));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_client = socket;
        // What the last client left behind is cleared. Half a command of its input would otherwise
        // end up in front of the new client's first line.
        m_inbox.clear();
        m_discardingLine = false;
        m_clientClock.start();
        m_nextSendMs = 0;
        connect(socket, &QIODevice::readyRead, this, &BridgeHelperServer::readCommands);
        connect(socket, &QIODevice::bytesWritten, this, &BridgeHelperServer::drain);
        connect(socket, &QAbstractSocket::disconnected, this, &BridgeHelperServer::dropClient);
        note(QStringLiteral("client connected"));
        // The socket is the timer's context, so the timer goes with it and cannot cut off a later
        // client.
        if (m_options.faults.dropAfter > 0)
            QTimer::singleShot(m_options.faults.dropAfter * 1000, socket, [socket] { socket->abort(); });
        // The link state outlives a client, so a newcomer may be told "RECEIVING" without having
        // logged in itself.
        send("*OdranStatus=" + statusText(m_link).toUtf8());
    }
}

void BridgeHelperServer::dropClient()
{
    // A quit can lead here twice, once through the socket's signal and once directly. The second
    // call finds no client and returns.
    if (!m_client)
        return;
    note(QStringLiteral("client disconnected"));
    m_client->disconnect(this);
    // This often runs inside a signal of that very socket, so it must not be deleted on the spot.
    m_client->deleteLater();
    m_client = nullptr;
    m_outgoing.clear();
    // The counter covers the queue just cleared and has to return to zero with it, or the next
    // client would reach the limit too early.
    m_queuedLines = 0;
    m_dayLog.flush();
}

void BridgeHelperServer::readCommands()
{
    if (!m_client)
        return;
    // TCP delivers pieces of any size, so the bytes are collected and cut at line ends. An
    // unfinished line stays for the next call.
    m_inbox += m_client->readAll();
    qsizetype end;
    while ((end = m_inbox.indexOf('\n')) >= 0) {
        QByteArray line = m_inbox.first(end);
        m_inbox.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        // While the flag is set, what stands before this line end is the tail of a line already
        // dropped and reported. It is skipped without a second note, and the next line counts
        // again.
        if (m_discardingLine || line.size() > MaxCommandLength) {
            if (!m_discardingLine)
                note(QStringLiteral("dropped a command line of more than %1 bytes").arg(MaxCommandLength));
            m_discardingLine = false;
            continue;
        }
        handleCommand(line);
        // The client can go while its command is handled, and its remaining input goes with it.
        if (!m_client) // $QUIT
            return;
    }
    // No line end is left in the buffer here. With 70,000 bytes waiting, more than the 65,536
    // allowed, they are thrown away at once instead of growing further, and the flag drops the
    // rest when it comes.
    if (m_inbox.size() > MaxCommandLength) {
        note(QStringLiteral("dropped a command line of more than %1 bytes").arg(MaxCommandLength));
        m_inbox.clear();
        m_discardingLine = true;
    }
}

void BridgeHelperServer::logCommand(const QByteArray &line)
{
    if (!m_commandLog.isOpen())
        return;
    QByteArray logged = line;
    // The blank at the end is part of the prefix. Everything after it is replaced by a mask of
    // fixed length, so not even the password's length is logged.
    for (const QByteArray &prefix :
         {QByteArray("$ODRANSERVER PASSWORD "), QByteArray("$ODRANSERVER2 PASSWORD ")})
        if (line.startsWith(prefix))
            logged = prefix + MaskedPassword;
    m_commandLog.write(logged + '\n');
    // Flushed line by line, so the log can be followed while the helper runs.
    m_commandLog.flush();
}

bool BridgeHelperServer::needsServer(const QByteArray &word) const
{
    return word == "DATASETS" || word == "OBJECTTYPES" || word == "HEARTBEAT" || word == "REFRESH";
}

void BridgeHelperServer::handleCommand(const QByteArray &line)
{
    logCommand(line);
    // Lines without the dollar sign are logged but otherwise ignored.
    if (!line.startsWith('$'))
        return;
    const qsizetype blank = line.indexOf(' ');
    // In "$SLEEPTIME 20" the blank is at 10, so 9 characters from position 1 give the word and
    // "20" is the argument. Without a blank, the length of -1 takes the whole rest.
    const QByteArray word = line.mid(1, blank < 0 ? -1 : blank - 1);
    const QByteArray argument = blank < 0 ? QByteArray() : line.mid(blank + 1);

    if (needsServer(word)) {
        // A command for data waits while the log-in is under way, as the helper has no data before it.
        if (m_link == Link::Connecting)
            m_deferred.append(line);
        else
            answerDataCommand(word, argument);
    } else if (word == "SLEEPTIME") {
        bool ok = false;
        const int ms = argument.toInt(&ok);
        // A negative or unreadable number leaves the pacing as it was, and 0 switches it off.
        if (ok && ms >= 0)
            m_sleepMs = ms;
    } else if (word == "ODRANSERVER" || (word == "ODRANSERVER2" && m_channel == Channel::Timing)) {
        // Split at the first blank only, so a value such as a password may contain blanks itself.
        const qsizetype split = argument.indexOf(' ');
        handleServerCommand(argument.left(split < 0 ? argument.size() : split),
                            split < 0 ? QByteArray() : argument.mid(split + 1), word == "ODRANSERVER2");
    } else if (word == "CONFIGURATION") {
        send("*OdranUSER=" + m_user);
    } else if (word == "SHOW" || word == "HIDE") {
        note(QStringLiteral("%1: the stand-in has no window").arg(QString::fromLatin1(word)));
    } else if (word == "QUIT") {
        note(QStringLiteral("quit"));
        if (m_client) {
            // Pushes out what the socket already holds before it closes. Lines still waiting in
            // m_outgoing are discarded by dropClient.
            m_client->flush();
            m_client->disconnectFromHost();
        }
        dropClient();
        Q_EMIT quitRequested();
    }
}

// Of these settings the relay link takes SERVER, PORT, CONNECT and DISCONNECT. The others are
// ignored for it, so it logs in with the main link's user and password.
void BridgeHelperServer::handleServerCommand(const QByteArray &setting, const QByteArray &value, bool relay)
{
    if (setting == "SERVER") {
        m_serverAddress = value;
    } else if (setting == "PORT") {
        m_serverPort = value;
    } else if (setting == "USER" && !relay) {
        m_user = value;
    } else if (setting == "PASSWORD" && !relay) {
        m_password = value;
    } else if (setting == "CONNECT") {
        relay ? connectRelay() : connectServer();
    } else if (setting == "DISCONNECT") {
        if (relay) {
            m_relayLink = Link::Off;
            send("*OdranStatus2=Disconnected");
        } else {
            // This also cancels a log-in under way: its timer still fires, but finishConnect finds
            // the link off and returns.
            m_link = Link::Off;
            send("*OdranStatus=Disconnected");
        }
    } else if (setting == "AUTOSERIES" && !relay) {
        // Compared exactly, so any text other than "True" switches the option off.
        m_autoSeries = value == "True";
    } else if (setting == "AUTOSUBSCRIBE" && !relay) {
        m_autoSubscribe = value == "True";
    } else if (setting == "DATASET" && !relay) {
        m_dataSet = value;
    } else if (setting == "RUNID" && !relay) {
        bool ok = false;
        const qint64 run = value.toLongLong(&ok);
        // Zero is accepted. A refused value leaves the followed run unchanged.
        if (!ok || run < 0) {
            send("#Comment RUNID needs a run id");
            return;
        }
        // An unknown run is followed all the same and has no data: the program asks for it again otherwise.
        m_followedRun = run;
        send("*activeRunId=" + QByteArray::number(run));
    }
}

QString BridgeHelperServer::statusText(Link link) const
{
    switch (link) {
    case Link::Connecting:
        return QStringLiteral("Connecting");
    case Link::Receiving:
        return QStringLiteral("RECEIVING");
    case Link::Off:
        break;
    }
    // The one text the program reads as "no server connection".
    return QStringLiteral("Connection Status");
}

void BridgeHelperServer::connectServer()
{
    m_link = Link::Connecting;
    send("*OdranStatus=Connecting");
    QTimer::singleShot(LogInMs, this, &BridgeHelperServer::finishConnect);
}

void BridgeHelperServer::finishConnect()
{
    // Each CONNECT starts a timer of its own. If two come close together, the first to fire
    // completes the log-in and the second stops here.
    if (m_link != Link::Connecting)
        return;
    // No server is contacted: any user name and password will do as long as neither is empty.
    if (m_user.isEmpty() || m_password.isEmpty()) {
        m_link = Link::Off;
        send("#Comment Log-in refused: a user name and a password are needed");
        send("*OdranStatus=" + statusText(m_link).toUtf8());
    } else {
        note(QStringLiteral(
                 "logged in to %1:%2 as %3 (data set %4, automatic series %5, automatic subscription %6)")
                 .arg(QString::fromUtf8(m_serverAddress), QString::fromUtf8(m_serverPort),
                      QString::fromUtf8(m_user), QString::fromUtf8(m_dataSet), m_autoSeries ? u"on" : u"off",
                      m_autoSubscribe ? u"on" : u"off"));
        // A later log-in finds the race already running and joins it where it stands.
        if (!m_race)
            startRace(QDateTime::currentMSecsSinceEpoch());
        // Set before pump is called below, because pump treats the race as live only while the
        // link is receiving.
        m_link = Link::Receiving;
        send("*OdranStatus=RECEIVING");
        send("*activeRunId=" + QByteArray::number(m_followedRun));
        send("*liveRunId=" + QByteArray::number(BridgeRace::liveRun()));
        if (m_channel == Channel::Timing) {
            const QJsonArray series{QJsonObject{
                {"Id", ids::Series}, {"Preamble", "SIM"}, {"Name", "Sim Series"}, {"Active", true}}};
            send("*SERIES=GaskornSchema.Types.Collections.Series.List:" + jsonText(series));
        }
        pump(); // what is due already goes out before any answer to a command that waited
    }
    // The list is emptied before its commands run again. The link is no longer connecting at this
    // point, so they are answered and not put off once more; after a refused log-in they get the
    // replies for a link without data.
    const QList<QByteArray> deferred = std::exchange(m_deferred, {});
    for (const QByteArray &line : deferred)
        handleCommand(line);
}

void BridgeHelperServer::connectRelay()
{
    m_relayLink = Link::Connecting;
    send("*OdranStatus2=Connecting");
    QTimer::singleShot(LogInMs, this, [this] {
        if (m_relayLink != Link::Connecting)
            return;
        // The relay reports a status and brings no data of its own. A refusal shows as the plain
        // status text, without a comment line.
        m_relayLink = m_user.isEmpty() || m_password.isEmpty() ? Link::Off : Link::Receiving;
        send("*OdranStatus2=" + statusText(m_relayLink).toUtf8());
    });
}

void BridgeHelperServer::answerDataCommand(const QByteArray &word, const QByteArray &argument)
{
    const bool receiving = m_link == Link::Receiving && m_race;
    // Answered even without a connection, then with an empty list, whereas OBJECTTYPES and
    // HEARTBEAT get no reply in that state.
    if (word == "DATASETS") {
        QJsonArray sets;
        if (receiving)
            sets = {QJsonObject{{"Code", "LIVE"}, {"Name", "Live Timing"}},
                    QJsonObject{{"Code", "ARCHIVE"}, {"Name", "Archive"}}};
        send("*DATASETS=GaskornSchema.Types.Collections.DataSet.List:" + jsonText(sets));
    } else if (word == "OBJECTTYPES" && receiving) {
        const QList<QByteArray> types = m_channel == Channel::Telemetry
                                            ? QList<QByteArray>{"BaseTelemetryList", "LocationTelemetryList"}
                                            : RefreshBurst::allTypes();
        for (const QByteArray &type : types + QList<QByteArray>{"HeartBeat"})
            send("*OBJECTTYPES=GaskornSchema." + type);
    } else if (word == "HEARTBEAT" && receiving) {
        enqueue({raceNow(), m_race->heartbeat(raceNow()), {}});
    } else if (word == "REFRESH") {
        // Stands in for the race's records when there are none to give. Being static, it outlives
        // any burst made from it.
        static const RecordStore nothing;
        const bool withRecords = receiving && m_channel == Channel::Timing;
        // The time stays 0 because drain stamps each line of a burst when it is sent.
        enqueue({0,
                 {},
                 std::make_shared<RefreshBurst>(withRecords ? m_race->store() : nothing, m_followedRun,
                                                QString::fromUtf8(argument).trimmed(), withRecords)});
    }
}

void BridgeHelperServer::startRace(qint64 zeroMs)
{
    // The race's dates count from the whole second; its clock runs from the very moment.
    m_race = std::make_unique<BridgeRace>(m_options.race, m_options.practiceMinutes, zeroMs / 1000);
    m_clockZeroMs = zeroMs;
    // Started last, as pump needs both the race and its zero point.
    m_pumpTimer.start();
}

SimTime BridgeHelperServer::raceNow() const
{
    const double ms = double(QDateTime::currentMSecsSinceEpoch() - m_clockZeroMs) * m_options.speed;
    // Ten real seconds at speed 4 are forty race seconds. A start in the future gives a negative
    // time, and floor then rounds to the earlier tick, where a plain conversion would round
    // towards zero. The caller must have a race, as the zero point is set with it.
    return SimTime(std::floor(ms * SimTicksPerMs));
}

bool BridgeHelperServer::clientListening() const
{
    if (!m_client || m_client->state() != QAbstractSocket::ConnectedState)
        return false;
    const int silentAfter = m_options.faults.silentAfter;
    // With a limit of 3 the connection stays open, but from 3000 ms on nothing more is sent. Zero
    // or less turns this fault off.
    return silentAfter <= 0 || m_clientClock.elapsed() < qint64(silentAfter) * 1000;
}

void BridgeHelperServer::pump()
{
    if (!m_race)
        return;
    // The race is moved on even when nobody listens, so that it keeps up with the clock. This flag
    // tells it whether its lines have a taker.
    const bool live = m_link == Link::Receiving && clientListening();
    QList<RaceLine> lines;
    m_race->advanceTo(raceNow(), m_followedRun, m_channel, live, lines);
    for (RaceLine &line : lines)
        enqueue({line.time, std::move(line.text), {}});
    m_dayLog.flush();
}

void BridgeHelperServer::send(const QByteArray &line)
{
    enqueue({m_race ? raceNow() : 0, line, {}});
}

void BridgeHelperServer::enqueue(Outgoing item)
{
    if (!clientListening())
        return;
    // A burst makes its lines one by one when they are due, so it takes little memory and is left
    // out of the count.
    if (!item.burst)
        ++m_queuedLines;
    m_outgoing.push_back(std::move(item));
    if (m_queuedLines > MaxQueuedLines) {
        note(QStringLiteral("dropped a client that reads too slowly"));
        // Aborting signals the disconnection, which runs dropClient and clears the queue and
        // m_client. Neither may be used after this call.
        m_client->abort();
        return;
    }
    drain();
}

void BridgeHelperServer::drain()
{
    if (!clientListening()) {
        // Once the client is gone or the silence has begun, the waiting lines are dropped, not
        // kept for later.
        m_outgoing.clear();
        m_queuedLines = 0;
        return;
    }
    while (!m_outgoing.empty()) {
        if (m_client->bytesToWrite() > MaxUnsentBytes)
            return; // bytesWritten calls again
        if (m_sleepMs > 0) {
            const qint64 now = m_wall.elapsed();
            if (now < m_nextSendMs) {
                m_drainTimer.start(int(m_nextSendMs - now));
                return;
            }
            // With a pause of 20 ms, a line due at 1000 and sent at 1050 puts the next at 1020, so
            // the delay is made up. Sent at 5000, it puts the next at 4900 + 20 = 4920: no more
            // than the last 100 ms are caught up, and a long stall does not end in a flood.
            m_nextSendMs = qMax(m_nextSendMs, now - CatchUpMs) + m_sleepMs;
        }
        Outgoing &front = m_outgoing.front();
        if (front.burst) {
            QByteArray line;
            // The burst stays at the front until it has no more lines, so whatever was queued
            // after it waits and the order is kept.
            if (front.burst->next(line)) {
                write(m_race ? raceNow() : 0, line);
                continue;
            }
        } else {
            write(front.time, front.text);
            --m_queuedLines;
        }
        m_outgoing.pop_front();
    }
}

void BridgeHelperServer::write(SimTime time, const QByteArray &line)
{
    const auto out = [&](const QByteArray &text) {
        if (m_client)
            m_client->write(text + "\r\n");
        // The log takes the race's date for the given time. Before a race exists it takes the
        // current time, and the argument is not used.
        m_dayLog.write(m_race ? m_race->clock().dateTimeAt(time) : QDateTime::currentDateTimeUtc(), text);
    };
    const BridgeFaults &faults = m_options.faults;
    // Status lines, comments and lists such as "*SERIES=" are not records. They are neither
    // counted nor damaged, so faults strike data alone.
    const bool isRecord = line.startsWith('+') || line.startsWith("*GaskornSchema.");
    if (!isRecord) {
        out(line);
        return;
    }
    ++m_recordsSent;
    if (faults.malformedEvery > 0 && m_recordsSent % faults.malformedEvery == 0) {
        QByteArray broken = line;
        // Turns {"Id":1} into {#"Id":1}, which no JSON parser accepts, while the type in front
        // stays readable. With a setting of 3 this hits records 3, 6, 9 and so on.
        broken.insert(broken.indexOf('{') + 1, '#');
        out(broken);
    } else {
        out(line);
    }
    // An additional line after the real record. It goes out directly and is not counted, so it
    // does not shift the rhythm of either fault.
    if (faults.unknownTypeEvery > 0 && m_recordsSent % faults.unknownTypeEvery == 0)
        out("+GaskornSchema.Types.MarshalPost:{\"Id\":" + QByteArray::number(m_recordsSent) + '}');
}

void BridgeHelperServer::note(const QString &text) const
{
    std::fprintf(stderr, "tt-bridgesim: %s\n", qPrintable(text));
}

} // namespace bridgesim
