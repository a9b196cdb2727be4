/*
 * Uploads a local file to an FTP server through libcurl and words the outcome for the user. The
 * client keeps one curl handle between uploads, so that curl can go on using its open connection;
 * a change of server, login or transfer mode drops the handle first. An upload sets its options
 * anew, since several of them point to strings and a buffer on its own stack, and then makes up to
 * two attempts.
 */
#include "input/FtpUpload.h"

#include "common/DatePattern.h"
#include "platform/IniFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <cstdio>
#include <curl/curl.h>
#include <memory>

namespace {

struct CurlGlobal
{
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

// Curl's read callback: returning 0 at the end of the file ends the upload. A failed read gives
// -1, which as a size_t would be a huge count, so it is turned into curl's abort code.
size_t readFromFile(char *buffer, size_t size, size_t count, void *file)
{
    const qint64 read = static_cast<QFile *>(file)->read(buffer, qint64(size * count));
    return read < 0 ? CURL_READFUNC_ABORT : size_t(read);
}

// Failures that end the upload at its first attempt. Curl also reports a transfer given up for low
// speed as CURLE_OPERATION_TIMEDOUT, so a stalled first attempt counts here too.
bool isConnectError(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_LOGIN_DENIED:
    case CURLE_FTP_WEIRD_SERVER_REPLY:
    case CURLE_URL_MALFORMAT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_USE_SSL_FAILED:
        return true;
    default:
        return false;
    }
}

QString now()
{
    return FormatDatePattern(QStringLiteral("yyyy-mm-dd h:nn:ss"), QDateTime::currentDateTime());
}

} // namespace

FtpSettings FtpSettings::read(const QString &loggingConfigFile)
{
    const IniFile file(loggingConfigFile, IniFile::Mode::InMemory);
    const QString section = QStringLiteral("FTP");
    FtpSettings settings;
    settings.hostName = file.readString(section, QStringLiteral("HostName")).trimmed();
    settings.userName = file.readString(section, QStringLiteral("UserName"));
    settings.password = file.readString(section, QStringLiteral("Password"));
    settings.passive = file.readBool(section, QStringLiteral("Passive"), true);
    settings.hostDirName = file.readString(section, QStringLiteral("HostDirName"));
    settings.allowPlain = file.readBool(section, QStringLiteral("AllowPlainFTP"), false);
    return settings;
}

QString LoggingConfigFile(const QString &settingsFileBase, const QString &dataFolder)
{
    // Both names are joined without a separator: a base of "x/car" gives "x/car_logging.config",
    // while `dataFolder` has to end with its slash.
    const QString own = settingsFileBase + QStringLiteral("_logging.config");
    return QFileInfo::exists(own) ? own : dataFolder + QStringLiteral("logging.config");
}

struct FtpClient::Handle
{
    Handle()
        : curl(curl_easy_init())
    {
    }
    ~Handle()
    {
        if (curl)
            curl_easy_cleanup(curl); // sends QUIT on an open connection
    }
    CURL *curl;
};

FtpClient::FtpClient() = default;

FtpClient::~FtpClient() = default;

// Destroying the handle closes its connection; the remembered login, password included, goes with
// it.
void FtpClient::quit()
{
    m_handle.reset();
    m_connected = {};
}

