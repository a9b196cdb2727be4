#pragma once

#include "windows/strategy/DrawList.h"

#include <QFont>
#include <QImage>
#include <QRegion>

// A drawing kept between passes. Each pass hands over its commands in groups (a background, then one group
// per row of the chart); a group's commands that came, went or changed since the last pass mark their
// pixels, and only those pixels are drawn again, from every command that may touch them. A new size or font
// draws everything.
class DrawListCanvas
{
public:
    // The area drawn again.
    QRegion paint(QSize size, const QFont &font, QList<DrawList> groups);
    const QImage &image() const { return m_image; }

private:
    QImage m_image;
    QFont m_font;
    QList<DrawList> m_groups;
};
