#pragma once

#include <QString>
#include <QStringView>

// A number as JSON text, the same in every locale and on every thread: up to 15 significant digits, fixed
// notation for decimal exponents -3 to 15 ("0.00012", "123.4"), else scientific ("1E-5",
// "1.23456789012346E17"). A value that is not finite writes null: JSON has no text for it.
QString JsonNumberToText(double value);

// The text of a JSON string without its quotation marks: only characters below 32, the quotation mark and
// the backslash are escaped; "/" and every non-ASCII character are copied as they stand.
void AppendJsonString(QString &text, QStringView value);
void AppendJsonChar(QString &text, QChar c);
