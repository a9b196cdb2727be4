/*
 * Checks how settings files are packed for sending and written on receipt, first through direct
 * calls and then between two linked cores. The direct tests build a JSON list of named Base64
 * entries, pass it to RemoteSettings::Write with a fixed time of receipt, and compare the folder
 * afterwards, so stamped names can be spelled out in full. RemoteSettings::Collect is tested the
 * opposite way, from files on disk to the list. The transfer tests must call link() before a push
 * or pull, then pump events until a reply is recorded. Both cores report written paths into one
 * shared list.
 */
#include "remote/RemoteSettingsFiles.h"

#include "RemoteCoreFixture.h"
#include "support/TestFiles.h"

#include <QDirIterator>
#include <QJsonArray>
#include <filesystem>

namespace {

// Fixed so that names are predictable: a file from "Pit" gets "Pit_2025-03-07_091530" in its name.
const QDateTime ReceivedAt(QDate(2025, 3, 7), QTime(9, 15, 30));

// An entry as it travels: "n" is the name, "d" the content in Base64. The name goes in unchecked,
// so tests can pass names no ordinary sender would use.
QJsonObject fileEntry(const QString &name, const QByteArray &bytes)
{
    return {{"n", name}, {"d", BytesToBase64(bytes)}};
}

// Every file below `root`, relative to it, sorted.
QStringList filesBelow(const QString &root)
{
    QStringList files;
    // Hidden is needed because QDir::Files alone leaves out dot files, and a stray one would then
    // go unnoticed.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(root).relativeFilePath(it.next()));
    // QDirIterator promises no order, while the tests compare whole lists.
    files.sort();
    return files;
}

// Equality, not a mask: one extra bit for group, others or execution makes this false, as does a
// missing file.
bool ownerOnly(const QString &path)
{
    using std::filesystem::perms;
    return std::filesystem::status(QFile::encodeName(path).toStdString()).permissions() ==
           (perms::owner_read | perms::owner_write);
}

} // namespace

