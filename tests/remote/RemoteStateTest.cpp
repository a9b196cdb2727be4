/*
 * These tests drive the core's CollectState and ApplyState, which turn forms and modules into JSON
 * and put such JSON back onto live widgets. A fixture builds small widget trees, registers them in
 * the core's lists and shows them. Each test hands a state to the fixture's apply, which condenses
 * the reply into counts of applied and skipped entries and a list of what was missing. The tests
 * then compare those figures with the widgets themselves and with core.calls, the core's record of
 * close and activate requests.
 */
#include "FormsRemoteCore.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QSlider>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A module's setting whose setter refuses a negative value by throwing, as a control may refuse a value.
class RefusingSetting : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(bool checked READ checked WRITE setChecked)

public:
    using QObject::QObject;

    int value() const { return m_value; }
    void setValue(int value)
    {
        // The check comes before the assignment, so a refused -1 leaves the old value in place and
        // emits no signal.
        if (value < 0)
            throw std::invalid_argument("negative");
        m_value = value;
        Q_EMIT valueChanged(value);
    }
    bool checked() const { return m_checked; }
    void setChecked(bool checked) { m_checked = checked; }

Q_SIGNALS:
    void valueChanged(int value);

private:
    int m_value = 0;
    bool m_checked = false;
};

// The object name matters because states address forms and controls by it. A widget made with a
// null parent belongs to the caller until something adopts it.
template <typename T> T *named(QWidget *parent, const char *name)
{
    auto *widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QJsonObject formEntry(const QString &name, const QJsonObject &extra = {})
{
    QJsonObject entry{{"n", name}, {"c", "QWidget"}, {"w", 300}, {"h", 200}};
    // Extras go in after the defaults and insert replaces an existing key, so {"c", "TfrmGone"}
    // overrides "QWidget" and an entry without extras has no "vis".
    for (auto it = extra.begin(); it != extra.end(); ++it)
        entry.insert(it.key(), it.value());
    return entry;
}

QJsonObject compEntry(const QString &path, const QString &className, const QJsonObject &values)
{
    return {{"p", path}, {"c", className}, {"v", values}};
}

struct Outcome
{
    int applied = 0;
    int skipped = 0;
    QStringList missing;
};

// The main form, a form of limits with a few controls, a chart form, remote support's own file form and a
// data module with a refusing setting; every form is shown.
class RemoteStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        main = named<QWidget>(nullptr, "frmMain");
        limits = named<QWidget>(nullptr, "frmLimits");
        limits->setWindowTitle(QStringLiteral("Limits"));
        pit = named<QCheckBox>(limits, "ckPit");
        pit->setText(QStringLiteral("Pit lane"));
        // Counts toggles that reach a handler, which is how a test can tell a silent change from
        // one made by a user.
        QObject::connect(pit, &QCheckBox::toggled, pit, [this] { ++handlerCalls; });
        password = named<QLineEdit>(limits, "edPassword");
        password->setEchoMode(QLineEdit::Password);
        password->setText(QStringLiteral("hunter2"));
        zoom = named<QSlider>(limits, "sbZoom");
        zoom->setRange(0, 100);
        auto *pages = named<QTabWidget>(limits, "pcPages");
        // The page is made without a parent because addTab hands it to the tab widget, which
        // deletes it along with frmLimits.
        pages->addTab(named<QWidget>(nullptr, "tsCars"), QStringLiteral("Cars"));
        pages->addTab(named<QWidget>(nullptr, "tsLaps"), QStringLiteral("Laps"));
        // The first page added becomes current by itself, so choosing the second gives the round
        // trip a setting that differs from the default.
        pages->setCurrentIndex(1);
        chart = named<QWidget>(nullptr, "frmChart");
        files = named<QWidget>(nullptr, "frmRemoteFiles");
        module = new QObject;
        module->setObjectName(QStringLiteral("dmFeed"));
        setting = new RefusingSetting(module);
        setting->setObjectName(QStringLiteral("setLimits"));
        // The order here is the order in which the round-trip test expects the form names to be
        // collected.
        core.forms = {main, limits, chart, files};
        core.mainForm = main;
        core.supportForms = {files};
        core.modules = {module};
        // Widgets without a parent start hidden, and the tests about hiding and closing need them
        // visible first.
        for (QWidget *form : std::as_const(core.forms))
            form->show();
    }
    void TearDown() override
    {
        // Deleting the forms frees their child controls, and deleting the module frees its
        // setting, so neither pit nor setting may be deleted separately.
        qDeleteAll(core.forms);
        delete module;
    }

    Outcome apply(const QJsonObject &state)
    {
        RemoteMessage reply;
        core.ApplyState(&state, &reply);
        const QJsonObject object = reply.toObject();
        // The fallback of -1 keeps a count absent from the reply from passing as a real zero.
        Outcome outcome{JsonInt(object, "applied", -1), JsonInt(object, "skipped", -1), {}};
        for (const QJsonValue &text : object.value("missing").toArray())
            outcome.missing.append(text.toString());
        return outcome;
    }
    // Names the main and chart forms as well, because a form left out of the state gets closed,
    // which would disturb tests that are only about controls.
    Outcome applyToLimits(const QJsonArray &comps)
    {
        return apply({{"forms", QJsonArray{formEntry("frmMain"),
                                           formEntry("frmLimits", {{"vis", true}, {"comps", comps}}),
                                           formEntry("frmChart", {{"vis", true}})}}});
    }

    FormsRemoteCore core;
    QWidget *main = nullptr;
    QWidget *limits = nullptr;
    QCheckBox *pit = nullptr;
    QLineEdit *password = nullptr;
    QSlider *zoom = nullptr;
    QWidget *chart = nullptr;
    QWidget *files = nullptr;
    QObject *module = nullptr;
    RefusingSetting *setting = nullptr;
    int handlerCalls = 0;
};

} // namespace

