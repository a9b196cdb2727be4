/*
 * Ends a session in a fixed order: the run name is stamped, the raw log is switched over, the
 * saves run as guarded steps, and a finished log is zipped and queued for upload. The path of the
 * finished log links the two halves: while it is empty, no archive is made. Archiving happens in
 * the calling thread, whereas the upload runs in a pool of one thread and reports through the
 * announcements.
 */
#include "input/CloseSession.h"

#include "common/DatePattern.h"
#include "common/DateTimeValue.h"
#include "common/ZipArchive.h"
#include "input/InputThread.h"
#include "input/RawLog.h"
#include "platform/Announcements.h"
#include "platform/TextLog.h"
#include "session/SessionInfo.h"
#include "storage/DefaultLapFile.h"

#include <QFileInfo>
#include <QThread>
#include <stdexcept>

CloseSession::CloseSession(RawLog &rawLog, Announcements &announcements, const QString &settingsFileBase,
                           const QString &dataFolder)
    : m_rawLog(rawLog)
    , m_announcements(announcements)
    , m_settingsFileBase(settingsFileBase)
    , m_dataFolder(dataFolder)
{
    // Turns the function's false return into an exception, so that a failure leaves the guarded
    // step in run() with its error text.
    m_hooks.saveDefaultLapFile = [] {
        QString error;
        if (!SaveDefaultLapFile(&error))
            throw std::runtime_error(error.toStdString());
    };
    // One thread, so uploads run one after another and a second session's archive waits for the
    // first.
    m_uploads.setMaxThreadCount(1);
}

CloseSession::~CloseSession()
{
    // Queued jobs hold a bare pointer to the announcements object, which therefore has to outlive
    // this wait.
    waitForUploads();
}

void CloseSession::waitForUploads()
{
    m_uploads.waitForDone();
}

QString CloseSession::stampedRunName(const TSessionInfo &session)
{
    const QDateTime timeOfDay = FromDateTimeValue(session.TimeOfDay);
    // The stamp is appended to whatever name is there, and run() stores the result back. A session
    // stamped twice carries two stamps: Race becomes Race(first), then Race(first)(second).
    return session.RunName + u'(' + FormatDatePattern(QStringLiteral("yyyy-mm-dd_hnnss"), timeOfDay) + u')';
}

void CloseSession::run(TSessionInfo &session, bool stampRunName, InputThread *input)
{
    if (stampRunName)
        session.RunName = stampedRunName(session);
    // Has to follow the stamping, because the log's file name and closing comment are built from
    // the session handed over here.
    m_rawLog.setSession(RawLogSession::of(session));
    // The log changes before the saves, which may take seconds while the feed goes on: every line received
    // meanwhile goes into the finished log or the intersession log.
    QString finishedLog;
    if (input && input->connectionState().connected) {
        const QString folder = m_rawLog.logFolder();
        // Read once, so that both file names carry the same date even when midnight passes in
        // between. With no input at all, neither branch runs and only the saves follow.
        const QDate today = QDate::currentDate();
        finishedLog = m_rawLog.finishInto(
            m_rawLog.closeSessionComment(), folder + m_rawLog.sessionFileName(m_rawLog.session(), today),
            folder + m_rawLog.intersessionFileName(today),
            m_rawLog.intersessionComment(QString::number(quintptr(QThread::currentThreadId()))));
    } else if (input) {
        m_rawLog.closeWith(m_rawLog.closeSessionComment());
    }

    runGuarded(QStringLiteral("CloseSession.SaveSession"), [this] {
        if (m_hooks.saveSessionSnapshot)
            m_hooks.saveSessionSnapshot();
        if (m_hooks.saveDefaultLapFile)
            m_hooks.saveDefaultLapFile();
    });
    // Asked once, so that the export and the archive below follow the same answer.
    const bool autoSaveCsv = m_hooks.autoSaveCsv && m_hooks.autoSaveCsv();
    if (autoSaveCsv && m_hooks.saveCsv)
        runGuarded(QStringLiteral("CloseSession.SaveCSV"), m_hooks.saveCsv);

    if (finishedLog.isEmpty() || !QFileInfo::exists(LoggingConfigFile(m_settingsFileBase, m_dataFolder)))
        return;
    runGuarded(QStringLiteral("CloseSession.Upload"), [this, &finishedLog, autoSaveCsv] {
        const QFileInfo log(finishedLog);
        // Only the last extension is replaced: heat.1.log becomes heat.1.zip in the same folder.
        const QString archiveName = log.path() + u'/' + log.completeBaseName() + u".zip";
        ZipArchive archive(archiveName);
        archive.addFile(finishedLog, log.fileName());
        if (autoSaveCsv && m_hooks.csvFileName) {
            const QString csv = QFileInfo(m_hooks.csvFileName()).fileName();
            if (!csv.isEmpty())
                archive.addFile(log.path() + u'/' + csv, csv);
        }
        if (!archive.close())
            LogFile().writeLine(QStringLiteral("Log archive ") + archiveName + u" not written: " +
                                archive.errorString());

        const FtpSettings ftp = FtpSettings::read(LoggingConfigFile(m_settingsFileBase, m_dataFolder));
        if (ftp.hostName.isEmpty())
            return;
        Announcements *announcements = &m_announcements;
        // The job takes copies, since the locals here are gone by the time it runs.
        m_uploads.start([ftp, archiveName, announcements] {
            const FtpUploadResult result = UploadFile(ftp, archiveName);
            if (!result.error.isEmpty())
                LogFile().writeLine(QStringLiteral("Upload of ") + archiveName + u" to " + ftp.hostName +
                                    u": " + result.error);
            announcements->post(UploadAnnouncement(result, ftp.hostName, archiveName));
        });
    });
}
