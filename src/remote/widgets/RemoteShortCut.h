#pragma once

#include <QKeySequence>
#include <QtGlobal>

// A shortcut as remote support sends it: the key's Windows virtual-key code in the low byte, plus 0x2000 for
// Shift, 0x4000 for Ctrl and 0x8000 for Alt. It covers letters, digits, F1 to F12, the arrows, Enter, Esc,
// Tab, Backspace, Insert, Delete, Home, End, PgUp and PgDn; 0 for any other key.
quint16 RemoteShortCutOf(int key, Qt::KeyboardModifiers modifiers);
// The key a shortcut value stands for; an empty combination for a value without such a key.
QKeyCombination RemoteShortCutKey(quint16 shortCut);
