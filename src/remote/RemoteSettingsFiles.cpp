/*
 * Turns settings files into a JSON list for the link and puts a received list on disk. Collect
 * reads the files, blanks their secrets and adds them up against a byte budget. Write takes the
 * opposite path: SafeName reduces the received name, targetBeside or targetInFolder picks the
 * path, and the data is decoded, blanked again and handed to writePrivateFile. Nothing is kept
 * between calls, and a RemoteError ends the whole run, not just the one entry.
 */
#include "RemoteSettingsFiles.h"

#include "RemoteProtocol.h"
#include "common/SettingsSecrets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>

namespace {

// Written through a private temporary file that then takes the name: the file is never readable by others,
// never half-written, and a symbolic link standing at the name is replaced instead of followed.
void writePrivateFile(const QString &path, const QByteArray &bytes)
{
    // The temporary file lies in the target's own folder, so the rename stays within one file
    // system. Auto-removal is on until the rename has succeeded, so a throw leaves no temporary
    // behind.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        throw RemoteError(QStringLiteral("cannot write ") + path);
    file.close();
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(file.fileName()).toStdString(),
                            QFile::encodeName(path).toStdString(), error);
    if (error)
        throw RemoteError(QStringLiteral("cannot write ") + path);
    file.setAutoRemove(false);
}

QString targetBeside(const QString &safeName, const QStringList &own, const QString &stamp)
{
    // With own files app.ini and layout.json and the stamp S, a received APP.INI goes to S.ini and
    // layout.json to S_layout.json: the added base name keeps later files from taking the first
    // one's name.
    for (qsizetype index = 0; index < own.size(); ++index) {
        const QFileInfo entry(own.at(index));
        if (own.at(index).isEmpty() || entry.fileName().compare(safeName, Qt::CaseInsensitive) != 0)
            continue;
        const QString suffix = entry.suffix().isEmpty() ? QString() : u'.' + entry.suffix();
        const QString name = index == 0 ? stamp : stamp + u'_' + entry.completeBaseName();
        return entry.dir().filePath(name + suffix);
    }
    return {};
}

QString targetInFolder(const QString &safeName, const QString &dest)
{
    // A name no file can have is refused before anything is made.
    if (safeName.contains(QChar(0)))
        throw RemoteError(QStringLiteral("invalid file name"));
    if (!QDir().mkpath(dest))
        throw RemoteError(QStringLiteral("cannot create folder ") + dest);
    const QString target = QDir(dest).filePath(safeName);
    const QFileInfo existing(target);
    // A symbolic link gets no backup: the later rename replaces the link itself and leaves the
    // file it points to as it was.
    if (existing.isFile() && !existing.isSymLink()) {
        QFile file(target);
        if (!file.open(QIODevice::ReadOnly))
            throw RemoteError(QStringLiteral("cannot read ") + target);
        writePrivateFile(target + QStringLiteral(".bak"), file.readAll());
    }
    return target;
}

} // namespace

namespace RemoteSettings {

QString Tag(const QString &name)
{
    QString tag = name;
    // Goes by UTF-16 units: "Büro 2" becomes "B_ro_2", and a character of two units becomes two
    // underscores.
    for (QChar &c : tag) {
        const char16_t u = c.unicode();
        const bool kept = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                          u == '-' || u == '_';
        if (!kept)
            c = u'_';
    }
    return tag.isEmpty() ? QStringLiteral("remote") : tag;
}

QJsonArray Collect(const QStringList &files, qint64 budget)
{
    QJsonArray list;
    // The brackets, then per entry {"d":"…","n":"…"} and a comma, a name character taking at most an escape.
    qint64 size = 2;
    // Base64 makes 4 characters of every 3 bytes begun, so 10 bytes take 16; with a 5-character
    // name the entry counts 16 + 30 + 16 = 62.
    const auto entrySize = [](const QString &name, qint64 bytes) {
        return 16 + 6 * qint64(name.size()) + (bytes + 2) / 3 * 4;
    };
    const auto tooLarge = [] { return RemoteError(QStringLiteral("settings too large")); };
    for (const QString &path : files) {
        const QFileInfo info(path);
        if (path.isEmpty() || !info.isFile() || info.size() > MaxFileBytes)
            continue;
        // This first check goes by the size on disk; the one after reading counts the bytes really
        // sent.
        if (size + entrySize(info.fileName(), info.size()) > budget)
            throw tooLarge();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw RemoteError(QStringLiteral("cannot read ") + info.fileName());
        const QByteArray bytes = SettingsWithoutSecrets(file.readAll());
        // readAll returns what it got when a read fails, so the error has to be asked for
        // separately.
        if (file.error() != QFileDevice::NoError)
            throw RemoteError(QStringLiteral("cannot read ") + info.fileName());
        size += entrySize(info.fileName(), bytes.size());
        if (size > budget)
            throw tooLarge();
        list.append(
            QJsonObject{{QStringLiteral("n"), info.fileName()}, {QStringLiteral("d"), BytesToBase64(bytes)}});
    }
    return list;
}

QString SafeName(const QString &name)
{
    // A missing slash gives -1, so a plain name is kept from position 0; in "..\cfg/app.ini" the
    // last slash is at 6 and "app.ini" remains.
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    const QString last = name.mid(cut + 1);
    if (last.isEmpty() || last == u"." || last == u".." || last.contains(u':'))
        return {};
    return last;
}

int Write(const QJsonArray &files, const QString &dest, const QString &source, const QStringList &own,
          const QDateTime &receivedAt, QStringList &names)
{
    names.clear();
    const QString stamp = Tag(source) + u'_' + receivedAt.toString(QStringLiteral("yyyy-MM-dd_hhmmss"));
    int count = 0;
    for (const QJsonValue &value : files) {
        if (!value.isObject())
            continue;
        const QJsonObject entry = value.toObject();
        const QString safeName = SafeName(JsonStr(entry, QStringLiteral("n")));
        if (safeName.isEmpty())
            continue;
        const QString target =
            dest.isEmpty() ? targetBeside(safeName, own, stamp) : targetInFolder(safeName, dest);
        if (target.isEmpty())
            continue;
        const QByteArray data = JsonStr(entry, QStringLiteral("d")).toLatin1();
        // Without the abort option the decoder would skip illegal characters and yield altered
        // bytes. Decoding comes before the write, so bad data leaves the target as it was, though
        // a backup may already have been made.
        const QByteArray::FromBase64Result bytes =
            QByteArray::fromBase64Encoding(data, QByteArray::AbortOnBase64DecodingErrors);
        if (!bytes)
            throw RemoteError(QStringLiteral("bad data for ") + safeName);
        writePrivateFile(target, SettingsWithoutSecrets(*bytes));
        // Added after the write, so when a later entry throws, `names` lists just the files
        // already in place.
        names.append(target);
        ++count;
    }
    return count;
}

} // namespace RemoteSettings
