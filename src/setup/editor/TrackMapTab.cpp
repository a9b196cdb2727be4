/*
 * Builds the settings page for the primary map window and routes each control to that window. The
 * check boxes are bound to the map's actions by name, the numeric edits go through the map's value
 * set, and the colour and font labels trigger map actions and then refresh. The constructor fills
 * m_edits and m_swatches once; RefreshSettings and showSwatches later walk those lists to redraw
 * the page from the map's present values and look. Swatches hold functions rather than colours, so
 * nothing shown here has to be updated by hand after a map command.
 */
#include "setup/editor/TrackMapTab.h"

#include "common/Colors.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Dialogs.h"
#include "session/ModelSettings.h"
#include "setup/editor/SetupControls.h"
#include "setup/editor/TfrmSetup.h"
#include "ui/grid/CellStyle.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The name under which the main window finds the map's window. The mirrors and the programWindow
// calls share it, so boxes and commands reach the same window.
const QString PrimaryMap = QStringLiteral("frmCarTracker");

// The hooks pointer is dereferenced unchecked, so it must be set before the page first refreshes
// or a field is left.
PrimaryMapHooks &primaryMap(TfrmMain &main)
{
    return *main.neighbours().primaryMap;
}

// A font label writes white on a dark background and black on a light one.
qint32 textOnBrightness(qint32 background)
{
    // The limit itself counts as light: brightness 49 gets white text, 50 gets black.
    return ColorBrightness(background) < 50 ? clWhite : clBlack;
}

} // namespace

// The three columns are built here because later calls rely on them: RefreshSettings writes to
// edtTrackMap without a null check, and the event filter compares against it.
TrackMapTab::TrackMapTab(TfrmSetup &setup)
    : SetupPage(setup, QStringLiteral("tabTrackmap"), QStringLiteral("Track map"))
{
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(createOptions());
    layout->addWidget(createValues());
    layout->addWidget(createColors());
}

// Driven by one table, so a new option normally needs just a new row. Rows fill the group two to a
// line in table order.
QWidget *TrackMapTab::createOptions()
{
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    auto *group = new QGroupBox(QStringLiteral("Options"), column);
    group->setObjectName(QStringLiteral("grpOptions"));
    auto *grid = new QGridLayout(group);
    layout->addWidget(group);
    // Each row holds the box's object name, its caption and the object name of the map action it
    // mirrors. The last name must match the action's exactly, as it is looked up as text.
    const char *const rows[][3] = {
        {"ckHideInactive", "Hide Inactive", "mnuHideInactive"},
        {"ckHideSpeedTraps", "Hide Speed Traps", "mnuHideSpeedTraps"},
        {"ckHidePitCars", "Hide Pit Cars", "mnuHidePitCars"},
        {"ckShowOverTake", "Show OverTake", "mnuShowOverTake"},
        {"ckFlashTeamCar", "Highlight Team Car", "mnuFlashTeamCar"},
        {"ckFlashLeader", "Flash Leader Under Caution", "mnuFlashLeaderUnderCaution"},
        {"ckSideBySide", "Side By Side", "mnuSideBySide"},
        {"ckFreeFlow", "Free Flow", "mnuFreeFlow"},
        {"ckSpacing", "Spacing", "mnuSpacing"},
        {"ckPostPitCar", "Post Pit Car", "mnuDisplayPostPitCar"},
        {"ckPaceCars", "Pace Cars", "mnuShowPaceCars"},
        {"ckTrackFlag", "Track=Flag Color", "mnuTrackFlag"},
        {"ckTrackData", "Track Data Points", "mnuTrackDataPoints"},
        {"ckHighlightSlowCars", "Highlight Slow Cars", "mnuHighlightSlowCars"},
        {"ckHighlightSlowCarsInSection", "Highlight Slow Cars in Section", "mnuHighlightSlowCarsinSection"},
        {"ckTelemetryLapDistance", "Telemetry Lapdistance", "mnuTelemetryLapDistance"},
        {"ckTelemetrySpeed", "Telemetry Speed", "mnuTelemetryCarSpeed"},
        {"ckHighlightYellowPitStops", "Highlight Yellow Pit Stops", "mnuHighlightYellowPitStop"},
        {"ckLeaderOnTrack", "Leader On Track", "mnuLeaderOnTrack"},
        {"ckSectionLabels", "Section Labels", "mnuSectionLabels"},
        {"ckTimelineLabels", "Timeline Labels", "mnuTimeLineLabels"},
        {"ckTrackTemperatures", "Track Temperatures", "mnuTrackTemperatures"},
    };
    // The position in the table decides the parent, so a row inserted before the label boxes means
    // raising the limit of 19 in both tests below.
    int index = 0;
    for (const auto &row : rows) {
        const QString name = QLatin1String(row[0]);
        // The first 19 sit in the options group, the three label boxes beside it.
        QWidget *parent = index < 19 ? static_cast<QWidget *>(group) : column;
        auto *box = new QCheckBox(QLatin1String(row[1]), parent);
        box->setObjectName(name);
        // Index 5 lands in grid row 2, column 1; index 18, the last in the group, in row 9, column
        // 0. Later boxes are stacked under the group.
        if (index < 19)
            grid->addWidget(box, index / 2, index % 2);
        else
            layout->addWidget(box);
        ++index;
        // The map reads its items at its next refresh; the label boxes need a new background at once.
        const bool labels = name == u"ckSectionLabels" || name == u"ckTimelineLabels";
        // The callback outlives this loop, so it captures the flag by value and takes the main
        // window as an argument.
        addMirror(
            {box, PrimaryMap, QLatin1String(row[2]), MirrorForm::Copy, [labels](TfrmMain &main, QAction &) {
                 if (labels)
                     primaryMap(main).DrawMapNow();
             }});
    }
    layout->addStretch(1);
    return column;
}

