#pragma once

#include "platform/FormatSettings.h"
#include "ui/chart/ChartDoc.h"

#include <initializer_list>

// Sets the number separators for one test and puts the previous ones back after it.
class SeparatorsScope
{
public:
    explicit SeparatorsScope(QChar decimal, QChar time = u':')
        : m_previous(FormatSettings::current())
    {
        FormatSettings::set({decimal, u'/', time});
    }
    ~SeparatorsScope() { FormatSettings::set(m_previous); }

private:
    FormatSettings::Separators m_previous;
};

// A line series of the given points (x, y) appended to the chart.
inline ChartSeries &addLine(ChartDoc &doc, const QString &title,
                            std::initializer_list<std::pair<double, double>> points)
{
    ChartSeries &series = doc.addSeries(SeriesKind::Line);
    series.title = title;
    for (const auto &[x, y] : points)
        series.add(x, y);
    return series;
}
