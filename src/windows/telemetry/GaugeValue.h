#pragma once

// The reading of a dial or a needle gauge: a value outside minimum..maximum is refused and the gauge keeps
// its last reading, so one wild sample leaves the needle where it was.
class GaugeValue
{
public:
    GaugeValue(double minimum, double maximum);

    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    double reading() const { return m_reading; }
    // Where the reading lies in the range, 0..1.
    double fraction() const { return (m_reading - m_minimum) / (m_maximum - m_minimum); }

    // False when the value was refused.
    bool set(double value);
    // A maximum not above the minimum (or not finite) is ignored: the range would be empty. A reading beyond
    // the new maximum is brought down to it.
    bool setMaximum(double maximum);

private:
    double m_minimum;
    double m_maximum;
    double m_reading;
};

// The reading of a bar, a whole percentage: values beyond 0..100 show as a full or an empty bar.
class BarValue
{
public:
    int reading() const { return m_reading; }
    void set(int percent);

private:
    int m_reading = 0;
};