TEST_F(RemoteStateTest, ACollectedStateAppliedToItsOwnInstanceAgreesEverywhere)
{
    const QJsonObject state = core.CollectState();
    // Collecting twice must give equal results, otherwise the comparison after applying would
    // prove nothing.
    EXPECT_EQ(core.CollectState(), state);

    int values = 0;
    QStringList forms;
    QJsonObject passwordValues;
    for (const QJsonValue &form : state.value("forms").toArray()) {
        forms.append(form["n"].toString());
        for (const QJsonValue &comp : form["comps"].toArray()) {
            values += int(comp["v"].toObject().size());
            if (comp["p"].toString() == u"edPassword")
                passwordValues = comp["v"].toObject();
        }
    }
    for (const QJsonValue &comp : state.value("modules").toArray().first()["comps"].toArray())
        values += int(comp["v"].toObject().size());
    // The support form frmRemoteFiles is shown too, yet it is not collected.
    EXPECT_EQ(forms, QStringList({"frmMain", "frmLimits", "frmChart"}));
    EXPECT_TRUE(passwordValues.contains("Enabled"));
    // The password box reports its other properties, but its text stays out of the collected
    // state.
    EXPECT_FALSE(passwordValues.contains("Text"));

    const Outcome outcome = apply(state);
    // Each form counts once and each property value once. The module adds only its values, not one
    // for itself.
    EXPECT_EQ(outcome.applied, forms.size() + values);
    EXPECT_EQ(outcome.skipped, 0);
    EXPECT_TRUE(outcome.missing.isEmpty());
    EXPECT_TRUE(core.calls.filter("close").isEmpty());
    EXPECT_EQ(core.CollectState(), state);
}

// A child of a hidden form reports itself as not visible in Qt. Were that recorded as false,
// applying it would hide the control explicitly, and it would stay hidden when its form is shown
// again.
TEST_F(RemoteStateTest, AHiddenFormsControlsCarryNoVisibleFlagThatWouldHideThemForGood)
{
    auto pitValues = [this] {
        for (const QJsonValue &form : core.CollectState().value("forms").toArray()) {
            for (const QJsonValue &comp : form["comps"].toArray()) {
                if (comp["p"].toString() == u"ckPit")
                    return comp["v"].toObject();
            }
        }
        return QJsonObject();
    };
    EXPECT_EQ(pitValues().value("Visible"), QJsonValue(true));
    limits->hide();
    EXPECT_FALSE(pitValues().contains("Visible"));
    // Shows that ckPit is still collected. An entry lost altogether would yield the empty object
    // and also satisfy the check above.
    EXPECT_EQ(pitValues().value("Checked"), QJsonValue(false));
}

TEST_F(RemoteStateTest, MissingFormsAndComponentsAreCountedAndTheListStopsAtTwenty)
{
    // ckPit exists but is a QCheckBox, so the differing class makes it count as missing and its
    // value is not applied.
    QJsonArray comps{compEntry("ckPit", "QLineEdit", {{"Checked", true}})};
    for (int index = 0; index < 24; ++index)
        comps.append(compEntry(QStringLiteral("gone%1").arg(index), "QLabel", {{"Text", "x"}}));
    const Outcome outcome =
        apply({{"forms", QJsonArray{formEntry("frmGone", {{"c", "TfrmGone"}}), formEntry("frmMain"),
                                    formEntry("frmLimits", {{"vis", true}, {"comps", comps}})}}});
    // One form, the mismatched ckPit and 24 absent labels make 26. The count goes on after the
    // list is full: with two places already taken, its twenty end at gone17.
    EXPECT_EQ(outcome.skipped, 26);
    ASSERT_EQ(outcome.missing.size(), 20);
    EXPECT_EQ(outcome.missing.first(), "form frmGone (TfrmGone) cannot be created - handle OnCreateForm");
    EXPECT_EQ(outcome.missing.at(1), "frmLimits.ckPit");
    EXPECT_EQ(outcome.missing.last(), "frmLimits.gone17");
    EXPECT_FALSE(pit->isChecked());
}

