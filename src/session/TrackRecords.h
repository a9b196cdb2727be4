#pragma once

#include "session/RecordLayout.h"

// The track model: sections and timing lines, and one point of a map outline.

// Other names met for these fields: EndDistance = LapDistance; Valid = Active; SectionKind = Type;
// LastSeenAt = LastSeen.
struct TSectionData
{
    static constexpr int PackedSize = 109;

    // Section name (`SectionInfo` column `Name`).
    QString Name;
    // Display alias.
    QString Alias;
    // Length, miles.
    double Length = 0.0;
    // Lap distance of the section start, metres; -1 = not known.
    double StartDistance = 0.0;
    // Lap distance of the section end, metres; -1 = not known.
    double LapDistance = 0.0;
    // Label of the start timeline (`SectionInfo` column `Start`).
    QString Start;
    // Label of the end timeline (`SectionInfo` column `End`).
    QString End;
    // 0 for the inserted STOPTIME section; set by the track rebuild and the configuration editor.
    int32_t SectionValue = 0;
    // Map label position, x.
    int32_t X = 0;
    // Map label position, y.
    int32_t Y = 0;
    // The section has reported times since the reference date.
    ByteBool Active;
    // Kind letters: S physical, L logical, T speed trap, P pit, I intermediate, C custom.
    QString Type;
    // Text kept by the configuration editor's section list.
    QString EditorText1;
    // Second such text.
    QString EditorText2;
    // Integer kept by the configuration editor's section list.
    int32_t EditorValue1 = 0;
    // Second such integer.
    int32_t EditorValue2 = 0;
    // Date-time of the last section time received.
    double LastSeen = 0.0;

    template <class V, class... R>
    requires(std::same_as<std::remove_const_t<R>, TSectionData> &&...) static void fields(V &v, R &...r)
    {
        v(0, "Name", r.Name...);
        v(8, "Alias", r.Alias...);
        v(16, "Length", r.Length...);
        v(24, "StartDistance", r.StartDistance...);
        v(32, "LapDistance", r.LapDistance...);
        v(40, "Start", r.Start...);
        v(48, "End", r.End...);
        v(56, "SectionValue", r.SectionValue...);
        v(60, "X", r.X...);
        v(64, "Y", r.Y...);
        v(68, "Active", r.Active...);
        v(69, "Type", r.Type...);
        v(77, "EditorText1", r.EditorText1...);
        v(85, "EditorText2", r.EditorText2...);
        v(93, "EditorValue1", r.EditorValue1...);
        v(97, "EditorValue2", r.EditorValue2...);
        v(101, "LastSeen", r.LastSeen...);
    }
};

// Other names met for these fields: Distance = LapDistance; Seen = Active; LastElapsed = LastElapsedTime;
// LastTime = LastTOD; LastCar = LastNumber; LastSeenAt = LastSeen.
struct TTimeLine
{
    static constexpr int PackedSize = 94;

    // Timeline label.
    QString Name;
    // Equivalent track timeline (its own name for track lines; the nearest track line for pit lines).
    QString TrackLine;
    // Distance from the control line, metres; -1 = not known.
    double LapDistance = 0.0;
    // Pit-lane timeline.
    ByteBool Pit;
    // Crossings seen since the reference date.
    ByteBool Active;
    // Elapsed time of the latest crossing, ticks; 0 before any.
    int32_t LastElapsedTime = 0;
    // Time of the latest crossing, compared with the validity reference.
    int64_t LastTOD = 0;
    // Car number of the latest crossing.
    QString LastNumber;
    // Consecutive crossings missed at this line (timeline validation).
    int32_t MissCount = 0;
    // Track temperature reading at the line.
    double TrackTemp = 0.0;
    // Date-time of that reading; both are cleared when older than five minutes.
    double TrackTempTime = 0.0;
    // Map position of the temperature label, x.
    int32_t TempLocation_X = 0;
    // Map position of the temperature label, y.
    int32_t TempLocation_Y = 0;
    // Loop index of the timing loop.
    int32_t PommetLoopIndex = 0;
    // Loop name of the timing loop.
    QString PommetLoopName;
    // Date-time of the last crossing received.
    double LastSeen = 0.0;

