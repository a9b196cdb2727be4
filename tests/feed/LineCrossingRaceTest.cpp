#include "LapFeedFixture.h"
#include "session/TrackLookups.h"

#include <QSet>

namespace {

// The timelines the track message names: the start and end line of each section.
QSet<QByteArray> timelinesOf(const QList<QByteArray> &track)
{
    QSet<QByteArray> names;
    for (qsizetype i = 8; i + 3 < track.size(); i += 4)
        names << track[i + 2] << track[i + 3];
    return names;
}

// The timelines a timeline message lays out: name (a "*" marks a control line), kind, distance.
QSet<QByteArray> timelinesOfLayout(const QList<QByteArray> &layout)
{
    QSet<QByteArray> names;
    for (qsizetype i = 8; i + 2 < layout.size(); i += 3)
        names << QByteArray(layout[i]).replace('*', "");
    return names;
}

struct ExpectedCrossing
{
    QByteArray number;
    QByteArray timeline;
    qint64 elapsed = 0;
    QByteArray flag;
    QByteArray status;
    int lap = -1; // -1: before the car's first or after its last `$C`
};

} // namespace

// The simulator's race decoded whole: one LineCrossingLog row per crossing of a timeline the track and
// timeline messages name, in the log's order, and laps that agree with the completed-lap messages around
// them.
TEST_F(LapFeedTest, LineCrossingsOfTheSimulatorRace)
{
    QSet<QByteArray> timelines;
    QList<ExpectedCrossing> expected;
    std::map<QByteArray, int> lapsOfLastLap;         // car → laps of its latest `$C`
    std::map<QByteArray, QList<qsizetype>> openRows; // car → its rows since that `$C`
    for (const QByteArray &line : recordedRaceLines()) {
        const FeedResult result = process(line);
        ASSERT_TRUE(result.kind() != FeedResult::Kind::EndPass || endsPassByDesign(line))
            << line.constData() << result.error().toStdString();
        const QList<QByteArray> f = line.split('\xa6');
        if (line.startsWith("$T"))
            timelines = timelinesOf(f);
        if (line.startsWith("$U")) {
            for (const QByteArray &name : timelinesOfLayout(f)) {
                if (FindTimeLine(QString::fromLatin1(name)) >= 0) // laid out, once the message is handled
                    timelines << name;
            }
        }
        if (line.startsWith("$C")) {
            const int laps = f[7].toInt(nullptr, 16);
            // The car's rows since its previous `$C` lie between two: the control-line crossing that ended
            // this lap is on the next one, the other lines on the lap the previous `$C` began.
            for (const qsizetype k : openRows[f[5]])
                expected[k].lap = expected[k].timeline == "SF" ? laps + 1 : lapsOfLastLap[f[5]] + 1;
            openRows[f[5]].clear();
            lapsOfLastLap[f[5]] = laps;
        }
        if (!line.startsWith("$L"))
            continue;
        if (!timelines.contains(f[6])) {
            EXPECT_EQ(result.kind(), FeedResult::Kind::UnknownCrossing) << line.constData();
            continue;
        }
        EXPECT_EQ(result.kind(), FeedResult::Kind::LineCrossed) << line.constData();
        expected.append({f[4], f[6], f[8].toLongLong(nullptr, 16), f[9], f[10]});
        if (lapsOfLastLap.count(f[4]))
            openRows[f[4]].append(expected.size() - 1);
    }
    ASSERT_GT(expected.size(), 40);

    EXPECT_GT(std::count_if(expected.begin(), expected.end(), [](const auto &e) { return e.lap >= 1; }), 40);
    const QList<DbRow> logged = rows(u"LineCrossingLog");
    ASSERT_EQ(logged.size(), expected.size());
    for (qsizetype i = 0; i < logged.size(); ++i) {
        const DbRow &row = logged[i];
        const ExpectedCrossing &e = expected[i];
        const std::string where =
            std::to_string(i) + " car " + e.number.toStdString() + " at " + e.timeline.toStdString();
        EXPECT_EQ(row.value(u"Number").toByteArray(), e.number) << where;
        EXPECT_EQ(row.value(u"TimeLine").toByteArray(), e.timeline) << where;
        EXPECT_EQ(row.value(u"ElapsedTime").toLongLong(), e.elapsed) << where;
        EXPECT_EQ(row.value(u"TrackStatus").toByteArray(), e.flag) << where;
        EXPECT_EQ(row.value(u"CrossingStatus").toByteArray(), e.status) << where;
        if (e.lap >= 0) {
            EXPECT_EQ(row.value(u"Lap").toInt(), e.lap) << where;
        }
    }
}
