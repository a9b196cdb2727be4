#include "mainwindow/DisplayPass.h"

#include "platform/TextLog.h"
#include "session/GapOnTrack.h"
#include "session/LapEdits.h"
#include "session/LapInfoTable.h"
#include "session/ModelGlobals.h"

#include <QCoreApplication>

DisplayNotice &DisplayNotice::program()
{
    static DisplayNotice *notice = [] {
        auto *created = new DisplayNotice;
        if (QCoreApplication *application = QCoreApplication::instance())
            created->moveToThread(application->thread());
        return created;
    }();
    return *notice;
}

DisplayPass::DisplayPass(DisplayNotice &notice)
    : m_notice(notice)
{
}

bool DisplayPass::run(const Inputs &inputs)
{
    if (DisplayBusy) {
        DisplayBusy = false;
        return false;
    }
    DisplayBusy = true;
    m_inPass = true;
    m_pending = DisplayChange::Caption | DisplayChange::SessionStatus;
    if (!inputs.replayGate) {
        m_pending |= DisplayChange::Scoreboard | DisplayChange::LiveSections | DisplayChange::PitStops;
        if (inputs.timeCardsWaiting)
            m_pending |= DisplayChange::TimeCards;
        if (NewLapData)
            refreshChartWindows(LapTableWork::NewLaps);
        if (NewFastLap)
            RefreshBestLapWindows();
        if (std::exchange(m_excelNewLapPending, false))
            m_pending |= DisplayChange::ExcelLaps;
        if (NewSectionData)
            RefreshSplitWindows();
        if (std::exchange(LapsEdited, false))
            m_pending |= DisplayChange::LapEdits;
    }
    m_inPass = false;
    m_lastPassChanges = std::exchange(m_pending, {});
    // A subscriber's failure must not leave the pass marked busy or stop the next one.
    try {
        Q_EMIT m_notice.changed(m_lastPassChanges);
    } catch (const std::exception &error) {
        LogFile().writeLine(QStringLiteral("*** Error in UpdateDisplays: ") +
                            QString::fromLocal8Bit(error.what()));
    }
    DisplayBusy = false;
    return true;
}

void DisplayPass::RefreshChartWindows()
{
    refreshChartWindows(LapTableWork::Whole);
}

void DisplayPass::refreshChartWindows(LapTableWork work)
{
    NewLapData = false;
    if (LiveSessionInfo.RunType == u"R") {
        try {
            // A pass takes the laps changed since the last one; a command (options, a section minimum, the
            // replay, the results) may have changed any lap, so it rebuilds the table.
            if (work == LapTableWork::NewLaps)
                UpdateLapInfoTable();
            else
                BuildLapInfoTable(false);
        } catch (const std::exception &) {
            // The lap table is rebuilt at the next lap; the charts draw what they have.
        }
    }
    add(DisplayChange::ChartWindows);
}

void DisplayPass::RefreshBestLapWindows()
{
    NewFastLap = false;
    add(DisplayChange::BestLapWindows);
}

void DisplayPass::RefreshSplitWindows()
{
    NewSectionData = false;
    add(DisplayChange::SplitWindows);
}

void DisplayPass::RefreshEventDrivenWindows()
{
    // Found before the notice: the windows it wakes read it.
    LiveSessionInfo.LastCarOnLeadLap = FindLastCarOnLap();
    add(DisplayChange::EventDrivenWindows);
}

void DisplayPass::add(DisplayChanges changes)
{
    if (m_inPass)
        m_pending |= changes;
    else
        Q_EMIT m_notice.changed(changes);
}
