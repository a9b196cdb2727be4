/*
 * Chooses where the program keeps its data files and answers whether a name belongs to one of
 * them. SettleDataFolder starts with the program's own folder, may switch to the application-data
 * folder, and tests the choice by writing to it. The two globals are changed together, and
 * IsProgramDataFile reads SettingsFileBase, so it knows the settings file's name only after that.
 */
#include "common/DataFolder.h"

#include "common/VersionRegistry.h"
#include "platform/Dialogs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QString DataFolder;
QString SettingsFileBase;

namespace {

void useAppDataFolder(const ProgramEnvironment &environment)
{
    DataFolder = environment.appDataFolder();
    // The name keeps its extension and is appended directly, so the folder must end with a slash.
    SettingsFileBase = DataFolder + QFileInfo(environment.programFile).fileName();
}

bool folderIsWritable(const QString &folder)
{
    QFile test(folder + QStringLiteral("testfile.tmp"));
    if (!test.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray line =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toUtf8() +
        " Test file.\n";
    // The flush makes a full disk show up here, as the write alone may only reach the buffer.
    const bool written = test.write(line) == line.size() && test.flush();
    test.close();
    // remove stands first so that the test file is deleted even when writing it failed.
    return test.remove() && written;
}

} // namespace

void SettleDataFolder(const ProgramEnvironment &environment)
{
    DataFolder = environment.programFolder();
    SettingsFileBase = environment.programFile;

    const QString desktop = QStringLiteral("Desktop");
    // The extra 1 is the closing slash: in "C:/Users/x/Desktop/", 19 characters long, the match
    // must be at 19 - 7 - 1 = 11. The comparison is case-sensitive.
    if (DataFolder.indexOf(desktop) == DataFolder.size() - desktop.size() - 1) {
        useAppDataFolder(environment);
        const QString program = QDir::toNativeSeparators(environment.programFile);
        // Shown after the switch, so that the message names the new folder.
        Dialogs::current().showMessage(
            QStringLiteral("Running ") + program +
            QStringLiteral(" from Desktop is not recommended. Please consider moving ") + program +
            QStringLiteral(" to a different location.\nSaving data files to ") + DataFolder);
    }
    // This tests whichever folder was chosen above. An application-data folder that does not exist
    // yet fails the test as well, since opening a file creates no folders, and is then created
    // here.
    if (!folderIsWritable(DataFolder)) {
        useAppDataFolder(environment);
        QDir().mkpath(DataFolder);
    }
}

bool InitDataFolderAndVersionRegistry(const ProgramEnvironment &environment)
{
    // Must come first, so that the data folder is settled before the version registry is updated.
    SettleDataFolder(environment);
    return UpdateVersionRegistry(environment);
}

bool IsProgramDataFile(const QString &fileName)
{
    static const QStringList fixedNames = {
        QStringLiteral("Drivers.txt"),        QStringLiteral("EntryList.txt"),
        QStringLiteral("EntryList.ini"),      QStringLiteral("ClassColors.ini"),
        QStringLiteral("ClassMenus.ini"),     QStringLiteral("FuelEconomy.ini"),
        QStringLiteral("PracticeTimes.ini"),  QStringLiteral("CurrentPoints.txt"),
        QStringLiteral("Points.txt"),         QStringLiteral("RunningOrder.ini"),
        QStringLiteral("PitLaneMonitor.ini"), QStringLiteral("RemoteSupport.ini"),
        QStringLiteral("logging.config"),
    };
    const QString name = fileName.trimmed();
    // Empty until the data folder is settled; the check for that below is needed because every
    // name starts with the empty text, so all names would match.
    const QString settingsName = QFileInfo(SettingsFileBase).fileName();
    // Car colours come per session type too: "CarColorsR.ini".
    return fixedNames.contains(name, Qt::CaseInsensitive) ||
           name.startsWith(QLatin1String("CarColors"), Qt::CaseInsensitive) ||
           (!settingsName.isEmpty() && name.startsWith(settingsName, Qt::CaseInsensitive));
}
