#pragma once

#include "mainwindow/MainMenu.h"
#include "mainwindow/ProgramWindows.h"

#include <QList>
#include <QString>
#include <QStringList>

class IniFile;
class QWidget;

// The PopUps menu and the commands over all program windows: one item per window of the registration table
// that names one (disabled while the window has no factory yet), Undock All and Close All Popups.
QList<MenuItemSpec> PopUpMenuItems(const QList<WindowRegistration> &windows = ProgramWindows());

// The show-or-toggle rule for the window behind a menu item: a missing window does nothing; a minimised one
// is restored; a floating one shows or hides; a docked one is brought up in its site.
void ShowOrTogglePopUp(QWidget *window);

// What a layout template does for a window it wants to change: makes it when it is made on demand, then
// runs its own show routine without an item, or else the show-or-toggle rule.
void ShowPopUpWindow(TfrmMain &main, const QString &key);

// A window floats when it is a window of its own (a docked frame does not).
bool IsFloatingWindow(const QWidget *window);

// Floats every docked window of `main` at its remembered rectangle, in the program's fixed order.
void UndockAllWindows(TfrmMain &main);
// Closes the pop-ups: floating analysis windows and the dialogs; docked windows stay where they are.
void CloseAllPopups(TfrmMain &main);

// A window's settings under `section`: its own settings routine when the section is its own, else its
// frame's place and bounds (a window without a frame saves its form layout).
void LoadWindowSettings(QWidget &window, const IniFile &layout, const QString &section);
void SaveWindowSettings(QWidget &window, IniFile &layout, const QString &section);

// The scoreboard slot the Scoreboard command fills: the first hidden (or freed) one, else a new one at the
// end.
int ScoreboardSlot(const QList<QWidget *> &scoreboards);
// "TimingWindow_<slot>": the settings section a scoreboard slot reads.
QString ScoreboardSection(int slot);

// The Windows menu: the visible floating windows other than the main window, named without a leading "frm".
QStringList WindowsListCaptions(const QList<QWidget *> &windows, const QWidget *mainWindow);
QString WindowsListCaption(const QString &name);
