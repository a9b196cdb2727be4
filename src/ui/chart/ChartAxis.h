#pragma once

#include "common/Colors.h"

#include <QList>
#include <QString>

enum class AxisId { Left, Right, Bottom };

// What an axis writes at its ticks: its values, or the labels of the points of the first labelled series.
enum class AxisLabelStyle { Values, PointLabels };

// A label a chart builder places on an axis at a value; it wins over any other label it would overlap.
struct ChartAxisLabel
{
    double value = 0;
    QString text;

    bool operator==(const ChartAxisLabel &) const = default;
};

// One axis of a chart. Each end is automatic (follows the data) or fixed at its value; a fixed range
// never has its minimum above its maximum.
class ChartAxis
{
public:
    QString title;
    bool visible = true;
    double increment = 0; // distance between ticks; 0 chooses one
    QString
        dateTimeFormat; // values are fractions of a day written in this pattern ("h:mm:ss"); empty: numbers
    int labelAngle = 0; // degrees, counter-clockwise
    AxisLabelStyle labelStyle = AxisLabelStyle::Values;
    QList<ChartAxisLabel> customLabels;
    TColor lineColor = clBlack;
    TColor titleColor = clBlack;
    TColor labelColor = clBlack;

    bool automatic() const { return m_autoMinimum && m_autoMaximum; }
    bool autoMinimum() const { return m_autoMinimum; }
    bool autoMaximum() const { return m_autoMaximum; }
    // Both ends at once.
    void setAutomatic(bool on) { m_autoMinimum = m_autoMaximum = on; }
    void setAutoMinimum(bool on) { m_autoMinimum = on; }
    void setAutoMaximum(bool on) { m_autoMaximum = on; }

    // The stored ends; an automatic end shows the data's value instead (EffectiveRange). One end alone is
    // set through ChartDoc::setAxisMinimum/Maximum, which know the other end as it is shown.
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    // Both ends fixed at once; refused (false, nothing changes) when min > max or either is not a number.
    bool setMinMax(double min, double max);

    bool operator==(const ChartAxis &) const = default;

private:
    friend class ChartDoc;

    bool m_autoMinimum = true;
    bool m_autoMaximum = true;
    double m_minimum = 0;
    double m_maximum = 0;
};
