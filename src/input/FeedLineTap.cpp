/*
 * Keeps one replaceable callback and hands it raw feed lines; without one, lines pass unnoticed.
 */
#include "input/FeedLineTap.h"

namespace {

FeedLineTap &tap()
{
    static FeedLineTap installed;
    return installed;
}

} // namespace

void setFeedLineTap(FeedLineTap tap_)
{
    tap() = std::move(tap_);
}

void feedLineTaken(const QByteArray &line)
{
    if (tap())
        tap()(line);
}
