#pragma once

#include "feedsim/FeedSimulator.h"

#include <QDate>
#include <QString>

class QIODevice;

namespace feedsim {

// The program's side of a raw feed log: who logged it and from which feed address.
struct RawLogOrigin
{
    QByteArray title = "Tarvosk Pellumo T&S Analysis Module";
    QByteArray version = "0.1.0";
    QByteArray address = "127.0.0.1";
    int port = 50005;
};

// Writes a raw feed log as the program's input thread does: a session comment, the start and connect status
// lines, every feed line unchanged, then the session-finished comment and the closed status line.
class RawLogWriter
{
public:
    RawLogWriter(QIODevice &out, const SessionDescription &session, const RawLogOrigin &origin = {});

    void begin(SimTime time);
    void write(const FeedLine &line);
    void end(SimTime time, QByteArrayView lastFlag);

private:
    QByteArray stamp(SimTime time) const;
    QByteArray tail(SimTime time) const;
    void statusLine(const QByteArray &text);

    QIODevice &m_out;
    SessionDescription m_session;
    RawLogOrigin m_origin;
};

// The log's file name as the program builds it from the session, with unsafe characters replaced.
QString rawLogFileName(const SessionDescription &session, QDate day);

// Runs the simulator to the end into `out` as a raw feed log; returns the number of feed lines.
qint64 writeRawLog(FeedSimulator &simulator, QIODevice &out, const RawLogOrigin &origin = {});

} // namespace feedsim
