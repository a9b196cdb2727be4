#pragma once

#include <QImage>
#include <algorithm>
#include <cstdlib>

// Two pixels more than a few levels apart in a colour channel: a picture painted into a clear image and laid
// over another after can round a few levels apart where antialiased lines cross.
inline bool PixelsDiffer(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))}) > 2;
}

// The pixels two pictures of one size differ in.
inline int DifferingPixels(const QImage &a, const QImage &b)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            differing += PixelsDiffer(a.pixel(x, y), b.pixel(x, y));
    }
    return differing;
}
