/*
 * Carries out the commands on the session database: starting a new one, copying it, restoring a
 * session and counting the passes again. The surroundings are reached through optional hooks,
 * which are tested before they are called, so the commands also run without a main window. Changes
 * to the database file are made with the input held off, by a scope object or by suspending it. A
 * session is restored either in one go by restoreSession or in slices by startRestore, which
 * returns at once and reports the end through a callback. The restored session is then found in
 * the live globals.
 */
#include "mainwindow/SessionDataCommands.h"

#include "common/DatePattern.h"
#include "common/TimeText.h"
#include "mainwindow/DisplaySettings.h"
#include "platform/Announcements.h"
#include "platform/Dialogs.h"
#include "platform/SlicedRun.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "session/Passes.h"
#include "storage/DatabaseServices.h"
#include "storage/SessionDatabase.h"
#include "storage/SessionMerge.h"
#include "storage/SessionRestore.h"
#include "storage/SessionRestoreJob.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace {

const QString DatabaseFilter = QStringLiteral("Database|*.abs|All Files|*.*");

// Only the last suffix goes: "race.v2.abs" loses 3 + 1 characters and becomes "race.v2". A name
// without a suffix is returned unchanged, as there is no dot to remove.
QString withoutExtension(const QString &fileName)
{
    const QFileInfo file(fileName);
    return file.suffix().isEmpty() ? fileName : fileName.chopped(file.suffix().size() + 1);
}

// Runs the change of the database with the input pass held off.
class ClearingScope
{
public:
    // Raises the flag for the lifetime of the object, so each way out of the block lowers it
    // again. An empty hook makes the scope do nothing.
    explicit ClearingScope(const std::function<void(bool)> &setClearing)
        : m_setClearing(setClearing)
    {
        if (m_setClearing)
            m_setClearing(true);
    }
    ~ClearingScope()
    {
        if (m_setClearing)
            m_setClearing(false);
    }

private:
    // A reference, not a copy: the function must outlive the scope, as a hook held by the command
    // object does.
    const std::function<void(bool)> &m_setClearing;
};

} // namespace

void SetFlagYELLOW()
{
    LiveSessionInfo.TrackStatus = QStringLiteral("Y");
}

void SetFlagGREEN()
{
    LiveSessionInfo.TrackStatus = QStringLiteral("G");
}

SessionDataCommands::SessionDataCommands(SessionDatabase &database, Announcements &announcements,
                                         const Clock &clock)
    : m_database(database)
    , m_announcements(announcements)
    , m_clock(clock)
{
}

QString SessionDataCommands::now(const QString &pattern) const
{
    return FormatDatePattern(pattern, m_clock.now().toLocalTime());
}

// The old extension is taken off before the stamp is added, so ".abs" appears once, at the end.
QString SessionDataCommands::stampedDatabaseName(const QString &fileName, const QDateTime &now)
{
    return withoutExtension(fileName) + u'_' + FormatDatePattern(QStringLiteral("yyy-mm-dd_hhnnss"), now) +
           QStringLiteral(".abs");
}

bool SessionDataCommands::newDatabase()
{
    // Read before the database is closed, because both the move and the reopening need the name.
    const QString current = m_database.fileName();
    if (current.isEmpty())
        return false;
    ClearingScope clearing(m_hooks.setClearing);
    // Closed before the rename, since a file still held open may refuse to be moved.
    m_database.close();
    QString fileName = current;
    // Normally the old data moves to the stamped name and the new database takes over the usual
    // one. When the move fails the roles are swapped: the old file stays where it is and the new
    // database gets a stamped name, so no data is overwritten.
    if (!QFile::rename(current, stampedDatabaseName(current, m_clock.now().toLocalTime()))) {
        LogFile().writeLine(QStringLiteral("New database: ") + current +
                            QStringLiteral(" could not be moved; a new file is used"));
        fileName = stampedDatabaseName(current, m_clock.now().toLocalTime());
    }
    return m_database.OpenSessionDatabase(fileName, true);
}

// Unlike the stamped name, this one keeps the extension inside: "race.abs" becomes "race.abs_",
// the stamp and then ".abs".
QString SessionDataCommands::copyDatabaseProposal(const QString &fileName, const QDateTime &now)
{
    return fileName + u'_' + FormatDatePattern(QStringLiteral("yyyy_mm_dd_hh-nn-ss"), now) +
           QStringLiteral(".abs");
}

