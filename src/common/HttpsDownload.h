#pragma once

#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

class QFile;
class QNetworkAccessManager;
#include <QNetworkReply>

// One file fetched over HTTPS into a folder without losing the copy fetched before: the body goes to
// "<name>.tmp" and only a whole 2xx answer replaces the file, the previous copy kept as "<name>.bak".
// Asynchronous: the caller's event loop runs the transfer, `finished` reports it once. Certificates are
// verified; "http:" and redirects away from HTTPS are refused.
class HttpsDownload : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 MaxBytes = qint64(256) << 20;
    static constexpr int TransferTimeoutMs = 30000;

    struct Result
    {
        bool ok = false;
        QString file; // the target file
        qint64 bytes = 0;
        QString error; // why the previous copy was kept
    };

    explicit HttpsDownload(QNetworkAccessManager *manager, QObject *parent = nullptr);
    ~HttpsDownload() override;

    // Trust added for tests and private servers; verification stays on.
    void setSslConfiguration(const QSslConfiguration &configuration) { m_ssl = configuration; }
    // Redirects are followed only on the requested host (and port), for files that must come from it.
    void setSameHostOnly(bool sameHost) { m_sameHost = sameHost; }

    // Fetches `url` into `targetFile`; false (and `finished` with the reason) when it cannot start.
    bool start(const QUrl &url, const QString &targetFile);
    bool isRunning() const { return m_reply != nullptr; }
    void abort();

    // The file a URL downloads to in `folder`: its last path part decoded and made a safe file name.
    static QString targetFileFor(const QUrl &url, const QString &folder);

Q_SIGNALS:
    void progress(qint64 received, qint64 total);
    void finished(const HttpsDownload::Result &result);

private:
    void readBody();
    bool append(const QByteArray &chunk);
    void complete();
    void fail(const QString &error);

    QNetworkAccessManager *m_manager;
    QSslConfiguration m_ssl = QSslConfiguration::defaultConfiguration();
    bool m_sameHost = false;
    QPointer<QNetworkReply> m_reply;
    QFile *m_tmp = nullptr;
    QString m_target;
    qint64 m_received = 0;
    QString m_abortReason;
};

// Moves `file` aside to "<name>.bak" (an older one removed) and `tmp` into its place; every step checked.
bool ReplaceKeepingBackup(const QString &tmp, const QString &file, QString *error);
