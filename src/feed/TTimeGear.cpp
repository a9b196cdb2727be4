/*
 * Moves the decoder's settings between an ini file and the decoder's members, its option boxes and
 * the LogTelemetry global. Create reads them, and must build the options before setting them and
 * derive the time base after that; SaveSettings writes them back.
 */
#include "feed/TTimeGear.h"

#include "platform/IniFile.h"
#include "platform/TextLog.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

const QString Section = QStringLiteral("TimeGear");
const QString EncryptionSection = QStringLiteral("Encryption");
constexpr int DefaultMaxTelemSize = 36000;

// The settings path's ".ini" when it exists, else the program file's own ".ini" when that exists, else the
// first (a new file).
QString settingsFileToRead(const QString &settingsFileBase)
{
    // SaveSettings writes only to this first path, so after one successful save the program's own
    // file is no longer consulted.
    const QString primary = settingsFileBase + QStringLiteral(".ini");
    if (QFileInfo::exists(primary))
        return primary;
    const QFileInfo program(QCoreApplication::applicationFilePath());
    const QString programIni =
        program.absolutePath() + '/' + program.completeBaseName() + QStringLiteral(".ini");
    return QFileInfo::exists(programIni) ? programIni : primary;
}

} // namespace

TTimeGear *TimeGear = nullptr;
QByteArray SessionFilter;
bool JumpToPending = false;
bool LogTelemetry = false;

void TTimeGear::Create(const QString &settingsFileBase)
{
    const IniFile settings(settingsFileToRead(settingsFileBase), IniFile::Mode::InMemory);
    LogTelemetry = settings.readBool(Section, QStringLiteral("LogTelemetry"), false);
    // The current value is the fallback, so a repeated load without this key keeps the threshold
    // already set.
    MissCountThreshold =
        settings.readInteger(Section, QStringLiteral("MissCountThreshold"), MissCountThreshold);
    MaxTelemSize = settings.readInteger(Section, QStringLiteral("MaxTelemSize"), DefaultMaxTelemSize);
    // No key is built into the program: a secret in the binary is no secret. The file's own key is kept.
    EncryptionKey = settings.readString(EncryptionSection, QStringLiteral("Key"));
    useTrovanXTimes = settings.readBool(Section, QStringLiteral("useTrovanXTimes"), true);

    OptionBoxes.buildDefaults();
    for (int i = 0; i < FeedOptions::Count; ++i) {
        const FeedOption option = FeedOptions::at(i);
        // The caption doubles as the ini key: rewording one makes its saved choice unreadable, and
        // the option returns to its default.
        OptionBoxes.setChecked(option, settings.readBool(Section, FeedOptions::caption(option),
                                                         FeedOptions::defaultChecked(option)));
    }
    // Last, because it reads the "use 0.1ms" option loaded above.
    ApplyTimeBase();
}

bool TTimeGear::SaveSettings(const QString &settingsFileBase) const
{
    IniFile settings(settingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory);
    settings.writeBool(Section, QStringLiteral("LogTelemetry"), LogTelemetry);
    settings.writeInteger(Section, QStringLiteral("MissCountThreshold"), MissCountThreshold);
    settings.writeInteger(Section, QStringLiteral("MaxTelemSize"), MaxTelemSize);
    // An empty key is not written, so saving never puts a blank one in the file.
    if (!EncryptionKey.isEmpty())
        settings.writeString(EncryptionSection, QStringLiteral("Key"), EncryptionKey);
    // Without built options nothing is written for them, so a save at that point cannot replace
    // stored choices.
    for (int i = 0; OptionBoxes.isBuilt() && i < FeedOptions::Count; ++i) {
        const FeedOption option = FeedOptions::at(i);
        settings.writeBool(Section, FeedOptions::caption(option), OptionBoxes.isChecked(option));
    }
    // The result of this flush alone decides success; the writes before it are not checked one by
    // one.
    if (settings.flush())
        return true;
    LogFile().writeError(QStringLiteral("TimeGear.SaveSettings"), settings.errorString());
    return false;
}

void TTimeGear::FreeOptionBoxes()
{
    OptionBoxes.clear();
}
