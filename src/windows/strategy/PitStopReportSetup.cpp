/*
 * Builds the window behaviour, the report page options and the cell paint that the pit stop
 * reports start from. The paint is a copy of global settings and session values, so a later change
 * shows up only after it is taken again.
 */
#include "windows/strategy/PitStopReportSetup.h"

#include "mainwindow/DisplaySettings.h"
#include "mainwindow/TemplateSettings.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

#include <algorithm>

AnalysisTraits PitStopReportTraits()
{
    AnalysisTraits traits;
    traits.close = AnalysisTraits::Close::HideWhenFloating;
    traits.focusMainOnHide = true;
    return traits;
}

ReportOptions PitStopReportOptions()
{
    ReportOptions options;
    options.page = ReportPage::DataSet;
    options.copyTextCaption = QStringLiteral("Copy To Clipboard");
    options.closeShortcut = QKeySequence(Qt::SHIFT | Qt::Key_F2);
    return options;
}

PitStopPaint PitStopPaintFromModel()
{
    // The window colour and the coloured-rows switch are not set here and keep their defaults,
    // white and off, unless the caller fills them in.
    PitStopPaint paint;
    paint.shadedRowColor = ShadedRowColor;
    paint.teamCarColor = TeamCarColor;
    paint.highlightColor = HighlightColor;
    paint.defaultCarColor = DefaultCarColor;
    paint.alternateTireColor = AlternateTireColor;
    paint.followedCars = FollowedCars;
    paint.minimumRequiredPitTime = MinimumRequiredPitTime;
    paint.pitBoxToPitOutTime = PitBoxToPitOutTime;
    // At least 1, since a factor of 0 would turn every pit lane time into 0 ticks and paint it as
    // too short.
    paint.ticksPerMs = std::max(1, int(LiveSessionInfo.TicksPerMs));
    paint.decimals = LiveSessionInfo.Decimals;
    paint.showMinutes = ShowMinutes;
    return paint;
}
