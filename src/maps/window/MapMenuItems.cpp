/*
 * Describes the map's menu as a flat table and turns it into Qt menus and actions. Small helpers
 * fill one MapMenuItem each, buildItems lists them in display order, and MapMenuItems keeps the
 * one shared list. BuildMapMenu walks that list twice, first counting shortcuts, then creating the
 * actions. Rows are tied to their sub-menu by its name and to their radio group by the group's
 * name, so a sub-menu must stand in the table before its children. Nothing is connected to the
 * actions here; the item name, set as object name, identifies them.
 */
#include "maps/window/MapMenuItems.h"

#include <QActionGroup>
#include <QHash>
#include <QMenu>

namespace {

using Kind = MapMenuItem::Kind;

QKeySequence keys(QKeyCombination combination)
{
    return QKeySequence(combination);
}

// The base of the item helpers: check, subMenu and separator call it, and radio reaches it through
// check. Fields it does not set, such as visible and enabled, keep the defaults of MapMenuItem.
// The texts are read as Latin-1, so they should stay ASCII. Qt takes an ampersand in a caption as
// the mark of a mnemonic, so a literal one has to be doubled.
MapMenuItem command(const char *name, const char *caption, const char *parent = "",
                    QKeySequence shortcut = {}, const char *hint = "")
{
    MapMenuItem item;
    item.name = QString::fromLatin1(name);
    item.caption = QString::fromLatin1(caption);
    item.parent = QString::fromLatin1(parent);
    item.shortcut = shortcut;
    item.hint = QString::fromLatin1(hint);
    return item;
}

// The checked value is only the starting state: BuildMapMenu copies it to the action, and the
// shared item does not change when the user toggles that action.
MapMenuItem check(const char *name, const char *caption, const char *parent, bool checked,
                  QKeySequence shortcut = {}, const char *hint = "")
{
    MapMenuItem item = command(name, caption, parent, shortcut, hint);
    item.kind = Kind::Check;
    item.checked = checked;
    return item;
}

// Goes through check for the starting state, then replaces the kind. The group name, not the
// parent, decides which items exclude each other: the Telemetry radios share mnuSetCars with
// ordinary check items and leave those alone. There is no hint parameter, so a radio item has an
// empty hint.
MapMenuItem radio(const char *name, const char *caption, const char *parent, const char *group, bool checked,
                  QKeySequence shortcut = {})
{
    MapMenuItem item = check(name, caption, parent, checked, shortcut);
    item.kind = Kind::Radio;
    item.group = QString::fromLatin1(group);
    return item;
}

// The name given here is what children pass as parent, compared case-sensitively. Sub-menus can
// nest: mnuSetCarColors lies in mnuSetCars, which lies in the top menu.
MapMenuItem subMenu(const char *name, const char *caption, const char *parent = "")
{
    MapMenuItem item = command(name, caption, parent);
    item.kind = Kind::SubMenu;
    return item;
}

// The dash is not displayed: BuildMapMenu goes by the kind and calls addSeparator without a text.
MapMenuItem separator(const char *name, const char *parent)
{
    MapMenuItem item = command(name, "-", parent);
    item.kind = Kind::Separator;
    return item;
}

// Wraps an item made by another helper. The action is still created, named and given its checked
// state; it is just not shown. On a sub-menu this hides the entry that opens it, and with it the
// way to its children: hiding mnuStintShapes puts mnuEnableStintShapes out of reach, though that
// row's own visible flag is untouched.
MapMenuItem hidden(MapMenuItem item)
{
    item.visible = false;
    return item;
}

// The order of the rows is the order on screen within each menu. A row whose parent is unknown or
// listed later lands in the top menu, without an error. Names have to be unique, since they key
// the sub-menus and identify the actions. Captions need not be: Image stands under both Save1 and
// mnuBackground.
QList<MapMenuItem> buildItems()
{
    const auto alt = Qt::ALT;
    const auto ctrl = Qt::CTRL;
    const auto shift = Qt::SHIFT;
    // Two shortcuts are given twice: Alt+T to mnuHighlightTeamCars and mnuTelemetryThrottle, Alt+G
    // to mnuTelemetryGear and mnuGPS. Giving a new row a shortcut already in use also takes the Qt
    // shortcut away from the row that had it. DisplayType and Sections start with one radio
    // checked, Telemetry with none; once one of those is chosen, clicking it again does not clear
    // it, as an exclusive group keeps one checked.
    return {
        command("mnuDockMap", "UnDock"),
        check("mnuStayOnTop", "StayOnTop", "", true),
        check("mnuCircleTrack", "Circle Track", "", false),
        check("mnuCounterClockwise", "Counter Clockwise", "", false),
        command("mnuLoadMap", "Load Map"),
        command("mnuShowLegend", "Legend"),
        subMenu("Save1", "Save"),
        command("mnuSaveBitmap", "Image", "Save1"),
        command("mnuSaveSettings", "Settings", "Save1"),
        command("mnuLoadLabels", "Load Labels"),
        command("mnuLoadSettings", "Load Settings"),
        command("mnuPrint", "Print"),
        command("mnuCopytoClipboard", "Copy to Clipboard", "", keys(ctrl | Qt::Key_C)),

        subMenu("mnuDisplayType", "Display Type"),
        radio("mnuDisplayTypeDefault", "Default", "mnuDisplayType", "DisplayType", true,
              keys(alt | shift | Qt::Key_D)),
        radio("mnuDisplayTypeVsBestLap", "Vs. Best Lap", "mnuDisplayType", "DisplayType", false),
        radio("mnuDisplayTypeVsBestSplits", "Vs. Best Splits", "mnuDisplayType", "DisplayType", false),
        radio("mnuDisplayTypeVsBestRollingLap", "Vs. Best Rolling Lap", "mnuDisplayType", "DisplayType",
              false),
        radio("mnuCompare2Laps", "Compare 2 Laps", "mnuDisplayType", "DisplayType", false),
        radio("mnuDisplayTypeTelemetry", "Telemetry", "mnuDisplayType", "DisplayType", false,
              keys(alt | shift | Qt::Key_T)),

        subMenu("mnuSetCars", "Set Cars"),
        subMenu("mnuSetCarColors", "Set Car Colors", "mnuSetCars"),
        command("mnuSetDefaultCar", "Default Color", "mnuSetCarColors"),
        command("mnuSetTeam", "Team Color", "mnuSetCarColors"),
        command("mnuSetSlowCar", "Slow Color", "mnuSetCarColors"),
        command("mnuSetLeader", "Leader Color", "mnuSetCarColors"),
        command("mnuSetPPS", "Post Pit Color", "mnuSetCarColors"),
        command("mnuSetCustomCarColor", "Set Custom Car Color", "mnuSetCarColors"),
        command("mnuResetCarColors", "Reset Car Colors", "mnuSetCarColors", {}, "Reset to default car color"),
        command("mnuAlternateTireColor", "Alternate Tire Color", "mnuSetCarColors"),
        command("mnuCarTransparency", "Transparency", "mnuSetCars"),
        command("mnuSetCarFont", "Set Font", "mnuSetCars"),
        check("mnuUseCustomColors", "Use Custom Colors", "mnuSetCars", true),
        check("mnuFlashTeamCar", "Flash Team Car", "mnuSetCars", true),
        check("mnuHighlightTeamCar", "Highlight Team Car", "mnuSetCars", true),
        check("mnuHighlightTeamCars", "Highlight Follow Cars", "mnuSetCars", false, keys(alt | Qt::Key_T)),
        check("mnuHighlightLeaders", "Highlight Leaders", "mnuSetCars", false),
        check("mnuFlashLeaderUnderCaution", "Flash Leader Under Caution", "mnuSetCars", false,
              keys(alt | Qt::Key_F)),
        check("mnuLeaderOnTrack", "Leader On Track", "mnuSetCars", true, keys(alt | Qt::Key_L),
              "Use Live Rank to highlight leader(s)"),
        check("mnuHighlightLeaderinPQ", "Highlight Leader in PQ", "mnuSetCars", false),
        check("mnuUseClassColor", "Use Class Color", "mnuSetCars", true),
        check("mnuSideBySide", "Side By Side", "mnuSetCars", false, keys(ctrl | Qt::Key_S)),
        check("mnuFreeFlow", "Free Flow", "mnuSetCars", false, {},
              "Allow passing between timelines. Do not restrict order."),
        check("mnuSpacing", "Spacing", "mnuSetCars", false, keys(ctrl | alt | Qt::Key_S)),
        command("mnuMinSpacing", "> Minimum Spacing", "mnuSetCars"),
        subMenu("mnuPostPitCar1", "Post Pit Car", "mnuSetCars"),
        check("mnuDisplayPostPitCar", "Display Post Pit Car", "mnuPostPitCar1", true),
        command("mnuPostPitSettings", "> Post Pit Settings", "mnuPostPitCar1"),
        command("mnuPostPitSize", "> Post Pit Size", "mnuPostPitCar1"),
        check("mnuShowPaceCars", "Show Pace Cars", "mnuSetCars", true),
        check("mnuHighlightSlowCars", "Highlight Slow Cars", "mnuSetCars", true, keys(alt | Qt::Key_H)),
        check("mnuSlowCarIgnoreClass", "- Ignore Class (Overall Lapped Car)", "mnuSetCars", false),
        check("mnuBlueFlagEligible", "Blue Flag Eligible", "mnuSetCars", false),
        check("mnuPassAround", "Pass Around Eligible", "mnuSetCars", false),
        check("mnuHighlightYellowPitStop", "Highlight Yellow Pit Stop", "mnuSetCars", true,
              keys(alt | Qt::Key_Y)),
        check("mnuTelemetryLapDistance", "Telemetry Lap Distance", "mnuSetCars", false, {},
              "Use Telemetry ($P) Lap Distance"),
        check("mnuTelemetryCarSpeed", "Telemetry Car Speed", "mnuSetCars", false),
        check("mnuHighlightSlowCarsinSection", "Highlight Slow Cars in Section", "mnuSetCars", true,
              keys(ctrl | alt | Qt::Key_H)),
        check("mnuTireType", "Tire Type", "mnuSetCars", true),
        check("mnuPitEntryOrder", "Pit Entry Order", "mnuSetCars", false, {},
              "Display Pit Cars in Pit In order"),
        subMenu("mnuQualifyingColors", "Qualifying Colors", "mnuSetCars"),
        check("mnuFast6Colors", "Fast 6 Colors", "mnuQualifyingColors", true),
        command("mnusetOthersColor", "- set Others Color", "mnuQualifyingColors"),
        command("mnuSetTop6Color", "- set Top 6 Color", "mnuQualifyingColors"),
        command("mnusetBumpColor", "- set Bump Color", "mnuQualifyingColors"),
        command("mnuProjP1Color", "- set Projected P1 Color", "mnuQualifyingColors"),
        hidden(subMenu("mnuStintShapes", "Stint Shapes", "mnuSetCars")),
        check("mnuEnableStintShapes", "Enable Stint Shapes", "mnuStintShapes", false),
        separator("mnuTelemetryDivider", "mnuSetCars"),
        radio("mnuTelemetryCar", "Car", "mnuSetCars", "Telemetry", false, keys(alt | Qt::Key_C)),
        radio("mnuTelemetrySpeed", "Speed", "mnuSetCars", "Telemetry", false, keys(alt | Qt::Key_S)),
        radio("mnuTelemetryGear", "Gear", "mnuSetCars", "Telemetry", false, keys(alt | Qt::Key_G)),
        radio("mnuTelemetryThrottle", "Throttle", "mnuSetCars", "Telemetry", false, keys(alt | Qt::Key_T)),
        radio("mnuTelemetryBrake", "Brake", "mnuSetCars", "Telemetry", false, keys(alt | Qt::Key_B)),
        check("mnuGPSAllCars", "GPS All Cars", "mnuSetCars", false, keys(ctrl | alt | Qt::Key_G)),
        check("mnuGPSInPit", "GPS In Pit", "mnuSetCars", false, {},
              "Draw GPS location if car's last timeline was Pit Line"),
        check("mnuGPSShowCorners", "GPS Debug Info", "mnuSetCars", false),
        command("mnuGPSCarSize", "GPS Car Size", "mnuSetCars"),
        command("mnuGPSSpeedThreshold", "GPS Speed Threshold", "mnuSetCars", {},
                "Draw GPS Cars if speed<threshold"),

        subMenu("SetTrack1", "Set Track"),
        check("mnuAutoresize", "Auto resize", "SetTrack1", true),
        command("mnuTrackWidth", "Track Width", "SetTrack1"),
        command("mnuSetSF", "Set S/F", "SetTrack1"),
        command("mnuSmoothing", "Smoothing", "SetTrack1"),
        command("mnuMapFont", "Map Font", "SetTrack1"),
        command("mnuCustomLabelFont", "Custom Label Font", "SetTrack1"),
        command("mnuTrackTemperatureFont", "Track Temperature Font", "SetTrack1"),
        subMenu("mnuLabels", "Labels", "SetTrack1"),
        command("mnuAddCustom", "Add Custom", "mnuLabels"),
        command("mnuClearCustomLabels", "Clear Custom Labels", "mnuLabels"),
        check("mnuSectionLabels", "Sections", "mnuLabels", true),
        check("mnuTimeLineLabels", "Time Lines", "mnuLabels", true),
        check("mnuTrackTemperatures", "Track Temperatures", "mnuLabels", true),
        check("mnuTrapSpeeds", "Trap Speeds", "mnuLabels", false),
        check("mnuShowCustomLabels", "Custom Labels", "mnuLabels", true),
        check("mnuFlipTimelineLabels", "Flip Timeline Labels", "mnuLabels", false),
        subMenu("mnuBackground", "Background", "SetTrack1"),
        command("mnuSetBackgroundColor", "Color", "mnuBackground"),
        command("mnuBackgroundImage", "Image", "mnuBackground"),
        command("mnuClearBackgroundImage", "Clear Image", "mnuBackground"),
        command("mnuSetTrackColor", "Track Color", "SetTrack1"),
        command("mnuPitColor", "Pit Color", "SetTrack1"),
        command("mnuCautionColor", "Caution Color", "SetTrack1"),
        command("mnuSetLabelColor", "Label Color", "SetTrack1"),
        check("mnuTrackFlag", "Track Color=Flag", "SetTrack1", false),
        check("mnuTrackDataPoints", "Track Data Points", "SetTrack1", false),
        command("mnuSetAllDeltaColors", "Set All Delta Colors", "SetTrack1"),
        command("mnuDeltaR1", "Delta R1", "SetTrack1"),
        command("mnuDeltaR2", "Delta R2", "SetTrack1"),
        command("mnuDeltaR3", "Delta R3", "SetTrack1"),
        command("mnuDeltaR", "Delta R", "SetTrack1"),
        command("mnuDeltaG", "Delta G", "SetTrack1"),

        subMenu("mnuTrackStatus", "Track Status"),
        check("mnuEnableTrackStatusFlag", "Enable", "mnuTrackStatus", false),
        command("mnuFlagTransparency", "Tranparency", "mnuTrackStatus"),
        check("mnuCenterTrackStatusFlag", "Center", "mnuTrackStatus", false),

        command("mnuRefreshInterval", "Refresh Interval"),
        command("mnuHighlightCar", "Highlight Car", "", {}, "Set Team Car to Highlight"),
        command("mnuCautionSpeed", "Set Caution Speed"),
        command("mnuTransparency", "Transparency"),
        command("mnuHideCar", "Hide Car", "", keys(ctrl | Qt::Key_H), "Hide Car(s) from Trackmap"),
        check("mnuHideInactive", "Hide Inactive", "", true),
        check("mnuHideSpeedTraps", "Hide Speed Traps", "", false),
        check("mnuHidePitCars", "Hide Pit Cars", "", false),
        check("mnuHideAllCars", "Hide All Cars", "", false),
        check("mnuHidePercent", "Hide %", "", false),
        check("mnuVsP1", "vs P1", "", false),
        check("mnuShowSpeed", "Show Speed", "", false),
        check("mnuHideBorders", "Hide Borders", "", false),
        check("mnuDisplayTypeSummary", "Summary Format", "", false),
        check("mnuCompare2Cars", "Compare 2 cars", "", false),
        subMenu("mnuSections", "Sections"),
        radio("mnuStandardSections", "Standard", "mnuSections", "Sections", true),
        radio("mnuIntermediateSections", "Intermediate", "mnuSections", "Sections", false),
        radio("mnuCustomSections", "Custom", "mnuSections", "Sections", false),
        command("mnuUnstickCars", "Unstick Cars", "", keys(ctrl | Qt::Key_U)),
        check("mnuShowOverTake", "Show OverTake", "", true),
        check("mnuShowHybrid", "Show Hybrid", "", false),
        command("mnuValidateTrackmap", "Validate Trackmap"),
        hidden(check("mnuDisplayWhenTrackCOLD", "Display When Track COLD", "", true)),
        check("mnuGPS", "Draw GPS Cars", "", false, keys(alt | Qt::Key_G)),
        command("mnuTest", "Test"),
    };
}

} // namespace

