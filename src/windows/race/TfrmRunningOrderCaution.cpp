// The caution tools: the field frozen at a line crossing, the start grid and restart orders, the blend list
// of the cars that left the pit lane, and the leader the blend list starts at.
#include "common/TimeText.h"
#include "mainwindow/DisplaySettings.h"
#include "platform/Dialogs.h"
#include "session/CompetitorRegistry.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/TrackLookups.h"
#include "windows/race/TfrmRunningOrder.h"

// Makes the rule by which OrderFromCrossings picks cars for a freeze, a start grid or a restart;
// the three differ here in requireCaution alone. The hidden cars, the flag and the check state are
// taken as they are at the call, whereas statusOf looks a car up when it is asked.
CarFilter TfrmRunningOrder::carFilter(bool gridOrRestart) const
{
    CarFilter filter;
    filter.hiddenCars = m_hiddenCars;
    filter.requireCaution = gridOrRestart;
    filter.flag = DisplaySessionInfo.TrackStatus;
    filter.hideInactive = checked("mnuHideInactive");
    filter.statusOf = [](const QString &number) -> std::optional<QString> {
        const qint32 index = FindCompetitor(number);
        // Two kinds of miss are kept apart: a number the registry does not know gives nullopt,
        // while a known car without an entry in the display list gives an empty status.
        if (index < 0)
            return std::nullopt;
        return DisplayCompetitors.isValidIndex(index) ? std::optional(DisplayCompetitors[index].Status)
                                                      : std::optional(QString());
    };
    return filter;
}

// Takes the field as it crossed the given line on the given lap and makes that the frozen order.
// An empty crossings argument is replaced by the list recorded in LapDetails for the same lap and
// line, if there is one.
void TfrmRunningOrder::FreezeAtCrossing(const TLineCrossings &crossings, qint64 time, int lap, int line)
{
    setChecked("mnuRestart", false);
    setChecked("mnuStartGrid", false);
    setChecked("mnuBlendLine", false);
    // Has to follow the three unchecks: with "mnuBlendLine" off it empties the blend list, so a
    // new freeze drops the blending done so far.
    optionsFromChecks();
    const TLineCrossings *list = &crossings;
    if (crossings.Crossings.isEmpty()) {
        if (const TLineCrossings *recorded = CrossingsAt(LapDetails, lap, line))
            list = recorded;
    }
    m_freezeLap = lap;
    m_freezeLine = line;
    // A later start grid or restart has to search for its own lap instead of using one found
    // before this freeze.
    m_orderFreezeLap = m_orderFreezeLine = -1;
    m_frozenOrder = OrderFromCrossings(*list, CrossingOrder::Freeze, carFilter(false), {});
    m_paint.titleColor = clSilver;
    UpdateTitles();
    setCaptionWhenFloating(FreezeCaption(m_frozenOrder, list->TimeLine, time, ticksPerMs()));
    startTimerIfIdle();
}

// Repeats the last freeze with the crossings recorded by now and the current session time. At ten
// ticks per millisecond, 12.3456 elapsed seconds become 123456 ticks. When the lap and line have
// no recorded crossings, both go to -1 and further calls return at once.
void TfrmRunningOrder::freezeAgain()
{
    if (m_freezeLap < 0 || m_freezeLine < 0)
        return;
    if (const TLineCrossings *list = CrossingsAt(LapDetails, m_freezeLap, m_freezeLine))
        FreezeAtCrossing(*list,
                         qint64(std::nearbyint(DisplaySessionInfo.ElapsedSeconds * 1000.0 * ticksPerMs())),
                         m_freezeLap, m_freezeLine);
    else
        m_freezeLap = m_freezeLine = -1;
}

void TfrmRunningOrder::PrepareFreeze()
{
    m_freezeLap = m_freezeLine = m_orderFreezeLap = m_orderFreezeLine = -1;
    m_frozenOrder.clear();
    UpdateTitles();
    startTimerIfIdle();
}

void TfrmRunningOrder::ClearFreeze()
{
    UpdateTitles();
    m_freezeLap = m_freezeLine = m_orderFreezeLap = m_orderFreezeLine = -1;
    setRefreshInterval(0);
    setWindowTitle(QStringLiteral("Running Order"));
    m_paint.titleColor = TitleColor;
    FillGrid();
}

void TfrmRunningOrder::Undo()
{
    m_hiddenCars.clear();
    m_frozenOrder.clear();
}

