#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

// Conventions shared by the readers of the results system's report rows: one row is cut into fields from
// the left, each field trimmed; numbers and times are converted one field at a time, and a reader stops
// at the first field that does not convert.

// A row that could not be used whole, by its line in the report.
struct ReportWarning
{
    int line = 0;
    QString kind;
    friend bool operator==(const ReportWarning &, const ReportWarning &) = default;
};
using ReportWarnings = QList<ReportWarning>;

class ReportRow
{
public:
    // The row trimmed of blanks and control characters at both ends.
    ReportRow(const QString &line, int lineNumber);

    bool isEmpty() const { return m_rest.isEmpty(); }
    int lineNumber() const { return m_lineNumber; }

    // The next field, trimmed; a field that starts with a double quote runs to the closing quote followed
    // by the delimiter. Past the last field: empty.
    QString next(const QString &delimiter = QStringLiteral(","));

private:
    QString m_rest;
    int m_lineNumber = 0;
};

// A decimal integer that fits 32 bits; empty and other texts give nothing.
std::optional<qint32> ReportInteger(const QString &field);

// A decimal number read with "." and, when that fails, with the locale's separator.
std::optional<double> ReportDecimal(const QString &field);

// Decimal seconds as ticks (ticksPerMs per millisecond), rounded half to even; nothing when the field is no
// number or the ticks do not fit a signed 32-bit number.
std::optional<qint64> ReportTime(const QString &field, qint32 ticksPerMs);

// The results system's flag text as a track status letter: "PostSession" is "C", "Checker" "K", any other
// text stays as it is.
QString ReportFlag(const QString &text);
