#pragma once

#include <QByteArray>
#include <QString>

// Upper-casing for comparisons throughout the model: only the letters a to z change.
QString toUpperAscii(QString text);
QByteArray toUpperAscii(QByteArray text);
