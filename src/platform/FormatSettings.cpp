/*
 * Keeps three separator characters for the whole process, filled from the system locale on first
 * use and replaced by the setters. Getters and setters go through one shared store of atomics, so
 * callers on different threads need no lock of their own.
 */
#include "platform/FormatSettings.h"

#include <QLocale>
#include <atomic>

namespace {

// Takes the first character that is no letter, quote or blank: "dd.MM.yyyy" gives ".", while
// "HHmm" has none and gives the fallback.
QChar firstSeparator(const QString &format, QChar fallback)
{
    for (const QChar c : format) {
        if (!c.isLetter() && c != QLatin1Char('\'') && !c.isSpace())
            return c;
    }
    return fallback;
}

struct Store
{
    Store()
    {
        const FormatSettings::Separators system = FormatSettings::fromSystemLocale();
        decimal = system.decimal.unicode();
        date = system.date.unicode();
        time = system.time.unicode();
    }
    std::atomic<char16_t> decimal;
    std::atomic<char16_t> date;
    std::atomic<char16_t> time;
};

Store &store()
{
    // Built at the first call; the language lets one thread run the constructor while others wait
    // for it.
    static Store instance;
    return instance;
}

} // namespace

FormatSettings::Separators FormatSettings::fromSystemLocale()
{
    const QLocale locale = QLocale::system();
    const QString decimal = locale.decimalPoint();
    return Separators{decimal.isEmpty() ? QLatin1Char('.') : decimal.at(0),
                      firstSeparator(locale.dateFormat(QLocale::ShortFormat), QLatin1Char('/')),
                      firstSeparator(locale.timeFormat(QLocale::ShortFormat), QLatin1Char(':'))};
}

QChar FormatSettings::decimalSeparator()
{
    return QChar(store().decimal.load(std::memory_order_relaxed));
}

QChar FormatSettings::dateSeparator()
{
    return QChar(store().date.load(std::memory_order_relaxed));
}

QChar FormatSettings::timeSeparator()
{
    return QChar(store().time.load(std::memory_order_relaxed));
}

FormatSettings::Separators FormatSettings::current()
{
    return Separators{decimalSeparator(), dateSeparator(), timeSeparator()};
}

void FormatSettings::setDecimalSeparator(QChar separator)
{
    store().decimal.store(separator.unicode(), std::memory_order_relaxed);
}

void FormatSettings::setDateSeparator(QChar separator)
{
    store().date.store(separator.unicode(), std::memory_order_relaxed);
}

void FormatSettings::setTimeSeparator(QChar separator)
{
    store().time.store(separator.unicode(), std::memory_order_relaxed);
}

// These are three separate stores, not one step: a reader on another thread may see the new
// decimal separator together with the old date separator.
void FormatSettings::set(const Separators &separators)
{
    setDecimalSeparator(separators.decimal);
    setDateSeparator(separators.date);
    setTimeSeparator(separators.time);
}

void FormatSettings::resetToSystem()
{
    set(fromSystemLocale());
}
