/*
 * Builds the popup of the running order window and ties its items to the commands and options of
 * the window. The object names are the link between the parts: the menu order, the hidden lists,
 * the settings and the other methods find an item by its name, so a changed name has to change in
 * each of these places. createMenu first adds the commands and check items, then the submenus,
 * then puts the items in the popup's order, and hides some of them last. A click on a check item
 * goes through optionsFromChecks and, for toggle items, on to toggleMenuItem.
 */
#include "platform/TextLog.h"
#include "windows/race/TfrmRunningOrder.h"

#include <QAction>
#include <QMenu>
#include <string>

// The window's popup menu: its commands, its option items in their order, and the tools it keeps hidden.

namespace {

// An option item of the popup. Toggle items run the option toggle after their own change.
struct CheckItem
{
    // Becomes the object name of the action, by which item() and checked() find it. It must point
    // to text that outlives createMenu, since the click handler keeps the pointer.
    const char *name;
    const char *caption;
    QKeyCombination shortcut;
    // The state the item starts with; a settings load can replace it.
    bool checked;
    bool toggle;
};

constexpr QKeyCombination NoKey{};
constexpr QKeyCombination alt(Qt::Key key)
{
    return QKeyCombination(Qt::ALT, key);
}

// The popup's order; each name is an item added below (the report commands included).
const char *const MenuOrder[] = {"mnuClearFreeze",
                                 "mnuFreezeField",
                                 "mnuUndo",
                                 "mnuBlendLine",
                                 "mnuPause",
                                 "mnuRestart",
                                 "mnuStartGrid",
                                 "mnuSetLeader",
                                 "mnuShowDetails",
                                 "mnuShowSpeed",
                                 "mnuGap2Us",
                                 "mnuGapPrecision",
                                 "mnuShowDriver",
                                 "mnuShowLastName",
                                 "mnuHighlightGap",
                                 "mnuHighlightLeadLap",
                                 "mnuHighlightPassAround",
                                 "mnuPassAroundColor",
                                 "mnuHighlightLL",
                                 "mnuLapDownAFTERCaution",
                                 "mnuLiveRank",
                                 "mnuShadedRows",
                                 "mnuHideInactive",
                                 "mnuAutoFreezeField",
                                 "mnuShowLastCaronLap",
                                 "mnuPostPitCar",
                                 "mnuHighlightLSP",
                                 "mnuLSPThresholds",
                                 "mnuHighlightTeamCars",
                                 "mnuHideColumn",
                                 "N1",
                                 "mnuExcludeOtherClasses",
                                 "mnuIncludeClassLeaders",
                                 "mnuClasses",
                                 "mnuHighlightTeamClassLeaderOnly",
                                 "mnuExcludeEmergencyCars",
                                 "N2",
                                 "mnuFont",
                                 "mnuTimedRefreshes",
                                 "mnuSaveCSV",
                                 "mnuPrint",
                                 "mnuClose",
                                 "mnuRefresh",
                                 "mnuResetColumns",
                                 "mnuSaveLayout",
                                 "mnuCopyDatatoClipboard",
                                 "mnuCopyImageToClipboard",
                                 "mnuDocktoMain",
                                 "mnuDocktoResults",
                                 "mnuOpenOnCaution",
                                 "mnuForceSort"};

// Items the window hides and disables when it is made: the caution tools reach them by code and by the
// check states a settings load brings back.
const char *const HiddenTools[] = {"mnuFreezeField",   "mnuStartGrid",      "mnuRestart",
                                   "mnuClearFreeze",   "mnuBlendLine",      "mnuSetLeader",
                                   "mnuOpenOnCaution", "mnuAutoFreezeField"};
// Items the window unchecks and hides when it is made (their options are not offered).
const char *const UnofferedOptions[] = {"mnuExcludeOtherClasses", "mnuHighlightLDTeamClassOnly",
                                        "mnuIncludeClassLeaders", "mnuLapDownAFTERCaution", "mnuAllClasses"};

} // namespace

