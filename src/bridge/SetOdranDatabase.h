#pragma once

#include <QDate>
#include <QString>

class BridgeClient;
class BridgeDatabase;

// "Set Odran Database": with `ask`, the save question "Set Odran Database Filename" for the file (the
// dialog's overwrite question guards an existing file, which is emptied); without, the default file of
// `today`. The bridge database is made afresh there while the message lock is held, so no decoder writes
// into the file being replaced, and "DatabaseFilename" goes into [frmOdranModule] of the main settings
// file (the window adds its layout). False when the question was cancelled or the database stays closed.
bool setSetOdranDatabasefilename(BridgeDatabase &database, BridgeClient &client, bool ask,
                                 const QString &settingsFileBase, const QDate &today = QDate::currentDate());
