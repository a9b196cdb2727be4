/*
 * Tests the lists behind the choice of result columns, and the helpers that make or explain a
 * column code. FieldChooser takes the grid's codes through refresh and splits them into a selected
 * list and the catalogue codes still available. Removing and moving then work on indexes into the
 * selected list. The free functions build codes from typed text and give the hint for a code.
 */
#include "setup/editor/FieldChooser.h"

#include "mainwindow/results/ResultFieldCodes.h"

#include <gtest/gtest.h>

namespace {

QStringList codes(std::initializer_list<const char *> texts)
{
    QStringList made;
    for (const char *text : texts)
        made.append(QString::fromUtf8(text));
    return made;
}

} // namespace

TEST(FieldChooserTest, ListsTheGridsCodesOnceAndTheRestOfTheCatalogueInOrder)
{
    FieldChooser chooser;
    // The second Nr is dropped, and top_5 counts as the TOP_5 before it, whose spelling stays.
    // TOP_5 is not a catalogue code, so only P, Nr and Name are missing from the available list.
    chooser.refresh(codes({"P", "Nr", "Name", "TOP_5", "top_5", "Nr"}));
    EXPECT_EQ(chooser.selected(), codes({"P", "Nr", "Name", "TOP_5"}));
    ASSERT_EQ(chooser.available().size(), 102);
    QStringList expected = ResultFieldCodes();
    expected.removeAll(QStringLiteral("P"));
    expected.removeAll(QStringLiteral("Nr"));
    expected.removeAll(QStringLiteral("Name"));
    EXPECT_EQ(chooser.available(), expected);
}

TEST(FieldChooserTest, RemovedCatalogueCodesReturnInCatalogueOrderOthersAreGone)
{
    // FL follows Nr in the available list when everything between them in the catalogue is selected.
    FieldChooser chooser;
    // The grid holds the whole catalogue less three codes, which leaves a short available list
    // whose order is easy to check.
    QStringList grid = ResultFieldCodes();
    grid.removeAll(QStringLiteral("P"));
    grid.removeAll(QStringLiteral("Nr"));
    grid.removeAll(QStringLiteral("FastTime"));
    grid.append(QStringLiteral("TOP_5"));
    chooser.refresh(grid);
    ASSERT_EQ(chooser.available(), codes({"P", "Nr", "FastTime"}));

    // The index is looked up in the selected list, and the call answers with the code it took out.
    // FL has to land between Nr and FastTime, not at the end.
    EXPECT_EQ(chooser.remove(int(chooser.selected().indexOf(QStringLiteral("FL")))), QStringLiteral("FL"));
    EXPECT_EQ(chooser.available(), codes({"P", "Nr", "FL", "FastTime"}));
    // TOP_5 has no place in the catalogue, so once removed it is in neither list and could only be
    // typed again.
    chooser.remove(int(chooser.selected().indexOf(QStringLiteral("TOP_5"))));
    EXPECT_FALSE(chooser.available().contains(QStringLiteral("TOP_5")));
    EXPECT_FALSE(chooser.selected().contains(QStringLiteral("TOP_5")));

    // With everything selected the available list starts empty. Laps goes in first, then Nr, which
    // finds no earlier catalogue code there.
    FieldChooser first;
    first.refresh(ResultFieldCodes());
    first.remove(int(first.selected().indexOf(QStringLiteral("Laps"))));
    first.remove(int(first.selected().indexOf(QStringLiteral("Nr"))));
    EXPECT_EQ(first.available(), codes({"Nr", "Laps"})) << "none before it: to the top";
}

TEST(FieldChooserTest, MovesStayInsideTheList)
{
    FieldChooser chooser;
    chooser.refresh(codes({"P", "Nr", "Name"}));
    EXPECT_FALSE(chooser.move(0, -1));
    EXPECT_FALSE(chooser.move(2, +1));
    // An index of -1 has to be refused by itself, since -1 + 1 would give 0, a position inside the
    // list.
    EXPECT_FALSE(chooser.move(-1, +1));
    EXPECT_TRUE(chooser.move(2, -1));
    EXPECT_EQ(chooser.selected(), codes({"P", "Name", "Nr"}));
}

