#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What the main window reads of one card of its time card list.
struct TimeCardFacts
{
    bool visible = false;
    bool refreshing = false; // the card is writing its rows: left alone
    bool built = false;      // the card has its table
    bool liveUpdate = false; // "Live Update"
    bool showAll = false;    // "Show All Cars"
    QStringList cars;        // the cars the card shows
};

// Who runs the time card step: the display pass (cards with "Live Update" only), or the "Time Card" (F6)
// and "Compare 2 Laps" (Shift+F6) items.
enum class TimeCardSender { DisplayPass, TimeCardItem, CompareItem };

struct TimeCardAction
{
    enum Kind { RefreshAllCars, RewriteCars };
    int card = -1; // index in the list
    Kind kind = RewriteCars;
};

struct TimeCardPlan
{
    QList<TimeCardAction> actions;
    bool askCar = false; // "Time Card" found no card to refresh: ask for a car and open its card
};

// Which cards the step refreshes, in list order; `pending` (the cars that completed a lap) loses the entries
// a card took. A card showing all cars takes every pending car; any other card takes the first pending car
// it shows, so a car refreshes at most one such card per step. A missing card (none) is skipped.
TimeCardPlan PlanTimeCards(TimeCardSender sender, const QList<std::optional<TimeCardFacts>> &cards,
                           QStringList &pending);

// The car number of a results cell: its first "K" and then its first "C" removed, trimmed ("12K" is 12).
QString ResultsCellCarNumber(QString cell);

// A status that a double-click resets to "(Active)" without asking: "Active" or one that reads "IN PIT".
bool StatusResetsToActive(const QString &status);
