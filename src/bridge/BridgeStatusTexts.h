#pragma once

#include <QChar>
#include <QString>
#include <optional>

// The bridge window's status-bar texts.
namespace BridgeStatusTexts {

// Panel 1: taken-and-unprocessed / waiting / received, each in thousands-grouped digits or, above its
// limit (100000 for the first, 1000000 for the others), in millions with three decimals and "MB"; then
// " [throttled <ms>ms]" while a bridge is throttled. "0/1,234/5.678MB".
QString backlogText(qint64 taken, qint64 waiting, qint64 received, std::optional<int> throttledSleep,
                    QChar thousands, QChar decimal);

// Panel 2: the progress of the collection the helper is sending, "Lap(45% 126/280)" or, for the weather,
// "Weather(3/10 30%)"; the name alone without a total or for another collection.
QString collectionProgressText(const QString &name, int count, int total);

} // namespace BridgeStatusTexts
