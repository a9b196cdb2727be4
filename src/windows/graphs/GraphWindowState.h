#pragma once

#include "common/Colors.h"
#include "platform/Clock.h"
#include "platform/TPulTimer.h"
#include "ui/chart/ChartDoc.h"
#include "windows/graphs/DriverLogRows.h"
#include "windows/graphs/GraphBuilders.h"
#include "windows/graphs/GraphMenu.h"
#include "windows/graphs/LapSeriesProgress.h"
#include "windows/graphs/WeatherOverlays.h"

#include <QHash>
#include <QStringList>
#include <functional>

class DbConnection;
class QAction;

// Everything of a graph window that its menu, its refresh and its chart builders work on, without the
// window: the fields below, the chart popup, the chart as data, the caption and the update timer. The
// window (a frame) owns one, shows its caption, draws its chart and tells it whether it is shown.
class GraphWindowState
{
public:
    GraphWindowState();
    GraphWindowState(const GraphWindowState &) = delete;
    GraphWindowState &operator=(const GraphWindowState &) = delete;

    // The window's fields. Only GraphLineWidth, GraphPointSize, MaxLapsToGraph, DisplayDuration, TelemLaps
    // and BaseLapColor are saved with the window's settings.
    QString CompareCarNumber;        // the "vs Specific Car" reference of the gap analysis
    QString HighlightedSeries;       // title of the series a click highlighted: the car the car popup edits
    qint32 UserAverageLapTime = 0;   // ticks; 0 or less: the gap analysis takes its own average
    double DisplayDuration = 300000; // ms of the telemetry chart against time of day
    qint32 TelemLaps = 2;            // laps of the telemetry chart against lap distance
    double TimeRangeStart = 0;       // seconds of the day; 0 until set
    double TimeRangeEnd = 0;
    QStringList CarList; // car numbers charted, in chart order
    // Virtual cars of the gap analysis ("L", number + "L", number + "G" + offset), sorted ignoring case.
    QStringList VirtualCars;
    QString BaseLapCarNumber;
    qint32 BaseLapNumber = 0;
    qint32 CompareLapNumber = 0;
    qint32 GraphLineWidth = 1;
    qint32 GraphPointSize = 3;
    qint32 MaxLapsToGraph = 0;
    qint32 ExtrapolateLaps = 0;    // laps the gap analysis extrapolates; 0 or less: none
    TColor BaseLapColor = 8421504; // grey

    // A right click highlighted a legend entry: the next context menu is the car's style popup, until a
    // left click on the chart brings the chart popup back.
    bool carPopupNext = false;

    GraphMenu menu;
    ChartDoc chart;
    QString caption = QStringLiteral("Graphing Analysis");
    // Refreshes the chart every 30 s once the weather chart was chosen (the chart menu starts it).
    TPulTimer tmrUpdate;

    // Whether the window is shown to the user (the frame's isShownToUser()); a refresh of a window that is
    // not does nothing. Unset: shown.
    std::function<bool()> shown;
    // Draws the chart once at the end of a refresh (QtChartView::setDoc).
    std::function<void(const ChartDoc &)> draw;
    // Lets the view go of the chart's points before a refresh changes them (QtChartView::releasePoints), so
    // that adding the new laps' points copies none of the points drawn.
    std::function<void()> releasePoints;
    // The wall clock of the telemetry chart's build time and "TOD Filter".
    const Clock *clock = &Clock::system();
    // The session database the "By Driver" charts read; unset or null while none is open.
    std::function<DbConnection *()> sessionDatabase;
    // The weather readings the overlays have read so far; emptied when the session is cleared.
    WeatherRows weatherRows;
    // The lap and section log rows the "By Driver" charts have read so far, and what the lap charts have
    // drawn of each car's laps; forgotten with forgetLaps().
    DriverLogRows sessionLogRows{DriverLog::Laps};
    DriverLogRows sectionLogRows{DriverLog::Sections};
    LapSeriesProgress lapProgress;

    // What the refresh dispatches to; the program's tables, which a test may replace.
    QList<GraphBuilderRow> builders = GraphBuilders();
    QList<GraphOverlayRow> overlays = GraphOverlays();

    bool checked(const QString &item) const { return menu.isChecked(item); }
    bool isShown() const { return !shown || shown(); }
    // Draws the chart as it stands, its lap status bands brought in line with its bottom axis: after a
    // change that needs no build (a highlight, a zoom, an axis range).
    void redraw();
    // Forgets the log rows read and the laps drawn: the next refresh reads and draws every lap once (the
    // session was cleared or laps were edited).
    void forgetLaps();

    // The command a command item runs; registering it enables the item.
    void setCommand(const QString &item, std::function<void(QAction *)> command);
    void runCommand(QAction *item);

    // A virtual car added once (ignoring case) at its sorted place, or taken away.
    void addVirtualCar(const QString &entry);
    void removeVirtualCar(const QString &entry);

private:
    QHash<QString, std::function<void(QAction *)>> m_commands;
};
