/*
 * Builds two texts that help explain where section labels ended up. One walks the track's sections
 * and holds their stored distances against the timelines they name; the other walks the labels,
 * works out each position again from the section's middle and the screen points, and reports the
 * differences. Both only read the track and share the line ending and the timeline lookup.
 */
#include "maps/MapTestReports.h"

#include "maps/LapMetres.h"
#include "session/TrackLookups.h"
#include "ui/grid/TextMetrics.h"

namespace {

const QString LineEnd = QStringLiteral("\r\n");

int timelineIndex(const TTrackData &track, const QString &label)
{
    // Without adding, the lookup leaves the track as it is.
    return FindTimeLine(const_cast<TTrackData &>(track), label, false);
}

QString number(double value)
{
    // The cast drops the fraction, so 12.1 and 12.9 both read "12" and compare as equal in the
    // report.
    return QString::number(qint64(value));
}

} // namespace

QString SectionPositionReport(const TTrackData &track)
{
    QString report;
    for (const TSectionData &section : track.SectionList) {
        // One coordinate other than 0 is enough to count as placed, and a placed section's
        // distances are not checked.
        if (section.X != 0 || section.Y != 0) {
            report += section.Name + QStringLiteral("<> (0,0)") + LineEnd;
            continue;
        }
        report += section.Name + QStringLiteral("= (0,0)") + LineEnd;
        const int start = timelineIndex(track, section.Start);
        const int end = timelineIndex(track, section.End);
        if (start < 0 || end < 0)
            continue;
        const QString s = number(track.TimeLines[start].LapDistance);
        const QString e = number(track.TimeLines[end].LapDistance);
        if (number(section.StartDistance) != s)
            report += QStringLiteral("Section: ") + section.Name + QStringLiteral(" Start: ") + s + u"<>" +
                      number(section.StartDistance) + LineEnd;
        // A section's LapDistance is where it ends, so it is held against its end timeline.
        if (number(section.LapDistance) != e)
            report += QStringLiteral("Section: ") + section.Name + QStringLiteral(" End: ") + e + u"<>" +
                      number(section.LapDistance) + LineEnd;
    }
    return report;
}

QString SectionLabelReport(const TTrackData &track, const QList<MapLabelHandle> &labels,
                           const QList<QPoint> &trackScreenPoints, const TextMetrics &metrics)
{
    QString report;
    for (const MapLabelHandle &label : labels) {
        // An empty caption names no section (FindSection would match the first one without an alias).
        const int k = FindNamedSection(track, label.caption);
        if (k < 0) {
            if (!label.caption.isEmpty())
                report += QStringLiteral("Label: ") + label.caption +
                          QStringLiteral(" not found in Track.SectionData.") + LineEnd;
            continue;
        }
        if (trackScreenPoints.isEmpty())
            continue;
        const TSectionData &section = track.SectionList[k];
        const int s = WholeMetres(section.StartDistance);
        const int e = WholeMetres(section.LapDistance);
        // With s = 100 and e = 201 the middle is 150. A section that starts before the line, say s
        // = -40 and e = 20, gives -10, which the choice below turns into the first point.
        const int m = s + (e - s) / 2;
        const qsizetype last = trackScreenPoints.size() - 1;
        const QPoint point = m < 0      ? trackScreenPoints.first()
                             : m < last ? trackScreenPoints[m]
                                        : trackScreenPoints[last];
        // The name is centred across the point and its bottom edge rests on it.
        const int left = point.x() - metrics.width(section.Name) / 2;
        const int top = point.y() - metrics.height(section.Name);
        const QString prefix = QStringLiteral("Section: ") + section.Name;
        if (label.top != top)
            report += prefix + QStringLiteral(" Top: ") + QString::number(label.top) + u"<>" +
                      QString::number(top) + LineEnd;
        if (label.left != left)
            report += prefix + QStringLiteral(" Left: ") + QString::number(label.left) + u"<>" +
                      QString::number(left) + LineEnd;
    }
    return report;
}
