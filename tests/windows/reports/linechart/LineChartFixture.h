#pragma once

#include "session/ModelGlobals.h"
#include "session/TrackSettings.h"
#include "windows/reports/linechart/LineChartGrid.h"
#include "windows/reports/linechart/LineChartPlacement.h"

#include <QStringList>
#include <gtest/gtest.h>

// A clock one second further at every reading, so that every slot the placement asks for is added.
class SteppingClock : public Clock
{
public:
    QDateTime now() const override { return m_now = m_now.addSecs(1); }

private:
    mutable QDateTime m_now = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
};

// A track of the named timelines (the first is the control line), each its own track line 100 m further,
// with competitors added by number; one tick per millisecond, the session started at 10:00.
class LineChartTest : public ::testing::Test
{
protected:
    static constexpr qint32 Start = 10 * 3600 * 1000;

    void SetUp() override
    {
        ResetModelGlobals();
        ResetTrackSettings();
        LiveSessionInfo.SessionCode = QStringLiteral("R1");
        LiveSessionInfo.TicksPerMs = 1;
        LiveSessionInfo.StartTime = Start;
        setLines({"SF"});
    }
    void TearDown() override
    {
        ResetTrackSettings();
        ResetModelGlobals();
    }

    static void setLines(std::initializer_list<const char *> names)
    {
        Track.TimeLines = {};
        double distance = 0;
        for (const char *name : names) {
            TTimeLine line;
            line.Name = QString::fromLatin1(name);
            line.TrackLine = line.Name;
            line.LapDistance = distance;
            distance += 100;
            Track.TimeLines.append(line);
        }
        Track.ControlLine = Track.TimeLines[0].Name;
        Track.ControlLineIndex = 0;
    }
    static void addCar(const QString &number, qint32 rank = 0, qint32 chartPosition = 0)
    {
        TCompetitorInfo car;
        car.Number = number;
        car.Rank = rank;
        car.LineChartLap = chartPosition;
        LiveCompetitors.append(car);
    }

    // Slots as "slot line=cars,…", lists without crossings left out, slots joined by " | ".
    static QString dump()
    {
        QStringList slots;
        for (qsizetype slot = 0; slot < LapDetails.size(); ++slot) {
            QStringList lists{QString::number(slot)};
            for (const TLineCrossings &list : LapDetails[slot].LineCrossings) {
                QStringList cars;
                for (qsizetype k = 0; k <= list.LastCrossing && k < list.Crossings.size(); ++k)
                    cars << list.Crossings[k].Number;
                if (!cars.isEmpty())
                    lists << list.TimeLine + u'=' + cars.join(u',');
            }
            slots << lists.join(u' ');
        }
        return slots.join(QStringLiteral(" | "));
    }

    SteppingClock m_clock;
    LineChartGrid m_grid;
    LineChartPlacement m_placement{m_grid, m_clock};
};
