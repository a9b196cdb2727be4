/*
 * Describes the whole chart popup as one constant list, which GraphMenu::add() turns into actions
 * row by row. The small helpers fill in the fields that rows of one sort share, and rows that
 * differ are written out in full. A submenu's row has to stand above the rows that name it as
 * parent, because the parent is looked up while the menu is being built. Flags decide both how an
 * item starts and who changes its mark on a click, and the action decides what runs afterwards.
 */
#include "windows/graphs/GraphMenuItems.h"

// The chart popup's whole tree in menu order. Hidden and disabled items are those a new window starts
// with; the chart menu handler shows and hides the rest by chart type (GraphVisibility). A command row
// shows disabled until the window registers its command.

namespace {

using Item = GraphMenuItem;
using Action = GraphMenuItem::Action;

// Outside a radio group, a click leaves this mark as it was: ClickGraphItem() takes Qt's toggle
// back before the action runs, so the handler or command has to set the new mark. In a radio group
// the group moves the mark, whichever of the two flag sets the row has.
constexpr Item::Flags Check = Item::Checkable;
// Qt's toggle stands, so the action already sees the new mark. A checkable row outside a radio
// group whose action is None needs this set: with Check alone, a click on "Lock Scale" would be
// undone and nothing would set the mark again.
constexpr Item::Flags SelfCheck = Item::Checkable | Item::ChecksItself;
// Both states have to be lifted before the item can be used, since showing it alone leaves it
// greyed out. Neither touches the check mark.
constexpr Item::Flags Off = Item::Hidden | Item::Disabled;

// Group numbers under their parents.
constexpr int ChartType = 1;
// These rows hang in the popup itself, and "vs Lap" is the one that starts checked.
constexpr int XAxis = 2;
// No row of this group starts checked, and Qt's exclusive groups allow that, so code that reads
// the group must expect no mark at all.
constexpr int GapReference = 3;
// May equal GapReference only because the parent is part of the group's key. If these rows were
// moved into the popup itself, the two groups would become one, and checking a base lap would
// uncheck the gap reference.
constexpr int BaseLap = 3;
// Mixes rows that run a registered command with rows that run the chart menu handler. The
// exclusive mark works the same for both, and "Synchronize Car List" starts with it.
constexpr int CarList = 4;
// Shares its number with CarList under the same rule. No row here starts checked.
constexpr int CompareLap = 4;

// An empty parent hangs the submenu in the popup. The row goes without Checkable unless the caller
// passes it, and its name serves twice: children give it as their parent, and the submenu's own
// menu action is found by it, which is how a whole submenu is shown or hidden.
Item submenu(const char *name, const char *caption, const char *parent = "", Item::Flags flags = {})
{
    return {name, caption, parent, 0, Item::Submenu | flags};
}

// Checkable is there only so that the separator has a mark to save under its name. Group 0 keeps
// it out of the radio groups around it, so a separator between radio items does not split or join
// them.
Item separator(const char *name, const char *parent = "")
{
    return {name, {}, parent, 0, Item::Separator | Check};
}

// Flags passed here replace the default rather than add to it, so a caller has to repeat Check or
// SelfCheck, as in "Check | Off". Left out, the row would not be checkable and could not carry the
// chart type's mark. Just one chart type should start Checked; here it is "Laptime Analysis".
Item chartType(const char *name, const char *caption, Item::Flags flags = Check,
               Action action = Action::Toggle)
{
    // The parent is fixed, so the "mnuType" row must come before the first use of this helper.
    return {name, caption, "mnuType", ChartType, flags, action};
}

// Here the flags are added to SelfCheck, unlike in chartType(), so Item::Hidden alone is enough
// for a hidden channel. Group 0 lets several channels be checked together. The weather channels
// are written out instead, because this helper would make their clicks run the chart menu handler.
Item channel(const char *name, const char *caption, const char *parent, Item::Flags flags = {})
{
    return {name, caption, parent, 0, SelfCheck | flags, Action::Toggle};
}

// Gives a command without a check mark. Commands that carry one, such as "Dark Mode" and "Stay On
// Top", are written out in full because their flags also say who toggles the mark.
Item command(const char *name, const char *caption, QKeySequence shortcut = {})
{
    return {name, caption, {}, 0, {}, Action::Command, shortcut};
}

} // namespace

