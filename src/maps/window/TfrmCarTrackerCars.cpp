// The track map's moving cars: the display timer's refresh and the commands that steer the estimate.
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/TfrmMain.h"
#include "mainwindow/WidgetSettings.h"
#include "maps/cars/CarPositionEstimator.h"
#include "maps/cars/MapCarsPass.h"
#include "maps/cars/MapRefreshCycle.h"
#include "maps/window/MapCanvas.h"
#include "maps/window/TfrmCarTracker.h"
#include "maps/window/TfrmPostPitCar.h"
#include "platform/Announcements.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/TextLog.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "setup/trackdef/GpsCalibration.h"
#include "setup/trackdef/MapPoints.h"
#include "ui/grid/TextMetrics.h"

// The helper accepts only handlers that take no argument and return nothing; a command with a
// parameter needs its own lambda, as bindMenuCommands writes them. The handler pointer is captured
// by value because the stored command outlives this call.
void TfrmCarTracker::bindCarCommands()
{
    const auto bind = [this](const char *name, void (TfrmCarTracker::*handler)()) {
        bindItem(name, [this, handler] { (this->*handler)(); });
    };
    bind("mnuCautionSpeed", &TfrmCarTracker::SetCautionSpeed);
    bind("mnuMinSpacing", &TfrmCarTracker::SetMinSpacing);
    bind("mnuSmoothing", &TfrmCarTracker::adjustSmoothing);
    bind("mnuUnstickCars", &TfrmCarTracker::UnstickCars);
    // "GPS Debug Info" shows its overlay at once.
    bind("mnuGPSShowCorners", &TfrmCarTracker::refreshmap);
}

// Collected afresh on each refreshmap from the window's fields, the transform and the settings, so
// a new scale or angle reaches the next pass without a cached copy to keep in step.
GpsCalibration TfrmCarTracker::gpsCalibration() const
{
    GpsCalibration gps;
    gps.SFLatitude = SFLatitude;
    gps.SFLongitude = SFLongitude;
    gps.LatitudeScale = LatitudeScale;
    gps.LongitudeScale = LongitudeScale;
    gps.RotationAdjustment = RotationAdjustment;
    gps.TrackMapStartIndex = TrackMapStartIndex;
    gps.MapScale = transform.MapScale;
    gps.Angle = Settings.Angle;
    gps.screenPoints = TrackScreenPoints;
    return gps;
}

// The timer is off while refreshmap runs and goes on again at the end, so a slow refresh is not
// overtaken by its own next tick. A refresh that fails is told in the title, and the steps after
// it still run, so the next tick tries again.
void TfrmCarTracker::refreshTick()
{
    DisplayTimer.setEnabled(false);
    Refreshing = true;
    if (!runGuarded(key() + QStringLiteral(".refreshmap"), [this] { refreshmap(); }))
        setWindowTitle(QStringLiteral("Error on RefreshMap"));
    Refreshing = false;
    // A negative period means that the present interval stays. The sign is tested before the cast,
    // since -1 as quint32 would become 4294967295 ms.
    const int period = RefreshPeriod(TimeFactor, Settings.RefreshInterval);
    if (period >= 0 && quint32(period) != DisplayTimer.interval())
        DisplayTimer.setInterval(quint32(period));
    DisplayTimer.setEnabled(true);
}

