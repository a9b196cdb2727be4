/*
 * Turns a typed car number into one competitor, or into a run over all of them.
 */
#include "mainwindow/CarQuestion.h"

#include "platform/Dialogs.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"

TCompetitorInfo *AskCarOrEveryCar(const QString &title, const QString &prompt,
                                  const std::function<void(TCompetitorInfo &)> &everyCar)
{
    // Trimming makes an answer of blanks count as empty.
    const QString number = Dialogs::current().inputBox(title, prompt, QString()).trimmed();
    if (number.isEmpty()) {
        for (TCompetitorInfo &car : LiveCompetitors)
            everyCar(car);
        return nullptr;
    }
    const qint32 index = FindCompetitor(number);
    // The pointer refers to the element inside LiveCompetitors, not to a copy.
    return LiveCompetitors.isValidIndex(index) ? &LiveCompetitors[index] : nullptr;
}
