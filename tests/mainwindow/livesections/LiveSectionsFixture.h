#pragma once

#include "mainwindow/livesections/LiveSectionsContext.h"
#include "mainwindow/livesections/LiveSectionsLayout.h"
#include "mainwindow/livesections/LiveSectionsRow.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/TextMetrics.h"
#include "session/OrderTestModel.h"

// A 1.5-mile track of three timed sections and a speed trap, a live model of numbered cars, and the live
// sections grid over them with every column 60 pixels wide.
//   S1 SF→I1 ends at 800 m, S2 I1→I2 ends at 2000 m (past three quarters of the lap), S3 I2→SF closes the
//   lap, SP1 is a speed trap inside S2.
class LiveSectionsFixture : public OrderTestModel
{
protected:
    enum Section { S1, S2, S3, SP1, SectionCount };

    void SetUp() override
    {
        OrderTestModel::SetUp();
        Track.TrackLength = 1.5;
        Track.ControlLine = QStringLiteral("SF");
        Track.PitControlLine = QStringLiteral("SFP");
        addSection(QStringLiteral("S1"), QStringLiteral("I1"), 800, QStringLiteral("S"), 0.5);
        addSection(QStringLiteral("S2"), QStringLiteral("I2"), 2000, QStringLiteral("S"), 0.5);
        addSection(QStringLiteral("S3"), QStringLiteral("SF"), 2414, QStringLiteral("S"), 0.5);
        addSection(QStringLiteral("SP1"), QStringLiteral("T2"), 1200, QStringLiteral("T"), 0.1);
        for (TArrayOfScoreboard *order : {&ResultsOrder, &BestTimeOrder, &TrackAndPitOrder, &ProjectedOrder})
            order->setLength(1);
        LiveSessionInfo.RunType = QStringLiteral("P");
        LiveSessionInfo.TrackLength = 1.5;
        LiveSessionInfo.ElapsedSeconds = 1000;
        LiveSessionInfo.FlagStatus = QStringLiteral("G");
        options.digits = 3;
        options.holdTime = 0;
        options.trackSections = true;
        options.speedSections = true;
        layout(LiveLayoutSender::Program);
        for (int column = 0; column < grid.columnCount(); ++column)
            grid.setColumnWidth(column, 60);
    }

    static void addSection(const QString &name, const QString &end, double endMetres, const QString &type,
                           double miles)
    {
        TSectionData section;
        section.Name = name;
        section.End = end;
        section.LapDistance = endMetres;
        section.Type = type;
        section.Length = miles;
        Track.SectionList.append(section);
        Track.Sections = int32_t(Track.SectionList.size());
    }

    // A car ranked at the next position of the results order.
    TCompetitorInfo &rankedCar(const char *number)
    {
        TCompetitorInfo &car = addCar(QString::fromLatin1(number));
        car.Rank = int32_t(LiveCompetitors.size());
        ResultsOrder.append(TScoreboard{car.Number, int32_t(LiveCompetitors.size() - 1), 0});
        return car;
    }

    // Lap n of the car with its section times (0 = not run) ending at the given session ticks.
    static TLapTimes &setLap(TCompetitorInfo &car, int n, std::initializer_list<qint64> times, qint64 elapsed = 0,
                             const QString &flag = QString())
    {
        if (car.LapList.size() <= n)
            car.LapList.setLength(n + 1);
        TLapTimes &lap = car.LapList[n];
        lap.Lap = n;
        lap.Sections.setLength(SectionCount);
        int s = 0;
        for (qint64 time : times) {
            lap.Sections[s].SectionTime = time;
            lap.Sections[s].ElapsedTime = elapsed;
            lap.Sections[s].TrackStatus = flag;
            ++s;
        }
        return lap;
    }

    static TLapTimes sectionLap(std::initializer_list<qint64> times)
    {
        TLapTimes lap;
        lap.Sections.setLength(SectionCount);
        int s = 0;
        for (qint64 time : times)
            lap.Sections[s++].SectionTime = time;
        return lap;
    }

    void layout(LiveLayoutSender sender)
    {
        SetupLiveSectionsColumns(grid, sender, inputs());
    }

    LiveLayoutInputs inputs() const { return {Track, options, metrics, LiveSessionInfo.RunType}; }

    // The context of a refresh over the model as it is now.
    LiveSectionsContext context() const
    {
        SelectDisplayView();
        LiveSectionsContext context = LiveSectionsContext::fromModel(options, paint);
        context.clockMilliseconds = clockMilliseconds;
        return context;
    }

    // The writes of one car's row, and the last text written to a column, by title.
    LiveRowWrites row(TCompetitorInfo &car, const QString &section = QString(), int rowNumber = 1)
    {
        const LiveSectionsContext c = context();
        return LiveSectionLine(car, section, rowNumber, LiveColumns(grid), c);
    }
    std::optional<QString> textOf(const LiveRowWrites &writes, const QString &title) const
    {
        const int column = grid.findTitle(title);
        std::optional<QString> text;
        for (const LiveCellWrite &write : writes.cells) {
            if (write.column == column)
                text = write.text;
        }
        return text;
    }
    QString text(const LiveRowWrites &writes, const QString &title) const
    {
        return textOf(writes, title).value_or(QStringLiteral("<none>"));
    }
    bool underlined(const LiveRowWrites &writes, const QString &title) const
    {
        const int column = grid.findTitle(title);
        bool underline = false;
        for (const LiveCellWrite &write : writes.cells) {
            if (write.column == column)
                underline = write.underline;
        }
        return underline;
    }

    LiveSectionsOptions options;
    GridPaintSettings paint;
    FixedTextMetrics metrics;
    int clockMilliseconds = 1;
    GridModel grid;
};
