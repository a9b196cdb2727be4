#pragma once

#include <QString>

class IniFile;
class QAction;
class QObject;
class QTableView;

// Menu options persist as the check states of their actions: one Boolean key per named checkable action,
// the key being the action's object name. `component` is a menu bar, a menu, an action with a submenu or
// any widget; its actions and those of their submenus are walked. Unnamed actions are neither written nor
// changed, nor are actions whose check shows a state of the moment (MarkCheckNotSaved).
void SaveMenuChecks(QObject *component, IniFile &file, const QString &section);
// A missing key leaves the action as it is; an action of an exclusive group unchecks the group's others.
void LoadMenuChecks(QObject *component, const IniFile &file, const QString &section);
// The action's check follows what the window shows now ("Custom Query" while query rows are shown): it is
// left out of the saved checks, so a load never claims a state the window is not in.
void MarkCheckNotSaved(QAction *action);

// A table's column titles and widths in the section named after the view: "Col_" + n + "_Name" and
// "Col_" + n + "_Width" for every column n of its model. Loading changes only columns the view has and keys
// the file holds.
void SaveGridColumns(QTableView *view, IniFile &file);
void LoadGridColumns(QTableView *view, const IniFile &file);
