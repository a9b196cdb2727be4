#pragma once

#include <QString>
#include <memory>

// The [FTP] section of the logging configuration: where finished raw logs and diagnostics are uploaded.
// No server or account is built in.
struct FtpSettings
{
    QString hostName; // empty: no upload; "host" or "host:port"
    QString userName;
    QString password;
    bool passive = true;
    QString hostDirName;
    // "AllowPlainFTP": the login may go out in clear to a server that offers no TLS. Off unless set.
    bool allowPlain = false;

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

// An FTP client kept between uploads: a later upload to the same server and account goes over the connection
// still open from the one before, without a new login; an upload to another server closes it first. Blocks:
// use it from one worker thread at a time, off the GUI thread.
class FtpClient
{
public:
    FtpClient();
    ~FtpClient();
    FtpClient(const FtpClient &) = delete;
    FtpClient &operator=(const FtpClient &) = delete;

    // Uploads `localFile` into the configured folder over TLS (a server without it is refused before the
    // login, unless the settings allow plain FTP), the transfer tried a second time when it fails, the login
    // once. The password is never logged.
    FtpUploadResult upload(const FtpSettings &settings, const QString &localFile);
    // Closes the connection, if one is open.
    void quit();

private:
    struct Handle;
    std::unique_ptr<Handle> m_handle;
    FtpSettings m_connected; // the server and account of the open connection
};

// One upload over a connection of its own.
FtpUploadResult UploadFile(const FtpSettings &settings, const QString &localFile);

// The announcement of an upload's result.
QString UploadAnnouncement(const FtpUploadResult &result, const QString &host, const QString &localFile);
