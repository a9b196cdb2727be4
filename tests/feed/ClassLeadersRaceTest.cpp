#include "LapFeedFixture.h"
#include "TwoClassRace.h"
#include "common/DataFolder.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "session/Classes.h"
#include "session/TrackReference.h"
#include "storage/DefaultLapFile.h"
#include "storage/SessionRestore.h"

#include <QScopeGuard>
#include <utility>

namespace {

// The two-class race decoded into a session database, on a track whose one section is the whole lap.
class ClassLeadersRaceTest : public LapFeedTest
{
protected:
    void SetUp() override
    {
        LapFeedTest::SetUp();
        TwoClassRace::addLapSection();
        session.RunType = QStringLiteral("R");
        for (const QByteArray &line : TwoClassRace::lines())
            process(line);
    }

    static std::string leaderOf(const char *className)
    {
        const qint32 index = ClassLeaders[FindClass(QString::fromLatin1(className), false)].LeaderIndex;
        return (LiveCompetitors.isValidIndex(index) ? LiveCompetitors[index].Number : QString::number(index))
            .toStdString();
    }

    static qint32 classLeaderLap(const char *number, int lap)
    {
        return TwoClassRace::car(number).LapList[lap].ClassLeaderLap;
    }
};

} // namespace

// Each completed lap leaves every class led by its first car in the results order, not by the car entered
// first (car 3, second in GTP); each lap records the laps its class leader had completed then.
TEST_F(ClassLeadersRaceTest, Issue139CompletedLapsNameEachClassLeaderAndTheClassLeadersLap)
{
    ASSERT_EQ(TwoClassRace::indexOf("3"), 0);
    EXPECT_EQ(leaderOf("GTP"), "7");
    EXPECT_EQ(leaderOf("GTD"), "9");

    struct Case
    {
        const char *number;
        int lap, classLeaderLap;
    };
    const Case cases[] = {
        {"5", 3, 4},              // at 525 s car 9 had completed 4 laps
        {"9", 4, 4},              // its own lap: it leads GTD
        {"9", 1, 1}, {"3", 5, 5}, // at 460 s car 7 had completed 5 laps
        {"7", 6, 6},
    };
    for (const Case &c : cases)
        EXPECT_EQ(classLeaderLap(c.number, c.lap), c.classLeaderLap) << c.number << " lap " << c.lap;

    // The lap log keeps it for a restore.
    int logged = 0;
    for (const DbRow &row : rows(u"SessionLog")) {
        if (row.value(u"Number").toString() == u"5" && row.value(u"Laps").toInt() == 3) {
            EXPECT_EQ(row.value(u"ClassLeaderLap").toInt(), 4);
            ++logged;
        }
    }
    EXPECT_EQ(logged, 1);
}

// A restore of the session names the same leaders, and its laps keep their class leader's laps.
TEST_F(ClassLeadersRaceTest, Issue139ARestoredSessionNamesTheClassLeaders)
{
    ResetModelGlobals();
    LiveSessionInfo.SessionCode = QString::fromLatin1(LiveCode);
    LiveSessionInfo.RunType = QStringLiteral("R");
    LiveSessionInfo.TicksPerMs = 1;
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    RestoreProgress progress;
    RestoreSession(*m_db, progress, false, 0);

    ASSERT_EQ(LiveCompetitors.size(), 4);
    EXPECT_EQ(leaderOf("GTP"), "7");
    EXPECT_EQ(leaderOf("GTD"), "9");
    EXPECT_EQ(classLeaderLap("5", 3), 4);
}

// The default lap file keeps each class leader's fast lap under the class's name.
TEST_F(ClassLeadersRaceTest, Issue139TheDefaultLapFileKeepsEachClassLeadersLap)
{
    const auto restore =
        qScopeGuard([folder = std::exchange(DataFolder, m_dir.path() + u'/')] { DataFolder = folder; });
    Track.TrackName = QStringLiteral("Road");
    ASSERT_TRUE(SaveDefaultLapFile());
    const IniFile file(DefaultLapFileName(Track.TrackName), IniFile::Mode::InMemory);
    EXPECT_EQ(file.readInteger(QStringLiteral("LAP"), QStringLiteral("GTP")), 90000);
    EXPECT_EQ(file.readInteger(QStringLiteral("LAP"), QStringLiteral("GTD")), 120000);
}
