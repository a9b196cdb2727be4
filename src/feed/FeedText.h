#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Feed text is 8-bit in the Windows-1252 code page (the broken bar separator is byte 0xA6); the model's
// texts are QString. Every feed field that becomes model text goes through here.
QString fromFeedText(QByteArrayView text);
// Whether `model` is the model text of the feed text, without building it.
bool isFeedText(QByteArrayView text, QStringView model);
// Sets `model` to the model text of the feed text, exactly as assigning fromFeedText would; a text that
// already holds it is left as it is, so a field that repeats what the model has costs no allocation.
void assignFeedText(QString &model, QByteArrayView text);
// The other way: a character the code page lacks becomes "?".
QByteArray toFeedText(QStringView text);