    template <class V, class... R>
    requires(std::same_as<std::remove_const_t<R>, TTimeLine> &&...) static void fields(V &v, R &...r)
    {
        v(0, "Name", r.Name...);
        v(8, "TrackLine", r.TrackLine...);
        v(16, "LapDistance", r.LapDistance...);
        v(24, "Pit", r.Pit...);
        v(25, "Active", r.Active...);
        v(26, "LastElapsedTime", r.LastElapsedTime...);
        v(30, "LastTOD", r.LastTOD...);
        v(38, "LastNumber", r.LastNumber...);
        v(46, "MissCount", r.MissCount...);
        v(50, "TrackTemp", r.TrackTemp...);
        v(58, "TrackTempTime", r.TrackTempTime...);
        v(66, "TempLocation_X", r.TempLocation_X...);
        v(70, "TempLocation_Y", r.TempLocation_Y...);
        v(74, "PommetLoopIndex", r.PommetLoopIndex...);
        v(78, "PommetLoopName", r.PommetLoopName...);
        v(86, "LastSeen", r.LastSeen...);
    }
};

// Other names met for these fields: SectionCount = Sections; LSectionCount = LSections; TSectionCount =
// SPSections; SSectionCount = SSections; SFName = ControlLine; SFIndex = ControlLineIndex; SFPName =
// PitControlLine; SFPIndex = PitControlLineIndex; OutLapSection = OutLap; InLapSection = InLap;
// OutLapSectionIndex = OutLapIndex; InLapSectionIndex = InLapIndex; SeparatePitControlLine =
// PitCrossesStartFinish; TrackInDatabase = SavedToSession; IsOval = Oval; TrackTag = LastTimelineMessage;
// TSections = SpeedTraps; TimelineList = TimeLines; Length = TrackLength.
struct TTrackData
{
    static constexpr int PackedSize = 227;

    Bytes<2> Reserved0{};
    // Integer of the bridge client's track information, sent in the track line of the output server.
    int32_t BridgeTrackValue1 = 0;
    // Integer of the bridge client, sent in the heartbeat line of the output server.
    int32_t BridgeTrackValue2 = 0;
    // Track index of the bridge client's track, loop, section and sequence records.
    int32_t TrackIndex = 0;
    QString SpareString14;
    // Session code the track belongs to.
    QString SessionCode;
    // Track name; stem of the default lap file name.
    QString TrackName;
    // Venue or track-type letter; "O" or "I" make the track an oval.
    QString Venue;
    // Track length, miles.
    double TrackLength = 0.0;
    // Track length, metres (`TrackLength` x 1609.344 when not set).
    double TrackLengthMetres = 0.0;
    // Number of sections.
    int32_t Sections = 0;
    // Number of logical ("L") sections.
    int32_t LSections = 0;
    // Number of speed-trap ("T") sections.
    int32_t SPSections = 0;
    // Number of plain ("S") sections.
    int32_t SSections = 0;
    // Number of custom ("C") sections.
    int32_t CustomSections = 0;
    // Label of the start/finish control timeline.
    QString ControlLine = QStringLiteral("SF");
    // Index of `ControlLine` in `TimeLines`; 0 when missing.
    int32_t ControlLineIndex = 0;
    // Label of the pit control timeline.
    QString PitControlLine = QStringLiteral("SFP");
    // Index of `PitControlLine` in `TimeLines`; 0 when missing.
    int32_t PitControlLineIndex = 0;
    // Timeline where the lap chain starts; `ControlLine` when empty.
    QString StartLine;
    // Index of the start line, set by the track handler and read by the start-grid option of the running
    // order window.
    int32_t StartLineIndex = 0;
    // Ticks of one lap at 250 mph.
    int32_t MinimumLapTime = 0;
    // Name of the out-lap section.
    QString OutLap = QStringLiteral("L3");
    // Name of the in-lap section.
    QString InLap = QStringLiteral("L4");
    QString SpareString138;
    // Index of `OutLap` in `SectionList`; -1 = none.
    int32_t OutLapIndex = -1;
    // Index of `InLap` in `SectionList`; -1 = none.
    int32_t InLapIndex = -1;
    Bytes<4> Reserved154{};
    // The track comes from the user's track definition.
    ByteBool CustomDefined;
    Bytes<1> Reserved159{};
    // The pit lane spans the start/finish line.
    ByteBool PitCrossesStartFinish;
    // The sections have been written to the session database.
    ByteBool SavedToSession;
    // The track is an oval.
    ByteBool Oval;
    // Text of the last track message.
    QString LastTrackMessage;
    // Text of the last timeline message.
    QString LastTimelineMessage;
    // All sections, sorted by start distance then length.
    DynArray<TSectionData> SectionList;
    // Copies of the speed-trap sections.
    DynArray<TSectionData> SpeedTraps;
    DynArray<TSectionData> SpareSectionList195;
    DynArray<TSectionData> SpareSectionList203;
    // Copies of the plain ("S") sections, filled by the CSV report importer.
    DynArray<TSectionData> SSectionList;
    // Timelines sorted by lap distance.
    DynArray<TTimeLine> TimeLines;

