/*
 * Checks how questions are answered when no user is there: from queued replies in ScriptedDialogs,
 * or by the cautious answer when nothing is queued or no service is installed. A DialogsScope
 * makes the scripted service the current one for as long as the scope lives, and code under test
 * reaches it through Dialogs::current(). The last test covers the plain function that turns a
 * filter string into dialog masks.
 */
#include "platform/ScriptedDialogs.h"
#include "platform/TextLog.h"

#include <gtest/gtest.h>

using Button = Dialogs::Button;

TEST(Dialogs, CautiousAnswerPrefersNoThenCancelThenOk)
{
    struct Case
    {
        Dialogs::Buttons offered;
        Button expected;
    };
    // Abort with Retry offers none of the three preferred buttons, and the answer is Abort. An
    // empty set has nothing to choose and gives None.
    const Case cases[] = {
        {Button::Yes | Button::No, Button::No},
        {Button::Ok | Button::Cancel, Button::Cancel},
        {Button::Ok, Button::Ok},
        {Button::Abort | Button::Retry, Button::Abort},
        {Dialogs::Buttons(), Button::None},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Dialogs::cautiousAnswer(c.offered), c.expected);
}

TEST(Dialogs, ScriptedDialogsAnswersQueuedRepliesAndRecordsQuestions)
{
    ScriptedDialogs scripted;
    DialogsScope scope(scripted);
    // Button and text replies answer different kinds of question: confirm() uses up the Yes and
    // inputBox() the "42", so the second round finds nothing queued.
    scripted.queueButton(Button::Yes);
    scripted.queueInput(QStringLiteral("42"));

    EXPECT_TRUE(Dialogs::current().confirm(QStringLiteral("Delete Old Versions?")));
    EXPECT_EQ(Dialogs::current().inputBox(QStringLiteral("Laps"), QStringLiteral("Laps to go"),
                                          QStringLiteral("1")),
              QStringLiteral("42"));
    // Nothing queued: No for a question, the default for an input box.
    EXPECT_FALSE(Dialogs::current().confirm(QStringLiteral("Again?")));
    EXPECT_EQ(Dialogs::current().inputBox(QStringLiteral("Laps"), QStringLiteral("Laps to go"),
                                          QStringLiteral("1")),
              QStringLiteral("1"));

    // The recorded text of an input box is its prompt, the second argument, not its title: "Laps
    // to go" rather than "Laps".
    EXPECT_EQ(scripted.texts(),
              (QStringList{QStringLiteral("Delete Old Versions?"), QStringLiteral("Laps to go"),
                           QStringLiteral("Again?"), QStringLiteral("Laps to go")}));
    const ScriptedDialogs::Question first = scripted.questions().first();
    EXPECT_EQ(first.kind, ScriptedDialogs::Kind::Message);
    // confirm() offers Yes and No, which is why its cautious answer comes out as false.
    EXPECT_EQ(first.buttons, Button::Yes | Button::No);
    EXPECT_EQ(scripted.questions().at(1).defaultText, QStringLiteral("1"));
}

TEST(Dialogs, WithoutAServiceTheQuestionIsLoggedAndAnsweredCautiously)
{
    ScriptedDialogs scripted;
    {
        DialogsScope scope(scripted);
        EXPECT_EQ(&Dialogs::current(), &scripted);
    }
    ASSERT_NE(&Dialogs::current(), &scripted);
    // LogFile() is shared by the whole process. Clearing it first lets the count below cover just
    // the three questions asked here, one line for each.
    LogFile().clearRecentLines();
    EXPECT_FALSE(Dialogs::current().confirm(QStringLiteral("Close Pellumo?")));
    EXPECT_EQ(Dialogs::current().input(QStringLiteral("T"), QStringLiteral("P"), QString()), std::nullopt);
    EXPECT_EQ(Dialogs::current().openFile({QStringLiteral("Load Session")}), std::nullopt);
    ASSERT_EQ(LogFile().recentLines().size(), 3);
    EXPECT_TRUE(LogFile().recentLines().first().endsWith(QStringLiteral("Close Pellumo?")));
}

TEST(Dialogs, FileQuestionsAreAnsweredFromTheQueueAndCancelledWithout)
{
    ScriptedDialogs scripted;
    DialogsScope scope(scripted);
    // One path is queued for two questions: the save takes it, and the open that follows gets
    // std::nullopt, the same as a cancelled dialog.
    scripted.queueFile(QStringLiteral("/data/race.bin"));
    const Dialogs::FileQuestion question{QStringLiteral("Save Session"), QStringLiteral("Session File|*.bin"),
                                         QStringLiteral("/data"), QStringLiteral("R1.bin"), QStringLiteral("bin")};
    EXPECT_EQ(Dialogs::current().saveFile(question), QStringLiteral("/data/race.bin"));
    EXPECT_EQ(Dialogs::current().openFile(question), std::nullopt);
    ASSERT_EQ(scripted.questions().size(), 2);
    EXPECT_EQ(scripted.questions().at(0).kind, ScriptedDialogs::Kind::SaveFile);
    EXPECT_EQ(scripted.questions().at(1).kind, ScriptedDialogs::Kind::OpenFile);
    // A cancelled question is recorded in full as well, and its suggested file name becomes the
    // default text.
    EXPECT_EQ(scripted.questions().at(1).file.folder, QStringLiteral("/data"));
    EXPECT_EQ(scripted.questions().at(1).defaultText, QStringLiteral("R1.bin"));
}

TEST(Dialogs, FileFiltersBecomeNamedMasks)
{
    EXPECT_EQ(FileDialogFilters(QStringLiteral("Session File|*.bin|All Files|*.*")),
              (QStringList{QStringLiteral("Session File (*.bin)"), QStringLiteral("All Files (*.*)")}));
    // Names and masks come in pairs between the bars. Semicolons within a mask become spaces, and
    // a last name without a mask is dropped.
    EXPECT_EQ(FileDialogFilters(QStringLiteral("Logs|*.log;*.txt|dangling")),
              QStringList{QStringLiteral("Logs (*.log *.txt)")});
    EXPECT_TRUE(FileDialogFilters(QString()).isEmpty());
}
