/*
 * Merges the custom sections of the track definition file into Track.SectionList, then has the
 * track's sections rebuilt. The merge runs first so that BuildTrackSections works on the completed
 * list. Without a definition file the merge is skipped, but the rebuild is still considered.
 */
#include "session/CustomSections.h"

#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "session/TrackLookups.h"
#include "session/TrackModel.h"
#include "session/TrackSettings.h"

#include <QFileInfo>
#include <algorithm>

namespace {

// A label without a timeline counts as distance 0, the same as a line at the start of the lap.
double lineDistance(const QString &label)
{
    const int line = FindTimeLine(Track, label, false);
    return line >= 0 ? Track.TimeLines[line].LapDistance : 0.0;
}

void addCustomSection(const IniFile &definition, const QString &name)
{
    TSectionData sec{};
    sec.Name = name;
    sec.Alias = definition.readString(QStringLiteral("Alias"), name, name);
    sec.Start = definition.readString(name, QStringLiteral("Start"));
    sec.End = definition.readString(name, QStringLiteral("End"));
    sec.Type = QStringLiteral("C");
    sec.StartDistance = lineDistance(sec.Start);
    sec.LapDistance = lineDistance(sec.End);
    // Distances are in metres, the length in miles. On a 3 mile track, 5000 m to 400 m gives about
    // -2.86, and the added lap makes it 0.14. Equal distances give a full lap.
    sec.Length = (sec.LapDistance - sec.StartDistance) / MetresPerMile;
    // A section across the start/finish line ends before it starts: it runs one lap further.
    if (!(sec.LapDistance > sec.StartDistance))
        sec.Length += Track.TrackLength;
    if (sec.Length < 0 || sec.Length > Track.TrackLength)
        sec.Length = 0;
    Track.SectionList.append(sec);
    Track.Sections = int(Track.SectionList.size());
}

} // namespace

void LoadCustomSections()
{
    const QString fileName = TrackDefinitionFileName();
    if (!fileName.isEmpty() && QFileInfo::exists(fileName)) {
        const IniFile definition(fileName, IniFile::Mode::InMemory);
        // A damaged count must not keep the feed pass reading for minutes; real tracks list a few dozen.
        const int listed =
            std::min(definition.readInteger(QStringLiteral("Track"), QStringLiteral("Sections"), -1), 10000);
        // The bound is inclusive, so a count of 3 reads Section_0 to Section_3 and numbering may
        // start at 0 or 1. A missing count gives -1 and no pass at all.
        for (int n = 0; n <= listed; ++n) {
            const QString name =
                definition.readString(QStringLiteral("Sections"), QStringLiteral("Section_%1").arg(n))
                    .trimmed();
            // Gaps in the numbering are skipped and do not end the loop.
            if (name.isEmpty() || !definition.readString(name, QStringLiteral("Type")).contains(u'C'))
                continue;
            const int existing = FindSection(Track, name);
            if (existing < 0)
                addCustomSection(definition, name);
            else if (Track.SectionList[existing].Type.contains(u'L'))
                Track.SectionList[existing].Type = QStringLiteral("C");
        }
    }
    if (Track.CustomDefined && !Track.TimeLines.isEmpty())
        return;
    try {
        // An exception ends here with a log line, so the caller carries on; sections merged above
        // are not taken back by this handler.
        BuildTrackSections(Track);
    } catch (...) {
        LogFile().writeLine(QStringLiteral("Error sort track in LoadCustomSections"));
    }
}
