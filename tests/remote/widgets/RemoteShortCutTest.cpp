/*
 * Checks the mapping between Qt keys with modifiers and the 16-bit shortcut value, in both
 * directions where it can be reversed. The low byte holds the key code; 0x2000 stands for Shift,
 * 0x4000 for Ctrl and 0x8000 for Alt.
 */
#include "remote/widgets/RemoteShortCut.h"

#include <gtest/gtest.h>

TEST(RemoteShortCutTest, KeysAndModifiersMakeTheSentValueAndBack)
{
    // Ctrl+Alt+7 shows the sum: 0x8000 + 0x4000 + 0x37 = 0xC037. Plain F5 is 116, which is 0x74,
    // so with Shift it becomes 0x2074.
    const struct
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        quint16 value;
    } cases[] = {
        {Qt::Key_F5, Qt::NoModifier, 116},
        {Qt::Key_F5, Qt::ShiftModifier, 0x2074},
        {Qt::Key_S, Qt::ControlModifier, 0x4053},
        {Qt::Key_7, Qt::AltModifier | Qt::ControlModifier, 0xC037},
        {Qt::Key_F12, Qt::NoModifier, 123},
        {Qt::Key_Return, Qt::NoModifier, 0x0D},
        {Qt::Key_Escape, Qt::NoModifier, 0x1B},
        {Qt::Key_Backspace, Qt::NoModifier, 0x08},
        {Qt::Key_Insert, Qt::ShiftModifier, 0x202D},
        {Qt::Key_Delete, Qt::ControlModifier, 0x402E},
        {Qt::Key_Home, Qt::NoModifier, 0x24},
        {Qt::Key_End, Qt::NoModifier, 0x23},
        {Qt::Key_PageUp, Qt::NoModifier, 0x21},
        {Qt::Key_PageDown, Qt::AltModifier, 0x8022},
        {Qt::Key_Left, Qt::NoModifier, 0x25},
        {Qt::Key_Up, Qt::NoModifier, 0x26},
        {Qt::Key_Right, Qt::NoModifier, 0x27},
        {Qt::Key_Down, Qt::NoModifier, 0x28},
        {Qt::Key_Tab, Qt::NoModifier, 0x09},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(RemoteShortCutOf(c.key, c.modifiers), c.value);
        EXPECT_EQ(RemoteShortCutKey(c.value), QKeyCombination(c.modifiers, Qt::Key(c.key)));
    }
    // Shift+Tab arrives as a key of its own; the numeric pad's Enter is Enter.
    EXPECT_EQ(RemoteShortCutOf(Qt::Key_Backtab, Qt::ShiftModifier), 0x2009);
    // The keypad modifier adds no bit, so the value equals that of Return.
    EXPECT_EQ(RemoteShortCutOf(Qt::Key_Enter, Qt::KeypadModifier), 0x0D);
}

TEST(RemoteShortCutTest, KeysWithoutAValueGiveNone)
{
    // Ctrl is held for each key, so a result of 0 also shows that modifier bits are not returned
    // without a key.
    for (const int key : {int(Qt::Key_Pause), int(Qt::Key_F13), int(Qt::Key_Shift), int(Qt::Key_Eacute)})
        EXPECT_EQ(RemoteShortCutOf(key, Qt::ControlModifier), 0) << key;
    EXPECT_EQ(RemoteShortCutKey(0x4000), QKeyCombination());
    EXPECT_EQ(RemoteShortCutKey(0x4013), QKeyCombination());
}
