#pragma once

#include "interchange/csvimport/EntrantRow.h"
#include "interchange/csvimport/PassingRow.h"
#include "interchange/csvimport/ResultRow.h"
#include "interchange/csvimport/SectionRow.h"

#include <QStringList>
#include <functional>

// Reading one report of the results system whole, before anything of it is applied: the file is decoded,
// recognised by its first line, checked and every row parsed. Touches no model and no table, so it can run
// on a worker thread.

enum class ReportType { Unknown, Sections, Passings, SessionDetail, ResultsDetail };

struct ParsedReport
{
    ReportType type = ReportType::Unknown;
    QStringList lines; // the report's lines, its header first
    QList<SectionRecord> sections;
    QList<PassingRecord> passings;
    QList<EntrantRecord> entrants;
    QList<ResultRecord> results;
    ReportWarnings warnings; // rows that cannot be used whole, by line
    QStringList notes;       // what the reading found worth telling about the file as a whole
    QString error;           // set when nothing of the file may be applied

    bool ok() const { return error.isEmpty(); }
};

// Done and total rows; false cancels the reading.
using ReportProgress = std::function<bool(qsizetype done, qsizetype total)>;

namespace ReportFile {

inline constexpr qint64 MaxBytes = 256LL * 1024 * 1024;
inline constexpr qsizetype MaxLineChars = 64 * 1024;

// The report's text: a byte-order mark (UTF-8, UTF-16 LE or BE) chooses the decoding and is dropped;
// without one strict UTF-8, else Windows-1252. Empty with the reason in error when the bytes are no text.
QString decode(const QByteArray &bytes, QString *error);
// Lines end at CR LF, LF or CR; a line end after the last line makes no empty line.
QStringList splitLines(const QString &text);
// The report a header line announces.
ReportType recognise(const QString &header);
// Every row of the decoded lines by the reader of their report.
ParsedReport parse(QStringList lines, qint32 ticksPerMs, const ReportProgress &progress = {});
// The file read, decoded, recognised and parsed; the errors name the file.
ParsedReport read(const QString &path, qint32 ticksPerMs, const ReportProgress &progress = {});

} // namespace ReportFile
