/*
 * Runs one install as a chain of start, download, digest check and unpacking, with the outcome
 * reported through finished. The settings given to start are kept in m_settings because the digest
 * and the target folder are needed only after the download. A failure at any step reports its
 * error and skips the steps after it.
 */
#include "bridge/BridgeHelperInstall.h"

#include "common/ExtractWithBackups.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// Hashes the file as a stream without loading it whole. A file that cannot be opened or read gives
// an empty text, which cannot equal a digest of 64 digits.
QString fileSha256(const QString &fileName)
{
    QFile file(fileName);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

BridgeHelperInstall::BridgeHelperInstall(QObject *parent)
    : QObject(parent)
    , m_download(&m_manager)
    , m_downloadFolder(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation))
{
    m_download.setSameHostOnly(true);
    // Queued, so hashing and unpacking run from the event loop after the code that emitted the
    // signal has returned.
    connect(&m_download, &HttpsDownload::finished, this, &BridgeHelperInstall::downloaded,
            Qt::QueuedConnection);
}

QString BridgeHelperInstall::missingSettingsText(const BridgeHelperSettings &settings,
                                                 const QString &settingsFile)
{
    // Both letter cases are accepted here because the comparison with the computed digest ignores
    // case too.
    static const QRegularExpression digest(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    const QUrl url(settings.archiveUrl);
    if (url.isValid() && url.scheme().compare(QLatin1StringView("https"), Qt::CaseInsensitive) == 0 &&
        !url.host().isEmpty() && digest.match(settings.archiveSha256).hasMatch())
        return {};
    return QStringLiteral("ZembritOdranBridge is installed only from a configured archive: set "
                          "HelperArchiveUrl (the https:// address of the helper's zip archive) and "
                          "HelperArchiveSha256 (its SHA-256 as 64 hexadecimal digits) in the section "
                          "[frmOdranModule] of %1, or copy the helper to %2.")
        .arg(settingsFile, settings.timingProgram);
}

QString BridgeHelperInstall::siteName(const BridgeHelperSettings &settings)
{
    return QUrl(settings.archiveUrl).host();
}

void BridgeHelperInstall::setSslConfiguration(const QSslConfiguration &configuration)
{
    m_download.setSslConfiguration(configuration);
}

void BridgeHelperInstall::start(const BridgeHelperSettings &settings)
{
    m_settings = settings;
    const QString refusal = missingSettingsText(settings, QString());
    // The folder is created only once the settings pass. A refusal is emitted before start
    // returns, so receivers must be connected before the call.
    if (!refusal.isEmpty() || !QDir().mkpath(m_downloadFolder)) {
        Q_EMIT finished({false,
                         refusal.isEmpty() ? QStringLiteral("Could not create ") + m_downloadFolder : refusal,
                         {}});
        return;
    }
    const QUrl url(settings.archiveUrl);
    m_download.start(url, HttpsDownload::targetFileFor(url, m_downloadFolder));
}

void BridgeHelperInstall::downloaded(const HttpsDownload::Result &download)
{
    if (!download.ok) {
        Q_EMIT finished({false, download.error, {}});
        return;
    }
    const QString actual = fileSha256(download.file);
    // An unreadable download ends here as well, with an empty digest in the message.
    if (actual.compare(m_settings.archiveSha256, Qt::CaseInsensitive) != 0) {
        Q_EMIT finished(
            {false,
             QStringLiteral("The SHA-256 of %1 is %2, not the configured %3; nothing was unpacked.")
                 .arg(download.file, actual, m_settings.archiveSha256),
             {}});
        return;
    }
    // The target is the folder of the timing program, not the download folder, so the archive's
    // relative paths start beside the helper.
    const ZipArchive::Extraction extraction =
        ExtractZipWithBackups(download.file, QFileInfo(m_settings.timingProgram).absolutePath());
    Q_EMIT finished({extraction.ok, extraction.error, extraction.files});
}