    template <class V, class... R>
    requires(std::same_as<std::remove_const_t<R>, TTrackData> &&...) static void fields(V &v, R &...r)
    {
        v(0, "Reserved0", r.Reserved0...);
        v(2, "BridgeTrackValue1", r.BridgeTrackValue1...);
        v(6, "BridgeTrackValue2", r.BridgeTrackValue2...);
        v(10, "TrackIndex", r.TrackIndex...);
        v(14, "SpareString14", r.SpareString14...);
        v(22, "SessionCode", r.SessionCode...);
        v(30, "TrackName", r.TrackName...);
        v(38, "Venue", r.Venue...);
        v(46, "TrackLength", r.TrackLength...);
        v(54, "TrackLengthMetres", r.TrackLengthMetres...);
        v(62, "Sections", r.Sections...);
        v(66, "LSections", r.LSections...);
        v(70, "SPSections", r.SPSections...);
        v(74, "SSections", r.SSections...);
        v(78, "CustomSections", r.CustomSections...);
        v(82, "ControlLine", r.ControlLine...);
        v(90, "ControlLineIndex", r.ControlLineIndex...);
        v(94, "PitControlLine", r.PitControlLine...);
        v(102, "PitControlLineIndex", r.PitControlLineIndex...);
        v(106, "StartLine", r.StartLine...);
        v(114, "StartLineIndex", r.StartLineIndex...);
        v(118, "MinimumLapTime", r.MinimumLapTime...);
        v(122, "OutLap", r.OutLap...);
        v(130, "InLap", r.InLap...);
        v(138, "SpareString138", r.SpareString138...);
        v(146, "OutLapIndex", r.OutLapIndex...);
        v(150, "InLapIndex", r.InLapIndex...);
        v(154, "Reserved154", r.Reserved154...);
        v(158, "CustomDefined", r.CustomDefined...);
        v(159, "Reserved159", r.Reserved159...);
        v(160, "PitCrossesStartFinish", r.PitCrossesStartFinish...);
        v(161, "SavedToSession", r.SavedToSession...);
        v(162, "Oval", r.Oval...);
        v(163, "LastTrackMessage", r.LastTrackMessage...);
        v(171, "LastTimelineMessage", r.LastTimelineMessage...);
        v(179, "SectionList", r.SectionList...);
        v(187, "SpeedTraps", r.SpeedTraps...);
        v(195, "SpareSectionList195", r.SpareSectionList195...);
        v(203, "SpareSectionList203", r.SpareSectionList203...);
        v(211, "SSectionList", r.SSectionList...);
        v(219, "TimeLines", r.TimeLines...);
    }
};

// One point of a map outline or pit-lane list; not stored in snapshots.
struct TTrackArray
{
    double LapDistance = 0.0; // metres from the start/finish line
    double X = 0.0;
    double Y = 0.0;
    double Value = 0.0;
    bool Flag = false;
};