// All windows share these rows, which hold only starting states; the current marks live in each
// window's own actions. Names must be unique over the whole tree, not just within a submenu,
// because GraphMenu keeps the first item of a name. Renaming a row cuts it off from the mark saved
// under the old name, while moving it within its parent does not.
const QList<GraphMenuItem> &GraphMenuItems()
{
    // Rows written out give name, caption, parent, group, flags, action and shortcut in that
    // order, and fields left off at the end take their defaults, so a row that stops after its
    // flags runs nothing. Take "vs Lap": the empty parent puts it in the popup, group 2 ties it to
    // the other x axis rows, and its flags make it checkable, checked and the popup's default.
    // "FLT" lies two submenus deep, and hiding "Tire Temperatures" takes it out of sight without
    // changing its mark.
    static const QList<GraphMenuItem> items{
        submenu("mnuType", "Type"),
        chartType("mnuAverageLaptimes", "Average Laptimes"),
        chartType("mnuGapAnalysis", "Gap Analysis"),
        chartType("mnuGapOnTrackAnalysis", "Gap On Track Analysis"),
        chartType("mnuGapToLeaderAnalysis", "Gap (on track) To Leader Analysis", SelfCheck),
        chartType("mnuGapToClassLeaderAnalysis", "Gap (on track) To Class Leader Analysis",
                  SelfCheck | Item::Hidden, Action::None),
        chartType("mnuLapTimeAnalysis", "Laptime Analysis", Check | Item::Checked),
        chartType("mnuLapDiffAnalysis", "Lap Analysis (Accumulative)"),
        chartType("mnuLapAnalysis", "Lap Analysis (Section)"),
        chartType("mnuSectionAnalysis", "Section Analysis"),
        chartType("mnuTowAnalysis", "Tow Analysis"),
        chartType("mnuPassesPerSection", "Passes Per Section ß", Check | Off),
        chartType("mnuPassesPerLap", "Passes Per Lap ß", Check | Off),
        chartType("mnuP2PUsed", "P2P Used ß", SelfCheck | Off),
        chartType("mnuP2PUsedPerSection", "P2P Used Per Section ß", Check | Off),
        chartType("mnuP2PRemaining", "P2P Remaining ß", SelfCheck | Off),
        chartType("mnuTelemetry", "Telemetry", SelfCheck),
        chartType("mnuWeather", "Weather"),

        // One item per track section, made at run time (AddSectionItems).
        submenu("mnuSelectSection", "Select Section", "", Item::Hidden),

        submenu("mnuSelectLap", "Select Lap"),
        {"mnuCompareBestLap", "Best Lap", "mnuSelectLap", CompareLap, Check, Action::Toggle},
        {"mnuCompareOptimalLap", "Optimal Lap", "mnuSelectLap", CompareLap, Check | Item::Disabled,
         Action::Toggle},
        {"mnuCompareRollingLap", "Rolling Lap", "mnuSelectLap", CompareLap, Check | Item::Disabled,
         Action::Toggle},
        {"mnuCompareCurrentLap", "Current Lap", "mnuSelectLap", CompareLap, Check, Action::Toggle},
        {"mnuCompareSpecificLap", "Specific Lap", "mnuSelectLap", CompareLap, Check, Action::Toggle},

        submenu("mnuSelectBaseLap", "Select Base Lap"),
        {"mnuBaseLapBestLap", "P1 Best Lap", "mnuSelectBaseLap", BaseLap, Check, Action::Toggle},
        {"mnuBaseLapOptimalLap", "P1 Optimal Lap", "mnuSelectBaseLap", BaseLap, Check | Item::Disabled,
         Action::Toggle},
        {"mnuBaseLapRollingLap", "P1 Rolling Lap", "mnuSelectBaseLap", BaseLap, Check | Item::Disabled,
         Action::Toggle},
        {"mnuBaseLapTeamBestLap", "Team Best Lap", "mnuSelectBaseLap", BaseLap, Check, Action::Toggle},
        {"mnuBaseLapTeamOptimalLap", "Team Optimal Lap", "mnuSelectBaseLap", BaseLap, Check | Item::Disabled,
         Action::Toggle},
        {"mnuBaseLapTeamRollingLap", "Team Rolling Lap", "mnuSelectBaseLap", BaseLap, Check | Item::Disabled,
         Action::Toggle},
        {"mnuBaseLapSpecificLap", "Specific Car+Lap", "mnuSelectBaseLap", BaseLap, Check, Action::Toggle},
        {"mnuBaseLapZero", "Zero", "mnuSelectBaseLap", BaseLap, Check | Item::Checked, Action::Toggle},
        separator("N6", "mnuSelectBaseLap"),
        {"mnuBaseLapColor", "Color", "mnuSelectBaseLap", 0, Check, Action::Command},

        separator("N15"),
        {"mnuVsLap", "vs Lap", {}, XAxis, Check | Item::Checked | Item::DefaultItem, Action::Toggle},
        {"mnuvsTimeOfDay", "vs Time Of Day", {}, XAxis, SelfCheck, Action::Toggle},
        {"mnuvsElapsedTime", "vs ElapsedTime", {}, XAxis, SelfCheck, Action::Toggle},
        {"mnuvsLSP", "vs LSP", {}, XAxis, SelfCheck, Action::Toggle},
        {"mnuvsLapDistance", "vs LapDistance", {}, XAxis, SelfCheck, Action::Toggle},

        separator("N8"),
        {"mnuvsLapLeader", "vs Lap Leader", {}, GapReference, Check | Item::Hidden, Action::Toggle},
        {"mnuvsCurrentLeader", "vs Current Leader", {}, GapReference, Check | Item::Hidden, Action::Toggle},
        {"mnuvsSpecificCar", "vs Specific Car", {}, GapReference, Check | Item::Hidden, Action::Toggle},
        {"mnuvsAverageLap", "vs Average Lap", {}, GapReference, Check | Item::Hidden, Action::Toggle},

        separator("N4"),
        {"mnuSynchronizeCarList",
         "Synchronize Car List",
         {},
         CarList,
         SelfCheck | Item::Checked,
         Action::Command},
        {"mnuCustomCarList", "Custom Car List", {}, CarList, SelfCheck, Action::Command},
        {"mnuSelectAllCars", "All Cars", {}, CarList, SelfCheck, Action::Toggle},
        {"mnuCarsOnTrack", "Cars On Track", {}, CarList, SelfCheck, Action::Toggle},
        {"mnuMyClass", "My Class", {}, CarList, SelfCheck | Off, Action::Toggle},

        separator("N5"),
        {"mnuGraphAsSpeed", "Graph Speed", {}, 0, Check, Action::Toggle},
        {"mnuExcludeTow", "Exclude Tow", {}, 0, Check, Action::Toggle},
        {"mnuSortByLapTimes", "Sort By Times", {}, 0, Check, Action::Toggle},
        {"mnuMaxLaps", "Max Laps", {}, 0, Check, Action::Toggle},
        {"mnuCautionOffset", "Caution Offset", {}, 0, Check, Action::Toggle},
        {"mnuLockScale", "Lock Scale", {}, 0, SelfCheck},
        {"mnuTimeRange", "Time Range", {}, 0, Check, Action::Command},
        {"mnuByDriver", "By Driver", {}, 0, SelfCheck | Off},
        {"mnuClearAllCars", "Clear All Cars", {}, 0, Check, Action::Toggle},
        command("mnuAddVirtualCar", "Add Virtual Car"),
        {"mnuLapBehindLeader", "Lap behind leader", {}, 0, Check, Action::Toggle},
        {"mnuExtrapolateLaps", "Extrapolate Laps", {}, 0, SelfCheck, Action::Command},

        submenu("mnuTelemetryChannels", "Telemetry Channels"),
        channel("mnuSpeed", "Speed", "mnuTelemetryChannels"),
        channel("mnuRPM", "RPM", "mnuTelemetryChannels"),
        channel("mnuSteering", "Steering", "mnuTelemetryChannels"),
        channel("mnuThrottle", "Throttle", "mnuTelemetryChannels"),
        channel("mnuBrake", "Brake", "mnuTelemetryChannels"),
        channel("mnuGear", "Gear", "mnuTelemetryChannels"),
        channel("mnuFuelCount", "Fuel Count", "mnuTelemetryChannels", Item::Hidden),
        submenu("mnuTireTemperatures", "Tire Temperatures", "mnuTelemetryChannels", Item::Hidden),
        channel("mnuFLT", "FLT", "mnuTireTemperatures"),
        channel("mnuFRT", "FRT", "mnuTireTemperatures"),
        channel("mnuRLT", "RLT", "mnuTireTemperatures"),
        channel("mnuRRT", "RRT", "mnuTireTemperatures"),
        submenu("mnuTirePressures", "Tire Pressures", "mnuTelemetryChannels", Item::Hidden),
        channel("mnuFLP", "FLP", "mnuTirePressures"),
        channel("mnuFRP", "FRP", "mnuTirePressures"),
        channel("mnuRLP", "RLP", "mnuTirePressures"),
        channel("mnuRRP", "RRP", "mnuTirePressures"),

        // The weather overlays read these; a click only sets the mark.
        submenu("mnuWeatherChannels", "Weather Channels"),
        {"mnuAmbientTemp", "Ambient Temp", "mnuWeatherChannels", 0, SelfCheck},
        {"mnuTrackTemp", "Track Temp", "mnuWeatherChannels", 0, SelfCheck},
        {"mnuPressure", "Barometric Pressure", "mnuWeatherChannels", 0, SelfCheck},
        {"mnuHumidity", "Humidity", "mnuWeatherChannels", 0, SelfCheck},
        {"mnuWindSpeed", "Wind Speed", "mnuWeatherChannels", 0, SelfCheck},
        {"mnuWindDirection", "Wind Direction", "mnuWeatherChannels", 0, SelfCheck},

        {"mnuLeaderOnTop", "Leader On Top", {}, 0, Check, Action::Toggle},
        {"mnuYellowLaps", "Yellow Laps", {}, 0, Check, Action::Toggle},
        {"mnuPitStops", "Pit Stops", {}, 0, Check, Action::Toggle},
        {"mnuChartDriverName", "Driver Name", {}, 0, Check, Action::Toggle},
        {"mnuTireType", "Tire Type", {}, 0, Check, Action::Toggle},
        {"mnuLapStatus", "Lap Status", {}, 0, Check, Action::Toggle},
        {"mnuChartMake", "Make", {}, 0, SelfCheck, Action::Toggle},
        {"mnuIncludeOutOfRange", "Include Out Of Range", {}, 0, SelfCheck, Action::Toggle},
        {"mnuP2PLaps", "P2P Laps", {}, 0, SelfCheck | Off, Action::Toggle},
        {"mnuP2PSection", "P2P Section", {}, 0, SelfCheck | Off, Action::Toggle},
        {"mnuGapAtEachLine", "Gap At Each Line", {}, 0, SelfCheck},

        separator("N3"),
        {"mnuPause", "Pause", {}, 0, SelfCheck, Action::None, QKeySequence(Qt::Key_Escape)},

        separator("N7"),
        command("mnuLineWidth", "Line Width"),
        command("mnuPointSize", "Point Size"),
        command("mnuChartEditor", "Chart Editor"),
        command("mnuSetMinMax", "Set Min/Max"),
        command("mnuPrint", "Print"),
        command("mnuSaveChartSettings", "Save Settings"),
        command("mnuLoadChartSettings", "Load Settings"),
        command("mnuCopyDatatoClipboard", "Copy Data to Clipboard", QKeySequence(Qt::CTRL | Qt::Key_C)),
        command("CopyImageToClipboard1", "Copy Image To Clipboard",
                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)),
        command("mnuSaveCSV", "Save CSV"),
        {"mnuDarkMode", "Dark Mode", {}, 0, Check, Action::Command},
        // A developer's check of the telemetry log: kept, out of the user's sight.
        {"mnuTest", "test", {}, 0, Item::Hidden, Action::Command},

        separator("N1"),
        {"mnuUseCarNumberImages", "Use CarNumber images", {}, 0, SelfCheck},
        {"mnuTODFilter", "TOD Filter", {}, 0, SelfCheck},

        separator("N2"),
        {"mnuStayOnTop", "Stay On Top", {}, 0, SelfCheck, Action::Command},
        {"mnuHideBorders", "Hide Borders", {}, 0, SelfCheck, Action::Command},
    };
    return items;
}
