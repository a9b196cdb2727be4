/*
 * Checks that the live session model survives a trip through the snapshot stream, and that a bad
 * stream is refused as a whole. A typical test fills the model globals, takes their bytes with
 * saved(), resets or replaces the globals, and feeds the bytes to load(). Since both directions
 * work on the same globals, the reset between them is what proves that a value came from the
 * stream. Refusal tests save the model before and after the load and compare the two byte arrays.
 * Accepted loads also rebuild derived values and open an event database through m_db, which the
 * later tests inspect.
 */
#include "storage/SessionSnapshot.h"

#include "ModelStorageTest.h"
#include "SampleSession.h"
#include "platform/ScriptedDialogs.h"
#include "session/DisplayView.h"
#include "storage/SessionSnapshotFile.h"

#include <QFileInfo>
#include <functional>

namespace {

class SessionSnapshotTest : public ModelStorageTest
{
protected:
    // Serialises whatever the globals hold at the moment of the call, so it serves both to make
    // input and to compare two states of the model. EXPECT is used because ASSERT needs a function
    // that returns void; after a failed save the bytes written so far are still returned.
    static QByteArray saved()
    {
        QBuffer stream;
        stream.open(QIODevice::WriteOnly);
        EXPECT_TRUE(SaveSessionSnapshot(stream));
        return stream.data();
    }

    // The buffer is a local of this function so that it lives as long as the load that reads from
    // it. Passing no error pointer is allowed, which the tests of accepted streams rely on.
    bool load(const QByteArray &bytes, QString *error = nullptr)
    {
        QBuffer stream;
        return LoadSessionSnapshot(*readable(stream, bytes), *m_db, error);
    }

    // A small session: two cars with laps, sections, crossings and stints, and one flag period.
    static void fillSession(const QString &trackName = QStringLiteral("Lime Rock"))
    {
        Track.TrackName = trackName;
        LiveSessionInfo.EventName = QStringLiteral("Spring Event");
        LiveSessionInfo.SessionCode = QStringLiteral("R1");
        // Car 12 is entry 1. The range tests spoil that entry and look for "car 12" in the error
        // text, so the order and the numbers matter here.
        LiveCompetitors = {sampleCompetitor(7, 3, 2, 2), sampleCompetitor(12, 2, 2, 2)};
        TFlagInfo flag;
        flag.TrackStatus = QStringLiteral("G");
        flag.Comment = QStringLiteral("start");
        FlagPeriods = {flag};
    }
};

QByteArray header()
{
    // The four bytes a block opens with. The third is the caller's version, which the refusal test
    // below raises to 2.
    return QByteArray::fromHex("02090100");
}

// A model to compare with after a refused load: nothing of it may change.
void fillOtherSession()
{
    // These values differ from those of fillSession(), so even a partly applied load would show
    // when the saved bytes are compared.
    Track.TrackName = QStringLiteral("Before");
    LiveSessionInfo.SessionCode = QStringLiteral("Q9");
    LiveCompetitors = {sampleCompetitor(99, 1, 1, 1)};
}

} // namespace

TEST_F(SessionSnapshotTest, EmptySessionIsFourBlocksOfKnownSize)
{
    // The track's default line and lap-section labels: "SF", "SFP", "L3", "L4".
    EXPECT_EQ(saved().size(), 1280 + 2 * (2 + 3 + 2 + 2));
    for (QString *text : {&Track.ControlLine, &Track.PitControlLine, &Track.OutLap, &Track.InLap})
        text->clear();
    const QByteArray empty = saved();
    ASSERT_EQ(empty.size(), 1280);
    EXPECT_EQ(empty.left(4), header());
    // An empty list is its header and an 8-byte count of zero, 12 bytes in all. The competitors
    // and the flag periods are the last two blocks, hence the 24 bytes compared.
    const QByteArray emptyList = header() + QByteArray(8, '\0');
    EXPECT_EQ(empty.right(24), emptyList + emptyList);

    // One flag record with empty texts adds 76 bytes. A change of this number means that the
    // stream layout changed, and so that files already saved may no longer load.
    FlagPeriods = {TFlagInfo{}};
    EXPECT_EQ(saved().size(), 1280 + 76);
}

