#pragma once

#include <QHash>
#include <QString>
#include <functional>

class IniFile;
class QAction;
class QMenu;

// The "Classes" submenus of the results and live sections popups: "All", "My Class" and one check item per
// class of the session. A class whose item exists and is unchecked is left out of its grid when the session
// has more than one class. The results popup keeps its items' states in ClassMenus.ini, section "frmMain",
// one key per item name.

// The object name of a class's item and its key in ClassMenus.ini: "mnu" + the class name with "-" and
// blanks as "_", made safe as a file name. Empty when that is no identifier ("A.B", "GT+"): such a class
// gets no item, so its cars are always shown.
QString ClassItemName(const QString &className);

// The popup's item captioned "Classes" ("&" ignored), or null.
QMenu *ClassesSubMenu(const QMenu &popup);

// Whether the item is one of the fixed "All" and "My Class" items.
bool IsFixedClassItem(const QAction &item);

// Every popup opening: with fewer than two classes in the session the submenu is hidden; else shown, items
// of classes gone are hidden, items of the session's classes shown, and new classes get an item checked as
// ClassMenus.ini says (default true; another window names its own file and section). A new item's click
// runs `onClassClick`.
void FillClassesSubMenu(const QMenu &popup, const IniFile &classMenus,
                        const std::function<void(QAction &item)> &onClassClick,
                        const QString &section = QStringLiteral("frmMain"));
// Deletes the class items, leaving "All" and "My Class".
void ClearClassesSubMenu(const QMenu &popup);

// "All": every item of the submenu checked but the clicked one.
void SelectAllClasses(QAction &all);
// "My Class": only the items captioned as the team car's class checked; the clicked one unchecked.
void SelectMyClass(QAction &myClass, const QString &teamCarClass);

// The class items' check states by class name (upper case, trimmed), for the grid refreshes.
QHash<QString, bool> ClassFilterStates(const QMenu &classes);

// After a change in the results popup's submenu: when it is shown, the session has more than one class and
// class items exist, their states go to ClassMenus.ini (written by the caller); with none of them checked,
// all are checked again. True when the states were written.
bool StoreClassFilter(const QMenu &classes, IniFile &classMenus);
