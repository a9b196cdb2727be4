/*
 * Checks the picture drawn from a colour list pixel by pixel, then the bitmap file that the render
 * command writes from the global graph colours.
 */
#include "mainwindow/ColorListPicture.h"

#include "session/ModelGlobals.h"
#include "ui/grid/CellStyle.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Each colour is a bar five pixels wide inside a black outline; bars follow the palette's order.
TEST(ColorListPicture, OneOutlinedBarPerColourInOrder)
{
    const DynArray<int32_t> colors{0x0000FF, 0x00FF00, 0xFF0000};
    const QImage picture = ColorListPicture(colors);
    ASSERT_EQ(picture.size(), QSize(15, 150));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Bar i covers x from 5 * i to 5 * i + 4: for i = 1 the colour is at 7 and the outline at
        // 5 and 9.
        EXPECT_EQ(picture.pixelColor(5 * i + 2, 75), ToQColor(colors[i]));
        EXPECT_EQ(picture.pixelColor(5 * i, 75), QColor(Qt::black));
        EXPECT_EQ(picture.pixelColor(5 * i + 4, 75), QColor(Qt::black));
        EXPECT_EQ(picture.pixelColor(5 * i + 2, 149), QColor(Qt::black));
    }
    EXPECT_TRUE(ColorListPicture({}).isNull());
}

// The picture goes into the current folder as a bitmap.
TEST(ColorListPicture, RenderSavesColorListInTheCurrentFolder)
{
    QTemporaryDir folder;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    // The colours come from a global and the target from the process's current folder, so both are
    // restored before the checks, which can end the test early.
    const DynArray<int32_t> saved = GraphColors;
    GraphColors = DynArray<int32_t>{0x808080, 0x00FFFF};
    RenderColorList();
    GraphColors = saved;
    QDir::setCurrent(previous);

    const QImage written(folder.filePath(QStringLiteral("ColorList.bmp")), "BMP");
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.size(), QSize(10, 150));
    EXPECT_EQ(written.pixelColor(7, 75), ToQColor(0x00FFFF));
}
