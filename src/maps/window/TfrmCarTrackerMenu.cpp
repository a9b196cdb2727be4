// The map's menus: building them, binding their items to the map's commands, and the checks a pass reads.
#include "maps/window/MapCanvas.h"
#include "maps/window/MapMenuItems.h"
#include "maps/window/TfrmCarTracker.h"
#include "platform/Dialogs.h"
#include "platform/TextLog.h"

#include <QAction>
#include <QMenu>
#include <QSet>
#include <memory>

void TfrmCarTracker::buildMenu()
{
    BuildMapMenu(*popup(), *this);
}

// Connects a menu item's triggered signal to a handler run under runGuarded, labelled with the
// window key and the item name. A name the menu lacks is skipped silently. The lambda keeps the
// bare pointer, so name must outlive the connection, as a string literal does.
void TfrmCarTracker::bindItem(const char *name, std::function<void()> handler)
{
    if (QAction *action = menuItem(QString::fromLatin1(name)))
        connect(action, &QAction::triggered, this, [this, name, handler = std::move(handler)] {
            runGuarded(key() + u'.' + QLatin1String(name), handler);
        });
}

// The menu has to be built before this runs: items are looked up by name, and the loop at the end
// reaches only the actions that exist by then.
void TfrmCarTracker::bindItems()
{
    bindItem("mnuCopytoClipboard", [this] { CopytoClipboard(); });
    bindItem("mnuClearCustomLabels", [this] { ClearCustomLabels(); });
    bindItem("mnuRefreshInterval", [this] { askRefreshInterval(); });
    bindItem("mnuValidateTrackmap", [this] { mnuValidateTrackmapClick(); });
    bindItem("mnuTest", [this] { mnuTestClick(); });
    bindItem("mnuPostPitSettings", [this] { OpenPostPitSettings(); });
    bindItem("mnuSaveSettings", [this] { SaveSettings(); });
    bindItem("mnuLoadSettings", [this] { mnuLoadSettingsClick(); });
    bindItem("mnuSetPPS", [this] { SetPPSColor(); });
    bindItem("mnuPostPitSize", [this] { setPostPitSize(); });
    bindItem("mnuTireType", [this] { SetEdgeWidth(); });
    bindItem("mnuSetCustomCarColor", [this] { mnuSetCustomCarColorClick(); });
    bindCarCommands();
    // The label options change what the layout shows.
    for (const char *name : {"mnuStandardSections", "mnuIntermediateSections", "mnuCustomSections",
                             "mnuSectionLabels", "mnuHideSpeedTraps", "mnuDisplayTypeDefault",
                             "mnuDisplayTypeVsBestLap", "mnuDisplayTypeVsBestSplits",
                             "mnuDisplayTypeVsBestRollingLap", "mnuDisplayTypeTelemetry", "mnuAutoresize"})
        bindItem(name, [this] { PlaceSectionLabels(0, 0); });
    // Every option shapes the background: a change asks the next pass for a new one.
    for (QAction *action : popup()->findChildren<QAction *>())
        if (action->isCheckable())
            connect(action, &QAction::toggled, this, [this] { RebuildBackground = true; });
}

void TfrmCarTracker::buildCustomLabelMenu()
{
    m_customLabelMenu->setObjectName(QStringLiteral("mnuCustomLabel"));
    // Editing, deleting and locating a label belong to the map's mouse handling.
    for (const auto &[name, caption] : {std::pair{"mnuEditLabel", "Edit"},
                                        {"mnuCustomFont", "Font"},
                                        {"mnuDeleteLabel", "Delete"},
                                        {"mnuGPSLocation", "GPS Location"}})
        m_customLabelMenu->addAction(QString::fromLatin1(caption))->setObjectName(QString::fromLatin1(name));
    // Looks in the label menu, not in popup() as bindItem does. The actions must already carry
    // their object names, which is why the loop above comes first.
    const auto bind = [this](const char *name, void (TfrmCarTracker::*handler)()) {
        connect(m_customLabelMenu->findChild<QAction *>(QLatin1String(name)), &QAction::triggered, this,
                [this, name, handler] {
                    runGuarded(key() + u'.' + QLatin1String(name), [this, handler] { (this->*handler)(); });
                });
    };
    bind("mnuCustomFont", &TfrmCarTracker::SetIndividualCustomFont);
    bind("mnuEditLabel", &TfrmCarTracker::EditCustomLabel);
    bind("mnuDeleteLabel", &TfrmCarTracker::DeleteCustomLabel);
    bind("mnuGPSLocation", &TfrmCarTracker::mnuGPSLocationClick);
}

// Opens the label menu over a custom label and the map's general menu anywhere else, including
// over a section label or for an index of -1.
void TfrmCarTracker::showLabelMenu(int index, QPoint globalPoint)
{
    const QList<MapLabelHandle> &labels = m_imgTrack->labels();
    if (index < 0 || index >= labels.size() || labels[index].kind != MapLabelHandle::Kind::Custom) {
        popup()->popup(globalPoint);
        return;
    }
    // Set before the menu opens, because the label commands take no argument and find their label
    // through this index.
    SelectedCustomLabel = labels[index].tag;
    m_customLabelMenu->popup(globalPoint);
}

QAction *TfrmCarTracker::menuItem(const QString &name) const
{
    return popup()->findChild<QAction *>(name);
}

// An item missing from the menu reads as unchecked, so callers can ask for an option without
// testing that this map has it.
bool TfrmCarTracker::checked(const QString &name) const
{
    const QAction *action = menuItem(name);
    return action && action->isChecked();
}

// Returns a lookup over a snapshot of the checked items. Copies of the returned function share
// that snapshot, and a tick changed after the first question goes unseen, so a new pass needs a
// new function. It captures this and must not outlive the window.
std::function<bool(const QString &)> TfrmCarTracker::checkedThisPass() const
{
    // The checks are gathered once, when the pass first asks (a copy-only pass never does), so a pass that
    // asks per car does not search the menu per car.
    auto names = std::make_shared<std::optional<QSet<QString>>>();
    return [this, names](const QString &name) {
        // The optional tells "not gathered yet" from "gathered, nothing checked": an empty set is
        // a valid answer and does not cause another search.
        if (!*names) {
            names->emplace();
            for (const QAction *action : popup()->findChildren<QAction *>())
                if (action->isChecked())
                    (*names)->insert(action->objectName());
        }
        return (*names)->contains(name);
    };
}
