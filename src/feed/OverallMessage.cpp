/*
 * Applies one overall results message to the car it names. ProcessOverall copies the fields into
 * an array, and mapLayout first moves those of shorter layouts to their full places, since all
 * later code reads by full-layout index. The car is then looked up by number and transponder,
 * applyOverall writes its values, and it is placed in the qualifying orders. A required field that
 * cannot be read stops the update part way, and the caller gets EndPass instead of a completed
 * lap. The session's total of passes is summed again in both cases.
 */
#include "common/DateTimeValue.h"
#include "feed/EquipmentCode.h"
#include "feed/FeedFieldError.h"
#include "feed/FeedFields.h"
#include "feed/FeedText.h"
#include "feed/QualifyingStandings.h"
#include "feed/ResultMessageFields.h"
#include "feed/TTimeGear.h"
#include "platform/TextLog.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

#include <array>

namespace {

using namespace ResultField;

enum Field {
    // Continues the shared ResultField numbering. The order matters, because mapLayout shifts this
    // whole range by one place.
    PushToPass = OffTrack + 1,
    PushToPassActive,
    TyreType,
    BestLapSpeed,
    LastLapSpeed,
    Field47,
    Field48,
    Field49,
    DriverId,
    FieldCount
};

using Fields = std::array<QByteArray, FieldCount>;

// Telemetry older than this no longer outranks the push-to-pass count and tyre of the message.
constexpr double StaleTelemetryDays = 2.0 / 1440.0;

// Carries what the full layout has no place for: the two pass counts, and whether the status came
// as text instead of a code.
struct Layout
{
    QByteArray passes;
    QByteArray timesPassed;
    bool textStatus = false;
};

// The fields of the shorter layouts at the places of the full one.
Layout mapLayout(Fields &f)
{
    Layout layout;
    const QByteArray &mark = f[Field48];
    // Here the places of the two speeds hold the passes and the push-to-pass count. They are
    // cleared once moved, or they would later be read as speeds.
    if (mark.isEmpty()) {
        layout.passes = f[BestLapSpeed];
        f[PushToPass] = f[LastLapSpeed];
        f[TyreType] = f[Field47];
        f[BestLapSpeed].clear();
        f[LastLapSpeed].clear();
    } else if (mark.size() == 1 && (std::isdigit(uchar(mark[0])) || QByteArray("APUW").contains(mark[0])) &&
               f[DriverId].contains('.')) {
        // A one-character mark with a decimal point in the DriverId place means the values sit
        // elsewhere: the driver id comes from Field49, and push-to-pass is set to not active.
        layout.passes = f[BestLapSpeed];
        layout.timesPassed = f[LastLapSpeed];
        f[PushToPass] = f[Field47];
        f[TyreType] = f[Field48];
        f[PushToPassActive] = "0";
        f[DriverId] = f[Field49];
        f[BestLapSpeed].clear();
        f[LastLapSpeed].clear();
        f[Field49].clear();
    } else if (f[DriverId].isEmpty() && !f[Field49].isEmpty()) {
        // One field is missing, so everything from OffTrack on moves up a place. Running from the
        // end copies each value before it is overwritten.
        for (int i = DriverId; i > OffTrack; --i)
            f[i] = f[i - 1];
        f[OffTrack].clear();
        layout.textStatus = true;
    }
    return layout;
}

// The first character alone decides, and a field starting with none of the four digits is kept as
// text. The field must not be empty, which the callers check.
QString tyreType(const QByteArray &field)
{
    switch (field[0]) {
    case '0':
        return QStringLiteral("Po");
    case '1':
        return QStringLiteral("Ao");
    case '2':
        return QStringLiteral("Wo");
    case '3':
        return QStringLiteral("Uo");
    }
    return fromFeedText(field);
}

// Distance per hour: a track length of 2.5 and a lap of 450000 ticks at 10 per millisecond, which
// is 45 seconds, give 200. The lap time must be above 0, as the callers ensure.
double lapSpeed(qint64 lapTime)
{
    const TSessionInfo &s = LiveSessionInfo;
    return s.TrackLength / (double(lapTime) / 1000 / s.TicksPerMs) * 3600;
}

// Throws on an unreadable value, which ends the update of the car in ProcessOverall.
double requiredDecimal(const QByteArray &field)
{
    const std::optional<double> value = FeedFields::decimalOf(field);
    if (!value)
        throw FeedFieldError(field, false);
    return *value;
}

// What one overall results message reads, by the protocol's number format.
struct Overall
{
    // A reference, so the array must outlive this object and already be mapped.
    const Fields &f;
    bool decimal;

