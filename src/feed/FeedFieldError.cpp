#include "feed/FeedFieldError.h"

FeedFieldError::FeedFieldError(const QByteArray &field, bool hexadecimal)
    : std::runtime_error(
          "'" + field.toStdString() +
          (hexadecimal ? "' is not a valid hexadecimal integer value" : "' is not a valid integer value"))
{
}
