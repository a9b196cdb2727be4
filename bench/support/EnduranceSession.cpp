#include "support/EnduranceSession.h"

#include "common/DataFolder.h"
#include "feed/TTimeGear.h"
#include "input/InputBuffer.h"
#include "input/InputPass.h"
#include "input/PassServices.h"
#include "platform/Announcements.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "storage/SessionDatabase.h"
#include "storage/SessionSnapshot.h"
#include "storage/SessionSnapshotFile.h"
#include "storage/TelemetrySnapshot.h"
#include "support/EnduranceHours.h"
#include "support/SessionSettingsIn.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

namespace {

// Raised when what is kept must be made anew (the decoder's or the snapshots' format changed).
constexpr int CacheFormat = 2;

const QString StampSection = QStringLiteral("Endurance");

const QString CacheFolder = QStringLiteral(TT_BENCH_CACHE_DIR "/endurance");

// The hour of the race in the live model; 0 when none was loaded.
int loadedHour = 0;

// Lines handed to the input buffer at once, as a busy feed fills it between two input ticks.
constexpr int LinesPerPass = 4096;

// Puts a global back when the scope ends.
template <typename T> class Restore
{
public:
    explicit Restore(T &value)
        : m_value(value)
        , m_saved(value)
    {
    }
    ~Restore() { m_value = std::move(m_saved); }
    Restore(const Restore &) = delete;
    Restore &operator=(const Restore &) = delete;

private:
    T &m_value;
    T m_saved;
};

// Runs input passes until the buffer holds no whole line; a pass that takes nothing ends it.
void drain(InputPass &pass, InputBuffer &buffer)
{
    for (qsizetype left = buffer.size(); left > 5; left = buffer.size()) {
        pass.run();
        if (buffer.size() == left)
            break;
    }
}

// Decodes the whole race into `folder` through the input pass and saves its snapshots there. The stamp comes
// last, so a folder without one was never finished.
EnduranceCache generate(const QString &folder)
{
    EnduranceCache made;
    const auto start = std::chrono::steady_clock::now();
    const Restore keepDataFolder(DataFolder);
    const Restore keepLogPath(LogPath);
    const Restore keepLogTelemetry(LogTelemetry);
    DataFolder = folder + u'/';
    LogPath = folder + u'/';
    ResetModelGlobals();
    loadedHour = 0;

    SessionDatabase database(SessionSettingsIn(folder));
    if (!database.OpenSessionDatabase(QStringLiteral("Pellumo.abs"), true)) {
        made.error = database.lastError();
        return made;
    }
    {
        // The decoder as the program starts it without a settings file, with "Log Telemetry" checked.
        TTimeGear gear;
        gear.Create(folder + QStringLiteral("/decoder"));
        LogTelemetry = true;
        InputBuffer buffer;
        Announcements announcements;
        PassServices services;
        InputPass pass(gear, buffer, database, announcements, services);
        pass.setDefaultDatabase(QStringLiteral("Pellumo.abs"));
        feedsim::FeedSimulator simulator(EnduranceConfig());
        feedsim::FeedLine line;
        bool more = true;
        while (more) {
            QByteArray lines;
            for (int i = 0; i < LinesPerPass && (more = simulator.next(line)); ++i) {
                lines.append(line.bytes);
                ++made.messages;
            }
            buffer.append(lines);
            drain(pass, buffer);
        }
    }

    made.snapshotFile = folder + QStringLiteral("/session.bin");
    made.telemetryFile = TelemetrySnapshotFileName(made.snapshotFile);
    QString error;
    if (!SaveSessionSnapshotFile(made.snapshotFile, &error) ||
        !SaveTelemetrySnapshotFile(made.telemetryFile, &error)) {
        made.error = error;
        return made;
    }
    // Kept under the name a snapshot load opens, so loading attaches the copy made of it.
    const QString decoded = database.fileName();
    made.databaseFile = QFileInfo(decoded).absolutePath() + u'/' + SnapshotDatabaseName(LiveSessionInfo);
    database.close();
    ResetModelGlobals();
    if (decoded != made.databaseFile && !QFile::rename(decoded, made.databaseFile)) {
        made.error = QStringLiteral("cannot rename ") + decoded;
        return made;
    }
    made.generationSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    IniFile stamp(folder + QStringLiteral("/endurance.ini"), IniFile::Mode::InMemory);
    stamp.writeInteger(StampSection, QStringLiteral("Format"), CacheFormat);
    stamp.writeString(StampSection, QStringLiteral("Database"), QFileInfo(made.databaseFile).fileName());
    stamp.writeFloat(StampSection, QStringLiteral("GenerationSeconds"), made.generationSeconds);
    stamp.writeInteger(StampSection, QStringLiteral("Messages"), made.messages);
    if (!stamp.flush())
        made.error = QStringLiteral("cannot write the stamp in ") + folder;
    return made;
}

// What a finished folder holds; invalid when it has no stamp of this format.
EnduranceCache readStamp(const QString &folder)
{
    EnduranceCache kept;
    const QString stampFile = folder + QStringLiteral("/endurance.ini");
    const IniFile stamp(stampFile, IniFile::Mode::InMemory);
    if (!QFile::exists(stampFile) ||
        stamp.readInteger(StampSection, QStringLiteral("Format"), 0) != CacheFormat) {
        kept.error = QStringLiteral("not made yet");
        return kept;
    }
    kept.databaseFile =
        folder + QStringLiteral("/Databases/") + stamp.readString(StampSection, QStringLiteral("Database"));
    kept.snapshotFile = folder + QStringLiteral("/session.bin");
    kept.telemetryFile = TelemetrySnapshotFileName(kept.snapshotFile);
    kept.generationSeconds = stamp.readFloat(StampSection, QStringLiteral("GenerationSeconds"));
    kept.messages = stamp.readInt64(StampSection, QStringLiteral("Messages"));
    for (const QString &file : {kept.databaseFile, kept.snapshotFile, kept.telemetryFile})
        if (!QFile::exists(file))
            kept.error = file + QStringLiteral(" is missing");
    return kept;
}

EnduranceCache makeOrRead()
{
    const QString &folder = CacheFolder;
    EnduranceCache kept = readStamp(folder);
    if (kept.isValid())
        return kept;
    // Benchmark programs started side by side make it once: the others wait and read it.
    QDir().mkpath(QFileInfo(folder).absolutePath());
    QLockFile lock(folder + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.lock()) {
        kept.error = QStringLiteral("cannot lock ") + folder;
        return kept;
    }
    kept = readStamp(folder);
    if (kept.isValid())
        return kept;
    const QString partial = folder + QStringLiteral(".partial");
    QDir(partial).removeRecursively();
    QDir(folder).removeRecursively();
    QDir().mkpath(partial);
    EnduranceCache made = generate(partial);
    if (!made.isValid())
        return made;
    if (!QDir().rename(partial, folder)) {
        made.error = QStringLiteral("cannot rename ") + partial;
        return made;
    }
    kept = readStamp(folder);
    kept.generationSeconds = made.generationSeconds;
    return kept;
}

// The timelines' crossing lists as the decoding of the race left them: a snapshot keeps the crossings in
// their laps only, so each line's list is put back from every car's laps in ascending elapsed time.
void rebuildTimelineCrossings()
{
    std::vector<std::vector<TCrossingInfo>> lines(std::size_t(Track.TimeLines.size()));
    for (const TCompetitorInfo &car : LiveCompetitors) {
        for (const TLapTimes &lap : car.LapList) {
            const qsizetype count = std::min(lap.Crossings.size(), Track.TimeLines.size());
            for (qsizetype ti = 0; ti < count; ++ti) {
                const TCrossingInfo &crossing = lap.Crossings[ti];
                if (crossing.ElapsedTime > 0 && !crossing.Number.isEmpty())
                    lines[std::size_t(ti)].push_back(crossing);
            }
        }
    }
    TimelineCrossings.setLength(Track.TimeLines.size());
    for (qsizetype ti = 0; ti < Track.TimeLines.size(); ++ti) {
        std::vector<TCrossingInfo> &crossings = lines[std::size_t(ti)];
        std::stable_sort(crossings.begin(), crossings.end(),
                         [](const auto &a, const auto &b) { return a.ElapsedTime < b.ElapsedTime; });
        TLineCrossings &list = TimelineCrossings[ti];
        list = {};
        list.TimeLine = Track.TimeLines[ti].Name;
        list.LastCrossing = qint32(crossings.size());
        if (!crossings.empty()) {
            list.LastNumber = crossings.back().Number;
            list.LastElapsedTime = crossings.back().ElapsedTime;
            list.LastTOD = crossings.back().TOD;
        }
        crossings.insert(crossings.begin(), TCrossingInfo{}); // entry 0 stays empty
        list.Crossings = DynArray<TCrossingInfo>(std::move(crossings));
    }
}

} // namespace

