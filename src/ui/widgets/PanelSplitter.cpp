/*
 * Sets and reports pane sizes of a splitter, holding back those given before it is laid out. Such
 * sizes wait in a hash keyed by pane until a resize event brings a real extent, and then go
 * through the same apply step as sizes given later.
 */
#include "ui/widgets/PanelSplitter.h"

#include <QResizeEvent>
#include <algorithm>
#include <numeric>

namespace {

void resizeAlong(QWidget &pane, Qt::Orientation orientation, int extent)
{
    pane.resize(orientation == Qt::Horizontal ? QSize(extent, pane.height()) : QSize(pane.width(), extent));
}

} // namespace

PanelSplitter::PanelSplitter(Qt::Orientation orientation, QWidget *parent)
    : QSplitter(orientation, parent)
{
}

void PanelSplitter::setPaneExtent(QWidget *pane, int extent)
{
    const int index = indexOf(pane);
    extent = std::max(extent, 0);
    if (index < 0) {
        if (pane)
            resizeAlong(*pane, orientation(), extent);
        return;
    }
    // Before layout a second size for the same pane replaces the first.
    if (laidOut())
        apply(index, extent);
    else
        m_pending.insert(pane, extent);
}

std::optional<int> PanelSplitter::paneExtent(const QWidget *pane) const
{
    if (const auto pending = m_pending.constFind(pane); pending != m_pending.cend())
        return *pending;
    if (!laidOut() || indexOf(const_cast<QWidget *>(pane)) < 0)
        return std::nullopt;
    return orientation() == Qt::Horizontal ? pane->width() : pane->height();
}

void PanelSplitter::resizeEvent(QResizeEvent *event)
{
    QSplitter::resizeEvent(event);
    // A resize event comes once the splitter has its real size (a hidden one gets its first at its show).
    if (m_pending.isEmpty() || extent() <= 0)
        return;
    // The hash is emptied before anything is applied, so each size lands once. Keys are only
    // compared as addresses, and a pane that has left the splitter is skipped.
    const QHash<const QWidget *, int> pending = std::exchange(m_pending, {});
    for (auto it = pending.cbegin(); it != pending.cend(); ++it)
        if (const int index = indexOf(const_cast<QWidget *>(it.key())); index >= 0)
            apply(index, it.value());
}

int PanelSplitter::extent() const
{
    return orientation() == Qt::Horizontal ? width() : height();
}

bool PanelSplitter::laidOut() const
{
    return isVisible() && extent() > 0;
}

void PanelSplitter::apply(int index, int extent)
{
    // A hidden pane has no share of the splitter; it keeps the size for when it shows again.
    if (QWidget *pane = widget(index); pane->isHidden()) {
        resizeAlong(*pane, orientation(), extent);
        return;
    }
    QList<int> sizes = this->sizes();
    const int neighbour = index + 1 < sizes.size() ? index + 1 : index - 1;
    if (neighbour < 0)
        return;
    // Only the pane and its neighbour share the change, so the total stays. With sizes 200, 300,
    // 500 and 400 asked for the middle pane, others is 200 and the last pane becomes 400. Asking
    // for 900 is cut to 800 and leaves the neighbour 0.
    const int total = std::accumulate(sizes.cbegin(), sizes.cend(), 0);
    const int others = total - sizes[index] - sizes[neighbour];
    sizes[index] = std::min(extent, std::max(total - others, 0));
    sizes[neighbour] = std::max(total - others - sizes[index], 0);
    setSizes(sizes);
}