// Expects the report commands to be in the popup already, since two of them are renamed here. The
// order in which items are added does not decide their place, as arrangePopup sorts them by
// MenuOrder afterwards, but an item has to exist before a later step looks it up by name.
void TfrmRunningOrder::createMenu()
{
    addCommand(QStringLiteral("mnuClearFreeze"), QStringLiteral("Clear Freeze"), alt(Qt::Key_C),
               [this] { ClearFreeze(); });
    addCommand(QStringLiteral("mnuFreezeField"), QStringLiteral("Freeze Field"), alt(Qt::Key_F),
               [this] { PrepareFreeze(); });
    addCommand(QStringLiteral("mnuUndo"), QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z),
               [this] { Undo(); });
    addCommand(QStringLiteral("mnuSetLeader"), QStringLiteral("Set Leader"),
               QKeySequence(Qt::CTRL | Qt::Key_L), [this] { SetLeader(); });
    addCommand(QStringLiteral("mnuGapPrecision"), QStringLiteral("- Gap Precision"), {},
               [this] { askGapPrecision(); });
    // A command and not a check item, because a click opens a dialog. The check is there to show
    // whether a threshold is set, and showHighlightGap keeps it in step.
    QAction *gap = addCommand(QStringLiteral("mnuHighlightGap"), QStringLiteral("Highlight Gap"), {},
                              [this] { SetHighlightGap(); });
    gap->setCheckable(true);
    addCommand(QStringLiteral("mnuPassAroundColor"), QStringLiteral("> Pass Around Color"), {},
               [this] { choosePassAroundColor(); });
    // Has no action and is not shown, but it is still added because MenuOrder names it.
    addCommand(QStringLiteral("mnuLSPThresholds"), QStringLiteral("LSP Thresholds"), {}, {})
        ->setVisible(false);
    addCommand(QStringLiteral("mnuHideColumn"), QStringLiteral("Hide Column"), {}, [this] { hideColumn(); });
    addCommand(QStringLiteral("mnuTimedRefreshes"), QStringLiteral("Refresh Rate"), {},
               [this] { askRefreshRate(); });
    addCommand(QStringLiteral("mnuResetColumns"), QStringLiteral("Reset Columns"), {},
               [this] { UpdateTitles(true); });
    addCommand(QStringLiteral("mnuSaveLayout"), QStringLiteral("Save Layout"), {}, [this] { saveLayout(); });
    // MenuOrder lists these two under their new names, so the renaming has to come before
    // arrangePopup.
    item(QStringLiteral("mnuSetFont"))->setObjectName(QStringLiteral("mnuFont"));
    item(QStringLiteral("mnuCopytoClipboard"))->setObjectName(QStringLiteral("mnuCopyDatatoClipboard"));

    // The last two values of a row are the starting check and the toggle flag. "mnuPause" with
    // false, false starts unchecked and a click just updates the options; "mnuLiveRank" with true,
    // true starts checked and a click also rebuilds the order and refills the grid.
    const CheckItem checks[] = {
        {"mnuBlendLine", "BlendLine", alt(Qt::Key_B), false, true},
        {"mnuPause", "Pause", alt(Qt::Key_P), false, false},
        {"mnuRestart", "Restart", alt(Qt::Key_R), false, true},
        {"mnuStartGrid", "Start Grid", alt(Qt::Key_S), false, true},
        {"mnuShowDetails", "Show Details", alt(Qt::Key_D), true, true},
        {"mnuShowSpeed", "- Show Speed", NoKey, false, false},
        {"mnuGap2Us", "Gap2Us", alt(Qt::Key_G), false, true},
        {"mnuShowDriver", "Driver Name", alt(Qt::Key_N), false, true},
        {"mnuShowLastName", "- Last Name Only", NoKey, false, false},
        {"mnuHighlightLeadLap", "Highlight Lead Lap", NoKey, false, true},
        {"mnuHighlightPassAround", "Highlight Pass Around", NoKey, true, true},
        {"mnuLapDownAFTERCaution", "Lap Down AFTER Caution", NoKey, false, true},
        {"mnuLiveRank", "Live Rank", alt(Qt::Key_L), true, true},
        {"mnuShadedRows", "Shaded  Rows", NoKey, true, true},
        {"mnuHideInactive", "Hide Inactive", NoKey, true, true},
        {"mnuAutoFreezeField", "Auto Freeze On FCY", NoKey, false, false},
        {"mnuShowLastCaronLap", "Show Last Car on Lap", NoKey, false, false},
        {"mnuPostPitCar", "Post Pit Car", NoKey, false, false},
        {"mnuHighlightLSP", "Highlight Laps Since Pit", NoKey, false, false},
        {"mnuHighlightTeamCars", "Highlight Team Cars", NoKey, false, false},
        {"mnuExcludeOtherClasses", "Exclude Other Classes", alt(Qt::Key_X), false, true},
        {"mnuIncludeClassLeaders", "Include Class Leaders", NoKey, false, true},
        {"mnuHighlightTeamClassLeaderOnly", "Highlight Team Class Leader Only", NoKey, false, false},
        {"mnuExcludeEmergencyCars", "Exclude Emergency (E) Cars", NoKey, false, true},
        {"mnuOpenOnCaution", "Open On Caution", NoKey, true, false},
        {"mnuForceSort", "Force Sort", NoKey, false, false},
    };
    for (const CheckItem &check : checks) {
        // The flag and the name are captured by value because the table is a local array that is
        // gone when a click arrives. The name pointer stays good, as it points to a string
        // literal.
        QAction *action = addCheckItem(QString::fromLatin1(check.name), QString::fromLatin1(check.caption),
                                       check.checked, [this, toggle = check.toggle, name = check.name](bool) {
                                           // Runs for toggle items as well, although
                                           // toggleMenuItem reads the options again: that second
                                           // reading picks up the checks changed by its
                                           // exclusions.
                                           optionsFromChecks();
                                           if (toggle)
                                               toggleMenuItem(item(QString::fromLatin1(name)));
                                       });
        action->setShortcut(check.shortcut);
    }
    item(QStringLiteral("mnuHighlightLeadLap"))
        ->setStatusTip(QStringLiteral("Highlight cars on the Lead Lap"));
    item(QStringLiteral("mnuLiveRank"))->setStatusTip(QStringLiteral("Rank updated at each timeline"));
    // Both dock items lead to DocktoMain, which tells them apart by the action it is given.
    for (const char *name : {"mnuDocktoMain", "mnuDocktoResults"}) {
        const QString itemName = QString::fromLatin1(name);
        addCheckItem(itemName,
                     name == std::string_view("mnuDocktoMain") ? QStringLiteral("Dock to Main")
                                                               : QStringLiteral("Dock to Results"),
                     false, [this, itemName](bool) { DocktoMain(item(itemName)); });
    }

    // The submenus: "> Highlight " with its two checks, "Classes" with "All".
    auto submenu = [this](const char *name, const QString &caption) {
        auto *menu = new QMenu(caption, popup());
        // The name goes on the action that stands for the submenu in the popup, not on the menu,
        // because MenuOrder and item() deal with actions.
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        popup()->addMenu(menu);
        return menu;
    };
    // Adds a check to a submenu instead of the popup itself. The click handler runs under
    // runGuarded with the window key and the item name, so "mnuHighlightLDCautionOnly" is reported
    // as the key, a dot and that name.
    auto subCheck = [this](QMenu *menu, const char *name, const QString &caption, bool on,
                           std::function<void()> clicked) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(true);
        action->setChecked(on);
        connect(action, &QAction::triggered, this, [this, name, clicked = std::move(clicked)] {
            runGuarded(key() + u'.' + QString::fromLatin1(name), clicked);
        });
        return action;
    };
    QMenu *highlight = submenu("mnuHighlightLL", QStringLiteral("> Highlight "));
    // These two checks have no work of their own on a click, hence the empty handlers.
    subCheck(highlight, "mnuHighlightLDCautionOnly", QStringLiteral("Caution Only"), true, [] {});
    subCheck(highlight, "mnuHighlightLDTeamClassOnly", QStringLiteral("Team Class Only"), false, [] {});
    QMenu *classes = submenu("mnuClasses", QStringLiteral("Classes"));
    QAction *all = subCheck(classes, "mnuAllClasses", QStringLiteral("All"), false, {});
    // The handler needs the action itself as the sender, and that exists only once subCheck has
    // returned, so it is connected separately.
    connect(all, &QAction::triggered, this, [this, all] { toggleMenuItem(all); });

    // Every item in the popup's order, with its two column breaks.
    arrangePopup(MenuOrder);

    // Disabling matters as well as hiding: a disabled action does not answer its shortcut, so
    // Alt+F or Alt+S does nothing until the item is enabled. Code can still set the check of a
    // disabled action.
    for (const char *name : HiddenTools) {
        QAction *action = item(QString::fromLatin1(name));
        action->setVisible(false);
        action->setEnabled(false);
    }
    // The popup's own list holds the submenus but not their contents, so the actions of both
    // submenus are added; "mnuHighlightLDTeamClassOnly" and "mnuAllClasses" are found only there.
    for (QAction *action : popup()->actions() + highlight->actions() + classes->actions()) {
        for (const char *name : UnofferedOptions) {
            if (action->objectName() == QLatin1String(name)) {
                // Unchecked as well as hidden, so that an option the user cannot see does not
                // start switched on.
                action->setChecked(false);
                action->setVisible(false);
            }
        }
    }
    item(QStringLiteral("mnuLapDownAFTERCaution"))->setEnabled(false);
    item(QStringLiteral("mnuHighlightLSP"))->setVisible(false);
    classes->menuAction()->setVisible(false);
    // Hidden again each time the popup opens, so a change of visibility made in between does not
    // bring the submenu back.
    connect(popup(), &QMenu::aboutToShow, this, [classes] { classes->menuAction()->setVisible(false); });
}
