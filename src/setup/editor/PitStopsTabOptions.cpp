/*
 * Fills the pit stop options of the setup page from the live session and writes them back when the
 * user leaves an edit or clicks a swatch. Times are kept as ticks and shown as seconds; the fuel
 * rate is kept in gallons and shown in litres for a metric session. createOptions builds the
 * controls and wires them to the handlers, RefreshSettings and showPitStopOptions fill different
 * edits, and the handlers store what they read in shared globals, LiveSessionInfo or the team car.
 * An entry that does not read leaves its own setting as it was.
 */
#include "common/FormatFixed.h"
#include "common/NumberText.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Dialogs.h"
#include "session/CompetitorRegistry.h"
#include "session/FuelArithmetic.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "setup/editor/PitStopsTab.h"
#include "setup/editor/SetupControls.h"
#include "setup/editor/SetupFields.h"
#include "setup/editor/SetupValues.h"
#include "setup/editor/TfrmSetup.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// Divides by 1000 and by the session's ticks per millisecond: at 10 ticks per ms, 25000 ticks give
// 2.5 seconds. SecondsTextToTicks takes the text back the other way, so both must use the same
// LiveTicksPerMs.
QString ticksAsSeconds(double ticks, int decimals)
{
    return FormatFixed(ticks / 1000.0 / LiveTicksPerMs(), 6, decimals);
}

// The team car in the live list; none without a team car number or when the number is not listed.
TCompetitorInfo *liveTeamCar()
{
    // The index is checked before it is used, so a number missing from the list ends in a null
    // pointer. The pointer returned below leads into LiveCompetitors itself: what OverrideLapTime
    // writes through it changes the live car.
    const qint32 index = FindCompetitor(TeamCar.Number);
    if (TeamCar.Number.isEmpty() || !LiveCompetitors.isValidIndex(index))
        return nullptr;
    return &LiveCompetitors[index];
}

// A style sheet overrides the palette, so the swatch shows this colour whatever palette the label
// has.
void showBackground(QLabel *label, TColor color)
{
    label->setStyleSheet(QStringLiteral("background-color: %1").arg(ToQColor(color).name()));
}

// The pit windows read their drawing items when they draw: the box only sets its item.
void setItemOnly(TfrmMain &, QAction &) {}

} // namespace

