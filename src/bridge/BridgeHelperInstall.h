#pragma once

#include "bridge/BridgeHelpers.h"
#include "common/HttpsDownload.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QSslConfiguration>

// Fetches the helper's zip archive from the configured HTTPS address and unpacks it into the timing helper's
// folder: the archive's SHA-256 must equal the configured one before anything is unpacked, every entry must
// land inside the folder, and each file it replaces is kept aside under a time-stamped name. Nothing is
// fetched unless both are configured, and nothing that is unpacked is started here.
class BridgeHelperInstall : public QObject
{
    Q_OBJECT

public:
    struct Result
    {
        bool ok = false;   // the archive was fetched, checked and unpacked
        QString error;     // why not
        QStringList files; // what it unpacked
    };

    explicit BridgeHelperInstall(QObject *parent = nullptr);

    // The text asking for the two settings when either is missing; empty when both are set.
    static QString missingSettingsText(const BridgeHelperSettings &settings, const QString &settingsFile);
    // The archive's host, for the caption while it downloads.
    static QString siteName(const BridgeHelperSettings &settings);

    // Trust added for tests and private servers; verification stays on.
    void setSslConfiguration(const QSslConfiguration &configuration);
    void setDownloadFolder(const QString &folder) { m_downloadFolder = folder; }

    // Starts the download; `finished` reports once (also when it cannot start).
    void start(const BridgeHelperSettings &settings);
    bool isRunning() const { return m_download.isRunning(); }

Q_SIGNALS:
    void finished(const BridgeHelperInstall::Result &result);

private:
    void downloaded(const HttpsDownload::Result &download);

    QNetworkAccessManager m_manager;
    HttpsDownload m_download;
    BridgeHelperSettings m_settings;
    QString m_downloadFolder;
};
