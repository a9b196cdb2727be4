/*
 * Hands out compact JSON documents as byte arrays, one per function and built anew on each call.
 * Four are fixed literals; the two telemetry lists are put together in a loop over twelve cars,
 * and BridgeRecordTexts() gathers all six kinds into one list. The single crossing, the lap and
 * the results agree on run 4412, car 27 and result 77120, so they can be fed as one competitor's
 * records; change those ids in all three together.
 */
#pragma once

// JSON texts of bridge records as the bridge helper sends them (the part of a record line after the type):
// a line crossing, a batch of them, a lap, a competitor's results and two telemetry lists. Used by the JSON
// tests and the parser benchmark.

#include <QByteArray>
#include <QList>

inline QByteArray BridgeLineCrossingText()
{
    // Adjacent raw literals join into one text, so each fragment carries its own comma, and a
    // closing parenthesis followed by a quote inside the JSON would end the literal early.
    return R"({"Id":884213,"Resend":false,"RunId":4412,"CarNo":"27","ResultId":77120,"LoopId":3,)"
           R"("ElapsedTime":"1:23:45.6789","LineCrossingTimeTicks":17150214426781234,"LineCrossingType":0,)"
           R"("TrackState":1,"IsInPit":false,"TireType":1,"LapCount":42,"LeaderLap":43,"FlagState":1,)"
           R"("Telemetry":{"OvertakeRemaining":112.5,"TireType":2},"LiveGap":{"Ahead":8123456,"Behind":-2345678}})";
}

inline QByteArray BridgeLineCrossingBatchText()
{
    // The elements carry different fields: the first has no Resend and the last stops after
    // ElapsedTime, so a reader must cope with absent keys. The ticks need a 64-bit integer:
    // 17150214432612345 is odd and above 2^53, and read through a double it becomes
    // 17150214432612344.
    return R"([{"Id":884214,"RunId":4412,"CarNo":"5","LoopId":4,"ElapsedTime":"1:23:46.0012",)"
           R"("LineCrossingTimeTicks":17150214430123456,"LineCrossingType":0,"TrackState":0,"IsInPit":true,)"
           R"("LapCount":41,"LeaderLap":43},)"
           R"({"Id":884215,"RunId":4412,"CarNo":"88","LoopId":1,"ElapsedTime":"1:23:46.2501",)"
           R"("LineCrossingTimeTicks":17150214432612345,"LineCrossingType":2,"TrackState":0,"IsInPit":false,)"
           R"("LapCount":43,"LeaderLap":43,"LiveGap":{"Ahead":1.5e6,"Behind":0}},)"
           R"({"Id":884216,"Resend":true,"RunId":4412,"CarNo":"12","LoopId":2,"ElapsedTime":"1:23:47.9"}])";
}

inline QByteArray BridgeLapText()
{
    // EntryTime and ElapsedTime repeat the values of BridgeLineCrossingText(), and LapTime and
    // LapSpeed come back as LastLap in BridgeResultsText().
    return R"({"Id":301877,"RunId":4412,"ResultId":77120,"CarNo":"27","LapCount":42,"LapTime":41234567,)"
           R"("LapSpeed":218.734,"ElapsedTime":"1:23:45.6789","EntryTime":17150214426781234,"LeaderLap":43,)"
           R"("StintLap":17,"TowLap":true,"Pit":false,"Manual":false,"TireType":0,"FlagState":0,"TrackState":0,)"
           R"("Telemetry":{"OvertakeRemaining":98,"TireType":0},"Diff":{"Laps":1,"Time":0},)"
           R"("Gap":{"Laps":0,"Time":1234567}})";
}