QWidget *TrackMapTab::createValues()
{
    auto *column = new QWidget(this);
    auto *form = new QFormLayout(column);
    // Each call appends a form row, so the order of the calls is the order on the page.
    const auto lineEdit = [&](const char *name, const QString &label) {
        auto *made = new QLineEdit(column);
        made->setObjectName(QLatin1String(name));
        made->setMaximumWidth(90);
        form->addRow(label, made);
        return made;
    };
    // Ties each map number to its edit. The field value is the key that edit() and takeField() use
    // to find the edit again.
    const struct
    {
        MapField field;
        const char *name;
        const char *label;
    } fields[] = {
        {MapField::RefreshInterval, "edtMapRefreshInterval", "Refresh Interval"},
        {MapField::CautionSpeed, "edtCautionSpeed", "Caution Speed"},
        {MapField::WindowOpacity, "edtMapTransparency", "Window Opacity"},
        {MapField::CarOpacity, "edtCarTransparency", "Car Opacity"},
        {MapField::MinimumSpacing, "edtMinimumSpacing", "Minimum Spacing"},
        {MapField::TrackWidth, "edtTrackWidth", "Track Width"},
        {MapField::SlowThreshold, "edtSlowThreshold", "Slow Threshold"},
    };
    for (const auto &field : fields) {
        QLineEdit *made = lineEdit(field.name, QLatin1String(field.label));
        m_edits.append({field.field, made});
        // The field is copied into the callback because the local table is gone by the time the
        // user leaves the edit.
        m_setup.onLeave(made, [this, which = field.field] { takeField(which); });
    }
    lineEdit("edtPitStopTime", QStringLiteral("Pit Stop Time"));

    edtTrackMap = lineEdit("edtTrackMap", QStringLiteral("Track Map"));
    // Lifts the 90 pixel limit that lineEdit sets for numbers, since a file name needs the full
    // column.
    edtTrackMap->setMaximumWidth(QWIDGETSIZE_MAX);
    edtTrackMap->setReadOnly(true);
    // A read-only edit has no double-click signal, so the double click that opens the load command
    // is caught in eventFilter.
    edtTrackMap->installEventFilter(this);
    const auto button = [&](const char *name, const QString &caption, void (TrackMapTab::*handler)()) {
        auto *made = new QPushButton(caption, column);
        made->setObjectName(QLatin1String(name));
        connect(made, &QPushButton::clicked, this, handler);
        form->addRow(QString(), made);
    };
    button("btnLoadTrackMap", QStringLiteral("Browse"), &TrackMapTab::LoadTrackMap);
    button("btnTrackMapAddLabels", QStringLiteral("Add Labels"), &TrackMapTab::TrackMapAddLabels);
    button("btnUnstickCars", QStringLiteral("Unstick Cars"), &TrackMapTab::btnUnstickCarsClick);
    return column;
}

