#pragma once

#include "feed/TTimeGear.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/SectionBests.h"

#include <algorithm>
#include <vector>

// A short race of two classes fed through the decoder into the live model (one tick per millisecond, no
// database), in which the car entered first leads nothing. Each car laps at its own constant pace until
// 545 s:
//
//   car  class  lap     laps  at the flag
//    3   GTP    92 s    5     2nd, on the lead lap (entered first)
//    5   GTD   175 s    3     4th, 2 laps down
//    7   GTP    90 s    6     1st: leads the race and GTP
//    9   GTD   120 s    4     3rd, 1 lap down: leads GTD
//
// run() decodes it without a database; a test with one feeds lines() through its own decoder. A "LAP"
// section of the model's track (addLapSection) carries each lap's time as its section time.
class TwoClassRace
{
public:
    struct Car
    {
        const char *number;
        const char *className;
        int lapMs;
    };
    static constexpr Car Cars[] = {
        {"3", "GTP", 92000}, {"5", "GTD", 175000}, {"7", "GTP", 90000}, {"9", "GTD", 120000}};
    static constexpr int EndMs = 545000;

    static void run()
    {
        const bool writing = WriteToDatabase;
        WriteToDatabase = false;
        LiveSessionInfo.SessionCode = QStringLiteral("RA.1");
        LiveSessionInfo.RunType = QStringLiteral("R");
        TTimeGear gear;
        gear.OptionBoxes.buildDefaults();
        gear.OptionBoxes.setChecked(FeedOption::TenthMs, false);
        QByteArray buffer;
        for (const QByteArray &line : lines()) {
            buffer += line + "\r\n";
            gear.ProcessMessage(buffer);
        }
        WriteToDatabase = writing;
        // The race brings no section messages: the best sections are those the program's recalculation
        // takes from the laps.
        for (TCompetitorInfo &car : LiveCompetitors)
            RecalculateBestSection(car, -1);
    }

    // Gives the model's track one section, "LAP", the whole lap.
    static void addLapSection()
    {
        TSectionData lap;
        lap.Name = QStringLiteral("LAP");
        lap.Type = QStringLiteral("S");
        lap.Length = 2.0;
        Track.SectionList.append(lap);
        Track.Sections = 1;
    }

    static TCompetitorInfo &car(const char *number)
    {
        return LiveCompetitors[FindCompetitor(QString::fromLatin1(number))];
    }

    static int indexOf(const char *number) { return FindCompetitor(QString::fromLatin1(number)); }

    // The race's `$E` entries and its `$C` laps in time order, of session "RA.1".
    static QList<QByteArray> lines()
    {
        QList<QByteArray> lines;
        int id = 0;
        for (int c = 0; c < int(std::size(Cars)); ++c)
            lines << line(QStringLiteral("$E|N|%1|RA.1|%2|%3|Driver %2|%4|4|%5|USA|Sponsor|D1H1H1F|Veteran")
                              .arg(hex(++id), QLatin1StringView(Cars[c].number), hex(0xF001 + c), hex(c + 1),
                                   QLatin1StringView(Cars[c].className)));
        // Each crossing in time order, ranked by laps and then by who completed them first.
        struct Crossing
        {
            int at;
            int car;
        };
        std::vector<Crossing> crossings;
        for (int c = 0; c < int(std::size(Cars)); ++c)
            for (int at = Cars[c].lapMs; at <= EndMs; at += Cars[c].lapMs)
                crossings.push_back({at, c});
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing &a, const Crossing &b) { return a.at < b.at; });
        std::vector<int> laps(std::size(Cars), 0);
        std::vector<int> lastAt(std::size(Cars), 0);
        for (const auto &[at, c] : crossings) {
            ++laps[c];
            lastAt[c] = at;
            int rank = 1;
            for (int other = 0; other < int(std::size(Cars)); ++other)
                rank +=
                    other != c && (laps[other] > laps[c] || (laps[other] == laps[c] && lastAt[other] < at));
            // Rank, number, transponder, laps, elapsed, lap time (also the fast time, of lap 1), overall
            // rank.
            lines << line(
                QStringLiteral("$C|N|%1|RA.1|%2|%3|%4|%5|%6|%7|T|%7|1|0|0|0|0|%8|%7|Active|G|0|0|%8|0|"
                               "Driver %3|A")
                    .arg(hex(++id), hex(rank), QLatin1StringView(Cars[c].number), hex(0xF001 + c),
                         hex(laps[c]), hex(at), hex(Cars[c].lapMs), hex(c + 1)));
        }
        return lines;
    }

private:
    static QString hex(qint64 value) { return QString::number(value, 16).toUpper(); }

    static QByteArray line(const QString &fields) { return fields.toLatin1().replace('|', '\xa6'); }
};
