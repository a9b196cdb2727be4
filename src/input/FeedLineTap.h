#pragma once

#include <QByteArray>
#include <functional>

// Every raw feed line the program takes in, from the live connection or from a replayed log, is also handed
// here, line end included: the relay server passes it on to its clients. GUI thread only.
using FeedLineTap = std::function<void(const QByteArray &line)>;

void setFeedLineTap(FeedLineTap tap);
// A raw feed line was taken in.
void feedLineTaken(const QByteArray &line);
