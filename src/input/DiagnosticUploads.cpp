/*
 * Zips logs or a diagnostic package and sends the archive by FTP, one job at a time on a worker
 * thread. The GUI thread asks the opening questions, counts the command in m_running and queues
 * the job. The job posts its progress as announcements and hands its last step back through
 * finishOnGuiThread, which ends the command. Since m_running changes only on the GUI thread, it
 * needs no lock. Each path through a job has to reach finishOnGuiThread exactly once, or busy()
 * would no longer match the work under way.
 */
#include "input/DiagnosticUploads.h"

#include "common/DatePattern.h"
#include "common/DiagnosticPackage.h"
#include "common/ZipArchive.h"
#include "platform/Announcements.h"
#include "platform/Dialogs.h"
#include "platform/TextLog.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

QString timeStamp()
{
    return u" @ " + FormatDatePattern(QStringLiteral("yyyy-mm-dd h:nn:ss"), QDateTime::currentDateTime());
}

QString noServerText(const QString &loggingConfig)
{
    return QStringLiteral("No upload server is set: set HostName in the [FTP] section of ") + loggingConfig +
           u'.';
}

void logUploadError(const FtpUploadResult &result, const QString &file, const QString &host)
{
    if (!result.error.isEmpty())
        LogFile().writeLine(QStringLiteral("Upload of ") + file + u" to " + host + u": " + result.error);
}

// The logs Package and Send includes: none unless the user wants them; all of fewer than ten, else the
// user's pick of all, the last week's or today's.
LogChoice askForLogs(const QString &logFolder)
{
    Dialogs &dialogs = Dialogs::current();
    if (!dialogs.confirm(QStringLiteral("Include Log files?")))
        return LogChoice::None;
    // Counts the .log files directly in the folder, not those in subfolders. Nine files go in
    // without a further question; ten bring up the choice below.
    const qsizetype count = QDir(logFolder).entryList({QStringLiteral("*.log")}, QDir::Files).size();
    if (count < DiagnosticUploads::LogsBeforeAsking)
        return LogChoice::All;
    const Dialogs::Button answer = dialogs.message(
        {},
        QStringLiteral("There are %1 log files. Include all, last 7 days (OK) or just today (Ignore old)?")
            .arg(count),
        Dialogs::Icon::Question,
        Dialogs::Button::Ok | Dialogs::Button::Cancel | Dialogs::Button::Ignore | Dialogs::Button::All);
    switch (answer) {
    case Dialogs::Button::All:
        return LogChoice::All;
    case Dialogs::Button::Ok:
        return LogChoice::LastWeek;
    case Dialogs::Button::Ignore:
        return LogChoice::Today;
    // Cancel leaves out the logs but does not stop the command: the package is still built from
    // the other files.
    default:
        return LogChoice::None;
    }
}

void offerToDelete(const QString &archive)
{
    if (Dialogs::current().confirm(QStringLiteral("File sent. Thank you.\r\nDelete archive?")))
        QFile::remove(archive);
}

} // namespace

DiagnosticUploads::DiagnosticUploads(Announcements &announcements, QObject *parent)
    : QObject(parent)
    , m_announcements(announcements)
{
    // With a single thread, two jobs cannot use m_ftp at once, so the kept connection needs no
    // lock.
    m_worker.setMaxThreadCount(1);
}

DiagnosticUploads::~DiagnosticUploads()
{
    // The jobs use this object and its m_ftp, so they must have ended before the members are
    // destroyed.
    waitForUploads();
}

void DiagnosticUploads::waitForUploads()
{
    m_worker.waitForDone();
}

QString DiagnosticUploads::sendByMailMessage(const QString &archive, const QString &supportEmail)
{
    // An address of nothing but spaces counts as not set, and the text then names the settings key
    // instead.
    const QString to =
        supportEmail.trimmed().isEmpty()
            ? QStringLiteral("to support (set Email in the [Support] section of the settings to "
                             "show the address here)")
            : QStringLiteral("to ") + supportEmail.trimmed();
    return QStringLiteral("Please Send file:") + archive + QStringLiteral("\r\n") + to +
           QStringLiteral(".\r\nThank you.");
}

void DiagnosticUploads::announce(const QString &text)
{
    // Reached from the GUI thread in packageAndSend and from the worker inside the jobs, so post()
    // has to accept calls from both.
    m_announcements.post(text);
}

void DiagnosticUploads::finishOnGuiThread(std::function<void()> step)
{
    // The queued call runs in the thread this object lives in, once its event loop gets to it.
    // With this object as the context, Qt drops a call still pending when the object is destroyed.
    QMetaObject::invokeMethod(
        this,
        [this, step = std::move(step)] {
            // Jobs with nothing left to ask pass an empty function, and calling that would throw.
            if (step)
                step();
            // Comes after the step, so busy() stays true while a closing dialog is open.
            finishCommand();
        },
        Qt::QueuedConnection);
}

void DiagnosticUploads::finishCommand()
{
    // Lowered before the signal, so that a slot asking busy() no longer sees this command. With
    // one command the count goes from 1 to 0; with a second one queued it goes from 2 to 1 and
    // busy() stays true.
    --m_running;
    Q_EMIT finished();
}

