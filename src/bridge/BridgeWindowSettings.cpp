/*
 * Moves the bridge window's settings between an IniFile and a plain struct, renders the record
 * filters as a text report, grades a server status text, and keeps the server password in a file
 * of its own. Reading and reporting both walk the table from odranMessageTypeFields(), which pairs
 * a key with a member of the filter record. The password functions share one section and key, so
 * what one writes the other finds. The functions keep no state between calls.
 */
#include "bridge/BridgeWindowSettings.h"

#include "bridge/BridgeCommands.h"
#include "platform/IniFile.h"

#include <QFile>

namespace {

const QString Section = QStringLiteral("frmOdranModule");
const QString FiltersSection = QStringLiteral("OdranFilters");
const QString CredentialsSection = QStringLiteral("Odran");
const QString PasswordKey = QStringLiteral("Password");
// A minimum, not a limit: "Lap" gets 14 spaces, while "TelevisionTelemetry" with its 19 characters
// stays whole and pushes its colon two places to the right.
constexpr qsizetype ReportNameWidth = 17;
constexpr auto OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// A single one of these bits left on the password file makes writeOdranPassword report failure.
constexpr auto Others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// The report lists the types in this order (TPMS last, unlike the record).
const QLatin1StringView ReportOrder[] = {
    QLatin1StringView("Competitor"),
    QLatin1StringView("Driver"),
    QLatin1StringView("EngineMileage"),
    QLatin1StringView("Entrant"),
    QLatin1StringView("Event"),
    QLatin1StringView("Flag"),
    QLatin1StringView("Lap"),
    QLatin1StringView("LineCrossing"),
    QLatin1StringView("LocalYellow"),
    QLatin1StringView("RCMessage"),
    QLatin1StringView("PitStop"),
    QLatin1StringView("RacePass"),
    QLatin1StringView("Results"),
    QLatin1StringView("Run"),
    QLatin1StringView("SectionTime"),
    QLatin1StringView("Team"),
    QLatin1StringView("TireTypeStatus"),
    QLatin1StringView("HeartBeat"),
    QLatin1StringView("Loop"),
    QLatin1StringView("MarshalSection"),
    QLatin1StringView("Section"),
    QLatin1StringView("Segment"),
    QLatin1StringView("Sequence"),
    QLatin1StringView("Series"),
    QLatin1StringView("Track"),
    QLatin1StringView("TrackIndex"),
    QLatin1StringView("TrackSolution"),
    QLatin1StringView("TrackTemperature"),
    QLatin1StringView("Weather"),
    QLatin1StringView("BaseTelemetry"),
    QLatin1StringView("LocationTelemetry"),
    QLatin1StringView("ExtendedTelemetry"),
    QLatin1StringView("TelevisionTelemetry"),
    QLatin1StringView("TPMS"),
};

// Searches the field table by key and reads the matching member through its member pointer. A name
// without a field gives false, so a ReportOrder entry that matches no key is reported as False.
bool filterValue(const TOdranMessageTypes &filters, QLatin1StringView name)
{
    for (const OdranMessageTypeField &field : odranMessageTypeFields())
        if (field.key == name)
            return filters.*field.field;
    return false;
}

} // namespace

BridgeWindowSettings BridgeWindowSettings::read(const IniFile &settings)
{
    BridgeWindowSettings s;
    // Driven by the table, so a type added there is read here too; the report shows it only once
    // its key is also in ReportOrder.
    for (const OdranMessageTypeField &field : odranMessageTypeFields())
        s.MessageFilters.*field.field = settings.readBool(FiltersSection, field.key, true);
    s.replaypause = settings.readInteger(Section, QStringLiteral("OdranReplayPause"), DefaultReplayPause);
    // A negative sleep time in the file becomes 0: -5 gives 0, 7 stays 7, and a missing key gives
    // 2.
    s.NormalSleepTime = std::max(
        0, settings.readInteger(Section, QStringLiteral("OdranThrottleBaseSleepTime"), DefaultBaseSleepTime));
    return s;
}

// Touches two keys only; the filters and the replay pause are read from the file but never written
// back by this struct.
void BridgeWindowSettings::write(IniFile &settings, const QString &databaseFileName, int baseSleepTime)
{
    settings.writeString(Section, QStringLiteral("DatabaseFilename"), databaseFileName);
    settings.writeInteger(Section, QStringLiteral("OdranThrottleBaseSleepTime"), baseSleepTime);
}

QString OdranFilterReport(const TOdranMessageTypes &filters)
{
    QString report;
    for (const QLatin1StringView name : ReportOrder) {
        report += QString(name).leftJustified(ReportNameWidth, u' ');
        report +=
            filterValue(filters, name) ? QLatin1StringView(":True\r\n") : QLatin1StringView(":False\r\n");
    }
    return report;
}

// Looks for words anywhere in the text, in any case. "Receiving" is tested first, so a text
// holding both kinds of words counts as Receiving; a plain "Connected" matches neither test and
// gives Other.
OdranStatusLevel odranStatusLevel(QStringView status)
{
    if (status.contains(u"RECEIVING", Qt::CaseInsensitive))
        return OdranStatusLevel::Receiving;
    if (status.contains(u"DISCONNECTED", Qt::CaseInsensitive) ||
        status.contains(u"TIMED OUT", Qt::CaseInsensitive))
        return OdranStatusLevel::Lost;
    return OdranStatusLevel::Other;
}

// Appends to the base name as it stands: "bridge" gives "bridge.credentials".
QString odranCredentialsFileName(const QString &settingsFileBase)
{
    return settingsFileBase + QStringLiteral(".credentials");
}

QString readOdranPassword(const QString &fileName)
{
    const IniFile file(fileName, IniFile::Mode::InMemory);
    return file.readString(CredentialsSection, PasswordKey);
}

bool writeOdranPassword(const QString &fileName, const QString &password)
{
    // Made with its owner-only rights, so the secret is never in a file others may read, not even for a
    // moment; an older file gets its rights set before it is truncated and written.
    QFile file(fileName);
    // The rights passed to open() below count only when it creates the file, so an existing one
    // must be narrowed here first. If that fails, nothing has been truncated and the old content
    // stays.
    if (file.exists() && !file.setPermissions(OwnerOnly))
        return false;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, OwnerOnly))
        return false;
    // Forms a small ini text, the section line "[Odran]" and then "Password=" with the value,
    // which is the layout readOdranPassword looks up.
    const QString text = QLatin1Char('[') + CredentialsSection + QStringLiteral("]\n") + PasswordKey +
                         QLatin1Char('=') + BridgeCommands::commandArgument(password) + QLatin1Char('\n');
    // True needs all three in turn: the bytes were accepted, the buffer was flushed, and the file
    // shows no group or other rights. The last check catches a file system that does not keep the
    // rights asked for.
    return file.write(text.toUtf8()) >= 0 && file.flush() && !(file.permissions() & Others);
}
