/*
 * Checks the rules behind the map's menu and in-pit box as plain functions, with no window
 * involved. Menu visibility is worked out from a predicate that tells which items are checked,
 * typed answers become a value or nullopt, and the box text comes from two order lists that index
 * into a list of competitors. The small builders car() and order() supply that input.
 */
#include "maps/window/MapMenuState.h"

#include "maps/window/CarsInPitBox.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(MapMenuState, ItemsShownFollowTheChecks)
{
    struct Case
    {
        QSet<QString> checked;
        MapMenuVisibility shown;
    };
    const Case cases[] = {
        {{"mnuDisplayTypeDefault"}, {false, false, false, false}},
        {{"mnuDisplayTypeDefault", "mnuEnableTrackStatusFlag"}, {true, false, false, false}},
        {{"mnuDisplayTypeVsBestLap"}, {false, false, true, false}},
        {{"mnuDisplayTypeVsBestSplits"}, {false, true, true, false}},
        {{"mnuDisplayTypeTelemetry"}, {false, false, true, true}},
    };
    for (const Case &c : cases) {
        // The function sees only this predicate, so a set of names stands in for a real menu.
        const MapMenuVisibility shown =
            MenuVisibility([&](const QString &name) { return c.checked.contains(name); });
        const QString names = QStringList(c.checked.values()).join(u',');
        EXPECT_EQ(shown.flag, c.shown.flag) << names.toStdString();
        EXPECT_EQ(shown.vsP1, c.shown.vsP1) << names.toStdString();
        EXPECT_EQ(shown.analysisOptions, c.shown.analysisOptions) << names.toStdString();
        EXPECT_EQ(shown.telemetry, c.shown.telemetry) << names.toStdString();
    }
}

TEST(MapMenuState, ValueAnswersAreClampedOrRefused)
{
    // Answers are percentages scaled to 255: 75 gives 191.25, cut to 191. Out-of-range numbers are
    // pulled to a limit, and only text that is no number is refused.
    EXPECT_EQ(CarAlphaAnswer(QStringLiteral("0")), 25);
    EXPECT_EQ(CarAlphaAnswer(QStringLiteral("150")), 255);
    EXPECT_EQ(CarAlphaAnswer(QStringLiteral(" 75 ")), 191);
    EXPECT_EQ(CarAlphaAnswer(QStringLiteral("x")), std::nullopt);

    // Here 50 gives 127.5, rounded up to 128, and out-of-range percentages are refused instead of
    // clamped.
    EXPECT_EQ(WindowAlphaAnswer(QStringLiteral("50")), 128);
    EXPECT_EQ(WindowAlphaAnswer(QStringLiteral("101")), std::nullopt);
    EXPECT_EQ(WindowAlphaAnswer(QStringLiteral("-1")), std::nullopt);
    // An alpha of 0 means fully opaque, the same as 255, so it cannot make a window vanish.
    for (int alpha : {0, 255})
        EXPECT_EQ(WindowOpacityOf(alpha), 1.0) << alpha;
    EXPECT_NEAR(WindowOpacityOf(128), 0.502, 0.001);

    EXPECT_EQ(MapRefreshIntervalAnswer(QStringLiteral("250")), 250);
    for (const char *refused : {"-5", "0", "x", "1.5", ""})
        EXPECT_EQ(MapRefreshIntervalAnswer(QLatin1String(refused)), std::nullopt) << refused;
}

TEST(MapMenuState, OnlyALowerCasePngNameSavesPng)
{
    EXPECT_TRUE(SavesAsPng(QStringLiteral("/tmp/a.png")));
    EXPECT_FALSE(SavesAsPng(QStringLiteral("/tmp/a.PNG")));
    EXPECT_FALSE(SavesAsPng(QStringLiteral("/tmp/a.bmp")));
}

TCompetitorInfo car(const char *number, const char *status, const char *carClass = "GT")
{
    TCompetitorInfo info;
    info.CarNumber = QLatin1String(number);
    info.Status = QLatin1String(status);
    info.Class = QLatin1String(carClass);
    return info;
}

TArrayOfScoreboard order(const QList<int> &indexes)
{
    TArrayOfScoreboard slots;
    // The lists carry a leading slot with index -1, so the given indexes start at the second slot.
    slots.append(TScoreboard{QString(), -1, 0});
    for (int index : indexes)
        slots.append(TScoreboard{QString(), index, 0});
    return slots;
}

TEST(CarsInPitBox, ListsPitCarsInPitOrderAndCountsCarsRunning)
{
    ArrayOfCompetitors cars;
    cars.append(car("12", "In Pit"));
    cars.append(car("7", "In Pit"));
    cars.append(car("A12", "In Pit"));
    cars.append(car("12345", "In Pit"));
    // Indexes 4 to 26 are the 23 active cars; the safety car follows at 27 and the finished one at
    // 28. The last two are in the running list but not in the count, and A12 and 12345 are left
    // out of the pit list.
    for (int i = 0; i < 23; ++i)
        cars.append(car("50", "Active"));
    cars.append(car("0", "Active", "Safety"));
    cars.append(car("99", "Finished"));
    QList<int> running;
    for (int i = 4; i < cars.size(); ++i)
        running.append(i);
    // An index no car has is passed over in both lists.
    EXPECT_EQ(InPitText(order({0, 2, 1, 3, 500}), order(running + QList{500}), cars),
              u"IN PIT: 12,7 [23 cars on track]");
    // None of these four counts as running: two are in the pits, one is the safety car and one has
    // finished. With a count of zero the bracket is dropped.
    EXPECT_EQ(InPitText(order({1}), order({0, 1, 27, 28}), cars), u"IN PIT: 7");
    EXPECT_EQ(InPitText(order({}), order({}), cars), u"IN PIT: ");
}

TEST(CarsInPitBox, FlagPictureByTheStatusFirstLetter)
{
    // K and C share the chequered flag; an empty or unlisted status such as F falls back to the
    // unflagged picture.
    const std::pair<const char *, const char *> cases[] = {
        {"K", "flag_checker.png"},   {"C", "flag_checker.png"},  {"G", "flag_green.png"},
        {"Y", "flag_yellow.png"},    {"R", "flag_red.png"},      {"W", "flag_white.png"},
        {"U", "flag_unflagged.png"}, {"", "flag_unflagged.png"}, {"F", "flag_unflagged.png"}};
    for (const auto &[status, file] : cases)
        EXPECT_EQ(FlagFileFor(QStringLiteral("/data/"), QLatin1String(status)),
                  QStringLiteral("/data/images/") + QLatin1String(file))
            << status;
}

} // namespace
