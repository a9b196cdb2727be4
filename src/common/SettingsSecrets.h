#pragma once

#include <QByteArray>

// A settings file (INI lines, 8-bit or UTF-16 with its byte-order mark) as it may leave the computer: every
// value of its [Encryption] section and every value whose name holds "Password" or "Secret" or ends in
// "Key" is emptied; everything else, the encoding and the line ends stay as they were.
QByteArray SettingsWithoutSecrets(const QByteArray &settingsFile);
