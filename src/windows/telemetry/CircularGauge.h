#pragma once

#include "windows/telemetry/GaugePanel.h"
#include "windows/telemetry/GaugeValue.h"

#include <QWidget>

// A round dial over three quarters of a circle, from the bottom left clockwise to the bottom right: a face
// in the background colour, an arc of `arcWidth` up to the reading, scale marks, a needle and the caption
// with the reading, all in the pen colour. A value outside the range leaves the needle where it was.
class CircularGauge : public QWidget
{
    Q_OBJECT

public:
    // `increment`: the minor marks between two labelled marks.
    CircularGauge(const QString &text, double minimum, double maximum, int increment, int arcWidth,
                  QWidget *parent = nullptr);

    const GaugeValue &value() const { return m_value; }
    void setValue(double value);
    // False when the maximum was refused (GaugeValue::setMaximum).
    bool setMaximum(double maximum);
    DialColors colors() const { return m_colors; }
    void setColors(DialColors colors);

    // The angle of a reading in degrees, counter-clockwise from three o'clock as QPainter counts: 225 at
    // the minimum, -45 at the maximum.
    double angleOf(double reading) const;

Q_SIGNALS:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QString m_text;
    GaugeValue m_value;
    int m_increment;
    int m_arcWidth;
    DialColors m_colors{clWhite, clBlack};
};
