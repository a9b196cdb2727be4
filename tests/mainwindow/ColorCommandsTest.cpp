/*
 * Answers the colour dialog from a script and checks that a confirmed colour is stored while a
 * cancelled dialog leaves the stored one alone.
 */
#include "mainwindow/ColorCommands.h"

#include "mainwindow/DisplaySettings.h"
#include "platform/ScriptedDialogs.h"

#include <gtest/gtest.h>

TEST(ColorCommands, ConfirmedColourIsStoredCancelledKept)
{
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    const TColor before = PersonalBestColor;
    dialogs.queueColor(0x123456);
    SetPersonalBestColor();
    EXPECT_EQ(PersonalBestColor, 0x123456);
    dialogs.queueColor(std::nullopt);
    SetPersonalBestColor();
    EXPECT_EQ(PersonalBestColor, 0x123456);
    EXPECT_EQ(dialogs.questions().last().kind, ScriptedDialogs::Kind::Color);

    const TColor flash = MainForm.FlashColor;
    dialogs.queueColor(0x00FF00);
    SetFlashColor();
    EXPECT_EQ(MainForm.FlashColor, 0x00FF00);
    // Both colours outlive the test, so the values read before each change are put back.
    MainForm.FlashColor = flash;
    PersonalBestColor = before;
}
