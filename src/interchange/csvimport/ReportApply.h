#pragma once

#include "interchange/csvimport/ImportRestorePoint.h"
#include "interchange/csvimport/ImportTarget.h"
#include "interchange/csvimport/ReportBranch.h"
#include "interchange/csvimport/SessionSplit.h"
#include "platform/SlicedRun.h"

#include <functional>
#include <memory>

class DbSavepoint;

// A read report applied to the live model and the session tables, a hundred rows a step on the main
// thread. The tables the report replaces are emptied and the rows written inside one savepoint, after a
// restore point of the model: a report that fails part way (a row that cannot be written, the split file
// that cannot be written, a job ended from outside) rolls both back, so the import changes nothing unless
// the whole report applies. Only the user's Abort at the multi-session question keeps the rows before it.
class ReportApply : public SlicedJob
{
public:
    enum class Outcome { Applied, Stopped, Failed };
    static constexpr qsizetype RowsPerStep = 100;

    // The report must have been read without error; database may be null (the model only).
    ReportApply(ParsedReport report, const QString &path, DbConnection *database);
    ~ReportApply() override;

    // The window caption at each hundredth row: the branch's prefix and the per-cent done.
    std::function<void(const QString &)> setCaption;
    // Once, when the job has ended.
    std::function<void(ReportApply &)> done;

    // Takes the restore point, sets the savepoint and empties the replaced tables; false, with error(),
    // when any of it fails, and then nothing has changed.
    bool begin();
    bool step() override;
    void finish(bool aborted) override;

    Outcome outcome() const { return m_outcome; }
    const QString &error() const { return m_error; }
    const ParsedReport &report() const { return m_report; }
    const ReportBranch &branch() const { return m_branch; }
    const QString &path() const { return m_path; }
    // The rows the reading and the applying could not use whole, by line.
    ReportWarnings warnings() const { return m_report.warnings + m_target.warnings; }
    const QStringList &splitFiles() const { return m_split.written(); }

    // "Processing ... Report 37.5%": the row index over the report's line count.
    static QString progressCaption(const QString &prefix, qsizetype row, qsizetype lineCount);

private:
    qsizetype recordCount() const;
    // The index of record i's line among the report's lines.
    qsizetype rowOf(qsizetype i) const;
    void applyRecord(qsizetype i);
    // Keeps what was applied: the savepoint released.
    void end(Outcome outcome);
    // Puts the tables and the model back as they were before begin().
    void fail(const QString &reason);

    ParsedReport m_report;
    const QString m_path;
    ReportBranch m_branch;
    ImportTarget m_target;
    ImportRestorePoint m_restorePoint;
    std::unique_ptr<DbSavepoint> m_savepoint;
    SessionSplit m_split;
    qsizetype m_sectionsBefore = 0; // the track's sections and timelines before the pass
    qsizetype m_timelinesBefore = 0;
    qsizetype m_next = 0;               // the next record
    qsizetype m_nextMark = RowsPerStep; // the next row index that shows progress
    Outcome m_outcome = Outcome::Failed;
    QString m_error;
    bool m_begun = false;
};
