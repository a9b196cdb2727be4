/*
 * Fetches entry lists from a server into the download folder, installs them in the data folder and
 * applies them to the live cars; it also saves the current list. getEntryList fills a queue that
 * fetchNext and fetched work through one file at a time, driven by the event loop. A list that
 * fails is reported and passed over, and importAll runs once the queue is empty. m_current and
 * m_download describe the transfer in progress.
 */
#include "mainwindow/EntryListCommands.h"

#include "common/DataFolder.h"
#include "common/ProgramFiles.h"
#include "input/FtpUpload.h"
#include "platform/Announcements.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/EntryList.h"
#include "session/EntryListSave.h"
#include "session/ModelGlobals.h"

#include <QDir>
#include <QFileInfo>
#include <filesystem>

namespace {

const QString ListFolder = QStringLiteral("/Logfiles/Gaskorn/");
// "EntryList.txt" and "EntryList.ini" come first; the class lists follow.
constexpr qsizetype GeneralListCount = 2;

QUrl listUrl(const QString &host, const QString &encodedName)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setAuthority(host);
    // The name arrives percent-encoded. The default mode of setPath would take "%" literally and
    // turn "GT%203.txt" into "GT%25203.txt"; the tolerant mode keeps the encoding.
    url.setPath(ListFolder + encodedName, QUrl::TolerantMode);
    return url;
}

// A list's address as the text log and the announcements show it: a password given with the server stays
// out of both.
QString shown(const QUrl &url)
{
    return url.toString(QUrl::RemovePassword);
}

// A download's error text, which may name the address it failed on, without the password.
QString withoutPassword(QString text, const QUrl &url)
{
    // The error may quote the address in either form, so both are masked: a password "p@ss" can
    // also appear as "p%40ss".
    for (const QUrl::ComponentFormattingOption format : {QUrl::FullyDecoded, QUrl::FullyEncoded})
        if (const QString password = url.password(format); !password.isEmpty())
            text.replace(password, QStringLiteral("***"));
    return text;
}

// Moves `from` over `to` in one step where the folders allow it, so a failed move never loses `to`.
bool replaceFile(const QString &from, const QString &to)
{
    std::error_code error;
    // This rename replaces an existing target, which QFile::rename refuses to do. The overload
    // with an error code reports a failure without throwing.
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(),
                            error);
    return !error;
}

} // namespace

EntryListCommands::EntryListCommands(Announcements &announcements, QObject *parent)
    : QObject(parent)
    , m_announcements(announcements)
{
}

EntryListCommands::~EntryListCommands()
{
    // Before the network manager goes: the download's reply belongs to it.
    delete m_download;
}

// A folder set on the object comes first, then the system's download folder, then "Downloads/" in
// the data folder. Each result ends with "/", so a file name can be appended directly.
QString EntryListCommands::downloadFolder() const
{
    const QString folder =
        m_downloadFolder.isEmpty() ? GetKnownFolderPath(KnownFolder::Downloads) : m_downloadFolder;
    if (folder.isEmpty())
        return DataFolder + QStringLiteral("Downloads/");
    return QDir(folder).path() + u'/';
}

// Gives a .txt and .ini pair for the general list and for each class: two classes make six
// addresses. The result is all or nothing, since a single invalid address empties it, and
// getEntryList reads an empty list as an unusable host.
QList<QUrl> EntryListCommands::EntryListUrls(const QString &host, const ArrayOfLeaders &classes)
{
    if (host.trimmed().isEmpty())
        return {};
    QList<QUrl> urls = {listUrl(host.trimmed(), QStringLiteral("EntryList.txt")),
                        listUrl(host.trimmed(), QStringLiteral("EntryList.ini"))};
    for (const TClassLeader &leader : classes) {
        // Encoding keeps the whole class name in one path segment: "A/B" becomes "A%2FB" instead
        // of a folder and a file.
        const QString name = QString::fromLatin1(QUrl::toPercentEncoding(leader.Class));
        urls << listUrl(host.trimmed(), name + u".txt") << listUrl(host.trimmed(), name + u".ini");
    }
    for (const QUrl &url : std::as_const(urls)) {
        if (!url.isValid())
            return {};
    }
    return urls;
}