// The source becomes part of the name: "Pit PC/2" turns into "Pit_PC_2", an empty source into
// "remote", while "-" and "_" stay. Names match whatever their case. A match with the first own
// file yields source and stamp only; a match with the second also keeps that file's name, in its
// own spelling and folder.
TEST(RemoteSettingsFilesTest, AFileReceivedWithoutAFolderGoesBesideTheOwnOneItMatches)
{
    const QTemporaryDir root;
    // Neither file is created: matching goes by this list alone, not by what is on disk.
    const QStringList own = {root.filePath("Race.ini"), root.filePath("sub/Colors.cfg")};
    QDir(root.path()).mkdir("sub");
    const struct
    {
        const char *source;
        const char *name;
        const char *written; // empty: skipped
    } cases[] = {
        {"Pit PC/2", "Race.ini", "Pit_PC_2_2025-03-07_091530.ini"},
        {"", "Race.ini", "remote_2025-03-07_091530.ini"},
        {"Pit-2_b", "RACE.INI", "Pit-2_b_2025-03-07_091530.ini"},
        {"Pit", "colors.cfg", "sub/Pit_2025-03-07_091530_Colors.cfg"},
        {"Pit", "Other.ini", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList names;
        const int count = RemoteSettings::Write({fileEntry(c.name, "[Race]\n")}, QString(), c.source, own,
                                                ReceivedAt, names);
        // filePath("") would give the folder's path, so a skipped case needs its own empty string.
        const QString expected = *c.written ? root.filePath(c.written) : QString();
        EXPECT_EQ(count, expected.isEmpty() ? 0 : 1);
        EXPECT_EQ(names, expected.isEmpty() ? QStringList() : QStringList{expected});
        if (!expected.isEmpty()) {
            EXPECT_EQ(FileBytes(expected), "[Race]\n");
            EXPECT_TRUE(ownerOnly(expected));
        }
    }
    EXPECT_FALSE(QFile::exists(own.first()));
}

TEST(RemoteSettingsFilesTest, HostileNamesKeepTheirLastPartOrAreSkippedAndNothingLandsElsewhere)
{
    // Both kinds of slash separate parts, so "a/b\x.ini" leaves "x.ini". An empty safe name means
    // skipped: "sub/" has nothing after its slash, and a name with a colon is dropped whole.
    const QList<QPair<QString, QString>> hostile = {
        {"../x.ini", "x.ini"},
        {"a/b\\x.ini", "x.ini"},
        {"C:x.ini", ""},
        {".", ""},
        {"..", ""},
        {"", ""},
        {"/etc/passwd", "passwd"},
        {"sub/", ""},
    };
    QJsonArray list;
    for (const auto &[name, safe] : hostile) {
        EXPECT_EQ(RemoteSettings::SafeName(name), safe) << name.toStdString();
        // The content is the entry's original name, so a written file tells which entry it came
        // from.
        list.append(fileEntry(name, name.toUtf8()));
    }
    // Not an object at all: it must be passed over without stopping the list.
    list.append(7);

    const QTemporaryDir root;
    QStringList names;
    // Three writes but two names: "../x.ini" and "a/b\x.ini" both become x.ini, and the second
    // moves the first to x.ini.bak. The folder in/dest does not exist beforehand.
    EXPECT_EQ(RemoteSettings::Write(list, root.filePath("in/dest"), "Pit", {}, ReceivedAt, names), 3);
    EXPECT_EQ(filesBelow(root.path()), QStringList({"in/dest/passwd", "in/dest/x.ini", "in/dest/x.ini.bak"}));
    EXPECT_EQ(FileBytes(root.filePath("in/dest/x.ini")), "a/b\\x.ini");

    const QTemporaryDir beside;
    WriteFileBytes(beside.filePath("x.ini"), "own");
    // Without a folder, only entries matching an own file are written, so passwd drops out and the
    // two x.ini entries remain.
    EXPECT_EQ(RemoteSettings::Write(list, QString(), "Pit", {beside.filePath("x.ini")}, ReceivedAt, names),
              2);
    // Both land on one stamp: two files of one second overwrite each other.
    EXPECT_EQ(filesBelow(beside.path()), QStringList({"Pit_2025-03-07_091530.ini", "x.ini"}));
    EXPECT_EQ(FileBytes(beside.filePath("x.ini")), "own");
}

// Entries are handled in order with no rollback: a.ini stays, b.ini fails, c.ini is never reached.
TEST(RemoteSettingsFilesTest, BadDataStopsTheListKeepingWhatWasWritten)
{
    const QTemporaryDir root;
    QStringList names;
    const QJsonArray list{fileEntry("a.ini", "A"), QJsonObject{{"n", "b.ini"}, {"d", "not base64!"}},
                          fileEntry("c.ini", "C")};
    EXPECT_EQ(errorOf([&] { RemoteSettings::Write(list, root.path(), "Pit", {}, ReceivedAt, names); }),
              "bad data for b.ini");
    EXPECT_EQ(filesBelow(root.path()), QStringList({"a.ini"}));
    // A NUL inside a name fails the whole call, unlike the names above that are merely skipped.
    EXPECT_EQ(errorOf([&] {
                  RemoteSettings::Write({fileEntry(QStringLiteral("a") + QChar(0) + "b", "x")}, root.path(),
                                        "Pit", {}, ReceivedAt, names);
              }),
              "invalid file name");
}

TEST(RemoteSettingsFilesTest, TheListToSendLeavesOutLargeAndMissingFilesAndBlanksSecrets)
{
    const QTemporaryDir root;
    // The limit is inclusive: exactly MaxFileBytes is sent, one byte more is left out.
    WriteFileBytes(root.filePath("limit.ini"), QByteArray(RemoteSettings::MaxFileBytes, ';'));
    WriteFileBytes(root.filePath("over.ini"), QByteArray(RemoteSettings::MaxFileBytes + 1, ';'));
    WriteFileBytes(root.filePath("Race.ini"), "[Encryption]\nKey=feedkey\n[Race]\nName=Spa\n");
    // Five paths give two entries; the empty path and the missing file are left out without an
    // error.
    const QJsonArray list =
        RemoteSettings::Collect({root.filePath("limit.ini"), root.filePath("over.ini"), "",
                                 root.filePath("gone.ini"), root.filePath("Race.ini")},
                                RemoteProtocol::FrameMaxLen);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0]["n"].toString(), "limit.ini");
    EXPECT_EQ(Base64ToBytes(list[0]["d"].toString()).size(), RemoteSettings::MaxFileBytes);
    EXPECT_EQ(list[1]["n"].toString(), "Race.ini");
    // Only the value goes: the Key line and the other sections stay as they were.
    EXPECT_EQ(Base64ToBytes(list[1]["d"].toString()), "[Encryption]\nKey=\n[Race]\nName=Spa\n");
}

