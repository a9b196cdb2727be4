#pragma once

#include "maps/analysis/MapDisplayType.h"
#include "maps/analysis/SectionDeltaDisplay.h"
#include "session/CompetitorInfo.h"
#include "session/OrderRecords.h"

#include <QStringList>
#include <functional>

// "Vs. Best Lap", "Vs. Best Splits" and "Vs. Best Rolling Lap": the team car's lap (or a typed car's)
// against a reference each display chooses, drawn by the section delta display.

// What the choice reads: the display view, the team car, the options and the window's checks.
struct ComparisonView
{
    const ArrayOfCompetitors *competitors = nullptr; // the display view's list
    qsizetype liveCount = 0;
    const TCompetitorInfo *teamCar = nullptr;
    const TArrayOfScoreboard *displayOrder = nullptr;
    const TArrayOfScoreboard *bestTimeOrder = nullptr;
    const TArrayOfScoreboard *nonTowOrder = nullptr;
    const ArrayOfLeaders *classLeaders = nullptr;
    const TLapTimes *sessionOptimal = nullptr;
    QString runType;
    int ticksPerMs = 1;
    int decimals = 3;
    bool metric = false;
    double trackMiles = 0.0;
    qsizetype sectionCount = 0;
    bool towFilter = false;
    bool excludeOtherClasses = false;
    bool showSpeed = false;
    bool vsP1 = false;
    bool paper = false;
    // Two-car mode: the typed numbers, and how a number is found (never adding a car); -1 for none.
    QString regNr1;
    QString regNr2;
    std::function<qint32(const QString &)> find;
};

struct ComparisonChoice
{
    enum class Outcome {
        Compare,        // lap against reference
        DefaultDisplay, // the plain outline
        Nothing,        // nothing drawn
    };
    Outcome outcome = Outcome::Nothing;
    TLapTimes lap;
    TLapTimes reference;
    QString longCaption;  // empty: the caption stays as it is
    QString shortCaption; // while docked
    QStringList messages;
    bool leaveTwoCarMode = false;

    std::optional<QString> caption(bool docked) const;
};

// The pair a comparison display shows, its captions and its fallback.
ComparisonChoice ChooseComparison(TMapDisplayType type, bool twoCarMode, const ComparisonView &view);

// A lap time in seconds ("no time" for a lap without one), or the lap's average speed over `trackMiles`
// (km/h when metric); the time must be above 0 for a speed.
QString ComparisonSeconds(qint64 ticks, int ticksPerMs, int decimals);
QString ComparisonSpeed(qint64 ticks, double trackMiles, bool metric, int ticksPerMs, int decimals);

// The team car the comparisons and their printed titles show: the replayed one, else its live record.
const TCompetitorInfo &ComparedTeamCar();

// The view of the display pass: the display view, the team car and the model's options.
ComparisonView CurrentComparisonView(const MapDrawOwner &owner, bool paper, bool excludeOtherClasses);

// Draws one comparison display: chooses, compares and hands the laps to the section delta display, or
// falls back; the caption, messages and cleared items go to the owner.
void DrawComparisonMap(TMapDrawContext &context, TMapDisplayType type, const ComparisonView &view,
                       const SectionDeltaOptions &options);

// Registers the three displays on screen and paper, the summary on screen and the "Compare 2 Laps"
// comparison; `options` gives the
// main window's colours and digits at each pass, `excludeOtherClasses` its option.
void RegisterComparisonMaps(std::function<SectionDeltaOptions()> options,
                            std::function<bool()> excludeOtherClasses);
