#include "feed/FeedFieldError.h"

namespace {

std::string describe(const QByteArray &field, bool hexadecimal)
{
    QByteArray text("'");
    text.append(field).append(hexadecimal ? "' is not a valid hexadecimal integer value"
                                          : "' is not a valid integer value");
    return text.toStdString();
}

} // namespace

FeedFieldError::FeedFieldError(const QByteArray &field, bool hexadecimal)
    : std::runtime_error(describe(field, hexadecimal))
{
}
