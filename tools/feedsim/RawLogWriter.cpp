/*
 * Frames the simulator's feed lines with the comments and $V status lines of a raw log.
 * writeRawLog calls begin once, write for each line the simulator gives, and end with the time of
 * the last one. The writer keeps a reference to the output device, which must outlive it, but its
 * own copies of the session and origin.
 */
#include "feedsim/RawLogWriter.h"

#include <QIODevice>

namespace feedsim {

RawLogWriter::RawLogWriter(QIODevice &out, const SessionDescription &session, const RawLogOrigin &origin)
    : m_out(out)
    , m_session(session)
    , m_origin(origin)
{
}

// Log stamps follow the session clock, not the computer's, so the same seed gives the same file.
QByteArray RawLogWriter::stamp(SimTime time) const
{
    // The division drops what is below a millisecond, and the format then drops what is below a
    // second.
    return m_session.start.addMSecs(time / SimTicksPerMs).toString("yyyy-MM-dd hh:mm:ss").toLatin1();
}

QByteArray RawLogWriter::tail(SimTime time) const
{
    return "(" + m_origin.address + ":" + QByteArray::number(m_origin.port) + ") : " + m_origin.title + " " +
           m_origin.version + " " + stamp(time);
}

void RawLogWriter::statusLine(const QByteArray &text)
{
    QByteArray line = "$V";
    for (QByteArrayView field :
         {QByteArrayView("N"), QByteArrayView("1"), QByteArrayView(m_session.sessionCode),
          QByteArrayView("0"), QByteArrayView("0"), QByteArrayView(text)}) {
        line.append(FieldSeparator);
        line.append(field);
    }
    line.append("\r\n");
    m_out.write(line);
}

void RawLogWriter::begin(SimTime time)
{
    m_out.write("*** New Session - " + m_session.eventName + " (" + m_session.sessionCode + ") (" +
                m_origin.address + ":" + QByteArray::number(m_origin.port) + ") : " + m_origin.title + " " +
                m_origin.version + " @" + stamp(time) + "\r\n");
    statusLine("Start Log " + tail(time));
    statusLine("Connected " + tail(time));
}

void RawLogWriter::write(const FeedLine &line)
{
    // No line end is added here, so the bytes must bring their own.
    m_out.write(line.bytes);
}

void RawLogWriter::end(SimTime time, QByteArrayView lastFlag)
{
    m_out.write("*** Session Finished - " + m_session.eventName + " - " + m_session.runName + " (" +
                m_session.sessionCode + ") @" + stamp(time) + " " + lastFlag.toByteArray() +
                " to COLD ***\r\n");
    statusLine("Closed " + tail(time));
}

QString rawLogFileName(const SessionDescription &session, QDate day)
{
    // For a race this reads event(track)-Race_(R1.I)_2026-05-24.log.
    QString name = QString::fromLatin1(session.eventName + "(" + session.trackName + ")-" + session.runName +
                                       "_(" + session.sessionCode + ")_") +
                   day.toString("yyyy-MM-dd") + ".log";
    name = name.trimmed();
    // Slashes and colons are replaced too, so an event name cannot turn part of the file name into
    // a folder.
    for (QChar &c : name)
        if (QStringLiteral("\"*/:<>?\\|").contains(c) || c.unicode() < 0x20)
            c = u'_';
    return name;
}

qint64 writeRawLog(FeedSimulator &simulator, QIODevice &out, const RawLogOrigin &origin)
{
    RawLogWriter writer(out, simulator.description(), origin);
    writer.begin(0);
    qint64 count = 0;
    FeedLine line;
    // Stays 0 if the simulator gives no line, so the closing stamp is then the session start.
    SimTime last = 0;
    while (simulator.next(line)) {
        writer.write(line);
        last = line.time;
        ++count;
    }
    writer.end(last, "K");
    return count;
}

} // namespace feedsim