TEST_F(SessionSnapshotTest, ValuePairsAreLeftOutOfTheStreamAndKeptLive)
{
    const qsizetype withoutPairs = saved().size();
    TValuePair pair;
    pair.Name = QStringLiteral("Key");
    pair.Value = 42;
    // Saving must neither write the pairs nor remove them from the live session, so the size stays
    // the same and the pair is still there afterwards.
    LiveSessionInfo.Values = {pair};

    const QByteArray stream = saved();
    EXPECT_EQ(stream.size(), withoutPairs);
    ASSERT_EQ(LiveSessionInfo.Values.size(), 1);
    EXPECT_EQ(LiveSessionInfo.Values[0].Value.toInt(), 42);

    ASSERT_TRUE(load(stream));
    // A load replaces the session record, and since the stream carries no pairs, the live ones are
    // gone after it.
    EXPECT_TRUE(LiveSessionInfo.Values.isEmpty());
}

// A stream that fails anywhere changes nothing: no value moves, no rebuild runs, no database opens.
TEST_F(SessionSnapshotTest, Issue20BrokenOrForeignStreamsAreRefusedWithTheModelUntouched)
{
    fillSession();
    const QByteArray good = saved();
    TSessionInfo session = LiveSessionInfo;
    // The stream leaves the value pairs out, so the size is taken from a copy without them.
    // Otherwise block3, the offset at which the competitors block starts, would be wrong as soon
    // as the session held pairs.
    session.Values.clear();
    const qint64 block3 =
        TVelDynamic::GetSize(Track, SnapshotOptions) + TVelDynamic::GetSize(session, SnapshotOptions);

    QByteArray version2 = good;
    // Offset 2 within the block is the version byte of its header; all other bytes stay good, so
    // only the version can cause the refusal.
    version2[block3 + 2] = 2;
    QByteArray hugeCount = good;
    const quint64 count = quint64(1) << 40;
    // The 8-byte count follows the 4-byte header. A loader that sized its list from it before
    // checking would ask for 2^40 records.
    hugeCount.replace(block3 + 4, 8, QByteArray(reinterpret_cast<const char *>(&count), 8));
    TTrackData crowded = Track;
    crowded.SectionList.setLength(MaxSnapshotSections + 1);
    QBuffer crowdedStream;
    crowdedStream.open(QIODevice::WriteOnly);
    TVelDynamic::WriteTo(crowdedStream, crowded, SnapshotVersion, SnapshotOptions);
    // Only the track block is exchanged, for one with a single section too many; the session,
    // competitors and flags behind it are the good bytes. The case name "1001 sections" assumes a
    // limit of 1000.
    const QByteArray crowdedTrack =
        crowdedStream.data() + good.mid(TVelDynamic::GetSize(Track, SnapshotOptions));

    // The cuts reach different depths. In "cut inside the competitors" the track and session
    // blocks are complete, and in "one byte short" nearly everything is, so these cases catch a
    // loader that assigns blocks to the globals as it reads them.
    const std::pair<const char *, QByteArray> cases[] = {
        {"empty", QByteArray()},
        {"header only", good.left(4)},
        {"cut inside the competitors", good.left(block3 + 100)},
        {"one byte short", good.chopped(1)},
        {"caller version 2", version2},
        {"2^40 competitors", hugeCount},
        {"1001 sections", crowdedTrack},
    };
    for (const auto &[name, bytes] : cases) {
        // Each case starts from a fresh model, so a change made by one bad stream can't leak into
        // the next comparison.
        ResetModelGlobals();
        fillOtherSession();
        const QByteArray before = saved();
        QString error;
        EXPECT_FALSE(load(bytes, &error)) << name;
        EXPECT_FALSE(error.isEmpty()) << name;
        EXPECT_EQ(saved(), before) << name;
        // Nothing in this test opens the database itself, so an open one could only come from the
        // load.
        EXPECT_FALSE(m_db->isOpen()) << name;
    }
}

