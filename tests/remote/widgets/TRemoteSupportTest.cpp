/*
 * Checks which commands the supporter's side sends while its user works in ordinary widgets, and
 * where forms are placed. Most tests build a form of named controls, show it, call link(), then
 * act and compare sent() with the expected texts, in which the object names reappear. State set
 * before link() is not sent, and sent() yields only what came since its previous call, so each
 * check covers just the steps before it. The last two tests call the placement code directly,
 * without a client.
 */
#include "RemoteSupportFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

// A test window named frmTest, shown.
struct TestForm : QWidget
{
    TestForm(const QString &name = QStringLiteral("frmTest"))
    {
        setObjectName(name);
        resize(400, 300);
    }

    template <typename T> T *add(const QString &name, const QString &text = {})
    {
        auto *control = new T(this);
        control->setObjectName(name);
        if constexpr (std::is_base_of_v<QAbstractButton, T>)
            control->setText(text);
        control->adjustSize();
        return control;
    }
};

// Eats one key before anything else in the application sees it.
class KeyEater : public QObject
{
public:
    explicit KeyEater(int key)
        : m_key(key)
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Qt offers a key as ShortcutOverride before it arrives as a key press, so both are
        // swallowed. The cast below is reached only for these two types, which both come as a
        // QKeyEvent.
        const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
        return key && static_cast<QKeyEvent *>(event)->key() == m_key;
    }

private:
    int m_key;
};

} // namespace

TEST_F(RemoteSupportTest, EditsSendTheirTextExceptMultiLineAndPasswordEdits)
{
    TestForm form;
    auto *memo = form.add<QPlainTextEdit>(QStringLiteral("memNotes"));
    auto *password = form.add<QLineEdit>(QStringLiteral("edtPassword"));
    password->setEchoMode(QLineEdit::Password);
    auto *name = form.add<QLineEdit>(QStringLiteral("edtName"));
    form.show();
    ASSERT_NO_FATAL_FAILURE(link());

    memo->setPlainText(QStringLiteral("two\nlines"));
    password->setText(QStringLiteral("hunter22"));
    name->setText(QStringLiteral("Car 7"));
    EXPECT_EQ(sent(), QStringList{QStringLiteral("text edtName v=\"Car 7\"")});
}

TEST_F(RemoteSupportTest, AButtonBoundToAnActionSendsOneClickForTheAction)
{
    TestForm form;
    auto *action = new QAction(QStringLiteral("&Save"), &form);
    action->setObjectName(QStringLiteral("actSave"));
    int runs = 0;
    QObject::connect(action, &QAction::triggered, [&] { ++runs; });
    auto *button = form.add<QToolButton>(QStringLiteral("btnSave"));
    button->setDefaultAction(action);
    button->adjustSize();
    form.show();
    ASSERT_NO_FATAL_FAILURE(link());

    // The button and its action both react to this click, yet one command goes out, under the
    // action's name and not btnSave. The action still runs locally, once.
    MouseClick(button);
    EXPECT_EQ(runs, 1);
    const QStringList commands = sent();
    ASSERT_EQ(commands, QStringList{QStringLiteral("click actSave")});
}

TEST_F(RemoteSupportTest, CheckBoxesSendTheirNewStateAndRadioButtonsOnlyComingOn)
{
    TestForm form;
    auto *first = form.add<QRadioButton>(QStringLiteral("rbLaps"), QStringLiteral("Laps"));
    auto *second = form.add<QRadioButton>(QStringLiteral("rbTime"), QStringLiteral("Time"));
    second->move(0, 40);
    first->setChecked(true);
    auto *box = form.add<QCheckBox>(QStringLiteral("ckGapAhead"), QStringLiteral("Gap Ahead"));
    box->move(0, 80);
    form.show();
    ASSERT_NO_FATAL_FAILURE(link());

    // The first click turns rbTime on and rbLaps off and the second changes nothing, so the pair
    // sends one command. The check box toggles twice and sends both states, true and then false.
    MouseClick(second);
    MouseClick(second);
    MouseClick(box);
    MouseClick(box);
    EXPECT_TRUE(second->isChecked());
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(sent(),
              (QStringList{QStringLiteral("check rbTime v=true"), QStringLiteral("check ckGapAhead v=true"),
                           QStringLiteral("check ckGapAhead v=false")}));
}

