#pragma once

#include "interchange/csvimport/ImportAnalysis.h"
#include "interchange/csvimport/ImportRestorePoint.h"

#include <memory>

class DbSavepoint;
class SessionDatabase;

// "Apply": finishes an import. The session becomes a finished one (flag "C", "FINISHED"), the orders are
// rebuilt, the analysis runs, the standings go into the session tables with the SessionInfo row, the team
// car is found again, and a session database that still has the program's default file name gets a file
// named after the event, run and session code (an older file of that name moved aside as "_bak"); then the
// lap-info table is rebuilt. All of it up to the tables lands whole or not at all: a failure puts the model
// and the tables back as they were before Apply. The rename comes last, after the commit; when the older
// file cannot be moved aside nothing is renamed.
class ApplyImport : public SlicedJob
{
public:
    // programFile: the program's path, whose name with ".abs" is a default database name too.
    ApplyImport(SessionDatabase *database, ImportAnalysis::Hooks hooks, const QString &programFile,
                const Clock &clock = Clock::system());
    ~ApplyImport() override;

    // Takes the restore point, sets the savepoint and rebuilds the orders; false, with error(), when the
    // import cannot start, and then nothing has changed.
    bool begin();
    bool step() override;
    void finish(bool aborted) override;
    // Once, when Apply has ended.
    std::function<void(ApplyImport &)> done;

    bool applied() const { return m_applied; }
    const QString &error() const { return m_error; }
    // Why the database kept its name although it has the default one; empty otherwise.
    const QString &renameError() const { return m_renameError; }
    const ImportAnalysis &analysis() const { return m_analysis; }

    static bool isDefaultDatabaseName(const QString &fileName, const QString &programFile);
    // "<event>_<run>_<code>.abs", made one safe file name, and its "_bak" form.
    static QString sessionFileName(const TSessionInfo &session);
    static QString backupFileName(const TSessionInfo &session);

private:
    bool finalize();
    void rename();
    void fail(const QString &reason);

    SessionDatabase *m_database;
    ImportAnalysis::Hooks m_hooks;
    QString m_programFile;
    const Clock &m_clock;
    QDateTime m_start;
    ImportAnalysis m_analysis;
    ImportRestorePoint m_restorePoint;
    std::unique_ptr<DbSavepoint> m_savepoint;
    bool m_begun = false;
    bool m_applied = false;
    QString m_error;
    QString m_renameError;
};
