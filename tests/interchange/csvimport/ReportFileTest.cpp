/*
 * Checks how a report file on disk becomes a ParsedReport: the header line picks the report type,
 * the byte-order mark helps to pick the decoding, and the rows turn into records with warnings and
 * progress steps. The fixture writes the given bytes to a numbered file in its own temporary
 * directory and reads that file back. Errors are compared as text, since the path, the line number
 * and the reason in them are part of what the tests fix.
 */
#include "interchange/csvimport/ReportFile.h"

#include "support/LargestAllocation.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const char Sections[] =
    "CarNumber,FirstName,LastName,SectionName,ShortName,Time,Speed,EntryTime,ExitTime,Lap,"
    "LeaderLap,AccumulatedTime,Difference,Flag,EntryTOD";
const char Passings[] =
    "CarNumber,FirstName,LastName,TimelineName,PassingTime,ElapsedTime,Pit,Lap,LeaderLap,Flag,PassingTOD";
const char LongPassings[] = "EventName,TrackName,RunName,StartTime,RunType,No,LastName,FirstName,TeamName,"
                            "Equipment,DecoderID,LoopID";
const char SessionDetail[] =
    "EventName,TrackName,RunName,StartTime,RunType,No,LastName,TeamName,Equipment,License,StartPosition";
const char Results[] =
    "Position,CarNumber,LastName,FirstName,CET,StartPosition,Laps,Difference,GapRace,BestLap,"
    "BestLapTime,BestSpeed,AvgSpeed,PitStops,LastPitLap,SincePit,Comment";
// The times agree with each other: 46800 s is 13:00:00, and the exit at 46821.4 s gives the
// section's 21.4 s. The empty field is Difference.
const char SectionLine[] = "5,Kim,Ash,SF to T1,S1,21.4,150.2,46800,46821.4,1,1,21.4,,G,13:00:00";

