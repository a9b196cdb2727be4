/*
 * Keeps a client's ticket in an ini file and gives other code one guarded way to change that file.
 * A change runs as a callback between reading the file and writing it back, and storing or
 * removing the ticket is one such callback. Reading takes no lock and yields a ticket only when
 * every part of it is well formed.
 */
#include "RemoteSupportFile.h"

#include "RemoteProtocol.h"
#include "platform/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>

namespace {

constexpr auto OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// A ticket's key is an HMAC-SHA256.
constexpr int TicketKeyBytes = 32;

const QString ServerKey = QStringLiteral("TicketServer");
const QString IdKey = QStringLiteral("TicketId");
const QString KeyKey = QStringLiteral("TicketKey");
const QString IssuedKey = QStringLiteral("TicketIssued");

QString hexOf(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// `bytes` bytes as the file writes them; none for anything else.
std::optional<QByteArray> fromHex(const QString &text, int bytes)
{
    // QByteArray::fromHex skips characters that are not hex digits, so the size alone proves
    // little. With one byte expected, "zz0A" decodes to 0A but encodes back to "0A", which
    // differs, and is turned down; so is the lower-case "0a".
    const QByteArray decoded = QByteArray::fromHex(text.toLatin1());
    if (decoded.size() != bytes || hexOf(decoded) != text)
        return std::nullopt;
    return decoded;
}

} // namespace

namespace RemoteSupportFile {

void Update(const QString &fileName, const std::function<void(IniFile &)> &change)
{
    // Each change reads the file and writes it whole: two at once would lose one of them.
    static QMutex lock;
    // Held while `change` runs, and not recursive: a `change` that called Update would wait for
    // itself.
    QMutexLocker locker(&lock);
    const auto failure = [&fileName](const QString &reason) {
        return RemoteError(QStringLiteral("cannot write ") + fileName + QStringLiteral(": ") + reason);
    };
    if (!QFileInfo::exists(fileName)) {
        QFile file(fileName);
        // NewOnly makes the open fail if the file has appeared since the check, rather than
        // truncate it.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, OwnerOnly))
            throw failure(file.errorString());
    }
    // Replacing the file keeps its permissions; set again should it have been made readable meanwhile.
    QFile::setPermissions(fileName, OwnerOnly);
    IniFile settings(fileName, IniFile::Mode::InMemory);
    change(settings);
    if (!settings.flush())
        throw failure(settings.errorString());
    QFile::setPermissions(fileName, OwnerOnly);
}

std::optional<KeptTicket> ReadTicket(const QString &fileName)
{
    const IniFile settings(fileName, IniFile::Mode::InMemory);
    const QString server = settings.readString(Section, ServerKey);
    const std::optional<QByteArray> id =
        fromHex(settings.readString(Section, IdKey), RemoteProtocol::TicketIdBytes);
    const std::optional<QByteArray> key = fromHex(settings.readString(Section, KeyKey), TicketKeyBytes);
    const QDateTime issued = settings.readDateTime(Section, IssuedKey);
    if (server.isEmpty() || !id || !key || !issued.isValid())
        return std::nullopt;
    return KeptTicket{server, RemoteTicket{*id, *key}, issued};
}

void WriteTicket(const QString &fileName, const std::optional<KeptTicket> &kept)
{
    // Update would create an empty file just to delete keys from it.
    if (!kept && !QFileInfo::exists(fileName))
        return;
    Update(fileName, [&kept](IniFile &settings) {
        if (!kept) {
            for (const QString &key : {ServerKey, IdKey, KeyKey, IssuedKey})
                settings.deleteKey(Section, key);
            return;
        }
        settings.writeString(Section, ServerKey, kept->server);
        settings.writeString(Section, IdKey, hexOf(kept->ticket.id));
        settings.writeString(Section, KeyKey, hexOf(kept->ticket.key));
        // UTC keeps the stamp the same moment when the computer's time zone changes.
        settings.writeString(Section, IssuedKey, kept->issued.toUTC().toString(Qt::ISODateWithMs));
    });
}

} // namespace RemoteSupportFile
