/*
 * Fills a car's team, description, sponsor and driver data from the entry list of its class.
 * ImportEntryList derives the file name from the class and prefers an .ini file, read by key, over
 * a .txt file, searched for the car's line. The text file's first line decides between the "|"
 * layout, which carries drivers, and the tab or comma layout, which does not. Problems come back
 * as a message; an empty result means the import went through or the car has no class.
 */
#include "session/EntryList.h"

#include "common/DataFolder.h"
#include "common/FileNames.h"
#include "common/Tokens.h"
#include "platform/IniFile.h"
#include "platform/TextDecoding.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "session/ModelText.h"

#include <QFile>
#include <algorithm>

namespace {

// An entry list asks for more drivers than any team has; a larger count is a broken file.
constexpr qsizetype MaximumTeamDrivers = 99;

// Classes that differ after the slash share one list: "GT3/Pro" and "GT3 / Am" both lead to "GT3".
QString listBaseName(const QString &className)
{
    const qsizetype slash = className.indexOf(u'/');
    const QString name = slash >= 0 ? trimBlanks(className.left(slash)) : className;
    return DataFolder + SanitizeFileName(name);
}

// The car's present values serve as defaults, so a key missing from the section leaves its field
// unchanged.
void importIniEntry(TCompetitorInfo &car, const IniFile &ini)
{
    const QString section = car.Number;
    car.TeamName = ini.readString(section, QStringLiteral("Team"), car.TeamName);
    car.CarDescription = ini.readString(section, QStringLiteral("Make"), car.CarDescription);
    car.Sponsor = ini.readString(section, QStringLiteral("Sponsor"), car.Sponsor);
    const qsizetype count = std::clamp<qsizetype>(
        ini.readInteger(section, QStringLiteral("NumDrivers"), int(car.TeamDrivers.size())), 0,
        MaximumTeamDrivers);
    // Sizing comes before the element writes: it makes room for new drivers and gives this car its
    // own storage if the list was shared with a copy. A count of 0 drops the drivers.
    car.TeamDrivers.setLength(count);
    for (qsizetype i = 0; i < count; ++i) {
        TTeamDriver &driver = car.TeamDrivers[i];
        const QString prefix = QStringLiteral("Driver%1_").arg(i);
        driver.DisplayName = ini.readString(section, prefix + u"DisplayName", driver.DisplayName);
        driver.Hometown = ini.readString(section, prefix + u"Hometown", driver.Hometown);
        driver.Nationality = ini.readString(section, prefix + u"Nationality", driver.Nationality);
        driver.Grade = ini.readString(section, prefix + u"Grade", driver.Grade);
    }
}

// Cuts the next field of a text-list line, without its double quotes.
QString nextRawField(const QString &separator, QString &rest)
{
    // The field is cut from the front of `rest`, so the order of calls decides which column is
    // read, and unwanted columns must still be consumed.
    return GetNextToken(separator, rest).remove(u'"');
}

QString nextField(const QString &separator, QString &rest)
{
    return trimBlanks(nextRawField(separator, rest));
}

void setWhenNotEmpty(QString &target, const QString &value)
{
    if (!value.isEmpty())
        target = value;
}

// A driver count of the "|" layout: one or two characters, 1 to 9; anything else leaves the drivers alone.
int pipeDriverCount(const QString &field)
{
    // "7" and "07" both give 7, while "12", "0" and an empty field give 0.
    if (field.isEmpty() || field.size() > 2)
        return 0;
    bool ok = false;
    const int count = field.toInt(&ok);
    return ok && count >= 1 && count <= 9 ? count : 0;
}

void importPipeLine(TCompetitorInfo &car, QString rest)
{
    const QString separator = QStringLiteral("|");
    nextField(separator, rest); // car number, already matched
    nextField(separator, rest);
    nextField(separator, rest);
    // Team and sponsor are overwritten even by an empty field, unlike the make and the driver
    // fields, where an empty one keeps the old value.
    car.TeamName = nextField(separator, rest);
    const QString make = nextField(separator, rest);
    // A fuller description survives: "Porsche 911 GT3" already contains the make "Porsche" and is
    // kept.
    if (!make.isEmpty() && !car.CarDescription.contains(make))
        car.CarDescription = make;
    car.Sponsor = nextField(separator, rest);
    const int count = pipeDriverCount(nextField(separator, rest));
    if (count == 0)
        return;
    car.TeamDrivers.setLength(count);
    int read = 0;
    while (read < count && !rest.isEmpty()) {
        TTeamDriver &driver = car.TeamDrivers[read];
        // The display name is read raw, so blanks around it stay; the other driver fields are
        // trimmed.
        setWhenNotEmpty(driver.DisplayName, nextRawField(separator, rest));
        setWhenNotEmpty(driver.Hometown, nextField(separator, rest));
        setWhenNotEmpty(driver.Nationality, nextField(separator, rest));
        setWhenNotEmpty(driver.Grade, nextField(separator, rest));
        ++read;
    }
    // A line may end before its announced count: with 3 announced and 2 present, the list is cut
    // back to 2.
    car.TeamDrivers.setLength(read);
}

void importDelimitedLine(TCompetitorInfo &car, const QString &separator, QString rest)
{
    // Skips columns 1 to 8, the car number among them; the assignments below take columns 9 to 16
    // in order, and a column that is empty clears its field.
    for (int field = 1; field <= 8; ++field)
        nextField(separator, rest);
    car.CarDescription = nextField(separator, rest);
    car.EntryNote = nextField(separator, rest);
    car.TeamName = nextField(separator, rest);
    car.Sponsor = nextField(separator, rest);
    car.HomeTown = nextField(separator, rest);
    car.Chassis = nextField(separator, rest);
    car.Engine = nextField(separator, rest);
    car.Tires = nextField(separator, rest);
}

QString importTextList(TCompetitorInfo &car, const QString &path)
{
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // Checked after the read, so a failed open and a failed read both end here, before the car has
    // been changed.
    if (file.error() != QFile::NoError) {
        LogFile().writeError(QStringLiteral("ImportEntryList"), path + u": " + file.errorString());
        return QStringLiteral("Entry List ") + path + QStringLiteral(" could not be read.");
    }
    QStringList lines = DecodeEightBitText(bytes).split(u'\n');
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    // Splitting keeps empty parts, so even an empty file yields one line and first() has an
    // element.
    const QString &firstLine = lines.first();
    const QString separator = firstLine.contains(u'|')    ? QStringLiteral("|")
                              : firstLine.contains(u'\t') ? QStringLiteral("\t")
                                                          : QStringLiteral(",");
    const bool pipeLayout = separator == u"|";
    // The closing separator or quote belongs to the prefix, so car 12 does not match the line of
    // car 123.
    const QString carLineStart = pipeLayout ? QString(car.Number + u'|') : QString(u'"' + car.Number + u'"');

    for (const QString &line : std::as_const(lines)) {
        if (!line.startsWith(carLineStart))
            continue;
        QString rest = line;
        // The whole first field must equal the number once quotes are removed; a mismatch ends the
        // search and reports the car as not listed.
        if (nextRawField(separator, rest) != car.Number)
            break;
        if (pipeLayout)
            importPipeLine(car, line);
        else
            importDelimitedLine(car, separator, line);
        return {};
    }
    return car.Number + QStringLiteral(" not in ") + path;
}

} // namespace

QString ImportEntryList(TCompetitorInfo &Competitor)
{
    // The class found through ClassNr is stored in the car and remains there after the import.
    if (Competitor.Class.isEmpty() && Competitor.ClassNr >= 0 && Competitor.ClassNr < ClassLeaders.size())
        Competitor.Class = ClassLeaders[Competitor.ClassNr].Class;
    if (Competitor.Class.isEmpty())
        return {};

    const QString base = listBaseName(Competitor.Class);
    const QString iniPath = base + QStringLiteral(".ini");
    const QString textPath = base + QStringLiteral(".txt");
    if (QFile::exists(iniPath)) {
        const IniFile ini(iniPath, IniFile::Mode::InMemory);
        // An existing .ini file settles the matter: a car it lacks is reported and not looked up
        // in the .txt file.
        if (!ini.sectionExists(Competitor.Number))
            return Competitor.Number + QStringLiteral(" not in ") + iniPath;
        importIniEntry(Competitor, ini);
        return {};
    }
    if (QFile::exists(textPath))
        return importTextList(Competitor, textPath);
    return QStringLiteral("Entry List ") + textPath + QStringLiteral(" not found.");
}
