#pragma once

#include "session/CompetitorInfo.h"
#include "session/LapRecords.h"
#include "session/SessionInfo.h"
#include "session/TrackRecords.h"
#include "windows/strategy/PitStopRows.h"

#include <QStringList>

// A small race for the pit stop table: a track of three sections (S1, pit-in "PI" as the in-lap section,
// pit-out "PO" as the out-lap section), one tick per millisecond, cars whose laps all take 60 s with
// sections of 20 s, and stops as pit-lane passages.
class PitStopFixture
{
public:
    PitStopFixture()
    {
        session.RunType = QStringLiteral("R");
        session.TicksPerMs = 1;
        session.TrackLength = 2.5;
        track.TrackLength = 2.5;
        for (const char *name : {"S1", "PI", "PO"}) {
            TSectionData section;
            section.Name = QString::fromLatin1(name);
            section.Type = QStringLiteral("S");
            track.SectionList.append(section);
        }
        track.InLapIndex = 1;
        track.OutLapIndex = 2;
        track.PitControlLine = track.ControlLine;
    }

    // Laps 0..laps, lap k ending at k minutes, in position `rank`.
    TCompetitorInfo &addCar(const QString &number, int laps, int rank = 1)
    {
        TCompetitorInfo car;
        car.Number = number;
        car.LastName = QStringLiteral("Driver ") + number;
        car.Laps = laps;
        car.Rank = rank;
        for (int k = 0; k <= laps; ++k) {
            TLapTimes lap;
            lap.Lap = k;
            lap.Rank = rank;
            lap.LapTime = k > 0 ? 60000 : 0;
            lap.ElapsedTime = qint64(k) * 60000 + rank;
            lap.TOD = 36000000 + lap.ElapsedTime;
            lap.LapStatus = QStringLiteral("T");
            lap.TrackStatus = QStringLiteral("G");
            for (int i = 0; i < 3; ++i) {
                TSectionTimes section;
                section.SectionTime = 20000;
                lap.Sections.append(section);
            }
            car.LapList.append(lap);
        }
        competitors.append(car);
        return competitors.last();
    }

    static void addStop(TCompetitorInfo &car, int lap, qint64 laneTicks = 30000)
    {
        TSectionTimes stop;
        stop.Lap = lap;
        stop.SectionTime = laneTicks;
        stop.ElapsedTime = qint64(lap) * 60000;
        stop.TrackStatus = QStringLiteral("G");
        car.PitStopList.append(stop);
    }

    PitStopBuild build(ResultTable &table)
    {
        if (table.fieldCount() == 0)
            MakePitStopTable(table, track);
        const PitStopInputs inputs{competitors, session,  track,  lapOrder,
                                   followed,    pitStart, pitEnd, options};
        return BuildPitStopRows(inputs, table);
    }

    // The value of a field in the row of (car, lap); an invalid QVariant for none.
    static QVariant value(const ResultTable &table, const QString &car, int lap, const char *field)
    {
        const int row = table.locate({table.fieldIndex(u"Car"), table.fieldIndex(u"Lap")}, {car, lap});
        return row < 0 ? QVariant() : table.value(row, table.fieldIndex(QString::fromLatin1(field)));
    }

    ArrayOfCompetitors competitors;
    TSessionInfo session;
    TTrackData track;
    DynArray<DynArray<TLapInfo>> lapOrder;
    QString followed;
    int pitStart = 0;
    int pitEnd = 1;
    PitStopOptions options;
};
