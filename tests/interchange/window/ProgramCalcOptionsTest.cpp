#include "interchange/window/ProgramCalcOptions.h"

#include "platform/IniFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// [Excel] OpenWorkbooksHidden decides whether workbooks open hidden; without it a program that shows no
// windows of its own (the tests run offscreen) opens them hidden, since an office without windows ends
// itself on a visible load.
TEST(ProgramCalcOptionsTest, TheSettingDecidesAndWithoutADisplayWorkbooksOpenHidden)
{
    QTemporaryDir folder;
    IniFile settings(folder.filePath(QStringLiteral("settings.ini")), IniFile::Mode::InMemory);
    EXPECT_TRUE(ProgramCalcOptions(settings).openHidden);
    for (const bool hidden : {false, true}) {
        settings.writeBool(QStringLiteral("Excel"), QStringLiteral("OpenWorkbooksHidden"), hidden);
        EXPECT_EQ(ProgramCalcOptions(settings).openHidden, hidden);
    }
}

} // namespace
