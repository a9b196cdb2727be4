#pragma once

#include <QString>

// The [FTP] section of the logging configuration: where finished raw logs and diagnostics are uploaded.
// No server or account is built in.
struct FtpSettings
{
    QString hostName; // empty: no upload; "host" or "host:port"
    QString userName;
    QString password;
    bool passive = true;
    QString hostDirName;

    static FtpSettings read(const QString &loggingConfigFile);
};

// The logging configuration for `settingsFileBase`: its "_logging.config" when that exists, else the data
// folder's "logging.config" (which may not exist either).
QString LoggingConfigFile(const QString &settingsFileBase, const QString &dataFolder);

struct FtpUploadResult
{
    enum class Outcome { Sent, SentOnRetry, NotSent, CouldNotConnect };
    Outcome outcome = Outcome::NotSent;
    QString hostFile; // the file's name on the server: folder + "/" + the file's name
    QString error;    // the transfer's last error, for the program log
};

// Uploads `localFile` into the configured folder: TLS when the server offers it, the transfer tried a second
// time when it fails, the login once. Blocks: run it off the GUI thread. The password is never logged.
FtpUploadResult UploadFile(const FtpSettings &settings, const QString &localFile);

// The announcement of an upload's result.
QString UploadAnnouncement(const FtpUploadResult &result, const QString &host, const QString &localFile);
