/*
 * Default behaviour for backends that work on the spot: submitted work ends before submit returns.
 */
#include "SpreadsheetBackend.h"

void SpreadsheetBackend::submit(const QString &, Work work, WorkDone done)
{
    std::optional<WorkFailure> failure;
    try {
        work(*this);
    } catch (const SpreadsheetError &error) {
        // SpreadsheetPending derives from SpreadsheetError, so it also counts as a failure here;
        // other exceptions skip done.
        failure = WorkFailure{error.message()};
    }
    if (done)
        done(failure);
}

SpreadsheetBackend::Sheet SpreadsheetBackend::sheetNamedOrAdded(Workbook book, const QString &name)
{
    try {
        return sheetNamed(book, name);
    } catch (const SpreadsheetPending &) {
        // Not an answer: the sheet may well be there.
        throw;
    } catch (const SpreadsheetError &) {
        return addSheetAtEnd(book, name);
    }
}
