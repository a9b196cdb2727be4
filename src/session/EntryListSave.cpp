/*
 * Turns the live competitor records into entry lists, each a text file paired with an INI file.
 * SaveEntryLists first prepares the general pair and one slot per class, then adds each numbered
 * car to the general pair and to the pair of its class, and writes the lists only after the last
 * car. The class slots run parallel to the list of classes, so a car's ClassNr indexes both.
 */
#include "session/EntryListSave.h"

#include "common/DataFolder.h"
#include "common/DatePattern.h"
#include "common/FileNames.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"

#include <QFile>
#include <QFileInfo>
#include <memory>
#include <vector>

namespace {

// One entry list being written: its text in memory, its INI file updated in memory.
struct ListFiles
{
    ListFiles(const QString &textFile, const QString &iniFile)
        : textFile(textFile)
        , ini(iniFile, IniFile::Mode::InMemory)
    {
    }
    QString textFile;
    QString text;
    IniFile ini;
};

// Drops only the last suffix, so "a/list.v2.txt" gives "a/list.v2"; a name such as ".txt", with
// nothing before its dot, is kept whole.
QString withoutSuffix(const QString &file)
{
    const QFileInfo info(file);
    const QString base = info.completeBaseName();
    return info.path() + u'/' + (base.isEmpty() ? info.fileName() : base);
}

bool validClass(const TCompetitorInfo &car, const ArrayOfLeaders &classes)
{
    return car.ClassNr >= 0 && car.ClassNr < classes.size();
}

// Normally gives "First Last,Town", where trimming covers an empty first name. A HomeTown with ";"
// together with a LastName with "/" is written alone, without the name fields.
QString driverField(const TCompetitorInfo &car)
{
    if (car.HomeTown.contains(u';') && car.LastName.contains(u'/'))
        return car.HomeTown.trimmed();
    return QString(car.FirstName + u' ' + car.LastName + u',' + car.HomeTown).trimmed();
}

// The car number names the section. Keys are set here but not removed: without a valid class the
// ClassName key is left as it was, and DriverN_ keys beyond NumDrivers can remain from an earlier
// save.
void writeIniEntry(IniFile &ini, const TCompetitorInfo &car, const ArrayOfLeaders &classes)
{
    const QString section = car.Number;
    if (validClass(car, classes))
        ini.writeString(section, QStringLiteral("ClassName"), classes[car.ClassNr].Class);
    ini.writeString(section, QStringLiteral("Residence"), car.HomeTown.trimmed());
    ini.writeString(section, QStringLiteral("Driver"),
                    QString(car.FirstName + u' ' + car.LastName).trimmed());
    ini.writeString(section, QStringLiteral("Team"), car.TeamName);
    ini.writeString(section, QStringLiteral("Make"), car.CarDescription);
    ini.writeString(section, QStringLiteral("Sponsor"), car.Sponsor);
    ini.writeInteger(section, QStringLiteral("NumDrivers"), car.TeamDrivers.size());
    for (qsizetype i = 0; i < car.TeamDrivers.size(); ++i) {
        const TTeamDriver &driver = car.TeamDrivers[i];
        const QString prefix = QStringLiteral("Driver%1_").arg(i);
        ini.writeString(section, prefix + u"DisplayName", driver.DisplayName);
        ini.writeString(section, prefix + u"Hometown", driver.Hometown);
        ini.writeString(section, prefix + u"Nationality", driver.Nationality);
        ini.writeString(section, prefix + u"Grade", driver.Grade);
    }
}

// A file kept aside before it is written anew; a failed rename is not an error (the file is then
// overwritten).
void keepBackup(const QString &file, const QString &stamp)
{
    if (QFile::exists(file))
        QFile::rename(file, withoutSuffix(file) + u'_' + stamp + u".bak");
}

bool writeList(ListFiles &list, QString *error)
{
    QFile file(list.textFile);
    // Opened without text translation, so the CR LF already in the text goes out unchanged. The
    // flush makes a failure of buffered data show up here, where it can still be reported.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(list.text.toUtf8()) < 0 ||
        !file.flush()) {
        *error =
            QStringLiteral("Could not write ") + list.textFile + QStringLiteral(": ") + file.errorString();
        return false;
    }
    if (!list.ini.flush()) {
        *error = QStringLiteral("Could not write ") + list.ini.fileName() + u'.';
        return false;
    }
    return true;
}

} // namespace

