#pragma once

#include <QString>
#include <functional>

// Where the running program is and where the user's folders are: what start-up settles the data folder
// and the version registry from. Tests build one over temporary folders.
struct ProgramEnvironment
{
    QString programFile;      // full path of the running program
    QString applicationTitle; // "Tarvosk Pellumo T&S Analysis Module"
    QString version;          // the running program's version, four numbers
    QString appDataRoot;      // the user's application-data root
    QString configRoot;       // the user's configuration root
    // Starts a program file; the default starts it detached.
    std::function<bool(const QString &)> launch;

    // The running application's values and the user's standard folders.
    static ProgramEnvironment fromApplication();

    // The program file's folder, ending with "/".
    QString programFolder() const;
    // The program's own application-data folder (the program file name without extension), ending with "/".
    QString appDataFolder() const;
    // The INI-style version registry: "Korvane" and the application title under the configuration root.
    QString registryFileName() const;
};