bool SessionDataCommands::copyDatabase()
{
    const QFileInfo proposal(copyDatabaseProposal(m_database.fileName(), m_clock.now().toLocalTime()));
    // Asked before the input is held off, so the feed is not kept waiting while the user chooses.
    const std::optional<QString> chosen =
        Dialogs::current().saveFile({QStringLiteral("Save Session Database"), DatabaseFilter,
                                     proposal.absolutePath(), proposal.fileName(), QStringLiteral("abs")});
    if (!chosen)
        return false;
    bool copied = false;
    {
        // The inner block ends the scope right after the copying, before the outcome is announced.
        ClearingScope clearing(m_hooks.setClearing);
        copied = CopyDatabase(*chosen, m_database.connection());
    }
    if (!copied) {
        m_announcements.post(QStringLiteral("ERROR: Database NOT copied to ") + *chosen +
                             QStringLiteral(" @ ") + now(QStringLiteral("yyyy-mm-dd h:nn:ss")));
        return false;
    }
    m_announcements.post(QStringLiteral("Database copied to ") + *chosen + QStringLiteral(" @ ") +
                         now(QStringLiteral("yyyy-mm-dd h:nn:ss")));
    return true;
}

QString SessionDataCommands::restoreAlertText(const QString &fileName)
{
    return QStringLiteral("Loading Session \r\n") +
           QFileInfo(fileName).completeBaseName().replace(u'_', u' ');
}

QString SessionDataCommands::restoredCaption(const QString &title, const QString &suffix)
{
    // Either text begins and ends with a space, so the program's name and the venue stay apart
    // whatever the tick rate.
    const QString tenths =
        LiveSessionInfo.TicksPerMs == 1 ? QStringLiteral(" ") : QStringLiteral(" [GASKORN] ");
    return title + QStringLiteral(" - Pellumo") + tenths + Track.Venue + u' ' + LiveSessionInfo.RunName +
           QStringLiteral(" (") + LiveSessionInfo.SessionCode + u')' + suffix;
}

bool SessionDataCommands::restoreSession()
{
    RestoreFromSetup = false;
    if (m_hooks.suspendInput)
        m_hooks.suspendInput();
    // The input thread runs again however the command ends.
    struct Resume
    {
        // A local object whose destructor calls the hook, which covers the cancelled dialog and
        // the failed opening as well as the normal end.
        const std::function<void()> &resume;
        ~Resume()
        {
            if (resume)
                resume();
        }
    } resume{m_hooks.resumeInput};
    if (m_hooks.hideAlert)
        m_hooks.hideAlert();
    if (m_hooks.closeReplayFile)
        m_hooks.closeReplayFile();

    // The remembered session folder comes first; the folder of the present database is used when
    // none is set.
    const QString folder = SessionFolder.isEmpty() ? m_database.databasePath() : SessionFolder;
    const std::optional<QString> chosen = Dialogs::current().openFile(
        {QStringLiteral("Open Session to load"), DatabaseFilter, folder, {}, QString()});
    // Cancelling keeps the open database, but the alert has been hidden and the replay file closed
    // by then.
    if (!chosen)
        return false;
    if (m_hooks.showAlert)
        m_hooks.showAlert(restoreAlertText(*chosen));
    if (m_hooks.setCaption)
        m_hooks.setCaption(QStringLiteral("Restoring Session ") + *chosen);
    // Pending changes belong to the database still open, so they are committed before another file
    // takes its place.
    m_database.connection().commit();
    if (!m_database.OpenSessionDatabase(*chosen, false)) {
        if (m_hooks.hideAlert)
            m_hooks.hideAlert();
        return false;
    }
    // Stands in when no progress hook is set, so the restore has an object to report to.
    RestoreProgress silent;
    RestoreSession(m_database, m_hooks.restoreProgress ? m_hooks.restoreProgress() : silent, true, 0,
                   m_clock);
    if (m_hooks.afterRestore)
        m_hooks.afterRestore();
    // Built only now, because it reads the venue, run name and session code from the globals the
    // restore works on.
    if (m_hooks.setCaption)
        m_hooks.setCaption(restoredCaption(m_hooks.captionTitle ? m_hooks.captionTitle() : QString(),
                                           m_hooks.captionSuffix ? m_hooks.captionSuffix() : QString()));
    if (m_hooks.hideAlert)
        m_hooks.hideAlert();
    return true;
}