// Each label gets a click command plus functions that work out its background, text colour and
// font from a MapEditorLook. They are stored in m_swatches and run at every showSwatches, so the
// functions must not refer to locals of this method.
QWidget *TrackMapTab::createColors()
{
    auto *group = new QGroupBox(QStringLiteral("Colors"), this);
    group->setObjectName(QStringLiteral("grpColorSettings"));
    // Without this the group would not paint the Window colour that showSwatches gives it.
    group->setAutoFillBackground(true);
    auto *grid = new QGridLayout(group);
    // Fills in the label itself, which is why callers pass nullptr for it. The grid count is read
    // before the label is added: the first goes to row 0, column 0, and the sixth, at count 5, to
    // row 2, column 1.
    const auto swatch = [&](const char *name, const QString &caption, std::function<void()> command,
                            Swatch row) {
        row.label = new SwatchLabel(caption, false, std::move(command), group);
        row.label->setObjectName(QLatin1String(name));
        grid->addWidget(row.label, grid->count() / 2, grid->count() % 2);
        m_swatches.append(std::move(row));
    };
    // For labels that run a single map command. They give no text function, so showSwatches picks
    // a readable text colour.
    const auto colour = [&](const char *name, const QString &caption, const char *item,
                            std::function<qint32(const MapEditorLook &)> color) {
        swatch(name, caption, [this, item = QLatin1String(item)] { runMapCommand(item); }, {nullptr, color});
    };
    // Goes through setDefaultColor instead of a fixed command because the user's answer decides
    // which one runs.
    swatch("labDefaultColor", QStringLiteral("Default Car Color"), [this] { setDefaultColor(); },
           {nullptr, [](const MapEditorLook &) { return DefaultCarColor; }});
    colour("labLeaderColor", QStringLiteral("Leader Color"), "mnuSetLeader",
           [](const MapEditorLook &look) { return look.leaderColor; });
    colour("labSlowColor", QStringLiteral("Lapped Car Color"), "mnuSetSlowCar",
           [](const MapEditorLook &look) { return look.slowColor; });
    colour("labTeamCarColor", QStringLiteral("Team Car Color"), "mnuSetTeam",
           [](const MapEditorLook &look) { return look.teamCarColor; });
    // This label and the next are a pair: track colour written on the background colour, then the
    // reverse, so each shows the two colours against each other.
    swatch("labTrackBackgroundColor", QStringLiteral("Track Background"),
           [this] { runMapCommand(QStringLiteral("mnuSetBackgroundColor")); },
           {nullptr, [](const MapEditorLook &look) { return look.bgColor; },
            [](const MapEditorLook &look) { return std::optional<qint32>(look.trackColor); }});
    swatch("labSetTrackColor", QStringLiteral("Track Color"),
           [this] { runMapCommand(QStringLiteral("mnuSetTrackColor")); },
           {nullptr, [](const MapEditorLook &look) { return look.trackColor; },
            [](const MapEditorLook &look) { return std::optional<qint32>(look.bgColor); }});
    colour("labLabelColor", QStringLiteral("Label Color"), "mnuSetLabelColor",
           [](const MapEditorLook &look) { return look.labelColor; });
    // The pit and delta colours are not part of the look, so their functions ignore the argument.
    colour("labPitColor", QStringLiteral("Pit Color"), "mnuPitColor",
           [](const MapEditorLook &) { return PitColor; });
    colour("labPPSCarColor", QStringLiteral("Post Pit Color"), "mnuSetPPS",
           [](const MapEditorLook &look) { return look.postPitCarColor; });
    colour("labDeltaR1Color", QStringLiteral("Delta R1 Color"), "mnuDeltaR1",
           [](const MapEditorLook &) { return DeltaR1Color; });
    colour("labDeltaR2Color", QStringLiteral("Delta R2 Color"), "mnuDeltaR2",
           [](const MapEditorLook &) { return DeltaR2Color; });
    colour("labDeltaR3Color", QStringLiteral("Delta R3 Color"), "mnuDeltaR3",
           [](const MapEditorLook &) { return DeltaR3Color; });
    colour("labDeltaRColor", QStringLiteral("Delta R Color"), "mnuDeltaR",
           [](const MapEditorLook &) { return DeltaRColor; });
    colour("labDeltaGColor", QStringLiteral("Delta G Color"), "mnuDeltaG",
           [](const MapEditorLook &) { return DeltaGColor; });

    // Previews a font on the background passed in. That function is used twice, for the label's
    // background and for choosing black or white text, so it is copied and not moved.
    const auto font = [&](const char *name, const QString &caption, const char *item,
                          std::function<qint32(const MapEditorLook &)> background,
                          std::function<QFont(const MapEditorLook &)> shown) {
        Swatch row{nullptr, background};
        row.text = [background](const MapEditorLook &look) {
            return std::optional<qint32>(textOnBrightness(background(look)));
        };
        row.font = std::move(shown);
        swatch(
            name, caption, [this, item = QLatin1String(item)] { runMapCommand(item); }, row);
    };
    font(
        "labMapFont", QStringLiteral("Map Font"), "mnuMapFont",
        [](const MapEditorLook &look) { return look.labelColor; },
        [](const MapEditorLook &look) { return look.mapFont; });
    // The sample stands on the default car colour, so it changes when that colour does, even if
    // the font stays the same.
    font(
        "labCarFont", QStringLiteral("Car Font"), "mnuSetCarFont",
        [](const MapEditorLook &) { return DefaultCarColor; },
        [](const MapEditorLook &look) { return look.carFont; });
    font(
        "labCustomFont", QStringLiteral("Custom Label Font"), "mnuCustomLabelFont",
        [](const MapEditorLook &look) { return look.bgColor; },
        [](const MapEditorLook &look) { return look.customLabelFont; });
    font(
        "labTrackTemperature", QStringLiteral("Track Temperature Font"), "mnuTrackTemperatureFont",
        [](const MapEditorLook &look) { return look.bgColor; },
        [](const MapEditorLook &look) { return look.temperatureFont; });
    return group;
}

