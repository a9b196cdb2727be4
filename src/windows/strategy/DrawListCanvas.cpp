#include "windows/strategy/DrawListCanvas.h"

#include "windows/strategy/DrawListPainter.h"

#include <QFontMetrics>
#include <QHash>

// Beside DrawCommand in the global namespace, where QHash looks for it.
static size_t qHash(const DrawCommand &command, size_t seed = 0)
{
    return qHashMulti(seed, int(command.kind), command.left, command.top, command.right, command.bottom,
                      command.text, command.brush, int(command.brushStyle), command.pen, command.penWidth,
                      command.font);
}

namespace {

// The commands of `list` between `head` and `tail` that the other list's stretch does not hold as often.
QList<qsizetype> unmatched(const DrawList &list, const DrawList &other, qsizetype head, qsizetype tail)
{
    QHash<DrawCommand, int> held;
    for (qsizetype i = head; i < other.size() - tail; ++i)
        ++held[other[i]];
    QList<qsizetype> left;
    for (qsizetype i = head; i < list.size() - tail; ++i) {
        const auto found = held.find(list[i]);
        if (found == held.end() || found.value() == 0)
            left.append(i);
        else
            --found.value();
    }
    return left;
}

// The stretch's commands the two lists share, in the order of the list.
DrawList shared(const DrawList &list, qsizetype head, qsizetype tail, const QList<qsizetype> &unmatched)
{
    DrawList kept;
    qsizetype next = 0;
    for (qsizetype i = head; i < list.size() - tail; ++i) {
        if (next < unmatched.size() && unmatched[next] == i)
            ++next;
        else
            kept.append(list[i]);
    }
    return kept;
}

// The pixels that differ between the group's drawing in the last pass and in this one: under the commands
// that went or came. Those both lists hold are drawn alike when they keep their order; otherwise every
// command between the group's unchanged head and tail counts as changed.
QRegion changedArea(const DrawList &before, const DrawList &after, const QFontMetrics &metrics)
{
    qsizetype head = 0;
    const qsizetype shorter = std::min(before.size(), after.size());
    while (head < shorter && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    if (head + tail == before.size() && head + tail == after.size())
        return {};
    const QList<qsizetype> gone = unmatched(before, after, head, tail);
    const QList<qsizetype> came = unmatched(after, before, head, tail);
    QRegion area;
    if (shared(before, head, tail, gone) == shared(after, head, tail, came)) {
        for (const qsizetype i : gone)
            area += DrawCommandBounds(before[i], metrics);
        for (const qsizetype i : came)
            area += DrawCommandBounds(after[i], metrics);
        return area;
    }
    for (const DrawList *list : {&before, &after}) {
        QRect bounds;
        for (qsizetype i = head; i < list->size() - tail; ++i)
            bounds |= DrawCommandBounds((*list)[i], metrics);
        area += bounds;
    }
    return area;
}

} // namespace

QRegion DrawListCanvas::paint(QSize size, const QFont &font, QList<DrawList> groups)
{
    QRegion area;
    if (m_image.size() != size || m_font != font) {
        m_image = QImage(size, QImage::Format_RGB32);
        m_font = font;
        area = QRect(QPoint(0, 0), size);
    } else {
        const QFontMetrics metrics(font);
        const DrawList none;
        for (qsizetype i = 0; i < std::max(groups.size(), m_groups.size()); ++i)
            area += changedArea(i < m_groups.size() ? m_groups[i] : none,
                                i < groups.size() ? groups[i] : none, metrics);
        area &= QRect(QPoint(0, 0), size);
    }
    m_groups = std::move(groups);
    PaintDrawLists(m_image, m_groups, m_font, area);
    return area;
}