TEST_F(RemoteStateTest, ARefusedValueIsSkippedAndTheRestStillApplyWithSignalsBack)
{
    const Outcome outcome =
        apply({{"forms", QJsonArray{formEntry("frmMain")}},
               {"modules",
                QJsonArray{QJsonObject{{"n", "DMFEED"},
                                       {"comps", QJsonArray{compEntry("setLimits", "RefusingSetting",
                                                                      {{"Value", -1}, {"Checked", true}})}}},
                           QJsonObject{{"n", "dmGone"}}}}});
    // Applied are frmMain and Checked; skipped are the negative Value and the module dmGone.
    // "DMFEED" finds dmFeed, so module names match regardless of case.
    EXPECT_EQ(outcome.applied, 2);
    EXPECT_EQ(outcome.skipped, 2);
    EXPECT_TRUE(setting->checked());
    // Signals must be unblocked even when the setter left by an exception, or the object would
    // stay silent from then on.
    EXPECT_FALSE(setting->signalsBlocked());
}

TEST_F(RemoteStateTest, ValuesChangeWithoutTheControlsHandlersRunning)
{
    const Outcome outcome = applyToLimits({compEntry("ckPit", "QCheckBox", {{"Checked", true}}),
                                           compEntry("edPassword", "QLineEdit", {{"Text", "letmein"}})});
    EXPECT_EQ(outcome.skipped, 0);
    EXPECT_TRUE(pit->isChecked());
    EXPECT_EQ(handlerCalls, 0);
    // An ordinary change afterwards reaches the handler, which proves that it was connected all
    // along and that signals are back.
    pit->setChecked(false);
    EXPECT_EQ(handlerCalls, 1);
    EXPECT_EQ(password->text(), "letmein");
}

TEST_F(RemoteStateTest, NumbersForWholeValuesRoundHalfToEvenAndOutOfRangeIsRefused)
{
    // Halves go to the even neighbour, so 12.5 gives 12 and 13.5 gives 14. Text is read as a
    // number, and "x" as well as true end up as 0 without being skipped. Only 1e300, too large for
    // an int, is refused.
    const struct
    {
        QJsonValue sent;
        int position;
        int skipped;
    } cases[] = {{12.5, 12, 0}, {13.5, 14, 0}, {QStringLiteral("40.4"), 40, 0},
                 {true, 0, 0},  {1e300, 7, 1}, {QStringLiteral("x"), 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sent.toVariant().toString().toStdString());
        // Starting at 7 separates a refused value, which leaves 7, from one that was applied as 0.
        zoom->setSliderPosition(7);
        const Outcome outcome = applyToLimits({compEntry("sbZoom", "QSlider", {{"Position", c.sent}})});
        EXPECT_EQ(zoom->sliderPosition(), c.position);
        EXPECT_EQ(outcome.skipped, c.skipped);
    }
}

// A form named without "vis" is hidden, while one the state leaves out is asked to close. The main
// form and the support form stay visible in both cases.
TEST_F(RemoteStateTest, FormsTheStateDoesNotShowAreHiddenOrClosedButNeverTheMainOrSupportForms)
{
    const Outcome outcome = apply({{"forms", QJsonArray{formEntry("frmMain", {{"l", 40}, {"t", 30}}),
                                                        formEntry("frmLimits", {{"act", true}})}}});
    EXPECT_EQ(outcome.applied, 2);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->geometry(), QRect(40, 30, 300, 200));
    EXPECT_FALSE(limits->isVisible());
    EXPECT_FALSE(chart->isVisible());
    EXPECT_TRUE(files->isVisible());
    // Closing comes before activating. frmLimits is activated although it was hidden, and hiding
    // it records no close.
    EXPECT_EQ(core.calls, QStringList({"close frmChart", "activate frmLimits"}));

    core.calls.clear();
    chart->show();
    // An empty state closes the chart again, but frmLimits, already hidden, causes no call.
    apply({});
    EXPECT_EQ(core.calls, QStringList({"close frmChart"}));
    EXPECT_TRUE(main->isVisible());
}

TEST_F(RemoteStateTest, StateMembersOfTheWrongKindAreRefused)
{
    const QJsonObject noValues{{"p", "ckPit"}, {"c", "QCheckBox"}, {"v", 1}};
    // Each state is wrong one level deeper or in another branch: the form list, a form, its
    // component list, a component's values, and a module's component.
    const QList<QJsonObject> states = {
        {{"forms", 3}},
        {{"forms", QJsonArray{7}}},
        {{"forms", QJsonArray{formEntry("frmLimits", {{"comps", "x"}})}}},
        {{"forms", QJsonArray{formEntry("frmLimits", {{"comps", QJsonArray{noValues}}})}}},
        {{"modules", QJsonArray{QJsonObject{{"n", "dmFeed"}, {"comps", QJsonArray{5}}}}}},
    };
    for (const QJsonObject &state : states)
        EXPECT_THROW(apply(state), RemoteError);
    EXPECT_THROW(core.ApplyState(nullptr, nullptr), RemoteError);
}

#include "RemoteStateTest.moc"
