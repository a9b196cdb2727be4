#pragma once

#include <QChar>

// The process-wide number and date/time separators that time and number texts are written and read with.
// They start from the system locale; tests and the settings may change them at any time, and every reader
// takes the value current at its call. Safe to read from any thread.
class FormatSettings
{
public:
    struct Separators
    {
        QChar decimal;
        QChar date;
        QChar time;
    };

    static QChar decimalSeparator();
    static QChar dateSeparator();
    static QChar timeSeparator();
    static Separators current();

    static void setDecimalSeparator(QChar separator);
    static void setDateSeparator(QChar separator);
    static void setTimeSeparator(QChar separator);
    static void set(const Separators &separators);
    static void resetToSystem();

    static Separators fromSystemLocale();
};