feedsim::SimulationConfig EnduranceConfig()
{
    feedsim::SimulationConfig config;
    config.track = feedsim::TrackKind::Road;
    config.minutes = 24 * 60;
    config.cars = 60;
    config.telemetryCars = 10;
    return config;
}

const EnduranceCache &EnduranceSessionCache()
{
    static const EnduranceCache cache = makeOrRead();
    return cache;
}

QString EnduranceDatabaseFile()
{
    const EnduranceCache &cache = EnduranceSessionCache();
    return cache.isValid() ? cache.databaseFile : QString();
}

bool LoadEnduranceSession(SessionDatabase &database, QString *error, int hour)
{
    const EnduranceCache &cache = EnduranceSessionCache();
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!cache.isValid())
        return fail(cache.error);
    const bool firstHour = hour == 1;
    const QString kept = firstHour ? EnduranceDatabaseAtHour(1) : cache.databaseFile;
    if (kept.isEmpty())
        return fail(QStringLiteral("the race at hour 1 could not be made"));
    database.close();
    // Under the kept database's name, which the snapshot load opens.
    const QString copy = database.databasePath() + QFileInfo(cache.databaseFile).fileName();
    QDir().mkpath(database.databasePath());
    QFile::remove(copy);
    if (!QFile::copy(kept, copy))
        return fail(QStringLiteral("cannot copy the session database to ") + copy);
    // The load's question whether to copy the crossings into the crossing log gets the cautious answer.
    ScriptedDialogs noQuestions;
    const DialogsScope scope(noQuestions);
    ResetModelGlobals();
    loadedHour = 0;
    QString reason;
    if (!LoadSessionSnapshotFile(cache.snapshotFile, database, &reason) ||
        !LoadTelemetrySnapshotFile(cache.telemetryFile, &reason))
        return fail(reason);
    if (firstHour)
        CutLiveRaceAtHour(1);
    rebuildTimelineCrossings();
    loadedHour = firstHour ? 1 : 24;
    return true;
}

int LoadedEnduranceHour()
{
    return loadedHour;
}

void ForgetLoadedEnduranceHour()
{
    loadedHour = 0;
}
