/*
 * Replays the recorded demo race line by line through the feed fixture and compares what the main
 * window shows and writes with the raw lines and the live model. One test stops at the first white
 * flag and checks the status strip, the results grid and its row brushes. The other feeds the
 * whole log, with a completed-lap callback that writes the live CSV file, then saves the full file
 * and reads both back from disk. Options and callbacks must be set before the first line is
 * processed, because they act while the lines are decoded.
 */
#include "feed/CompletedLap.h"
#include "feed/LapFeedFixture.h"
#include "mainwindow/SessionStatusStrip.h"
#include "mainwindow/TfrmMain.h"
#include "mainwindow/results/LapCsv.h"
#include "ui/grid/GridModel.h"
#include "ui/widgets/StringGridView.h"
#include "session/CompetitorRegistry.h"
#include "session/DisplayView.h"
#include "support/RecordedFeed.h"
#include "support/Screenshot.h"

#include <QAction>
#include <QFile>
#include <map>

namespace {

// A feed line is split on the single byte 0xA6 before any decoding, since that byte alone is not
// valid UTF-8. The record type, such as `$F` or `$C`, is field 0.
QList<QByteArray> fields(const QByteArray &line)
{
    return line.split('\xa6');
}

// The lines of a CSV file without its byte order mark, header first.
QStringList csvLines(const QString &fileName)
{
    QFile file(fileName);
    // A file that cannot be opened gives an empty list, so the line counts asserted by the caller
    // fail.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The file ends its lines with CR LF; skipping empty parts drops the piece after the last one,
    // so size() - 1 is the number of lap lines.
    return QString::fromUtf8(file.readAll().mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

} // namespace

using StatusAndCsvRaceTest = LapFeedTest;

// The demo race up to its white flag, drawn offscreen with a team car, a followed car and ticked cars.
TEST_F(StatusAndCsvRaceTest, StatusStripAndResultsAtTheWhiteFlag)
{
    const QList<QByteArray> lines = RecordedFeedLines(DemoRaceLog());
    ASSERT_FALSE(lines.isEmpty());
    gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
    qsizetype white = -1;
    // The `$F` line whose field 4 is "W" is itself processed before the loop ends, so the model
    // already stands under the white flag. value(4) gives an empty array for a shorter line, which
    // then simply does not match.
    for (qsizetype i = 0; i < lines.size() && white < 0; ++i) {
        process(lines[i]);
        if (lines[i].startsWith("$F") && fields(lines[i]).value(4) == "W")
            white = i;
    }
    ASSERT_GE(white, 0);

    TfrmMain window;
    window.resize(1100, 520);
    window.show();
    // Results places count from 1 and entry 0 is passed over, so more than three entries are
    // needed for places 1 to 3.
    ASSERT_GT(ResultsOrder.size(), 3);
    const TCompetitorInfo &leader = LiveCompetitors[ResultsOrder[1].Index];
    const QString second = LiveCompetitors[ResultsOrder[2].Index].Number;
    const QString third = LiveCompetitors[ResultsOrder[3].Index].Number;
    // Two followed cars are named before setTeamCar runs; the style checks below then treat place
    // 2 as the team car and place 3 as a car that is only followed.
    FollowedCars = second + u',' + third;
    window.setTeamCar();
    // Places 1 and 3 are ticked and place 2 is left out, so the CK column must show an empty cell
    // between two marks.
    LiveCompetitors[ResultsOrder[1].Index].Selected = true;
    LiveCompetitors[ResultsOrder[3].Index].Selected = true;
    SelectDisplayView();
    window.UpdateSessionInfo();
    window.UpdateScoreboard();

    const SessionStatusStrip &strip = *window.sessionStatus();
    // Under the white flag one lap is left: a leader with 30 completed laps gives "*1 / 31*", and
    // the session total becomes 31 as well.
    EXPECT_EQ(strip.state().cells[2], u"*1 / " + QString::number(leader.Laps + 1) + u'*');
    EXPECT_EQ(LiveSessionInfo.TotalLaps, leader.Laps + 1);
    EXPECT_TRUE(strip.state().label.endsWith(QStringLiteral("GREEN")) ||
                strip.state().label.endsWith(QStringLiteral("YELLOW")))
        << qPrintable(strip.state().label);

    const GridModel &grid = window.resultsModel();
    ASSERT_EQ(grid.title(0), u"CK");
    EXPECT_EQ(grid.cell(0, 1), u"X");
    EXPECT_EQ(grid.cell(0, 2), QString());
    EXPECT_EQ(grid.cell(0, 3), u"X");
    // The styler takes column, then row. Row 4 serves as the plain row, and the brushes are only
    // compared with it, so a change of palette does not break the test.
    const CellStyle team = window.sgdSessionResults->styler()(grid, 3, 2);
    const CellStyle followed = window.sgdSessionResults->styler()(grid, 3, 3);
    const CellStyle other = window.sgdSessionResults->styler()(grid, 3, 4);
    EXPECT_EQ(grid.cell(2, 2), second);
    EXPECT_NE(team.brush, other.brush);
    EXPECT_NE(followed.brush, other.brush);

    EXPECT_TRUE(SaveScreenshot(window, QStringLiteral("status-white-flag.png")));
}

// The demo race decoded with AutoSave CSV checked, then the session closed: the live file has a line per
// completed lap in the order completed, the full file one per timed lap by car, with the lap times the
// `$C` lines gave.
TEST_F(StatusAndCsvRaceTest, LapCsvFilesFollowTheRace)
{
    const QList<QByteArray> lines = RecordedFeedLines(DemoRaceLog());
    ASSERT_FALSE(lines.isEmpty());
    gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
    TfrmMain window;
    window.menuItem(QStringLiteral("mnuAutoSaveCSV"))->setChecked(true);
    QStringList completed; // "car,lap" of every completed lap, in order
    // The car and lap are noted in the same callback that writes the live line, so `completed`
    // holds the exact order the file must have.
    gear.OnCompletedLap = [&](TCompetitorInfo &car, int laps) {
        completed << car.Number + u',' + QString::number(laps);
        window.SaveLiveCSV(car, laps);
    };
    // The lap time of each car's lap as its `$C` line gave it, in ticks.
    std::map<QString, qint64> lapTicks;
    for (const QByteArray &line : lines) {
        process(line);
        const QList<QByteArray> f = fields(line);
        // Lap number and lap time are hexadecimal: "1F" is lap 31. The key has the same "car,lap"
        // form as `completed`, and a later line for the same car and lap replaces the earlier
        // time.
        if (line.startsWith("$C") && f.size() > CompletedLap::LapTime)
            lapTicks[QString::fromLatin1(f[CompletedLap::Number]) + u',' +
                     QString::number(f[CompletedLap::Laps].toInt(nullptr, 16))] = f[CompletedLap::LapTime].toLongLong(nullptr, 16);
    }
    window.SaveCSV(false);

    // Rebuilds the key from a CSV line: one starting with "7" in quotes and holding 12 in its
    // third column gives 7,12.
    const auto carAndLap = [](const QString &line) -> QString {
        const QStringList f = line.split(u',');
        return f.value(0).remove(u'"') + u',' + f.value(2);
    };
    const auto checkLapTime = [&](const QString &line) {
        const QString key = carAndLap(line);
        // Looked up with count first, because operator[] would insert a zero time for an unknown
        // key. A failed ASSERT leaves only this lambda, so the remaining lines are still checked.
        ASSERT_TRUE(lapTicks.count(key)) << qPrintable(key);
        // Ticks become seconds: with 10 ticks per millisecond, 612340 / (1000 * 10) is 61.234. One
        // millisecond of tolerance covers the rounding in the file.
        EXPECT_NEAR(line.split(u',').value(3).toDouble(), lapTicks[key] / (1000.0 * LiveSessionInfo.TicksPerMs), 1e-3)
            << qPrintable(line);
    };

    const QDate today = QDate::currentDate();
    const QStringList live = csvLines(LapCsvFileName(LogPath, LiveSessionInfo, today, true));
    ASSERT_GT(live.size(), 100);
    ASSERT_EQ(live.size() - 1, completed.size());
    for (qsizetype i = 1; i < live.size(); ++i)
        ASSERT_EQ(carAndLap(live[i]), completed[i - 1]) << "line " << i;

    const QStringList full = csvLines(LapCsvFileName(LogPath, LiveSessionInfo, today, false));
    int timedLaps = 0;
    for (const TCompetitorInfo &car : LiveCompetitors) {
        // Lap 0 and the last entry of LapList are left out. With 30 laps and 31 entries, the count
        // stops at lap 29; laps without a positive time do not count.
        for (int lap = 1; lap <= car.Laps && lap < car.LapList.size() - 1; ++lap)
            timedLaps += car.LapList[lap].LapTime > 0;
    }
    ASSERT_EQ(full.size() - 1, timedLaps);
    for (qsizetype i = 1; i < full.size(); ++i)
        checkLapTime(full[i]);
}
