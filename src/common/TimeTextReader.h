#pragma once

#include <QString>
#include <optional>

// A time text read as TimeTextToSeconds reads it, but telling an unreadable text apart from a time of 0:
// none for empty, "N/A" or unreadable text.
std::optional<double> ReadTimeTextSeconds(const QString &text);
