/*
 * Takes the running program's paths, title and version once into a plain value and derives folder
 * and file names from it as text, without touching the disk for them. The QCoreApplication must
 * exist, with its name set, before fromApplication is called.
 */
#include "common/ProgramEnvironment.h"

#include "common/FileNames.h"
#include "common/ProgramFiles.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

QString withSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

ProgramEnvironment ProgramEnvironment::fromApplication()
{
    ProgramEnvironment environment;
    environment.programFile = QCoreApplication::applicationFilePath();
    environment.applicationTitle = QCoreApplication::applicationName();
    // Needs programFile, so that field is filled first.
    environment.version = GetFileVersionText(environment.programFile);
    environment.appDataRoot = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    environment.configRoot = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // The result tells only whether the program started; it runs on after this one ends.
    environment.launch = [](const QString &program) { return QProcess::startDetached(program, {}); };
    return environment;
}

QString ProgramEnvironment::programFolder() const
{
    return withSlash(QFileInfo(programFile).absolutePath());
}

QString ProgramEnvironment::appDataFolder() const
{
    // Only the last extension goes: "Tool.2.exe" gives the folder "Tool.2/".
    return withSlash(withSlash(appDataRoot) + QFileInfo(programFile).completeBaseName());
}

QString ProgramEnvironment::registryFileName() const
{
    return withSlash(configRoot) + QStringLiteral("Korvane/") + SanitizeFileName(applicationTitle) +
           QStringLiteral(".ini");
}
