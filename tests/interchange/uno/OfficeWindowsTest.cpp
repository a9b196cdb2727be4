#include "interchange/uno/OfficeWindows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// An office folder with its launcher and, for the build with windows, a window-system plug-in beside it;
// the launcher is reached through a link from another folder, as the one on the PATH is.
TEST(OfficeWindowsTest, AnOfficeShowsWindowsWhenAWindowPlugInLiesBesideItsProgram)
{
    for (const bool plugIn : {true, false}) {
        SCOPED_TRACE(plugIn);
        QTemporaryDir root;
        const QDir dir(root.path());
        ASSERT_TRUE(dir.mkpath(QStringLiteral("office/program")) && dir.mkpath(QStringLiteral("bin")));
        const QString program = root.filePath(QStringLiteral("office/program/soffice"));
        QFile(program).open(QIODevice::WriteOnly);
        QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
        if (plugIn)
            QFile(root.filePath(QStringLiteral("office/program/libvclplug_genlo.so")))
                .open(QIODevice::WriteOnly);
        const QString launcher = root.filePath(QStringLiteral("bin/soffice"));
        ASSERT_TRUE(QFile::link(program, launcher));
        EXPECT_EQ(OfficeShowsWindows(launcher), plugIn);
    }
    EXPECT_FALSE(OfficeShowsWindows(QStringLiteral("no-such-office-program")));
}

} // namespace
