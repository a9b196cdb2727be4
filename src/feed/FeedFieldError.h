#pragma once

#include <QByteArrayView>
#include <stdexcept>

// A numeric feed field that does not convert. Handlers let it fly; the dispatcher turns it into the
// message's failure result, so one malformed line never stops the feed.
class FeedFieldError : public std::runtime_error
{
public:
    FeedFieldError(QByteArrayView field, bool hexadecimal);
};