// edtPitTime and labFuelFlowRateUnits are not created here but are used, one for its leave handler
// and the other moved into this group, so both must exist before this runs. The group is returned
// without being placed; the caller puts it into a layout.
QWidget *PitStopsTab::createOptions()
{
    auto *group = new QGroupBox(QStringLiteral("Pit Stop Options"), this);
    group->setObjectName(QStringLiteral("grpPitStopOptions"));
    auto *grid = new QGridLayout(group);

    const struct
    {
        const char *name;
        const char *caption;
        const char *item;
    } drawBoxes[] = {
        {"ckDrawAllPitStops", "draw All Pitstops", "mnuDrawAllPitStops"},
        {"ckDrawTireType", "draw Tire Type", "mnuDrawTireType"},
        {"ckDrawPitLap", "draw Pit Lap #", "mnuDrawPitLap"},
        {"ckShowAllCarsPitWindows", "Show All Cars", "mnuShowAllPitWindows"},
        {"ckZoomInPitWindows", "Zoom In", "mnuZoomInPitWindows"},
    };
    int row = 0;
    for (const auto &draw : drawBoxes) {
        auto *box = new QCheckBox(QString::fromUtf8(draw.caption), group);
        box->setObjectName(QLatin1String(draw.name));
        grid->addWidget(box, row++, 0);
        // Each draw box is tied by name to a menu item of the pit windows. A new box needs just a
        // row in the table above, as long as the item name matches.
        addMirror(
            {box, QStringLiteral("frmPitWindows"), QLatin1String(draw.item), MirrorForm::Copy, setItemOnly});
    }
    auto *individual = new QCheckBox(QStringLiteral("Use Individual Max Laps"), group);
    individual->setObjectName(QStringLiteral("ckUseIndividualMaxLaps"));
    grid->addWidget(individual, row++, 0);
    // This item belongs to the main window, and no setter of its own is passed, unlike the five
    // draw boxes.
    addMirror({individual, QStringLiteral("frmMain"), QStringLiteral("mnuUseIndividualMaxLaps")});

    const auto edit = [group](const char *name) {
        auto *created = new QLineEdit(group);
        created->setObjectName(QLatin1String(name));
        created->setMaximumWidth(80);
        return created;
    };
    const auto labelled = [&](int line, const QString &caption, QLineEdit *field) {
        grid->addWidget(new QLabel(caption, group), line, 1);
        grid->addWidget(field, line, 2);
    };
    edtMinimumPitStopTime = edit("edtMinimumPitStopTime");
    edtPitStopRange = edit("edtPitStopRange");
    edtFuelFlowRate = edit("edtFuelFlowRate");
    edtWarnThreshold = edit("edtWarnThreshold");
    edtAlertThreshold = edit("edtAlertThreshold");
    edtAverageLapTime = edit("edtAverageLapTime");
    // Sends the edit's events through this page's eventFilter first, since QLineEdit has no
    // double-click signal to connect to.
    edtAverageLapTime->installEventFilter(this);
    labelled(0, QStringLiteral("Minimum Pit Stop Time"), edtMinimumPitStopTime);
    labelled(1, QStringLiteral("Range"), edtPitStopRange);
    labelled(2, QStringLiteral("Fuel Rate"), edtFuelFlowRate);
    labFuelFlowRateUnits->setParent(group);
    grid->addWidget(labFuelFlowRateUnits, 2, 3);
    labWarnThreshold = new SwatchLabel(
        QStringLiteral("Warn Threshold"), false, [this] { SetWarnColor(); }, group);
    labWarnThreshold->setObjectName(QStringLiteral("labWarnThreshold"));
    labAlertThreshold = new SwatchLabel(
        QStringLiteral("Alert Threshold"), false, [this] { SetAlertcolor(); }, group);
    labAlertThreshold->setObjectName(QStringLiteral("labAlertThreshold"));
    grid->addWidget(labWarnThreshold, 3, 1);
    grid->addWidget(edtWarnThreshold, 3, 2);
    grid->addWidget(labAlertThreshold, 4, 1);
    grid->addWidget(edtAlertThreshold, 4, 2);
    ckOverrideLapTime = new QCheckBox(QStringLiteral("Over Ride Average Lap Time"), group);
    ckOverrideLapTime->setObjectName(QStringLiteral("ckOverrideLapTime"));
    grid->addWidget(ckOverrideLapTime, 5, 1);
    labelled(6, QStringLiteral("Average Lap Time"), edtAverageLapTime);
    labPitStopFont = new SwatchLabel(
        QStringLiteral("Pit Stop Font"), false, [this] { setPitStopFont(); }, group);
    labPitStopFont->setObjectName(QStringLiteral("labPitStopFont"));
    grid->addWidget(labPitStopFont, 7, 1, 1, 2);
    grid->setColumnStretch(4, 1);

    m_setup.onLeave(edtMinimumPitStopTime, [this] { setMinimumPitStopTime(); });
    // The three edits share one handler because SetPitTime reads and stores them together; leaving
    // any of them reads the other two again.
    for (QLineEdit *field : {edtPitTime, edtPitStopRange, edtFuelFlowRate})
        m_setup.onLeave(field, [this] { SetPitTime(); });
    m_setup.onLeave(edtWarnThreshold, [this] { edtWarnThresholdExit(); });
    m_setup.onLeave(edtAlertThreshold, [this] { edtAlertThresholdExit(); });
    m_setup.onLeave(edtAverageLapTime, [this] { OverrideLapTime(); });
    // clicked comes from the user and not from setChecked, so filling the box from code does not
    // write to the car or touch the main window's item.
    connect(ckOverrideLapTime, &QCheckBox::clicked, this, &PitStopsTab::OverrideLapTime);
    return group;
}

