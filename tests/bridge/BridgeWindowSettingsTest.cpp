/*
 * Covers the bridge window's stored settings and its small text helpers: message filters and
 * pauses from an ini file, the filter report, the level of a status text and the password file.
 * Files are written to temporary folders and read back through the code under test, so the tests
 * depend neither on each other nor on the user's settings.
 */
#include "bridge/BridgeWindowSettings.h"

#include "platform/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

BridgeWindowSettings readFrom(const QString &text)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    // QFile buffers its writes, so the file has to be closed before IniFile reads it.
    file.close();
    return BridgeWindowSettings::read(IniFile(path, IniFile::Mode::InMemory));
}

// Walks the table of member pointers, so a new message type is counted without a change here.
int filtersOn(const TOdranMessageTypes &filters)
{
    int on = 0;
    for (const OdranMessageTypeField &field : odranMessageTypeFields())
        on += filters.*field.field ? 1 : 0;
    return on;
}

} // namespace

TEST(BridgeWindowSettings, ReadsFiltersPauseAndBaseSleepTimeWithTheirDefaults)
{
    const BridgeWindowSettings none = readFrom(QString());
    // An empty file leaves all filters on. A new message type changes this 34, the 32 below and
    // the 35 pieces of the report.
    EXPECT_EQ(odranMessageTypeFields().size(), 34u);
    EXPECT_EQ(filtersOn(none.MessageFilters), 34);
    EXPECT_EQ(none.replaypause, 10);
    EXPECT_EQ(none.NormalSleepTime, 2);

    // TPMS and Lap are switched off and Weather is merely confirmed, so 34 - 2 = 32 stay on. The
    // negative sleep time is raised to 0.
    const BridgeWindowSettings set = readFrom(
        QStringLiteral("[OdranFilters]\nTPMS=0\nLap=0\nWeather=1\n[frmOdranModule]\nOdranReplayPause=25\n"
                       "OdranThrottleBaseSleepTime=-5\n"));
    EXPECT_EQ(filtersOn(set.MessageFilters), 32);
    EXPECT_FALSE(set.MessageFilters.TPMS);
    EXPECT_FALSE(set.MessageFilters.Lap);
    EXPECT_EQ(set.replaypause, 25);
    EXPECT_EQ(set.NormalSleepTime, 0);
}

TEST(BridgeWindowSettings, TheFilterReportPadsEachTypeTo17CharactersInItsOwnOrder)
{
    TOdranMessageTypes filters;
    const QStringList lines = OdranFilterReport(filters).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 35); // the last line ends with CR LF too
    EXPECT_TRUE(lines.last().isEmpty());
    // Competitor has 10 characters and gets 7 spaces. LocationTelemetry fills the 17 exactly, and
    // TelevisionTelemetry with its 19 is not cut, so its colon stands further right.
    EXPECT_EQ(lines[0], QStringLiteral("Competitor       :True"));
    EXPECT_EQ(lines[27], QStringLiteral("TrackTemperature :True"));
    EXPECT_EQ(lines[30], QStringLiteral("LocationTelemetry:True"));
    EXPECT_EQ(lines[32], QStringLiteral("TelevisionTelemetry:True"));
    EXPECT_EQ(lines[33], QStringLiteral("TPMS             :True"));
    for (qsizetype i = 0; i < 34; ++i)
        EXPECT_TRUE(lines[i].endsWith(u":True")) << lines[i].toStdString();

    filters.TPMS = false;
    EXPECT_EQ(OdranFilterReport(filters).split(QStringLiteral("\r\n"))[33],
              QStringLiteral("TPMS             :False"));
}

TEST(BridgeWindowSettings, StatusTextsColourTheServerLabelWhateverTheirCase)
{
    // Words after "receiving" do not matter, while "Connecting" must not pass for a lost
    // connection. An empty status is Other.
    const struct
    {
        const char *status;
        OdranStatusLevel level;
    } cases[] = {
        {"RECEIVING", OdranStatusLevel::Receiving}, {"Receiving data", OdranStatusLevel::Receiving},
        {"disconnected", OdranStatusLevel::Lost},   {"Connection Timed Out", OdranStatusLevel::Lost},
        {"Connecting", OdranStatusLevel::Other},    {"", OdranStatusLevel::Other},
    };
    for (const auto &c : cases)
        EXPECT_EQ(odranStatusLevel(QString::fromLatin1(c.status)), c.level) << c.status;
}

TEST(BridgeWindowSettings, ThePasswordFileIsTheOwnersAloneAndKeepsOneLine)
{
    QTemporaryDir dir;
    const QString file = odranCredentialsFileName(dir.filePath(QStringLiteral("program")));
    // Before the first write there is no password, which reads as an empty string.
    EXPECT_EQ(readOdranPassword(file), QString());
    // The line break is dropped, not the text behind it, so the value cannot spill into a second
    // line of the file.
    ASSERT_TRUE(writeOdranPassword(file, QStringLiteral("hunter2\r\nInjected=1")));
    constexpr auto Others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_FALSE(QFile::permissions(file) & Others);
    EXPECT_TRUE(QFile::permissions(file) & QFileDevice::ReadOwner);
    EXPECT_EQ(readOdranPassword(file), QStringLiteral("hunter2Injected=1"));
    // The new password is shorter than the old one, so leftovers of the old text would show.
    ASSERT_TRUE(writeOdranPassword(file, QStringLiteral("s3cret")));
    EXPECT_EQ(readOdranPassword(file), QStringLiteral("s3cret"));
}
