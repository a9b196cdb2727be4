#pragma once

#include <QByteArray>
#include <QString>

class ChartDoc;

// Chart template files (".tee"): a chart's whole appearance, its series and their points, as UTF-8 JSON
// with a format tag and a version. Bands and the hint are drawn anew by every refresh and are not kept,
// nor car number pictures, which the next restyle puts back.
//
// A template comes from anywhere, so it is read strictly: every value must have its type and lie in its
// range, within these limits, or the whole template is refused.
struct ChartTemplateLimits
{
    static constexpr qint64 MaxBytes = 64 * 1024 * 1024;
    static constexpr int MaxSeries = 1000;
    static constexpr qint64 MaxPoints = 2000000; // of all series together
    static constexpr int MaxText = 4096;         // characters of any one text
};

inline constexpr char ChartTemplateFormat[] = "chart-template";
inline constexpr int ChartTemplateVersion = 1;

QByteArray WriteChartTemplate(const ChartDoc &doc);
// Replaces doc with the template's chart only when all of it is sound; otherwise doc stays as it was and
// error says what is wrong and where.
bool ReadChartTemplate(const QByteArray &data, ChartDoc &doc, QString *error = nullptr);

// The same on files; a save replaces the file whole, so a failed one leaves the old file.
bool SaveChartTemplate(const ChartDoc &doc, const QString &fileName, QString *error = nullptr);
bool LoadChartTemplate(const QString &fileName, ChartDoc &doc, QString *error = nullptr);