// Fills the minimum pit stop time, the range and the fuel rate, which showPitStopOptions leaves
// alone. Text typed into those three edits but not yet stored is overwritten.
void PitStopsTab::RefreshSettings()
{
    SetupPage::RefreshSettings();
    edtMinimumPitStopTime->setText(ticksAsSeconds(MinimumPitStopTime, 2));
    edtPitStopRange->setText(ticksAsSeconds(PitStopRange, LiveSessionInfo.Decimals));
    // FuelFlowRate stays in gallons whatever the session shows; SetPitTime passes the same Metric
    // flag when it reads the text back.
    const double rate = LiveSessionInfo.Metric ? FuelFlowRate * LitresPerGallon : FuelFlowRate;
    edtFuelFlowRate->setText(FormatFixed(rate, 6, 3));
    if (QWidget *pitWindows = m_setup.main().programWindow(QStringLiteral("frmPitWindows"))) {
        labPitStopFont->setFont(pitWindows->font());
        QPalette palette = labPitStopFont->palette();
        // The pit window's Base colour goes into the label's Window role, so the sample text
        // stands on the background the window draws on.
        palette.setColor(QPalette::Window, pitWindows->palette().color(QPalette::Base));
        labPitStopFont->setPalette(palette);
    }
}

void PitStopsTab::showPitStopOptions()
{
    // Shows at least three decimals even when the session's lap times use fewer, so a session with
    // two decimals still shows thousandths here.
    edtPitTime->setText(ticksAsSeconds(PitStopTime, std::max(LiveSessionInfo.Decimals, 3)));
    if (const TCompetitorInfo *car = liveTeamCar()) {
        // A custom time of 1 tick or more wins over the green average; 0 means none is set, which
        // is what OverrideLapTime stores when its box is cleared. Without a team car the edit
        // keeps its text.
        const qint32 average =
            car->CustomAverageLapTime >= 1 ? car->CustomAverageLapTime : car->GreenAverageLapTime;
        edtAverageLapTime->setText(ticksAsSeconds(average, LiveSessionInfo.Decimals));
    }
    edtWarnThreshold->setText(QString::number(LiveSessionInfo.WarningThreshold));
    edtAlertThreshold->setText(QString::number(LiveSessionInfo.AlertThreshold));
    showThresholdColors();
    // Calls the base class on purpose by its qualified name: the page's own RefreshSettings would
    // also rewrite the minimum time, range and fuel rate edits.
    SetupPage::RefreshSettings();
}

void PitStopsTab::showThresholdColors()
{
    showBackground(labWarnThreshold, WarnColor);
    showBackground(labAlertThreshold, AlertColor);
}

void PitStopsTab::setMinimumPitStopTime()
{
    const std::optional<qint32> ticks = SecondsTextToTicks(edtMinimumPitStopTime->text(), LiveTicksPerMs());
    if (!ticks) {
        // The earlier minimum stays in force and no car is counted again.
        MarkField(edtMinimumPitStopTime, FieldMark::Refused);
        return;
    }
    // A valid entry clears the red of an earlier bad one.
    MarkField(edtMinimumPitStopTime, FieldMark::Taken);
    MinimumPitStopTime = *ticks;
    // The new minimum must be stored before this loop, as the cars' stops are counted again under
    // it.
    for (TCompetitorInfo &car : LiveCompetitors)
        UpdateLastPitLap(car);
}

void PitStopsTab::SetPitTime()
{
    const std::optional<qint32> pitTime = SecondsTextToTicks(edtPitTime->text(), LiveTicksPerMs());
    if (!pitTime) {
        MarkField(edtPitTime, FieldMark::Refused);
        return;
    }
    // Stored before the range is read. With a good pit time and a bad range, the new pit time is
    // kept while the range and the fuel rate stay as they were.
    PitStopTime = *pitTime;
    const std::optional<qint32> range = SecondsTextToTicks(edtPitStopRange->text(), LiveTicksPerMs());
    if (!range) {
        MarkField(edtPitTime, FieldMark::Refused);
        return;
    }
    PitStopRange = *range;
    const std::optional<double> rate = FuelFlowRateFromText(edtFuelFlowRate->text(), LiveSessionInfo.Metric);
    if (!rate) {
        MarkField(edtPitTime, FieldMark::Refused);
        return;
    }
    FuelFlowRate = *rate;
    MarkField(edtPitTime, FieldMark::Taken);
    // Another edit in the setup window shows the same pit time; it follows once all three values
    // have been read, and is skipped when it is not found.
    if (auto *trackMapPitTime = m_setup.findChild<QLineEdit *>(QStringLiteral("edtPitStopTime")))
        trackMapPitTime->setText(edtPitTime->text());
}

