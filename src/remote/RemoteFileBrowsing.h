#pragma once

#include "RemoteJson.h"

#include <QJsonArray>
#include <QStringList>
#include <optional>

// File browsing for a supporter, confined to the folders the user allowed: everything is judged by the path
// it really leads to, so "..", absolute paths elsewhere and symbolic links that lead out are all refused.

// The canonical paths of the folders among `folders` that exist, each once, in their order.
QStringList CanonicalFolders(const QStringList &folders);

// The canonical path `path` leads to when that lies within one of `roots` (canonical folders); a path that
// does not exist is judged by the nearest existing folder above it and gives an empty path. Nothing when it
// leads outside every root.
std::optional<QString> ConfinedPath(const QString &path, const QStringList &roots);

// One entry per root: "n" the root with a trailing "/", "t" its kind ("fixed", "removable", "network", "cd"
// or "other") and "l" its volume label (fixed ones only).
QJsonArray BrowseDrives(const QStringList &roots);

// Lists the folder `path` into `reply`: "path", the path as asked with a trailing "/", and "entries", one
// {"n", "d", "s", "t"} per item in the file system's order, at most 10000. Gives the error text: "no path",
// "file browsing refused" (nothing in the reply) or "cannot read " + the path (with "path" and no entries).
QString BrowseFolder(const QString &path, const QStringList &roots, RemoteMessage &reply);