    int number(int index) const { return TTimeGear::FieldToInt(f[index], !decimal); }
    qint64 number64(int index) const { return TTimeGear::FieldToInt64(f[index], !decimal); }
    bool present(int index) const { return !f[index].isEmpty(); }
};

void setPushToPass(TCompetitorInfo &c, const Overall &o, const QString &source, bool onlyChanges)
{
    const int value = o.number(PushToPass);
    // The condition limits only the log line; the value is stored either way. Logging comes first
    // because it shows the old count beside the new.
    if (!onlyChanges || value != c.PushToPass)
        LogFile().writeLine(QStringLiteral("using ") + source + QStringLiteral(" P2P for Car #") + c.Number +
                            QStringLiteral(" Push2Pass:") + QString::number(c.PushToPass) +
                            QStringLiteral(" new P2P:") + QString::number(value));
    c.PushToPass = value;
}

void applyOverall(TCompetitorInfo &c, int index, const Overall &o, const Layout &layout)
{
    const Fields &f = o.f;
    const TSessionInfo &s = LiveSessionInfo;
    const bool ovalQualifying = s.RunType == u"Q" && Track.Venue == u"I";
    // Laps and times are taken together, so a car never shows the lap count of one message with
    // the times of another.
    const auto takeLaps = [&] {
        c.Laps = o.number(Laps);
        c.LapTime = o.number64(LastLapTime);
        c.FastTime = o.number64(BestLapTime);
        c.FastLap = o.number(BestLap);
    };
    if (!ovalQualifying) {
        c.QualifyingPosition = FeedPosition(f[QRank], o.decimal);
        c.StartPosition = o.number(StartPosition);
        c.QLaps = o.number(Laps);
        // The loop below writes entries 0 to 4, so a shorter list is lengthened first.
        if (c.QualifyingLaps.size() < 5)
            c.QualifyingLaps.setLength(5);
        for (int i = 0; i < 5; ++i)
            c.QualifyingLaps[i].LapTime = o.number(WarmUpTime + i);
        c.QTime = o.number(QualifyingTime);
        const int code = layout.textStatus ? -1 : QualifyingStatusCode(f[Status], o.decimal);
        ApplyQualifyingStatus(c, index, code, fromFeedText(f[Status]));
        // An equal lap count is accepted here, so corrected times for the same lap get through; a
        // message that is behind the car is not. In the oval case below only a higher count is
        // taken.
        if (c.Laps <= o.number(Laps))
            takeLaps();
    } else if (c.Laps < o.number(Laps)) {
        takeLaps();
    }
    if (s.RunType != u"R") {
        // A gap given in laps is kept as sent, while other gaps go through the qualifying
        // formatting.
        if (f[BehindLeader].toUpper().contains("LAP")) {
            c.GapToLeader = fromFeedText(f[BehindLeader]);
            c.GapToPrevious = fromFeedText(f[BehindPreceding]);
        } else {
            SetQualifyingGapTexts(c, fromFeedText(f[BehindLeader]), fromFeedText(f[BehindPreceding]));
        }
    }
    if (Track.Oval || s.TimeOfDayText == u"0:00:00")
        c.Rank = FeedPosition(f[Rank], o.decimal);
    // The larger value wins, so a message that arrives late cannot turn the total back; pit stops
    // and last pit lap follow the same rule.
    c.ElapsedTime = std::max<qint64>(c.ElapsedTime, o.number64(TotalTime));
    if (f[PitStops] != "0")
        c.PitStops = std::max<qint64>(c.PitStops, o.number(PitStops));
    if (f[LastPitLap] != "0")
        c.LastPitLap = std::max<qint64>(c.LastPitLap, o.number(LastPitLap));

    const QByteArray &equipment = f[Equipment];
    // The engine letter is the third character, and it only fills an engine that is still unknown.
    if (equipment.size() > 4 && c.Engine.isEmpty() && IsEngineLetter(QChar::fromLatin1(equipment[2])))
        c.Engine = EngineMaker(QChar::fromLatin1(equipment[2]));
    TakeEntrantFields(c, f, !o.decimal);
    ReadPointFields(c, f, !o.decimal);
    TakeOffTrack(c, f[OffTrack]);

    // Fresh telemetry outranks the message's push-to-pass count and tyre.
    const bool stale = NowDateTimeValue() - c.Telemetry.ArrivalTime > StaleTelemetryDays;
    // A negative OT_Remain lets the message's count through even while telemetry is fresh.
    const bool takePushToPass = o.present(PushToPass) && (stale || c.Telemetry.OT_Remain < 0);
    if (!o.present(Field49) && !o.present(DriverId)) {
        if (takePushToPass)
            setPushToPass(c, o, QStringLiteral("$O"), false);
        if (o.present(TyreType) && stale)
            c.TireType = tyreType(f[TyreType]);
    }
    // Read the same way under both number formats, unlike the two pass counts that follow.
    ReadOptionalNumber(f[DriverId], false, c.DriverId);
    ReadOptionalNumber(layout.passes, !o.decimal, c.RacePassesTotal);
    ReadOptionalNumber(layout.timesPassed, !o.decimal, c.RacePassesPassed);
    if (o.present(DriverId)) {
        if (takePushToPass)
            setPushToPass(c, o, QStringLiteral("eTrovan $O"), true);
        if (o.present(PushToPassActive))
            c.OT_Status = f[PushToPassActive] == "1";
        if (o.present(TyreType) && stale)
            c.TireType = tyreType(f[TyreType]);
        // A speed in the message comes before one worked out from the lap time; with neither, the
        // old speed stays.
        if (o.present(LastLapSpeed))
            c.LapSpeed = requiredDecimal(f[LastLapSpeed]);
        else if (s.TrackLength > 0 && c.LapTime > 0)
            c.LapSpeed = lapSpeed(c.LapTime);
        if (o.present(BestLapSpeed))
            c.FastSpeed = requiredDecimal(f[BestLapSpeed]);
        else if (s.TrackLength > 0 && c.FastTime > 0)
            c.FastSpeed = lapSpeed(c.FastTime);
    }
}

} // namespace

