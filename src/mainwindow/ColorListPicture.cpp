/*
 * Draws a colour list as a row of bars in memory and, for GraphColors, saves the result as a
 * bitmap. An empty list and a failed save end in the same announcement.
 */
#include "mainwindow/ColorListPicture.h"

#include "platform/Announcements.h"
#include "session/ModelGlobals.h"
#include "ui/grid/CellStyle.h"

#include <QDir>
#include <QPainter>

namespace {

constexpr int BarWidth = 5;
constexpr int BarHeight = 150;

} // namespace

QImage ColorListPicture(const DynArray<int32_t> &colors)
{
    if (colors.isEmpty())
        return {};
    // Three colours give a picture 15 pixels wide; the third bar covers x = 10 to 14.
    QImage picture(int(colors.size()) * BarWidth, BarHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    for (qsizetype i = 0; i < colors.size(); ++i) {
        painter.setBrush(ToQColor(colors[i]));
        // An outline of one pixel covers the rectangle's right and bottom edges too.
        painter.drawRect(int(i) * BarWidth, 0, BarWidth - 1, BarHeight - 1);
    }
    return picture;
}

void RenderColorList()
{
    const QString fileName = QDir::current().filePath(QStringLiteral("ColorList.bmp"));
    const QImage picture = ColorListPicture(GraphColors);
    // The null test comes first, so an empty palette never reaches the save.
    if (picture.isNull() || !picture.save(fileName, "BMP"))
        Announcements::program().post(QStringLiteral("The color list could not be saved as ") +
                                      QDir::toNativeSeparators(fileName));
}
