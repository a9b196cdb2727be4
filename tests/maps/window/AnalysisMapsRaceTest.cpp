#include "feed/LapFeedFixture.h"
#include "feedsim/FeedSimulator.h"
#include "maps/analysis/ComparisonMaps.h"
#include "maps/analysis/MapDrawingPass.h"
#include "maps/analysis/SummaryMap.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

#include <QPainter>
#include <QPolygon>
#include <QSqlQuery>
#include <algorithm>
#include <map>

namespace {

constexpr SectionDeltaColors Colors{1, 2, 3, 4, 5};

// The simulator's race of the live demo, six laps of it, decoded into a fresh model and database, drawn on a
// straight outline as long as the lap, with car 21 as the team car.
class AnalysisMapsRaceTest : public LapFeedTest
{
protected:
    void SetUp() override
    {
        LapFeedTest::SetUp();
        feedsim::SimulationConfig config;
        config.laps = 6;
        config.telemetryRate = 0;
        config.safetyCar = true;
        gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
        for (const QByteArray &line : feedsim::generateFeed(config).split('\n'))
            if (line.trimmed().startsWith('$'))
                process(line.trimmed());
        SelectDisplayView();
        TeamCarIndex = FindCompetitor(QStringLiteral("21"));
        ASSERT_GE(TeamCarIndex, 0);
        TeamCar = LiveCompetitors[TeamCarIndex];
        RegisterComparisonMaps([] { return SectionDeltaOptions{Colors, 3}; }, {});
        for (int d = 0; d <= int(Track.TrackLength * 1609.344); ++d)
            owner.TrackScreenPoints.append(QPoint(d / 4, 300));
        owner.measure = &measure;
    }

    MapScene draw(std::initializer_list<const char *> checks)
    {
        QSet<QString> names;
        for (const char *name : checks)
            names.insert(QString::fromLatin1(name));
        owner.checked = [names](const QString &name) { return names.contains(name); };
        MapBackground background;
        return DrawMap(background, owner, QSize(2000, 800)).scene;
    }

    // A car's section times on one lap, by section name, from the section log.
    std::map<QString, qint64> loggedLap(const QString &number, int lap)
    {
        std::map<QString, qint64> times;
        QSqlQuery query(m_db->connection().database());
        query.prepare(
            QStringLiteral("SELECT Section, SectionTime FROM SectionLog WHERE Number = ? AND Lap = ?"));
        query.addBindValue(number);
        query.addBindValue(lap);
        EXPECT_TRUE(query.exec());
        while (query.next())
            times[query.value(0).toString()] = query.value(1).toLongLong();
        return times;
    }

    static bool drawn(const TSectionData &section)
    {
        return section.Type.contains(u'S') && !section.Type.contains(u'P') &&
               SectionScreenSpan(Track, section).has_value();
    }

    FontMapTextMeasure measure;
    MapDrawOwner owner;
};

} // namespace

// Issue 57: the Best Lap map colours the team car's sections in the order of its losses against the holder
// of the race's fastest lap, as the section log alone gives them.
TEST_F(AnalysisMapsRaceTest, BestLapMapColoursFollowTheLoggedLosses)
{
    const TCompetitorInfo &team = LiveCompetitors[TeamCarIndex];
    qint32 reference = BestTimeOrder[1].Index;
    if (reference == TeamCarIndex)
        reference = BestTimeOrder[2].Index;
    const std::map<QString, qint64> own = loggedLap(team.Number, team.FastLap);
    const std::map<QString, qint64> other =
        loggedLap(LiveCompetitors[reference].Number, LiveCompetitors[reference].FastLap);
    ASSERT_FALSE(own.empty());

    // Losses of the physical sections, largest first.
    QList<std::pair<qint64, QString>> losses;
    for (const TSectionData &section : Track.SectionList) {
        const auto a = own.find(section.Name);
        const auto b = other.find(section.Name);
        if (section.Type.contains(u'S') && a != own.end() && b != other.end() && a->second - b->second > 0)
            losses.append({a->second - b->second, section.Name});
    }
    std::stable_sort(losses.begin(), losses.end(),
                     [](const auto &x, const auto &y) { return x.first > y.first; });
    QList<TColor> expected;
    for (const TSectionData &section : Track.SectionList) {
        if (!drawn(section))
            continue;
        const auto lost = std::find_if(losses.begin(), losses.end(),
                                       [&](const auto &loss) { return loss.second == section.Name; });
        const qsizetype rank = lost - losses.begin() + 1;
        expected.append(lost == losses.end() ? Colors.DeltaGColor
                        : rank == 1          ? Colors.DeltaR1Color
                        : rank == 2          ? Colors.DeltaR2Color
                        : rank == 3          ? Colors.DeltaR3Color
                                             : Colors.DeltaRColor);
    }
    ASSERT_TRUE(expected.contains(Colors.DeltaR1Color)) << "the team car lost time somewhere";

    const MapScene scene = draw({"mnuDisplayTypeVsBestLap", "mnuStandardSections", "mnuHideSpeedTraps"});
    QList<TColor> colours;
    for (const MapSceneItem *stroke : scene.itemsOf(MapSceneItem::Kind::Polyline).mid(0, expected.size()))
        colours.append(stroke->color);
    EXPECT_EQ(colours, expected);
    EXPECT_TRUE(owner.caption->startsWith(QStringLiteral("Best LapTimes: Car #21 (")));
}