// Returns true once the downloads have been started, not when they are done. False means that a
// run is already under way or that the host gave no addresses.
bool EntryListCommands::getEntryList(const QString &host)
{
    if (isRunning())
        return false;
    m_pending = EntryListUrls(host, ClassLeaders);
    if (m_pending.isEmpty()) {
        Dialogs::current().showMessage(
            host.trimmed().isEmpty()
                ? QStringLiteral(
                      "No entry list server is set: set Host in the [EntryList] section of the settings.")
                : QStringLiteral(
                      "The entry list server \"%1\" in the [EntryList] section of the settings is not "
                      "a host name.")
                      .arg(host));
        return false;
    }
    // A class named like one of the program's own files ("Drivers", the program's name) would replace it.
    for (qsizetype i = m_pending.size() - 1; i >= GeneralListCount; --i) {
        const QString name =
            QFileInfo(HttpsDownload::targetFileFor(m_pending.at(i), downloadFolder())).fileName();
        if (!IsProgramDataFile(name))
            continue;
        const QString refusal =
            QStringLiteral("Entry list ") + shown(m_pending.at(i)) +
            QStringLiteral(" refused: a class list must not replace the program's own file ") + name + u'.';
        LogFile().writeLine(QStringLiteral("Get Entry List: ") + refusal);
        m_announcements.post(refusal);
        m_pending.removeAt(i);
    }
    QDir().mkpath(downloadFolder());
    fetchNext();
    return true;
}

void EntryListCommands::fetchNext()
{
    if (m_pending.isEmpty()) {
        // The last download has already been scheduled for deletion by fetched(), so the pointer
        // is cleared before the import begins.
        m_download = nullptr;
        importAll();
        return;
    }
    m_current = m_pending.takeFirst();
    m_download = new HttpsDownload(&m_manager, this);
    m_download->setSslConfiguration(m_ssl);
    // The queued connection runs fetched() from the event loop, after the download has returned
    // from its signal. Even a start that fails at once cannot nest one fetchNext() inside another.
    connect(m_download, &HttpsDownload::finished, this, &EntryListCommands::fetched, Qt::QueuedConnection);
    const QString target = HttpsDownload::targetFileFor(m_current, downloadFolder());
    m_announcements.post(QStringLiteral("Downloading ") + shown(m_current) + QStringLiteral(" to ") + target);
    m_download->start(m_current, target);
}

void EntryListCommands::fetched(const HttpsDownload::Result &result)
{
    m_download->deleteLater();
    if (result.ok) {
        install(result.file);
    } else {
        // The log receives the detailed error with the password masked; the announcement says only
        // that the list was not found.
        LogFile().writeLine(QStringLiteral("Get Entry List: ") + shown(m_current) + QStringLiteral(": ") +
                            withoutPassword(result.error, m_current));
        m_announcements.post(shown(m_current) + QStringLiteral(" not found."));
    }
    fetchNext();
}

void EntryListCommands::install(const QString &downloaded)
{
    const QString target = DataFolder + QFileInfo(downloaded).fileName();
    // Staged beside the target first: the move between folders may copy, and only a whole copy replaces the
    // installed list.
    const QString staged = target + QStringLiteral(".part");
    // QFile::rename does not overwrite, so a staged file left by an earlier run would block the
    // move.
    QFile::remove(staged);
    if (!QFile::rename(downloaded, staged)) {
        LogFile().writeLine(QStringLiteral("Get Entry List: could not move ") + downloaded +
                            QStringLiteral(" to ") + DataFolder);
        return;
    }
    if (!replaceFile(staged, target)) {
        LogFile().writeLine(QStringLiteral("Get Entry List: could not replace ") + target);
        // Puts the download back under its own name, so the new list is kept although the
        // installed one stays in use.
        QFile::rename(staged, downloaded);
        return;
    }
    m_announcements.post(QStringLiteral("Downloaded ") + downloaded + QStringLiteral(", renamed to ") +
                         target);
}

// Also runs when some or all of the downloads failed. The signal follows the loop, so its
// receivers see the cars after the last import.
void EntryListCommands::importAll()
{
    for (TCompetitorInfo &car : LiveCompetitors)
        ImportEntryList(car);
    Q_EMIT entryListsImported();
}

void EntryListCommands::saveEntryList(bool chooseFile)
{
    const IniFile logging(LoggingConfigFile(SettingsFileBase, DataFolder), IniFile::Mode::InMemory);
    const bool backup = logging.readBool(QStringLiteral("FTP"), QStringLiteral("BackupFiles"), false);
    QString textFile = DataFolder + QStringLiteral("EntryList.txt");
    if (chooseFile) {
        // A cancelled dialog ends the command before anything is written. Without the dialog, the
        // list goes to EntryList.txt in the data folder.
        const std::optional<QString> chosen = Dialogs::current().saveFile(
            {QStringLiteral("Open Entry List"), QStringLiteral("EntryList|*.txt|All Files|*.*"), DataFolder,
             QString(), QStringLiteral("txt")});
        if (!chosen)
            return;
        textFile = *chosen;
    }
    QString error;
    if (!SaveEntryLists(textFile, LiveCompetitors, ClassLeaders, backup, QDateTime::currentDateTime(),
                        &error))
        Dialogs::current().showError(error);
}