// True means that the run has started, not that the session is restored; `done` is called when the
// run ends. On false it is not called at all. An empty file name restores from the database
// already open.
bool SessionDataCommands::startRestore(const QString &file, double startDateTime, RestoreProgress &progress,
                                       SlicedRun &run, std::function<void(bool aborted)> done)
{
    // Refused before anything is touched, so a run in progress keeps its database.
    if (run.isRunning())
        return false;
    m_database.connection().commit();
    if (!file.isEmpty()) {
        // A file from outside is looked at before the database held is given up for it.
        if (!IsSessionDatabaseFile(file)) {
            Dialogs::current().showMessage(file + QStringLiteral(" is not a session database."));
            return false;
        }
        if (m_hooks.setCaption)
            m_hooks.setCaption(QStringLiteral("Restoring Session ") + file);
        if (!m_database.OpenSessionDatabase(file, false))
            return false;
    }
    // A busy routine the caller has set already is kept; otherwise the run holds the input off
    // through the same hook as the other commands.
    if (!run.setBusy)
        run.setBusy = m_hooks.setClearing;
    // Held in a shared pointer because the handler needs its own connection to remove it, and that
    // exists only after connect() has returned.
    auto finished = std::make_shared<QMetaObject::Connection>();
    *finished =
        QObject::connect(&run, &SlicedRun::finished, [this, finished, done = std::move(done)](bool aborted) {
            // The run object can be used again, so the handler removes itself; otherwise the end
            // of a later run would call this `done` once more. What follows runs for an aborted
            // restore too.
            QObject::disconnect(*finished);
            if (m_hooks.afterRestore)
                m_hooks.afterRestore();
            if (done)
                done(aborted);
        });
    // Started after the handler is connected, so even a run that ends at once is noticed.
    if (run.start(std::make_unique<SessionRestoreJob>(m_database, progress, true, startDateTime, m_clock),
                  QStringLiteral("Restore Session")))
        return true;
    // The run did not start, so the handler must go, or it would answer to the next run.
    QObject::disconnect(*finished);
    return false;
}

// Clears the counts of all cars, then walks each car's crossings in order and has UpdatePasses
// count again for each stretch between two timing lines. The result is the number of stretches
// handed over, not the number of passes found.
int SessionDataCommands::recalculatePasses()
{
    QElapsedTimer timer;
    timer.start();
    for (TCompetitorInfo &car : LiveCompetitors) {
        // The lap count may exceed the list: with 12 laps and 10 entries the last index is 9. An
        // empty list gives -1 and the loop is skipped.
        const qsizetype last = std::min<qsizetype>(car.Laps, car.LapList.size() - 1);
        for (qsizetype lap = 0; lap <= last; ++lap) {
            TLapTimes &entry = car.LapList[lap];
            // Cleared in a round of its own, so that nothing counted below for one car can be
            // wiped when a later car's turn comes.
            entry.TimesPassed = 0;
            entry.Passes = 0;
            for (TSectionTimes &section : entry.Sections) {
                section.TimesPassed = 0;
                section.Passes = 0;
            }
        }
    }
    int recounts = 0;
    const qsizetype cars = LiveCompetitors.size();
    for (qsizetype i = 0; i < cars; ++i) {
        TCompetitorInfo &car = LiveCompetitors[i];
        // Kept across the laps of one car, so the first crossing of a lap is paired with the last
        // one of the lap before. A new car starts empty and its first crossing only sets the
        // starting point.
        QString previousLine;
        int64_t previousTime = 0;
        const qsizetype last = std::min<qsizetype>(car.Laps, car.LapList.size() - 1);
        for (qsizetype lap = 1; lap <= last; ++lap) {
            // A copy of the list, so the loop does not depend on the lap's own data while
            // UpdatePasses is given the car.
            const DynArray<TCrossingInfo> crossings = car.LapList[lap].Crossings;
            for (qsizetype j = 0; j < crossings.size(); ++j) {
                const TCrossingInfo &crossing = crossings[j];
                // Crossings without a time or a matching timing line are left out and do not
                // become the previous one. With times 1000, 0 and 3000 at lines A, B and C, the
                // stretch counted is A to C, from 1000 to 3000.
                if (crossing.ElapsedTime <= 0 || j >= Track.TimeLines.size())
                    continue;
                const QString line = Track.TimeLines[j].Name;
                const int64_t time = crossing.ElapsedTime;
                const QString &status = crossing.TrackStatus;
                // A "K" on the lap before rules out the stretches ending in this lap, whereas the
                // other three letters are tested on the single crossing that ends the stretch.
                if (!previousLine.isEmpty() && previousTime > 0 && car.LapList[lap - 1].TrackStatus != u"K" &&
                    status != u"U" && status != u"C" && status != u"R") {
                    ++recounts;
                    if (m_hooks.setCaption)
                        m_hooks.setCaption(QStringLiteral("Calculating Passes: #%1 (%2/%3) Lap %4")
                                               .arg(car.Number)
                                               .arg(i + 1)
                                               .arg(cars)
                                               .arg(lap));
                    UpdatePasses(car, int32_t(previousTime), previousLine, int32_t(time), line);
                }
                // Moved on even when the stretch was not counted, so the next one starts at this
                // crossing and does not reach back over the excluded part.
                previousLine = line;
                previousTime = time;
            }
        }
    }
    Dialogs::current().showMessage(QStringLiteral("Recalculate Passes (%1 iterations) took ").arg(recounts) +
                                   SecondsToTimeText(timer.elapsed() / 1000.0, true, 3) +
                                   QStringLiteral(" s."));
    return recounts;
}
