/*
 * Drives a remote client with one command message at a time and checks both the reply and the
 * effect on real widgets. The fixture builds one form whose widgets the commands address by object
 * name, and handlers on its signals keep counts, so a test can tell a handler that ran from a
 * property that was merely set. A test builds a message with command() or NewCommand(), adds
 * arguments, passes it to send() and reads ok or err from the record before it looks at the
 * widgets.
 */
#include "RemoteClientFixture.h"
#include "remote/widgets/RemoteShortCut.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

namespace {

class RemoteClientCommandsTest : public RemoteClientTest
{
protected:
    void SetUp() override
    {
        RemoteClientTest::SetUp();
        check = form.add<QCheckBox>(QStringLiteral("ckOption"));
        combo = form.add<QComboBox>(QStringLiteral("cbxSheet"));
        combo->addItems({"A", "B", "C", "D", "E"});
        // Editable, so that the box can show a text that is not in its list; otherwise selecting
        // "Typed" would leave "A" in place.
        combo->setEditable(true);
        QObject::connect(combo, &QComboBox::currentIndexChanged, [this] { ++comboChanges; });
        tabs = form.add<QTabWidget>(QStringLiteral("pgMain"));
        tabs->addTab(new QWidget, QStringLiteral("One"));
        tabs->addTab(new QWidget, QStringLiteral("Two"));
        // Connected after the pages are added: the first page moves the current index from -1 to
        // 0, and the tests expect the count to start at 0.
        QObject::connect(tabs, &QTabWidget::currentChanged, [this] { ++tabChanges; });
        disabled = form.add<QPushButton>(QStringLiteral("btnOff"));
        disabled->setEnabled(false);
        QObject::connect(disabled, &QPushButton::clicked, [this] { ++disabledClicks; });
        edit = form.add<QLineEdit>(QStringLiteral("edtName"));
        menu = form.add<QMenu>(QStringLiteral("ppmTest"));
        item = menu->addAction(QStringLiteral("Item"));
        // The object name is the second half of the reference "ppmTest.mnuItem" that the click
        // test sends.
        item->setObjectName(QStringLiteral("mnuItem"));
        QObject::connect(item, &QAction::triggered, [this] { ++itemRuns; });
        form.show();
    }

