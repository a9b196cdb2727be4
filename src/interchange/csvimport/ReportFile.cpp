/*
 * Turns a report's bytes into typed records along one chain: bounded read, decoding, splitting
 * into lines, recognition by header, a check of the lines, then the row parser of the recognised
 * type. Failure travels as text in the report's error field, not as an exception or a null.
 * Records parsed before a cancel or a file error stay in the returned report, so ok() has to be
 * asked before any of them is used.
 */
#include "interchange/csvimport/ReportFile.h"

#include "common/BoundedFileRead.h"
#include "common/RepeatedTexts.h"
#include "platform/TextDecoding.h"

#include <QFileInfo>
#include <QStringDecoder>

namespace {

const QLatin1String SectionsHeader("CarNumber,FirstName,LastName,SectionName,ShortName,Time,Speed,EntryTime,"
                                   "ExitTime,Lap,LeaderLap,AccumulatedTime,Difference,Flag,EntryTOD");
const QLatin1String PassingsHeader(
    "CarNumber,FirstName,LastName,TimelineName,PassingTime,ElapsedTime,Pit,Lap,LeaderLap,Flag,PassingTOD");
const QLatin1String LongPassingsHeader("EventName,TrackName,RunName,StartTime,RunType,No,LastName,FirstName,"
                                       "TeamName,Equipment,DecoderID,LoopID");
const QLatin1String SessionDetailHeader(
    "EventName,TrackName,RunName,StartTime,RunType,No,LastName,TeamName,Equipment,License,StartPosition");
const QLatin1String
    ResultsHeader("Position,CarNumber,LastName,FirstName,CET,StartPosition,Laps,Difference,"
                  "GapRace,BestLap,BestLapTime,BestSpeed,AvgSpeed,PitStops,LastPitLap,SincePit,"
                  "Comment");

// Rows between two progress calls; a report of 2500 rows calls at 1000, 2000 and, being the last
// row, 2500.
constexpr qsizetype ProgressStep = 1000;

QString decodeStrictly(QStringConverter::Encoding encoding, QByteArrayView bytes, const char *name,
                       QString *error)
{
    // Stateless makes a sequence cut off at the end of the bytes count as an error; a stateful
    // decoder would hold it back and wait for more input.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    // On success error is left untouched, so the caller must pass it in empty to tell the two
    // results apart.
    if (!decoder.hasError())
        return text;
    *error = QStringLiteral("not valid %1 text").arg(QLatin1String(name));
    return {};
}

// What makes the lines no report text: a NUL, or a line longer than any report writes.
QString checkLines(const QStringList &lines)
{
    // Lines are counted from 1 in the messages, hence i + 1. The length is in UTF-16 units, and a
    // line of exactly MaxLineChars passes.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].size() > ReportFile::MaxLineChars)
            return QStringLiteral("line %1 is longer than %2 characters")
                .arg(i + 1)
                .arg(ReportFile::MaxLineChars);
        if (lines[i].contains(QChar(0)))
            return QStringLiteral("line %1 holds a NUL character: the file is not text").arg(i + 1);
    }
    return {};
}

// The warnings are copied out before the record is moved. An empty row is not stored, yet its
// warnings still count; a result row marked as dropped is stored like the others and is left out
// only when it is applied.
template <class Record> void collect(QList<Record> &records, Record record, ParsedReport &report)
{
    report.warnings += record.warnings;
    if (!record.empty)
        records.append(std::move(record));
}

// Parsing uses one pool for the whole report and passes each section record through here before
// storing it, so texts repeated across rows meet in the same pool. Entrant and result rows do not
// go through it.
SectionRecord pooled(SectionRecord record, RepeatedTexts &pool)
{
    pool.share(record.eventName, record.trackName, record.runName, record.runType, record.number,
               record.firstName, record.lastName, record.teamName, record.make, record.shortName,
               record.sectionName, record.flag);
    return record;
}

PassingRecord pooled(PassingRecord record, RepeatedTexts &pool)
{
    pool.share(record.number, record.firstName, record.lastName, record.timeline, record.flag);
    return record;
}

} // namespace

namespace ReportFile {

QString decode(const QByteArray &bytes, QString *error)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return decodeStrictly(QStringConverter::Utf8, QByteArrayView(bytes).sliced(3), "UTF-8", error);
    const bool littleEndian = bytes.startsWith("\xFF\xFE");
    if (littleEndian || bytes.startsWith("\xFE\xFF")) {
        // The mark takes two bytes and each unit two more, so an odd total, such as FF FE 41 00
        // 42, ends in half a unit.
        if (bytes.size() % 2 != 0) {
            *error = QStringLiteral("the UTF-16 text is cut off");
            return {};
        }
        return decodeStrictly(littleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                              QByteArrayView(bytes).sliced(2), "UTF-16", error);
    }
    // This path gets no error pointer and so reports no failure itself; bytes without a mark that
    // are not text are left for the header and line checks in parse().
    return DecodeEightBitText(bytes);
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        // Blank lines inside the text are kept as empty entries, so an index plus one remains the
        // line number in the file.
        lines.append(text.sliced(start, i - start));
        // CR LF is one line end. Without the skip, "a\r\nb" would give an empty line between "a"
        // and "b" and shift the numbers of all later lines.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Adds a last line that has no line end; "a\nb" and "a\nb\n" both give two lines, and an empty
    // text gives none.
    if (start < text.size())
        lines.append(text.sliced(start));
    return lines;
}

