#include "windows/strategy/DrawListCanvas.h"

#include "windows/strategy/DrawListPainter.h"

#include <QFontMetrics>

namespace {

// The pixels under the commands between the group's unchanged head and tail, in the last pass and this
// one. A car's band mostly changes at its end (the position disc, the stint being run), so the area stays
// small.
QRegion changedArea(const DrawList &before, const DrawList &after, const QFontMetrics &metrics)
{
    qsizetype head = 0;
    const qsizetype shorter = std::min(before.size(), after.size());
    while (head < shorter && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    QRegion area;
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
