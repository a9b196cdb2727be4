/*
 * Builds the About text from a title, a version and two rows of digits that line up, because both
 * loops walk the same option indexes.
 */
#include "mainwindow/AboutText.h"

#include "feed/FeedOptions.h"

QString FeedOptionNumbersLine()
{
    QString line;
    // Padding keeps each number as wide as its state below: index 7 becomes "07".
    for (int index = 0; index < FeedOptions::Count; ++index)
        line += QStringLiteral("%1").arg(index, 2, 10, QLatin1Char('0'));
    return line;
}

QString FeedOptionStatesLine(const FeedOptions &options)
{
    QString line;
    for (int index = 0; index < FeedOptions::Count; ++index)
        line += options.isChecked(FeedOptions::at(index)) ? QStringLiteral("01") : QStringLiteral("00");
    return line;
}

QString AboutText(const QString &title, const QString &version, const FeedOptions &options)
{
    return title + u' ' + version + QStringLiteral("\r\n") + FeedOptionNumbersLine() +
           QStringLiteral("\r\n") + FeedOptionStatesLine(options);
}
