/*
 * Gathers the model's state and the options into one context for the live sections, and finds grid
 * columns by title and live cars by number. Column titles are mapped first; given a track, each
 * section's place is then worked out from that map once and reused. The car index holds positions
 * in the live car list, so it has to be rebuilt whenever that list changes.
 */
#include "mainwindow/livesections/LiveSectionsContext.h"

#include "feed/QualifyingStandings.h"
#include "ui/grid/GridModel.h"
#include "session/DisplayView.h"
#include "session/ModelSettings.h"
#include "session/TrackLookups.h"

#include <QTime>

LiveColumns::LiveColumns(const GridModel &grid)
{
    const int count = grid.columnCount();
    m_widths.reserve(count);
    for (int column = 0; column < count; ++column)
        m_widths.append(grid.columnWidth(column));
    // Walked from the back so the first column of a title wins.
    for (int column = count - 1; column >= 0; --column)
        m_first.insert(grid.title(column), column);
}

LiveColumns::LiveColumns(const GridModel &grid, const TTrackData &track)
    : LiveColumns(grid)
{
    // The delegated constructor has already mapped the titles, which the lookups below need. The
    // track is remembered by address only.
    m_placedTrack = &track;
    m_sectionPlaces.reserve(track.SectionList.size());
    for (const TSectionData &section : track.SectionList)
        m_sectionPlaces.append(FindLiveSectionPlace(section.Name, *this, track));
}

LiveSectionPlace LiveColumns::sectionPlace(const TTrackData &track, qsizetype listIndex) const
{
    // Stored places serve only the very track object they were built from. For another one the
    // place is searched anew, and listIndex must then be valid, as it indexes the list directly.
    if (&track == m_placedTrack && listIndex >= 0 && listIndex < m_sectionPlaces.size())
        return m_sectionPlaces[listIndex];
    return FindLiveSectionPlace(track.SectionList[listIndex].Name, *this, track);
}

LiveSectionPlace FindLiveSectionPlace(const QString &name, const LiveColumns &columns, const TTrackData &track)
{
    LiveSectionPlace place;
    // For a section "S1" the value column is "S1", or failing that "S1*", which is read as speed
    // whatever the section's type; the delta column is "DS1".
    place.section = FindSection(track, name);
    place.valueColumn = columns.find(name);
    place.speed = place.section >= 0 && track.SectionList[place.section].Type.contains(u'T');
    if (place.valueColumn < 0) {
        place.valueColumn = columns.find(name + u'*');
        place.speed = true;
    }
    place.deltaColumn = columns.find(u'D' + name);
    return place;
}

LiveSectionsContext LiveSectionsContext::fromModel(const LiveSectionsOptions &options,
                                                   const GridPaintSettings &paint)
{
    LiveSectionsContext context;
    context.options = options;
    context.paint = paint;
    context.defaultCarColor = DefaultCarColor;
    context.session = DisplaySessionInfo;
    context.liveRunType = LiveSessionInfo.RunType;
    // At least 1, so that tick conversions neither divide by zero nor collapse to it.
    context.liveTicksPerMs = std::max(LiveSessionInfo.TicksPerMs, 1);
    context.replayActive = ReplayState.Active;
    context.track = Track;
    // DisplayCompetitors and DisplayOrder must point to their lists before this runs.
    context.competitors = *DisplayCompetitors;
    context.displayOrder = *DisplayOrder;
    context.bestTimeOrder = BestTimeOrder;
    context.resultsOrder = ResultsOrder;
    context.trackAndPitOrder = TrackAndPitOrder;
    context.projectedOrder = ProjectedOrder;
    context.theoreticalBestLap = TheoreticalBestLap;
    context.liveCompetitors = LiveCompetitors;
    context.classLeaders = ClassLeaders;
    context.teamCar = TeamCar;
    context.qualifyingCarIndex = QualifyingCarIndex;
    context.clockMilliseconds = QTime::currentTime().msec();
    // Comes after the live cars are filled in, because the index is built from them.
    context.indexCars();
    return context;
}

void LiveSectionsContext::indexCars()
{
    m_liveIndex.clear();
    // Walked from the back so the first car of a number wins, as a search from the front finds it.
    for (int i = int(liveCompetitors.size()) - 1; i >= 0; --i)
        m_liveIndex[liveCompetitors[i].Number] = i;
}

const TCompetitorInfo *LiveSectionsContext::liveCar(const QString &number) const
{
    // An empty number gives null even if a car without a number is indexed. The pointer leads into
    // liveCompetitors, so it holds only while that list is unchanged.
    const int index = liveCarIndex(number);
    return index >= 0 && !number.isEmpty() ? &liveCompetitors[index] : nullptr;
}
