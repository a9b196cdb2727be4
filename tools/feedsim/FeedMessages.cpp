/*
 * Writes the feed's messages, one format() per message type, each giving a complete line with its
 * CR LF. Most begin with start(), which writes the letter, mode, id and session code, and then
 * append their own fields through FeedLineBuilder. Fields have no names on the line, so their
 * order is the format: a field without a value is still written, empty or as "0", to keep the
 * later ones in place. Numbers are hexadecimal unless a call says otherwise; number() lets
 * head.decimal choose the base.
 */
#include "feedsim/FeedMessages.h"

#include "feedsim/FeedLine.h"

namespace feedsim {

namespace {

// The builder is returned by value, so a format() can chain straight on it or keep it in a
// variable when it needs loops or branches.
FeedLineBuilder start(const char *letter, const MessageHead &head)
{
    FeedLineBuilder line(letter);
    line.text(QByteArrayView(&head.mode, 1)).hex(head.id).text(head.sessionCode);
    return line;
}

QByteArrayView flagText(bool on)
{
    return on ? "1" : "0";
}

// A number written in the base the message's protocol selects.
FeedLineBuilder &number(FeedLineBuilder &line, qint64 value, bool decimal)
{
    // 26 is written as 26 or 1A. The text doesn't show its base, so a field written in the wrong
    // one would be read as another number.
    return decimal ? line.dec(value) : line.hex(value);
}

// A status code of -1 stands for no qualifying status: the decoder then keeps the status empty.
void statusCode(FeedLineBuilder &line, const Standing &s, bool decimal)
{
    // A text takes precedence over the code. Each branch writes exactly one field, so the fields
    // that follow don't move.
    if (!s.statusText.isEmpty())
        line.text(s.statusText);
    else if (s.qualifyingStatus < 0)
        line.empty();
    else
        number(line, s.qualifyingStatus, decimal);
}

} // namespace

QByteArray VersionMessage::format() const
{
    return start("$V", head).text(major).text(minor).text("0").text(protocol).text(text).finish();
}

QByteArray RunMessage::format() const
{
    return start("$R", head)
        .text(eventName)
        .text(eventShortName)
        .text(runName)
        .text(runType)
        .hex(startUnix)
        .finish();
}

QByteArray TrackMessage::format() const
{
    auto line = start("$T", head);
    // The number of sections goes ahead of them, in hexadecimal, while the lengths in the rows are
    // decimal.
    line.text(trackName).text(trackType).fixed(lengthMiles, 3).hex(sections.size());
    for (const TrackSectionEntry &section : sections)
        line.text(section.name)
            .dec(section.lengthInches)
            .text(section.startTimeline)
            .text(section.endTimeline);
    return line.finish();
}

QByteArray TrackTimelineMessage::format() const
{
    auto line = start("$U", head);
    line.text(trackName).text(trackType).fixed(lengthMiles, 3).hex(timelines.size());
    for (const TimelineEntry &timeline : timelines)
        line.text(timeline.label).text(timeline.pit ? "P" : "T").dec(timeline.distanceInches);
    return line.finish();
}

QByteArray DriverIdMessage::format() const
{
    // This line has neither mode, id nor session code, so it doesn't go through start().
    return FeedLineBuilder("$Urvo:DRIVERID")
        .text("U")
        .dec(transponder)
        .empty()
        .dec(slot)
        .text(driverName)
        .finish();
}

QByteArray EntryMessage::format() const
{
    auto line = start("$E", head);
    // The count written is one less than the number of items: three items give 2. The list must
    // hold at least one, as an empty one would give -1, written as FFFFFFFF.
    line.text(number).hex(transponder).text(driverName).hex(startPosition).hex(items.size() - 1);
    for (const QByteArray &item : items)
        line.text(item);
    return line.finish();
}

QByteArray HeartbeatMessage::format() const
{
    // The two times use hex64(), so a negative one takes sixteen digits; a negative lapsToGo takes
    // eight.
    return start("$H", head)
        .text(flag)
        .hex(timeOfDayUnix)
        .hex64(elapsed)
        .hex(lapsToGo)
        .hex64(timeToGo)
        .finish();
}

QByteArray SeriesHeartbeatMessage::format() const
{
    const bool d = head.decimal;
    auto line = start("$X", head);
    line.text(eventName).text(trackName).fixed(lengthMiles, 3).text(trackType);
    number(line, greenSeconds, d);
    number(line, yellowSeconds, d);
    number(line, redSeconds, d);
    line.text(flag);
    number(line, flagStartElapsed, d);
    number(line, timeToGoSeconds, d);
    // Both layouts share the fields up to here. The short one goes on with the laps and then the
    // clock, the long one with two empty fields, the clock, the elapsed time and then the laps.
    if (!longLayout) {
        number(line, totalLaps, d);
        number(line, clockUnix, d);
        number(line, elapsedSeconds, d);
        number(line, startTimeOfDay, d);
        return line.finish();
    }
    line.empty().empty();
    number(line, clockUnix, d);
    number(line, elapsedSeconds, d);
    number(line, totalLaps, d);
    number(line, completedLaps, d);
    line.text(series).text(runType).text(sessionStatus).empty().text(clockText);
    return line.finish();
}

QByteArray FlagMessage::format() const
{
    // Times are written with hex64() and counts with hex(), which differ for negative values
    // alone.
    return start("$F", head)
        .text(flag)
        .empty()
        .hex64(greenTime)
        .hex(greenLaps)
        .hex64(yellowTime)
        .hex(yellowLaps)
        .hex64(redTime)
        .hex(cautions)
        .text(leader)
        .hex(leadChanges)
        .fixed(averageSpeed, 3)
        .finish();
}

QByteArray AnnouncementMessage::format() const
{
    return start("$A", head).hex(number).text(action).text(code).hex(timeUnix).text(text).finish();
}

QByteArray TextMessage::format() const
{
    auto line = start("$M", head);
    // number() returns the same builder, so the chain goes on with `line` itself.
    return number(line, timeUnix, head.decimal).empty().text(category).text(text).finish();
}

QByteArray NewLeaderMessage::format() const
{
    return start("$N", head)
        .text(number)
        .text(previousLeader)
        .hex(lap)
        .hex(elapsed)
        .hex(leadChanges)
        .finish();
}

QByteArray CompletedLapMessage::format() const
{
    // The head is written by hand because the second field is messageId as text, where start()
    // would write head.id in hexadecimal.
    FeedLineBuilder line("$C");
    line.text(QByteArrayView(&head.mode, 1)).text(messageId).text(head.sessionCode);
    return line.hex(rank)
        .text(number)
        .hex(transponder)
        .hex(laps)
        .hex(elapsed)
        .hex(lapTime)
        .text(lapStatus)
        .hex(fastTime)
        .hex(fastLap)
        .hex(timeBehindLeader)
        .hex(lapsBehindLeader)
        .hex(timeBehindPrevious)
        .hex(lapsBehindPrevious)
        .hex(overallRank)
        .hex(overallBestTime)
        .text(status)
        .text(trackStatus)
        .hex(pitStops)
        .hex(lastPitLap)
        .hex(startPosition)
        .hex(lapsLed)
        .text(driver)
        .hex(pushToPass)
        .finish();
}

QByteArray LineCrossingMessage::format() const
{
    return start("$L", head)
        .text(number)
        .hex(transponder)
        .text(timeline)
        .text(source)
        .hex(elapsed)
        .text(flag)
        .text(crossingStatus)
        .finish();
}

QByteArray SectionMessage::format() const
{
    return start("$S", head)
        .text(number)
        .hex(transponder)
        .text(section)
        .hex(timeOfDay)
        .hex(sectionTime)
        .hex(lap)
        .finish();
}

QByteArray TelemetryMessage::format() const
{
    // Telemetry starts with the car number instead of the usual head, and its numbers are decimal
    // whatever head.decimal says.
    FeedLineBuilder line("$P");
    line.text(number)
        .dec(timeOfDayMs)
        .fixed(distance, 1)
        .fixed(speed, 1)
        .dec(rpm)
        .dec(gear)
        .fixed(brake, 1)
        .fixed(throttle, 1)
        .fixed(steering, 3);
    // Pressure and temperature alternate, tyre by tyre. Inside this loop `tyre` is the index and
    // hides the member of the same name, which is written further down.
    for (int tyre = 0; tyre < 4; ++tyre)
        line.fixed(tyrePressure[tyre], 2).fixed(tyreTemperature[tyre], 1);
    line.fixed(lateralG, 2).fixed(longitudinalG, 2).fixed(verticalG, 2).empty().fixed(fuelUsed, 2);
    for (const QByteArray &id : sensorIds)
        line.text(id);
    line.text("0") // sc1
        .text(serverStatus)
        .text(tyre)
        .dec(pushToPassEvents)
        .dec(pushToPassRemain)
        .text(flagText(pushToPassActive))
        .text("1") // source code
        .fixed(altitude, 1)
        .fixed(latitude, 6)
        .fixed(longitude, 6);
    return line.finish();
}

QByteArray WeatherMessage::format() const
{
    auto line = start("$W", head);
    // The values are hexadecimal, but the number of sensors is decimal.
    line.hex(timeOfDay)
        .hex(ambient)
        .hex(humidity)
        .hex(pressure)
        .hex(windSpeed)
        .hex(windDirection)
        .dec(sensors.size());
    for (const auto &sensor : sensors)
        line.text(sensor.first).hex(sensor.second);
    // These two follow a list of varying length, so a reader needs the sensor count to find them.
    return line.hex(heatIndex).hex(dewPoint).finish();
}

QByteArray LiveRankMessage::format() const
{
    return start("$Y", head).text(number).hex(rank).hex(laps).hex(timeBehindLeader).hex(gapOnTrack).finish();
}

QByteArray BiometricMessage::format() const
{
    // Like telemetry, this line has no mode, id or session code.
    FeedLineBuilder line("$B");
    line.text(number)
        .text("1")
        .fixed(heartRate, 0)
        .fixed(respiration, 0)
        .fixed(oxygen, 0)
        .fixed(skinTemperature, 1);
    for (double value : values)
        line.fixed(value, 1);
    return line.finish();
}

QByteArray InvalidLapMessage::format() const
{
    return start("$I", head).text(number).hex(transponder).hex(elapsed).finish();
}

QByteArray DeleteLapMessage::format() const
{
    // The transponder comes before the car number here, with an empty field between them; the
    // invalid lap has them the other way round and side by side.
    return start("$D", head).hex(transponder).empty().text(number).hex(lap).hex(elapsed).finish();
}

QByteArray PitStopTimeMessage::format() const
{
    auto line = start("$G", head);
    // The count is that of the stops, not of the fields: two stops give 2 and then four fields.
    line.text(number).hex(stops.size());
    for (const auto &stop : stops)
        line.hex(stop.first).hex(stop.second);
    return line.finish();
}

QByteArray QualifyingMessage::format() const
{
    // Only the status code and timesPassed follow head.decimal in this message; its other numbers
    // have a fixed base.
    const Standing &s = standing;
    auto line = start("$Q", head);
    line.hex(s.transponder).empty().empty();
    line.hex(s.rank).hex(s.qualifyingRank).hex(s.startPosition);
    line.hex(s.bestLapTime).hex(s.bestLap).hex(s.lastLapTime).hex(s.laps).hex(s.totalTime);
    // Writes as many fields as the list has entries, so a change of its size would move everything
    // after it.
    for (qint64 time : s.qualifyingLaps)
        line.hex(time);
    line.hex(s.qualifyingTime);
    statusCode(line, s, head.decimal);
    line.text(s.behindLeader).text(s.behindPrevious).text(flagText(s.onTrack));
    // The third number is the laps since the last stop: 30 laps with a stop on lap 22 give 8. The
    // clamp keeps a lastPitLap above the lap count from being written as a large two's complement
    // value. qMax needs its type spelled out, as 0 is an int.
    line.hex(s.pitStops).hex(s.lastPitLap).hex(qMax<qint64>(0, s.laps - s.lastPitLap)).text(s.trackStatus);
    line.text(s.number).text(s.firstName).text(s.lastName).text(s.className).text(s.equipment);
    line.text(s.licence).text(s.team).hex(s.points).hex(s.points).empty().hex(0).hex(0);
    if (layout == Layout::Fields45) {
        // The attempt stands in the off-track field: this layout has no field of its own for it.
        line.hex(s.qualifyingAttempt).text("0").hex(s.qualifyingId).hex(s.qualifyingDay);
        return line.finish();
    }
    // From here on the line is longer than the 45-field layout, which has already returned.
    line.text(flagText(s.offTrack)).empty().empty().empty();
    line.text("0"); // present field 45: not the 45-field layout
    number(line, s.timesPassed, head.decimal).empty().empty();
    switch (layout) {
    case Layout::Fields55:
        line.dec(s.driverId)
            .text("1.0")
            .hex(s.qualifyingAttempt)
            .text("0")
            .hex(s.qualifyingId)
            .hex(s.qualifyingDay);
        break;
    // This layout leaves out the attempt and the qualifying id and carries the driver id between
    // two empty fields.
    case Layout::TextStatus:
        line.empty().dec(s.driverId).empty().hex(s.qualifyingDay);
        break;
    // Any layout without a case of its own ends with the four plain qualifying fields.
    default:
        line.hex(s.qualifyingAttempt).text("0").hex(s.qualifyingId).hex(s.qualifyingDay);
        break;
    }
    return line.finish();
}

QByteArray OverallMessage::format() const
{
    // The fields follow the qualifying message up to the switch, but here the plain numbers go
    // through number(), and the two fields after the transponder are "0" instead of empty.
    const Standing &s = standing;
    const bool d = head.decimal;
    auto line = start("$O", head);
    number(line, s.transponder, d).text("0").text("0");
    // The braced list compiles only if its members have one common type, so a value of another
    // type needs a cast.
    for (qint64 value : {s.rank, s.qualifyingRank, s.startPosition, s.bestLapTime, s.bestLap, s.lastLapTime,
                         s.laps, s.totalTime})
        number(line, value, d);
    for (qint64 time : s.qualifyingLaps)
        number(line, time, d);
    number(line, s.qualifyingTime, d);
    statusCode(line, s, d);
    line.text(s.behindLeader).text(s.behindPrevious).text(flagText(s.onTrack));
    number(line, s.pitStops, d);
    number(line, s.lastPitLap, d);
    number(line, qMax<qint64>(0, s.laps - s.lastPitLap), d).text(s.trackStatus);
    line.text(s.number).text(s.firstName).text(s.lastName).text(s.className).text(s.equipment);
    line.text(s.licence).text(s.team);
    number(line, s.points, d);
    number(line, s.points, d).empty();
    number(line, 0, d);
    number(line, 0, d);
    // The layouts differ from here on. There is no default, so a layout not listed ends after the
    // common fields.
    switch (layout) {
    case Layout::Fields42:
        line.text(flagText(s.offTrack));
        break;
    case Layout::Full:
        line.text(flagText(s.offTrack));
        number(line, s.pushToPass, d).text("0").text(s.tyre);
        // Speeds and the driver id are decimal in both bases of the message.
        line.fixed(s.bestLapSpeed, 3).fixed(s.lastLapSpeed, 3).empty().text("0").empty().dec(s.driverId);
        break;
    case Layout::Passes:
        line.text(flagText(s.offTrack)).empty().empty().empty();
        number(line, s.passes, d);
        number(line, s.pushToPass, d).text(s.tyre);
        break;
    case Layout::Compact:
        line.text(flagText(s.offTrack)).empty().empty().empty();
        number(line, s.passes, d);
        number(line, s.timesPassed, d);
        // Just the first letter of the tyre is sent; an empty tyre stays an empty field.
        number(line, s.pushToPass, d).text(s.tyre.left(1)).dec(s.driverId).fixed(s.lastLapSpeed, 3);
        break;
    case Layout::TextStatus:
        // The full layout without its off-track field.
        number(line, s.pushToPass, d).text("0").text(s.tyre);
        // The field before the driver id is "0" here, where the full layout leaves it empty.
        line.fixed(s.bestLapSpeed, 3).fixed(s.lastLapSpeed, 3).empty().text("0").text("0").dec(s.driverId);
        break;
    }
    return line.finish();
}

} // namespace feedsim
