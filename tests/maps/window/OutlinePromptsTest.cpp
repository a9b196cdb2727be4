/*
 * Runs the outline prompts against scripted dialogs: a test installs a ScriptedDialogs through a
 * DialogsScope, queues the answers, calls the prompt, then checks both the changed value and the
 * questions asked. The width is the caller's variable, while the pass-around colour is a global
 * shared by prompt and test.
 */
#include "maps/window/OutlinePrompts.h"

#include "platform/ScriptedDialogs.h"
#include "session/ModelSettings.h"

#include <gtest/gtest.h>

// A typed whole number becomes the width; any other answer, or none, keeps it.
TEST(OutlinePrompts, TheOutlineWidthTakesATypedWholeNumber)
{
    ScriptedDialogs dialogs;
    const DialogsScope scope(dialogs);
    const struct
    {
        std::optional<QString> answer;
        int width;
    } cases[] = {{"4", 4}, {" 6 ", 6}, {"x", 6}, {"2.5", 6}, {"", 6}, {std::nullopt, 6}};
    // The width carries over from row to row, so the order matters: 3 becomes 4, then 6, and the
    // remaining four rows must leave 6 alone.
    int width = 3;
    for (const auto &c : cases) {
        dialogs.clear();
        const int held = width;
        dialogs.queueInput(c.answer);
        AskOutlineWidth(width);
        EXPECT_EQ(width, c.width) << c.answer.value_or(QStringLiteral("<cancelled>")).toStdString();
        ASSERT_EQ(dialogs.questions().size(), 1);
        EXPECT_EQ(dialogs.questions()[0].title, u"Set Outline Width");
        EXPECT_EQ(dialogs.questions()[0].defaultText, QString::number(held));
    }
}

// The pass-around colour is every window's; a cancelled colour keeps it and the width is still asked.
TEST(OutlinePrompts, PassAroundAsksTheSharedColourThenTheWidth)
{
    ScriptedDialogs dialogs;
    const DialogsScope scope(dialogs);
    // The colour outlives this test, so the value held here is put back on the last line.
    const qint32 held = PassAroundColor;
    int width = 1;
    dialogs.queueColor(0x00FF00);
    dialogs.queueInput(QStringLiteral("3"));
    AskPassAroundLooks(width);
    EXPECT_EQ(dialogs.texts(), (QStringList{"Pass Around Color", "Enter thickness of outline to highlight"}));
    EXPECT_EQ(PassAroundColor, 0x00FF00);
    EXPECT_EQ(width, 3);

    dialogs.clear();
    dialogs.queueColor(std::nullopt);
    dialogs.queueInput(QStringLiteral("5"));
    AskPassAroundLooks(width);
    EXPECT_EQ(PassAroundColor, 0x00FF00);
    EXPECT_EQ(width, 5);
    PassAroundColor = held;
}
