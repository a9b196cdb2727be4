#pragma once

#include "common/ZipArchive.h"

#include <QString>
#include <QStringList>

// The settings files of the data folder in one zip, to move a configuration to another computer or keep it
// aside: the folder's own "*.ini", "*.tee", "*.dbg", "*.config" and "*.fields" files (no subfolders).
namespace SettingsArchive {

// The settings files of `folder`, in that order of kinds.
QStringList settingsFiles(const QString &folder);
// The archive name proposed for the settings file base "<folder>/<program>":
// "<folder>/<program>_Settings.zip".
QString proposedName(const QString &settingsFileBase);
// Packs the settings files of `folder` into `zipFile` (replaced). The remote-support settings stay out,
// and INI and ".config" files go in as copies without their secrets. False with `error` set on failure.
bool exportTo(const QString &zipFile, const QString &folder, QString *error);
// Unpacks the settings files at the top of `zipFile` into `folder`, replacing files of the same name; the
// logging configuration (".config"), the remote-support settings and other entries are skipped. An archive
// with an entry that would land outside the folder, two entries of one name or a damaged entry is refused
// whole.
ZipArchive::Extraction importFrom(const QString &zipFile, const QString &folder);

} // namespace SettingsArchive