// Runs from refreshTick and directly from the "GPS Debug Info" item. The order matters: status
// changes are noted first, drawPass prepares the picture, the cars go on top of it, and only then
// is the picture shown.
void TfrmCarTracker::refreshmap()
{
    // m_resizedAt is valid only while a resize is pending. Until ResizeSettled accepts the elapsed
    // time, each call returns without drawing; invalidating it lets later calls pass straight
    // through.
    if (m_resizedAt.isValid()) {
        if (!ResizeSettled(m_resizedAt.elapsed()))
            return;
        m_resizedAt.invalidate();
    }
    // A new track or pit status colours the outline or the pit lane anew and shows its flag.
    const bool newStatus = DisplaySessionInfo.TrackStatus != m_shownTrackStatus;
    if (newStatus || DisplaySessionInfo.PitStatus != m_shownPitStatus) {
        // newStatus had to be worked out before this line; compared afterwards, the two values
        // would be equal and the flag would never change.
        m_shownTrackStatus = DisplaySessionInfo.TrackStatus;
        m_shownPitStatus = DisplaySessionInfo.PitStatus;
        RebuildBackground = true;
        if (newStatus)
            UpdateFlagImage();
    }
    if (transform.MapScale <= 0 || !m_imgTrack)
        return;
    // With "Track Data Points" the markers of earlier refreshes stay on the picture.
    if (!checked(QStringLiteral("mnuTrackDataPoints")))
        drawPass(nullptr, 0, 0, 0, 0);
    // With drawPass skipped for the data points, nothing above has made sure that there is a
    // picture to draw on.
    if (bmpBuffer.isNull())
        return;

    // input keeps only a pointer to this local, so it has to live until DrawMapCars has returned.
    const FontTextMetrics carFont(CarFont);
    MapCarsInput input;
    input.TrackScreenPoints = TrackScreenPoints;
    input.PitScreenPoints = PitScreenPoints;
    input.TrackMapPointCount = outline().size();
    input.MapScale = transform.MapScale;
    input.carFont = &carFont;
    input.CautionSpeed = Settings.CautionSpeed;
    input.MinSpacing = Settings.MinSpacing;
    input.GPSSpeedThreshold = Settings.GPSSpeedThreshold;
    input.GPSSize = Settings.GPSSize;
    input.SlowThreshold = Settings.SlowThreshold;
    input.gps = gpsCalibration();
    input.PlaybackSpeed = TimeFactor;
    input.EdgeWidth = Settings.EdgeWidth;
    input.CarFont = CarFont;
    MarkerColours &colours = input.colours;
    colours.DefaultCarColor = DefaultCarColor;
    colours.PitColor = PitColor;
    colours.BGColor = Settings.BGColor;
    colours.LeaderColor = Settings.LeaderColor;
    colours.SlowColor = Settings.SlowColor;
    colours.TeamColor = Settings.TeamCarColor;
    colours.HighlightColor = HighlightColor;
    colours.PassAroundColor = PassAroundColor;
    colours.AlternateTireColor = AlternateTireColor;
    colours.Top6Color = Settings.Top6Color;
    colours.NonTop6Color = Settings.NonTop6Color;
    colours.ProjP1Color = Settings.ProjP1Color;
    colours.BumpColor = Settings.BumpColor;
    colours.CarAlpha = Settings.CarAlpha;
    input.checked = checkedThisPass();
    input.SmoothFactor = Settings.SmoothFactor;
    input.PostPitSize = Settings.PostPitSize;
    input.PostPitCarColor = Settings.PostPitCarColor;
    const auto *postPit =
        qobject_cast<TfrmPostPitCar *>(m_main.programWindow(QStringLiteral("frmPostPitCar")));
    // Without an open post-pit window the cast gives null, and the second car's fields keep the
    // defaults of MapCarsInput.
    if (postPit) {
        input.PostPit2Car = postPit->secondCar();
        input.PostPit2Start = postPit->secondStart();
        input.PostPit2Range = postPit->secondRange();
        input.PostPit2Color = ColorValue(postPit->secondColor());
    }
    // The log time goes in here and comes back in the outcome, which carries it from one refresh
    // to the next.
    input.GPSDebugLogTime = GPSDebugLogTime;
    const MapCarsOutcome outcome = DrawMapCars(bmpBuffer, input, Clock::system());
    GPSDebugLogTime = outcome.GPSDebugLogTime;
    for (const QString &notice : outcome.gpsNotices)
        Announcements::program().post(notice);

    m_imgTrack->setImage(bmpBuffer);
    // An empty caption from the pass means that it has nothing special to tell, so the track's
    // name and length are shown.
    applyCaption(outcome.caption.isEmpty()
                     ? MapCaption(Track.TrackName, Track.TrackLength, DisplaySessionInfo.Metric)
                     : outcome.caption);
}

void TfrmCarTracker::SetCautionSpeed()
{
    bool number = false;
    const double speed =
        Dialogs::current()
            .inputBox(QStringLiteral("Caution Speed"), QStringLiteral("Full Course Caution Speed (mph)"),
                      QString::number(Settings.CautionSpeed))
            .trimmed()
            .toDouble(&number);
    if (number)
        Settings.CautionSpeed = speed;
    else
        Dialogs::current().showMessage(
            QStringLiteral("Failed to set caution speed, please enter numeric mph"));
}

void TfrmCarTracker::SetMinSpacing()
{
    bool number = false;
    const double spacing = Dialogs::current()
                               .inputBox(QStringLiteral("Minimum Spacing"),
                                         QStringLiteral("Distance between Cars. <5: auto space"),
                                         QString::number(Settings.MinSpacing, 'f', 2))
                               .trimmed()
                               .toDouble(&number);
    // An answer that is not a number is dropped without a message, unlike in SetCautionSpeed.
    if (number)
        Settings.MinSpacing = spacing;
}

void TfrmCarTracker::adjustSmoothing()
{
    bool number = false;
    const int factor = Dialogs::current()
                           .inputBox(QStringLiteral("Smooth Factor"), QStringLiteral("Smooth Factor"),
                                     QString::number(Settings.SmoothFactor))
                           .trimmed()
                           .toInt(&number);
    // toInt takes whole numbers only, so "2.5" ends here with the old factor and without a redraw.
    if (!number)
        return;
    Settings.SmoothFactor = factor;
    RebuildBackground = true;
    DrawMap();
}

// The leading :: picks the free function; without it the name would find this method, which takes
// no arguments. Clearing Drawing and starting the timer also gets the window going again if a
// refresh left the timer off.
void TfrmCarTracker::UnstickCars()
{
    ::UnstickCars(*DisplayCompetitors, Track);
    Drawing = false;
    DisplayTimer.setEnabled(true);
}
