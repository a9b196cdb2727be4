/*
 * Opens and refreshes time cards and acts on the cell selected in the results grid. One routine
 * gathers facts about the open cards, lets PlanTimeCards choose the actions and carries them out
 * through the time card hooks, asking for a car number where the plan wants one. The other takes
 * the car of the selected row and either opens its card or changes its status.
 */
#include "input/InputPass.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Dialogs.h"
#include "platform/TextLog.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "ui/grid/GridModel.h"
#include "ui/widgets/StringGridView.h"

namespace {

const QString OpenError = QStringLiteral("Error Adding TimeCard. Please try again");

} // namespace

void TfrmMain::DisplayTimeCard(TimeCardSender sender)
{
    TimeCardHooks &cards = *m_neighbours.timeCards;
    const auto openCard = [&cards](const QString &number) {
        if (!cards.ShowTimeCard(number))
            InsertAnnouncement(OpenError);
    };
    try {
        // A copy, so the card indexes in the plan keep matching the facts even if the list changes
        // meanwhile; a freed card keeps its place as an empty entry.
        const QList<QPointer<QWidget>> list = windowList(WindowRegistration::ListKind::TimeCards);
        QList<std::optional<TimeCardFacts>> facts;
        for (const QPointer<QWidget> &card : list)
            facts.append(card ? cards.facts(*card) : std::nullopt);
        QStringList none;
        // Without an input pass the planner works on an empty local list.
        QStringList &pending = m_inputPass ? m_inputPass->newLapCars : none;
        const TimeCardPlan plan = PlanTimeCards(sender, facts, pending);
        for (const TimeCardAction &action : plan.actions) {
            QWidget *card = list[action.card];
            if (!card)
                continue;
            if (action.kind == TimeCardAction::RefreshAllCars)
                cards.refreshAllCars(*card);
            else
                cards.rewriteCars(*card, sender == TimeCardSender::DisplayPass);
        }
        if (plan.askCar) {
            // Cancel and a blank answer both end as an empty string, which opens nothing.
            const QString number = Dialogs::current()
                                       .input(QStringLiteral("Time Card"),
                                              QStringLiteral("Car Number to Display"), TeamCar.Number)
                                       .value_or(QString())
                                       .trimmed();
            if (!number.isEmpty())
                openCard(number);
        }
        if (sender != TimeCardSender::CompareItem)
            return;
        // These are the facts from the start, so a card opened by the prompt above does not count
        // here.
        if (facts.isEmpty() || !facts.last() || !facts.last()->built)
            openCard(QStringLiteral("X"));
        // Fetched anew, because the copy above would miss a card opened since.
        const QList<QPointer<QWidget>> &opened = windowList(WindowRegistration::ListKind::TimeCards);
        if (!opened.isEmpty() && opened.last())
            cards.compareTwoLaps(*opened.last());
    } catch (const std::exception &error) {
        setWindowTitle(QStringLiteral("Error in DisplayTimeCard"));
        LogFile().writeLine(QStringLiteral("*** Error in DisplayTimeCard: ") +
                            QString::fromLocal8Bit(error.what()));
    }
}

void TfrmMain::LaunchTimeCardFromResults()
{
    const GridModel &grid = sgdSessionResults->grid();
    const int numberColumn = grid.findTitle(QStringLiteral("Nr"), Qt::CaseInsensitive);
    if (numberColumn < 0 || SelectedColumn <= 0 || SelectedRow <= 0)
        return;
    const QString number = ResultsCellCarNumber(grid.cell(numberColumn, SelectedRow));
    // Only a selection in the Status column goes on to the status edit; one in another column
    // opens the card and ends here.
    if (SelectedColumn != grid.findTitle(QStringLiteral("Status"), Qt::CaseInsensitive)) {
        try {
            if (!m_neighbours.timeCards->ShowTimeCard(number))
                InsertAnnouncement(OpenError);
        } catch (const std::exception &) {
            InsertAnnouncement(OpenError);
        }
        return;
    }
    // Looked up, never added: a stray cell text must not make a competitor.
    const qint32 index = FindCompetitor(number);
    if (!LiveCompetitors.isValidIndex(index))
        return;
    // A reference, so both branches write into the competitor itself. A cancelled prompt leaves
    // the text as it was, and the notice below still goes out.
    QString &status = LiveCompetitors[index].Status;
    if (StatusResetsToActive(status)) {
        status = QStringLiteral("(Active)");
    } else if (const std::optional<QString> text = Dialogs::current().input(
                   QStringLiteral("Change Car #") + number + QStringLiteral(" Status"),
                   QStringLiteral("Change Car Satus (") + status + u')', status)) {
        status = *text;
    }
    Q_EMIT DisplayNotice::program().changed(DisplayChange::Scoreboard);
}
