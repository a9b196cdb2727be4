#pragma once

#include "windows/reports/scoreboard/ScoreboardSessionValues.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <array>

class TextMetrics;

// The session panel's labels, caption and value in pairs.
enum class PanelLabel {
    labSession,
    valSession,
    labSessionTime,
    valSessionTime,
    labTimeToGo,
    valTimeToGo,
    labGreenTime,
    valGreenTime,
    labYellowTime,
    valYellowTime,
    labYellowPeriods,
    valYellowPeriods,
    labTimeOfDay,
    valTimeOfDay,
    labTotalLaps,
    valTotalLaps,
    Count
};
constexpr int PanelLabelCount = int(PanelLabel::Count);

struct SessionPanelInput
{
    QString runType;
    QString series;
    bool oval = false;
    QString timeToGoText;
    int lapsToGo = 0;
    ScoreboardSessionValues values;
    QSize logo1; // empty: the logo is hidden
    QSize logo2;
    QSize flag;
    int parentWidth = 0;  // the window's client width (the strip spans it)
    int clientHeight = 0; // the window's client height (the column fills it)
};

// Where everything of the panel goes, and what each label says.
struct SessionPanelArrangement
{
    bool strip = false; // across the top; else a column at the window's left
    QSize panel;
    QRect logo1, logo2, flag;
    std::array<QRect, PanelLabelCount> labels;
    std::array<QString, PanelLabelCount> texts;
    std::array<bool, PanelLabelCount> visible{};
};

// The strip in "Brambo" qualifying on a road course, else the column; the captions follow the session
// type. Labels are as wide and high as their texts measure, the session value (drawn bold) by
// `boldMetrics`, every other by `metrics`; in the column the session value wraps within the panel.
SessionPanelArrangement ArrangeSessionPanel(const SessionPanelInput &input, const TextMetrics &metrics,
                                            const TextMetrics &boldMetrics);
