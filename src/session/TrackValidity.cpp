/*
 * Decides which timelines and sections of the shared Track count as active by comparing each
 * LastSeen with a day number. ApplyTrackValidity sets the active flags, has deriveKind settle the
 * kind of each section that just became active, then clears the old chain marks and lets
 * markPhysicalChain follow the labels round the lap. The rebuild comes last, and only when an
 * active flag flipped.
 */
#include "session/TrackValidity.h"

#include "common/AsciiCase.h"
#include "session/ModelGlobals.h"
#include "session/TrackLookups.h"
#include "session/TrackModel.h"

#include <QDate>
#include <cmath>

namespace {

// Day 0 is 30 December 1899, so 1 January 1900 gives 2.
double startOfToday()
{
    return double(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
}

// Goes by the name: "S1" is logical when "S1A" exists and physical otherwise, while "S1A" is
// logical because its A stands at index 2.
void deriveKind(int index)
{
    TSectionData &sec = Track.SectionList[index];
    const QString &name = sec.Name;
    const QString upper = toUpperAscii(name);
    if (name.startsWith(u'S') && upper != QStringLiteral("SPD") && upper != QStringLiteral("SPS") &&
        upper != QStringLiteral("STOPTIME")) {
        const bool logical = (name.size() == 2 && FindSection(Track, name + u'A') >= 0) ||
                             name.indexOf(u'A') >= 2 || name.indexOf(u'B') >= 2;
        sec.Type = logical ? QStringLiteral("L") : QStringLiteral("S");
        ++(logical ? Track.LSections : Track.SSections);
    } else if ((name.size() == 2 && (name.startsWith(u'T') || name.startsWith(u'P'))) ||
               name == QStringLiteral("TSF") || name == QStringLiteral("SFT") ||
               (name.size() == 3 && name.startsWith(u'P'))) {
        ++Track.SPSections;
        MarkSpeedTrap(Track, index);
    } else if (name.startsWith(u'I')) {
        sec.Type = QStringLiteral("I");
    } else if (sec.Type.isEmpty()) {
        sec.Type = QStringLiteral("L");
        ++Track.LSections;
    }
    // A P in the name or in either end label adds P to the type, which keeps the section out of
    // the physical chain.
    TSectionData &marked = Track.SectionList[index];
    if (marked.Name.contains(u'P') || marked.Start.contains(u'P') || marked.End.contains(u'P'))
        marked.Type += u'P';
}

// The chain of active physical sections from the start line; bounded, so labels that close a loop
// without passing the start line cannot keep it going.
void markPhysicalChain()
{
    auto &sections = Track.SectionList;
    const QString startLine = Track.StartLine.isEmpty() ? Track.ControlLine : Track.StartLine;
    QString label = startLine;
    for (int step = 0; step < int(sections.size()); ++step) {
        int chosen = -1;
        for (int i = 0; i < int(sections.size()); ++i) {
            const TSectionData &sec = sections[i];
            if (sec.Start != label || !sec.Active || sec.Type.contains(u'P'))
                continue;
            // The shortest section leaving the label wins, and the first one on a tie: lengths
            // 900, 400, 400 choose the second.
            if (chosen < 0 || sec.Length < sections[chosen].Length)
                chosen = i;
        }
        if (chosen < 0)
            return;
        sections[chosen].Type.prepend(u'S');
        label = sections[chosen].End;
        if (label == startLine)
            return;
    }
}

} // namespace

bool ApplyTrackValidity(double date)
{
    if (date == 0)
        date = startOfToday();
    bool changed = false;
    for (TTimeLine &line : Track.TimeLines) {
        // A line last seen exactly at `date` counts as inactive.
        const quint8 active = line.LastSeen > date ? 1 : 0;
        changed |= line.Active != active;
        line.Active = active;
    }
    for (int i = 0; i < int(Track.SectionList.size()); ++i) {
        TSectionData &sec = Track.SectionList[i];
        if (sec.LastSeen > date) {
            if (!sec.Active) {
                sec.Active = 1;
                changed = true;
                deriveKind(i);
            }
        } else if (sec.Active) {
            sec.Active = 0;
            changed = true;
        }
    }
    // Has to run before the chain is marked, so that afterwards S stands only on sections of the
    // current chain.
    for (TSectionData &sec : Track.SectionList)
        sec.Type.remove(u'S');
    markPhysicalChain();
    if (changed)
        BuildTrackSections(Track);
    return changed;
}