QString EntryListLine(const TCompetitorInfo &car, const ArrayOfLeaders &classes)
{
    QStringList fields = {car.Number,
                          validClass(car, classes) ? classes[car.ClassNr].Class : QString(),
                          driverField(car),
                          car.TeamName,
                          car.CarDescription,
                          car.Sponsor,
                          QString::number(car.TeamDrivers.size())};
    // Four fields per driver follow the seven fixed ones, so a car with two drivers gives 7 + 2 *
    // 4 = 15 fields.
    for (const TTeamDriver &driver : car.TeamDrivers)
        fields << driver.DisplayName << driver.Hometown << driver.Nationality << driver.Grade;
    return fields.join(u'|');
}

bool SaveEntryLists(const QString &textFile, const ArrayOfCompetitors &cars, const ArrayOfLeaders &classes,
                    bool backup, const QDateTime &now, QString *error)
{
    // Taken once, so the backups of one save share the same stamp.
    const QString stamp = FormatDatePattern(QStringLiteral("yyyy-mm-dd_hhnnss"), now);
    const QString folder = QFileInfo(textFile).path() + u'/';
    if (backup)
        keepBackup(textFile, stamp);
    ListFiles general(textFile, withoutSuffix(textFile) + u".ini");
    std::vector<std::unique_ptr<ListFiles>> classLists;
    const bool inDataFolder = QFileInfo(folder) == QFileInfo(DataFolder);
    // Each pass adds exactly one slot, empty or not; skipping one would shift the later classes
    // against ClassNr.
    for (const TClassLeader &leader : classes) {
        const QString name = DashFileName(leader.Class);
        if (name.isEmpty()) { // a class without a name has no files of its own
            classLists.push_back(nullptr);
            continue;
        }
        // Nor has a class named like one of the program's own files, which its list would replace.
        if (inDataFolder && (IsProgramDataFile(name + u".txt") || IsProgramDataFile(name + u".ini"))) {
            LogFile().writeLine(QStringLiteral("Save Entry List: no list of class \"") + leader.Class +
                                QStringLiteral("\": its files would replace the program's own ") + name +
                                QStringLiteral(" files."));
            classLists.push_back(nullptr);
            continue;
        }
        // Must come before the ListFiles is made: once renamed, the class INI starts without the
        // sections of earlier saves.
        if (backup)
            keepBackup(folder + name + u".ini", stamp);
        classLists.push_back(std::make_unique<ListFiles>(folder + name + u".txt", folder + name + u".ini"));
    }

    for (const TCompetitorInfo &car : cars) {
        if (car.Number.isEmpty())
            continue;
        const QString line = EntryListLine(car, classes) + u"\r\n";
        general.text += line;
        writeIniEntry(general.ini, car, classes);
        // validClass goes first because it guards the index; an empty slot leaves the car in the
        // general list only.
        if (validClass(car, classes) && classLists[size_t(car.ClassNr)]) {
            ListFiles &list = *classLists[size_t(car.ClassNr)];
            list.text += line;
            writeIniEntry(list.ini, car, classes);
        }
    }

    const QString closing = QStringLiteral("Entry List saved at ") +
                            FormatDatePattern(QStringLiteral("yyyy-mm-dd h:nn:ss"), now) + u"\r\n";
    general.text += closing;
    // The general pair goes first; if it fails, no class list is tried.
    if (!writeList(general, error))
        return false;
    for (const std::unique_ptr<ListFiles> &list : classLists) {
        if (!list)
            continue;
        // A class without cars still gets a text file, holding just this line.
        list->text += closing;
        if (!writeList(*list, error))
            return false;
    }
    return true;
}