// Returns null for a field that has no edit on this page; takeField depends on that to stop early.
QLineEdit *TrackMapTab::edit(MapField field) const
{
    for (const auto &[which, made] : m_edits)
        if (which == field)
            return made;
    return nullptr;
}

// The base class refreshes first, then the parts it does not know are filled. When the map gives
// no values, the edits keep the text they have.
void TrackMapTab::RefreshSettings()
{
    SetupPage::RefreshSettings();
    edtTrackMap->setText(MapFileName);
    if (const std::optional<MapEditorValues> values = primaryMap(m_setup.main()).editorValues())
        for (const auto &[field, made] : m_edits)
            made->setText(MapFieldText(field, *values));
    showSwatches();
}

// One look is fetched for the whole pass, so all labels show the same state of the map. Without a
// look the previous colours stay.
void TrackMapTab::showSwatches()
{
    const std::optional<MapEditorLook> look = primaryMap(m_setup.main()).editorLook();
    if (!look)
        return;
    // Found by the object name set in createColors; renaming it there would leave the group's
    // background unchanged.
    if (auto *group = findChild<QGroupBox *>(QStringLiteral("grpColorSettings"))) {
        QPalette palette = group->palette();
        palette.setColor(QPalette::Window, ToQColor(look->bgColor));
        group->setPalette(palette);
    }
    for (const Swatch &row : std::as_const(m_swatches)) {
        const qint32 background = row.color(*look);
        QPalette palette = row.label->palette();
        palette.setColor(QPalette::Window, ToQColor(background));
        // An empty text function, or one that returns nothing, falls back to ReadableTextColor
        // below.
        const std::optional<qint32> text = row.text ? row.text(*look) : std::nullopt;
        // The post-pit label keeps the text colour it has.
        if (row.label->objectName() != u"labPPSCarColor")
            palette.setColor(QPalette::WindowText,
                             ToQColor(text ? *text : ReadableTextColor(background, clBlack)));
        row.label->setPalette(palette);
        if (row.font)
            row.label->setFont(row.font(*look));
    }
}