namespace {

// Writes through the reference only after the text has read as a whole number, so after the
// message the old threshold still applies. The edit keeps the bad text for the user to correct.
void readThreshold(const QLineEdit *edit, int32_t &threshold)
{
    const std::optional<qint32> laps = ReadInt32(edit->text());
    if (!laps) {
        Dialogs::current().showMessage(QStringLiteral("Error setting Threshold :") + edit->text() +
                                       QStringLiteral(" not a valid lap count."));
        return;
    }
    threshold = *laps;
}

} // namespace

void PitStopsTab::edtWarnThresholdExit()
{
    readThreshold(edtWarnThreshold, LiveSessionInfo.WarningThreshold);
}

void PitStopsTab::edtAlertThresholdExit()
{
    readThreshold(edtAlertThreshold, LiveSessionInfo.AlertThreshold);
}

void PitStopsTab::SetWarnColor()
{
    // No colour comes back when the dialog is cancelled, and the current one then stays.
    if (const std::optional<qint32> color =
            Dialogs::current().chooseColor(QStringLiteral("Warn Threshold"), WarnColor))
        WarnColor = *color;
    showThresholdColors();
}

void PitStopsTab::SetAlertcolor()
{
    if (const std::optional<qint32> color =
            Dialogs::current().chooseColor(QStringLiteral("Alert Threshold"), AlertColor))
        AlertColor = *color;
    showThresholdColors();
}

void PitStopsTab::setPitStopFont()
{
    QWidget *pitWindows = m_setup.main().programWindow(QStringLiteral("frmPitWindows"));
    // The font is chosen by the pit window's own menu action; without that window or action
    // nothing is triggered.
    if (auto *setFont = pitWindows ? pitWindows->findChild<QAction *>(QStringLiteral("mnuSetFont")) : nullptr)
        setFont->trigger();
    // RefreshSettings of this page copies the font from the pit window to the label, so the
    // refresh has to follow the trigger.
    m_setup.RefreshSettings();
}

void PitStopsTab::OverrideLapTime()
{
    // Without a listed team car there is nowhere to store the time, so neither the car nor the
    // menu caption changes.
    TCompetitorInfo *car = liveTeamCar();
    if (!car)
        return;
    if (ckOverrideLapTime->isChecked()) {
        const QString text = edtAverageLapTime->text();
        // Text with a colon, such as 1:32.5, is left to AverageLapTimeTicks; plain text must read
        // as a decimal number of seconds. A failure returns before the caption is updated, and the
        // car keeps its earlier time.
        if (!text.contains(u':') && !ReadDecimal(text.trimmed())) {
            Dialogs::current().showError(
                QStringLiteral("'%1' is not a valid floating point value").arg(text));
            return;
        }
        const std::optional<qint32> ticks = AverageLapTimeTicks(text, LiveTicksPerMs());
        // A time beyond the car's 32-bit field is refused rather than wrapped.
        if (!ticks) {
            MarkField(edtAverageLapTime, FieldMark::Refused);
            return;
        }
        MarkField(edtAverageLapTime, FieldMark::Taken);
        car->CustomAverageLapTime = *ticks;
    } else {
        // Zero hands the average back to the green-flag laps in showPitStopOptions.
        car->CustomAverageLapTime = 0;
    }
    m_setup.main().mnuOverRideAverageLaptimeClick(nullptr);
}

// Changes just the text; the car gets the value as its custom time when OverrideLapTime next runs
// with the box ticked.
void PitStopsTab::edtAverageLapTimeDblClick()
{
    if (const TCompetitorInfo *car = liveTeamCar())
        edtAverageLapTime->setText(FormatFixed(double(car->GreenAverageLapTime) / 1000.0 / LiveTicksPerMs(),
                                               15, LiveSessionInfo.Decimals));
}
