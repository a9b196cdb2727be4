#include "feed/CompletedLap.h"
#include "feed/LapFeedFixture.h"
#include "mainwindow/LiveSectionsPage.h"
#include "mainwindow/TfrmMain.h"
#include "ui/widgets/StringGridView.h"
#include "support/FilledLiveSections.h"
#include "support/RecordedFeed.h"
#include "support/Screenshot.h"

#include <map>

namespace {

// The simulator's road race as logged, with the fastest lap and its sections read from the log's own lines.
struct RoadRace
{
    RoadRace() : lines(RecordedFeedLines(SimulatorLog(QStringLiteral("road-race.log")))) {}

    static qint64 hex(const QByteArray &field)
    {
        bool ok = false;
        const qint64 value = field.toLongLong(&ok, 16);
        return ok ? value : 0;
    }

    // The car and lap number of the fastest lap of the `$C` lines.
    std::pair<QByteArray, qint64> fastestLap() const
    {
        std::pair<QByteArray, qint64> fastest;
        qint64 best = 0;
        for (const QByteArray &line : lines) {
            if (!line.startsWith("$C"))
                continue;
            const QList<QByteArray> f = line.split('\xa6');
            const qint64 time = hex(f[CompletedLap::LapTime]);
            if (time > 0 && (best == 0 || time < best)) {
                best = time;
                fastest = {f[CompletedLap::Number], hex(f[CompletedLap::Laps])};
            }
        }
        return fastest;
    }

    // The section times the `$S` lines give the car on a lap (a section line counts toward the lap after the
    // laps it reports).
    std::map<QString, qint64> sectionsOf(const QByteArray &number, qint64 lap) const
    {
        enum { Number = 4, Section = 6, SectionTime = 8, Laps = 9 };
        std::map<QString, qint64> times;
        for (const QByteArray &line : lines) {
            if (!line.startsWith("$S"))
                continue;
            const QList<QByteArray> f = line.split('\xa6');
            if (f.size() > Laps && f[Number] == number && hex(f[Laps]) + 1 == lap)
                times[QString::fromLatin1(f[Section])] = hex(f[SectionTime]);
        }
        return times;
    }

    QList<QByteArray> lines;
};

double secondsIn(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : -1;
}

} // namespace

using LiveSectionsRaceTest = LapFeedTest;

// The whole road race through the real decoder: the best splits grid's best lap row holds, section by
// section, the race's fastest lap as the log reports it.
TEST_F(LiveSectionsRaceTest, BestLapRowHoldsTheFastestLapsSections)
{
    const RoadRace race;
    ASSERT_FALSE(race.lines.isEmpty());
    gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
    // Up to the last lap's end: the overall results that follow it place the best-time order by the
    // qualifying ranks they carry until the next lap sorts it again.
    qsizetype lastLap = race.lines.size() - 1;
    while (lastLap > 0 && !race.lines[lastLap].startsWith("$C"))
        --lastLap;
    for (qsizetype i = 0; i <= lastLap; ++i)
        process(race.lines[i]);
    ASSERT_GT(Track.SectionList.size(), 2);

    const FilledLiveSections grids;
    ASSERT_TRUE(grids.ran);
    const GridModel &fastest = grids.fastest;

    const auto [number, lap] = race.fastestLap();
    const std::map<QString, qint64> sections = race.sectionsOf(number, lap);
    ASSERT_FALSE(sections.empty());
    const double ticksPerMs = std::max(LiveSessionInfo.TicksPerMs, 1);
    int compared = 0;
    for (const TSectionData &section : Track.SectionList) {
        const int column = fastest.findTitle(section.Name);
        if (column < 0 || fastest.columnWidth(column) <= 0 || section.Name == u"LAP" || section.Type.contains(u'T'))
            continue;
        const auto found = sections.find(section.Name);
        ASSERT_NE(found, sections.end()) << section.Name.toStdString();
        EXPECT_NEAR(secondsIn(fastest.cell(column, 4)), double(found->second) / 1000.0 / ticksPerMs, 0.0005)
            << section.Name.toStdString();
        ++compared;
    }
    EXPECT_GT(compared, 2);
}

// The main window's Live Sections page mid-lap of the road race with a team car set, drawn offscreen into a
// picture in the build folder for a look by eye.
TEST_F(LiveSectionsRaceTest, PageShowsTheRaceMidLap)
{
    const RoadRace race;
    ASSERT_FALSE(race.lines.isEmpty());
    gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
    for (qsizetype i = 0; i < race.lines.size() * 2 / 3; ++i)
        process(race.lines[i]);
    ASSERT_GT(ResultsOrder.size(), 3);
    TeamCar = LiveCompetitors[ResultsOrder[2].Index];
    FollowedCars = TeamCar.Number;

    TfrmMain window;
    LiveSectionsPage &page = *window.liveSectionsPage();
    page.setOptionsSource([&window] {
        LiveSectionsOptions options = window.liveSectionsOptions();
        options.showAllCars = true;
        options.excludeOtherClassesGlobal = false;
        // Every field, whatever the items' defaults.
        options.basicFieldsOnly = false;
        return options;
    });
    page.ResetLiveSectionColumns();
    page.resize(1400, 520);
    page.show();
    page.RefreshLiveSections();

    const GridModel &live = page.liveModel();
    const QStringList titles = live.titles();
    EXPECT_EQ(titles.mid(0, 4), (QStringList{"P", "Nr", "Name", "Time"}));
    EXPECT_TRUE(titles.contains(QStringLiteral("Rolling")));
    EXPECT_TRUE(titles.contains(Track.SectionList[0].Name));
    const int nr = live.findTitle(QStringLiteral("Nr"));
    for (int q = 1; q < ResultsOrder.size(); ++q)
        EXPECT_EQ(live.cell(nr, q), LiveCompetitors[ResultsOrder[q].Index].Number) << "row " << q;

    const GridModel &fastest = page.fastestModel();
    const int name = live.findTitle(QStringLiteral("Name"));
    EXPECT_EQ(fastest.cell(name, 0), QStringLiteral("FASTEST"));
    EXPECT_EQ(fastest.cell(name, 1), QStringLiteral("OPTIMAL LAP"));
    EXPECT_EQ(fastest.cell(name, 3), QStringLiteral("Rank"));
    ASSERT_GT(BestTimeOrder.size(), 1);
    const TCompetitorInfo &p1 = LiveCompetitors[BestTimeOrder[1].Index];
    EXPECT_EQ(fastest.cell(live.findTitle(QStringLiteral("Lap")), 4), QString::number(p1.FastLap));
    EXPECT_EQ(fastest.cell(name, 4), p1.FastLapTimes.Driver);

    EXPECT_TRUE(SaveScreenshot(page, QStringLiteral("live-sections-mid-lap.png")));
}