TEST_F(RemoteSupportTest, ShortcutsWithCtrlOrAltAndFunctionKeysAreSent)
{
    TestForm form;
    form.show();
    ASSERT_NO_FATAL_FAILURE(link());
    // Modifiers are added to the key's number: F5 is 116, and with Shift 116 + 8192 = 8308; R is
    // 82, and with Alt 82 + 32768 = 32850. A plain or shifted letter is ordinary typing and a
    // modifier alone is no shortcut, so those cases expect no command.
    const struct
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        QStringList commands;
    } cases[] = {
        {Qt::Key_F5, Qt::NoModifier, {QStringLiteral("shortcut sc=116")}},
        {Qt::Key_F5, Qt::ShiftModifier, {QStringLiteral("shortcut sc=8308")}},
        {Qt::Key_R, Qt::AltModifier, {QStringLiteral("shortcut sc=32850")}},
        {Qt::Key_A, Qt::NoModifier, {}},
        {Qt::Key_A, Qt::ShiftModifier, {}},
        {Qt::Key_Shift, Qt::ShiftModifier, {}},
        {Qt::Key_Control, Qt::ControlModifier, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QKeySequence(QKeyCombination(c.modifiers, Qt::Key(c.key))).toString().toStdString());
        KeyClick(&form, c.key, c.modifiers);
        EXPECT_EQ(sent(), c.commands);
    }
}

TEST_F(RemoteSupportTest, AShortcutEatenByAnEarlierHandlerIsNotSent)
{
    TestForm form;
    form.show();
    ASSERT_NO_FATAL_FAILURE(link());
    {
        // Installed after remote support's, so it sees keys first.
        KeyEater eater(Qt::Key_F6);
        qApp->installEventFilter(&eater);
        KeyClick(&form, Qt::Key_F6);
        qApp->removeEventFilter(&eater);
    }
    EXPECT_EQ(sent(), QStringList());
    KeyClick(&form, Qt::Key_F6);
    EXPECT_EQ(sent(), QStringList{QStringLiteral("shortcut sc=117")});
}

TEST_F(RemoteSupportTest, AnActionRunByItsShortcutIsNotClickedAgain)
{
    TestForm form;
    auto *action = new QAction(QStringLiteral("Save"), &form);
    action->setObjectName(QStringLiteral("actSave"));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    auto *button = form.add<QToolButton>(QStringLiteral("btnSave"));
    button->setDefaultAction(action);
    button->adjustSize();
    form.show();
    ASSERT_NO_FATAL_FAILURE(link());

    // S is 83 and Ctrl adds 16384, which gives 16467. A run of the action right after the key is
    // put down to the shortcut, so neither trigger() nor the immediate click adds a command;
    // otherwise one step would reach the client twice. After PumpFor(320) a click counts as a new
    // one.
    KeyClick(&form, Qt::Key_S, Qt::ControlModifier);
    action->trigger();  // what the shortcut runs
    MouseClick(button); // at once: the shortcut's own run
    EXPECT_EQ(sent(), QStringList{QStringLiteral("shortcut sc=16467")});
    PumpFor(320);
    MouseClick(button);
    EXPECT_EQ(sent(), QStringList{QStringLiteral("click actSave")});
}

TEST_F(RemoteSupportTest, TheClickReachesTheClientBeforeTheHandlerRuns)
{
    TestForm form;
    auto *button = form.add<QPushButton>(QStringLiteral("btnOpen"), QStringLiteral("Open"));
    bool arrivedFirst = false;
    // The handler waits as a modal window would: the command must already be on its way.
    QObject::connect(button, &QPushButton::clicked,
                     [&] { arrivedFirst = PumpUntil([&] { return !client.commands.isEmpty(); }, 5000); });
    form.show();
    ASSERT_NO_FATAL_FAILURE(link());

    MouseClick(button);
    EXPECT_TRUE(arrivedFirst);
    EXPECT_EQ(sent(), QStringList{QStringLiteral("click btnOpen")});

    int laterRuns = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++laterRuns; });
    // A handler connected after link() has to survive a tick: the next click must run it once and
    // still send one command, neither lost nor doubled.
    support.MirrorForms();
    MouseClick(button);
    EXPECT_EQ(laterRuns, 1);
    EXPECT_EQ(sent(), QStringList{QStringLiteral("click btnOpen")});
}

TEST_F(RemoteSupportTest, AFreedControlIsForgottenAndAStopLeavesNothingFollowed)
{
    TestForm form;
    form.add<QLineEdit>(QStringLiteral("edtKept"));
    auto *freed = form.add<QLineEdit>(QStringLiteral("edtFreed"));
    form.show();
    ASSERT_NO_FATAL_FAILURE(link());
    EXPECT_EQ(support.followedCount(), 2);
    delete freed;
    support.RefreshHooks();
    EXPECT_EQ(support.followedCount(), 1);

    support.Stop();
    EXPECT_EQ(support.followedCount(), 0);
    auto *edit = form.findChild<QLineEdit *>(QStringLiteral("edtKept"));
    // Nothing of remote support is left connected to it.
    EXPECT_FALSE(QObject::disconnect(edit, &QLineEdit::textChanged, &support, nullptr));
}