    ClientForm form{QStringLiteral("frmTest")};
    // SetUp() fills these pointers; they hold no usable value before it.
    QCheckBox *check;
    QComboBox *combo;
    QTabWidget *tabs;
    QPushButton *disabled;
    QLineEdit *edit;
    QMenu *menu;
    QAction *item;
    // gtest builds a new fixture for each test, so the counts start at 0 every time.
    int comboChanges = 0;
    int tabChanges = 0;
    int disabledClicks = 0;
    int itemRuns = 0;
};

TEST_F(RemoteClientCommandsTest, CheckTakesOneTrueAndNothingElse)
{
    struct Case
    {
        // Without a value the command is sent with no "v" at all, which is not the same message as
        // one with an empty text.
        std::optional<QString> v;
        bool checked;
    };
    const Case cases[] = {{QStringLiteral("1"), true},
                          {QStringLiteral("TRUE"), true},
                          {QStringLiteral("yes"), false},
                          {std::nullopt, false}};
    for (const Case &c : cases) {
        // Starts from the opposite state, so that the check proves a change: for "yes" the box
        // begins checked and must end unchecked.
        check->setChecked(!c.checked);
        RemoteMessage cmd =
            command(QStringLiteral("check"), QStringLiteral("frmTest"), QStringLiteral("ckOption"));
        if (c.v)
            cmd.set(QStringLiteral("v"), *c.v);
        // A value that does not mean true is no error: "yes" and a missing "v" also get an ok
        // reply, and uncheck the box.
        EXPECT_TRUE(send(std::move(cmd))->ok);
        EXPECT_EQ(check->isChecked(), c.checked) << c.v.value_or(QStringLiteral("none")).toStdString();
    }
    EXPECT_EQ(
        send(command(QStringLiteral("check"), QStringLiteral("frmTest"), QStringLiteral("edtName")))->err,
        u"not a check box: QLineEdit");
}

TEST_F(RemoteClientCommandsTest, SelectSetsAnIndexInRangeElseTheTextAndRunsTheChangeHandler)
{
    struct Case
    {
        int i;
        QString v;
        int index;
        QString text;
    };
    // The rows run in order on the same combo box. -1 is out of range, so "Typed" goes into the
    // edit field and the index stays 0. Index 2 picks "C" and its empty text is ignored. 5 is past
    // the last index, 4, so "Other" is shown while the index stays 2 from the row before.
    const Case cases[] = {{-1, QStringLiteral("Typed"), 0, QStringLiteral("Typed")},
                          {2, QString(), 2, QStringLiteral("C")},
                          {5, QStringLiteral("Other"), 2, QStringLiteral("Other")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.i);
        const int changes = comboChanges;
        RemoteMessage cmd =
            command(QStringLiteral("select"), QStringLiteral("frmTest"), QStringLiteral("cbxSheet"));
        cmd.set(QStringLiteral("i"), c.i).set(QStringLiteral("v"), c.v);
        EXPECT_TRUE(send(std::move(cmd))->ok);
        EXPECT_EQ(combo->currentIndex(), c.index);
        EXPECT_EQ(combo->currentText(), c.text);
        // One run of the handler is expected even when only the text changed. Qt emits no
        // currentIndexChanged for an edit text that leaves the index alone, so this does not
        // follow from setting the text.
        EXPECT_EQ(comboChanges, changes + 1);
    }

    RemoteMessage page =
        command(QStringLiteral("select"), QStringLiteral("frmTest"), QStringLiteral("pgMain"));
    // A tab widget is selected by index alone; no "v" is sent. Moving from page 0 to page 1 gives
    // exactly one change.
    page.set(QStringLiteral("i"), 1);
    EXPECT_TRUE(send(std::move(page))->ok);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(tabChanges, 1);
    EXPECT_EQ(
        send(command(QStringLiteral("select"), QStringLiteral("frmTest"), QStringLiteral("ckOption")))->err,
        u"cannot select in QCheckBox");
}

TEST_F(RemoteClientCommandsTest, ClickRunsEnabledTargetsAndClosesTheMenuOfAnItem)
{
    const std::shared_ptr<ReplyRecord> off =
        send(command(QStringLiteral("click"), QStringLiteral("frmTest"), QStringLiteral("btnOff")));
    // An ok reply does not prove that a click had an effect: the disabled button's handler did not
    // run, yet the command succeeds.
    EXPECT_TRUE(off->ok);
    EXPECT_EQ(disabledClicks, 0);

    menu->popup(form.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(PumpUntil([&] { return menu->isVisible(); }, 2000));
    // A command other than "popup" closes an open menu first; the item runs all the same.
    EXPECT_TRUE(
        send(command(QStringLiteral("click"), QStringLiteral("frmTest"), QStringLiteral("ppmTest.mnuItem")))
            ->ok);
    EXPECT_EQ(itemRuns, 1);
    EXPECT_FALSE(menu->isVisible());

    RemoteMessage popup =
        command(QStringLiteral("popup"), QStringLiteral("frmTest"), QStringLiteral("ppmTest"));
    // The coordinates are screen coordinates. A popup menu is a window of its own, so its pos()
    // must be 120, 80 with nothing added for the form's position.
    popup.set(QStringLiteral("x"), 120).set(QStringLiteral("y"), 80);
    EXPECT_TRUE(send(std::move(popup))->ok);
    // The reply is not taken as a sign that the menu is already up, so the test pumps events until
    // it is visible.
    ASSERT_TRUE(PumpUntil([&] { return menu->isVisible(); }, 2000));
    EXPECT_EQ(menu->pos(), QPoint(120, 80));
    EXPECT_TRUE(send(NewCommand(QStringLiteral("endmenu")))->ok);
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(RemoteClientCommandsTest, TypedTextReachesTheFocusedEditInOrder)
{
    form.activateWindow();
    edit->setFocus();
    // Activation and focus arrive through events, so the text may only be sent once the edit
    // really has the focus.
    ASSERT_TRUE(PumpUntil([&] { return edit->hasFocus(); }, 2000));
    EXPECT_TRUE(
        send(NewCommand(QStringLiteral("typetext")).set(QStringLiteral("text"), QStringLiteral("abc")))->ok);
    EXPECT_EQ(edit->text(), u"abc");

    // With no focused widget and no active window the text has nowhere to go. The command still
    // succeeds and the edit keeps "abc".
    edit->clearFocus();
    QApplication::setActiveWindow(nullptr);
    EXPECT_TRUE(
        send(NewCommand(QStringLiteral("typetext")).set(QStringLiteral("text"), QStringLiteral("x")))->ok);
    EXPECT_EQ(edit->text(), u"abc");
}

TEST_F(RemoteClientCommandsTest, ShortcutsRunTheActiveWindowsActionElseTheMainWindows)
{
    // Neither a word nor the code 0 gives a key, and the error repeats the text as it was sent.
    for (const QString &sc : {QStringLiteral("abc"), QStringLiteral("0")})
        EXPECT_EQ(send(NewCommand(QStringLiteral("shortcut")).set(QStringLiteral("sc"), sc))->err,
                  QStringLiteral("bad shortcut ") + sc);

    ClientForm mainForm(QStringLiteral("frmMain"));
    // The action is only a child of the window and is not added with addAction(), so Qt's own
    // shortcut handling would not trigger it; the client has to find it.
    auto *refresh = new QAction(QStringLiteral("Refresh"), &mainForm);
    refresh->setShortcut(QKeySequence(Qt::Key_F5));
    int refreshes = 0;
    QObject::connect(refresh, &QAction::triggered, [&] { ++refreshes; });
    mainForm.show();
    client.setMainForm(&mainForm);
    // The active form has no action for F5, so the shortcut must fall through to the main form set
    // above.
    form.activateWindow();
    edit->setFocus();
    // Here "sc" is a number that holds key and modifiers together, made by the same helper the
    // program uses.
    EXPECT_TRUE(send(NewCommand(QStringLiteral("shortcut"))
                         .set(QStringLiteral("sc"), int(RemoteShortCutOf(Qt::Key_F5, Qt::NoModifier))))
                    ->ok);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(RemoteClientCommandsTest, FormCommandsFindFormsByName)
{
    // Not shown on creation, so "showform" has to find a form that is still invisible.
    ClientForm hidden(QStringLiteral("frmHidden"));
    EXPECT_TRUE(send(command(QStringLiteral("showform"), QStringLiteral("frmHidden")))->ok);
    EXPECT_TRUE(hidden.isVisible());
    EXPECT_EQ(send(command(QStringLiteral("showform"), QStringLiteral("frmNone")))->err,
              u"form not found: frmNone");

    const std::shared_ptr<ReplyRecord> forms = send(NewCommand(QStringLiteral("forms")));
    ASSERT_TRUE(forms->reply);
    QStringList names;
    for (const QJsonValue &entry : forms->reply->value(QStringLiteral("forms")).toArray())
        names << entry.toObject().value(QStringLiteral("n")).toString();
    // Sorted because the order of the forms in the reply is not fixed by this test.
    names.sort();
    EXPECT_EQ(names, (QStringList{"frmHidden", "frmTest"}));

    EXPECT_TRUE(send(command(QStringLiteral("closeform"), QStringLiteral("frmHidden")))->ok);
    EXPECT_FALSE(hidden.isVisible());
}

TEST_F(RemoteClientCommandsTest, TextAndOtherNames)
{
    RemoteMessage text =
        command(QStringLiteral("text"), QStringLiteral("frmTest"), QStringLiteral("edtName"));
    text.set(QStringLiteral("v"), QStringLiteral("Car 7"));
    EXPECT_TRUE(send(std::move(text))->ok);
    EXPECT_EQ(edit->text(), u"Car 7");
    EXPECT_EQ(send(command(QStringLiteral("text"), QStringLiteral("frmTest"), QStringLiteral("pgMain")))->err,
              u"no text property: QTabWidget");
    // The reference is valid here, so the lookup succeeds and the command's name is what fails.
    EXPECT_EQ(
        send(command(QStringLiteral("wave"), QStringLiteral("frmTest"), QStringLiteral("edtName")))->err,
        u"unknown command wave");
    // Without a reference the lookup's own error answers.
    const std::shared_ptr<ReplyRecord> bare = send(NewCommand(QStringLiteral("wave")));
    EXPECT_FALSE(bare->ok);
    EXPECT_NE(bare->err, u"unknown command wave");
}

} // namespace
