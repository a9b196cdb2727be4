/*
 * Stores each distinct text once and gives it a number, with 0 standing for no text. The
 * characters lie end to end in m_chars, m_starts tells where each text begins, and m_slots is an
 * open-addressing hash of the numbers.
 */
#include "ui/grid/TextPool.h"

#include <QHashFunctions>

namespace {

constexpr size_t InitialSlots = 16;

} // namespace

TextPool::TextPool()
{
    clear();
}

void TextPool::clear()
{
    m_chars.clear();
    // Two zeros give number 0 an empty range and make 1 the first number. After "Ab" and "Cde" the
    // starts are 0, 0, 2, 5, so text 2 runs from 2 to 5.
    m_starts.assign(2, 0);
    m_slots.assign(InitialSlots, 0);
}

// The view points into m_chars, so it must not be kept across an intern() or clear().
QStringView TextPool::text(quint32 number) const
{
    if (number == 0 || number + 1 >= m_starts.size())
        return {};
    return QStringView(m_chars.data() + m_starts[number], qsizetype(m_starts[number + 1] - m_starts[number]));
}

size_t TextPool::slotOf(QStringView text) const
{
    const size_t mask = m_slots.size() - 1;
    size_t slot = qHash(text) & mask;
    while (m_slots[slot] != 0 && this->text(m_slots[slot]) != text)
        slot = (slot + 1) & mask;
    return slot;
}

quint32 TextPool::find(QStringView text) const
{
    return m_slots[slotOf(text)];
}

quint32 TextPool::intern(QStringView text)
{
    const size_t slot = slotOf(text);
    if (m_slots[slot] != 0)
        return m_slots[slot];
    const auto number = quint32(m_starts.size() - 1);
    m_chars.insert(m_chars.end(), text.utf16(), text.utf16() + text.size());
    m_starts.push_back(quint32(m_chars.size()));
    m_slots[slot] = number;
    if (size_t(size()) * 2 > m_slots.size())
        grow();
    return number;
}

// Numbers stay the same, so those already handed out remain valid. The stored texts are distinct,
// so a free slot is enough and none are compared.
void TextPool::grow()
{
    m_slots.assign(m_slots.size() * 2, 0);
    const size_t mask = m_slots.size() - 1;
    for (quint32 number = 1; number + 1 < m_starts.size(); ++number) {
        size_t slot = qHash(text(number)) & mask;
        while (m_slots[slot] != 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = number;
    }
}

qint64 TextPool::memoryBytes() const
{
    return qint64(m_chars.capacity() * sizeof(char16_t) + m_starts.capacity() * sizeof(quint32) +
                  m_slots.capacity() * sizeof(quint32));
}
