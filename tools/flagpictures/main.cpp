// tt-flagpictures FOLDER: writes the six track status flags the map windows show over their picture.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <functional>

namespace {

// Size of each picture in pixels, staff and cloth included.
constexpr int Width = 48;
constexpr int Height = 32;

// A flag on a short staff; `paintCloth` fills the cloth's rectangle.
QImage flag(const std::function<void(QPainter &, const QRect &)> &paintCloth)
{
    QImage image(Width, Height, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the area around the flag must be cleared first.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(0, 0, 3, Height), QColor(90, 90, 90));
    // Covers x 3 to 46 and y 1 to 24: right of the staff, with a free column at the right edge and
    // the bare staff showing below.
    const QRect cloth(3, 1, Width - 4, Height - 8);
    paintCloth(painter, cloth);
    // Drawn after the cloth so that the fill cannot cover the outline. Pen and brush are set here
    // because paintCloth may have changed them, as unflagged does with its pen.
    painter.setPen(QPen(QColor(40, 40, 40), 1));
    painter.setBrush(Qt::NoBrush);
    // drawRect reaches one pixel beyond the width and height given, hence the -1.
    painter.drawRect(cloth.adjusted(0, 0, -1, -1));
    return image;
}

std::function<void(QPainter &, const QRect &)> plain(QColor color)
{
    // The colour is captured by copy because the function outlives this call.
    return [color](QPainter &painter, const QRect &cloth) { painter.fillRect(cloth, color); };
}

void checker(QPainter &painter, const QRect &cloth)
{
    constexpr int Square = 6;
    for (int y = cloth.top(); y <= cloth.bottom(); y += Square)
        for (int x = cloth.left(); x <= cloth.right(); x += Square) {
            // Counted from the cloth's corner, so the top left square is black wherever the cloth
            // lies.
            const bool dark = ((x - cloth.left()) / Square + (y - cloth.top()) / Square) % 2 == 0;
            // The cloth is 44 wide, so the eighth column starts at x 45 and is trimmed to 2
            // pixels; the height of 24 fits four rows exactly.
            painter.fillRect(QRect(x, y, Square, Square).intersected(cloth), dark ? Qt::black : Qt::white);
        }
}

void unflagged(QPainter &painter, const QRect &cloth)
{
    painter.fillRect(cloth, QColor(200, 200, 200));
    painter.setPen(QPen(QColor(120, 120, 120), 2));
    painter.drawLine(cloth.topLeft(), cloth.bottomRight());
    painter.drawLine(cloth.bottomLeft(), cloth.topRight());
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QTextStream errors(stderr);
    if (argc != 2) {
        errors << "usage: tt-flagpictures FOLDER\n";
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const std::pair<const char *, std::function<void(QPainter &, const QRect &)>> flags[] = {
        {"flag_green.png", plain(QColor(0, 170, 60))},
        {"flag_yellow.png", plain(QColor(255, 215, 0))},
        {"flag_red.png", plain(QColor(220, 30, 30))},
        {"flag_white.png", plain(Qt::white)},
        {"flag_checker.png", checker},
        {"flag_unflagged.png", unflagged}};
    // Stops at the first picture that cannot be saved, for example because the folder does not
    // exist; those already written stay.
    for (const auto &[name, paint] : flags)
        if (!flag(paint).save(folder.filePath(QLatin1String(name)), "PNG")) {
            errors << "could not write " << folder.filePath(QLatin1String(name)) << '\n';
            return 1;
        }
    return 0;
}
