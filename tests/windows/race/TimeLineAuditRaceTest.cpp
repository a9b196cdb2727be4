#include "feed/LapFeedFixture.h"
#include "session/TrackLookups.h"
#include "windows/race/SectionTimeLookup.h"
#include "windows/race/TimelineMonitor.h"

#include <QHash>
#include <algorithm>

namespace {

// A crossing as the `$L` line gives it.
struct LoggedCrossing
{
    QString car;
    qint64 elapsed = 0;
    QString flag;
};

class TimeLineAuditRaceTest : public LapFeedTest
{
};

} // namespace

// The simulator's road race decoded into a temporary session database, the start/finish monitor reading the
// crossing list after every completed lap (a feed pass takes a car's crossing, section times and lap
// together): it holds exactly the log's `$L` crossings of "SF"
// that were not unflagged, in elapsed order, each with the time since the crossing before it at the line;
// where the log has a time of the section ending there for that car at that time of day, the row has that
// time.
TEST_F(TimeLineAuditRaceTest, AStartFinishMonitorHoldsTheLogsCrossingsWithDeltasAndSectionTimes)
{
    const QList<QByteArray> lines = recordedRaceLines(QStringLiteral("road-race.log"));
    ASSERT_FALSE(lines.isEmpty());
    AuditTable table;
    int next = 0;
    QString section;
    const auto pass = [&] {
        const int sf = FindTimeLine(QStringLiteral("SF"));
        if (sf < 0 || !TimelineCrossings.isValidIndex(sf))
            return;
        if (section.isEmpty())
            section = SectionEndingAt(Track, QStringLiteral("SF"), u'S');
        const SectionTimeLookup lookup(&m_db->connection(), LiveSessionInfo.SessionCode);
        next = Ingest(TimelineCrossings[sf], next, section,
                      SectionTimesAtLine(lookup, Track, QStringLiteral("SF")), table,
                      LiveSessionInfo.StartTime + LiveSessionInfo.ElapsedOffset)
                   .next;
    };
    for (const QByteArray &line : lines) {
        process(line);
        if (line.startsWith("$C"))
            pass();
    }
    pass();
    ASSERT_EQ(section, u"S6");

    enum {
        Number = 4,
        Section = 6,
        Timeline = 6,
        SectionTimeOfDay = 7,
        SectionTime = 8,
        Elapsed = 8,
        Flag = 9
    };
    QList<LoggedCrossing> logged;
    QHash<std::pair<QString, qint64>, qint64> sectionTimes;
    for (const QByteArray &line : lines) {
        const QList<QByteArray> f = line.split('\xa6');
        if (line.startsWith("$L") && f[Timeline] == "SF")
            logged.append({QString::fromLatin1(f[Number]), f[Elapsed].toLongLong(nullptr, 16),
                           QString::fromLatin1(f[Flag])});
        else if (line.startsWith("$S") && f[Section] == section.toLatin1())
            sectionTimes[{QString::fromLatin1(f[Number]), f[SectionTimeOfDay].toLongLong(nullptr, 16)}] =
                f[SectionTime].toLongLong(nullptr, 16);
    }
    std::stable_sort(logged.begin(), logged.end(),
                     [](const LoggedCrossing &a, const LoggedCrossing &b) { return a.elapsed < b.elapsed; });
    QStringList expected;
    for (qsizetype i = 0; i < logged.size(); ++i) {
        if (logged[i].flag == u"U")
            continue;
        expected << logged[i].car + u'@' + QString::number(logged[i].elapsed) + u'+' +
                        (i > 0 ? QString::number(logged[i].elapsed - logged[i - 1].elapsed)
                               : QStringLiteral("-"));
    }
    QStringList listed;
    int withSectionTime = 0;
    for (const AuditRow &row : table.rows()) {
        listed << row.car + u'@' + QString::number(row.elapsed) + u'+' +
                      (row.delta ? QString::number(*row.delta) : QStringLiteral("-"));
        const auto logTime = sectionTimes.constFind({row.car, row.tod});
        if (logTime == sectionTimes.cend())
            continue;
        EXPECT_EQ(row.sectionTime, *logTime) << row.car.toStdString() << " at " << row.elapsed;
        ++withSectionTime;
    }
    EXPECT_GT(expected.size(), 30);
    EXPECT_EQ(listed, expected);
    EXPECT_GT(withSectionTime, expected.size() / 2);
}
