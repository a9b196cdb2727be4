#include "feed/FeedFieldError.h"

#include <QByteArray>
#include <algorithm>

namespace {

// A field is quoted up to this length, so a runaway one cannot flood the log and the status line.
constexpr qsizetype QuotedLength = 40;

std::string describe(QByteArrayView field, bool hexadecimal)
{
    QByteArray text("'");
    text.append(field.first(std::min(field.size(), QuotedLength)));
    if (field.size() > QuotedLength)
        text.append("...");
    text.append(hexadecimal ? "' is not a valid hexadecimal integer value"
                            : "' is not a valid integer value");
    return text.toStdString();
}

} // namespace

FeedFieldError::FeedFieldError(QByteArrayView field, bool hexadecimal)
    : std::runtime_error(describe(field, hexadecimal))
{
}
