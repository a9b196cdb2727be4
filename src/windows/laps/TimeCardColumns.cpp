/*
 * Decides how wide a time card column is and thereby whether it shows: a sample text is picked
 * from the title, the field and the options, then measured with the given metrics. An empty sample
 * gives width 0, which hides the column. The tests run in order and the first match wins, so the
 * narrow titles come before the section rule, and that before the field rules.
 */
#include "windows/laps/TimeCardColumns.h"

#include "ui/grid/TextMetrics.h"

#include <QStringList>

bool TimeCardSectionShown(const QString &type, const TimeCardColumnOptions &options)
{
    const bool pit = type.contains(u'P');
    return (type.contains(u'S') && !pit && options.trackSections) || (pit && options.pitSections) ||
           (type.contains(u'L') && !pit && options.logicalSections) ||
           (type.contains(u'T') && options.trapSections) ||
           (type.contains(u'I') && options.intermediateSections) ||
           (type.contains(u'C') && options.customSections);
}

namespace {

// The sample text a column is as wide as; empty for a hidden column.
QString sampleText(const QString &title, const QString &field, const std::optional<QString> &sectionType,
                   const TimeCardColumnOptions &options)
{
    static const QStringList narrow{QStringLiteral("Lap"), QStringLiteral("P"), QStringLiteral("Car"),
                                    QStringLiteral("Status"), QStringLiteral("Flag")};
    static const QStringList weather{QStringLiteral("Track"),     QStringLiteral("Ambient"),
                                     QStringLiteral("Humidity"),  QStringLiteral("Pressure"),
                                     QStringLiteral("WindSpeed"), QStringLiteral("WindDirection"),
                                     QStringLiteral("WindChill")};
    const QString number = QStringLiteral("000.0000");
    const QString name = QStringLiteral("XXXXXXXXXXXX");
    if (narrow.contains(title))
        return QStringLiteral("000");
    // A type with none of the known letters also hides the column.
    if (sectionType)
        return TimeCardSectionShown(*sectionType, options) ? number : QString();
    if (title.contains(u"STOPTIME"))
        return {};
    if (field == u"OT_Remain" || field == u"OT_Used")
        return options.pushToPassSeen ? QStringLiteral("00") : QString();
    if (title.contains(u"_OT"))
        return {};
    if (field == u"Tire")
        return options.tyreTypeSeen ? QStringLiteral("X") : QString();
    // With weather on, these fields fall through to the plain number width at the end.
    if (!options.weather && weather.contains(field))
        return {};
    if (field == u"Engine")
        return options.engine ? name : QString();
    if (field == u"Team")
        return options.team ? name : QString();
    if (title == u"TOD" || title == u"ElapsedTime")
        return QStringLiteral("00:00:00.000");
    if (title == u"Driver")
        return QStringLiteral("XXXXXXXXXXXXXXX");
    return number;
}

} // namespace

int TimeCardColumnWidth(const QString &title, const QString &field, const std::optional<QString> &sectionType,
                        const TimeCardColumnOptions &options, const TextMetrics &metrics)
{
    const QString sample = sampleText(title, field, sectionType, options);
    return sample.isEmpty() ? 0 : metrics.width(sample) + 10;
}
