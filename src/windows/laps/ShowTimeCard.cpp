/*
 * Opens time cards and gives the rest of the program a way to reach them without knowing their
 * class. ShowTimeCard() looks for a card with the same car text, or opens one through the main
 * window, and then refreshes it. The hooks object forwards requests to the card it is given, or to
 * the newest one when a car is added. The main window's list is the only record of the cards, and
 * its entries may be null.
 */
#include "windows/laps/ShowTimeCard.h"

#include "mainwindow/PopUpCommands.h"
#include "mainwindow/TfrmMain.h"
#include "ui/widgets/DataGridView.h"
#include "windows/laps/TfrmTimeCard.h"

#include <QAction>

namespace {

using ListKind = WindowRegistration::ListKind;

// Brings an existing card to the user wherever it lives.
void ShowDockedForm(TfrmTimeCard &card)
{
    if (card.isVisible() && card.isWindow() && card.isMinimized()) {
        card.showNormal();
        card.raise();
        return;
    }
    // A docked card comes up on its site, its tab selected; a floating one just comes forward (hiding it
    // first would give up its rows).
    if (card.isDocked())
        ShowOrTogglePopUp(&card);
}

// Searches from the end, passing over entries whose window has been destroyed or is not a time
// card.
TfrmTimeCard *lastCard(TfrmMain &main)
{
    const QList<QPointer<QWidget>> &cards = main.windowList(ListKind::TimeCards);
    for (qsizetype index = cards.size() - 1; index >= 0; --index)
        if (auto *card = qobject_cast<TfrmTimeCard *>(cards[index].data()))
            return card;
    return nullptr;
}

// Callers hold plain widgets, so each call that takes one casts it first and does nothing, or
// gives no facts, when it isn't a time card.
class CardHooks : public TimeCardHooks
{
public:
    explicit CardHooks(TfrmMain &main)
        : m_main(main)
    {
    }

    bool ShowTimeCard(const QString &cars) override { return ::ShowTimeCard(m_main, cars) != nullptr; }

    void AddCar(const QString &car) override
    {
        if (TfrmTimeCard *card = lastCard(m_main))
            card->AddCar(car);
    }

    std::optional<TimeCardFacts> facts(const QWidget &window) const override
    {
        const auto *card = qobject_cast<const TfrmTimeCard *>(&window);
        if (!card)
            return std::nullopt;
        TimeCardFacts facts;
        facts.visible = card->isVisible();
        facts.refreshing = card->Refreshing;
        facts.built = card->isBuilt();
        facts.liveUpdate = card->Options.liveUpdate;
        facts.showAll = card->Options.showAll;
        facts.cars = card->CarList;
        return facts;
    }

    void refreshAllCars(QWidget &window) override
    {
        if (auto *card = qobject_cast<TfrmTimeCard *>(&window))
            card->RefreshTimeCard({}, TimeCardPass::NewLaps);
    }

    void rewriteCars(QWidget &window, bool newLapsOnly) override
    {
        if (auto *card = qobject_cast<TfrmTimeCard *>(&window))
            card->FormShow(newLapsOnly ? TfrmTimeCard::Show::LiveUpdate : TfrmTimeCard::Show::Refresh);
    }

    void compareTwoLaps(QWidget &window) override
    {
        auto *card = qobject_cast<TfrmTimeCard *>(&window);
        if (!card)
            return;
        // The option and the menu tick are separate states, so both are cleared before the
        // comparison.
        card->Options.liveUpdate = false;
        if (QAction *liveUpdate = card->item(QStringLiteral("mnuLiveUpdate")))
            liveUpdate->setChecked(false);
        card->Compare2Laps();
    }

private:
    TfrmMain &m_main;
};

} // namespace

TfrmTimeCard *ShowTimeCard(TfrmMain &main, const QString &cars)
{
    const QList<QPointer<QWidget>> &cards = main.windowList(ListKind::TimeCards);
    TfrmTimeCard *card = nullptr;
    for (const QPointer<QWidget> &window : cards) {
        auto *each = qobject_cast<TfrmTimeCard *>(window.data());
        // The text is compared exactly, so "7,12" and "12,7" get separate cards.
        if (each && each->CardCars == cars) {
            card = each;
            ShowDockedForm(*card);
            break;
        }
    }
    if (!card) {
        // Looked up before the new window opens, since afterwards the search could return the new
        // card itself.
        TfrmTimeCard *last = lastCard(main);
        card = qobject_cast<TfrmTimeCard *>(main.openListWindow(ListKind::TimeCards, int(cards.size())));
        if (!card)
            return nullptr;
        // After a card tagged 3 the next gets 4; with no card left, numbering starts again at 1.
        card->Tag = last ? last->Tag + 1 : 1;
        if (last)
            card->setFloatingRect(last->floatingRect().translated(10, 10));
    }
    card->raise();
    card->CardCars = cars;
    card->show();
    // This applies to a reused card as well, so asking for cars always leaves "show all" off
    // before the refresh.
    card->Options.showAll = false;
    if (QAction *showAll = card->item(QStringLiteral("mnuShowAll")))
        showAll->setChecked(false);
    card->RefreshTimeCard(cars);
    card->activateWindow();
    // A disabled widget can't take the focus, so it then stays where activation put it.
    if (card->dataView()->isEnabled())
        card->dataView()->setFocus();
    return card;
}

std::unique_ptr<TimeCardHooks> MakeTimeCardHooks(TfrmMain &main)
{
    return std::make_unique<CardHooks>(main);
}
