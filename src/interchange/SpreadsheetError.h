#pragma once

#include <QString>
#include <stdexcept>

// An operation the spreadsheet refused or could not be asked: a bad cell, a closed workbook, an office that
// does not answer. The message carries the office's own words, for the log.
class SpreadsheetError : public std::runtime_error
{
public:
    explicit SpreadsheetError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }

    QString message() const { return QString::fromStdString(what()); }
};

// The application has not answered yet: an earlier request, or the connect, still runs in the background.
// Nothing of this request was done; asked again later, it may go through.
class SpreadsheetPending : public SpreadsheetError
{
public:
    using SpreadsheetError::SpreadsheetError;
};
