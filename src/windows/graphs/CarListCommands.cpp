/*
 * Works out and edits the list of car numbers a chart draws. ChosenCars() derives a list from the
 * menu's checked item and returns it, while the commands change window.CarList itself.
 * Synchronizing and editing end in RefreshChart(); adding, trimming and clearing leave the refresh
 * to the caller. Cars are matched by number, since the displayed and the live competitor lists can
 * differ in order.
 */
#include "windows/graphs/CarListCommands.h"

#include "common/Tokens.h"
#include "platform/Dialogs.h"
#include "session/CompetitorRegistry.h"
#include "session/DisplayView.h"
#include "windows/graphs/GraphWindowState.h"
#include "windows/graphs/RefreshChart.h"

#include <QAction>

namespace {

bool ownClassKnown()
{
    // A class number alone is not enough: it must also be a valid index of ClassLeaders.
    return !TeamCar.Number.isEmpty() && ClassLeaders.isValidIndex(TeamCar.ClassNr);
}

// The displayed entry of a car: the last with that number, as the live list is searched.
TCompetitorInfo *displayedCar(const QString &number)
{
    for (qsizetype i = DisplayCompetitors.size() - 1; i >= 0; --i) {
        if (DisplayCompetitors[i].Number == number)
            return &DisplayCompetitors[i];
    }
    return nullptr;
}

RefreshSender senderOf(const QAction *item)
{
    return item ? RefreshSender::MenuItem : RefreshSender::None;
}

} // namespace

QStringList ChosenCars(GraphMenu &menu)
{
    QStringList cars;
    if (menu.isChecked(QStringLiteral("mnuSelectAllCars"))) {
        for (const TCompetitorInfo &car : DisplayCompetitors) {
            if (!car.Class.isEmpty() && car.Class != u"Safety")
                cars << car.Number;
        }
        return cars;
    }
    // Without a known own class a checked "My Class" falls through to the choices below, so the
    // result can be the cars on track or the synchronized list.
    if (menu.isChecked(QStringLiteral("mnuMyClass")) && ownClassKnown()) {
        for (const TCompetitorInfo &car : DisplayCompetitors) {
            // Paired by number, not by position: while replay viewing shows its own copy of the list, the
            // same position can hold another car in the live list.
            const qint32 live = FindCompetitor(car.Number);
            // A displayed car that the live list lacks has no class number to compare and is left
            // out.
            if (live >= 0 && LiveCompetitors[live].ClassNr == TeamCar.ClassNr)
                cars << car.Number;
        }
        return cars;
    }
    if (menu.isChecked(QStringLiteral("mnuCarsOnTrack"))) {
        for (const TCompetitorInfo &car : DisplayCompetitors) {
            if (car.Status == u"Active")
                cars << car.Number;
        }
        return cars;
    }
    menu.setChecked(QStringLiteral("mnuSynchronizeCarList"));
    for (const TCompetitorInfo &car : DisplayCompetitors) {
        if (car.Selected)
            cars << car.Number;
    }
    return cars;
}

void SynchronizeCarList(GraphWindowState &window, QAction *sender)
{
    if (sender)
        sender->setChecked(true);
    RefreshChart(window, senderOf(sender));
}

void EditCarList(GraphWindowState &window, QAction *sender)
{
    if (sender)
        sender->setChecked(true);
    QString answer = Dialogs::current().inputBox(
        QStringLiteral("Edit List of Cars to Graph"),
        QStringLiteral("Enter comma delimited list of cars to graph"), window.CarList.join(u','));
    // Blanks become separators too, so "12 7, 9" turns into "12,7,,9"; the empty token between the
    // two commas is dropped in the loop.
    answer.replace(u' ', u',');
    window.CarList.clear();
    while (!answer.isEmpty()) {
        const QString car = GetNextToken(QStringLiteral(","), answer).trimmed();
        if (!car.isEmpty())
            window.CarList << car;
    }
    RefreshChart(window, senderOf(sender));
}

int AddCarToGraph(GraphWindowState &window, const QString &number)
{
    if (window.CarList.contains(number))
        return -1;
    // Trimmed before the append: with 3 cars and 5 series, 3 series stay and the new car gets
    // position 3. Trimming afterwards would keep an old fourth series at that position.
    RemoveUnusedSeries(window);
    window.CarList << number;
    return int(window.CarList.size()) - 1;
}

void RemoveUnusedSeries(GraphWindowState &window)
{
    window.chart.truncateSeries(int(window.CarList.size()));
}

void ClearAllCars(GraphWindowState &window)
{
    // Found by number in the displayed list: during replay viewing a live position names another car there.
    for (const QString &number : std::as_const(window.CarList)) {
        if (TCompetitorInfo *car = displayedCar(number))
            car->Selected = false;
    }
    // Emptied only now, because the loop above needs the numbers to find the cars.
    window.CarList.clear();
    for (const QString &item : {QStringLiteral("mnuClearAllCars"), QStringLiteral("mnuSelectAllCars"),
                                QStringLiteral("mnuMyClass")})
        window.menu.setChecked(item, false);
}