void DiagnosticUploads::uploadLogfile(const Places &places, const QString &rawLogFile)
{
    const QString config = LoggingConfigFile(places.settingsFileBase, places.dataFolder);
    if (rawLogFile.isEmpty()) {
        Dialogs::current().showMessage(QStringLiteral("No logfile to upload"));
        // Emitted directly rather than through finishCommand(), because this command was not
        // counted yet and the count would drop to -1.
        Q_EMIT finished();
        return;
    }
    // Counted before the job is queued, so busy() is already true when the command returns.
    ++m_running;
    m_worker.start([this, config, rawLogFile] {
        const QFileInfo log(rawLogFile);
        const QString archive = log.path() + u'/' + log.completeBaseName() + u".zip";
        ZipArchive zip(archive);
        zip.addFile(rawLogFile, log.fileName());
        if (!zip.close()) {
            const QString error = zip.errorString();
            finishOnGuiThread([archive, error] {
                Dialogs::current().showError(QStringLiteral("The log archive ") + archive +
                                             QStringLiteral(" could not be written: ") + error);
            });
            return;
        }
        // Read when the job runs rather than when the command was chosen, so a job that waited in
        // the queue sees the settings as they are by then.
        const FtpSettings ftp = FtpSettings::read(config);
        if (ftp.hostName.isEmpty()) {
            announce(QStringLiteral("Log archive ") + archive + QStringLiteral(" written. ") +
                     noServerText(config));
            finishOnGuiThread({});
            return;
        }
        const FtpUploadResult result = m_ftp.upload(ftp, archive);
        logUploadError(result, archive, ftp.hostName);
        switch (result.outcome) {
        // A first-try and a second-try success share one text function, which gets the whole
        // result.
        case FtpUploadResult::Outcome::Sent:
        case FtpUploadResult::Outcome::SentOnRetry:
            announce(UploadAnnouncement(result, ftp.hostName, archive));
            break;
        case FtpUploadResult::Outcome::NotSent:
            announce(u"File " + archive + u" NOT Sent." + timeStamp());
            break;
        case FtpUploadResult::Outcome::CouldNotConnect:
            announce(QStringLiteral("Could not connect to ") + ftp.hostName);
            announce(u"File " + archive + u" NOT Sent. Could not connect to server: " + ftp.hostName +
                     timeStamp());
            break;
        }
        finishOnGuiThread({});
    });
}

void DiagnosticUploads::packageAndSend(const Places &places)
{
    announce(QStringLiteral("Packaging configuration and log files."));
    // The questions are asked here, before anything is queued, because the worker must not open
    // dialogs.
    const LogChoice choice = askForLogs(places.logFolder);
    // Taken once the questions are answered; the same moment serves for picking logs by age and
    // for naming the archive.
    const QDateTime now = QDateTime::currentDateTime();
    const QStringList logs = DiagnosticLogs(places.logFolder, choice, now);
    const QString archive =
        DiagnosticArchiveName(places.dataFolder, places.teamName, places.programFile, now);
    const QString config = LoggingConfigFile(places.settingsFileBase, places.dataFolder);

    ++m_running;
    m_worker.start([this, places, logs, archive, config] {
        QString error;
        if (!BuildDiagnosticArchive(archive, places.crashFolder, places.dataFolder, logs, &error)) {
            finishOnGuiThread([archive, error] {
                Dialogs::current().showError(QStringLiteral("The archive ") + archive +
                                             QStringLiteral(" could not be written: ") + error);
            });
            return;
        }
        announce(archive + QStringLiteral(" archive created."));
        const QString email = places.supportEmail;
        const FtpSettings ftp = FtpSettings::read(config);
        if (ftp.hostName.isEmpty()) {
            // The closure holds copies of its texts, because the job has returned by the time the
            // message is shown.
            finishOnGuiThread([archive, email, config] {
                Dialogs::current().showMessage(noServerText(config) + QStringLiteral("\r\n") +
                                               sendByMailMessage(archive, email));
            });
            return;
        }
        announce(QStringLiteral("Sending ") + archive);
        const FtpUploadResult result = m_ftp.upload(ftp, archive);
        logUploadError(result, archive, ftp.hostName);
        switch (result.outcome) {
        case FtpUploadResult::Outcome::Sent:
            announce(u"File " + archive + u" Sent to " + ftp.hostName + u':' + result.hostFile);
            // Returns from the job instead of leaving the switch: the code below would ask the
            // user to mail a file already sent and would end the command a second time.
            finishOnGuiThread([archive] { offerToDelete(archive); });
            return;
        case FtpUploadResult::Outcome::SentOnRetry:
            announce(u"File " + archive + u" Sent to " + ftp.hostName + u'/' + result.hostFile +
                     u" on 2nd attempt.");
            finishOnGuiThread([archive] { offerToDelete(archive); });
            return;
        case FtpUploadResult::Outcome::NotSent:
            announce(u"File " + archive + u" NOT Sent to " + ftp.hostName + u'/' + result.hostFile);
            break;
        case FtpUploadResult::Outcome::CouldNotConnect:
            announce(u"File " + archive + u" NOT Sent. Could not connect to server: " + ftp.hostName);
            break;
        }
        // Reached by the two failed outcomes only. The archive stays on disk, as the user is asked
        // to send it by hand.
        finishOnGuiThread(
            [archive, email] { Dialogs::current().showMessage(sendByMailMessage(archive, email)); });
    });
}
