/*
 * Downloads one file at a time through a temporary file and swaps it in once the answer has passed
 * its checks. After start, the reply's signals drive the work: readBody passes each chunk to
 * append, and complete judges the outcome and either replaces the target or calls fail. A reason
 * stored in m_abortReason before the reply is aborted travels to complete that way. The temporary
 * file belongs to this object from start until complete or fail deletes it.
 */
#include "common/HttpsDownload.h"

#include "common/FileNames.h"
#include "common/UrlText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// Swaps the last suffix only: setup.exe gives setup.bak, and data.tar.gz gives data.tar.bak.
QString withExtension(const QString &file, const QString &extension)
{
    const QFileInfo info(file);
    const QString base = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
    return info.dir().filePath(base + extension);
}

} // namespace

// The order matters because QFile::rename refuses an existing destination: the old backup goes
// first, then the current file becomes the backup, then tmp takes the freed name. On failure tmp
// is left for the caller to remove.
bool ReplaceKeepingBackup(const QString &tmp, const QString &file, QString *error)
{
    const QString bak = withExtension(file, QStringLiteral(".bak"));
    if (QFile::exists(file)) {
        if (QFile::exists(bak) && !QFile::remove(bak)) {
            *error =
                QStringLiteral("Could not delete previous file %1.\r\nPlease rename or delete the file and "
                               "try to download the update again.")
                    .arg(QDir::toNativeSeparators(bak));
            return false;
        }
        if (!QFile::rename(file, bak)) {
            *error =
                QStringLiteral("Could not rename %1.\r\nPlease rename or delete the file and try to download "
                               "the update again.")
                    .arg(QDir::toNativeSeparators(file));
            return false;
        }
    }
    if (!QFile::rename(tmp, file)) {
        *error = QStringLiteral("Could not rename %1.\r\nPlease try to download the update again.")
                     .arg(QDir::toNativeSeparators(tmp));
        // Put the previous copy back so the folder holds what it held before.
        if (!QFile::exists(file) && QFile::exists(bak))
            QFile::rename(bak, file);
        return false;
    }
    return true;
}

HttpsDownload::HttpsDownload(QNetworkAccessManager *manager, QObject *parent)
    : QObject(parent)
    , m_manager(manager)
{
}

HttpsDownload::~HttpsDownload()
{
    // Disconnecting comes first because abort emits finished, which would otherwise run complete
    // on an object being destroyed.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    if (m_tmp) {
        m_tmp->remove();
        delete m_tmp;
    }
}

QString HttpsDownload::targetFileFor(const QUrl &url, const QString &folder)
{
    // The path is passed on still encoded, so an escaped slash (%2F) is not yet a separator when
    // the last part is looked for.
    QString name = SanitizeFileName(UrlFileNamePart(url.path(QUrl::FullyEncoded), QStringLiteral("/")));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("download");
    return QDir(folder).filePath(name);
}

bool HttpsDownload::start(const QUrl &url, const QString &targetFile)
{
    // A second start during a transfer returns false without emitting finished, and leaves the
    // target, count and reason of the running one untouched.
    if (m_reply)
        return false;
    m_target = targetFile;
    m_received = 0;
    m_abortReason.clear();
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 || url.host().isEmpty()) {
        // Here and in the two checks below, fail emits finished before start returns, so a handler
        // must be connected beforehand and be ready for an immediate call.
        fail(QStringLiteral("Refused to download %1: only https addresses are allowed.")
                 .arg(url.toDisplayString()));
        return false;
    }
    m_tmp = new QFile(withExtension(targetFile, QStringLiteral(".tmp")));
    if (m_tmp->exists() && !m_tmp->remove()) {
        fail(QStringLiteral("Could not download file. Please restart the software and try again."));
        return false;
    }
    if (!m_tmp->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fail(QStringLiteral("Could not create %1: %2").arg(m_tmp->fileName(), m_tmp->errorString()));
        return false;
    }

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Mozilla/4.0"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         m_sameHost ? QNetworkRequest::SameOriginRedirectPolicy
                                    : QNetworkRequest::NoLessSafeRedirectPolicy);
    // This limits the time without any data moving, not the length of the whole download, so a
    // slow but steady transfer goes on.
    request.setTransferTimeout(TransferTimeoutMs);
    request.setSslConfiguration(m_ssl);
    m_reply = m_manager->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpsDownload::readBody);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &HttpsDownload::progress);
    connect(m_reply, &QNetworkReply::finished, this, &HttpsDownload::complete);
    return true;
}

void HttpsDownload::abort()
{
    if (m_reply) {
        // Stored before the abort, since abort emits finished and complete then reads the reason.
        m_abortReason = QStringLiteral("Download cancelled.");
        m_reply->abort();
    }
}

void HttpsDownload::readBody()
{
    if (m_reply && !append(m_reply->readAll()))
        m_reply->abort();
}

bool HttpsDownload::append(const QByteArray &chunk)
{
    // Counted before the limit check, so the size reported for a refused download includes the
    // chunk that went over and was not written.
    m_received += chunk.size();
    if (m_received > MaxBytes) {
        m_abortReason = QStringLiteral("The download is larger than %1 MiB.").arg(MaxBytes >> 20);
        return false;
    }
    if (m_tmp->write(chunk) != chunk.size()) {
        m_abortReason = QStringLiteral("Could not write %1: %2").arg(m_tmp->fileName(), m_tmp->errorString());
        return false;
    }
    return true;
}

void HttpsDownload::complete()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    // Cleared before any signal goes out: isRunning is already false when finished is emitted, so
    // its handler may start the next download. The reply is deleted later because this runs inside
    // its own signal.
    m_reply = nullptr;
    reply->deleteLater();
    // Takes what arrived after the last readyRead. If append refuses it, the reason is picked up
    // just below.
    if (reply->error() == QNetworkReply::NoError && m_abortReason.isEmpty())
        append(reply->readAll());

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // The first reason found wins, and our own comes first because an abort also leaves a general
    // "cancelled" error in the reply.
    QString error = m_abortReason;
    if (error.isEmpty() && reply->error() != QNetworkReply::NoError)
        error = reply->errorString();
    if (error.isEmpty() && (status < 200 || status > 299))
        error = QStringLiteral("The server answered %1 %2.")
                    .arg(status)
                    .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    // Checked only when the server announced a length: 1000 announced and 900 received is an error
    // even with status 200.
    if (error.isEmpty() && length.isValid() && length.toLongLong() != m_received)
        error = QStringLiteral("The download was cut short: %1 of %2 bytes.")
                    .arg(m_received)
                    .arg(length.toLongLong());
    // Flushing brings out a write error, such as a full disk, while the previous copy is still
    // untouched.
    if (error.isEmpty() && !m_tmp->flush())
        error = m_tmp->errorString();
    m_tmp->close();
    if (!error.isEmpty()) {
        fail(error);
        return;
    }
    const QString tmpName = m_tmp->fileName();
    delete m_tmp;
    m_tmp = nullptr;
    Result result;
    result.file = m_target;
    result.bytes = m_received;
    result.ok = ReplaceKeepingBackup(tmpName, m_target, &result.error);
    if (!result.ok)
        QFile::remove(tmpName);
    Q_EMIT finished(result);
}

// Leaves no temporary file behind and emits last, with m_tmp already null, so a handler can call
// start again.
void HttpsDownload::fail(const QString &error)
{
    if (m_tmp) {
        m_tmp->remove();
        delete m_tmp;
        m_tmp = nullptr;
    }
    Result result;
    result.file = m_target;
    result.bytes = m_received;
    result.error = error;
    Q_EMIT finished(result);
}
