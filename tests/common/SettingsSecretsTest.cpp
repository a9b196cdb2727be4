/*
 * Checks that SettingsWithoutSecrets empties the values of secret keys in the bytes of an INI file
 * while keeping the keys themselves, comments and ordinary settings. The first test runs one mixed
 * file through it and fixes which keys count as secret; the second feeds a single text in several
 * encodings and line-end styles and expects identical bytes from each. Where a value was emptied,
 * the expected result is UTF-8 without a byte-order mark and with LF line ends.
 */
#include "common/SettingsSecrets.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {

TEST(SettingsSecrets, SecretValuesAndTheEncryptionSectionAreEmptied)
{
    // Near misses sit beside the secrets: ApiKey is emptied but Keyboard stays, and TicketServer
    // is emptied while Host in the same section stays. The lone byte E9 is not valid UTF-8, yet
    // must come out as C3 A9, the UTF-8 form of the same letter.
    const QByteArray ini =
        "Password=before any section\r\n"
        "[FTP]\r\nHost=ftp.example.com\r\nPassword=hunter2\r\nUserPassword = x\r\n"
        "[Upload]\r\nApiKey=abc\r\nKeyboard=on\r\nClientSecret=s\r\n;Password=kept comment\r\n"
        "[Encryption]\r\nSeed=1234\r\nMode=AES\r\n[Colors]\r\nBack=\xe9\r\nLast=1\r\n"
        "[RemoteSupport]\r\nHost=h\r\nTicketServer=h:7655\r\nTicketId=5A5A\r\nTicketIssued=2026-12-18\r\n"
        "[FTP]\r\nPassword=repeated section\r\n";
    const QByteArray expected = "Password=\n"
                                "[FTP]\nHost=ftp.example.com\nPassword=\nUserPassword=\n"
                                "[Upload]\nApiKey=\nKeyboard=on\nClientSecret=\n;Password=kept comment\n"
                                "[Encryption]\nSeed=\nMode=\n[Colors]\nBack=\xc3\xa9\nLast=1\n"
                                "[RemoteSupport]\nHost=h\nTicketServer=\nTicketId=\nTicketIssued=\n"
                                "[FTP]\nPassword=\n";
    EXPECT_EQ(SettingsWithoutSecrets(ini), expected);
    // Nothing to empty: the file leaves as it is, line ends and a last line without one kept.
    for (const QByteArray &plain : {QByteArray("[Colors]\r\nBack=1\r\n;Password=comment"), QByteArray()})
        EXPECT_EQ(SettingsWithoutSecrets(plain), plain);
}

TEST(SettingsSecrets, Issue131_SecretsAreFoundWhateverTheEncodingAndLineEnds)
{
    const QString text =
        QStringLiteral("[Encryption]\r\nSeed=1234\r\n[FTP]\r\nHost=h\r\nPassword=hunter2\r\n");
    const auto utf16 = [](QStringEncoder::Encoding encoding, const QString &text) {
        QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
        return QByteArray(encoder.encode(text));
    };
    QString crOnly = text;
    // Derived from the CRLF text, so the variants differ in their line ends and not in content.
    crOnly.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    const std::pair<const char *, QByteArray> files[] = {
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + text.toUtf8()},
        {"CR-only line ends", crOnly.toUtf8()},
        {"LF-only line ends", QString(text).remove(u'\r').toUtf8()},
        {"UTF-16 little-endian", utf16(QStringEncoder::Utf16LE, text)},
        {"UTF-16 big-endian, CR-only", utf16(QStringEncoder::Utf16BE, crOnly)},
    };
    for (const auto &[name, file] : files) {
        SCOPED_TRACE(name);
        EXPECT_EQ(SettingsWithoutSecrets(file), "[Encryption]\nSeed=\n[FTP]\nHost=h\nPassword=\n");
    }
}

} // namespace
