#pragma once

#include "windows/telemetry/TelemetryCellStyle.h"

#include <QStyledItemDelegate>
#include <functional>

class GridModel;

// Draws one telemetry cell: the fill, the bar or the wedge outlined in black, then the text over it; the
// painter is restored after every cell, so no cell's font or colours reach the next.
void PaintTelemetryCell(QPainter &painter, const QRect &rect, const QFont &font, const TelemetryCell &cell,
                        const QImage &picture = {});

// The telemetry grid's data cells, each drawn from the look the window gives it (row 1 is the first car).
class TelemetryCellDelegate : public QStyledItemDelegate
{
public:
    using CellLook = std::function<TelemetryCell(int column, int row)>;
    TelemetryCellDelegate(const GridModel &grid, CellLook look, QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    const GridModel &m_grid;
    CellLook m_look;
};
