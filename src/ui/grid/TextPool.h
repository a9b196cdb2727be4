#pragma once

#include <QString>
#include <QStringView>
#include <vector>

// The distinct texts of one text field of a result table, each held once: a cell keeps the number of its
// text. A field repeats most of its texts (car numbers, drivers, teams, status letters), so a cell costs
// four bytes, and equal texts have equal numbers. Number 0 is null.
class TextPool
{
public:
    TextPool();

    // The text's number; a text not held yet is added.
    quint32 intern(QStringView text);
    // 0 when the text is not held.
    quint32 find(QStringView text) const;
    // Empty for 0 and for unknown numbers.
    QStringView text(quint32 number) const;
    // Texts held, null not counted.
    int size() const { return int(m_starts.size()) - 2; }
    void clear();
    qint64 memoryBytes() const;

private:
    void grow();
    size_t slotOf(QStringView text) const;

    std::vector<char16_t> m_chars;
    // Text n runs from m_starts[n] to m_starts[n + 1]; entry 0 is null, the last ends the last text.
    std::vector<quint32> m_starts;
    // Open addressing by hash: text numbers, 0 for a free slot; never more than half full.
    std::vector<quint32> m_slots;
};
