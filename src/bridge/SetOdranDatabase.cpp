/*
 * Picks a file name from the dialog or the date, switches the bridge database to it and records
 * the name in the settings. The dialog runs before the message lock is taken, so decoders are not
 * held up while the user chooses.
 */
#include "bridge/SetOdranDatabase.h"

#include "bridge/BridgeClient.h"
#include "bridge/BridgeDatabase.h"
#include "input/InputSettings.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"

#include <QFileInfo>

bool setSetOdranDatabasefilename(BridgeDatabase &database, BridgeClient &client, bool ask,
                                 const QString &settingsFileBase, const QDate &today)
{
    QString fileName =
        ask ? database.fileName() : BridgeDatabase::defaultFileName(database.databasePath(), today);
    if (ask) {
        const QFileInfo current(fileName);
        const std::optional<QString> chosen = Dialogs::current().saveFile(
            {QStringLiteral("Set Odran Database Filename"), QStringLiteral("Database|*.abs|All Files|*.*"),
             current.path(), current.fileName(), QStringLiteral("abs")});
        // Cancelling leaves before anything has changed: the database keeps its file name and the
        // settings keep their entry.
        if (!chosen || chosen->isEmpty())
            return false;
        fileName = *chosen;
    }
    bool open = false;
    client.withMessageLock([&] {
        database.setFileName(fileName);
        open = database.CreateBridgeTables();
    });
    // The name is stored whether or not the tables could be created; the return value alone
    // reports that.
    IniFile settings(MainSettingsFileToRead(settingsFileBase));
    settings.writeString(QStringLiteral("frmOdranModule"), QStringLiteral("DatabaseFilename"),
                         database.fileName());
    return open;
}
