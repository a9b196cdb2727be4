#pragma once

#include "common/HttpsDownload.h"
#include "session/OrderRecords.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslConfiguration>
#include <QUrl>

class Announcements;

// File > Get Entry List and Save Entry List. Get fetches the general entry lists and those of each class
// from the server set in [EntryList] Host, over HTTPS one after the other, installs every whole download in
// the data folder (where ImportEntryList reads them), then has every live car read its entry. Save writes
// the lists from the live competitor records.
class EntryListCommands : public QObject
{
    Q_OBJECT

public:
    explicit EntryListCommands(Announcements &announcements, QObject *parent = nullptr);
    ~EntryListCommands() override;

    // Where downloads land before they are installed: the user's downloads folder until set.
    void setDownloadFolder(const QString &folder) { m_downloadFolder = folder; }
    QString downloadFolder() const;
    // Trust added for tests and private servers; verification stays on.
    void setSslConfiguration(const QSslConfiguration &configuration) { m_ssl = configuration; }

    // The addresses fetched, in order: "EntryList.txt", "EntryList.ini", then "<class>.txt" and "<class>.ini"
    // for each class, the class name one path segment; none without a host.
    static QList<QUrl> EntryListUrls(const QString &host, const ArrayOfLeaders &classes);

    // Get Entry List for the session's classes. False when it cannot start: no host is set (the user is
    // told which key to set) or a fetch is still under way.
    bool getEntryList(const QString &host);
    bool isRunning() const { return m_download != nullptr; }

    // Save Entry List: into "EntryList.txt" of the data folder, or the file the user chooses; cancelling the
    // choice writes nothing. The logging configuration's [FTP] BackupFiles sets the old files aside first.
    void saveEntryList(bool chooseFile);

Q_SIGNALS:
    // Get Entry List is over: every car has read its entry list.
    void entryListsImported();

private:
    void fetchNext();
    void fetched(const HttpsDownload::Result &result);
    void install(const QString &downloaded);
    void importAll();

    Announcements &m_announcements;
    QNetworkAccessManager m_manager;
    QSslConfiguration m_ssl = QSslConfiguration::defaultConfiguration();
    QString m_downloadFolder;
    QList<QUrl> m_pending;
    QUrl m_current;
    HttpsDownload *m_download = nullptr;
};