class ReportFileTest : public ::testing::Test
{
protected:
    QString write(const QByteArray &bytes)
    {
        // The counter gives a second file in the same test its own name. The file is closed when
        // this method returns, so its bytes are on disk before a test reads the path.
        const QString path = m_dir.filePath(QStringLiteral("report%1.csv").arg(++m_files));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    ParsedReport read(const QByteArray &bytes) { return ReportFile::read(write(bytes), 1); }

    QTemporaryDir m_dir;
    int m_files = 0;
};

QByteArray encoded(QStringConverter::Encoding encoding, const QString &text)
{
    // Without a flag that asks for it the encoder writes no byte-order mark, so a caller that
    // wants one puts its bytes in front, such as FF FE for UTF-16 LE.
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

} // namespace

TEST_F(ReportFileTest, HeaderLineNamesTheReport)
{
    struct Case
    {
        QString header;
        ReportType type;
    };
    const QString longPassings = QLatin1String(LongPassings);
    // Extra columns after those of Session-Detail, or on both sides of the long Passings ones, do
    // no harm. A leading blank, a leftover mark or lower case makes the Results header unknown.
    const Case cases[] = {
        {QLatin1String(Sections), ReportType::Sections},
        {QLatin1String(Passings), ReportType::Passings},
        {QStringLiteral("Session,") + longPassings + QStringLiteral(",Extra"), ReportType::Passings},
        {QLatin1String(SessionDetail) + QStringLiteral(",Rank,Laps"), ReportType::SessionDetail},
        {QLatin1String(Results), ReportType::ResultsDetail},
        {u' ' + QLatin1String(Results), ReportType::Unknown},
        {QChar(0xFEFF) + QLatin1String(Results), ReportType::Unknown}, // a mark the decoding left
        {QString::fromLatin1(Results).toLower(), ReportType::Unknown},
        {QString(), ReportType::Unknown},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReportFile::recognise(c.header), c.type) << c.header.toStdString();

    // UTF-16 without its mark is not detected, so a zero byte follows each letter and the header
    // matches no type. The outcome is the unknown type, not the NUL refusal a data row gets.
    const ParsedReport unknown = read(encoded(QStringConverter::Utf16LE, QLatin1String(Results) + u"\r\n"));
    EXPECT_EQ(unknown.type, ReportType::Unknown);
    EXPECT_EQ(unknown.error, QStringLiteral("Could not identify Report Type"));
    EXPECT_EQ(read(QByteArray()).error, QStringLiteral("Could not identify Report Type"));

    const ParsedReport passings = read(QByteArray("x,") + LongPassings + "\r\n");
    EXPECT_EQ(passings.type, ReportType::Passings);
    ASSERT_EQ(passings.notes.size(), 1);
    EXPECT_TRUE(passings.notes[0].contains(QLatin1String(Passings)));
}

TEST_F(ReportFileTest, MarksAndLineEndsChooseTheDecoding)
{
    // Holds three kinds of line end, CR LF after the header, LF after the first row and a lone CR
    // at the end, so each encoding below also has to give exactly three lines.
    const QString text =
        QLatin1String(Sections) + u"\r\n" + QLatin1String(SectionLine) +
        QStringLiteral("\n5,Zoë,Ash,SF to T1,S1,21.5,150.2,46900,46921.5,2,2,21.5,,G,13:00:00\r");
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // The last case has no mark and is not valid UTF-8: ë is the single byte EB there, which in
    // UTF-8 would need two continuation bytes but is followed by a comma. The reader has to fall
    // back to a one-byte encoding.
    const Case cases[] = {
        {"UTF-8 with mark", "\xEF\xBB\xBF" + text.toUtf8()},
        {"UTF-16 LE", "\xFF\xFE" + encoded(QStringConverter::Utf16LE, text)},
        {"UTF-16 BE", "\xFE\xFF" + encoded(QStringConverter::Utf16BE, text)},
        {"UTF-8", text.toUtf8()},
        {"Windows-1252", encoded(QStringConverter::Latin1, text)}, // ë is the same byte in both
    };
    for (const Case &c : cases) {
        const ParsedReport report = read(c.bytes);
        ASSERT_TRUE(report.ok()) << c.name << ": " << report.error.toStdString();
        EXPECT_EQ(report.type, ReportType::Sections) << c.name;
        ASSERT_EQ(report.lines.size(), 3) << c.name;
        ASSERT_EQ(report.sections.size(), 2) << c.name;
        EXPECT_EQ(report.sections[1].firstName, QStringLiteral("Zoë")) << c.name;
        EXPECT_EQ(report.sections[1].line, 3) << c.name;
        EXPECT_TRUE(report.warnings.isEmpty()) << c.name;
    }

    // CR LF counts as one line end, so only the second one makes an empty line. The final LF
    // closes c and opens no further line.
    EXPECT_EQ(ReportFile::splitLines(QStringLiteral("a\rb\r\n\r\nc\n")),
              QStringList({QStringLiteral("a"), QStringLiteral("b"), QString(), QStringLiteral("c")}));

    const ParsedReport headerOnly = read(QByteArray(Results) + "\r\n");
    EXPECT_TRUE(headerOnly.ok());
    EXPECT_EQ(headerOnly.type, ReportType::ResultsDetail);
    EXPECT_TRUE(headerOnly.results.isEmpty());
}

TEST_F(ReportFileTest, BrokenFilesAreRefusedWhole)
{
    const QByteArray header = QByteArray(Sections) + "\r\n";
    struct Case
    {
        const char *name;
        QByteArray bytes;
        const char *reason;
    };
    // The NUL is added as a QByteArray because a C string would end at it. The extra x leaves the
    // UTF-16 text an odd number of bytes, C3 opens a two-byte UTF-8 character that the bracket
    // cannot complete, and 100 * 1024 is 102400 characters against the 65536 allowed. After a
    // UTF-8 mark there is no fallback to another encoding.
    const Case cases[] = {
        {"NUL", header + "5,Kim,Ash" + QByteArray(1, '\0') + ",SF\r\n", "line 2 holds a NUL character"},
        {"cut UTF-16", "\xFF\xFE" + encoded(QStringConverter::Utf16LE, QString::fromLatin1(header)) + 'x',
         "the UTF-16 text is cut off"},
        {"bad UTF-8 after its mark", "\xEF\xBB\xBF" + header + "\xC3(\r\n", "not valid UTF-8 text"},
        {"long line", header + QByteArray(100 * 1024, 'x') + "\r\n",
         "line 2 is longer than 65536 characters"},
        {"track length", header + "Ev,Tr,Run,x,R,9,Ash,Team,Make,L1,SF to SF,far,80,,1,2,,,4,,G\r\n",
         "line 2: the track length \"far\" is no number"},
    };
    for (const Case &c : cases) {
        const QString path = write(c.bytes);
        const ParsedReport report = ReportFile::read(path, 1);
        EXPECT_TRUE(report.error.startsWith(QStringLiteral("Could not read ") + path + u':'))
            << c.name << ": " << report.error.toStdString();
        EXPECT_TRUE(report.error.contains(QLatin1String(c.reason)))
            << c.name << ": " << report.error.toStdString();
    }

    // Too large: a sparse file, so the test writes nothing of it.
    QFile large(m_dir.filePath(QStringLiteral("large.csv")));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    large.write(header);
    ASSERT_TRUE(large.resize(ReportFile::MaxBytes + 1));
    large.close();
    EXPECT_TRUE(ReportFile::read(large.fileName(), 1).error.endsWith(QStringLiteral("larger than 256 MiB")));

    EXPECT_TRUE(ReportFile::read(m_dir.filePath(QStringLiteral("missing.csv")), 1)
                    .error.startsWith(QStringLiteral("Could not read ")));
}

// A report of a few rows is read without a buffer of the 256 MiB a report may take (issue 161).
TEST_F(ReportFileTest, Issue161ASmallReportIsReadWithoutABufferOfTheLimitsSize)
{
    if (!LargestAllocation::available())
        GTEST_SKIP() << "allocations are seen under the address sanitizer only";
    const QString path = write(QByteArray(Sections) + "\r\n" + SectionLine + "\r\n");
    LargestAllocation largest;
    const ParsedReport report = ReportFile::read(path, 1);
    ASSERT_TRUE(report.ok()) << report.error.toStdString();
    EXPECT_EQ(report.sections.size(), 1);
    EXPECT_LT(largest.bytes(), 1024u * 1024u);
}

TEST_F(ReportFileTest, RowsAreParsedWithTheirWarningsAndProgress)
{
    QByteArray bytes = QByteArray(Sections) + "\r\n";
    for (int i = 0; i < 2500; ++i)
        bytes += QByteArray(SectionLine) + "\r\n";
    bytes += "5,Kim,Ash,SF to T1,S1,21.4,150.2,46800,46821.4,x,1,21.4,,G,13:00:00\r\n\r\n";
    const QString path = write(bytes);

    QList<qsizetype> steps;
    const ParsedReport report = ReportFile::read(path, 1, [&](qsizetype done, qsizetype total) {
        EXPECT_EQ(total, 2502);
        steps.append(done);
        return true;
    });
    ASSERT_TRUE(report.ok()) << report.error.toStdString();
    EXPECT_EQ(report.sections.size(), 2501); // the empty row is none
    EXPECT_EQ(report.warnings, (ReportWarnings{{2502, QStringLiteral("Error processing Lap:<x>")}}));
    EXPECT_EQ(steps, (QList<qsizetype>{1000, 2000, 2502}));

    const ParsedReport cancelled =
        ReportFile::read(path, 1, [](qsizetype done, qsizetype) { return done < 2000; });
    EXPECT_FALSE(cancelled.ok());
    EXPECT_TRUE(cancelled.error.endsWith(QStringLiteral("the reading was cancelled")));

    // The rows' repeated texts are held once (a 24-hour race's report would otherwise not fit in memory).
    const SectionRecord &first = report.sections.first();
    const SectionRecord &last = report.sections.last();
    EXPECT_EQ(last.number, QStringLiteral("5"));
    // isSharedWith compares the buffers, not the characters, so equal but separate copies fail
    // here. The last record is the row with the bad Lap, whose flag stands after that field and is
    // still read.
    for (const auto text : {&SectionRecord::number, &SectionRecord::firstName, &SectionRecord::lastName,
                            &SectionRecord::sectionName, &SectionRecord::shortName, &SectionRecord::flag})
        EXPECT_TRUE((first.*text).isSharedWith(last.*text)) << (first.*text).toStdString();
}