TEST(FieldChooserTest, EmptyTitlesArePurgedButALoneColumnStays)
{
    EXPECT_EQ(FieldChooser::EmptyColumns(codes({"P", "Nr", "", "Name"})), QList<int>{2});
    // The indexes are meant to be deleted one after another, each counted after the deletions
    // before it. Taking out 0 twice leaves P at 0 and the last empty title at 1.
    EXPECT_EQ(FieldChooser::EmptyColumns(codes({"", "", "P", ""})), (QList<int>{0, 0, 1}));
    // Two empty titles give a single deletion, so that one column is left.
    EXPECT_EQ(FieldChooser::EmptyColumns(codes({"", ""})), QList<int>{0});
    EXPECT_TRUE(FieldChooser::EmptyColumns(codes({""})).isEmpty());
}

TEST(FieldChooserTest, TypedCodesForTopLapsAndSections)
{
    // Blanks around the number are cut off, and blanks alone give no code.
    EXPECT_EQ(TopLapsCode(QStringLiteral(" 5 ")), QStringLiteral("TOP_5"));
    EXPECT_TRUE(TopLapsCode(QStringLiteral("  ")).isEmpty());

    const struct
    {
        const char *type;
        const char *section;
        SectionFieldCode::Outcome outcome;
        const char *code;
    } cases[] = {
        {"BS_", "T1", SectionFieldCode::Code, "BS_T1"},        {"bs_", "t1", SectionFieldCode::Code, "bs_t1"},
        {"Select", "T1", SectionFieldCode::NeedType, ""},      {"BX_", "T1", SectionFieldCode::NeedType, ""},
        {"BSD_", "Select", SectionFieldCode::NeedSection, ""},
    };
    for (const auto &c : cases) {
        const SectionFieldCode made = SectionField(QLatin1String(c.type), QLatin1String(c.section));
        EXPECT_EQ(made.outcome, c.outcome) << c.type << c.section;
        EXPECT_EQ(made.code, QLatin1String(c.code));
    }
}

TEST(FieldChooserTest, HintsFollowTheFirstRuleThatTakesTheCode)
{
    // A code that no rule takes comes back unchanged, as FTime and TeleRPM do. The p row shows
    // that case counts here, since P has a hint. Rows such as BL_S1 and BLD_S1 guard the order of
    // the rules, because their beginnings are so alike.
    const struct
    {
        const char *code;
        const char *hint;
    } cases[] = {
        {"P", "P - Position"},
        {"± FLT", " FLT - Delta to Fast Lap Time"},
        {"TrackGap2Us", "TackGap2Us - Gap to team car on track"},
        {"TOP_10", "TOP_10 - Average of top 10 lap"},
        {"TOP_50%", "TOP_50% - Average of top 50% lap"},
        {"BL_S1", "BL_S1 - Best Lap Sector time/speed for S1"},
        {"BLD_S1", "BLD_S1 - Best Lap Sector time/speed delta to leader for S1"},
        {"BS_T1", "BS_T1 - Best Sector time/speed for T1"},
        {"BSD_T1", "BSD_T1 - Best Sector time/speed delta to leader for T1"},
        {"BRollLap", "BRollLap - Best Rolling Lap Time"},
        {"2ndFTime", "2ndFTime - 2nd fastest lap time"},
        {"FTime", "FTime"},
        {"± Restart", "± Restart - Total Change in position on Restarts"},
        {"TeleRPM", "TeleRPM"},
        {"p", "p"},
    };
    // The ± sign takes two bytes in UTF-8, so the texts must be decoded as such and not as
    // Latin-1.
    for (const auto &c : cases)
        EXPECT_EQ(FieldHint(QString::fromUtf8(c.code)), QString::fromUtf8(c.hint)) << c.code;
}
