#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Puts a downloaded update in place of the running program and restarts it with "-UPDATING": the logic
// behind About's Install Update, free of widgets so it runs against a fake program folder in tests.
struct UpdateInstall
{
    QString programFile;    // the running program's full path
    QString currentVersion; // "1.4.2.17", for the backup's name
    QString downloadFolder; // where the update was downloaded and is unpacked
    // The Yes/No question for an update whose program has another name; true is Yes.
    std::function<bool(const QString &question)> confirm;
    // Shows the Downloads folder when the user keeps a differently named download.
    std::function<void(const QString &folder)> openFolder;
    // Starts the new program detached.
    std::function<bool(const QString &program, const QStringList &arguments)> launch;

    struct Result
    {
        bool restart = false; // the new program started: quit now without the closing questions
        QStringList log;      // lines for the update log, failures with a leading "*** "
        QString message;      // a failure that stops the install, for a message box
    };
    // Installs `downloadedName` (a program file, or a zip archive holding it) from the download folder.
    Result install(const QString &downloadedName) const;
};

// True when the file is an ELF executable for the machine this program runs on.
bool IsNativeExecutable(const QString &fileName);
