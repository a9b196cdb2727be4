/*
 * Checks how pending cars are shared out among the time cards, with plain facts standing in for
 * the card windows. PlanTimeCards gets the sender, the cards in order and the pending list, which
 * it shortens in place, and returns the actions and whether to ask for a car. A table of cases
 * fixes all three results, and two smaller tests cover the car number of a results cell and the
 * statuses that reset without a question.
 */
#include "mainwindow/TimeCardPass.h"

#include <gtest/gtest.h>

namespace {

// A card ready to be written; a case then changes just the facts it is about.
TimeCardFacts card(QStringList cars, bool liveUpdate = true, bool showAll = false)
{
    TimeCardFacts facts;
    facts.visible = true;
    facts.built = true;
    facts.liveUpdate = liveUpdate;
    facts.showAll = showAll;
    facts.cars = std::move(cars);
    return facts;
}

TimeCardFacts hidden(TimeCardFacts facts)
{
    facts.visible = false;
    return facts;
}

using Cards = QList<std::optional<TimeCardFacts>>;
using A = TimeCardAction;

struct PlanCase
{
    const char *name;
    TimeCardSender sender;
    Cards cards;
    QStringList pending;
    // Each pair is the card's index in the list, from 0, and what is done to it.
    QList<std::pair<int, A::Kind>> actions;
    bool askCar;
    // Compared as a list, so the order of the remaining cars counts too.
    QStringList pendingAfter;
};

} // namespace

TEST(TimeCardPassTest, CardsTakeThePendingCarsAsTheyShowThem)
{
    const auto pass = TimeCardSender::DisplayPass;
    const auto f6 = TimeCardSender::TimeCardItem;
    // This card and the next each differ from a ready one in a single fact, so either alone must
    // be enough to leave a card untouched.
    TimeCardFacts refreshing = card({"12"});
    refreshing.refreshing = true;
    TimeCardFacts unbuilt = card({"12"});
    unbuilt.built = false;
    // The order of the pending list decides which car goes first: a card of 12 and 5 with 5 and 12
    // pending takes 5 and leaves 12.
    const PlanCase cases[] = {
        {"F6 without cards asks", f6, {}, {"12"}, {}, true, {"12"}},
        {"F6 with only hidden cards asks", f6, {hidden(card({"12"}))}, {"12"}, {}, true, {"12"}},
        {"F6 with a visible card of no pending car asks nothing",
         f6,
         {card({"5"})},
         {"12"},
         {},
         false,
         {"12"}},
        {"F6 rewrites a card of a pending car",
         f6,
         {card({"5", "12"}, false)},
         {"7", "12"},
         {{0, A::RewriteCars}},
         false,
         {"7"}},
        {"F6 refreshes a show-all card without Live Update",
         f6,
         {card({}, false, true)},
         {"12", "7"},
         {{0, A::RefreshAllCars}},
         false,
         {}},
        {"the pass leaves a show-all card without Live Update",
         pass,
         {card({}, false, true)},
         {"12"},
         {},
         false,
         {"12"}},
        {"the pass leaves cards refreshing, unbuilt or missing",
         pass,
         {refreshing, unbuilt, std::nullopt},
         {"12"},
         {},
         false,
         {"12"}},
        {"a pending car rewrites only the first of two cards",
         pass,
         {card({"12"}), card({"12"})},
         {"12"},
         {{0, A::RewriteCars}},
         false,
         {}},
        {"a card takes one pending car per pass",
         pass,
         {card({"12", "5"})},
         {"5", "12"},
         {{0, A::RewriteCars}},
         false,
         {"12"}},
        {"a show-all card empties the list for the cards after it",
         pass,
         {card({}, true, true), card({"12"})},
         {"12"},
         {{0, A::RefreshAllCars}},
         false,
         {}},
        {"Compare 2 Laps never asks", TimeCardSender::CompareItem, {}, {"12"}, {}, false, {"12"}},
    };
    for (const PlanCase &c : cases) {
        // The plan removes cars from the list it is given, so it works on a copy of the constant
        // case.
        QStringList pending = c.pending;
        const TimeCardPlan plan = PlanTimeCards(c.sender, c.cards, pending);
        QList<std::pair<int, A::Kind>> actions;
        for (const TimeCardAction &action : plan.actions)
            actions.append({action.card, action.kind});
        EXPECT_EQ(actions, c.actions) << c.name;
        EXPECT_EQ(plan.askCar, c.askCar) << c.name;
        EXPECT_EQ(pending, c.pendingAfter) << c.name;
    }
}

TEST(TimeCardPassTest, AResultsCellGivesItsCarNumber)
{
    // Letters are not simply all dropped: C12K gives 12, but KCK5 keeps a K and gives K5.
    const std::pair<const char *, const char *> cases[] = {
        {"12K", "12"}, {" 7 ", "7"}, {"C12K", "12"}, {"KCK5", "K5"}, {"", ""}};
    for (const auto &[cell, number] : cases)
        EXPECT_EQ(ResultsCellCarNumber(QString::fromLatin1(cell)), QString::fromLatin1(number)) << cell;
}

TEST(TimeCardPassTest, OnlyActiveAndInPitResetWithoutAsking)
{
    EXPECT_TRUE(StatusResetsToActive(QStringLiteral("Active")));
    EXPECT_TRUE(StatusResetsToActive(QStringLiteral("In Pit")));
    EXPECT_FALSE(StatusResetsToActive(QStringLiteral("Qualifying")));
    // The comparison is case-sensitive, so a lower-case status does not count.
    EXPECT_FALSE(StatusResetsToActive(QStringLiteral("active")));
}
