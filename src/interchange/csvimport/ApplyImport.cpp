#include "interchange/csvimport/ApplyImport.h"

#include "common/FileNames.h"
#include "session/BestTimeOrders.h"
#include "session/CompetitorOrder.h"
#include "session/DisplayView.h"
#include "session/LapInfoTable.h"
#include "session/ModelGlobals.h"
#include "session/RunningOrder.h"
#include "session/TeamCar.h"
#include "storage/DbConnection.h"
#include "storage/DbTable.h"
#include "storage/SessionDatabase.h"
#include "storage/SessionTableImport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString sessionBaseName(const TSessionInfo &session)
{
    return SanitizeFileName(session.EventName + u'_' + session.RunName + u'_' + session.SessionCode);
}

} // namespace

ApplyImport::ApplyImport(SessionDatabase *database, ImportAnalysis::Hooks hooks, const QString &programFile,
                         const Clock &clock)
    : m_database(database)
    , m_hooks(hooks)
    , m_programFile(programFile)
    , m_clock(clock)
    , m_analysis(database && database->isOpen() ? &database->connection() : nullptr, std::move(hooks), clock)
{
}

ApplyImport::~ApplyImport() = default;

bool ApplyImport::isDefaultDatabaseName(const QString &fileName, const QString &programFile)
{
    const QString name = QFileInfo(fileName).fileName();
    return name.compare(u"database.abs", Qt::CaseInsensitive) == 0 ||
           name.compare(QFileInfo(programFile).completeBaseName() + QStringLiteral(".abs"),
                        Qt::CaseInsensitive) == 0;
}

QString ApplyImport::sessionFileName(const TSessionInfo &session)
{
    return sessionBaseName(session) + QStringLiteral(".abs");
}

QString ApplyImport::backupFileName(const TSessionInfo &session)
{
    return sessionBaseName(session) + QStringLiteral("_bak.abs");
}

bool ApplyImport::begin()
{
    m_start = m_clock.now();
    DisplayCompetitors.referTo(LiveCompetitors);
    DisplaySessionInfo = LiveSessionInfo;
    // The class pass drops cars and sorts the list: the restore point is taken after it, so that the orders
    // built on the list stay valid when the model is put back.
    UpdateClassRank();
    BuildRunningOrder();
    SortByOverallBestTime();
    QString reason;
    if (!m_restorePoint.capture(&reason)) {
        m_error = QStringLiteral("The session could not be copied before Apply: ") + reason;
        return false;
    }
    if (m_database && m_database->isOpen()) {
        m_savepoint = std::make_unique<DbSavepoint>(m_database->connection());
        if (!m_savepoint->isActive()) {
            m_error = QStringLiteral("The session database cannot take the import: ") +
                      m_database->connection().lastError();
            m_savepoint.reset();
            return false;
        }
    }
    // The reports are of a session that is over: it reads as a finished one, a race in its finishing order
    // rather than on its starting grid.
    LiveSessionInfo.TrackStatus = QStringLiteral("C");
    LiveSessionInfo.SessionStatus = QStringLiteral("FINISHED");
    DisplaySessionInfo = LiveSessionInfo;
    m_begun = true;
    return true;
}

bool ApplyImport::step()
{
    if (!m_begun)
        return false;
    if (m_analysis.step())
        return true;
    if (!m_analysis.error().isEmpty()) {
        fail(m_analysis.error());
        return false;
    }
    m_begun = false;
    if (finalize()) {
        rename();
        BuildLapInfoTable(false);
        m_applied = true;
        if (m_hooks.setCaption)
            m_hooks.setCaption(QStringLiteral("Import applied. Close window to continue."));
        if (m_hooks.addMemoLine) {
            m_hooks.addMemoLine(QString(41, u'-'));
            m_hooks.addMemoLine(QStringLiteral("Import applied. Close window to continue."));
        }
    }
    return false;
}

bool ApplyImport::finalize()
{
    if (m_hooks.addMemoLine)
        m_hooks.addMemoLine(QStringLiteral("Finalize Import. (") +
                            ImportAnalysis::timeText(m_start.msecsTo(m_clock.now())) +
                            QStringLiteral(" s.)"));
    BuildRunningOrder();
    SortByOverallBestTime();
    DbConnection *connection = m_database && m_database->isOpen() ? &m_database->connection() : nullptr;
    QString reason;
    if (connection && !ImportSessionTables(*connection, &reason)) {
        fail(reason);
        return false;
    }
    ApplyFollowedCars(true);
    if (connection && connection->tableExists(u"SessionInfo")) {
        DbTable table = connection->table(u"SessionInfo");
        DbRow row = table.row();
        row.set(u"SessionCode", LiveSessionInfo.SessionCode)
            .set(u"EventName", LiveSessionInfo.EventName)
            .set(u"EventShortName", LiveSessionInfo.EventName)
            .set(u"RunName", LiveSessionInfo.RunName)
            .set(u"RunType", LiveSessionInfo.RunType)
            .set(u"StartTime", qint64(LiveSessionInfo.StartTime));
        // The row repeats what the Session rows hold; one that cannot be written changes nothing else.
        table.write(u"SessionCode", {LiveSessionInfo.SessionCode}, row);
    }
    if (m_savepoint && !m_savepoint->release()) {
        fail(QStringLiteral("The import could not be kept in the session database: ") +
             m_database->connection().lastError());
        return false;
    }
    m_savepoint.reset(); // ends the pass: the import is committed before the file is renamed
    return true;
}

void ApplyImport::rename()
{
    if (!m_database || !m_database->isOpen() || !isDefaultDatabaseName(m_database->fileName(), m_programFile))
        return;
    const QString current = m_database->fileName();
    const QDir folder(m_database->databasePath());
    const QString target = folder.filePath(sessionFileName(LiveSessionInfo));
    const QString backup = folder.filePath(backupFileName(LiveSessionInfo));
    m_database->close();
    QString reason;
    // A write-ahead log left after closing belongs to another connection still on the file: renaming the
    // file from under it would part the session from its last writes.
    if (QFile::exists(current + QStringLiteral("-wal"))) {
        reason = QStringLiteral("%1 is still in use").arg(current);
    } else if (QFile::exists(target)) {
        if (QFile::exists(backup) && !QFile::remove(backup))
            reason = QStringLiteral("the older backup %1 could not be deleted").arg(backup);
        else if (!QFile::rename(target, backup))
            reason = QStringLiteral("%1 could not be moved to %2").arg(target, backup);
    }
    if (reason.isEmpty() && !QFile::rename(current, target))
        reason = QStringLiteral("%1 could not be renamed to %2").arg(current, target);
    if (reason.isEmpty() && m_database->OpenSessionDatabase(target, false))
        return;
    // An existing session file is never overwritten: the session stays in its file under the old name.
    if (reason.isEmpty())
        reason = QStringLiteral("%1 could not be opened: %2").arg(target, m_database->lastError());
    m_renameError = QStringLiteral("The session database keeps its name: ") + reason;
    if (m_hooks.addMemoLine)
        m_hooks.addMemoLine(m_renameError);
    m_database->OpenSessionDatabase(QFile::exists(current) ? current : target, false);
}

void ApplyImport::fail(const QString &reason)
{
    m_savepoint.reset(); // rolls back
    m_restorePoint.restore();
    DisplaySessionInfo = LiveSessionInfo;
    BuildRunningOrder();
    SortByOverallBestTime();
    m_error = reason;
    m_begun = false;
}

void ApplyImport::finish(bool)
{
    if (m_begun)
        fail(QStringLiteral("Apply was stopped before its end; nothing of it was kept."));
    if (done)
        done(*this);
}
