#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Upper-casing for comparisons throughout the model: only the letters a to z change.
QString toUpperAscii(QString text);
QByteArray toUpperAscii(QByteArray text);

// The same comparison without building upper-cased copies, for lookups that run per feed message.
bool sameTextAscii(QStringView a, QStringView b);
bool sameTextAscii(QByteArrayView a, QByteArrayView b);
