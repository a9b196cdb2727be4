/*
 * Applies a parsed report to the live model and the session database in slices, and undoes both
 * when it fails. begin() copies the model, opens a savepoint and empties the tables the report
 * replaces; step() then applies the records up to a moving row mark. A run closes through end(),
 * which keeps the work, or fail(), which rolls the database back and restores the model. m_begun
 * is true only between begin() and that close, and step() does nothing outside it.
 */
#include "interchange/csvimport/ReportApply.h"

#include "session/ModelGlobals.h"
#include "session/TrackModel.h"
#include "storage/DbConnection.h"
#include "storage/DbTable.h"

// The later initializers read the members, not the parameter, whose contents have been moved out
// by then.
ReportApply::ReportApply(ParsedReport report, const QString &path, DbConnection *database)
    : m_report(std::move(report))
    , m_path(path)
    , m_branch(ReportBranchOf(m_report.type))
    , m_split(m_path, m_report.lines)
{
    m_target.database = database;
}

ReportApply::~ReportApply() = default;

QString ReportApply::progressCaption(const QString &prefix, qsizetype row, qsizetype lineCount)
{
    // Row 50 of 400 gives 12.5%. The count must not be zero; step() asks only while its mark is
    // below the count.
    return prefix + QString::number(double(row) / double(lineCount) * 100.0, 'f', 1) + u'%';
}

bool ReportApply::begin()
{
    if (!m_report.ok() || m_report.type == ReportType::Unknown) {
        m_error = m_report.error;
        return false;
    }
    QString reason;
    // The copy has to exist before anything changes, as fail() depends on it.
    if (!m_restorePoint.capture(&reason)) {
        m_error = QStringLiteral("The session could not be copied before the import: ") + reason;
        return false;
    }
    if (DbConnection *database = m_target.database) {
        // Opened before the tables are emptied, so that rolling back brings their rows to light
        // again.
        m_savepoint = std::make_unique<DbSavepoint>(*database);
        if (!m_savepoint->isActive()) {
            m_error = QStringLiteral("The session database cannot take the import: ") + database->lastError();
            m_savepoint.reset();
            return false;
        }
        for (const QString &name : std::as_const(m_branch.emptiedTables)) {
            DbTable table = database->table(name);
            if (table.exists() && !table.empty()) {
                m_error =
                    QStringLiteral("Table %1 could not be emptied: %2").arg(name, database->lastError());
                // m_begun is still false here, so finish() would not call fail(); the savepoint is
                // dropped on the spot. The live model has not been changed yet and needs no
                // restoring.
                m_savepoint.reset();
                return false;
            }
        }
    }
    if (m_report.type == ReportType::Passings)
        LiveSessionInfo.StartTime = -1; // the crossings set the session's start anew
    // step() compares these counts at the end to see whether the report added sections or
    // timelines.
    m_sectionsBefore = Track.SectionList.size();
    m_timelinesBefore = Track.TimeLines.size();
    m_begun = true;
    return true;
}

qsizetype ReportApply::recordCount() const
{
    switch (m_report.type) {
    case ReportType::Sections:
        return m_report.sections.size();
    case ReportType::Passings:
        return m_report.passings.size();
    case ReportType::SessionDetail:
        return m_report.entrants.size();
    case ReportType::ResultsDetail:
        return m_report.results.size();
    case ReportType::Unknown:
        break;
    }
    return 0;
}

qsizetype ReportApply::rowOf(qsizetype i) const
{
    switch (m_report.type) {
    case ReportType::Sections:
        return m_report.sections[i].line - 1;
    case ReportType::Passings:
        return m_report.passings[i].line - 1;
    case ReportType::SessionDetail:
        return m_report.entrants[i].line - 1;
    case ReportType::ResultsDetail:
        return m_report.results[i].line - 1;
    case ReportType::Unknown:
        break;
    }
    return 0;
}

void ReportApply::applyRecord(qsizetype i)
{
    switch (m_report.type) {
    case ReportType::Sections:
        SectionRow::apply(m_report.sections[i], m_target);
        break;
    case ReportType::Passings:
        PassingRow::apply(m_report.passings[i], m_target);
        break;
    case ReportType::SessionDetail:
        EntrantRow::apply(m_report.entrants[i], m_target);
        break;
    case ReportType::ResultsDetail:
        ResultRow::apply(m_report.results[i], m_target);
        break;
    case ReportType::Unknown:
        break;
    }
}

bool ReportApply::step()
{
    if (!m_begun)
        return false;
    const qsizetype count = recordCount();
    while (m_next < count && rowOf(m_next) <= m_nextMark) {
        const qsizetype row = rowOf(m_next);
        applyRecord(m_next++);
        // Checked after each record, so no further one is applied once a row has reported a
        // failure.
        if (m_target.failure) {
            fail(QStringLiteral("Line %1: %2").arg(m_target.failure->line).arg(m_target.failure->kind));
            return false;
        }
        // The row is already applied when the split check sees it. An abort has two meanings: with
        // an error text everything is undone, without one the rows so far are kept.
        if (m_branch.splitCheck &&
            m_split.afterRow(row, LiveSessionInfo.SessionCode) == SessionSplit::Step::Abort) {
            if (!m_split.error().isEmpty()) {
                fail(m_split.error());
                return false;
            }
            // The user stopped the pass: the rows before stay, as the question told.
            end(Outcome::Stopped);
            return false;
        }
    }
    const qsizetype lines = m_report.lines.size();
    // Past the last line no caption is set, which keeps the figure below 100%.
    if (m_nextMark < lines && !m_branch.progressPrefix.isEmpty() && setCaption)
        setCaption(progressCaption(m_branch.progressPrefix, m_nextMark, lines));
    m_nextMark += RowsPerStep;
    if (m_next < count)
        return true;
    // Comes before the track is rebuilt and the savepoint released, while a failure can still undo
    // the whole import.
    if (m_branch.splitCheck && !m_split.finish()) {
        fail(m_split.error());
        return false;
    }
    // Sections the report defined make a track as a track message does: kinds, distances, the stop-time
    // section and the control lines, with every car's section times in the new order. The sections keep
    // the order the report first mentions them in: their lines have few distances to order them by.
    if (Track.SectionList.size() != m_sectionsBefore || Track.TimeLines.size() != m_timelinesBefore)
        BuildTrackSections(Track, SectionOrder::AsDefined);
    end(Outcome::Applied);
    return false;
}

void ReportApply::end(Outcome outcome)
{
    // The outcome is set only after the release succeeds. If it fails, fail() also takes back the
    // model changes, so that model and database do not drift apart.
    if (m_savepoint && !m_savepoint->release()) {
        fail(QStringLiteral("The import could not be kept in the session database: ") +
             m_target.database->lastError());
        return;
    }
    m_savepoint.reset();
    m_outcome = outcome;
    m_begun = false;
}

void ReportApply::fail(const QString &reason)
{
    // Without a database there is no savepoint and this does nothing; the model is restored either
    // way.
    m_savepoint.reset(); // rolls back
    m_restorePoint.restore();
    m_error = reason;
    m_outcome = Outcome::Failed;
    // Keeps finish() from failing the same run a second time and replacing its reason.
    m_begun = false;
}

void ReportApply::finish(bool)
{
    // Ended from outside or by a step that threw: a report applied in part is no import.
    if (m_begun)
        fail(QStringLiteral("The import was stopped before its end; nothing of the file was applied."));
    // Called last, when outcome and error are settled, for a failed run as well as a completed
    // one.
    if (done)
        done(*this);
}
