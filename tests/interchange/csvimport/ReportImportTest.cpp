/*
 * Runs three small reports through parse and apply and compares the resulting live cars, database
 * rows and warnings, written out as text, with a stored golden file. The entrants come first, then
 * the passings, then the results, and each stage works on the model and tables the one before it
 * left. The helpers fix the form of that text, so a changed label or column in them alters the
 * comparison as much as a change in the import does.
 */
#include "ImportFixture.h"
#include "interchange/csvimport/EntrantRow.h"
#include "interchange/csvimport/PassingRow.h"
#include "interchange/csvimport/ResultRow.h"

#include <QFile>
#include <QTextStream>

namespace {

const QString Reports = QStringLiteral(TT_TEST_DATA_DIR "/interchange/reports/");

// Hands every row after the header to read, with its line number.
template <class Read> void eachRow(const QString &fileName, Read read)
{
    QFile file(Reports + fileName);
    // A failed assertion leaves only this helper, not the test, so the caller still goes on to the
    // next report.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << fileName.toStdString();
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (int i = 1; i < lines.size(); ++i)
        read(lines[i], i + 1);
}

QString dumpCars()
{
    QString text;
    QTextStream out(&text);
    for (const TCompetitorInfo &c : LiveCompetitors) {
        out << "car " << c.Number << " | " << c.Driver << " | " << c.TeamName << " | " << c.Engine << " | "
            << c.CarDescription << " | rookie " << int(c.Rookie) << " | start " << c.StartPosition << " rank "
            << c.Rank << " laps " << c.Laps << " | best " << c.FastLap << ' ' << c.FastTime << " prev "
            << c.PrevBestTime << " copy " << c.FastLapTimes.Lap << " | last " << c.LapTime << ' '
            << c.ElapsedTime << ' ' << c.LapStatus << " | pit " << c.PitStops << ' ' << c.LastPitLap << " | "
            << c.GapToLeader << " | " << c.GapToPrevious << " | " << c.Status << '\n';
        for (qsizetype lap = 0; lap < c.LapList.size(); ++lap) {
            const TLapTimes &l = c.LapList[lap];
            out << "  lap " << lap << " status " << l.LapStatus << ':';
            for (qsizetype i = 0; i < l.Crossings.size(); ++i) {
                const TCrossingInfo &x = l.Crossings[i];
                // A slot with no number and no time counts as empty and is left out. The index i
                // also picks the name from Track.TimeLines, so a lap may hold no more crossings
                // than the track has time lines.
                if (!x.Number.isEmpty() || x.ElapsedTime != 0)
                    out << ' ' << Track.TimeLines[i].Name << '@' << x.ElapsedTime << '/' << x.TOD << '/'
                        << x.TrackStatus << '/' << x.Lap;
            }
            out << '\n';
        }
    }
    return text;
}

QString dumpRows(const QList<DbRow> &rows, std::initializer_list<const char *> columns)
{
    QString text;
    for (const DbRow &row : rows) {
        QStringList values;
        // A null value prints as empty text, so null and an empty string look alike in the dump.
        for (const char *column : columns)
            values << row.value(QLatin1String(column)).toString();
        text += values.join(u',') + u'\n';
    }
    return text;
}

class ReportImportTest : public ImportFixture
{
};

} // namespace

// Session-Detail, Passings and Results-Detail reports of three cars applied row by row, as the importer
// reads them in that order.
TEST_F(ReportImportTest, ThreeCarSessionEqualsTheGoldenDump)
{
    ReportWarnings warnings;
    const auto collect = [&](const ReportWarnings &more) { warnings += more; };
    const qint32 ticks = LiveSessionInfo.TicksPerMs;

    eachRow(QStringLiteral("Session-Detail.csv"), [&](const QString &line, int number) {
        const EntrantRecord r = EntrantRow::parse(line, number, ticks);
        collect(r.warnings);
        EntrantRow::apply(r, m_target);
    });
    LiveSessionInfo.StartTime = -1; // as a Passings pass starts
    eachRow(QStringLiteral("Passings.csv"), [&](const QString &line, int number) {
        const PassingRecord r = PassingRow::parse(line, number, ticks);
        collect(r.warnings);
        PassingRow::apply(r, m_target);
    });
    eachRow(QStringLiteral("Results-Detail.csv"), [&](const QString &line, int number) {
        const ResultRecord r = ResultRow::parse(line, number, ticks);
        collect(r.warnings);
        ResultRow::apply(r, m_target);
    });
    // Warnings from applying are added last, after those from parsing all three reports, so the
    // list in the dump need not be in line order.
    collect(m_target.warnings);

    QString actual =
        dumpCars() + u"LineCrossingLog\n" +
        dumpRows(rows(u"LineCrossingLog"), {"SessionCode", "Number", "Driver", "TimeLine", "Source",
                                            "ElapsedTime", "TOD", "TrackStatus", "CrossingStatus", "Lap"}) +
        u"Session\n" +
        dumpRows(rows(u"Session"),
                 {"SessionCode", "Number", "Rank", "Laps", "ElapsedTime", "TOD", "LapTime", "LapStatus",
                  "FastTime", "FastLap", "Status", "PitStops", "LastPitLap", "StartPosition"}) +
        u"warnings\n";
    for (const ReportWarning &w : warnings)
        actual += QString::number(w.line) + u' ' + w.kind + u'\n';

    QFile golden(Reports + QStringLiteral("golden.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString expected = QString::fromUtf8(golden.readAll());
    if (actual != expected) {
        // The temporary directory is kept only on a mismatch, with the actual text in it to
        // compare with the golden file.
        QFile out(m_dir.filePath(QStringLiteral("actual.txt")));
        if (out.open(QIODevice::WriteOnly))
            out.write(actual.toUtf8());
        m_dir.setAutoRemove(false);
    }
    EXPECT_EQ(actual.toStdString(), expected.toStdString());
}