// Built on the first call and kept until the program ends, so the reference stays valid and
// callers share the same rows. The live state of a menu is in its actions, not here.
const QList<MapMenuItem> &MapMenuItems()
{
    static const QList<MapMenuItem> items = buildItems();
    return items;
}

// Adds to whatever the menu already holds, so a second call on the same menu would append a second
// set of actions. The actions belong to the QMenu they are created in, the groups to the top menu;
// shortcutOwner has the actions registered with it but does not own them.
void BuildMapMenu(QMenu &menu, QWidget &shortcutOwner)
{
    QHash<QString, QMenu *> menus{{QString(), &menu}};
    QHash<QString, QActionGroup *> groups;
    // A shortcut two items share would be ambiguous to Qt and do nothing: it is only shown, and the map's
    // key handling acts on it.
    QHash<QKeySequence, int> uses;
    // A pass of its own, because the first of two rows with the same shortcut is reached before
    // the second is known. Rows without a shortcut are left out, so they count 0 below and get an
    // empty sequence, which sets none.
    for (const MapMenuItem &item : MapMenuItems())
        if (!item.shortcut.isEmpty())
            ++uses[item.shortcut];
    for (const MapMenuItem &item : MapMenuItems()) {
        QMenu *parent = menus.value(item.parent, &menu);
        QAction *action = nullptr;
        if (item.kind == Kind::SubMenu) {
            QMenu *sub = parent->addMenu(item.caption);
            // The menu and its action get different names, SetTrack1Menu and SetTrack1, so a
            // lookup by name can tell them apart.
            sub->setObjectName(item.name + QStringLiteral("Menu"));
            menus.insert(item.name, sub);
            action = sub->menuAction();
        } else if (item.kind == Kind::Separator) {
            action = parent->addSeparator();
        } else {
            action = parent->addAction(item.caption);
            // Alt+T has a count of 2, so the text becomes caption, tab and key; Qt menus show what
            // follows the tab in the shortcut column.
            if (uses.value(item.shortcut) > 1)
                action->setText(item.caption + u'\t' + item.shortcut.toString(QKeySequence::NativeText));
            else
                action->setShortcut(item.shortcut);
            // Limits the shortcut to the time when shortcutOwner or a widget inside it has the
            // focus, so that two owners do not compete for the same keys. The addAction below is
            // needed for this, as the menu itself is normally closed and without focus.
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            shortcutOwner.addAction(action);
        }
        // From here on the kinds are treated alike. For a sub-menu the action is the entry that
        // opens it, so visible and enabled govern access to the whole sub-menu.
        action->setObjectName(item.name);
        action->setToolTip(item.hint);
        action->setStatusTip(item.hint);
        action->setVisible(item.visible);
        action->setEnabled(item.enabled);
        if (item.kind == Kind::Check || item.kind == Kind::Radio) {
            action->setCheckable(true);
            action->setChecked(item.checked);
        }
        if (item.kind == Kind::Radio) {
            // A reference into the hash: the first row of a group finds a null pointer and stores
            // the new group through it, and later rows with that group name join it. A
            // QActionGroup is exclusive by default, so checking one action unchecks the others.
            QActionGroup *&group = groups[item.group];
            if (!group) {
                group = new QActionGroup(&menu);
                group->setObjectName(item.group);
            }
            group->addAction(action);
        }
    }
}
