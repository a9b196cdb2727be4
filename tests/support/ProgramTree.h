#pragma once

#include "common/ProgramEnvironment.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>

// A temporary tree standing in for the machine's folders in program start tests: files made in it by
// relative path, and the environment of a program file in it with the user's folders under "home".
class ProgramTree
{
public:
    // Makes the file at `relative` in the tree with `content`; its full path.
    QString file(const QString &relative, const QByteArray &content) const
    {
        const QString path = m_root.filePath(relative);
        WriteFileBytes(path, content);
        return path;
    }

    // The program file at `relative`, made with `content`, as the running program of `title` at `version`,
    // with the user's data and config folders under "home"; a launch reports success and starts nothing.
    ProgramEnvironment programEnvironment(const QString &relative, const QByteArray &content,
                                          const QString &title, const QString &version) const
    {
        ProgramEnvironment env;
        env.programFile = file(relative, content);
        env.applicationTitle = title;
        env.version = version;
        env.appDataRoot = m_root.filePath(QStringLiteral("home/data"));
        env.configRoot = m_root.filePath(QStringLiteral("home/config"));
        env.launch = [](const QString &) { return true; };
        return env;
    }

    QTemporaryDir m_root;
};
