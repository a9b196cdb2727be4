#include "ColumnWriterFixture.h"
#include "feed/TwoClassRace.h"

namespace {

// The two-class race decoded into the model; the track's one section is the whole lap, so the section
// delta columns compare lap times. "Exclude Other Classes" is on.
class ClassLeaderColumnsRaceTest : public ColumnWriterFixture
{
protected:
    void SetUp() override
    {
        ColumnWriterFixture::SetUp();
        ResultsDigits = 3;
        TSectionData lap;
        lap.Name = QStringLiteral("LAP");
        lap.Type = QStringLiteral("S");
        lap.Length = 2.0;
        Track.SectionList.append(lap);
        Track.Sections = 1;
        TwoClassRace::run();
        session = LiveSessionInfo;
        results.options().excludeOtherClasses = true;
    }

    QString writeFor(const char *number, const char *code)
    {
        car = TwoClassRace::car(number);
        return write(QString::fromLatin1(code));
    }
};

} // namespace

// Laps down and the best-lap and best-section deltas of each car count from its class leader: car 7 in GTP,
// car 9 (one lap down) in GTD; car 3, entered first, leads neither.
TEST_F(ClassLeaderColumnsRaceTest, Issue139LapsDownAndDeltasCountFromTheClassLeader)
{
    struct Case
    {
        const char *number, *lapsDown, *bestLapDelta, *bestSectionDelta;
    };
    const Case cases[] = {
        {"7", "0", "**<90.000>", "**<90.000>"},
        {"3", "0", "2.000", "2.000"},
        {"9", "0", "<120.000>", "<120.000>"},
        {"5", "1", "55.000", "55.000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(writeFor(c.number, "LD"), c.lapsDown);
        EXPECT_EQ(writeFor(c.number, "BLD_LAP"), c.bestLapDelta);
        EXPECT_EQ(writeFor(c.number, "BSD_LAP"), c.bestSectionDelta);
    }
}