FeedResult TTimeGear::ProcessOverall(const QByteArray &message)
{
    using Kind = FeedResult::Kind;
    TSessionInfo &session = LiveSessionInfo;
    // In these qualifying runs the message changes nothing, not even the total of passes.
    if (session.RunName == u"Brambo Qualifying" ||
        (session.Series == u"BRAMBO" && session.RunType == u"Q" && Track.Venue == u"I"))
        return FeedResult(Kind::EndPass);
    const FeedFields cut(message, FieldCount);
    Fields f;
    for (int i = 0; i < FieldCount; ++i)
        f[i] = cut[i];
    const Layout layout = mapLayout(f);
    const Overall o{f, decimalProtocol()};

    // An unreadable transponder does not reject the message; the lookup goes on with the car
    // number and -1.
    int transponder = -1;
    try {
        transponder = o.number(Transponder);
    } catch (const FeedFieldError &) {
    }
    const int index = FindCompetitor(fromFeedText(f[Number]).trimmed(), -1, true, transponder);
    if (index < 0)
        return FeedResult(Kind::EndPass);

    // Replaced only after both steps below succeed, so a message that breaks off does not report a
    // completed lap.
    FeedResult result(Kind::EndPass);
    try {
        applyOverall(LiveCompetitors[index], index, o, layout);
        PlaceInQualifyingOrders(index);
        result = FeedResult::lapCompleted(index);
    } catch (const std::exception &) {
        // A required field that does not read ends the message: what it changed stays, no order changes.
    }
    // Summed afresh over all cars, so a repeated message does not count its passes twice.
    int passes = 0;
    for (const TCompetitorInfo &c : LiveCompetitors)
        passes += c.RacePassesTotal;
    session.SessionValue = passes;
    return result;
}
