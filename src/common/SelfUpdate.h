#pragma once

#include "common/HttpsDownload.h"
#include "common/UpdateCheck.h"
#include "common/UpdateInstall.h"

#include <QObject>
#include <QTemporaryDir>

// About's update logic: asks the configured update server ([Updater] Host) what it offers, downloads the
// offered file into the download folder and installs it. The file is taken only from that server and only
// when its SHA-256 is the one the update information names ([Updater] SHA256), checked after the download
// and again before the install. The About window calls checkUpdate(),
// downloadUpdate() and install() and shows what the signals report; nothing here touches a widget.
class SelfUpdate : public QObject
{
    Q_OBJECT

public:
    SelfUpdate(QNetworkAccessManager *manager, const QString &programFile, const QString &currentVersion,
               QObject *parent = nullptr);

    void setHost(const QString &host) { m_host = host.trimmed(); }
    void setDownloadFolder(const QString &folder) { m_downloadFolder = folder; }
    void setSslConfiguration(const QSslConfiguration &configuration);
    QString downloadFolder() const { return m_downloadFolder; }

    // Starts a check; `checked` reports it. With no host set it only says which key to set.
    void checkUpdate();
    // Starts downloading the offered file; `downloaded` reports it. Nothing happens without an offer.
    void downloadUpdate();
    // Installs the downloaded file; the caller quits without questions when the result says restart.
    UpdateInstall::Result install(UpdateInstall steps) const;

    const UpdateInfo &offer() const { return m_offer; }
    bool needUpdate() const { return NeedUpdateVersion(m_offer.version, m_currentVersion); }
    QString downloadedName() const;

Q_SIGNALS:
    void logLine(const QString &line);
    void logReplaced(const QString &text); // the server answered something else; shown instead of the log
    void connectionText(const QString &text);
    void checked(bool newerOffered);
    void downloaded(bool ok);

private:
    QString m_programFile;
    QString m_currentVersion;
    QString m_host;
    QString m_downloadFolder;
    HttpsDownload m_check;
    HttpsDownload m_download;
    QTemporaryDir m_checkFolder;
    UpdateInfo m_offer;
};
