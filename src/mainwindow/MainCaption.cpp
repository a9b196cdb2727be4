/*
 * Builds the caption texts from the state passed in and keeps nothing between calls. MainCaption
 * adds its parts in a fixed order, and a "Restoring Session" label replaces everything built so
 * far, so it has to be handled before the connection, feed and filter parts. BridgeCaptionSuffix
 * is a separate text that MainCaption does not include.
 */
#include "mainwindow/MainCaption.h"

#include <QtMath>

namespace {

QString feedIndicators(const CaptionState &state)
{
    QString indicators;
    const BridgeIndicators &bridge = state.bridge;
    if (bridge.exists && bridge.active) {
        // A live run at "host" with the Zeklo feed seen builds " Odran-LIVE~host Zeklo", which is
        // returned as "Odran-LIVE host+Zeklo".
        const QString address = bridge.serverAddress.trimmed();
        const QString name = bridge.liveRun ? QStringLiteral(" Odran-LIVE") : QStringLiteral(" Odran");
        indicators += address.isEmpty() ? name : name + u'~' + address;
    }
    if (state.zekloFeedSeen)
        indicators += QStringLiteral(" Zeklo");
    if (state.trovanFeedSeen)
        indicators += QStringLiteral(" Trovan");
    if (state.telemetryFeedSeen)
        indicators += QStringLiteral(" $P");
    // Blanks join the indicators with "+"; "~" keeps the blank between a bridge and its address.
    return indicators.trimmed().replace(u' ', u'+').replace(u'~', u' ');
}

} // namespace

QString MainCaption(const CaptionState &state)
{
    QString caption = state.title + QStringLiteral(" (V") + state.version + QStringLiteral(") - ") +
                      state.trackType + u' ' + state.runName + QStringLiteral(" (") + state.sessionCode +
                      (state.metric ? QStringLiteral(") METRIC") : QStringLiteral(")"));

    // The record count must be above 0 because it is the divisor, and the cast keeps the fraction:
    // 50 of 200 records show 25%.
    if (state.alertVisible && state.recordCount > 0 && state.alertText.contains(u"Loading Session"))
        caption += QStringLiteral("  Loading Session ") +
                   QString::number(qRound(double(state.loadedRecord) / state.recordCount * 100)) + u'%';
    else if (state.alertExists && !state.alertVisible && state.alertLabel.startsWith(u"Restoring Session"))
        caption = state.alertLabel;

    // A connected bridge timing socket suppresses the warning. A direct connection to the default
    // address adds nothing.
    if (state.feedSocketExists && !state.feedConnected && !state.bridge.timingConnected)
        caption += u'[' + state.feedAddress + QStringLiteral(" NOT CONNECTED]");
    else if (state.feedSocketExists && state.feedConnected && state.feedAddress != state.defaultFeedAddress)
        caption += QStringLiteral(" * Connected to: ") + state.feedAddress;

    const QString indicators = feedIndicators(state);
    if (!indicators.isEmpty())
        caption += QStringLiteral(" (") + indicators + u')';
    if (!state.sessionFilter.isEmpty())
        caption = QStringLiteral("[ ") + state.sessionFilter + QStringLiteral(" ONLY ] ") + caption;
    // The threshold becomes seconds: 15000 ticks at 10 per millisecond show as 1.50s. qMax
    // prevents a division by zero.
    if (state.towFilter)
        caption += QStringLiteral(" Tow Filter Enabled (") +
                   QString::number(state.towThreshold / 1000.0 / qMax(state.ticksPerMs, 1), 'f', 2) +
                   QStringLiteral("s )");
    return caption;
}

QString BridgeCaptionSuffix(const BridgeIndicators &bridge)
{
    QString suffix;
    if (!bridge.exists)
        return suffix;
    // The two parts are independent, so both can appear; a blank address drops its part even when
    // connected.
    if (bridge.timingServerConnected && !bridge.serverAddress.trimmed().isEmpty())
        suffix += QStringLiteral(" [Odran ") + bridge.serverAddress.trimmed() + u']';
    if (bridge.telemetryConnected && !bridge.telemetryServerAddress.trimmed().isEmpty())
        suffix += QStringLiteral(" [Odran-Telemetry ") + bridge.telemetryServerAddress.trimmed() + u']';
    return suffix;
}
