/*
 * Chooses by section and key name which values are emptied and leaves reading and rewriting the
 * file to IniFile.
 */
#include "common/SettingsSecrets.h"

#include "platform/IniFile.h"

namespace {

bool isSecretName(const QString &name)
{
    // "key" counts only at the end: "ApiKey" matches, "KeyCount" does not.
    return name.contains(QStringLiteral("password"), Qt::CaseInsensitive) ||
           name.contains(QStringLiteral("secret"), Qt::CaseInsensitive) ||
           name.contains(QStringLiteral("ticket"), Qt::CaseInsensitive) ||
           name.endsWith(QStringLiteral("key"), Qt::CaseInsensitive);
}

} // namespace

QByteArray SettingsWithoutSecrets(const QByteArray &settingsFile)
{
    return IniFile::withValuesEmptied(settingsFile, [](const QString &section, const QString &key) {
        // In this section the key's name does not matter.
        return section.compare(QStringLiteral("Encryption"), Qt::CaseInsensitive) == 0 || isSecretName(key);
    });
}
