#pragma once

#include <QString>

class FeedOptions;

// The two lines About shows under the program's name: the numbers of the decoder's feed options, two digits
// each ("00" … "25"), and their states in the same order, "01" checked and "00" not.
QString FeedOptionNumbersLine();
QString FeedOptionStatesLine(const FeedOptions &options);

// The About text: title and version, then the two lines, separated by CR LF.
QString AboutText(const QString &title, const QString &version, const FeedOptions &options);
