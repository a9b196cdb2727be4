#pragma once

#include "SessionFeedFixture.h"
#include "feed/LineCrossing.h"
#include "session/CompetitorRegistry.h"
#include "session/TrackLookups.h"

#include <initializer_list>
#include <utility>

// `$L` lines through the dispatcher into a session database, over a track of named timelines set by hand:
// a race of session "RA.1" under green at one tick per millisecond, its clock at 1000 s.
class LineCrossingTest : public SessionFeedTest
{
protected:
    static constexpr double StartDateTime = 46166.625; // 2026-05-24 15:00 as a date-time

    void SetUp() override
    {
        SessionFeedTest::SetUp();
        session.SessionCode = QStringLiteral("RA.1");
        session.RunType = QStringLiteral("R");
        session.TrackStatus = QStringLiteral("G");
        session.ElapsedSeconds = 1000;
        session.StartDateTime = StartDateTime;
        gear.DebugTrace = [this](const QString &text) { traces << text; };
        setTimelines({{"SF", 0}, {"T1", 1200}, {"T3", 2000}, {"SFP", 0}, {"PO", 300}});
    }

    // The track's timelines in lap order with their distances in metres; SF and SFP are the control lines.
    void setTimelines(std::initializer_list<std::pair<const char *, double>> lines)
    {
        Track.TimeLines.clear();
        for (const auto &[name, metres] : lines) {
            TTimeLine line;
            line.Name = QString::fromLatin1(name);
            line.TrackLine = line.Name;
            line.LapDistance = metres;
            Track.TimeLines.append(line);
        }
        Track.TrackLength = 1.5;
        Track.ControlLine = QStringLiteral("SF");
        Track.PitControlLine = QStringLiteral("SFP");
        Track.ControlLineIndex = FindTimeLine(QStringLiteral("SF"));
        Track.PitControlLineIndex = FindTimeLine(QStringLiteral("SFP"));
        Track.MinimumLapTime = 30000;
    }

    // A `$L` line: car, timeline, elapsed ticks as hexadecimal, flag and crossing status.
    static QByteArray crossing(const QByteArray &number, const QByteArray &timeline, qint64 elapsed,
                               const QByteArray &flag = "G", const QByteArray &status = "T",
                               const QByteArray &transponder = "1A", const QByteArray &code = "RA.1")
    {
        return QList<QByteArray>{"$L",     "N",    "1",
                                 code,     number, transponder,
                                 timeline, "1",    QByteArray::number(elapsed, 16).toUpper(),
                                 flag,     status}
            .join('\xa6');
    }

    FeedResult cross(const QByteArray &number, const QByteArray &timeline, qint64 elapsed,
                     const QByteArray &flag = "G")
    {
        return process(crossing(number, timeline, elapsed, flag));
    }

    // The car with that number, added as the feed would add it.
    TCompetitorInfo &car(const char *number)
    {
        return LiveCompetitors[FindCompetitor(QString::fromLatin1(number), -1, true, 0x1A)];
    }
    static int line(const char *name) { return FindTimeLine(QString::fromLatin1(name)); }

    QList<DbRow> crossingRows() { return rows(u"LineCrossingLog"); }

    QStringList traces;
};