TEST(RemoteSettingsFilesTest, AListOverItsBudgetIsRefusedBeforeTheNextFileIsRead_Issue142)
{
    const QTemporaryDir root;
    const QStringList files = {root.filePath("a.ini"), root.filePath("b.ini")};
    for (const QString &file : files)
        WriteFileBytes(file, QByteArray(3000, ';'));
    // The budget counts the encoded message, not bytes on disk. 3000 bytes make 4000 Base64
    // characters, so both files take a little over 8000, and half of that plus 64 holds one entry
    // but not two.
    const qint64 whole =
        RemoteMessage().set("files", RemoteSettings::Collect(files, 1 << 20)).toJson().size();
    EXPECT_EQ(RemoteSettings::Collect(files, whole + 64).size(), 2);
    // Room for one file only: the second is not even read.
    EXPECT_EQ(errorOf([&] { RemoteSettings::Collect(files, whole / 2 + 64); }), "settings too large");
}

TEST(RemoteSettingsFilesTest, ReceivedSecretsAreBlankedWhereverTheFileGoes_Issue142)
{
    const QTemporaryDir root;
    // Built by hand because Collect would have blanked these values already; Write must do it too,
    // whatever the sender did.
    const QByteArray received =
        "[Encryption]\nKey=planted\n[RemoteSupport]\nSecret=planted\n[Race]\nName=Spa\n";
    const QByteArray blanked = "[Encryption]\nKey=\n[RemoteSupport]\nSecret=\n[Race]\nName=Spa\n";
    QStringList names;
    // Pulled into a folder, and pushed (or pulled) beside the own settings.
    ASSERT_EQ(RemoteSettings::Write({fileEntry("Race.ini", received)}, root.filePath("pulled"), "Pit", {},
                                    ReceivedAt, names),
              1);
    EXPECT_EQ(FileBytes(names.first()), blanked);
    ASSERT_EQ(RemoteSettings::Write({fileEntry("Race.ini", received)}, QString(), "Pit",
                                    {root.filePath("Race.ini")}, ReceivedAt, names),
              1);
    EXPECT_EQ(FileBytes(names.first()), blanked);
}

// Two cores on 127.0.0.1, each with a settings file of its own.
class RemoteSettingsTransferTest : public RemoteCoreTest
{
protected:
    // Both files share a name so that each matches the other's when sent without a folder, and
    // differ in content so a test can tell whose settings arrived.
    void SetUp() override
    {
        RemoteCoreTest::SetUp();
        WriteFileBytes(serverDir.filePath("Race.ini"), "[Race]\nName=Server\n");
        WriteFileBytes(clientDir.filePath("Race.ini"), "[Race]\nName=Client\n");
        server.setSettingsFiles({serverDir.filePath("Race.ini")});
        client.setSettingsFiles({clientDir.filePath("Race.ini")});
        client.OnSettingsApplied = [this](const QStringList &names) { applied.append(names); };
        server.OnSettingsApplied = [this](const QStringList &names) { applied.append(names); };
    }

    // Starts a pull and pumps events until it is answered. After a timeout the test goes on with a
    // record whose calls is still 0.
    std::shared_ptr<ReplyRecord> pull(const QString &dest)
    {
        auto record = std::make_shared<ReplyRecord>();
        server.PullSettings(clientId(), dest, Keep(record));
        // Pulling 32 MiB of settings under the sanitizers on a busy machine takes well over half a minute.
        EXPECT_TRUE(PumpUntil([&] { return record->calls > 0; }, 120000));
        return record;
    }

    QTemporaryDir serverDir;
    QTemporaryDir clientDir;
    // Paths written at either end, in order of arrival.
    QStringList applied;
};

TEST_F(RemoteSettingsTransferTest, APushWritesBesideTheClientsFileAndTheStateFollows)
{
    // A fatal failure inside link() would only leave link(); this wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(link());
    int before = 0;
    server.OnBeforeSettingsSend = [&] { ++before; };
    auto record = std::make_shared<ReplyRecord>();
    server.PushSettings(clientId(), Keep(record));
    ASSERT_TRUE(PumpUntil([&] { return record->calls > 0; }));
    EXPECT_TRUE(record->ok) << record->err.toStdString();
    // The outcome is the running state's: forms and values applied.
    EXPECT_EQ(JsonInt(*record->reply, "applied", -1), 0);
    EXPECT_EQ(before, 1);
    ASSERT_EQ(applied.size(), 1);
    // Only the start is compared, since the stamp that follows depends on the time of the run.
    EXPECT_TRUE(QFileInfo(applied.first()).fileName().startsWith("Pit_wall_"));
    EXPECT_EQ(FileBytes(applied.first()), FileBytes(serverDir.filePath("Race.ini")));
    EXPECT_TRUE(ownerOnly(applied.first()));
    EXPECT_EQ(FileBytes(clientDir.filePath("Race.ini")), "[Race]\nName=Client\n");

    // Without the running state, the outcome is the client's "written".
    server.setSyncRunningState(false);
    // A fresh record, since the old one's calls is already above 0 and would end the wait at once.
    record = std::make_shared<ReplyRecord>();
    server.PushSettings(clientId(), Keep(record));
    ASSERT_TRUE(PumpUntil([&] { return record->calls > 0; }));
    EXPECT_EQ(JsonInt(*record->reply, "written", -1), 1);
}

