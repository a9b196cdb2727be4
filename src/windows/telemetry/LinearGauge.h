#pragma once

#include "windows/telemetry/GaugeValue.h"

#include <QWidget>

// A horizontal needle gauge over -100 ("Left") .. 100 ("Right") with the split at 0: a silver needle with a
// red end, the part between the split and the needle shaded, white scale and labels on no background of its
// own (the window's colour shows through). A value outside the range leaves the needle where it was.
class LinearGauge : public QWidget
{
    Q_OBJECT

public:
    explicit LinearGauge(QWidget *parent = nullptr);

    const GaugeValue &value() const { return m_value; }
    void setValue(double value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GaugeValue m_value{-100, 100};
    double m_split = 0;
};
