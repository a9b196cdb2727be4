#include "common/UpdateCheck.h"

#include "platform/IniFile.h"

#include <QUrlQuery>
#include <array>
#include <optional>

namespace {

std::optional<std::array<qint64, 4>> versionNumbers(const QString &version)
{
    std::array<qint64, 4> numbers{};
    const QStringList parts = version.split(QLatin1Char('.'));
    if (parts.size() > 4)
        return std::nullopt;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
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
    if (dot > 0)
        name.truncate(dot);
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setAuthority(host.trimmed());
    url.setPath(QStringLiteral("/updates/") + name.trimmed() + QStringLiteral(".txt"));
    QUrlQuery query;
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
    if (info.version.isEmpty())
        info.version = QStringLiteral("N/A");
    info.url = ini.readString(section, QStringLiteral("URL")).trimmed();
    info.dateText = ini.readString(section, QStringLiteral("date")).trimmed();
    info.date = QDate::fromString(info.dateText, QStringLiteral("M/d/yyyy"));
    return info;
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
    if (total <= 0)
        return QStringLiteral("Downloading Update:") + QString::number(received);
    return QStringLiteral("Downloading Update:%1/%2 (%3%)")
        .arg(received)
        .arg(total)
        .arg(double(received) / double(total) * 100.0, 0, 'f', 2);
}