// Counts and indexes that later messages use to walk and size lists are checked like the list lengths: a
// file with one out of range is refused as a whole, with the car and the value named.
TEST_F(SessionSnapshotTest, Issue129LapCountsPositionsAndLapIndexesOutOfRangeRefuseTheFile)
{
    // Each case spoils one field of the second car. The reason is matched as a part of the error
    // text, so some cases give the allowed range as well and others only the field and value.
    const struct
    {
        const char *name;
        std::function<void(TCompetitorInfo &)> set;
        const char *reason;
    } cases[] = {
        {"Laps -5", [](TCompetitorInfo &c) { c.Laps = -5; }, "car 12 has Laps -5 (0..10000)"},
        {"Laps 2e9", [](TCompetitorInfo &c) { c.Laps = 2000000000; }, "car 12 has Laps 2000000000"},
        {"lap index", [](TCompetitorInfo &c) { c.CrossingLap = -1; }, "car 12 has CrossingLap -1"},
        {"rank", [](TCompetitorInfo &c) { c.Rank = 70000; }, "car 12 has Rank 70000 (0..65535)"},
        {"overall rank", [](TCompetitorInfo &c) { c.OverallRank = -2; }, "car 12 has OverallRank -2"},
        {"position", [](TCompetitorInfo &c) { c.QualifyingPosition = 2147483647; }, "QualifyingPosition"},
    };
    for (const auto &c : cases) {
        ResetModelGlobals();
        fillSession();
        c.set(LiveCompetitors[1]);
        // Saving doesn't check ranges, which lets the test build the bad file with the normal
        // writer; the check belongs to the load.
        const QByteArray hostile = saved();
        ResetModelGlobals();
        fillOtherSession();
        const QByteArray before = saved();
        QString error;
        EXPECT_FALSE(load(hostile, &error)) << c.name;
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << c.name << ": " << error.toStdString();
        EXPECT_EQ(saved(), before) << c.name;
    }
    ResetModelGlobals();
    fillSession();
    LiveCompetitors[1].Laps = 10000;
    // CrossingLap may be one more than the highest lap count, 10001 against 10000. Together with
    // rank 65535 these are values at the upper limits that must still load.
    LiveCompetitors[1].CrossingLap = 10001;
    LiveCompetitors[1].Rank = 65535;
    EXPECT_TRUE(load(saved())) << "the feed's own limits load";
}

TEST_F(SessionSnapshotTest, Issue145LapAndSectionTimesBeyondTheFeedsRefuseTheFile)
{
    // Being constexpr, the value can be used in the lambdas below without a capture, which they
    // need in order to stay in one plain table.
    constexpr int64_t huge = std::numeric_limits<int64_t>::max();
    const struct
    {
        const char *name;
        std::function<void(TCompetitorInfo &)> set;
        const char *reason;
    } cases[] = {
        {"lap time", [](TCompetitorInfo &c) { c.LapList[1].LapTime = huge; }, "car 12 has lap 1 time"},
        {"negative lap time", [](TCompetitorInfo &c) { c.LapList[2].LapTime = -huge - 1; }, "lap 2 time"},
        {"section time", [](TCompetitorInfo &c) { c.LapList[1].Sections[0].SectionTime = 2147483648; },
         "lap 1 section time 2147483648"},
        {"fast time", [](TCompetitorInfo &c) { c.FastTime = huge; }, "FastTime"},
        {"best section",
         [](TCompetitorInfo &c) {
             // The list is given a length first, so that entry 0 exists before its time is set.
             c.BestSections.Sections.setLength(1);
             c.BestSections.Sections[0].SectionTime = -huge;
         },
         "best lap section time"},
    };
    for (const auto &c : cases) {
        ResetModelGlobals();
        fillSession();
        c.set(LiveCompetitors[1]);
        const QByteArray hostile = saved();
        ResetModelGlobals();
        fillOtherSession();
        const QByteArray before = saved();
        QString error;
        EXPECT_FALSE(load(hostile, &error)) << c.name;
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << c.name << ": " << error.toStdString();
        EXPECT_EQ(saved(), before) << c.name;
    }
    ResetModelGlobals();
    fillSession();
    LiveCompetitors[1].LapList[1].LapTime = 2147483647;
    // The two limits that must be accepted, one of each sign: 2147483647 for the lap and
    // -2147483647 for the section.
    LiveCompetitors[1].LapList[1].Sections[0].SectionTime = -2147483647;
    EXPECT_TRUE(load(saved())) << "a 32-bit tick count loads";
}

