/*
 * Decides which time cards to refresh without touching them, and interprets the text of results
 * cells and statuses. The caller carries out the returned plan; only the pending list is changed
 * here.
 */
#include "mainwindow/TimeCardPass.h"

TimeCardPlan PlanTimeCards(TimeCardSender sender, const QList<std::optional<TimeCardFacts>> &cards,
                           QStringList &pending)
{
    TimeCardPlan plan;
    if (sender == TimeCardSender::TimeCardItem && cards.isEmpty()) {
        plan.askCar = true;
        return plan;
    }
    bool visited = false;
    for (qsizetype index = 0; index < cards.size(); ++index) {
        const std::optional<TimeCardFacts> &card = cards[index];
        if (!card || !card->visible || card->refreshing || !card->built)
            continue;
        // CompareItem needs "Live Update" just as DisplayPass does.
        if (sender != TimeCardSender::TimeCardItem && !card->liveUpdate)
            continue;
        // An eligible card counts even if no pending car matches it, so no car is asked for.
        visited = true;
        if (card->showAll) {
            plan.actions.append({int(index), TimeCardAction::RefreshAllCars});
            // Later cards find nothing pending, so list order matters.
            pending.clear();
            continue;
        }
        for (qsizetype entry = 0; entry < pending.size(); ++entry)
            if (card->cars.contains(pending[entry], Qt::CaseInsensitive)) {
                plan.actions.append({int(index), TimeCardAction::RewriteCars});
                pending.removeAt(entry);
                break;
            }
    }
    plan.askCar = sender == TimeCardSender::TimeCardItem && !visited;
    return plan;
}

QString ResultsCellCarNumber(QString cell)
{
    // Only capitals count: "12KC" gives "12".
    if (const qsizetype k = cell.indexOf(u'K'); k >= 0)
        cell.remove(k, 1);
    if (const qsizetype c = cell.indexOf(u'C'); c >= 0)
        cell.remove(c, 1);
    return cell.trimmed();
}

bool StatusResetsToActive(const QString &status)
{
    return status == u"Active" || status.toUpper() == u"IN PIT";
}