ReportType recognise(const QString &header)
{
    // In the order the importer has always tested them; the texts exclude each other.
    if (header.startsWith(SectionsHeader))
        return ReportType::Sections;
    // The long header may stand anywhere in the line, the short one only at its start. The long
    // header and the Session-Detail header are alike up to LastName and part at the next column,
    // FirstName against TeamName.
    if (header.contains(LongPassingsHeader) || header.startsWith(PassingsHeader))
        return ReportType::Passings;
    if (header.startsWith(SessionDetailHeader))
        return ReportType::SessionDetail;
    if (header.startsWith(ResultsHeader))
        return ReportType::ResultsDetail;
    return ReportType::Unknown;
}

ParsedReport parse(QStringList lines, qint32 ticksPerMs, const ReportProgress &progress)
{
    ParsedReport report;
    report.lines = std::move(lines);
    // Refers to the report's own list, since the parameter has just been moved from.
    const QStringList &all = report.lines;
    report.type = all.isEmpty() ? ReportType::Unknown : recognise(all.first());
    // The type is settled before the lines are checked, so an unknown file gets this message
    // whatever else its lines hold.
    if (report.type == ReportType::Unknown) {
        report.error = QStringLiteral("Could not identify Report Type");
        return report;
    }
    report.error = checkLines(all);
    if (!report.ok())
        return report;
    // The long header is accepted, but its rows go through the same row parser as the short one;
    // the note tells which columns that parser assumes.
    if (report.type == ReportType::Passings && !all.first().startsWith(PassingsHeader))
        report.notes.append(QStringLiteral("The rows are read as the columns \"%1\".").arg(PassingsHeader));

    // The header is not a row. A report with nothing but its header runs no loop and makes no
    // progress call, and is still ok() with no records.
    const qsizetype rows = all.size() - 1;
    RepeatedTexts pool;
    for (qsizetype i = 1; i < all.size(); ++i) {
        const int line = int(i + 1);
        switch (report.type) {
        case ReportType::Sections: {
            SectionRecord record = SectionRow::parse(all[i], line, ticksPerMs);
            // A file error in one row condemns the whole report, unlike a row warning. It must be
            // tested before the record is moved into the pool step.
            if (!record.fileError.isEmpty()) {
                report.error = record.fileError;
                return report;
            }
            collect(report.sections, pooled(std::move(record), pool), report);
            break;
        }
        case ReportType::Passings:
            collect(report.passings, pooled(PassingRow::parse(all[i], line, ticksPerMs), pool), report);
            break;
        case ReportType::SessionDetail:
            collect(report.entrants, EntrantRow::parse(all[i], line, ticksPerMs), report);
            break;
        case ReportType::ResultsDetail:
            collect(report.results, ResultRow::parse(all[i], line, ticksPerMs), report);
            break;
        case ReportType::Unknown:
            break;
        }
        // Returning false at the last row's call also cancels, although every row has been parsed
        // by then.
        if (progress && (i % ProgressStep == 0 || i == rows) && !progress(i, rows)) {
            report.error = QStringLiteral("the reading was cancelled");
            return report;
        }
    }
    return report;
}

ParsedReport read(const QString &path, qint32 ticksPerMs, const ReportProgress &progress)
{
    // Builds a fresh report, so a failure before parsing has type Unknown and no lines.
    const auto failed = [&](const QString &reason) {
        ParsedReport report;
        report.error = QStringLiteral("Could not read %1: %2").arg(path, reason);
        return report;
    };
    QString error;
    std::optional<QByteArray> bytes = ReadBoundedFile(path, MaxBytes, &error);
    if (!bytes)
        return failed(error);

    // Each form of the text goes as soon as the next is made: a 24-hour race's report is hundreds of MiB.
    QString text = decode(*bytes, &error);
    bytes.reset();
    // The error text decides, not an empty result: a file with just a byte-order mark decodes to
    // an empty text without error and is turned down by parse() as unknown.
    if (!error.isEmpty())
        return failed(error);
    QStringList lines = splitLines(text);
    text = QString();
    ParsedReport report = parse(std::move(lines), ticksPerMs, progress);
    // The message about an unknown type goes out without the path; the other parse errors get it
    // here.
    if (!report.ok() && report.type != ReportType::Unknown)
        report.error = QStringLiteral("Could not read %1: %2").arg(path, report.error);
    return report;
}

} // namespace ReportFile
