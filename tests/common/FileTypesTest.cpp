/*
 * Splits a filter text with `|` between its parts into names and masks, and turns the same kind of
 * text into the filters of a file dialog. The second test reads version values into labelled
 * lines, first from given values and then from the program itself.
 */
#include "common/FileTypes.h"

#include "common/VersionInfo.h"

#include <gtest/gtest.h>

TEST(FileTypes, PairsOfTheFilterText)
{
    const struct
    {
        const char *filter;
        QStringList expected; // name and mask of each type
    } cases[] = {
        {"CSV|*.csv|All Files|*.*", {"CSV", "*.csv", "All Files", "*.*"}},
        {"Database Files|*.abs|All Files", {"Database Files", "*.abs", "All Files", ""}},
        {"", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.filter);
        QStringList pairs;
        // Laying each pair out flat shows a missing mask as an empty string, as for the last name
        // in the second case.
        for (const FileType &type : FillFileTypes(QString::fromLatin1(c.filter)))
            pairs << type.name << type.mask;
        EXPECT_EQ(pairs, c.expected);
    }
    EXPECT_EQ(FileDialogNameFilters(QStringLiteral("Replay Files|*.log;*.txt|All Files|*.*")),
              QStringList({"Replay Files (*.log *.txt)", "All Files (*.*)"}));
}

TEST(VersionInfo, ListsTheBlocksValuesUnderTheirLabels)
{
    QStringList lines;
    EXPECT_TRUE(ReadVersionInfo(lines, {}));
    EXPECT_EQ(lines, QStringList({"Version Info not found"}));

    EXPECT_TRUE(ReadVersionInfo(
        lines, {{"ProductVersion", " 2.1 "}, {"CompanyName", "Tarvosk"}, {"Comments", "   "}}));
    // The earlier message is gone and the blank comment gets no line, which leaves the size and
    // two trimmed values. The company comes first although it was passed second.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Size = ")));
    EXPECT_EQ(lines[1], QStringLiteral("Company Name = Tarvosk"));
    EXPECT_EQ(lines[2], QStringLiteral("Product Version = 2.1"));

    EXPECT_TRUE(ReadVersionInfo(lines));
    EXPECT_EQ(lines.filter(QStringLiteral("Product Version = ")).size(), 1); // the program's own block
}
