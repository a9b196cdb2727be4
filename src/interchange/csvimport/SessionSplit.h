#pragma once

#include <QString>
#include <QStringList>

// A Passings or Results-Detail report can hold more than one session. Told the live session code after
// each applied row, this notices the code change, asks the user once whether to split the report, and then
// writes each session's rows, after the report's header, into a file of its own beside the report: the
// report's name with "_" + the session code + ".csv" in place of its extension, UTF-8 with a byte-order mark
// and CR LF line ends. Questions go through Dialogs.
class SessionSplit
{
public:
    enum class Step { Continue, Abort };

    // The report's path and its lines, the header first; both must outlive the split.
    SessionSplit(const QString &reportPath, const QStringList &lines);

    // After row `row` (an index into the lines, from 1) was applied, with the live session code then.
    // Abort: the user stopped the pass, or a session file could not be written (error() says why).
    Step afterRow(qsizetype row, const QString &sessionCode);
    // After the last row: writes the last session's file when the report is being split; false, with
    // error(), when it cannot.
    bool finish();

    const QStringList &written() const { return m_written; }
    const QString &error() const { return m_error; }

    // Where the rows of a session go: beside the report, whatever the code holds.
    static QString sessionFileName(const QString &reportPath, const QString &sessionCode);

private:
    bool writeBlock(qsizetype end, const QString &sessionCode);

    const QString &m_reportPath;
    const QStringList &m_lines;
    QString m_previousCode;
    qsizetype m_blockStart = 1;
    bool m_splitting = false;
    QStringList m_written;
    QString m_error;
};
