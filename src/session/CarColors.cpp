/*
 * Moves a car's colours and chart style between its record and the INI section named by its
 * Number. One table of chart keys drives the loading, deleting and writing of those values, so the
 * three steps stay in agreement. Writing leaves out values that loading supplies by itself when a
 * key is absent. SaveCarColors opens and flushes the file around WriteCarColors for a single car.
 */
#include "session/CarColors.h"

#include "common/Colors.h"
#include "common/DataFolder.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"

#include <QFile>

namespace {

// Pairs a key with a pointer to the member it fills, so a further integer chart setting needs only
// a new table row.
struct ChartKey
{
    const char16_t *key;
    int32_t TCompetitorInfo::*field;
};

constexpr ChartKey ChartKeys[] = {
    {u"GraphColor", &TCompetitorInfo::GraphColor},
    {u"GraphShape", &TCompetitorInfo::GraphShape},
    {u"GraphSize", &TCompetitorInfo::GraphSize},
    {u"GraphWidth", &TCompetitorInfo::GraphWidth},
};

} // namespace

QString CarColorsFileName()
{
    if (LiveSessionInfo.SessionCode.size() >= 3) {
        const QString sessionTypeFile = DataFolder + u"CarColors" + LiveSessionInfo.RunType + u".ini";
        if (QFile::exists(sessionTypeFile))
            return sessionTypeFile;
    }
    return DataFolder + QStringLiteral("CarColors.ini");
}

// Sets the same fields on both paths, so loading again into a used record leaves no colour or
// chart style from before.
bool LoadCarColors(TCompetitorInfo &car, const IniFile &file)
{
    const QString &section = car.Number;
    if (!file.sectionExists(section)) {
        car.CarColor = DefaultCarColor;
        car.Selected = false;
        for (const ChartKey &chart : ChartKeys)
            car.*chart.field = -1;
        // Black cars get a white outline unless the file says otherwise.
        car.PenColor = file.readInteger(QStringLiteral("default"), QStringLiteral("PenColor"),
                                        DefaultCarColor == 0 ? clWhite : 0);
        return false;
    }
    car.Selected = file.readBool(section, QStringLiteral("Selected"), false);
    car.CarColor = file.readInteger(section, QStringLiteral("CarColor"), DefaultCarColor);
    car.PenColor = file.readInteger(section, QStringLiteral("PenColor"), 0);
    for (const ChartKey &chart : ChartKeys)
        car.*chart.field = file.readInteger(section, QString::fromUtf16(chart.key), -1);
    return true;
}

// Deletes first and then writes what differs from the defaults, so a setting put back to its
// default vanishes from the section. It does not flush; that is left to the caller.
void WriteCarColors(IniFile &file, const TCompetitorInfo &Competitor)
{
    const QString &section = Competitor.Number;
    if (section.isEmpty())
        return;
    // Only this writer's keys are replaced: the hand-entered "bitmap" and any other key stay.
    for (const char16_t *key : {u"CarColor", u"PenColor", u"Selected"})
        file.deleteKey(section, QString::fromUtf16(key));
    for (const ChartKey &chart : ChartKeys)
        file.deleteKey(section, QString::fromUtf16(chart.key));
    // The pen colour is stored only together with a car colour of the car's own.
    if (Competitor.CarColor != DefaultCarColor) {
        file.writeInteger(section, QStringLiteral("CarColor"), Competitor.CarColor);
        file.writeInteger(section, QStringLiteral("PenColor"), Competitor.PenColor);
    }
    if (Competitor.Selected)
        file.writeBool(section, QStringLiteral("Selected"), true);
    // Zero is a real chart value and is written; a negative one stays absent and loads back as -1.
    for (const ChartKey &chart : ChartKeys) {
        if (Competitor.*chart.field >= 0)
            file.writeInteger(section, QString::fromUtf16(chart.key), Competitor.*chart.field);
    }
}

void SaveCarColors(const TCompetitorInfo &Competitor)
{
    if (Competitor.Number.isEmpty())
        return;
    IniFile file(DataFolder + QStringLiteral("CarColors.ini"), IniFile::Mode::InMemory);
    WriteCarColors(file, Competitor);
    // The edits are made in memory and written out here; a failure is logged but not returned to
    // the caller.
    if (!file.flush())
        LogFile().writeError(QStringLiteral("SaveCarColors"), file.errorString());
}
