#pragma once

#include <QString>
#include <stdexcept>

// Every failure of the JSON document model and parser: a record without the expected shape, or broken text
// ("Error at row, column: reason"). The message is meant for the bridge day log as it stands.
class EJsonError : public std::runtime_error
{
public:
    explicit EJsonError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }

    QString message() const { return QString::fromStdString(what()); }
};

// A JSON file that cannot be read or written.
class JsonFileError : public std::runtime_error
{
public:
    explicit JsonFileError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};
