#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The `$`-line formats as the decoder reads them, written down independently of the simulator's writer.
namespace feedchecks {

QList<QByteArray> fields(const QByteArray &line); // line without CR LF
// Empty when the line (with its CR LF) is a well-formed message; otherwise what is wrong.
QString checkLine(const QByteArray &line);
// Every line of a block of feed lines; the first failure with its line number, or empty.
QString checkFeed(const QByteArray &feed, int *lineCount = nullptr);

} // namespace feedchecks
