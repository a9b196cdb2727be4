#include "windows/strategy/DrawListCanvas.h"

#include "windows/strategy/DrawListPainter.h"

#include <QFont>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr QSize Size(400, 120);
constexpr int RowHeight = 16;

DrawCommand command(DrawCommand::Kind kind, int left, int top, int right, int bottom, TColor brush,
                    const QString &text = {})
{
    DrawCommand made;
    made.kind = kind;
    made.left = left;
    made.top = top;
    made.right = right;
    made.bottom = bottom;
    made.brush = brush;
    made.text = text;
    return made;
}

// The background and three car rows: a hatched stint, a text over it and the position disc at `lap`.
QList<DrawList> chart(const QList<int> &laps, TColor strip = clSilver)
{
    QList<DrawList> groups{{command(DrawCommand::Kind::Fill, 0, 0, Size.width(), Size.height(), clWhite),
                            command(DrawCommand::Kind::Rectangle, 0, 0, Size.width(), 14, strip),
                            command(DrawCommand::Kind::Rectangle, 100, 14, 101, Size.height(), clSilver)}};
    for (int row = 0; row < laps.size(); ++row) {
        const int y = 20 + row * RowHeight;
        DrawCommand stint = command(DrawCommand::Kind::Rectangle, 10, y + 1, 10 * laps[row], y + 15, clAqua);
        stint.brushStyle = BrushStyle::ForwardDiagonal;
        DrawCommand label = command(DrawCommand::Kind::Text, 20, y + 1, 20, y + 1, clAqua,
                                    QStringLiteral(" <-%1-> ").arg(laps[row]));
        label.brushStyle = BrushStyle::Clear;
        const int x = 10 * laps[row] + 5;
        groups.append({stint, label,
                       command(DrawCommand::Kind::Ellipse, x - 8, y, x + 8, y + RowHeight, clGreen),
                       command(DrawCommand::Kind::Text, x - 4, y + 1, x - 4, y + 1, clGreen,
                               QString::number(row + 1))});
    }
    return groups;
}

QImage wholeDrawing(const QList<DrawList> &groups)
{
    QImage image(Size, QImage::Format_RGB32);
    DrawList all;
    for (const DrawList &group : groups)
        all += group;
    PaintDrawList(image, all, QFont());
    return image;
}

// The same commands as chart(), the first car's disc drawn before its stint.
QList<DrawList> reordered(const QList<int> &laps)
{
    QList<DrawList> groups = chart(laps);
    groups[1].move(2, 0);
    return groups;
}

} // namespace

// Whatever changed between two passes, the kept image equals a whole drawing of the second pass; where
// only cars' discs moved, only the pixels around them were drawn again.
TEST(DrawListCanvasTest, KeptImageEqualsAWholeDrawingAfterEachChange)
{
    const struct
    {
        const char *name;
        QList<DrawList> after;
        bool small; // drawn again within a few rows' worth of pixels
    } cases[] = {
        {"one car's next lap", chart({20, 31, 12}), true},
        {"every car's next lap", chart({21, 31, 13}), true},
        {"a car gone", chart({20, 30}), true},
        {"a car come", chart({20, 30, 12, 7}), true},
        {"a caution lap in the strip", chart({20, 30, 12}, clYellow), false},
        {"a band's commands in another order", reordered({20, 30, 12}), true},
    };
    for (const auto &change : cases) {
        SCOPED_TRACE(change.name);
        DrawListCanvas canvas;
        const QList<DrawList> before = chart({20, 30, 12});
        EXPECT_EQ(canvas.paint(Size, QFont(), before).boundingRect(), QRect(QPoint(0, 0), Size));
        EXPECT_TRUE(canvas.paint(Size, QFont(), before).isEmpty());

        const QRegion drawn = canvas.paint(Size, QFont(), change.after);
        EXPECT_EQ(canvas.image(), wholeDrawing(change.after));
        qint64 pixels = 0;
        for (const QRect &rect : drawn)
            pixels += qint64(rect.width()) * rect.height();
        if (change.small) {
            EXPECT_LT(pixels, Size.width() * Size.height() / 2);
        }
    }
}

// A new size or font draws everything again.
TEST(DrawListCanvasTest, NewSizeOrFontDrawsEverything)
{
    DrawListCanvas canvas;
    canvas.paint(Size, QFont(), chart({20, 30, 12}));
    QFont bold;
    bold.setBold(true);
    EXPECT_EQ(canvas.paint(Size, bold, chart({20, 30, 12})).boundingRect(), QRect(QPoint(0, 0), Size));
    EXPECT_EQ(canvas.paint(Size, bold, chart({20, 30, 12})).boundingRect(), QRect());
    const QSize wider(Size.width() + 40, Size.height());
    EXPECT_EQ(canvas.paint(wider, bold, chart({20, 30, 12})).boundingRect(), QRect(QPoint(0, 0), wider));
}
