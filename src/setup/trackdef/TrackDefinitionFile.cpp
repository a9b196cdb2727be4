/*
 * Moves a circuit's track definition between its ini file and the shared state. Reading takes two
 * steps: ReadTrackDefinition turns the file into a plain TrackDefinition and checks its counts and
 * length without touching a global, then ApplyTrackDefinition writes that into the track, the GPS
 * calibration and the window. Many keys travel as optionals, so that applying can keep the held
 * value where the file is silent. SaveTrackDefinition goes the other way, writing its keys over
 * those of the existing file.
 */
#include "setup/trackdef/TrackDefinitionFile.h"

#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "session/CustomSections.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackLookups.h"
#include "session/TrackModel.h"
#include "session/TrackSettings.h"
#include "setup/trackdef/GpsCalibration.h"
#include "setup/trackdef/MapPoints.h"

#include <QFileInfo>
#include <cmath>
#include <limits>

namespace {

const QString TrackSection = QStringLiteral("Track");
const QString GpsSection = QStringLiteral("GPS");

// A key that is present but empty gives an empty string, not nullopt: when applied it replaces the
// held value, while a missing key keeps it.
std::optional<QString> optionalString(const IniFile &file, const QString &section, const QString &key)
{
    if (!file.valueExists(section, key))
        return std::nullopt;
    return file.readString(section, key);
}

// A value that is no finite number reads as a missing key.
std::optional<double> optionalFloat(const IniFile &file, const QString &section, const QString &key)
{
    // The NaN default lets one test cover both a missing key and a value of nan or inf.
    const double value = file.readFloat(section, key, std::numeric_limits<double>::quiet_NaN());
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

std::optional<int> optionalInteger(const IniFile &file, const QString &section, const QString &key)
{
    if (!file.valueExists(section, key))
        return std::nullopt;
    // The default lies one below the int range, so a read that falls back on it fails the range
    // test. Reading 64 bits lets 3000000000 be seen as too large rather than wrap.
    const qint64 value = file.readInt64(section, key, qint64(std::numeric_limits<int>::min()) - 1);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

// Works in two steps: [Sections] gives the name, and the ini section of that name gives the
// details. Without such a section the result has `described` false, and applySections then sets
// little more than the name.
SectionDefinition readSection(const IniFile &file, int n)
{
    SectionDefinition section;
    section.name = file.readString(QStringLiteral("Sections"), QStringLiteral("Section_%1").arg(n));
    section.described = !section.name.isEmpty() && file.sectionExists(section.name);
    if (!section.described)
        return section;
    const QString &name = section.name;
    section.label = {file.readInteger(name, QStringLiteral("X")),
                     file.readInteger(name, QStringLiteral("Y"))};
    section.start = optionalString(file, name, QStringLiteral("Start"));
    section.end = optionalString(file, name, QStringLiteral("End"));
    section.type = optionalString(file, name, QStringLiteral("Type"));
    section.lapDistance = optionalFloat(file, name, QStringLiteral("LapDistance"));
    section.length = optionalFloat(file, name, QStringLiteral("Length"));
    return section;
}

// The label is also the name of the ini section with the details. An empty label is still
// returned, so that entry n of the list stays the file's Line_n; applySections skips it.
TimelineDefinition readTimeline(const IniFile &file, int n)
{
    TimelineDefinition line;
    line.label = file.readString(QStringLiteral("TimeLines"), QStringLiteral("Line_%1").arg(n));
    if (line.label.isEmpty())
        return line;
    const QString &name = line.label;
    line.trackLine = optionalString(file, name, QStringLiteral("TrackLine"));
    line.lapDistance = optionalFloat(file, name, QStringLiteral("LapDistance"));
    // Tested first because a plain readBool could not tell a missing key from false, and a missing
    // one must keep the timeline's own flag.
    if (file.valueExists(name, QStringLiteral("Pit")))
        line.pit = file.readBool(name, QStringLiteral("Pit"));
    line.loopIndex = optionalInteger(file, name, QStringLiteral("PommetLoopIndex"));
    line.loopName = optionalString(file, name, QStringLiteral("PommetLoopName"));
    return line;
}

CustomMapLabel readCustomLabel(const IniFile &file, int n)
{
    const QString section = QStringLiteral("CustomLabel_%1").arg(n);
    CustomMapLabel label;
    label.X = file.readInteger(section, QStringLiteral("X"));
    label.Y = file.readInteger(section, QStringLiteral("Y"));
    // A label without a caption shows its number.
    label.Caption = file.readString(section, QStringLiteral("Caption"), QString::number(n));
    label.FontName = file.readString(section, QStringLiteral("FontName"));
    label.FontSize = file.readInteger(section, QStringLiteral("FontSize"));
    label.FontColor = file.readInteger(section, QStringLiteral("FontColor"));
    // Keeps the lowest four bits and drops the rest: 17 becomes 1.
    label.FontStyle = file.readInteger(section, QStringLiteral("FontStyle")) & 15;
    return label;
}

// A count the file gives for one of its lists; false when it is beyond what any track needs.
bool readCount(const IniFile &file, const QString &section, const QString &key, int &count)
{
    // A negative count reads as an empty list. The upper bound matters because the caller loops up
    // to this count and builds an entry each time.
    count = std::max(file.readInteger(section, key, 0), 0);
    return count <= MaxDefinitionCount;
}

// Length of a section the file gives no length: from the start/finish line for the first, from the end
// of the previous one after it.
double derivedLength(const DynArray<TSectionData> &sections, qsizetype n)
{
    // A section's LapDistance is where it ends. With a mile of 1609.344 m, ends at 1609.344 and
    // 2414.016 make the second section 0.5 miles long. The previous entry must be filled in
    // already, so sections are handled in ascending order.
    const double from = n == 0 ? 0.0 : sections[n - 1].LapDistance;
    return (sections[n].LapDistance - from) / MetresPerMile;
}

// Takes the track's names, counts, length, sections and timelines from the definition.
// ApplyTrackDefinition calls it when no sections are held or the track is custom-defined. Start,
// End and Type keep what the list entry holds where the file has no key, whereas the lap distance
// and length fall back on fixed values.
void applySections(const TrackDefinition &definition)
{
    Track.TrackName = definition.name;
    Track.Venue = definition.venue;
    Track.Sections = definition.sections;
    Track.LSections = definition.lSections;
    Track.SSections = definition.sSections;
    Track.SPSections = definition.spSections;
    Track.TrackLength = definition.length;
    DisplaySessionInfo.TrackLength = definition.length;

    Track.SectionList.setLength(definition.sectionList.size());
    // Grows but never shrinks: defaults beyond the end of a shorter track stay in the list.
    SectionDefaults.setLength(std::max(SectionDefaults.size(), definition.sectionList.size()));
    for (qsizetype n = 0; n < definition.sectionList.size(); ++n) {
        const SectionDefinition &read = definition.sectionList[n];
        TSectionData &section = Track.SectionList[n];
        section.Name = read.name;
        if (read.described) {
            section.X = read.label.x();
            section.Y = read.label.y();
            section.Start = read.start.value_or(section.Start);
            section.End = read.end.value_or(section.End);
            section.Type = read.type.value_or(section.Type);
            // -1 marks a lap distance the file does not give; SaveTrackDefinition writes only
            // values above 0, so it does not reach the file.
            section.LapDistance = read.lapDistance.value_or(-1.0);
            section.Length = read.length.value_or(0.0);
            // A length given as 0 counts as missing too. For a first section without a lap
            // distance the derived length is negative, from -1 - 0, and the clamp below makes it
            // 0.
            if (section.Length == 0)
                section.Length = derivedLength(Track.SectionList, n);
            section.Length = std::max(section.Length, 0.0);
            // Counts back from the end: a section ending at 1000 m with a length of 0.25 miles
            // (402.336 m) starts at 597.664 m.
            section.StartDistance = section.LapDistance - section.Length * MetresPerMile;
        }
        // The default section time is the time to run it at 250 mph.
        SectionDefaults[n].Section = section.Name;
        // 250.0 / 3600.0 is miles per second, so half a mile takes 7.2 s, or 7200 ms, before the
        // conversion to ticks.
        SectionDefaults[n].SectionTime =
            std::llround(section.Length / (250.0 / 3600.0) * 1000.0 * LiveSessionInfo.TicksPerMs);
    }
    Track.Sections = int(Track.SectionList.size());

    // A custom-defined track has exactly the file's timelines, so its list is cut or extended to
    // match and entry n belongs to definition n.
    if (Track.CustomDefined)
        Track.TimeLines.setLength(definition.timelines.size());
    for (qsizetype n = 0; n < definition.timelines.size(); ++n) {
        const TimelineDefinition &read = definition.timelines[n];
        if (read.label.isEmpty())
            continue;
        // On any other track the timeline is found by its label, wherever it stands. The index is
        // used unchecked, so this call has to yield an existing entry.
        const int index = Track.CustomDefined ? int(n) : FindTimeLine(Track, read.label, true);
        TTimeLine &line = Track.TimeLines[index];
        line.Name = read.label;
        line.TrackLine = read.trackLine.value_or(line.TrackLine);
        line.LapDistance = read.lapDistance.value_or(line.LapDistance);
        line.Pit = read.pit.value_or(line.Pit);
        line.PommetLoopIndex = read.loopIndex.value_or(line.PommetLoopIndex);
        line.PommetLoopName = read.loopName.value_or(line.PommetLoopName);
    }
    PitEntryPointIndex = FindSection(Track, PitLaneSectionName);
    // Skipped only for a custom-defined track that has timelines; there the sections stay as the
    // file gave them.
    if (!(Track.TimeLines.size() > 0 && Track.CustomDefined))
        BuildTrackSections(Track);
}

// A track message the file supplies replaces the feed's own only when the user takes it.
void offerTrackMessage(const QString &message)
{
    // CustomTrackInfo holds the message taken last, so loading the same definition again does not
    // repeat the question.
    if (message.isEmpty() || message.toLatin1() == CustomTrackInfo)
        return;
    const bool taken = Dialogs::current().timedQuestion(
        QStringLiteral("Track Definition found. Use supplied track definition?"), 5000);
    if (!taken) {
        // Also drops a message taken earlier. As nothing is remembered of the refusal, the next
        // load with this message asks again.
        CustomTrackInfo.clear();
        return;
    }
    CustomTrackInfo = message.toLatin1();
    // The old sections go before the new message is decoded. Without an installed hook the list
    // stays empty.
    Track.SectionList.clear();
    if (const auto &inject = MapHooks().injectTrackMessage)
        inject(message);
}

// The pit-lane, in-lap and out-lap sections are the same for every track; the file is told so only when it
// says otherwise.
void forceSectionLabels(const QString &fileName)
{
    // Runs after ApplyTrackDefinition took the file's own labels, so these three replace them in
    // memory as well as in the file.
    PitLaneSectionName = QStringLiteral("L2");
    Track.InLap = QStringLiteral("L4");
    Track.OutLap = QStringLiteral("L3");
    IniFile file(fileName, IniFile::Mode::InMemory);
    for (const auto &[key, value] : {std::pair{QStringLiteral("PitLane"), PitLaneSectionName},
                                     std::pair{QStringLiteral("InLap"), Track.InLap},
                                     std::pair{QStringLiteral("OutLap"), Track.OutLap}}) {
        if (!file.valueExists(TrackSection, key) || file.readString(TrackSection, key) != value)
            file.writeString(TrackSection, key, value);
    }
    file.flush();
}

} // namespace

TrackDefinition ReadTrackDefinition(const IniFile &file)
{
    TrackDefinition definition;
    int sections = 0;
    int timelines = 0;
    int customLabels = 0;
    // All three counts are tested before any entry is read, so an absurd number cannot drive the
    // loops further down.
    if (!readCount(file, TrackSection, QStringLiteral("Sections"), sections) ||
        !readCount(file, QStringLiteral("Timelines"), QStringLiteral("number"), timelines) ||
        !readCount(file, QStringLiteral("CustomLabels"), QStringLiteral("Count"), customLabels)) {
        definition.error = QStringLiteral("error in track definition:") + file.fileName() +
                           QStringLiteral(": it lists more than %1 entries").arg(MaxDefinitionCount);
        return definition;
    }

    definition.venue = file.readString(TrackSection, QStringLiteral("Venue"));
    definition.name = file.readString(TrackSection, QStringLiteral("Name"));
    definition.customDefined = file.readBool(TrackSection, QStringLiteral("CustomDefined"));
    // Collects a position from each ini section with an X or a Y, including names that [Sections]
    // does not list, because ApplyTrackDefinition may have to place labels for sections that came
    // from the feed. Lower-case keys make the later lookup ignore case.
    for (const QString &section : file.sections()) {
        if (file.valueExists(section, QStringLiteral("X")) || file.valueExists(section, QStringLiteral("Y")))
            definition.labelPositions.insert(section.toLower(),
                                             {file.readInteger(section, QStringLiteral("X")),
                                              file.readInteger(section, QStringLiteral("Y"))});
    }

    definition.controlLine = optionalString(file, TrackSection, QStringLiteral("ControlLine"));
    definition.pitControlLine = optionalString(file, TrackSection, QStringLiteral("PitControlLine"));
    definition.startLine = optionalString(file, TrackSection, QStringLiteral("StartLine"));
    definition.pitLane = optionalString(file, TrackSection, QStringLiteral("PitLane"));
    definition.inLap = optionalString(file, TrackSection, QStringLiteral("InLap"));
    definition.outLap = optionalString(file, TrackSection, QStringLiteral("OutLap"));
    // The blend line and blend track are plain strings, not optionals: on the primary window they
    // replace the held values even when the file has no such keys.
    definition.blendLine = file.readString(TrackSection, QStringLiteral("BlendLine"), QStringLiteral("PO"));
    definition.blendTrack = file.readString(TrackSection, QStringLiteral("BlendTrack"));
    definition.stintStart = optionalString(file, TrackSection, QStringLiteral("StintStart"));
    definition.stintEnd = optionalString(file, TrackSection, QStringLiteral("StintEnd"));
    definition.pitInCommit = optionalString(file, TrackSection, QStringLiteral("PitInCommit"));

    definition.sections = sections;
    definition.lSections = file.readInteger(TrackSection, QStringLiteral("LSections"));
    definition.sSections = file.readInteger(TrackSection, QStringLiteral("SSections"));
    definition.spSections = file.readInteger(TrackSection, QStringLiteral("SPSections"));
    definition.length = file.readFloat(TrackSection, QStringLiteral("Length"));
    // Every lap distance and stretch of the map is measured against it: no circuit is longer.
    if (!(definition.length >= 0 && definition.length <= MaxTrackLengthMiles)) {
        // The condition is a negated range so that NaN, which fails every comparison, is refused
        // too. A fresh definition goes back, so nothing read so far leaves together with the
        // error.
        TrackDefinition refused;
        refused.error = QStringLiteral("error in track definition:") + file.fileName() +
                        QStringLiteral(": its track length %1 is no circuit's (0 to %2 miles)")
                            .arg(file.readString(TrackSection, QStringLiteral("Length")).left(40))
                            .arg(MaxTrackLengthMiles);
        return refused;
    }
    for (int n = 0; n < sections; ++n)
        definition.sectionList.append(readSection(file, n));
    for (int n = 0; n < timelines; ++n)
        definition.timelines.append(readTimeline(file, n));
    definition.trackMessage = file.readString(TrackSection, QStringLiteral("TrackDefinition"));

    definition.scale = optionalFloat(file, TrackSection, QStringLiteral("Scale"));
    definition.x = optionalInteger(file, TrackSection, QStringLiteral("X"));
    definition.y = optionalInteger(file, TrackSection, QStringLiteral("Y"));
    for (int n = 0; n < customLabels; ++n)
        definition.customLabels.append(readCustomLabel(file, n));

    definition.sfLongitude = optionalFloat(file, GpsSection, QStringLiteral("SF_Longitude"));
    definition.sfLatitude = optionalFloat(file, GpsSection, QStringLiteral("SF_Latitude"));
    definition.longitudeScale = optionalFloat(file, GpsSection, QStringLiteral("LongitudeScale"));
    definition.latitudeScale = optionalFloat(file, GpsSection, QStringLiteral("LatitudeScale"));
    // Unlike the four values above this is no optional, so a file without the key still replaces
    // the held rotation.
    definition.rotationAdjustment = file.readFloat(GpsSection, QStringLiteral("RotationAdjustment"));
    return definition;
}

// A window with a positive scale and autoResize off keeps its scale; otherwise the file's is taken
// if it has one. Position follows the file whenever it gives one, and the custom labels are
// replaced as a whole, even by an empty list.
void ApplyWindowDefinition(const TrackDefinition &definition, MapWindowDefinition &window)
{
    window.customLabels = definition.customLabels;
    if (!(window.scale > 0) || window.autoResize)
        window.scale = definition.scale.value_or(window.scale);
    window.x = definition.x.value_or(window.x);
    window.y = definition.y.value_or(window.y);
}

// Expects a definition without an error, which LoadMapFile and LoadTrackDefinition test before
// they call: a refused one holds only defaults and would wipe names and lengths. The primary
// window's call also sets the control lines and section labels; a call for another window leaves
// those alone.
void ApplyTrackDefinition(const TrackDefinition &definition, MapWindowDefinition &window)
{
    // Set first because the choice between the file's sections and the held ones, and
    // applySections itself, depend on it.
    Track.CustomDefined = definition.customDefined;
    // The track held is the one the file describes, so its sections can take the file's label
    // positions. A section the file gives no position goes to 0, 0, the value of an empty QPoint.
    if (definition.venue == Track.Venue && definition.name == Track.TrackName) {
        for (TSectionData &section : Track.SectionList) {
            if (section.Name.isEmpty())
                continue;
            const QPoint label = definition.labelPositions.value(section.Name.toLower());
            section.X = label.x();
            section.Y = label.y();
        }
    }
    if (window.primary) {
        Track.ControlLine = definition.controlLine.value_or(Track.ControlLine);
        Track.PitControlLine = definition.pitControlLine.value_or(Track.PitControlLine);
        // Falls back on empty rather than on the held name, so that the start line of the previous
        // map is not carried over; the last default below then fills it.
        Track.StartLine = definition.startLine.value_or(QString());
        PitLaneSectionName = definition.pitLane.value_or(PitLaneSectionName);
        Track.InLap = definition.inLap.value_or(Track.InLap);
        Track.OutLap = definition.outLap.value_or(Track.OutLap);
        BlendLine = definition.blendLine;
        BlendTrack = definition.blendTrack;
        StintStartLine = definition.stintStart.value_or(StintStartLine);
        StintEndLine = definition.stintEnd.value_or(StintEndLine);
        PitInCommitLine = definition.pitInCommit.value_or(PitInCommitLine);
        // These defaults come after the file's values, so they replace an empty text as well as a
        // missing one. The start line has to be last, since it copies the control line: with
        // nothing given or held the three become SF, SFP and SF.
        if (Track.ControlLine.isEmpty())
            Track.ControlLine = QStringLiteral("SF");
        if (Track.PitControlLine.isEmpty())
            Track.PitControlLine = QStringLiteral("SFP");
        if (Track.StartLine.isEmpty())
            Track.StartLine = Track.ControlLine;
    }
    window.setSfCaption =
        QStringLiteral("Set SF (") + Track.ControlLine + u'/' + Track.PitControlLine + QStringLiteral(")");

    // Sections that are already held stay unless the track is custom-defined. The file's track
    // message is then only offered to the user, and the custom sections are loaded on top.
    if (Track.SectionList.isEmpty() || Track.CustomDefined) {
        applySections(definition);
    } else {
        offerTrackMessage(definition.trackMessage);
        LoadCustomSections();
    }

    if (window.primary)
        forceSectionLabels(TrackDefinitionFileName());

    ApplyWindowDefinition(definition, window);

    // The latitude must be in place before the scales, because both series are evaluated at it;
    // the other way round they would be computed for the previous map's latitude.
    SFLongitude = definition.sfLongitude.value_or(SFLongitude);
    SFLatitude = definition.sfLatitude.value_or(SFLatitude);
    LongitudeScale = definition.longitudeScale.value_or(LongitudeScaleAt(SFLatitude));
    LatitudeScale = definition.latitudeScale.value_or(LatitudeScale);
    if (!(LatitudeScale > 0))
        LatitudeScale = LatitudeScaleAt(SFLatitude);
    RotationAdjustment = definition.rotationAdjustment;
    TrackMapStartIndex = 0;

    Track.LastTrackMessage.clear();
    Track.LastTimelineMessage.clear();
}

// Reads the definition again without reloading the point lists. On an error the message is shown
// and nothing is applied, so the track and window stay as they were.
bool LoadTrackDefinition(MapWindowDefinition &window)
{
    const IniFile file(TrackDefinitionFileName(), IniFile::Mode::InMemory);
    const TrackDefinition definition = ReadTrackDefinition(file);
    if (!definition.error.isEmpty()) {
        Dialogs::current().showMessage(definition.error);
        return false;
    }
    ApplyTrackDefinition(definition, window);
    return true;
}

bool SaveTrackDefinition(const MapWindowDefinition &window)
{
    // With no map loaded, or its file gone, there is nothing to write beside; that counts as
    // success, so false is left for a failed write.
    if (MapFileName.isEmpty() || !QFileInfo::exists(MapFileName))
        return true;
    // Opened on the existing definition because that holds keys this method does not write, such
    // as CustomDefined and ControlLine, and because the aliases below are read back from it.
    IniFile file(TrackDefinitionFileName(), IniFile::Mode::InMemory);
    const auto text = [&](const QString &section, const QString &key, const QString &value) {
        file.writeString(section, key, value);
    };
    text(TrackSection, QStringLiteral("Venue"), Track.Venue);
    text(TrackSection, QStringLiteral("Name"), Track.TrackName);
    text(TrackSection, QStringLiteral("BlendLine"), BlendLine);
    text(TrackSection, QStringLiteral("BlendTrack"), BlendTrack);
    text(TrackSection, QStringLiteral("StintStart"), StintStartLine);
    text(TrackSection, QStringLiteral("StintEnd"), StintEndLine);
    text(TrackSection, QStringLiteral("PitInCommit"), PitInCommitLine);
    text(TrackSection, QStringLiteral("PitLane"), PitLaneSectionName);
    text(TrackSection, QStringLiteral("InLap"), Track.InLap);
    text(TrackSection, QStringLiteral("OutLap"), Track.OutLap);
    file.writeInteger(TrackSection, QStringLiteral("Sections"), Track.Sections);
    file.writeInteger(TrackSection, QStringLiteral("LSections"), Track.LSections);
    file.writeInteger(TrackSection, QStringLiteral("SSections"), Track.SSections);
    file.writeInteger(TrackSection, QStringLiteral("SPSections"), Track.SPSections);
    file.writeFloat(TrackSection, QStringLiteral("Length"), Track.TrackLength);
    file.writeFloat(TrackSection, QStringLiteral("Scale"), window.scale);
    file.writeInteger(TrackSection, QStringLiteral("X"), window.x);
    file.writeInteger(TrackSection, QStringLiteral("Y"), window.y);

    file.writeFloat(GpsSection, QStringLiteral("SF_Longitude"), SFLongitude);
    file.writeFloat(GpsSection, QStringLiteral("SF_Latitude"), SFLatitude);
    file.writeFloat(GpsSection, QStringLiteral("LongitudeScale"), LongitudeScale);
    file.writeFloat(GpsSection, QStringLiteral("LatitudeScale"), LatitudeScale);
    file.writeFloat(GpsSection, QStringLiteral("RotationAdjustment"), RotationAdjustment);

    const QString customSections = QStringLiteral("CustomSections");
    const QString aliases = QStringLiteral("Alias");
    // A custom-defined track read back by "Load Labels" holds no aliases: a section without one keeps the
    // alias the file gives it, rather than a save emptying every alias of the file.
    QStringList sectionAliases;
    // Must run before [CustomSections] is erased, as that is the last place an alias is looked
    // for. The order is the section's own alias, then [Alias], then [CustomSections].
    for (const TSectionData &section : Track.SectionList) {
        QString alias = section.Alias;
        if (alias.isEmpty())
            alias = file.readString(aliases, section.Name);
        if (alias.isEmpty())
            alias = file.readString(customSections, section.Name);
        sectionAliases.append(alias);
    }
    Track.CustomSections = 0;
    // Erased whole so that a section that is no longer custom leaves no entry behind; the loop
    // below writes the current ones and counts them again from 0.
    file.eraseSection(customSections);
    for (qsizetype n = 0; n < Track.SectionList.size(); ++n) {
        const TSectionData &section = Track.SectionList[n];
        const QString &alias = sectionAliases[n];
        text(QStringLiteral("Sections"), QStringLiteral("Section_%1").arg(n), section.Name);
        file.writeInteger(section.Name, QStringLiteral("X"), section.X);
        file.writeInteger(section.Name, QStringLiteral("Y"), section.Y);
        // Where a value is not above 0, or a start or end is empty, nothing is written and a key
        // already in the file keeps its value.
        if (section.LapDistance > 0)
            file.writeFloat(section.Name, QStringLiteral("LapDistance"), section.LapDistance);
        if (section.Length > 0)
            file.writeFloat(section.Name, QStringLiteral("Length"), section.Length);
        if (!section.Start.isEmpty())
            text(section.Name, QStringLiteral("Start"), section.Start);
        if (!section.End.isEmpty())
            text(section.Name, QStringLiteral("End"), section.End);
        text(section.Name, QStringLiteral("Type"), section.Type);
        text(aliases, section.Name, alias);
        // A "C" anywhere in the type marks a custom section, which gets its alias in
        // [CustomSections] besides the one in [Alias].
        if (section.Type.contains(u'C')) {
            ++Track.CustomSections;
            text(customSections, section.Name, alias);
        }
    }
    // Only the temporary location is saved for a timeline; its label, lap distance and pit flag
    // are not written here.
    for (const TTimeLine &line : Track.TimeLines) {
        file.writeInteger(line.Name, QStringLiteral("TempLocation_X"), line.TempLocation_X);
        file.writeInteger(line.Name, QStringLiteral("TempLocation_Y"), line.TempLocation_Y);
    }
    // Written after the loop because the number is known only then, and after the erase, which
    // would have removed it.
    file.writeInteger(customSections, QStringLiteral("Count"), Track.CustomSections);

    file.writeInteger(QStringLiteral("CustomLabels"), QStringLiteral("Count"), window.customLabels.size());
    for (qsizetype n = 0; n < window.customLabels.size(); ++n) {
        const CustomMapLabel &label = window.customLabels[n];
        // A label without a caption is not written but keeps its number and is counted: with
        // captions on labels 0 and 2 alone, Count is 3 and the last stays CustomLabel_2.
        if (label.Caption.isEmpty())
            continue;
        const QString section = QStringLiteral("CustomLabel_%1").arg(n);
        file.writeInteger(section, QStringLiteral("X"), label.X);
        file.writeInteger(section, QStringLiteral("Y"), label.Y);
        text(section, QStringLiteral("Caption"), label.Caption);
        // Without a font name the size, colour and style are left out as well.
        if (label.FontName.isEmpty())
            continue;
        text(section, QStringLiteral("FontName"), label.FontName);
        file.writeInteger(section, QStringLiteral("FontSize"), label.FontSize);
        file.writeInteger(section, QStringLiteral("FontColor"), label.FontColor);
        file.writeInteger(section, QStringLiteral("FontStyle"), label.FontStyle);
    }
    return file.flush();
}