// Fetches the map's values afresh, changes one field and writes the whole set back. Taking them
// from the map each time keeps the other fields as the map has them now, not as this page last
// showed them.
void TrackMapTab::takeField(MapField field)
{
    PrimaryMapHooks &map = primaryMap(m_setup.main());
    std::optional<MapEditorValues> values = map.editorValues();
    QLineEdit *made = edit(field);
    if (!values || !made)
        return;
    // Other refused fields keep the typed text on screen although the map is unchanged. A blank
    // refresh interval, spaces included, is also left as it is.
    if (TakeMapField(field, made->text(), *values))
        map.setEditorValues(*values);
    else if (field == MapField::RefreshInterval && !made->text().trimmed().isEmpty())
        made->setText(MapFieldText(field, *values));
}

// A missing window or action skips the command, but the refresh still runs. Handlers connected
// directly to the action finish before trigger() returns, so the refresh sees the colour or font
// they set.
void TrackMapTab::runMapCommand(const QString &item)
{
    QWidget *window = m_setup.main().programWindow(PrimaryMap);
    if (QAction *action = window ? window->findChild<QAction *>(item) : nullptr)
        action->trigger();
    m_setup.RefreshSettings();
}

// No is not a cancel: either answer runs a command, mnuResetCarColors for Yes and mnuSetDefaultCar
// for No.
void TrackMapTab::setDefaultColor()
{
    const bool everyCar = Dialogs::current().confirm(QStringLiteral("Reset All Car Colors?"));
    runMapCommand(everyCar ? QStringLiteral("mnuResetCarColors") : QStringLiteral("mnuSetDefaultCar"));
}

// The double click is still handed to the base class after the load command, so it is not
// swallowed here.
bool TrackMapTab::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtTrackMap && event->type() == QEvent::MouseButtonDblClick)
        LoadTrackMap();
    return SetupPage::eventFilter(watched, event);
}

// Uses runMapCommand for the refresh that follows, which lets edtTrackMap pick up the new
// MapFileName.
void TrackMapTab::LoadTrackMap()
{
    runMapCommand(QStringLiteral("mnuLoadMap"));
}

// Triggers the action directly and not through runMapCommand, so no editor refresh follows. With
// the map window absent the button does nothing.
void TrackMapTab::TrackMapAddLabels()
{
    QWidget *window = m_setup.main().programWindow(PrimaryMap);
    if (QAction *action = window ? window->findChild<QAction *>(QStringLiteral("mnuAddCustom")) : nullptr)
        action->trigger();
}

// Also runs without a refresh, as it changes none of the values this page displays.
void TrackMapTab::btnUnstickCarsClick()
{
    QWidget *window = m_setup.main().programWindow(PrimaryMap);
    if (QAction *action = window ? window->findChild<QAction *>(QStringLiteral("mnuUnstickCars")) : nullptr)
        action->trigger();
}
