/*
 * Changes two things on the live cars: the check mark that selects them and the status text that
 * hides them. A single toggle and select-all also store the marks, while clearing and hiding
 * change the session in memory. The bulk operations share one walk over ResultsOrder, which yields
 * the cars to change.
 */
#include "mainwindow/results/CheckMarks.h"

#include "common/DataFolder.h"
#include "mainwindow/results/ResultsClicks.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/CarColors.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"

namespace {

template <class Action> void forResultsOrder(Action action)
{
    // Slots count from 1; slot 0 holds no place in the order. An index that is no live car is
    // passed over.
    for (qsizetype slot = 1; slot < ResultsOrder.size(); ++slot) {
        const qint32 index = ResultsOrder[slot].Index;
        if (LiveCompetitors.isValidIndex(index))
            action(LiveCompetitors[index]);
    }
}

} // namespace

bool ToggleCheckmark(const QString &numberCell)
{
    const qint32 index = FindCompetitor(CarNumberOfCell(numberCell));
    if (!LiveCompetitors.isValidIndex(index))
        return false;
    TCompetitorInfo &car = LiveCompetitors[index];
    car.Selected = !car.Selected;
    SaveCarColors(car);
    return true;
}

void SelectAllResults()
{
    IniFile file(DataFolder + QStringLiteral("CarColors.ini"), IniFile::Mode::InMemory);
    // The marks are collected in the in-memory file and reach the disk in the single flush below.
    // If that fails, the error is logged and the cars stay marked.
    forResultsOrder([&](TCompetitorInfo &car) {
        car.Selected = true;
        WriteCarColors(file, car);
    });
    if (!file.flush())
        LogFile().writeError(QStringLiteral("SaveCarColors"), file.errorString());
}

void ClearAllResults(const QHash<QString, bool> &classStates)
{
    const bool severalClasses = ClassLeaders.size() > 1;
    forResultsOrder([&](TCompetitorInfo &car) {
        if (!severalClasses || classStates.value(car.Class.trimmed().toUpper(), true))
            car.Selected = false;
    });
}

void HideCompetitor(const QString &preset)
{
    Dialogs &dialogs = Dialogs::current();
    const std::optional<QString> number =
        dialogs.input(QStringLiteral("Hide Competitor"), QStringLiteral("Hide Competitor"), preset);
    if (!number)
        return;
    // The lookup may add a car, so the reference into LiveCompetitors is taken after it.
    const qint32 index = FindCompetitor(*number, -1, true);
    if (!LiveCompetitors.isValidIndex(index))
        return;
    QString &status = LiveCompetitors[index].Status;
    // Active must match exactly, while the pit status matches in whatever case it is written.
    if (status == u"Active" || status.toUpper() == u"IN PIT") {
        status = QStringLiteral("(Active)");
        return;
    }
    if (const std::optional<QString> answer =
            dialogs.input(QStringLiteral("Change Car Status"),
                          QStringLiteral("Change Car Satus (") + status + u')', QStringLiteral("Active")))
        status = *answer;
}
