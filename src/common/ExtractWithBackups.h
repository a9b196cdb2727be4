#pragma once

#include "common/ZipArchive.h"

#include <QDateTime>

// Unpacks every entry of `archive` into `folder`, keeping the files it replaces: each is first moved to its
// name with "_yyyyMMdd_hhmmss" before the extension (Helper.exe becomes Helper_20240501_142233.exe). The
// archive is checked whole first, as ZipArchive::extract does: one entry that would land outside the folder,
// a link or an oversize archive refuses it, and nothing is written or moved.
ZipArchive::Extraction ExtractZipWithBackups(const QString &archive, const QString &folder,
                                             const QDateTime &now = QDateTime::currentDateTime());