// Common gate of ApplyStartGrid and ApplyRestart. The timer is started before the elapsed time is
// tested, so it also runs while the session stands at zero; in that state the lap is dropped, to
// be searched again once time has passed.
bool TfrmRunningOrder::cautionOrderDue(const char *item)
{
    if (!checked(item))
        return false;
    startTimerIfIdle();
    if (DisplaySessionInfo.ElapsedSeconds <= 0) {
        m_orderFreezeLap = -1;
        return false;
    }
    return true;
}

// Orders the field by the crossings of the start grid lap. The lap and line found are kept between
// calls, and toggleMenuItem sets them to -1 to force a new search. Without crossings for them
// m_order stays as it was.
void TfrmRunningOrder::ApplyStartGrid()
{
    if (!cautionOrderDue("mnuStartGrid"))
        return;
    if (m_orderFreezeLap < 0 || m_orderFreezeLine < 0) {
        // The lap chain starts at the control line when the track names no start line of its own.
        m_orderFreezeLine = FindTimeLine(Track.StartLine.isEmpty() ? Track.ControlLine : Track.StartLine);
        m_orderFreezeLap = FindStartGridLap(LapDetails, m_orderFreezeLine);
    }
    if (const TLineCrossings *list = CrossingsAt(LapDetails, m_orderFreezeLap, m_orderFreezeLine)) {
        setCaptionWhenFloating(StartGridCaption(*list, ticksPerMs()));
        m_order = OrderFromCrossings(*list, CrossingOrder::StartGrid, carFilter(true), m_frozenOrder);
    }
    UpdateTitles();
}

// Orders the field by the crossings at the control line on the restart lap. Unlike the start grid,
// the line is set again at each call that gets past the gate, and just the lap is kept once found.
// When no crossings are found, the previous m_order stays.
void TfrmRunningOrder::ApplyRestart()
{
    if (!cautionOrderDue("mnuRestart"))
        return;
    m_orderFreezeLine = Track.ControlLineIndex;
    if (m_orderFreezeLap < 0)
        m_orderFreezeLap = FindRestartLap(LapDetails, m_orderFreezeLine);
    const TLineCrossings *list = CrossingsAt(LapDetails, m_orderFreezeLap, m_orderFreezeLine);
    if (!list) {
        setCaptionWhenFloating(QStringLiteral("Restart not found"));
        return;
    }
    m_order = OrderFromCrossings(*list, CrossingOrder::Restart, carFilter(true), m_frozenOrder);
    setCaptionWhenFloating(RestartCaption(m_order, *list, ticksPerMs()));
}

// The leader is passed as a function and not as a value, so that LeaderOnTrack runs when the blend
// list asks for it.
void TfrmRunningOrder::AddToBlendList(const TCompetitorInfo &car)
{
    m_blendList.addAtPitIn(car, !m_order.isEmpty(),
                           [] { return LeaderOnTrack(TrackOrder, *DisplayCompetitors); });
}

void TfrmRunningOrder::BlendCarAtLine(const TCompetitorInfo &car)
{
    if (!m_blendList.isStarted())
        return;
    if (!m_blendList.blendAtLine(car, PriorCarOnTrack(car, TrackAndPitOrder, *DisplayCompetitors))) {
        setWindowTitle(QStringLiteral("Could not find prior Car"));
        return;
    }
    FillGrid();
    if (checked("mnuBlendLine"))
        setWindowTitle(QStringLiteral("BlendedFreeze at: ") +
                       SecondsToTimeText(double(car.LastLineTime) / 1000.0 / ticksPerMs(), true, 4));
}

void TfrmRunningOrder::SetLeader()
{
    QString preselected;
    const QString title = grid().title(m_mouseCol);
    if (m_mouseCol > 0 && m_mouseRow > 0 && title.startsWith(u"Nr") && title != u"Nr-") {
        // Grid rows and list entries share one index, so the row under the mouse picks the car
        // directly; row 0 was ruled out above.
        const TRunningOrderArray &list = checked("mnuBlendLine") ? m_blendList.rows : m_frozenOrder;
        if (m_mouseRow < list.size())
            preselected = list[m_mouseRow].Number;
    }
    const auto answer = Dialogs::current().input(QStringLiteral("Select Leader"),
                                                 QStringLiteral("Enter Car Number of Leader"), preselected);
    if (const QString leader = answer.value_or(preselected).trimmed(); !leader.isEmpty())
        RotateTo(m_blendList.rows, leader);
    FillGrid();
}
