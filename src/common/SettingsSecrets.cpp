#include "common/SettingsSecrets.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

bool isSecretName(const QString &name)
{
    const QString n = name.trimmed();
    return n.contains(QStringLiteral("password"), Qt::CaseInsensitive) ||
           n.contains(QStringLiteral("secret"), Qt::CaseInsensitive) ||
           n.endsWith(QStringLiteral("key"), Qt::CaseInsensitive);
}

QString blankSecrets(const QString &text)
{
    // Lines keep their own ends: split after each LF.
    static const QRegularExpression lineEnd(QStringLiteral("(?<=\\n)"));
    QStringList lines = text.split(lineEnd);
    bool encryption = false;
    for (QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            encryption = trimmed.compare(QStringLiteral("[Encryption]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0 || trimmed.startsWith(u';') || !(encryption || isSecretName(line.left(equals))))
            continue;
        qsizetype end = line.size();
        while (end > equals + 1 && (line.at(end - 1) == u'\n' || line.at(end - 1) == u'\r'))
            --end;
        line.remove(equals + 1, end - equals - 1);
    }
    return lines.join(QString());
}

} // namespace

QByteArray SettingsWithoutSecrets(const QByteArray &settingsFile)
{
    if (settingsFile.startsWith("\xFF\xFE") || settingsFile.startsWith("\xFE\xFF")) {
        const bool bigEndian = settingsFile.startsWith("\xFE\xFF");
        const QString text = QStringDecoder(bigEndian ? QStringDecoder::Utf16BE : QStringDecoder::Utf16LE)
                                 .decode(settingsFile.mid(2));
        QStringEncoder encoder(bigEndian ? QStringEncoder::Utf16BE : QStringEncoder::Utf16LE);
        return settingsFile.left(2) + QByteArray(encoder.encode(blankSecrets(text)));
    }
    // Latin-1 turns every byte into one character and back, so 8-bit text of any code page stays intact.
    return blankSecrets(QString::fromLatin1(settingsFile)).toLatin1();
}
