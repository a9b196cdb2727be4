#pragma once

#include "RemoteJson.h"

#include <QJsonArray>
#include <QStringList>
#include <optional>

// File browsing for a supporter, confined to the folders the user allowed. A path is first made absolute and
// its "." and ".." taken away by its text alone (LexicalPath); only that path is judged and used. It is
// judged by where it really leads, so absolute paths elsewhere and symbolic links that lead out are refused,
// and a folder is listed from one handle opened below its allowed root, so a folder swapped for a link after
// the judgement lists nothing outside.

// The canonical paths of the folders among `folders` that exist, each once, in their order.
QStringList CanonicalFolders(const QStringList &folders);

// `path` made absolute (against the working folder) with "." and ".." resolved by its text alone:
// "/a/missing/../../b" is "/b", whatever exists.
QString LexicalPath(const QString &path);

// The canonical path the lexical form of `path` leads to when that lies within one of `roots` (canonical
// folders); a path that does not exist is judged by the nearest existing folder above it and gives an empty
// path. Nothing when it leads outside every root.
std::optional<QString> ConfinedPath(const QString &path, const QStringList &roots);

enum class FolderListing { Listed, Unreadable, Refused };
// Lists the folder `target` (a canonical path within one of `roots`) into `entries`, one {"n", "d", "s",
// "t"} per item in the file system's order, at most 10000. The folder is reached from its root one opened
// folder at a time, never through a symbolic link, and listed from that handle: Refused when `target` lies
// in no root, Unreadable when it cannot be reached that way or read.
FolderListing ListFolder(const QString &target, const QStringList &roots, QJsonArray &entries);

// One entry per root: "n" the root with a trailing "/", "t" its kind ("fixed", "removable", "network", "cd"
// or "other") and "l" its volume label (fixed ones only).
QJsonArray BrowseDrives(const QStringList &roots);

// Lists the folder `path` into `reply`: "path", its lexical form with a trailing "/", and "entries" as
// ListFolder gives them. Gives the error text: "no path", "file browsing refused" (nothing in the reply) or
// "cannot read " + the path (with "path" and no entries).
QString BrowseFolder(const QString &path, const QStringList &roots, RemoteMessage &reply);
