/*
 * Checks saving and loading of the telemetry logs, which pass through the globals LiveCompetitors
 * and TelemetryLog. A save writes a block for each car's entry; a load gives TelemetryLog one
 * entry per car and replaces an entry only when its block was read whole. The cars therefore have
 * to be set before a load.
 */
#include "storage/TelemetrySnapshot.h"

#include "ModelStorageTest.h"

namespace {

class TelemetrySnapshotTest : public ModelStorageTest
{
protected:
    // A log entry of the car with its samples' speeds; Count samples were taken so far.
    static ArrayOfTelemetryData entry(const QString &number, std::initializer_list<double> speeds, int count)
    {
        ArrayOfTelemetryData log;
        log.Number = number;
        // May be lower than the number of speeds given; a save keeps only this many samples.
        log.Count = count;
        for (double speed : speeds) {
            TTelemetryData sample;
            sample.Speed = speed;
            sample.Source = QStringLiteral("X2");
            log.Samples.append(sample);
        }
        return log;
    }

    static void setCars(int cars)
    {
        LiveCompetitors = {};
        // Numbers start at 1 while the index starts at 0, so the first car matches an entry with
        // number "1".
        for (int car = 0; car < cars; ++car)
            LiveCompetitors.append(NewCompetitorInfo(QString::number(car + 1), car, -1, 0));
    }

    static QByteArray saved()
    {
        QBuffer stream;
        stream.open(QIODevice::WriteOnly);
        SaveTelemetrySnapshot(stream);
        return stream.data();
    }

    static QList<double> speeds(const ArrayOfTelemetryData &log)
    {
        QList<double> result;
        for (const TTelemetryData &sample : log.Samples)
            result.append(sample.Speed);
        return result;
    }
};

} // namespace

// The file keeps the samples taken so far; the live ring keeps all it holds.
TEST_F(TelemetrySnapshotTest, Issue20SavingTrimsACopyAndLeavesTheLiveRing)
{
    setCars(1);
    TelemetryLog = {entry(QStringLiteral("1"), {10, 20, 30, 40, 50}, 2)};
    // Count is 2 of 5 samples, so the stream gets 10 and 20. Trimming the live entry itself would
    // lose 30, 40 and 50.
    const QByteArray stream = saved();
    EXPECT_EQ(speeds(TelemetryLog[0]), (QList<double>{10, 20, 30, 40, 50}));

    // Emptied so that the entry found below can only come from the stream.
    TelemetryLog = {};
    QBuffer buffer;
    LoadTelemetrySnapshot(*readable(buffer, stream));
    ASSERT_EQ(TelemetryLog.size(), 1);
    EXPECT_EQ(speeds(TelemetryLog[0]), (QList<double>{10, 20}));
    EXPECT_EQ(TelemetryLog[0].Samples[0].Source, QStringLiteral("X2"));
    EXPECT_TRUE(buffer.atEnd());
}

TEST_F(TelemetrySnapshotTest, FewerBlocksLeaveTheLaterEntriesAndMoreAreNotRead)
{
    setCars(2);
    TelemetryLog = {entry(QStringLiteral("1"), {1}, 1), entry(QStringLiteral("2"), {2}, 1)};
    const QByteArray two = saved();

    setCars(3);
    TelemetryLog = {entry(QStringLiteral("1"), {7}, 1), entry(QStringLiteral("2"), {8}, 1),
                    entry(QStringLiteral("3"), {9}, 1)};
    QBuffer fewer;
    LoadTelemetrySnapshot(*readable(fewer, two));
    ASSERT_EQ(TelemetryLog.size(), 3);
    EXPECT_EQ(speeds(TelemetryLog[0]), QList<double>{1});
    EXPECT_EQ(speeds(TelemetryLog[1]), QList<double>{2});
    // Only two blocks were saved, so the third car keeps its own 9; a stream that ends early is no
    // error.
    EXPECT_EQ(speeds(TelemetryLog[2]), QList<double>{9});

    const QByteArray three = saved();
    setCars(1);
    QBuffer more;
    LoadTelemetrySnapshot(*readable(more, three));
    ASSERT_EQ(TelemetryLog.size(), 1);
    EXPECT_EQ(speeds(TelemetryLog[0]), QList<double>{1});
    // The three entries are equal in size, each with a one-digit number and one sample, so a third
    // of the stream is exactly one block. The load stops there, after the only car.
    EXPECT_EQ(more.pos(), three.size() / 3);
}

TEST_F(TelemetrySnapshotTest, ABrokenBlockLeavesItsEntry)
{
    setCars(2);
    TelemetryLog = {entry(QStringLiteral("1"), {1}, 1), entry(QStringLiteral("2"), {2}, 1)};
    const QByteArray stream = saved();
    TelemetryLog = {entry(QStringLiteral("1"), {5}, 1), entry(QStringLiteral("2"), {6}, 1)};
    QBuffer cut;
    // Ten bytes off the end damage only the second block; the first is applied all the same.
    LoadTelemetrySnapshot(*readable(cut, stream.chopped(10)));
    EXPECT_EQ(speeds(TelemetryLog[0]), QList<double>{1});
    EXPECT_EQ(speeds(TelemetryLog[1]), QList<double>{6});
}

TEST_F(TelemetrySnapshotTest, FilesSitBesideTheChosenName)
{
    // The suffix goes before the extension, and a name without one gets .bin.
    EXPECT_EQ(TelemetrySnapshotFileName(QStringLiteral("/data/race.bin")),
              QStringLiteral("/data/race_Telemetry.bin"));
    EXPECT_EQ(TelemetrySnapshotFileName(QStringLiteral("/data/race")),
              QStringLiteral("/data/race_Telemetry.bin"));

    setCars(1);
    TelemetryLog = {entry(QStringLiteral("1"), {3, 4}, 2)};
    const QString file = path(QStringLiteral("race_Telemetry.bin"));
    ASSERT_TRUE(SaveTelemetrySnapshotFile(file));
    TelemetryLog = {};
    ASSERT_TRUE(LoadTelemetrySnapshotFile(file));
    EXPECT_EQ(speeds(TelemetryLog[0]), (QList<double>{3, 4}));
    EXPECT_FALSE(LoadTelemetrySnapshotFile(path(QStringLiteral("missing.bin"))));
}