TEST_F(RemoteSettingsTransferTest, APutWithoutFilesWritesNothingAndABroadcastPushIsNeverAnswered)
{
    ASSERT_NO_FATAL_FAILURE(link());
    const auto put = RequestAndWait(server, clientId(), NewCommand("settings.put"));
    EXPECT_TRUE(put->ok);
    // The default of -1 tells a missing field from a real 0.
    EXPECT_EQ(JsonInt(*put->reply, "written", -1), 0);
    const auto bad = RequestAndWait(server, clientId(), NewCommand("settings.put").set("files", 3));
    EXPECT_EQ(bad->err, "\"files\" is not an array");
    EXPECT_TRUE(applied.isEmpty());

    auto record = std::make_shared<ReplyRecord>();
    // Client 0 addresses every client, so the wait below watches the written files instead of a
    // reply.
    server.PushSettings(0, Keep(record));
    ASSERT_TRUE(PumpUntil([&] { return applied.size() == 1; }));
    // The state that follows has gone through too once a ping that was sent after it comes back.
    EXPECT_TRUE(RequestAndWait(server, clientId(), NewCommand("ping"))->ok);
    // A reply that must not come can only be ruled out by giving it time to arrive.
    PumpFor(100);
    EXPECT_EQ(record->calls, 0);
}

TEST_F(RemoteSettingsTransferTest, APullIntoAFolderKeepsABackupAndOneBesideReportsTheState)
{
    ASSERT_NO_FATAL_FAILURE(link());
    const QString dest = serverDir.filePath("pulled");
    WriteFileBytes(dest + "/Race.ini", "old");
    auto record = pull(dest);
    EXPECT_TRUE(record->ok) << record->err.toStdString();
    EXPECT_EQ(FileBytes(dest + "/Race.ini"), "[Race]\nName=Client\n");
    EXPECT_EQ(FileBytes(dest + "/Race.ini.bak"), "old");
    WriteFileBytes(clientDir.filePath("Race.ini"), "[Race]\nName=Client 2\n");
    // One backup is kept: this pull replaces "old" with the first pull's content.
    pull(dest);
    EXPECT_EQ(FileBytes(dest + "/Race.ini.bak"), "[Race]\nName=Client\n");
    // Files pulled into a folder are stored only, never reported as applied.
    EXPECT_TRUE(applied.isEmpty());

    record = pull(QString());
    EXPECT_TRUE(record->ok) << record->err.toStdString();
    ASSERT_EQ(applied.size(), 1);
    EXPECT_EQ(QFileInfo(applied.first()).dir(), QDir(serverDir.path()));
    // The status may come after the pull's reply, so it is waited for separately.
    ASSERT_TRUE(PumpUntil([&] { return serverEvents.statuses.last().startsWith("Running state"); }));
    EXPECT_EQ(serverEvents.statuses.last(), "Running state copied from Pit wall: 0 set, 0 skipped");
}

TEST_F(RemoteSettingsTransferTest, RefusedOrOversizedTransfersWriteAndSendNothing)
{
    ASSERT_NO_FATAL_FAILURE(link());
    client.setAllowSettings(false);
    auto record = pull(QString());
    EXPECT_EQ(record->err, "settings transfer refused");
    EXPECT_TRUE(applied.isEmpty());

    // Four files at the limit are more than a frame once in Base64.
    QStringList files;
    for (int index = 0; index < 4; ++index) {
        files.append(serverDir.filePath(QStringLiteral("big%1.ini").arg(index)));
        WriteFileBytes(files.last(), QByteArray(RemoteSettings::MaxFileBytes, ';'));
    }
    server.setSettingsFiles(files);
    // A push collects its files within the call, so the error reaches the caller directly. For the
    // pull below, the client collects and the same error comes back in the reply.
    EXPECT_EQ(errorOf([&] { server.PushSettings(clientId(), nullptr); }), "settings too large");
    // Allowed again, so that the size is what stops the next pull, not the permission.
    client.setAllowSettings(true);
    client.setSettingsFiles(files);
    EXPECT_EQ(pull(QString())->err, "settings too large");
    EXPECT_EQ(filesBelow(clientDir.path()), QStringList({"Race.ini"}));
}
