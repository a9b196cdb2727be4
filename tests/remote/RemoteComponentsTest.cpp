/*
 * Builds small widget trees and checks how a component in them is named, found again and made to
 * emit a signal. A reference names a component by form, path, class and caption, and
 * `ResolveComponent` turns it back into an object, falling from one of these clues to the next.
 * The fixture registers the trees in the core's `forms` and `modules`, and where several
 * components fit, the order of those lists and the visibility of a form decide the winner. The
 * expected results therefore depend on how `SetUp` builds and orders the trees.
 */
#include "FormsRemoteCore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The new object belongs to `parent`, which deletes it. With a null parent, or a non-widget parent
// for a widget, it has no owner and must be deleted by hand.
template <typename T> T *named(QObject *parent, const QString &name)
{
    T *object = nullptr;
    // Decided at compile time, since a widget class has no constructor taking a plain QObject
    // parent and the other branch would not compile for it.
    if constexpr (std::is_base_of_v<QWidget, T>)
        object = new T(qobject_cast<QWidget *>(parent));
    else
        object = new T(parent);
    object->setObjectName(name);
    return object;
}

// Two forms of one class (the second numbered apart, as a second window would be), a frame with a button,
// an unnamed box holding a labelled control, and a data module with a setting.
class RemoteComponentsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        limits = named<QWidget>(nullptr, QStringLiteral("frmLimits"));
        frame = named<QFrame>(limits, QStringLiteral("fraLimits"));
        ok = named<QPushButton>(frame, QStringLiteral("btnOK"));
        // A doubled ampersand is Qt's way to show a literal one. The tests expect the caption
        // "OK", so both are dropped.
        ok->setText(QStringLiteral("&&OK"));
        // The box stays without a name, so it leaves no segment in the paths of what it holds.
        auto *box = new QWidget(limits);
        unnamed = new QCheckBox(QStringLiteral("&Pit lane"), box);
        inBox = named<QLabel>(box, QStringLiteral("lblLaps"));
        // Both chart forms are plain QWidgets like `limits`, so a search by class name fits all
        // three.
        chart = named<QWidget>(nullptr, QStringLiteral("frmChart"));
        chart2 = named<QWidget>(nullptr, QStringLiteral("frmChart_2"));
        named<QLabel>(chart, QStringLiteral("lblLaps"))->setText(QStringLiteral("Laps"));
        named<QLabel>(chart2, QStringLiteral("lblLaps"))->setText(QStringLiteral("Laps"));
        module = new QObject;
        module->setObjectName(QStringLiteral("dmFeed"));
        named<QObject>(module, QStringLiteral("tmrPoll"));
        // The order matters: a path without a form is looked up from the front, a caption from the
        // back.
        core.forms = {limits, chart, chart2};
        core.modules = {module};
        // The one form that is shown, which makes it the "last visible" form when a named form is
        // absent.
        chart2->show();
    }
    void TearDown() override
    {
        // The forms and the module have no parent. Deleting them deletes everything created below
        // them, including what a test adds.
        for (QObject *object : {static_cast<QObject *>(limits), static_cast<QObject *>(chart),
                                static_cast<QObject *>(chart2), module})
            delete object;
    }

    FormsRemoteCore core;
    QWidget *limits = nullptr;
    QFrame *frame = nullptr;
    QPushButton *ok = nullptr;
    QCheckBox *unnamed = nullptr;
    QLabel *inBox = nullptr;
    QWidget *chart = nullptr;
    QWidget *chart2 = nullptr;
    QObject *module = nullptr;
};

} // namespace

TEST_F(RemoteComponentsTest, APathNamesTheNamedOwnersBelowTheForm)
{
    EXPECT_EQ(TRemoteCore::ComponentPath(ok, limits), QStringLiteral("fraLimits.btnOK"));
    EXPECT_EQ(TRemoteCore::ComponentPath(inBox, limits), QStringLiteral("lblLaps"));
    // An empty path stands for "no path": for an unnamed component, for one that is not below the
    // given form, and for the form itself.
    EXPECT_EQ(TRemoteCore::ComponentPath(unnamed, limits), QString());
    EXPECT_EQ(TRemoteCore::ComponentPath(ok, chart), QString());
    EXPECT_EQ(TRemoteCore::ComponentPath(limits, limits), QString());
    EXPECT_EQ(TRemoteCore::FindByPath(limits, QStringLiteral("FRALIMITS.btnok")), ok);
    // The part after the last dot is an empty name, which must not match anything.
    EXPECT_EQ(TRemoteCore::FindByPath(limits, QStringLiteral("fraLimits.")), nullptr);

    RemoteMessage ref;
    core.WriteComponentRef(ref, ok);
    EXPECT_EQ(
        ref.toJson(),
        QByteArray(R"({"f":"frmLimits","fc":"QWidget","p":"fraLimits.btnOK","c":"QPushButton","cap":"OK"})"));
}

