#pragma once

#include "maps/analysis/MapDrawContext.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "ui/grid/TextMetrics.h"

#include <QSet>
#include <QString>

// Every text 7 pixels a character wide and 13 high.
class FixedMapTextMeasure : public MapTextMeasure
{
public:
    QSize size(const QFont &, const QString &text) const override
    {
        return QSize(m_metrics.width(text), m_metrics.height(text));
    }

private:
    FixedTextMetrics m_metrics;
};

// A map window over a hand-made outline: `count` points one metre apart, running right along y = 100 from
// x = 0, or up along x = 100 from y = 500 when `vertical`; the track is exactly as long as the outline.
class MapFixture
{
public:
    explicit MapFixture(int count = 600, bool vertical = false)
    {
        ResetModelGlobals();
        SelectDisplayView();
        owner.measure = &measure;
        for (int d = 0; d < count; ++d)
            owner.TrackScreenPoints.append(vertical ? QPoint(100, 500 - d) : QPoint(d, 100));
        Track.TrackLength = count / 1609.344;
        owner.checked = [this](const QString &name) { return checks.contains(name); };
        check({"mnuDisplayTypeDefault", "mnuSectionLabels", "mnuStandardSections", "mnuTimeLineLabels",
               "mnuTrackTemperatures", "mnuShowCustomLabels"});
    }

    void check(std::initializer_list<const char *> names)
    {
        for (const char *name : names)
            checks.insert(QString::fromLatin1(name));
    }
    void uncheck(const char *name) { checks.remove(QString::fromLatin1(name)); }

    static TTimeLine timeline(const QString &name, double distance, bool active = true)
    {
        TTimeLine line;
        line.Name = name;
        line.TrackLine = name;
        line.LapDistance = distance;
        line.Active = active;
        return line;
    }

    FixedMapTextMeasure measure;
    MapDrawOwner owner;
    QSet<QString> checks;
};
