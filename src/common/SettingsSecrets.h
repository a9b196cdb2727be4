#pragma once

#include <QByteArray>

// A settings file as it may leave the computer: every value of its [Encryption] section and every value
// whose name holds "Password", "Secret" or "Ticket" (remote support's) or ends in "Key" is emptied. The file
// is read by the program's own INI reader, so whatever encoding and line ends the program reads it in, its
// secrets are found; the copy is written as the program writes its settings (UTF-8, one line end), comments
// and everything else kept.
QByteArray SettingsWithoutSecrets(const QByteArray &settingsFile);