TEST_F(SessionSnapshotTest, LoadRebuildsSecondBestLapsAverageAndStints)
{
    fillSession();
    // Car 7: only lap 1 has a time. Car 12: laps 2 and 3 share the fastest time.
    TCompetitorInfo &only = LiveCompetitors[0];
    only.LapList.setLength(2);
    only.LapList[0].LapTime = 0;
    only.LapList[1].LapTime = 90000;
    only.FastTime = 90000;
    only.FastLap = 1;
    // Marker values: with one timed lap there is no second best to find, so the load must leave 7
    // and 123 as they are rather than clear them.
    only.SecondBestLap = 7;
    only.SecondBestTime = 123;
    TCompetitorInfo &tied = LiveCompetitors[1];
    tied.LapList.setLength(5);
    // Lap 0 has no time and stays out of the average: (91000 + 90000 + 90000 + 92000) / 4 = 90750.
    // Lap 2 is the fastest lap, so lap 3 with the same time becomes second best; a search for
    // strictly slower laps would wrongly give lap 1.
    const int64_t times[] = {0, 91000, 90000, 90000, 92000};
    for (int lap = 0; lap < 5; ++lap) {
        tied.LapList[lap].Lap = lap;
        tied.LapList[lap].LapTime = times[lap];
    }
    tied.FastTime = 90000;
    tied.FastLap = 2;
    for (TCompetitorInfo &c : LiveCompetitors)
        c.LapsByTime = {}; // the load sorts the laps anew
    const QByteArray stream = saved();
    ResetModelGlobals();

    ASSERT_TRUE(load(stream));
    ASSERT_EQ(LiveCompetitors.size(), 2);
    EXPECT_EQ(LiveCompetitors[0].SecondBestLap, 7);
    EXPECT_EQ(LiveCompetitors[0].SecondBestTime, 123);
    EXPECT_EQ(LiveCompetitors[0].AverageLapTime, 90000);
    EXPECT_EQ(LiveCompetitors[1].SecondBestLap, 3);
    EXPECT_EQ(LiveCompetitors[1].SecondBestTime, 90000);
    EXPECT_EQ(LiveCompetitors[1].AverageLapTime, 90750);
    // Asks whether both names refer to one list, not whether two lists are equal: a copy would
    // pass a comparison yet miss later changes to the live cars.
    EXPECT_TRUE(DisplayCompetitors.refersTo(LiveCompetitors));
    EXPECT_EQ(m_db->table(u"Stints").count(), 2);
}

TEST_F(SessionSnapshotTest, EventDatabaseNameIsSafeForAFile)
{
    LiveSessionInfo.EventName = QStringLiteral("Spring/Event: 1");
    LiveSessionInfo.SessionCode = QStringLiteral("R1");
    const QByteArray stream = saved();
    ResetModelGlobals();

    ASSERT_TRUE(load(stream));
    ASSERT_TRUE(m_db->isOpen());
    const QFileInfo file(m_db->fileName());
    // The slash and the colon each become an underscore while the space stays; then come an
    // underscore, the session code and the extension.
    EXPECT_EQ(file.fileName(), QStringLiteral("Spring_Event_ 1_R1.abs"));
    EXPECT_EQ(file.absolutePath(), QFileInfo(settings().databasePath).absoluteFilePath());

    LiveSessionInfo.EventName = QString(300, u'x');
    // The base name, event and session code together, is cut to 200 characters before the 4 of
    // ".abs" are added. Cutting the event alone would give 207.
    EXPECT_EQ(SnapshotDatabaseName(LiveSessionInfo).size(), 200 + 4);
}

// A load whose event database was used before, by another run with the same event and session code, takes
// a file of its own beside it: the windows that read the database find the loaded session's rows alone, as
// after a load into an unused folder, and the earlier run's file keeps its rows (issue 176).
TEST_F(SessionSnapshotTest, ALoadIntoAnEventDatabaseUsedBeforeReadsAsIntoAFreshOneIssue176)
{
    fillSession();
    const QByteArray stream = saved();
    ResetModelGlobals();

    // Takes the very name the load would choose, so that the load meets a file already in use.
    ASSERT_TRUE(m_db->OpenSessionDatabase(QStringLiteral("Spring Event_R1.abs"), true));
    const QString earlier = m_db->fileName();
    ASSERT_GT(m_db->table(u"Stints").insert({{"SessionCode", "R1"}, {"Number", "99"}, {"StartLap", 1}}), 0);
    ASSERT_GT(m_db->table(u"SessionLog").insert({{"SessionCode", "R1"}, {"Number", "99"}, {"Laps", 5}}), 0);
    // This row belongs to car 7, which the loaded session has too, so a search for car 99 can't
    // find it. The PitStops count of 0 below covers it.
    ASSERT_GT(m_db->table(u"PitStops").insert({{"SessionCode", "R1"}, {"Number", "7"}, {"Lap", 2}}), 0);

    ASSERT_TRUE(load(stream));
    ASSERT_TRUE(m_db->isOpen());
    EXPECT_EQ(QFileInfo(m_db->fileName()).fileName(), QStringLiteral("Spring Event_R1_2.abs"));
    for (const char *table : {"Stints", "SessionLog", "PitStops", "LineCrossingLog", "SectionLog"}) {
        const QString name = QString::fromLatin1(table);
        EXPECT_EQ(m_db->table(name).locate(u"Number", {"99"}), DbTable::NotFound) << table;
    }
    EXPECT_EQ(m_db->table(u"Stints").count(), 2); // the loaded cars' stints, as in a fresh folder
    EXPECT_EQ(m_db->table(u"PitStops").count(), 0);

    // Loaded again, the same run keeps the file it took (issue 183).
    ResetModelGlobals();
    ASSERT_TRUE(load(stream));
    EXPECT_EQ(QFileInfo(m_db->fileName()).fileName(), QStringLiteral("Spring Event_R1_2.abs"));
    // Still two rows: the second load into the same file replaces its stints instead of adding
    // them again.
    EXPECT_EQ(m_db->table(u"Stints").count(), 2);

    ASSERT_TRUE(m_db->OpenSessionDatabase(earlier, false));
    EXPECT_EQ(m_db->table(u"Stints").count(), 1);
    EXPECT_EQ(m_db->table(u"SessionLog").count(), 1);
}

