#include "common/SettingsSecrets.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {

TEST(SettingsSecrets, SecretValuesAndTheEncryptionSectionAreEmptied)
{
    const QByteArray ini =
        "[FTP]\r\nHost=ftp.example.com\r\nPassword=hunter2\r\nUserPassword = x\r\n"
        "[Upload]\r\nApiKey=abc\r\nKeyboard=on\r\nClientSecret=s\r\n;Password=kept comment\r\n"
        "[Encryption]\r\nSeed=1234\r\nMode=AES\r\n[Colors]\r\nBack=\xe9\r\nLast=1";
    const QByteArray expected =
        "[FTP]\r\nHost=ftp.example.com\r\nPassword=\r\nUserPassword =\r\n"
        "[Upload]\r\nApiKey=\r\nKeyboard=on\r\nClientSecret=\r\n;Password=kept comment\r\n"
        "[Encryption]\r\nSeed=\r\nMode=\r\n[Colors]\r\nBack=\xe9\r\nLast=1";
    EXPECT_EQ(SettingsWithoutSecrets(ini), expected);

    QStringEncoder utf16(QStringEncoder::Utf16LE);
    const QByteArray wide = QByteArray("\xFF\xFE") + QByteArray(utf16.encode(QString::fromLatin1(ini)));
    QStringEncoder utf16again(QStringEncoder::Utf16LE);
    EXPECT_EQ(SettingsWithoutSecrets(wide),
              QByteArray("\xFF\xFE") + QByteArray(utf16again.encode(QString::fromLatin1(expected))));
}

} // namespace
