/*
 * Fills a window's popup from the static rows, adds items for the track's sections, and routes
 * clicks. BuildGraphMenu() must run before AddSectionItems(), which needs the "Select Section"
 * submenu to exist. Both add through addItem(), so every item's click ends in ClickGraphItem()
 * with the action kind its row gave.
 */
#include "windows/graphs/GraphMenuActions.h"

#include "common/FileNames.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "windows/graphs/GraphWindowState.h"
#include "windows/graphs/ToggleChartMenuItem.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

namespace {

// The connection holds the window by reference, so the window must outlive its menu's actions.
void addItem(GraphWindowState &window, const GraphMenuItem &row)
{
    QAction *action = window.menu.add(row);
    if (row.action == GraphMenuItem::Action::Command)
        action->setEnabled(false);
    QObject::connect(action, &QAction::triggered, action,
                     [&window, action, kind = row.action] { ClickGraphItem(window, action, kind); });
}

QString withoutAccelerator(QString caption)
{
    return caption.remove(u'&');
}

bool showsCaption(const QMenu &menu, const QString &caption)
{
    const QString wanted = withoutAccelerator(caption);
    for (const QAction *item : menu.actions()) {
        if (withoutAccelerator(item->text()).compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool hasItemNamed(const QMenu &menu, const QString &name)
{
    const QList<QAction *> items = menu.actions();
    return std::any_of(items.begin(), items.end(),
                       [&](const QAction *item) { return item->objectName() == name; });
}

} // namespace

void BuildGraphMenu(GraphWindowState &window)
{
    for (const GraphMenuItem &row : GraphMenuItems())
        addItem(window, row);
}

QString SectionItemName(const QString &alias)
{
    // For example, "T1-T2 a" becomes "mnuT1_T2a" before SanitizeFileName() sees it.
    QString name = QStringLiteral("mnu") + alias;
    name.replace(u'-', u'_');
    name.remove(u' ');
    return SanitizeFileName(name);
}

void AddSectionItems(GraphWindowState &window, int group, SectionNames names)
{
    const QString parent = QStringLiteral("mnuSelectSection");
    const QMenu *sections = window.menu.submenu(parent);
    // An alias that makes no valid or no unique name still gets its item: the name only keys the saved mark.
    for (const TSectionData &section : Track.SectionList) {
        // The submenu is read afresh for each section, so this also drops a caption repeated
        // within the section list itself.
        if (showsCaption(*sections, section.Alias))
            continue;
        const QString name = SectionItemName(section.Alias);
        // With AllowTaken, "T 1" and "T1" both get an item named "mnuT1", and a lookup by name
        // finds the one added first.
        if (names == SectionNames::SkipTaken && hasItemNamed(*sections, name))
            continue;
        addItem(window, {name, section.Alias, parent, group, GraphMenuItem::Checkable,
                         GraphMenuItem::Action::Toggle});
    }
}

void ClickGraphItem(GraphWindowState &window, QAction *item, GraphMenuItem::Action action)
{
    // A radio item is left alone because its group has already moved the mark to it. For an
    // unchecked "Yellow Laps", Qt checks it, this line unchecks it, and the handler then starts
    // from the state before the click.
    if (item->isCheckable() && !GraphMenu::isRadio(item) && !window.menu.checksItself(item))
        item->setChecked(!item->isChecked());
    runGuarded(item->objectName(), [&] {
        switch (action) {
        case GraphMenuItem::Action::Toggle:
            ToggleChartMenuItem(window, item);
            break;
        case GraphMenuItem::Action::Command:
            window.runCommand(item);
            break;
        case GraphMenuItem::Action::None:
            break;
        }
    });
}