FtpUploadResult FtpClient::upload(const FtpSettings &settings, const QString &localFile)
{
    static CurlGlobal global;
    FtpUploadResult result;
    result.hostFile = settings.hostDirName + u'/' + QFileInfo(localFile).fileName();

    // Another server or account: the open connection is closed before a new one is made.
    if (m_handle && (m_connected.hostName != settings.hostName || m_connected.userName != settings.userName ||
                     m_connected.password != settings.password || m_connected.passive != settings.passive ||
                     m_connected.allowPlain != settings.allowPlain))
        quit();
    if (!m_handle)
        m_handle = std::make_unique<Handle>();
    CURL *handle = m_handle->curl;
    // curl_easy_init() can return null. The empty handle is dropped so that the next upload tries
    // to make a new one.
    if (!handle) {
        quit();
        result.outcome = FtpUploadResult::Outcome::CouldNotConnect;
        return result;
    }
    m_connected = settings;

    // The URL brings its own slash after the host. "/logs/a.txt" goes out as "logs/a.txt", which
    // FTP resolves from the login folder, while hostFile keeps the leading slash.
    QString path = result.hostFile;
    while (path.startsWith(u'/'))
        path.remove(0, 1);
    // Slashes stay as folder separators and other special characters are escaped: "run 1.log"
    // becomes "run%201.log".
    const QByteArray url = "ftp://" + settings.hostName.toUtf8() + '/' + QUrl::toPercentEncoding(path, "/");
    const QByteArray user = settings.userName.toUtf8();
    const QByteArray password = settings.password.toUtf8();

    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(handle, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(handle, CURLOPT_PASSWORD, password.constData());
    // The login is a password: without TLS it would cross the network readable by anyone on the way.
    curl_easy_setopt(handle, CURLOPT_USE_SSL, long(settings.allowPlain ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, &readFromFile);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 20L);
    // A stalled transfer is given up rather than holding the upload thread for ever.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, 60L);
    // Uploads run on a worker thread, where curl must not use signals for its timeouts.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
    // "-" selects active mode with the machine's default address. It need not be reset for passive
    // mode, since a change of `passive` brings a new handle.
    if (!settings.passive)
        curl_easy_setopt(handle, CURLOPT_FTPPORT, "-");

    for (int attempt = 1; attempt <= 2; ++attempt) {
        // Opened again for each attempt, so that the second one sends the file from its start. A
        // file that cannot be opened uses up its attempts and ends as NotSent.
        QFile file(localFile);
        if (!file.open(QIODevice::ReadOnly)) {
            result.error = localFile + u": " + file.errorString();
            continue;
        }
        curl_easy_setopt(handle, CURLOPT_READDATA, &file);
        curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
        errorBuffer[0] = 0;
        const CURLcode code = curl_easy_perform(handle);
        // The handle outlives this attempt's QFile and must not keep a pointer to it.
        curl_easy_setopt(handle, CURLOPT_READDATA, nullptr);
        if (code == CURLE_OK) {
            // The error buffer lies on this call's stack, but the handle stays for the next
            // upload.
            curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, nullptr);
            result.outcome =
                attempt == 1 ? FtpUploadResult::Outcome::Sent : FtpUploadResult::Outcome::SentOnRetry;
            return result;
        }
        result.error = QString::fromLocal8Bit(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
        if (code == CURLE_USE_SSL_FAILED)
            result.error += QStringLiteral(": the server offers no TLS, and the login is not sent without it "
                                           "(AllowPlainFTP=1 in the [FTP] section allows plain FTP)");
        // A refused login is not repeated at once. On the second attempt the same codes end as
        // NotSent.
        if (attempt == 1 && isConnectError(code)) {
            quit();
            result.outcome = FtpUploadResult::Outcome::CouldNotConnect;
            return result;
        }
    }
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, nullptr);
    result.outcome = FtpUploadResult::Outcome::NotSent;
    return result;
}

FtpUploadResult UploadFile(const FtpSettings &settings, const QString &localFile)
{
    FtpClient client;
    return client.upload(settings, localFile);
}

QString UploadAnnouncement(const FtpUploadResult &result, const QString &host, const QString &localFile)
{
    switch (result.outcome) {
    case FtpUploadResult::Outcome::Sent:
        return u"File " + localFile + u" Sent to " + host + u':' + result.hostFile + u" @ " + now();
    case FtpUploadResult::Outcome::SentOnRetry:
        return u"File " + localFile + u" Sent to " + host + u'/' + result.hostFile + u" on 2nd attempt. @ " +
               now();
    case FtpUploadResult::Outcome::NotSent:
        return u"File " + localFile + u" NOT Sent.";
    case FtpUploadResult::Outcome::CouldNotConnect:
        return u"File " + localFile + u" NOT Sent. Could not connect to server: " + host;
    }
    return {};
}
