/*
 * Carries an update through three steps. checkUpdate fetches the server's answer into a temporary
 * folder, where the finished handler reads it into m_offer; downloadUpdate fetches the file that
 * offer names; install checks the file again and hands it to an UpdateInstall. All three share
 * m_offer, so a successful check has to come first. The first two report through signals sent from
 * the handlers connected in the constructor, while install returns its result directly.
 */
#include "common/SelfUpdate.h"

#include "common/LocalSystem.h"
#include "common/ProgramFiles.h"
#include "common/UrlText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

SelfUpdate::SelfUpdate(QNetworkAccessManager *manager, const QString &programFile,
                       const QString &currentVersion, QObject *parent)
    : QObject(parent)
    , m_programFile(programFile)
    , m_currentVersion(currentVersion.trimmed())
    , m_downloadFolder(GetKnownFolderPath(KnownFolder::Downloads))
    , m_check(manager)
    , m_download(manager)
{
    // Set on the file download only; the check keeps its default.
    m_download.setSameHostOnly(true);
    connect(&m_check, &HttpsDownload::finished, this, [this](const HttpsDownload::Result &result) {
        if (!result.ok) {
            Q_EMIT logLine(QStringLiteral("Could not reach update server: ") + result.error);
            Q_EMIT checked(false);
            return;
        }
        // Stored before it is judged, so an answer that cannot be used also replaces the former
        // offer.
        m_offer = ReadUpdateInfo(result.file);
        if (!m_offer.found()) {
            // The server did answer, but not with update information. Its own words are shown
            // ahead of the message, or nothing when the file cannot be opened.
            QFile answer(result.file);
            const QString text =
                answer.open(QIODevice::ReadOnly) ? QString::fromUtf8(answer.readAll()) : QString();
            Q_EMIT logReplaced(text +
                               QStringLiteral("\r\nConnection to Server failed. Update Information not "
                                              "available. Please try again later."));
            Q_EMIT checked(false);
            return;
        }
        for (const QString &line : UpdateInfoLines(m_offer))
            Q_EMIT logLine(line);
        // An unreadable date is only logged; the offer stays valid.
        if (!m_offer.date.isValid())
            Q_EMIT logLine(
                QStringLiteral("The update's date \"%1\" is not month/day/year.").arg(m_offer.dateText));
        Q_EMIT connectionText(UpdateVersionText(m_currentVersion, m_offer.version));
        Q_EMIT checked(needUpdate());
    });
    connect(&m_download, &HttpsDownload::progress, this, [this](qint64 received, qint64 total) {
        Q_EMIT connectionText(DownloadProgressText(received, total));
    });
    connect(&m_download, &HttpsDownload::finished, this, [this](const HttpsDownload::Result &result) {
        if (!result.ok) {
            Q_EMIT logLine(QStringLiteral("*** ") + result.error);
            Q_EMIT downloaded(false);
            return;
        }
        // The refusal functions return the reason as text, and an empty text means accepted.
        const QString refusal = UpdateFileRefusal(result.file, m_offer.sha256);
        if (!refusal.isEmpty()) {
            // A refused file is deleted so that it does not stay in the download folder under the
            // name install looks for.
            QFile::remove(result.file);
            Q_EMIT logLine(QStringLiteral("*** ") + refusal);
            Q_EMIT downloaded(false);
            return;
        }
        Q_EMIT logLine(QStringLiteral("Update %1 downloaded, %2 bytes to %3")
                           .arg(downloadedName())
                           .arg(result.bytes)
                           .arg(QDir::toNativeSeparators(m_downloadFolder)));
        Q_EMIT logLine(QStringLiteral("Update downloaded and ready to install."));
        Q_EMIT logLine(QStringLiteral("Please click Install Update to complete the installation."));
        Q_EMIT downloaded(true);
    });
}

void SelfUpdate::setSslConfiguration(const QSslConfiguration &configuration)
{
    // Both transfers get the same configuration, so check and download connect on the same terms.
    m_check.setSslConfiguration(configuration);
    m_download.setSslConfiguration(configuration);
}

QString SelfUpdate::downloadedName() const
{
    // Worked out from the offer each time and not stored. It uses the same targetFileFor call as
    // the download, so log, download and install agree on the name.
    return QFileInfo(HttpsDownload::targetFileFor(QUrl(m_offer.url), m_downloadFolder)).fileName();
}

void SelfUpdate::checkUpdate()
{
    const QUrl url = UpdateCheckUrl(m_host, QFileInfo(m_programFile).fileName(), GetLocalComputerName(),
                                    GetLocalUserName(), m_currentVersion);
    if (url.isEmpty()) {
        Q_EMIT logLine(
            QStringLiteral("No update server is set: set Host in the [Updater] section of the settings."));
        Q_EMIT checked(false);
        return;
    }
    // A second call during a check is dropped without a signal; the running check still sends its
    // one `checked`.
    if (m_check.isRunning())
        return;
    // Cleared before the request, so that a check that fails cannot leave an earlier offer behind
    // for downloadUpdate.
    m_offer = UpdateInfo();
    Q_EMIT logLine(QStringLiteral("Connecting to server: ") + url.toString(QUrl::RemoveQuery));
    m_check.start(url, HttpsDownload::targetFileFor(url, m_checkFolder.path()));
}

void SelfUpdate::downloadUpdate()
{
    // No signal is sent on this path, so a caller must not wait for `downloaded` without an offer.
    if (m_offer.url.isEmpty() || m_download.isRunning())
        return;
    // The offer is judged against the host before anything is fetched; the file's hash can only be
    // tested once it has arrived.
    const QString refusal = UpdateOfferRefusal(m_offer, m_host);
    if (!refusal.isEmpty()) {
        Q_EMIT logLine(QStringLiteral("*** ") + refusal);
        Q_EMIT downloaded(false);
        return;
    }
    const QUrl url(m_offer.url);
    Q_EMIT logLine(QStringLiteral("Downloading %1 to %2")
                       .arg(m_offer.url, HttpsDownload::targetFileFor(url, m_downloadFolder)));
    QDir().mkpath(m_downloadFolder);
    m_download.start(url, HttpsDownload::targetFileFor(url, m_downloadFolder));
}

UpdateInstall::Result SelfUpdate::install(UpdateInstall steps) const
{
    // Checked again: the file waited in the download folder, which other programs write to.
    QString refusal = UpdateOfferRefusal(m_offer, m_host);
    // The path is built anew from the current download folder, so setDownloadFolder must not be
    // called between download and install.
    if (refusal.isEmpty())
        refusal = UpdateFileRefusal(QDir(m_downloadFolder).filePath(downloadedName()), m_offer.sha256);
    if (!refusal.isEmpty()) {
        // A refusal looks like any other install result, with the message repeated in its log; no
        // signal is sent.
        UpdateInstall::Result refused;
        refused.message = QStringLiteral("*** ") + refusal;
        refused.log << refused.message;
        return refused;
    }
    // These three fields overwrite what the caller set; the rest of `steps` is used as given. It
    // is a copy, so the caller's object does not change.
    steps.programFile = m_programFile;
    steps.currentVersion = m_currentVersion;
    steps.downloadFolder = m_downloadFolder;
    return steps.install(downloadedName());
}