TEST_F(SessionSnapshotTest, FilesAndBytesRoundTripAndRefuseWhatIsNoSnapshot)
{
    fillSession();
    const QByteArray before = saved();
    const QString file = path(QStringLiteral("race.bin"));
    ASSERT_TRUE(SaveSessionSnapshotFile(file));
    const QByteArray bytes = SessionSnapshotBytes();
    ASSERT_FALSE(bytes.isEmpty());
    // The in-memory form is compressed, so it must be smaller than the plain stream of the same
    // model.
    EXPECT_LT(bytes.size(), before.size());

    ResetModelGlobals();
    ASSERT_TRUE(LoadSessionSnapshotFile(file, *m_db));
    EXPECT_EQ(LiveCompetitors.size(), 2);
    EXPECT_EQ(Track.TrackName, QStringLiteral("Lime Rock"));

    fillOtherSession();
    // Taken once, and compared after all four refusals below, so none of them may have changed the
    // model.
    const QByteArray other = saved();
    QString error;
    EXPECT_FALSE(LoadSessionSnapshotBytes(before, *m_db, &error)); // not compressed
    EXPECT_FALSE(LoadSessionSnapshotBytes(bytes.left(bytes.size() / 2), *m_db, &error));
    // Every block decodes, but the stream's check value does not match: still refused.
    QByteArray flipped = bytes;
    // XOR with a value other than zero is certain to change the byte. The last byte belongs to the
    // check value that ends a zlib stream, so the data before it stays intact.
    flipped[flipped.size() - 1] = char(flipped.at(flipped.size() - 1) ^ 0x55);
    EXPECT_FALSE(LoadSessionSnapshotBytes(flipped, *m_db, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Session snapshot refused: Data is not a valid zlib stream")))
        << error.toStdString();
    EXPECT_FALSE(LoadSessionSnapshotFile(path(QStringLiteral("missing.bin")), *m_db, &error));
    EXPECT_EQ(saved(), other);
    // The unchanged bytes still load after the refusals, which shows that the damage, not the
    // source, caused them.
    ASSERT_TRUE(LoadSessionSnapshotBytes(bytes, *m_db));
    EXPECT_EQ(Track.TrackName, QStringLiteral("Lime Rock"));
}

TEST_F(SessionSnapshotTest, CrossingLogIsWrittenOnlyWhenTheUserSaysYes)
{
    fillSession();
    const QByteArray stream = saved();
    // No comes first, because a later load of the same run reuses its database file, where rows
    // written after a Yes could spoil the zero count.
    for (const auto answer : {Dialogs::Button::No, Dialogs::Button::Yes}) {
        ScriptedDialogs dialogs;
        DialogsScope scope(dialogs);
        dialogs.queueButton(answer);
        QStringList captions;
        setSnapshotCaptionHook([&](const QString &caption) { captions << caption; });
        ASSERT_TRUE(load(stream));
        // The hook holds a reference to captions, a local of this round, so it's removed before
        // that list goes out of scope.
        setSnapshotCaptionHook({});
        EXPECT_EQ(dialogs.texts(),
                  QStringList{QStringLiteral("Save Line Crossing Log? Used with Line Chart")});
        const qint64 rows = m_db->table(u"LineCrossingLog").count();
        if (answer == Dialogs::Button::No) {
            EXPECT_EQ(rows, 0);
            EXPECT_TRUE(captions.isEmpty());
        } else {
            EXPECT_GT(rows, 0);
            // At least two captions are needed for the first and last to be different messages;
            // what is shown between them is left open.
            ASSERT_GE(captions.size(), 2);
            EXPECT_EQ(captions.first(), QStringLiteral("Saving Line Crossings to database."));
            EXPECT_EQ(captions.last(), QStringLiteral("Saved Line Crossings to database."));
        }
    }
}