inline QByteArray BridgeResultsText()
{
    return R"({"Id":77120,"RunId":4412,"EntrantId":913,"CarNo":"27","StartPosition":6,"LiveRank":3,"Rank":3,)"
           R"("Laps":42,"LapsLed":7,"TotalTime":3825678912,"AverageSpeed":212.3456,"Status":"Active",)"
           R"("Eqipment":"Dallara/Honda/Firestone","Comment":"Drive-through served \u2013 lap 31","OffTrack":false,)"
           R"("Transponder":["4711082"],)"
           R"("Driver":{"Id":3391,"FirstName":"J\u00fcrgen","LastName":"Dahlberg","Hometown":"S\u00e3o Paulo, BR",)"
           R"("License":"Rookie"},"Team":{"Name":"Ridgeback Motorsport","Id":57},)"
           R"("BestLap":{"Time":40987654,"Speed":220.114,"Number":12,"RunId":4412},)"
           R"("SecondBestLap":{"Time":41002345,"Speed":220.035,"Number":18,"RunId":4412},)"
           R"("OverallBestLap":{"Time":40876543,"Speed":220.712,"Number":9,"RunId":4410},)"
           R"("LastLap":{"Time":41234567,"Speed":218.734},"Diff":{"Time":12345678,"Laps":0},)"
           R"("Gap":{"Time":1234567,"Laps":0},"LiveGap":{"Ahead":12345,"Behind":6789},)"
           R"("LiveDiff":{"Ahead":1234500,"Behind":678900},"PitStops":{"Total":2,"PitLastLap":31},)"
           R"("Points":{"Driver":35,"Entrant":35,"Engine":12},"NonTow":{"Time":41100000,"Lap":22,"Rank":4},)"
           R"("RacePasses":{"Total":11,"Passed":8},"Telemetry":{"OvertakeRemaining":98,"TireType":1}})";
}

inline QByteArray BridgeBaseTelemetryListText()
{
    QByteArray text = R"({"SeriesId":1,"Items":[)";
    for (int car = 0; car < 12; ++car) {
        // The comma goes before every element but the first, as JSON allows none after the last.
        if (car > 0)
            text += ',';
        const QByteArray n = QByteArray::number(car * 7 + 3);
        // The milliseconds run from 100 to 507, so they keep three digits without padding. Whole
        // doubles print without a point: car 3 has the speed 310.25 - 5.25, written 305. Car 0
        // steers "-0", which is valid JSON.
        text += R"({"Id":"bt-)" + n + R"(","SeriesId":1,"Number":")" + n +
                R"(","TimeOfDay":"2024-05-26T14:05:09.)" + QByteArray::number(100 + car * 37) +
                R"(-05:00","Speed":)" + QByteArray::number(310.25 - car * 1.75) + R"(,"RPM":)" +
                QByteArray::number(11800 + car * 13) + R"(,"Gear":6,"Brake":0,"Throttle":)" +
                QByteArray::number(98.5 - car) + R"(,"Steering":-)" + QByteArray::number(0.125 * car) +
                R"(,"HybridData":{"PctRemain":)" + QByteArray::number(61.5 + car) +
                R"(,"DeployActive":1,"RegenActive":0},"TireType":1})";
    }
    return text + "]}";
}

inline QByteArray BridgeLocationTelemetryListText()
{
    QByteArray text = R"({"Items":[)";
    for (int car = 0; car < 12; ++car) {
        if (car > 0)
            text += ',';
        const QByteArray n = QByteArray::number(car * 7 + 3);
        // The car index is spliced in between digits: longitude -86.2304512 for car 0,
        // -86.23114512 for car 11. LapFraction gets three digits, 0.123 to 0.794, and so stays
        // below 1.
        text +=
            R"({"Id":"lt-)" + n + R"(","SeriesId":1,"Number":")" + n +
            R"(","TimeOfDay":"2024-05-26T14:05:09.5Z","GPS":{"Longitude":-86.23)" + QByteArray::number(car) +
            R"(4512,"Latitude":39.79)" + QByteArray::number(car) +
            R"(8821,"Altitude":217.4,"Speed":301.2,"Satellites":14},"Acceleration":{"Longitudinal":-0.82,)"
            R"("Lateral":3.91,"Vertical":0.07},"Heading":271.25,"LapFraction":0.)" +
            QByteArray::number(123 + car * 61) + R"(,"LastTimeline":)" + QByteArray::number(car % 9) + "}";
    }
    return text + "]}";
}

// The mix a race sends: crossings and telemetry most, laps and results less.
inline QList<QByteArray> BridgeRecordTexts()
{
    // Counted in records this is five crossings, 24 telemetry items, two laps and one result. Each
    // call builds the texts again, so a timing loop should keep the list.
    return {BridgeLineCrossingText(),
            BridgeLineCrossingBatchText(),
            BridgeLapText(),
            BridgeResultsText(),
            BridgeBaseTelemetryListText(),
            BridgeLocationTelemetryListText(),
            BridgeLineCrossingText(),
            BridgeLapText()};
}
