/*
 * Handles the gap chart's prompts: each command asks through Dialogs, stores the answer in the
 * GraphWindowState and only then refreshes the chart. Virtual cars are kept as text, the car
 * number followed by "L", or by "G" and the seconds, as in "12G2.5".
 */
#include "windows/graphs/GapCommands.h"

#include "common/NumberText.h"
#include "platform/Dialogs.h"
#include "windows/graphs/CarListCommands.h"
#include "windows/graphs/GraphWindowState.h"
#include "windows/graphs/RefreshChart.h"
#include "windows/graphs/ToggleChartMenuItem.h"

#include <algorithm>

namespace {

// The car a highlighted series belongs to: its title up to the first blank, and of a virtual car's title
// ("12-2.5s", "12-1 Lap") the number before the "-". A lap-behind-leader line ("1-Lap") names no car.
QString highlightedCar(const QString &title)
{
    QString number = title.section(u' ', 0, 0);
    // "12-1 Lap" is already cut to "12-1" and becomes "12" here, while "1-Lap" keeps its dash,
    // which is what makes AddVirtualCar stop.
    if (title.contains(u'-') && !title.contains(QStringLiteral("-Lap")))
        number = number.section(u'-', 0, 0);
    return number;
}

void sortVirtualCars(QStringList &entries)
{
    // Entries are ordered as text, not by value, so "10G1" comes before "9G1".
    std::stable_sort(entries.begin(), entries.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
}

} // namespace

void AddVirtualCar(GraphWindowState &window, QAction *sender)
{
    const QString number = window.HighlightedSeries.isEmpty()
                               ? Dialogs::current().inputBox(QStringLiteral("Virtual Car Offset, Select Car"),
                                                             QStringLiteral("Enter # of Car to Offset."), {})
                               : highlightedCar(window.HighlightedSeries);
    if (number.isEmpty() || number.contains(u'-'))
        return;
    const QString answer = Dialogs::current().inputBox(
        QStringLiteral("Virtual Car Offset to #") + number,
        QStringLiteral("Offset in seconds (0 or blank to clear), L=lap down:"), QStringLiteral("0"));
    if (answer == u"L") {
        window.VirtualCars.append(number + u'L');
    } else if (answer.isEmpty() || answer == u"0") {
        // The letter after the number keeps car "1" from also removing "12G2.5". This branch has
        // to precede the number check, or a zero would be added as an offset.
        window.VirtualCars.removeIf([&](const QString &entry) {
            return entry.startsWith(number + u'G') || entry.startsWith(number + u'L');
        });
    } else if (ReadDecimal(answer.trimmed())) {
        // The text is stored as typed apart from outer blanks. An answer that is no number leaves
        // the list alone, yet the refresh below still runs.
        window.VirtualCars.append(number + u'G' + answer.trimmed());
    }
    sortVirtualCars(window.VirtualCars);
    RemoveUnusedSeries(window);
    RefreshChart(window, sender ? RefreshSender::MenuItem : RefreshSender::None);
}

void SetExtrapolateLaps(GraphWindowState &window)
{
    const QString answer =
        Dialogs::current().inputBox(QStringLiteral("Extrapolate laps"),
                                    QStringLiteral("Enter number of laps to extrapolate (zero to disable)"),
                                    QString::number(window.ExtrapolateLaps));
    // An answer that does not read as a whole number keeps the previous count.
    window.ExtrapolateLaps = ReadInt32(answer).value_or(window.ExtrapolateLaps);
    window.menu.setChecked(QStringLiteral("mnuExtrapolateLaps"), window.ExtrapolateLaps > 0);
    RefreshChart(window, RefreshSender::None);
}

void ClickGapTitle(GraphWindowState &window)
{
    if (!window.checked(QStringLiteral("mnuGapAnalysis")) ||
        !window.checked(QStringLiteral("mnuvsAverageLap")))
        return;
    AskAverageLapTime(window);
    RefreshChart(window, RefreshSender::Chart);
}
