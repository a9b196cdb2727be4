#pragma once

#include <QDate>
#include <QString>
#include <QUrl>

// What the update server says and how it compares with the running program: the computations behind
// About's Check Update, kept free of widgets and of the network so they are tested alone.

// True when `offered` is a newer four-number version than `current`, compared number by number from the
// major one; a missing part counts 0, any part that is not a number gives false.
bool NeedUpdateVersion(const QString &offered, const QString &current);

// "https://<host>/updates/<program name with .txt>?machine=...&user=...&version=..."; an empty URL when
// no host is set.
QUrl UpdateCheckUrl(const QString &host, const QString &programFileName, const QString &machine,
                    const QString &user, const QString &version);

// The update information file: an INI file with one [Updater] section.
struct UpdateInfo
{
    QString version = QStringLiteral("N/A"); // "N/A" when the answer names none (an error page)
    QString url;                             // the update file's address; empty when none
    QDate date;                              // invalid when missing or malformed
    QString dateText;                        // as the server wrote it
    QString sha256;                          // "SHA256": the update file's SHA-256 in hex; empty when none
    bool found() const { return version != QLatin1String("N/A"); }
};
UpdateInfo ReadUpdateInfo(const QString &fileName);

// Downloaded code is run by the install: it is taken only from the update server `host` over HTTPS and only
// with a SHA-256 to check it against. Why the offer must not be downloaded or installed; empty when it may.
QString UpdateOfferRefusal(const UpdateInfo &offer, const QString &host);
// Why `fileName` is not the file whose SHA-256 (hex) the offer names; empty when it is.
QString UpdateFileRefusal(const QString &fileName, const QString &sha256);

// The log lines of a check that found an [Updater] section.
QStringList UpdateInfoLines(const UpdateInfo &info);
// "Current: 1.9.0.0. New version available: 1.10.0.0." or "Current: 1.9.0.0 is up to date (1.9.0.0).".
QString UpdateVersionText(const QString &current, const QString &offered);
// "Downloading Update:512/1024 (50.00%)", or "Downloading Update:512" when the size is not known.
QString DownloadProgressText(qint64 received, qint64 total);
