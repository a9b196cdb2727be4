#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

class IniFile;
class QFont;
class QWidget;

// Every window remembers how the user left it: bounds, state, font and colours in a section named after
// the window, and the values of its named controls by kind: checkable actions, check boxes, line edits,
// timers, button groups, radio buttons, combo boxes and splitters in the window's section; checkable lists,
// labels and plain named frames (panels) in sections of their own. Unnamed controls, and windows of their
// own inside this one (a docked window keeps its own section), are left out.

// Writes the window's layout into the file and flushes it; false when the file could not be saved.
// Without saveBounds the keys "Top" to "BorderWidth" are left out; labels are written only with saveLabels.
// A minimised or maximised window is written with its normal bounds, minimised as "WindowState" 0, and
// keeps its state.
bool SaveFormLayout(QWidget *window, IniFile &file, bool saveBounds = true, bool saveLabels = false);
// The same without the flush, for a save that gathers more into the file before writing it once.
void WriteFormLayout(QWidget *window, IniFile &file, bool saveBounds = true, bool saveLabels = false);

// Reads what SaveFormLayout wrote; every missing key leaves its property as it is. Check boxes are set
// with their signals blocked, so restoring runs none of their handlers; radio buttons run theirs. Without
// restoreControlLayout the bounds of panels and the splitter positions are not read.
void RestoreFormLayout(QWidget *window, const IniFile &file, bool keepOnDesktop = true,
                       bool restoreLabels = false, bool restoreControlLayout = true);

// Bounds in a section as "Top", "Left", "Width" and "Height"; a missing key reads as the given bounds' value.
void WriteBounds(IniFile &file, const QString &section, const QRect &bounds);
QRect ReadBounds(const IniFile &file, const QString &section, const QRect &bounds);

// Moves a window whose top-left corner lies off the desktop (all screens together) back onto it.
void KeepFormOnDesktop(QWidget *window);
// The bounds moved so that their top-left corner lies on the desktop: above or left of it, to its edge;
// at or beyond its bottom or right edge, so that the window's own edge meets it.
QRect KeepOnDesktop(QRect bounds, const QRect &desktop);

// Moves a window that reaches past the desktop's available area (all screens together, without their task
// bars) wholly back onto it, frame included; a window larger than the area keeps its top-left corner on it.
// For a window the user asked for by name: half off the screen, it is as good as lost.
void BringFormOnDesktop(QWidget *window);
// The bounds moved so that they lie within the desktop, or start at its top-left edges when larger.
QRect WithinDesktop(QRect bounds, const QRect &desktop);

// Font styles as the settings files keep them: bold 1, italic 2, underline 4, strike-out 8.
int FontStyleBits(const QFont &font);
void SetFontStyleBits(QFont &font, int style);

// A combo box's item list as the layout file holds it: every item followed by "<CRLF>".
QString ComboItemsSetting(const QStringList &items);
// The item list from that value, or from a plain comma list typed by hand ("a,b,c"); an empty value gives
// no list.
QStringList ComboItemsFromSetting(const QString &value);