TEST_F(RemoteComponentsTest, AReferenceResolvesByFormPathAndCaptionInTurn)
{
    // When the path finds an object of another class than `c`, a caption settles it: "lblLaps" is
    // a QLabel, so with "Pit lane" the check box wins, and without a caption the label stays.
    const struct
    {
        const char *name;
        QJsonObject ref;
        // For "frmChart_9" no form has the name, but `fc` fits all three forms; the visible
        // `chart2` wins, so its own label is expected and not the one in `limits`.
        QObject *expected;
        const char *error;
    } cases[] = {
        {"path below the form",
         {{"f", "frmLimits"}, {"fc", "QWidget"}, {"p", "fraLimits.btnOK"}, {"c", "QPushButton"}},
         ok,
         ""},
        {"unnamed control by caption",
         {{"f", "frmLimits"}, {"c", "QCheckBox"}, {"cap", "PIT LANE"}},
         unnamed,
         ""},
        {"doubled ampersands dropped, any case",
         {{"f", "frmLimits"}, {"c", "QPushButton"}, {"cap", "ok"}},
         ok,
         ""},
        {"absent form, last visible of its class",
         {{"f", "frmChart_9"}, {"fc", "QWidget"}, {"p", "lblLaps"}},
         chart2->findChild<QObject *>(QStringLiteral("lblLaps")),
         ""},
        {"other class kept without caption",
         {{"f", "frmLimits"}, {"p", "lblLaps"}, {"c", "QCheckBox"}},
         inBox,
         ""},
        {"other class with caption: caption decides",
         {{"f", "frmLimits"}, {"p", "lblLaps"}, {"c", "QCheckBox"}, {"cap", "Pit lane"}},
         unnamed,
         ""},
        {"no form: forms by path first", {{"p", "lblLaps"}}, inBox, ""},
        {"no form: then data modules by path", {{"p", "tmrPoll"}}, module->children().first(), ""},
        {"no form: then forms by caption, last first",
         {{"p", "lblNone"}, {"c", "QLabel"}, {"cap", "laps"}},
         chart2->findChild<QObject *>(QStringLiteral("lblLaps")),
         ""},
        {"form not found",
         {{"f", "frmGone"}, {"fc", "TfrmGone"}},
         nullptr,
         "form not found: frmGone TfrmGone"},
        {"nothing found",
         {{"p", "x"}, {"c", "QLabel"}, {"cap", "y"}},
         nullptr,
         "component not found: \"x QLabel y\""},
        {"every member empty", {}, nullptr, "component not found: \"  \""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts filled, so a successful call has to clear it to match the empty error in the
        // table.
        QString err = QStringLiteral("stale");
        EXPECT_EQ(core.ResolveComponent(c.ref, err), c.expected);
        EXPECT_EQ(err, QString::fromUtf8(c.error));
    }
}

TEST_F(RemoteComponentsTest, AFiredEventCarriesTheControlsStateAndForwardingAsksTheApplication)
{
    auto *combo = named<QComboBox>(limits, QStringLiteral("cbClass"));
    combo->addItems({QStringLiteral("GT"), QStringLiteral("LMP")});
    // Setting the index from code does not emit `activated`, so the list holds just what is fired
    // below.
    combo->setCurrentIndex(1);
    QList<int> activated;
    int clicked = 0;
    QObject::connect(combo, &QComboBox::activated, combo, [&](int index) { activated.append(index); });
    QObject::connect(ok, &QPushButton::clicked, ok, [&] { ++clicked; });
    // The signal takes an index, and none is passed here: it has to come from the combo box's
    // current index, 1.
    TRemoteCore::FireNotifyEvent(combo, QStringLiteral("activated"));
    TRemoteCore::FireNotifyEvent(ok, QStringLiteral("clicked"));
    // An unknown signal name is ignored, so `clicked` stays at 1.
    TRemoteCore::FireNotifyEvent(ok, QStringLiteral("noSuchSignal"));
    EXPECT_EQ(activated, QList<int>{1});
    EXPECT_EQ(clicked, 1);

    // Without an `OnForward` handler forwarding is allowed; once one is set, its answer through
    // the reference decides.
    EXPECT_TRUE(core.ForwardAllowed(ok));
    core.OnForward = [this](QObject *target, bool &forward) { forward = target != ok; };
    EXPECT_FALSE(core.ForwardAllowed(ok));
    EXPECT_TRUE(core.ForwardAllowed(frame));
}
