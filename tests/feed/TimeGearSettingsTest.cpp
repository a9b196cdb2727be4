/*
 * Writes an ini file into a temporary folder, loads it with Create and checks the options, values
 * and session units that follow, then what SaveSettings puts back. Create and SaveSettings take
 * the path without its extension. Loading also sets the global LogTelemetry and the session's
 * ticks and decimals, so a load reaches beyond the gear itself.
 */
#include "DecoderFixture.h"
#include "platform/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class TimeGearSettings : public testing::Test
{
protected:
    void writeSettings(const QByteArray &text)
    {
        QFile file(base + ".ini");
        // A failed open ends this helper but not the test that called it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // The order matters: base is built from dir, and gear refers into fixture, so both must be
    // constructed first.
    QTemporaryDir dir;
    QString base = dir.filePath("Pellumo");
    DecoderFixture fixture;
    TTimeGear &gear = fixture.gear;
};

TEST_F(TimeGearSettings, MissingSectionGivesEveryDefault)
{
    writeSettings("[Application]\nVisible=1\n");
    gear.MissCountThreshold = 7;
    gear.Create(base);

    for (int i = 0; i < FeedOptions::Count; ++i) {
        const FeedOption option = FeedOptions::at(i);
        // Options 18 to 21 are off by default, the rest on.
        EXPECT_EQ(gear.OptionBoxes.isChecked(option), i < 18 || i > 21)
            << FeedOptions::caption(option).toStdString();
    }
    EXPECT_EQ(gear.MaxTelemSize, 36000);
    EXPECT_EQ(gear.MissCountThreshold, 7); // the value it held before loading
    EXPECT_TRUE(gear.useTrovanXTimes);
    EXPECT_FALSE(LogTelemetry);
    EXPECT_TRUE(gear.EncryptionKey.isEmpty());
    // Tenths of a millisecond are on by default, hence 10 ticks and 4 decimals; switched off, the
    // next test gets 1 and 3.
    EXPECT_EQ(fixture.session.TicksPerMs, 10);
    EXPECT_EQ(fixture.session.Decimals, 4);
}

TEST_F(TimeGearSettings, ReadsOptionsAndValuesWithoutRegardToCase)
{
    writeSettings("[timegear]\nuse 0.1ms=0\n$c - completed lap=0\nUse AltName=1\nmaxtelemsize=500\n"
                  "MissCountThreshold=5\nLogTelemetry=1\nuseTrovanXTimes=0\n[Encryption]\nKey=abc\n");
    gear.Create(base);

    EXPECT_FALSE(gear.OptionBoxes.isChecked(FeedOption::TenthMs));
    EXPECT_FALSE(gear.OptionBoxes.isChecked(FeedOption::CompletedLap));
    EXPECT_TRUE(gear.OptionBoxes.isChecked(FeedOption::UseAltName));
    // Not named in the file, so it keeps its default although other options are given.
    EXPECT_TRUE(gear.OptionBoxes.isChecked(FeedOption::LineCrossing));
    EXPECT_EQ(gear.MaxTelemSize, 500);
    EXPECT_EQ(gear.MissCountThreshold, 5);
    EXPECT_TRUE(LogTelemetry);
    EXPECT_FALSE(gear.useTrovanXTimes);
    EXPECT_EQ(gear.EncryptionKey, "abc");
    EXPECT_EQ(fixture.session.TicksPerMs, 1);
    EXPECT_EQ(fixture.session.Decimals, 3);
}

TEST_F(TimeGearSettings, SavedSettingsLoadBackAndKeepOtherKeys)
{
    writeSettings("[TimeGear]\nuseTrovanXTimes=0\nSessionFilter=R1\n");
    gear.Create(base);
    gear.OptionBoxes.setChecked(FeedOption::Telemetry, false);
    gear.OptionBoxes.setChecked(FeedOption::MonitorTimelines, true);
    gear.MaxTelemSize = 1200;
    ASSERT_TRUE(gear.SaveSettings(base));

    // A second gear shows that the values come from the file and not from the first one's memory.
    DecoderFixture other;
    other.gear.Create(base);
    EXPECT_FALSE(other.gear.OptionBoxes.isChecked(FeedOption::Telemetry));
    EXPECT_TRUE(other.gear.OptionBoxes.isChecked(FeedOption::MonitorTimelines));
    EXPECT_EQ(other.gear.MaxTelemSize, 1200);

    const IniFile saved(base + ".ini");
    EXPECT_EQ(saved.readString("TimeGear", "SessionFilter"), "R1");
    EXPECT_EQ(saved.readString("TimeGear", "useTrovanXTimes"), "0"); // read only, never written back
    // Saving writes options the file did not have, here one that was off by default.
    EXPECT_EQ(saved.readString("TimeGear", "Group T/P Lines"), "0");
    EXPECT_FALSE(saved.valueExists("Encryption", "Key"));
}

TEST_F(TimeGearSettings, FreedOptionsReadOffAndAreNotSaved)
{
    gear.Create(base);
    gear.FreeOptionBoxes();
    EXPECT_FALSE(gear.OptionBoxes.isChecked(FeedOption::Announcement));
    ASSERT_TRUE(gear.SaveSettings(base));
    // No key is written, so the freed state is not stored as a choice to switch the option off.
    EXPECT_FALSE(IniFile(base + ".ini").valueExists("TimeGear", "$A - Announcement"));
}

} // namespace