TEST_F(RemoteSupportTest, WindowsOpenedOrClosedBetweenTicksAreReported)
{
    TestForm main(QStringLiteral("frmMain"));
    support.setMainForm(&main);
    main.show();
    TestForm form;
    form.show();
    ASSERT_NO_FATAL_FAILURE(link());
    const auto formCommands = [this] {
        QStringList commands = sent();
        commands.removeIf([](const QString &text) { return text.startsWith(QStringLiteral("activate")); });
        return commands;
    };
    // The first tick with a client only takes the baseline.
    EXPECT_EQ(formCommands(), QStringList());

    TestForm other(QStringLiteral("frmOther"));
    other.show();
    support.MirrorForms();
    support.MirrorForms();
    EXPECT_EQ(formCommands(), QStringList{QStringLiteral("showform frmOther")});

    {
        // Opened and destroyed between two ticks, so no tick sees this window and neither a
        // showform nor a closeform is sent for it.
        TestForm brief(QStringLiteral("frmBrief"));
        brief.show();
    }
    TestForm browse(QStringLiteral("frmRemoteBrowse"));
    TRemoteSupport::MarkSupportForm(&browse);
    browse.show();
    other.hide();
    // Hiding the main form sends nothing, unlike hiding frmOther, and the marked frmRemoteBrowse
    // stays out of the commands although it is shown.
    main.hide();
    support.MirrorForms();
    EXPECT_EQ(formCommands(), QStringList{QStringLiteral("closeform frmOther")});
}

TEST(FitOnDesktopTest, FormsAreMovedOntoTheDesktop)
{
    const QRect desktop(0, 0, 1920, 1080);
    const struct
    {
        TRemoteFormBounds bounds;
        int left;
        int top;
    } cases[] = {
        {{5000, 5000, 800, 600, 0}, 1120, 480},
        {{100, 200, 800, 600, 0}, 100, 200},
        {{-50, -20, 800, 600, 0}, 0, 0},
        {{300, 10, 2500, 1200, 0}, 0, 0},
    };
    // A form past the right and bottom edges moves back until it fits: 1920 - 800 = 1120 and 1080
    // - 600 = 480. A negative position becomes 0, and a form larger than the desktop starts at the
    // desktop's corner with its width kept.
    for (const auto &c : cases) {
        const TRemoteFormBounds fitted = FitOnDesktop(c.bounds, desktop);
        EXPECT_EQ(fitted.Left, c.left) << c.bounds.Left;
        EXPECT_EQ(fitted.Top, c.top) << c.bounds.Top;
        EXPECT_EQ(fitted.Width, c.bounds.Width);
    }
    // This desktop begins at -1920 and is 3840 wide, so its right edge lies at 1920 and the result
    // is again 1920 - 800 = 1120. Reckoning from the width alone would give 3040.
    EXPECT_EQ(FitOnDesktop({5000, 0, 800, 600, 0}, QRect(-1920, 0, 3840, 1080)).Left, 1120);
}

TEST(TRemoteSupportFormsTest, BoundsGiveTheNormalRectangleAndIgnoreAnEmptySize)
{
    TRemoteSupport support;
    QWidget form;
    form.setObjectName(QStringLiteral("frmTest"));
    form.setGeometry(100, 120, 400, 300);
    form.show();
    // A width of 0 discards the whole request, so the position 10, 10 is not applied either.
    support.SetFormBounds(&form, {10, 10, 0, 600, 0});
    EXPECT_EQ(form.geometry(), QRect(100, 120, 400, 300));
    support.SetFormBounds(&form, {20, 30, 320, 200, 0});
    EXPECT_EQ(form.geometry(), QRect(20, 30, 320, 200));

    form.setWindowState(Qt::WindowMaximized);
    // While the form is maximized the bounds still give the rectangle it returns to, and the
    // maximized state is told separately by WindowState 2.
    const TRemoteFormBounds bounds = support.GetFormBounds(&form);
    EXPECT_EQ(QRect(bounds.Left, bounds.Top, bounds.Width, bounds.Height), QRect(20, 30, 320, 200));
    EXPECT_EQ(bounds.WindowState, 2);
}
