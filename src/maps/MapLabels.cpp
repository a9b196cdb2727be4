/*
 * Works out where the labels of a map window stand, with their size, caption and colours, and
 * returns them as handles without drawing anything. Section and speed trap labels start from an
 * anchor on the track's screen list, found from the section's lap span, unless the section has its
 * own map position. Custom labels are placed by map coordinates alone. Both kinds go through the
 * window's MapTransform, so the layout has to be made again when that transform changes.
 */
#include "maps/MapLabels.h"

#include "common/Units.h"
#include "maps/LapMetres.h"
#include "session/TrackLookups.h"
#include "ui/grid/TextMetrics.h"

namespace {

// Where the label of section k stands: the middle of the section on the screen list.
QPoint sectionAnchor(const TTrackData &track, const TSectionData &section, const QList<QPoint> &screen)
{
    const auto [start, end] = SectionLapSpan(track, section);
    // The list has one point per metre, so the middle serves as an index: a span of 3218 to 4023
    // gives 3620. Both ends are held within a thousand million, so the difference still fits an
    // int. The list must not be empty, which LayoutSectionLabels checks first.
    const int middle = (end - start) / 2 + start;
    const qsizetype last = screen.size() - 1;
    // A middle before the line anchors at the line; one past the list (or on the line) at its last point.
    if (middle < 0)
        return screen.first();
    if (middle < 1 || middle >= last)
        return screen[last];
    return screen[middle];
}

bool wantsLabel(const QString &type, const SectionLabelOptions &options)
{
    // The type is a set of capital letters, and one match is enough. A P blocks only the standard
    // case: "SP" is refused there, while "PI" still passes as an intermediate section.
    return (options.standardSections && type.contains(u'S') && !type.contains(u'P')) ||
           (options.customSections && type.contains(u'C')) ||
           (options.intermediateSections && type.contains(u'I'));
}

MapLabelHandle labelOf(const TTrackData &track, int k, const QList<QPoint> &screen,
                       const MapTransform &transform, const TextMetrics &metrics,
                       const SectionLabelOptions &options, MapLabelHandle::Kind kind)
{
    const TSectionData &section = track.SectionList[k];
    const QPoint anchor = sectionAnchor(track, section, screen);
    MapLabelHandle label;
    label.kind = kind;
    // The tag is the index in SectionList, for traps too, so a handle leads back to its section
    // record.
    label.tag = k;
    label.width = metrics.width(section.Name);
    label.height = metrics.height(section.Name);
    label.left = anchor.x() - label.width / 2;
    // A trap's name hangs below its point; a section's is centred on it.
    label.top = kind == MapLabelHandle::Kind::Trap ? anchor.y() : anchor.y() - label.height / 2;
    label.caption =
        options.useAlternateSectionNames && !section.Alias.isEmpty() ? section.Alias : section.Name;
    if (kind == MapLabelHandle::Kind::Trap) {
        label.color = TrapLabelColor;
        label.textColor = ReadableTextColor(options.backgroundColor, clWhite);
    } else {
        label.color = options.labelColor;
        label.textColor =
            ReadableTextColor(options.backgroundColor, ReadableTextColor(options.labelColor, clWhite));
    }
    // A section on map coordinate 0 in x or y counts as not placed.
    if (section.X != 0 && section.Y != 0) {
        // A stored position is in map units and replaces the anchor computed above. It gives the
        // label's top left corner, not its centre.
        const QPoint placed = transform.PointToScreen(QPoint(section.X, section.Y));
        label.left = placed.x();
        label.top = placed.y();
    }
    // A hidden label is still laid out and returned. The sectionLabels switch matters only while
    // defaultDisplay is on.
    label.visible = !options.defaultDisplay || options.sectionLabels;
    return label;
}

} // namespace

std::pair<int, int> SectionLapSpan(const TTrackData &track, const TSectionData &section)
{
    int end = WholeMetres(section.LapDistance);
    // A section ending at distance 0 ends on the finish line, so its end is the full lap: 2.5
    // miles is 4023 m. A LapDistance below one metre truncates to 0 and is treated the same.
    if (end == 0)
        end = WholeMetres(track.TrackLength * MetresPerMile);
    // LapDistance is in metres but Length is in miles. Half a mile before 4023 starts at 3218. The
    // start turns negative when the section crosses the line: an end of 100 with 0.1 mile gives
    // -60.
    const int start = WholeMetres(end - section.Length * MetresPerMile);
    return {start, end};
}

QList<MapLabelHandle> LayoutSectionLabels(const TTrackData &track, const QList<QPoint> &trackScreenPoints,
                                          const MapTransform &transform, const TextMetrics &metrics,
                                          const SectionLabelOptions &options)
{
    QList<MapLabelHandle> labels;
    if (trackScreenPoints.isEmpty())
        return labels;
    for (const TSectionData &section : track.SectionList) {
        if (!section.Active || !wantsLabel(section.Type, options))
            continue;
        // The label is built from the entry this name lookup finds, and a name without a match
        // gets no label.
        const int k = FindSection(track, section.Name);
        if (k >= 0)
            labels.append(labelOf(track, k, trackScreenPoints, transform, metrics, options,
                                  MapLabelHandle::Kind::Section));
    }
    if (options.hideSpeedTraps)
        return labels;
    for (const TSectionData &trap : track.SpeedTraps) {
        // Traps are not tested for Active or type; only an empty name or one beginning with P
        // excludes them.
        if (trap.Name.isEmpty() || trap.Name.startsWith(u'P'))
            continue;
        const int k = FindSection(track, trap.Name);
        if (k >= 0)
            labels.append(labelOf(track, k, trackScreenPoints, transform, metrics, options,
                                  MapLabelHandle::Kind::Trap));
    }
    return labels;
}

QList<MapLabelHandle> LayoutCustomLabels(const QList<CustomMapLabel> &labels, const MapTransform &transform,
                                         const QString &windowName,
                                         const std::function<QSize(const CustomMapLabel &)> &size,
                                         TColor backgroundColor)
{
    QList<MapLabelHandle> handles;
    for (qsizetype j = 0; j < labels.size(); ++j) {
        const CustomMapLabel &custom = labels[j];
        MapLabelHandle label;
        label.kind = MapLabelHandle::Kind::Custom;
        // The tag is the position in the given list, and no entry is skipped, so handles and
        // labels match index for index.
        label.tag = int(j);
        label.name = QStringLiteral("CustomLabel_%1_%2").arg(j).arg(windowName);
        label.caption = custom.Caption;
        label.color = backgroundColor;
        // The label's own colour applies only when a font name is set; otherwise the text is
        // white.
        label.textColor = custom.FontName.isEmpty() ? clWhite : custom.FontColor;
        const QSize extent = size(custom);
        label.width = extent.width();
        label.height = extent.height();
        // Unlike a placed section, a custom label is centred on its map point, so its size must be
        // known before left and top are set.
        const QPoint centre = transform.PointToScreen(QPoint(custom.X, custom.Y));
        label.left = centre.x() - label.width / 2;
        label.top = centre.y() - label.height / 2;
        handles.append(label);
    }
    return handles;
}
