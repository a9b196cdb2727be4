/*
 * Turns a section's name and timelines into kind letters: the first name rule that matches picks
 * the base letter, then a last step adds the pit mark.
 */
#include "session/SectionKinds.h"

#include "session/TrackLookups.h"
#include "session/TrackSettings.h"

namespace {

bool isSpeedTrapName(const QString &name)
{
    return (name.size() == 2 && (name.startsWith(u'T') || name.startsWith(u'P'))) ||
           name == QLatin1String("TSF") || name == QLatin1String("SFT") ||
           (name.size() == 3 && name.startsWith(u'P'));
}

} // namespace

SectionKind ClassifySection(const TTrackData &track, const QString &name, const QString &start,
                            const QString &end)
{
    SectionKind kind;
    if (name == PitLaneSectionName) {
        kind.type = QStringLiteral("P");
        return kind;
    }
    const QString upper = name.toUpper();
    if (name.startsWith(u'S') && upper != QLatin1String("SPD") && upper != QLatin1String("SPS") &&
        upper != QLatin1String("STOPTIME")) {
        // The result depends on what the track holds at the call: S1 gives "S" until S1A is there,
        // "L" afterwards.
        const bool logical = name.size() == 2 && FindSection(track, name + u'A') >= 0;
        kind.type = logical ? QStringLiteral("L") : QStringLiteral("S");
    } else if (isSpeedTrapName(name)) {
        kind.speedTrap = true;
    } else {
        kind.type = name.startsWith(u'I') ? QStringLiteral("I") : QStringLiteral("L");
    }
    // Speed traps pass here too: P1 ends as "P" with speedTrap set, T1 between timelines without a
    // P stays empty.
    if (name.contains(u'P') || start.contains(u'P') || end.contains(u'P'))
        kind.type += u'P';
    return kind;
}
