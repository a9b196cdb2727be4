/*
 * Builds the address of an update query, reads the answer from an INI file, decides whether the
 * offer is newer and acceptable, and words the results. The answer becomes an UpdateInfo, whose
 * version goes through NeedUpdateVersion and whose address and digest go through
 * UpdateOfferRefusal. UpdateFileRefusal belongs after the download, since it hashes the file on
 * disk. The functions share no state; the refusal functions report success as an empty text.
 */
#include "common/UpdateCheck.h"

#include "platform/IniFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QUrlQuery>
#include <array>
#include <optional>

namespace {

// Four numbers from major to minor, with missing ones left 0: "1.10" gives 1, 10, 0, 0. An empty
// text splits into one empty part, which is no number, so it gives none just as "N/A" does.
std::optional<std::array<qint64, 4>> versionNumbers(const QString &version)
{
    std::array<qint64, 4> numbers{};
    const QStringList parts = version.split(QLatin1Char('.'));
    if (parts.size() > 4)
        return std::nullopt;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        // The numbers are 64-bit, and a part too large for that clears ok like any other
        // unreadable part.
        numbers[size_t(i)] = parts.at(i).trimmed().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    return numbers;
}

} // namespace

bool NeedUpdateVersion(const QString &offered, const QString &current)
{
    const auto update = versionNumbers(offered);
    const auto running = versionNumbers(current);
    if (!update || !running)
        return false;
    return *update > *running;
}

QUrl UpdateCheckUrl(const QString &host, const QString &programFileName, const QString &machine,
                    const QString &user, const QString &version)
{
    if (host.trimmed().isEmpty())
        return {};
    QString name = programFileName;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot in first place is part of the name, not the start of an extension, so such a name is
    // not cut down to nothing.
    if (dot > 0)
        name.truncate(dot);
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setAuthority(host.trimmed());
    url.setPath(QStringLiteral("/updates/") + name.trimmed() + QStringLiteral(".txt"));
    QUrlQuery query;
    // The values are percent-encoded before they go in, because a raw & would end the item and a
    // raw + could be read as a blank: a user a&b is sent as a%26b.
    query.addQueryItem(QStringLiteral("machine"), QString::fromLatin1(QUrl::toPercentEncoding(machine)));
    query.addQueryItem(QStringLiteral("user"), QString::fromLatin1(QUrl::toPercentEncoding(user)));
    query.addQueryItem(QStringLiteral("version"),
                       QString::fromLatin1(QUrl::toPercentEncoding(version.trimmed())));
    url.setQuery(query);
    return url;
}

UpdateInfo ReadUpdateInfo(const QString &fileName)
{
    const IniFile ini(fileName, IniFile::Mode::WriteThrough);
    const QString section = QStringLiteral("Updater");
    UpdateInfo info;
    info.version = ini.readString(section, QStringLiteral("Version"), QStringLiteral("N/A")).trimmed();
    // A key that is present but blank is treated like a missing one, so that found() is false for
    // both.
    if (info.version.isEmpty())
        info.version = QStringLiteral("N/A");
    info.url = ini.readString(section, QStringLiteral("URL")).trimmed();
    info.dateText = ini.readString(section, QStringLiteral("date")).trimmed();
    info.date = QDate::fromString(info.dateText, QStringLiteral("M/d/yyyy"));
    // Lower case is needed here: UpdateOfferRefusal accepts just the digits 0-9 and a-f.
    info.sha256 = ini.readString(section, QStringLiteral("SHA256")).trimmed().toLower();
    return info;
}

QString UpdateOfferRefusal(const UpdateInfo &offer, const QString &host)
{
    static const QRegularExpression hexDigest(QStringLiteral("^[0-9a-f]{64}$"));
    if (!hexDigest.match(offer.sha256).hasMatch())
        return QStringLiteral("Update refused: the update information names no SHA256 of the update file, so "
                              "the file could not be checked.");
    const QUrl server(QStringLiteral("https://") + host.trimmed());
    const QUrl file(offer.url);
    // The host setting is parsed as a URL too, so a port written in it is compared as a port and
    // not as part of the name. An omitted port counts as 443, which makes an address with :443
    // equal to one without. Both texts go into one arg call, so a %2 inside the offered address is
    // not taken for a placeholder.
    if (file.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 || !server.isValid() ||
        file.host().compare(server.host(), Qt::CaseInsensitive) != 0 || file.port(443) != server.port(443))
        return QStringLiteral("Update refused: %1 is not on the update server %2.")
            .arg(offer.url, host.trimmed());
    return {};
}

QString UpdateFileRefusal(const QString &fileName, const QString &sha256)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Update refused: %1 cannot be read: %2").arg(fileName, file.errorString());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Reads the open file to its end; a read error is reported as such instead of comparing the
    // digest of a partial file.
    if (!hash.addData(&file))
        return QStringLiteral("Update refused: %1 cannot be read: %2").arg(fileName, file.errorString());
    const QString actual = QString::fromLatin1(hash.result().toHex());
    // toHex gives lower-case digits, so the expected digest is brought to the same form before
    // comparing.
    if (actual != sha256.trimmed().toLower())
        return QStringLiteral("Update refused: the SHA-256 of %1 is %2, not the %3 the update information "
                              "names. Nothing was installed.")
            .arg(fileName, actual, sha256);
    return {};
}

QStringList UpdateInfoLines(const UpdateInfo &info)
{
    return {QStringLiteral("Version=") + info.version,
            QStringLiteral("Updated ") + (info.date.isValid()
                                              ? info.date.toString(QStringLiteral("MM/dd/yyyy"))
                                              : QStringLiteral("unknown")),
            QStringLiteral("URL:") + (info.url.isEmpty() ? QStringLiteral("N/A") : info.url)};
}

QString UpdateVersionText(const QString &current, const QString &offered)
{
    if (NeedUpdateVersion(offered, current))
        return QStringLiteral("Current: %1. New version available: %2.").arg(current, offered);
    return QStringLiteral("Current: %1 is up to date (%2).").arg(current, offered);
}

QString DownloadProgressText(qint64 received, qint64 total)
{
    // A size of 0 or less means the total is unknown, and leaving here also avoids a division by
    // zero.
    if (total <= 0)
        return QStringLiteral("Downloading Update:") + QString::number(received);
    // The division is done in double: 1 of 3 bytes gives 33.33, where whole numbers would give 0
    // until the end.
    return QStringLiteral("Downloading Update:%1/%2 (%3%)")
        .arg(received)
        .arg(total)
        .arg(double(received) / double(total) * 100.0, 0, 'f', 2);
}
