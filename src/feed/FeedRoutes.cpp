/*
 * Sets the rules for each message letter and hands them out by letter. The constructor copies the
 * constant table into slots that belong to one FeedRoutes object, and of() looks a letter up
 * there. What a row leaves out takes the default from FeedRoute: skipped while seeking, message
 * stored, an error ends the pass. Rows with OnError::Ignore also name a fixedResult, since that is
 * what stands after a failure.
 */
#include "feed/FeedRoute.h"
#include "feed/TTimeGear.h"

namespace {

using Kind = FeedResult::Kind;
using OnError = FeedRoute::OnError;

// The rules of every letter. A handler is a TTimeGear member `FeedResult ProcessX(const QByteArray &message)`
// in a file of its own, entered here as `.handler = &TTimeGear::ProcessX`; until then its letter is an
// unknown message.
const FeedRoute Routes[] = {
    {.letter = 'A',
     .handler = &TTimeGear::ProcessAnnouncement,
     .gate = FeedOption::Announcement,
     .onError = OnError::Ignore,
     .fixedResult = Kind::Announcement},
    {.letter = 'B',
     .handler = &TTimeGear::ProcessBiometric,
     .gate = FeedOption::Biometric,
     .onError = OnError::Ignore,
     .fixedResult = Kind::Nothing},
    {.letter = 'C', .handler = &TTimeGear::ProcessCompletedLap, .gate = FeedOption::CompletedLap},
    {.letter = 'D',
     .handler = &TTimeGear::ProcessDeleteLap,
     .gate = FeedOption::DeleteLap,
     .storesMessage = false,
     .onError = OnError::ReachCaller,
     .fixedResult = Kind::Nothing},
    {.letter = 'E',
     .handler = &TTimeGear::ProcessEntry,
     .gate = FeedOption::Entry,
     .fixedResult = Kind::EntriesChanged},
    {.letter = 'F',
     .handler = &TTimeGear::ProcessFlag,
     .gate = FeedOption::Flag,
     .fixedResult = Kind::Nothing},
    {.letter = 'G',
     .handler = &TTimeGear::ProcessPitStopTime,
     .gate = FeedOption::PitStopTime,
     .skippedWhileSeeking = false,
     .fixedResult = Kind::Nothing},
    {.letter = 'H',
     .handler = &TTimeGear::ProcessHeartBeat,
     .gate = FeedOption::HeartBeat,
     .skippedWhileSeeking = false,
     .fixedResult = Kind::Nothing},
    {.letter = 'I',
     .handler = &TTimeGear::ProcessInvalidLap,
     .gate = FeedOption::InvalidLap,
     .fixedResult = Kind::Nothing},
    {.letter = 'L',
     .handler = &TTimeGear::ProcessLineCrossing,
     .gate = FeedOption::LineCrossing,
     .copiesStatusText = true},
    {.letter = 'M', .handler = &TTimeGear::ProcessTextMessage, .gate = FeedOption::TrovanMessage},
    {.letter = 'N',
     .handler = &TTimeGear::ProcessNewLeader,
     .gate = FeedOption::NewLeader,
     .fixedResult = Kind::Nothing},
    {.letter = 'O', .handler = &TTimeGear::ProcessOverall, .gate = FeedOption::Overall},
    {.letter = 'P', .handler = &TTimeGear::ProcessTelemetry, .gate = FeedOption::Telemetry},
    {.letter = 'Q', .handler = &TTimeGear::ProcessQualifying, .gate = FeedOption::Qualifying},
    {.letter = 'R',
     .handler = &TTimeGear::ProcessRunInformation,
     .gate = FeedOption::RunInformation,
     .fixedResult = Kind::Nothing},
    {.letter = 'S',
     .handler = &TTimeGear::ProcessSection,
     .gate = FeedOption::Section,
     .openBeforeStart = true,
     .onError = OnError::Ignore,
     .fixedResult = Kind::SectionTime},
    {.letter = 'T',
     .handler = &TTimeGear::ProcessTrackInformation,
     .gate = FeedOption::Track,
     .fixedResult = Kind::Nothing},
    {.letter = 'U',
     .handler = &TTimeGear::ProcessTrackTimeline,
     .gate = FeedOption::TrovanTimeline,
     .storesMessage = false,
     .onlyOnLiveTrack = true,
     .onError = OnError::ReachCaller},
    {.letter = 'V',
     .handler = &TTimeGear::ProcessVersion,
     .gate = FeedOption::Version,
     .storesMessage = false,
     .onError = OnError::ReachCaller,
     .fixedResult = Kind::Nothing},
    {.letter = 'W', .handler = &TTimeGear::ProcessWeather, .fixedResult = Kind::WeatherChanged},
    {.letter = 'X', .handler = &TTimeGear::ProcessSeriesHeartbeat, .gate = FeedOption::SeriesHeartbeat},
    {.letter = 'Y',
     .handler = &TTimeGear::ProcessLiveRank,
     .skippedWhileSeeking = false,
     .storesMessage = false,
     .onError = OnError::Ignore,
     .fixedResult = Kind::Nothing},
};

// Kept out of the table because the slot for U is already taken by the track timeline row. It has
// no gate, so the TrovanTimeline option does not switch it off, and unlike that row it also runs
// while a replay jump seeks and is not limited to a live track. Without a fixedResult, the
// handler's own result counts.
const FeedRoute DriverId = {.letter = 'U',
                            .handler = &TTimeGear::ProcessDriverId,
                            .skippedWhileSeeking = false,
                            .storesMessage = false,
                            .onError = OnError::ReachCaller};

} // namespace

// Routes and DriverId are filled during static initialization, so a FeedRoutes must not be built
// by a global object in another source file, which could run before them.
FeedRoutes::FeedRoutes()
    : m_driverId(DriverId)
{
    // A goes to slot 0 and Y to slot 24. The letter must lie within A to Z, or the index leaves
    // the 26 slots, and a second row for a letter would silently replace the first. J, K and Z
    // have no row, so their slots stay empty.
    for (const FeedRoute &route : Routes)
        m_byLetter[route.letter - 'A'] = route;
}

// The pointer leads into this object: it is valid as long as the FeedRoutes lives, and a change
// made through it affects no other decoder.
FeedRoute *FeedRoutes::of(char letter)
{
    // The range test must come before the lookup: 'a' - 'A' is 32, past the last slot. Lower-case
    // letters therefore count as undefined.
    if (letter < 'A' || letter > 'Z' || !m_byLetter[letter - 'A'])
        return nullptr;
    return &*m_byLetter[letter - 'A'];
}
