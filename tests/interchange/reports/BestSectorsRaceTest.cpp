/*
 * Replays a recorded road race through the lap feed, exports the Best Sectors report from the
 * resulting model and compares the top row of its blocks with minima worked out from the raw log
 * text. SetUp keeps the lines it feeds in, so the two log readers can scan the same text again
 * without using the model under test. The test then walks the blocks in section-list order and
 * finds each cell by its offset from the block's first column.
 */
#include "ReportFixture.h"
#include "common/CellReferences.h"
#include "feed/CompletedLap.h"
#include "feed/LapFeedFixture.h"
#include "interchange/reports/ExportBestSectors.h"

#include <map>

namespace {

// Numeric log fields are hexadecimal, so "1F" gives 31. Text that does not parse gives 0, which
// loggedBests skips as no time.
qint64 hex(const QByteArray &field)
{
    return field.toLongLong(nullptr, 16);
}

// The simulator's road race, two drivers to a car, decoded headless; then Best Sectors of every kind from A1.
class BestSectorsRaceTest : public LapFeedTest
{
protected:
    void SetUp() override
    {
        LapFeedTest::SetUp();
        lines = recordedRaceLines(QStringLiteral("road-race.log"));
        for (const QByteArray &line : lines)
            process(line);
        settings.bestSectorsSheet = QStringLiteral("Report");
        // The test takes block N to be Track.SectionList[N]. That holds only while no section is
        // left out, so all the kinds are switched on together.
        settings.physical = settings.pit = settings.track = settings.logical = settings.intermediates = true;
    }

    // Per section, the smallest time of the log's `$S` lines: the time, and each car and lap that ran it.
    struct Best
    {
        qint64 time = 0;
        std::vector<std::pair<QString, qint64>> carsAndLaps;
    };
    std::map<QString, Best> loggedBests() const
    {
        enum { Number = 4, Section = 6, SectionTime = 8, Laps = 9 };
        std::map<QString, Best> bests;
        for (const QByteArray &line : lines) {
            const QList<QByteArray> f = line.split('\xa6');
            // Laps is the highest index read here, so this one size test covers the other fields,
            // and it must come before f[SectionTime] is read.
            if (!line.startsWith("$S") || f.size() <= Laps || hex(f[SectionTime]) <= 0)
                continue;
            Best &best = bests[QString::fromLatin1(f[Section])];
            const qint64 time = hex(f[SectionTime]);
            // A faster time replaces the whole entry and drops the cars of the slower one; the
            // next test then adds the current line. Times of 31000, 30000 and 30000 leave 30000
            // with two pairs.
            if (best.time == 0 || time < best.time)
                best = {time, {}};
            if (time == best.time) // a section line counts toward the lap after the laps it reports
                best.carsAndLaps.emplace_back(QString::fromLatin1(f[Number]), hex(f[Laps]) + 1);
        }
        return bests;
    }

    // The driver the `$C` line of a car's lap names.
    QString loggedDriver(const QString &number, qint64 lap) const
    {
        for (const QByteArray &line : lines) {
            const QList<QByteArray> f = line.split('\xa6');
            if (line.startsWith("$C") && f.size() > CompletedLap::Driver &&
                QString::fromLatin1(f[CompletedLap::Number]) == number && hex(f[CompletedLap::Laps]) == lap)
                return QString::fromLatin1(f[CompletedLap::Driver]);
        }
        return {};
    }

    QList<QByteArray> lines;
    FakeReportWindow window;
    ScriptedDialogs dialogs;
    DialogsScope dialogsScope{dialogs};
    ReportExportSettings settings;
    ReportStyle style;
};

TEST_F(BestSectorsRaceTest, EachBlockRanksTheLoggedBestFirstWithItsLapAndDriver)
{
    ASSERT_EQ(ExportBestSectors(window, settings, style), ReportOutcome::Complete);
    const std::map<QString, Best> bests = loggedBests();
    int checked = 0;
    for (int block = 0; block < int(Track.SectionList.size()); ++block) {
        const QString name = Track.SectionList[block].Name;
        SCOPED_TRACE(name.toStdString());
        // The block start is a zero-based offset. Without TIME OUT a block takes six columns and a
        // separator, so block 1 has offset 7 and begins in column 8.
        const int first = 1 + BestSectorsBlockStart(block, false);
        ASSERT_EQ(window.value(1, first + 4), CellValue(u'\'' + name));
        for (int row = 2; row <= 1 + int(LiveCompetitors.size()); ++row) {
            const QString best = ColumnNumberToLetters(first + 4);
            // The row after the dollar sign is fixed at the leader's: row 3 of the first block
            // holds "=E3-E$2".
            EXPECT_EQ(window.value(row, first + 5),
                      CellValue(QStringLiteral("=%1%2-%1$2").arg(best).arg(row)));
        }
        const auto logged = bests.find(name);
        if (logged == bests.end())
            continue;
        // Text cells carry a leading apostrophe, which must go before the number can match a log
        // field.
        const QString car = window.value(2, first + 1)->text().mid(1);
        const qint64 lap = window.value(2, first + 3)->integer();
        const auto &carsAndLaps = logged->second.carsAndLaps;
        // Several laps may share the best time, so whichever of them the report ranks first is
        // accepted.
        EXPECT_NE(std::find(carsAndLaps.begin(), carsAndLaps.end(), std::pair{car, lap}), carsAndLaps.end())
            << "car " << car.toStdString() << " lap " << lap;
        EXPECT_EQ(window.value(2, first + 2), CellValue(u'\'' + loggedDriver(car, lap)));
        if (!ShowsSectionSpeed(Track.SectionList[block].Type, name, Track.SectionList[block].Length)) {
            EXPECT_DOUBLE_EQ(window.value(2, first + 4)->number(), ReportSeconds(logged->second.time));
        }
        ++checked;
    }
    // Sections without a logged time are skipped above, so this keeps the test from passing with
    // almost nothing compared.
    EXPECT_GT(checked, 2);
}

} // namespace
