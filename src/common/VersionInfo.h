#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The program's version block: the names and values the build gives the program (company, description,
// versions, names), in the order the update window lists them.
struct VersionString
{
    QString name; // "CompanyName", "FileVersion" ...
    QString value;
};

QList<VersionString> ProgramVersionBlock();

// Lines for the update window: "Size = " and the block's size in bytes, then label + " = " + value for
// every name that has a value that is not blank ("File Version = 0.1.0.0"); "Version Info not found" alone
// for an empty block. False when the block could not be read.
bool ReadVersionInfo(QStringList &lines, const QList<VersionString> &block = ProgramVersionBlock());
