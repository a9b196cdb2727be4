/*
 * Packs a key and its modifiers into 16 bits and unpacks them again. The low byte holds a
 * virtual-key code and the top three bits hold Shift, Ctrl and Alt. Both directions use the
 * NamedKeys table and the same letter, digit and function key ranges, so a key added to one must
 * be added to the other.
 */
#include "remote/widgets/RemoteShortCut.h"

#include <array>
#include <utility>

namespace {

constexpr quint16 ShiftBit = 0x2000;
constexpr quint16 CtrlBit = 0x4000;
constexpr quint16 AltBit = 0x8000;

// Qt key and virtual-key code of every key outside the letters, digits and function keys.
constexpr std::array<std::pair<int, quint8>, 15> NamedKeys{{
    {Qt::Key_Return, 0x0D},
    {Qt::Key_Enter, 0x0D},
    {Qt::Key_Escape, 0x1B},
    {Qt::Key_Tab, 0x09},
    {Qt::Key_Backspace, 0x08},
    {Qt::Key_Insert, 0x2D},
    {Qt::Key_Delete, 0x2E},
    {Qt::Key_Home, 0x24},
    {Qt::Key_End, 0x23},
    {Qt::Key_PageUp, 0x21},
    {Qt::Key_PageDown, 0x22},
    {Qt::Key_Left, 0x25},
    {Qt::Key_Up, 0x26},
    {Qt::Key_Right, 0x27},
    {Qt::Key_Down, 0x28},
}};

// Gives 0 for a key without a code here, which RemoteShortCutOf passes on as "no shortcut".
quint8 virtualKeyOf(int key)
{
    // Qt's letters and digits carry their ASCII codes, as the virtual keys do.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return quint8(key);
    // F5 is four past F1 and so becomes 0x74.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return quint8(0x70 + (key - Qt::Key_F1));
    for (const auto &[qtKey, virtualKey] : NamedKeys)
        if (qtKey == key)
            return virtualKey;
    return 0;
}

} // namespace

quint16 RemoteShortCutOf(int key, Qt::KeyboardModifiers modifiers)
{
    // Shift+Tab arrives as its own key.
    if (key == Qt::Key_Backtab) {
        // Shift is added explicitly, so the result is 0x2009 whether or not the modifiers already
        // held it.
        key = Qt::Key_Tab;
        modifiers |= Qt::ShiftModifier;
    }
    const quint8 virtualKey = virtualKeyOf(key);
    if (virtualKey == 0)
        return 0;
    // Ctrl+S starts as 0x53 and ends as 0x4053. Modifiers other than the three below, such as
    // Meta, have no bit and are dropped.
    quint16 shortCut = virtualKey;
    if (modifiers & Qt::ShiftModifier)
        shortCut |= ShiftBit;
    if (modifiers & Qt::ControlModifier)
        shortCut |= CtrlBit;
    if (modifiers & Qt::AltModifier)
        shortCut |= AltBit;
    return shortCut;
}

QKeyCombination RemoteShortCutKey(quint16 shortCut)
{
    const quint8 virtualKey = quint8(shortCut & 0xFF);
    int key = 0;
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
        key = virtualKey;
    else if (virtualKey >= 0x70 && virtualKey <= 0x7B)
        key = Qt::Key_F1 + (virtualKey - 0x70);
    // The first match wins, so 0x0D comes back as Return, never as the keypad's Enter. A key
    // already found above is left alone.
    for (const auto &[qtKey, code] : NamedKeys)
        if (key == 0 && code == virtualKey)
            key = qtKey;
    // An unknown code gives an empty combination even when modifier bits are set.
    if (key == 0)
        return {};
    Qt::KeyboardModifiers modifiers;
    if (shortCut & ShiftBit)
        modifiers |= Qt::ShiftModifier;
    if (shortCut & CtrlBit)
        modifiers |= Qt::ControlModifier;
    if (shortCut & AltBit)
        modifiers |= Qt::AltModifier;
    return QKeyCombination(modifiers, Qt::Key(key));
}