// Quick print with "Group Maps" puts the best-splits map under the best-lap map on one page: every label
// of the second map (its name, box, texts and leader line) stays inside that map's own area, none on the
// map above it.
TEST_F(AnalysisMapsRaceTest, Issue141_TheSecondMapOfAPageKeepsItsLabelsInItsOwnArea)
{
    owner.checked = [](const QString &name) {
        return name == u"mnuDisplayTypeVsBestSplits" || name == u"mnuStandardSections";
    };
    owner.LabelColor = 0x123456; // tells the leader lines from the map's other lines
    const QRect area(0, 1000, 2000, 800);
    QImage page(2000, 2000, QImage::Format_RGB32);
    QPainter painter(&page);
    MapBackground background;
    const MapScene scene =
        DrawMapOnCanvas(background, owner, painter, area.x(), area.y(), area.width(), area.height(), 13, 13)
            .scene;
    int labels = 0;
    for (const MapSceneItem &item : scene.items) {
        using Kind = MapSceneItem::Kind;
        QRect drawn = item.rect;
        if (item.kind == Kind::Text)
            drawn = QRect(item.position, QSize(1, 13));
        else if (item.kind == Kind::Polyline && item.color == owner.LabelColor)
            drawn = QPolygon(item.points).boundingRect();
        else if (item.kind != Kind::FilledRect)
            continue;
        labels += item.kind == Kind::Text;
        EXPECT_TRUE(area.contains(drawn))
            << int(item.kind) << " " << item.text.toStdString() << " at " << drawn.x() << "," << drawn.y()
            << " " << drawn.width() << "x" << drawn.height();
    }
    EXPECT_GT(labels, 4);
}

// Issue 58: the first row of every section box is the session's best time of that section in the section
// log, named by the car that set it.
TEST_F(AnalysisMapsRaceTest, SummaryFirstRowsAreTheLoggedBestSections)
{
    FollowedCars = QStringLiteral("21");
    const MapScene scene = draw({"mnuDisplayTypeSummary", "mnuStandardSections", "mnuHideSpeedTraps"});
    QStringList texts;
    for (const MapSceneItem *item : scene.itemsOf(MapSceneItem::Kind::Text))
        texts.append(item->text);
    int boxes = 0;
    for (const TSectionData &section : Track.SectionList) {
        if (!drawn(section))
            continue;
        QSqlQuery best(m_db->connection().database());
        best.prepare(
            QStringLiteral("SELECT Number, SectionTime FROM SectionLog WHERE Section = ? AND SectionTime > 0 "
                           "ORDER BY SectionTime, IDX LIMIT 1"));
        best.addBindValue(section.Name);
        ASSERT_TRUE(best.exec() && best.next()) << section.Name.toStdString();
        const qint32 car = FindCompetitor(best.value(0).toString());
        ASSERT_GE(car, 0);
        const QString time =
            SummarySeconds(best.value(1).toLongLong(), LiveSessionInfo.TicksPerMs, LiveSessionInfo.Decimals);
        bool found = false;
        for (qsizetype i = 0; i + 1 < texts.size(); ++i)
            found = found || (texts[i] == LiveCompetitors[car].LastName && texts[i + 1] == time);
        EXPECT_TRUE(found) << section.Name.toStdString() << " " << time.toStdString();
        ++boxes;
    }
    EXPECT_GT(boxes, 1);
    EXPECT_EQ(owner.caption, QStringLiteral("Summary vs Best Lap"));
}
