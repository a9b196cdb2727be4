#include "windows/laps/ShowTimeCard.h"

#include "mainwindow/TfrmMain.h"
#include "windows/laps/TfrmTimeCard.h"

TfrmTimeCard *ShowTimeCard(TfrmMain &main, const QString &cars)
{
    using ListKind = WindowRegistration::ListKind;
    const QList<QPointer<QWidget>> &cards = main.windowList(ListKind::TimeCards);
    TfrmTimeCard *card = nullptr;
    TfrmTimeCard *last = nullptr;
    for (const QPointer<QWidget> &window : cards) {
        auto *each = qobject_cast<TfrmTimeCard *>(window.data());
        if (!each)
            continue;
        last = each;
        // A hidden card has given up its cars: it is never reused for them.
        if (!card && each->isVisible() && each->CardCars == cars)
            card = each;
    }
    if (!card) {
        card = qobject_cast<TfrmTimeCard *>(main.openListWindow(ListKind::TimeCards, int(cards.size())));
        if (!card)
            return nullptr;
        card->Tag = last ? last->Tag + 1 : 1;
        if (last && !last->isDocked())
            card->setFloatingRect(last->floatingRect().translated(10, 10));
    }
    card->CardCars = cars;
    card->show();
    card->raise();
    card->Options.showAll = false;
    if (QAction *showAll = card->item(QStringLiteral("mnuShowAll")))
        showAll->setChecked(false);
    card->RefreshTimeCard(cars);
    return card;
}
