/*
 * Builds the texts of the printed results and works out where heading, grid and footer go on the
 * page.
 */
#include "mainwindow/results/ResultsPrint.h"

#include <cmath>

QString ResultsPrintNotice()
{
    return QStringLiteral("Unofficial results - for team use only");
}

QString ResultsPrintTitle(const QString &eventName, const QString &trackName, const QDateTime &printedAt)
{
    return eventName + u'-' + trackName + QStringLiteral(" (Printed at:") +
           printedAt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + u')';
}

ResultsPrintPlacement PlaceResultsPrint(const PrintPage &page, const PrintMargins &margins, int noticeHeight,
                                        int offsetY)
{
    ResultsPrintPlacement placement;
    // Margins are multiplied by dots per inch: 0.5 at 600 dpi gives 300 pixels.
    const int x = int(std::lround(margins.left * page.dpiX));
    const int y = int(std::lround(margins.top * page.dpiY));
    placement.heading = QPoint(x, y);
    placement.gridStart = y + noticeHeight;
    // With a height of 6600, an offset of 100 and a notice of 50, the footer starts at 6450.
    placement.footer = QPoint(x, page.height - offsetY - noticeHeight);
    return placement;
}
