/*
 * Checks the text that MainCaption builds from a plain CaptionState, with no window or feed behind
 * it. Each table row starts from a fresh race() state, its change function alters only the fields
 * the row is about, and the caption is compared whole, so spacing and the order of the parts count
 * too. A second test calls BridgeCaptionSuffix directly and fills in one BridgeIndicators step by
 * step.
 */
#include "mainwindow/MainCaption.h"

#include <gtest/gtest.h>

namespace {

CaptionState race()
{
    CaptionState state;
    state.title = QStringLiteral("Pellumo");
    state.version = QStringLiteral("1.2.3.4");
    state.trackType = QStringLiteral("Road");
    state.runName = QStringLiteral("Race");
    state.sessionCode = QStringLiteral("R");
    state.defaultFeedAddress = QStringLiteral("127.0.0.1");
    state.ticksPerMs = 10;
    return state;
}

} // namespace

TEST(MainCaption, ComposesTitleFeedIndicatorsAndFilters)
{
    const QString base = QStringLiteral("Pellumo (V1.2.3.4) - Road Race (R)");
    const struct
    {
        const char *name;
        void (*change)(CaptionState &);
        QString expected;
    } cases[] = {
        {"plain", [](CaptionState &) {}, base},
        {"metric", [](CaptionState &s) { s.metric = true; },
         QStringLiteral("Pellumo (V1.2.3.4) - Road Race (R) METRIC")},
        {"session filter", [](CaptionState &s) { s.sessionFilter = QStringLiteral("F"); },
         QStringLiteral("[ F ONLY ] ") + base},
        {"not connected",
         [](CaptionState &s) {
             s.feedSocketExists = true;
             s.feedAddress = QStringLiteral("10.0.0.5");
         },
         base + QStringLiteral("[10.0.0.5 NOT CONNECTED]")},
        {"not connected, metric",
         [](CaptionState &s) {
             s.metric = true;
             s.feedSocketExists = true;
             s.feedAddress = QStringLiteral("10.0.0.5");
         },
         QStringLiteral("Pellumo (V1.2.3.4) - Road Race (R) METRIC[10.0.0.5 NOT CONNECTED]")},
        {"bridge carries the timing",
         [](CaptionState &s) {
             // The feed's own socket is not connected in this row either, but the NOT CONNECTED
             // part stays away because the bridge has the timing.
             s.feedSocketExists = true;
             s.bridge.timingConnected = true;
         },
         base},
        {"connected to the default server",
         [](CaptionState &s) {
             s.feedSocketExists = s.feedConnected = true;
             s.feedAddress = QStringLiteral("127.0.0.1");
         },
         base},
        {"connected elsewhere",
         [](CaptionState &s) {
             s.feedSocketExists = s.feedConnected = true;
             s.feedAddress = QStringLiteral("10.0.0.5");
         },
         base + QStringLiteral(" * Connected to: 10.0.0.5")},
        {"live bridge without address, heartbeats and telemetry",
         [](CaptionState &s) {
             s.bridge.exists = s.bridge.active = s.bridge.liveRun = true;
             s.zekloFeedSeen = s.telemetryFeedSeen = true;
         },
         base + QStringLiteral(" (Odran-LIVE+Zeklo+$P)")},
        {"bridge with address",
         [](CaptionState &s) {
             s.bridge.exists = s.bridge.active = true;
             // The blanks around the address must be trimmed, or they would show up inside the
             // brackets.
             s.bridge.serverAddress = QStringLiteral(" 10.1.1.1 ");
             s.trovanFeedSeen = true;
         },
         base + QStringLiteral(" (Odran 10.1.1.1+Trovan)")},
        {"tow filter",
         [](CaptionState &s) {
             s.towFilter = true;
             // The threshold is in ticks: 12345 / 10 ticks per ms = 1234.5 ms, shown as 1.23 s.
             s.towThreshold = 12345;
         },
         base + QStringLiteral(" Tow Filter Enabled (1.23s )")},
        {"loading",
         [](CaptionState &s) {
             s.alertExists = s.alertVisible = true;
             s.alertText = QStringLiteral("Loading Session...");
             // Record 1 of 3 gives 33%, and the percentage takes the place of the dots in the
             // alert text.
             s.loadedRecord = 1;
             s.recordCount = 3;
         },
         base + QStringLiteral("  Loading Session 33%")},
        {"restoring",
         [](CaptionState &s) {
             s.alertExists = true;
             // Unlike the loading row, this label replaces the whole caption, title included, and
             // the row does not set alertVisible.
             s.alertLabel = QStringLiteral("Restoring Session 4/9");
         },
         QStringLiteral("Restoring Session 4/9")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CaptionState state = race();
        c.change(state);
        EXPECT_EQ(MainCaption(state), c.expected);
    }
}

TEST(MainCaption, BridgeSuffixNamesTheConnectedBridges)
{
    BridgeIndicators bridge;
    EXPECT_EQ(BridgeCaptionSuffix(bridge), QString());
    bridge.exists = bridge.timingServerConnected = bridge.telemetryConnected = true;
    bridge.serverAddress = QStringLiteral("10.1.1.1");
    EXPECT_EQ(BridgeCaptionSuffix(bridge), QStringLiteral(" [Odran 10.1.1.1]")); // no telemetry address
    bridge.telemetryServerAddress = QStringLiteral("10.1.1.2");
    EXPECT_EQ(BridgeCaptionSuffix(bridge), QStringLiteral(" [Odran 10.1.1.1] [Odran-Telemetry 10.1.1.2]"));
}
