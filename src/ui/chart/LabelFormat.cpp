/*
 * Turns a number into label text by the format's kind. Each factory sets only the fields its kind
 * uses, so formats made alike compare equal. text() chooses the conversion and returns an empty
 * string for values it cannot show; it also unpacks what lapAndNameValue() packed.
 */
#include "ui/chart/LabelFormat.h"

#include "common/DatePattern.h"
#include "common/FormatFixed.h"
#include "common/TimeText.h"

#include <QDateTime>
#include <cmath>

namespace {

// Names per lap in a LapAndName value: more than any track has timelines.
constexpr qint64 NameSlots = 65536;
constexpr qint64 WholeDayMs = 86400000;

} // namespace

LabelFormat LabelFormat::wholeNumber()
{
    LabelFormat format;
    format.m_kind = Kind::WholeNumber;
    return format;
}

LabelFormat LabelFormat::timeText(bool compact, int decimals)
{
    LabelFormat format;
    format.m_kind = Kind::TimeText;
    format.m_compact = compact;
    format.m_decimals = decimals;
    return format;
}

LabelFormat LabelFormat::clockText(const QString &pattern)
{
    LabelFormat format;
    format.m_kind = Kind::ClockText;
    format.m_pattern = pattern;
    return format;
}

LabelFormat LabelFormat::textList(const QStringList &texts)
{
    LabelFormat format;
    format.m_kind = Kind::TextList;
    format.m_texts = texts;
    return format;
}

LabelFormat LabelFormat::lapAndName(const QStringList &names)
{
    LabelFormat format;
    format.m_kind = Kind::LapAndName;
    format.m_texts = names;
    return format;
}

LabelFormat LabelFormat::fixedText(int precision, int decimals)
{
    LabelFormat format;
    format.m_kind = Kind::FixedText;
    format.m_precision = precision;
    format.m_decimals = decimals;
    return format;
}

// The index must lie from 0 to 65535 or it spills into the lap. Lap 3 with name 2 gives 3 * 65536
// + 2 = 196610.
double LabelFormat::lapAndNameValue(int lap, int nameIndex)
{
    return double(qint64(lap) * NameSlots + nameIndex);
}

QString LabelFormat::text(double value) const
{
    if (!std::isfinite(value))
        return {};
    switch (m_kind) {
    case Kind::None:
        return {};
    case Kind::WholeNumber:
        // Below this bound a double still holds every whole number exactly, and the cast fits.
        return std::abs(value) < 9.0e15 ? QString::number(qint64(std::nearbyint(value))) : QString();
    case Kind::TimeText:
        return SecondsToTimeText(value, m_compact, m_decimals);
    case Kind::ClockText:
        return DayFractionText(value, m_pattern);
    case Kind::TextList: {
        const double index = std::nearbyint(value);
        // The range is tested before the cast, while the index is still a double.
        return index >= 0 && index < m_texts.size() ? m_texts[qsizetype(index)] : QString();
    }
    case Kind::LapAndName: {
        if (std::abs(value) >= 9.0e15)
            return {};
        const auto packed = qint64(std::nearbyint(value));
        // Rounds down for negatives too, so the name index is never negative: -1 gives lap -1 and
        // name 65535.
        const qint64 lap = packed >= 0 ? packed / NameSlots : -((-packed + NameSlots - 1) / NameSlots);
        const qint64 name = packed - lap * NameSlots;
        return name < m_texts.size() ? QString::number(lap) + u'-' + m_texts[qsizetype(name)] : QString();
    }
    case Kind::FixedText:
        return FormatFixed(value, m_precision, m_decimals);
    }
    return {};
}

QString DayFractionText(double value, const QString &pattern)
{
    if (!std::isfinite(value) || std::abs(value) > 1.0e9)
        return {};
    // The bound above keeps this product within 64 bits.
    qint64 ms = std::llround(value * double(WholeDayMs)) % WholeDayMs;
    // The remainder keeps the sign: -0.25 gives -21600000, and adding a day makes it 18:00.
    if (ms < 0)
        ms += WholeDayMs;
    // UTC keeps daylight saving from shifting the clock time.
    static const QDateTime midnight(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    return FormatDatePattern(pattern, midnight.addMSecs(ms));
}
