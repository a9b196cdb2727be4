#pragma once

#include "input/FtpUpload.h"

#include <QObject>
#include <QThreadPool>
#include <functional>

class Announcements;

// File > Upload Logfile and Help > Package and Send: the raw feed log being written, or an archive of the
// settings, layouts, crash reports and the logs the user picks, zipped and uploaded to the FTP server of the
// logging configuration's [FTP] section. No server is built in. A command's zip and upload run as one job
// on a worker thread, its progress posted as announcements; the questions are asked on the GUI thread. The
// FTP connection is kept between commands and reused for the same server.
class DiagnosticUploads : public QObject
{
    Q_OBJECT

public:
    // Where a command finds its files and texts, taken when it is chosen.
    struct Places
    {
        QString settingsFileBase; // its "_logging.config", else the data folder's "logging.config"
        QString dataFolder;       // ends with "/"
        QString logFolder;        // the raw feed logs, ends with "/"
        QString crashFolder;      // crash reports ("*.el", "*.elf"); empty: none
        QString programFile;
        QString teamName;     // [Application] Team
        QString supportEmail; // [Support] Email: whom the user sends an archive that could not be uploaded
    };

    static constexpr int LogsBeforeAsking = 10;

    explicit DiagnosticUploads(Announcements &announcements, QObject *parent = nullptr);
    ~DiagnosticUploads() override;

    // Upload Logfile: zips `rawLogFile` into "<log>.zip" beside it and uploads the archive. Without a log it
    // only says so; without a server the archive stays and the announcement names the key to set.
    void uploadLogfile(const Places &places, const QString &rawLogFile);
    // Package and Send: asks whether raw logs go in (and, with 10 or more, which), builds the support
    // archive in the data folder and uploads it; once sent it offers to delete it. When it cannot be sent,
    // the user is told where the archive is and whom to send it to.
    void packageAndSend(const Places &places);

    // A command's job or its closing questions are still to come.
    bool busy() const { return m_running > 0; }
    // Blocks until the jobs under way have run (shutdown); their closing questions are not asked.
    void waitForUploads();

    // The message asking the user to send the archive by e-mail.
    static QString sendByMailMessage(const QString &archive, const QString &supportEmail);

Q_SIGNALS:
    // A command is over, its questions answered.
    void finished();

private:
    void announce(const QString &text);
    // Runs `step` on the GUI thread after the job, then ends the command.
    void finishOnGuiThread(std::function<void()> step);
    void finishCommand();

    Announcements &m_announcements;
    FtpClient m_ftp; // used by the worker only
    QThreadPool m_worker;
    int m_running = 0;
};
