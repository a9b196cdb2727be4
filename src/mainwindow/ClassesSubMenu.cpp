/*
 * Keeps a popup's class check items in step with ClassLeaders and turns their ticks into filter
 * states. A fill matches items to classes by caption and only hides those whose class is gone, so
 * their ticks outlast a reopening; clearing deletes them. The object name serves as the key in the
 * ini file, both when a new item reads its first state and when the states are stored.
 */
#include "mainwindow/ClassesSubMenu.h"

#include "common/FileNames.h"
#include "platform/IniFile.h"
#include "session/Classes.h"
#include "session/ModelGlobals.h"

#include <QAction>
#include <QMenu>

namespace {

const QString Section = QStringLiteral("frmMain");

QString plainCaption(const QAction &item)
{
    QString caption = item.text();
    return caption.remove(u'&');
}

bool isIdentifier(const QString &name)
{
    if (name.isEmpty() || !(name.front().isLetter() || name.front() == u'_'))
        return false;
    return std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.isLetterOrNumber() || c == u'_'; });
}

// The class items of a submenu, fixed items left out.
QList<QAction *> classItems(const QMenu &classes)
{
    QList<QAction *> items;
    for (QAction *item : classes.actions()) {
        if (item->isCheckable() && !IsFixedClassItem(*item))
            items.append(item);
    }
    return items;
}

// The clicked item's parent must be the submenu itself; with any other parent the list is empty
// and the select commands only uncheck the clicked item.
QList<QAction *> checkItems(const QAction &clicked)
{
    QList<QAction *> items;
    if (const auto *menu = qobject_cast<const QMenu *>(clicked.parent())) {
        for (QAction *item : menu->actions())
            if (item->isCheckable())
                items.append(item);
    }
    return items;
}

} // namespace

QString ClassItemName(const QString &className)
{
    QString name = QStringLiteral("mnu") + className;
    // With the line below, "GT3 Pro-Am" becomes "mnuGT3_Pro_Am".
    name.replace(u'-', u'_');
    name.replace(u' ', u'_');
    name = SanitizeFileName(name);
    return isIdentifier(name) ? name : QString();
}

QMenu *ClassesSubMenu(const QMenu &popup)
{
    for (QAction *item : popup.actions()) {
        if (item->menu() && plainCaption(*item) == u"Classes")
            return item->menu();
    }
    return nullptr;
}

bool IsFixedClassItem(const QAction &item)
{
    // Only the ending is compared, so the prefix may differ between popups.
    const QString name = item.objectName();
    return name.endsWith(QStringLiteral("AllClasses")) || name.endsWith(QStringLiteral("MyClass"));
}

void FillClassesSubMenu(const QMenu &popup, const IniFile &classMenus,
                        const std::function<void(QAction &item)> &onClassClick, const QString &section)
{
    QMenu *classes = ClassesSubMenu(popup);
    if (!classes)
        return;
    const ArrayOfLeaders &leaders = ClassLeaders;
    if (leaders.size() < 2) {
        // The menu action is the submenu's entry in the popup; StoreClassFilter reads its
        // visibility and stores nothing while it is hidden.
        classes->menuAction()->setVisible(false);
        return;
    }
    classes->menuAction()->setVisible(true);
    const QList<QAction *> existing = classItems(*classes);
    for (QAction *item : existing)
        item->setVisible(FindClass(plainCaption(*item), false) >= 0);
    for (const auto &leader : leaders) {
        const QString &className = leader.Class;
        if (className.isEmpty())
            continue;
        const auto found = std::find_if(existing.cbegin(), existing.cend(),
                                        [&](const QAction *item) { return plainCaption(*item) == className; });
        if (found != existing.cend()) {
            (*found)->setVisible(true);
            continue;
        }
        const QString name = ClassItemName(className);
        if (name.isEmpty())
            continue;
        // "&" in a class name is shown as it stands, not as an accelerator.
        auto *item = new QAction(QString(className).replace(u'&', QStringLiteral("&&")), classes);
        item->setObjectName(name);
        item->setCheckable(true);
        // Only a new item reads its state from the file; an existing one keeps its current tick.
        // setChecked does not emit triggered, so restoring the state runs no callback.
        item->setChecked(classMenus.readBool(section, name, true));
        // The callback is captured by copy because clicks arrive after this function has returned.
        QObject::connect(item, &QAction::triggered, classes, [item, onClassClick] {
            if (onClassClick)
                onClassClick(*item);
        });
        classes->addAction(item);
    }
}

void ClearClassesSubMenu(const QMenu &popup)
{
    QMenu *classes = ClassesSubMenu(popup);
    if (!classes)
        return;
    QList<QAction *> items = classItems(*classes);
    // Deleting a QAction also takes it out of its menu, so the loop walks a separate list.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        delete *it;
}

void SelectAllClasses(QAction &all)
{
    for (QAction *item : checkItems(all))
        item->setChecked(true);
    // Must follow the loop, which has just checked the clicked item along with the rest.
    all.setChecked(false);
}

void SelectMyClass(QAction &myClass, const QString &teamCarClass)
{
    for (QAction *item : checkItems(myClass))
        item->setChecked(plainCaption(*item) == teamCarClass);
    myClass.setChecked(false);
}

QHash<QString, bool> ClassFilterStates(const QMenu &classes)
{
    QHash<QString, bool> states;
    // Hidden items are included. A lookup must trim and upper-case its class name the same way:
    // "Gt3" is stored under "GT3". Captions that differ only in case share one key, and the later
    // item wins.
    for (const QAction *item : classItems(classes))
        states.insert(plainCaption(*item).trimmed().toUpper(), item->isChecked());
    return states;
}

bool StoreClassFilter(const QMenu &classes, IniFile &classMenus)
{
    const QList<QAction *> items = classItems(classes);
    if (!classes.menuAction()->isVisible() || ClassLeaders.size() < 2 || items.isEmpty())
        return false;
    // Runs before the writing loop so that the file receives the restored ticks, not a false for
    // every class.
    if (std::none_of(items.cbegin(), items.cend(), [](const QAction *item) { return item->isChecked(); })) {
        for (QAction *item : items)
            item->setChecked(true);
    }
    // Writes under "frmMain" whatever section the items were filled from, including items hidden
    // because their class is gone.
    for (const QAction *item : items)
        classMenus.writeBool(Section, item->objectName(), item->isChecked());
    return true;
}
