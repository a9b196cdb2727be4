#pragma once

#include "common/Colors.h"
#include "windows/telemetry/GaugeValue.h"

#include <QWidget>

// A vertical bar from the bottom, 0..100 percent, over its own background, with the percentage written
// across it.
class BarGauge : public QWidget
{
    Q_OBJECT

public:
    BarGauge(TColor background, TColor bar, QWidget *parent = nullptr);

    int reading() const { return m_value.reading(); }
    void setValue(int percent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BarValue m_value;
    TColor m_background;
    TColor m_bar;
};
