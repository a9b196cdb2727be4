#pragma once

#include <QString>

// What the input pass asks of the windows: the main window implements it, the defaults do nothing and
// answer "no replay", so the pass runs headless.
class PassServices
{
public:
    virtual ~PassServices() = default;

    // The main window's caption and the announcement status lines (the main window's and the map's).
    virtual void setCaption(const QString &) {}
    virtual void showAnnouncement(const QString &) {}

    // A replay file is loaded (its Play command is available); the gate leaves window refreshes out while it
    // plays at full speed.
    virtual bool replayLoaded() const { return false; }
    virtual bool replayGate() const { return false; }
    // Clicks Play: pauses a running replay, resumes a paused one.
    virtual void togglePlay() {}

    // The automatic layouts ("Practice Oval" ... "Race Road"): whether one is checked, and loading it.
    virtual bool layoutChecked(const QString &) const { return false; }
    virtual void loadLayout(const QString &) {}

    // Start/finish and pit control lines named by the feed, for the track definition and the maps.
    virtual void setTrackControlLines(const QString &, const QString &) {}
    virtual void redrawMapBackground() {}
    virtual void rebuildTables() {}
    // A session's track with logical or speed sections came: the live sections columns are laid out for it
    // when they do not fit its sections yet.
    virtual void fitLiveSectionsToTrack() {}
    virtual void refreshEventDrivenWindows() {}
    virtual void refreshSplitWindows() {}
    // The pass brought new laps: the lap order table takes them (the rows of laps changed since it was last
    // brought up to date) and the chart windows are told.
    virtual void refreshChartWindows() {}
    virtual void refreshBestLapWindows() {}
    // A car crossed the pit-in line or the blend line (the running order's blend list).
    virtual void addToBlendList(int) {}
    virtual void blendCarAtLine(int) {}
    // A completed lap the spreadsheet windows must hear of (the own car's, or any with "gap ahead" on).
    virtual bool excelWantsLap(int) const { return false; }
    virtual void notifyExcelNewLaps() {}
    // The session was cleared: the windows empty what they show of it.
    virtual void sessionCleared() {}
};
