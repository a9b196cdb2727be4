/*
 * Feeds a recorded race through the live path, restores the session database it wrote, and checks
 * that the model reads the same both ways. modelValues() turns the global model, the orders, the
 * pit lane monitor and the grids into a flat map of text, and expectSameValues() compares two such
 * maps. Differences that a restore is known to leave are listed in acceptedDifferences(), each
 * with a test for the keys and values it covers. The model lives in globals that a restore
 * overwrites, so the live map must be taken before restoring.
 */
#include "common/TimeText.h"
#include "feed/FeedOptions.h"
#include "input/LivePathRig.h"
#include "mainwindow/livesections/BestSplitsGrid.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/TrackStatusLists.h"
#include "storage/SessionRestore.h"
#include "support/FilledLiveSections.h"
#include "support/RecordedFeed.h"
#include "ui/grid/GridModel.h"
#include "windows/reports/pitlane/PitLaneMonitorModel.h"

#include <QFile>
#include <QMap>
#include <functional>
#include <gtest/gtest.h>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

// A value of the model as text, keyed by where it lies: "LapList[3].Sections{S1}.SectionTime". Values that
// are zero or empty are left out, so a list that grew by other steps (a restored lap list keeps spare laps)
// compares equal; a lap's sections and crossings are keyed by name, as the restored track orders them anew.
using Values = QMap<QString, QString>;

// Visits a record field by field: a packed record's fields() calls back operator() for each field,
// which calls add(), which goes down into nested records and lists until leaf() stores a text.
// m_path carries the key of the current place, and each step that extends it puts it back
// afterwards.
class Flatten
{
public:
    explicit Flatten(Values &out)
        : m_out(out)
    {
    }

    template <class F> void operator()(int, const char *name, const F &value)
    {
        // Saved and restored around the field so that the next sibling starts from the same
        // parent: after "46.Laps" the path is "46" again.
        const QString outer = m_path;
        m_path += u'.' + QLatin1String(name);
        add(value);
        m_path = outer;
    }

    // The branch is chosen at compile time by type. The two lists keyed by name must stand before
    // the general list branch, which would match them as well and key them by index.
    template <class F> void add(const F &value)
    {
        if constexpr (layout::PackedRecord<F>) {
            F::fields(*this, value);
        } else if constexpr (std::is_same_v<F, DynArray<TSectionTimes>>) {
            // The bests name their holder, not their section: they stand at their section's place in the
            // track, which each side's track lays out in its own order.
            if (m_path.endsWith(u"BestSections.Sections") || m_path.endsWith(u"BestLap.Sections"))
                addNamed(value, [index = qsizetype(0)](const TSectionTimes &) mutable {
                    // Counts entries as addNamed asks for their names, which it does once per
                    // entry and in list order. An entry beyond the track's section list gets an
                    // empty name, and addNamed then uses its index.
                    const qsizetype i = index++;
                    return i < Track.SectionList.size() ? Track.SectionList[i].Name : QString();
                });
            else
                addNamed(value, [](const TSectionTimes &entry) { return entry.Section; });
        } else if constexpr (std::is_same_v<F, DynArray<TCrossingInfo>>) {
            addNamed(value, [](const TCrossingInfo &entry) { return entry.TimeLine; });
        } else if constexpr (layout::IsDynArray<F>::value) {
            const QString outer = m_path;
            for (qsizetype i = 0; i < value.size(); ++i) {
                m_path = outer + u'[' + QString::number(i) + u']';
                add(value[i]);
            }
            m_path = outer;
        } else if constexpr (layout::IsSharedPtr<F>::value) {
            // Owned objects (pictures, telemetry lists) are no values of the model.
        } else if constexpr (layout::IsStdArray<F>::value) {
            if constexpr (!std::is_same_v<typename F::value_type, uint8_t>) { // reserved bytes are no values
                // Array elements go straight to leaf(), so this branch serves arrays of plain
                // values, not of records.
                for (std::size_t i = 0; i < value.size(); ++i)
                    leaf(m_path + u'[' + QString::number(i) + u']', value[i]);
            }
        } else {
            leaf(m_path, value);
        }
    }

    void start(const QString &path) { m_path = path; }

private:
    // Keys list entries by name, so that two lists holding the same entries in another order give
    // the same keys. An entry without a name is keyed by its index. Repeated names are numbered
    // from the second on: two entries S1 become {S1} and {S1#2}.
    template <class E, class Name> void addNamed(const DynArray<E> &entries, Name name)
    {
        const QString outer = m_path;
        QMap<QString, int> seen; // entries of one name (a car's pit-lane passages) by their turn
        for (qsizetype i = 0; i < entries.size(); ++i) {
            QString key = name(entries[i]);
            if (key.isEmpty())
                key = QString::number(i);
            // The post-increment gives the number of earlier entries with this name: 0 for the
            // first, which keeps the bare name, and 1 for the second, which becomes #2.
            if (const int turn = seen[key]++; turn > 0)
                key += u'#' + QString::number(turn + 1);
            m_path = outer + u'{' + key + u'}';
            add(entries[i]);
        }
        m_path = outer;
    }

    // Turns a value into text and drops it when the text is empty. Zero, false and a null
    // character become empty here, but a QVariant keeps whatever toString() gives, so a zero
    // inside one is stored as "0". Doubles are cut to 12 significant digits, which keeps
    // differences in the last bits out of the comparison.
    template <class F> void leaf(const QString &path, const F &value)
    {
        QString text;
        if constexpr (std::is_same_v<F, QString>)
            text = value;
        else if constexpr (std::is_same_v<F, QChar>)
            text = value.isNull() ? QString() : QString(value);
        else if constexpr (std::is_same_v<F, ByteBool>)
            text = value ? QStringLiteral("1") : QString();
        else if constexpr (std::is_same_v<F, QVariant>)
            text = value.toString();
        else if constexpr (std::is_same_v<F, double>)
            text = value == 0 ? QString() : QString::number(value, 'g', 12);
        else
            text = value == 0 ? QString() : QString::number(value);
        // A missing key later reads as an empty string, so a zero on one side equals a field that
        // is absent on the other.
        if (!text.isEmpty())
            m_out.insert(path, text);
    }

    // Held by reference, so the map must outlive the visitor.
    Values &m_out;
    QString m_path;
};

template <class R> void flattenInto(Values &out, const QString &path, const R &record)
{
    Flatten flatten(out);
    flatten.start(path);
    flatten.add(record);
}

// Gives an empty text when the slot points at no valid competitor. The slot itself is not checked
// and must lie inside the order.
QString carOf(const TArrayOfScoreboard &order, qsizetype slot)
{
    const qint32 index = order[slot].Index;
    return LiveCompetitors.isValidIndex(index) ? LiveCompetitors[index].Number : QString();
}

void addOrder(Values &out, const QString &name, const TArrayOfScoreboard &order)
{
    // Slot 0 is skipped, as places count from 1. Cars are stored by number and not by index,
    // because the competitor list may be in another order after a restore.
    for (qsizetype slot = 1; slot < order.size(); ++slot) {
        const QString car = carOf(order, slot);
        if (!car.isEmpty())
            out.insert(name + u'[' + QString::number(slot) + u']', car);
    }
}

// The best splits grid under the live sections grid, as the main window fills it with the team car set.
void addBestSplits(Values &out)
{
    // Must stay alive through the function, since live and fastest are references into it.
    const FilledLiveSections grids;
    const GridModel &live = grids.live;
    const GridModel &fastest = grids.fastest;
    // Row 0 holds the column titles, which become part of the key instead of being values.
    for (int row = 1; row < BestSplitsRowCount; ++row) {
        for (int column = 0; column < fastest.columnCount(); ++column) {
            const QString text = fastest.cell(column, row);
            if (!text.isEmpty())
                out.insert(QStringLiteral("best splits %1 row %2").arg(fastest.cell(column, 0)).arg(row),
                           text);
        }
    }
    // The live sections rows, by car: the projected position and the deltas read the same orders.
    for (int row = 1; row < live.rowCount(); ++row) {
        const QString car = live.cell(live.findTitle(QStringLiteral("Nr")), row);
        if (car.isEmpty())
            continue;
        for (int column = 0; column < live.columnCount(); ++column) {
            const QString text = live.cell(column, row);
            // Giving both texts to one arg() call keeps a percent sign in the first from being
            // taken as a place marker for the second.
            if (!text.isEmpty())
                out.insert(QStringLiteral("live sections %1 %2").arg(car, live.cell(column, 0)), text);
        }
    }
}

// Everything the windows read from the model, after the steps the main window takes on both: the cars'
// places on the track and in the pit lane, the display view.
Values modelValues()
{
    // Both calls run before anything is read, and again for every snapshot, so calling this
    // function also updates the model. A snapshot taken without them could differ merely because
    // the lists were derived at another moment.
    UpdateTrackStatusLists(false);
    SelectDisplayView();
    Values values;
    // The car's number is the root of its keys, as in "46.LapList[3].Rank"; the helpers for
    // accepted differences rely on the part before the first dot being the car.
    for (const TCompetitorInfo &car : LiveCompetitors)
        flattenInto(values, car.Number, car);
    TSessionInfo session = LiveSessionInfo;
    flattenInto(values, QStringLiteral("session"), session);
    addOrder(values, QStringLiteral("ResultsOrder"), ResultsOrder);
    addOrder(values, QStringLiteral("BestTimeOrder"), BestTimeOrder);
    addOrder(values, QStringLiteral("PitLaneOrder"), PitLaneOrder);
    for (qsizetype i = 0; i < ClassLeaders.size(); ++i) {
        const TClassLeader &leader = ClassLeaders[i];
        const QString key = QStringLiteral("class ") + leader.Class;
        // The leader is an index into the competitors, so it is checked first and stored as a car
        // number. A class without a valid leader leaves no key.
        if (LiveCompetitors.isValidIndex(leader.LeaderIndex))
            values.insert(key + QStringLiteral(" leader"), LiveCompetitors[leader.LeaderIndex].Number);
    }
    flattenInto(values, QStringLiteral("TheoreticalBestLap"), TheoreticalBestLap);
    for (const TTimeLine &line : Track.TimeLines)
        flattenInto(values, QStringLiteral("timeline ") + line.Name, line);
    for (const TSectionData &section : Track.SectionList)
        flattenInto(values, QStringLiteral("section ") + section.Name, section);

    PitLaneMonitorModel monitor;
    monitor.FreezeLap = -1;
    monitor.refresh();
    for (qsizetype slot = 1; slot < monitor.PitLaneCars.size(); ++slot) {
        const TPitLaneDetail &entry = monitor.PitLaneCars[slot];
        const QString key = QStringLiteral("pit lane monitor ") + entry.Number;
        // The slot is a value of its own and not part of the other keys, so a car in another slot
        // differs in this one entry and its times are still compared.
        values.insert(key + QStringLiteral(" slot"), QString::number(slot));
        // These go into the map directly and not through leaf(), so a zero is kept as "0" here.
        values.insert(key + QStringLiteral(" PitIn"), QString::number(entry.PitInTime));
        values.insert(key + QStringLiteral(" PitOut"), QString::number(entry.PitOutTime));
        values.insert(key + QStringLiteral(" Line"), entry.Line);
        values.insert(key + QStringLiteral(" Elapsed"), QString::number(entry.Elapsed));
        values.insert(key + QStringLiteral(" LSP"), QString::number(entry.LapsSincePit));
    }
    addBestSplits(values);
    return values;
}

// A difference the comparison accepts: its reason, given the key and both values (empty: absent).
struct Accepted
{
    QString reason;
    std::function<bool(const QString &key, const QString &restored, const QString &live)> covers;
};

void expectSameValues(const Values &restored, const Values &live, const QList<Accepted> &accepted)
{
    // Joins the keys of both maps so that a value found on one side alone is noticed too. Most
    // keys occur in both, hence the removal of duplicates.
    QStringList keys = live.keys() + restored.keys();
    keys.removeDuplicates();
    int differences = 0;
    for (const QString &key : keys) {
        const QString back = restored.value(key);
        const QString kept = live.value(key);
        if (back == kept)
            continue;
        const bool allowed = std::any_of(accepted.begin(), accepted.end(),
                                         [&](const Accepted &a) { return a.covers(key, back, kept); });
        // The counter goes up for each difference not covered, but the first 200 alone are
        // printed, so a badly broken restore gives a readable log and the check below still
        // reports the full count.
        if (!allowed && ++differences <= 200)
            ADD_FAILURE() << key.toStdString() << ": restored \"" << back.toStdString() << "\", live \""
                          << kept.toStdString() << '"';
    }
    EXPECT_EQ(differences, 0);
}

// A recorded race and the team car whose rows the best splits grid shows.
struct RecordedRaceCase
{
    const char *name;
    const char *log;
    const char *team;
};

// The road race of three classes with two cautions and a stop for every car; the oval race behind a safety
// car, where every car stops under the caution and the pit lane fills at once.
const RecordedRaceCase Races[] = {{"RoadRace", "restored-race.log", "46"},
                                  {"SafetyCarRace", "safety-car-race.log", "21"}};

// Joins the parameterised test with the rig whose buffer, pass and database it uses. A test calls
// feed() first, then takes its live values, then restores; restoreIntoFreshModel() drops the pass,
// so no feeding can follow it.
class RestoredModelTest : public testing::TestWithParam<RecordedRaceCase>, protected LivePathRig<PassServices>
{
protected:
    void SetUp() override
    {
        ResetSessionInfo(); // the session record as the program starts it
        gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
        lines = RecordedFeedLines(SimulatorLog(QLatin1String(GetParam().log)));
        // Stops the set-up on an empty log; otherwise two empty models could compare equal and the
        // tests would prove nothing.
        ASSERT_FALSE(lines.isEmpty());
        team = QLatin1String(GetParam().team);
        FollowedCars = team;
    }

    // Feeds the lines from `from` up to but not including `to`, so calls can be chained by passing
    // the last end as the next start. Lines are appended first and then worked off by repeated
    // passes.
    void feed(qsizetype from, qsizetype to)
    {
        for (qsizetype i = from; i < to; ++i)
            buffer.append(QByteArray(lines[i] + "\r\n"));
        pass->tickBudgetMs = 60000;
        // A rest of up to 4 bytes counts as done, here and in the check below. The limit of 10000
        // passes turns a buffer that stops shrinking into a failed check instead of an endless
        // loop.
        for (int passes = 0; buffer.size() > 4 && passes < 10000; ++passes)
            pass->run();
        ASSERT_LE(buffer.size(), 4);
    }

    // The session database as a crash would leave it: the file and its write-ahead log, copied while the
    // program logs.
    QString copyDatabase()
    {
        const QString file = database->fileName();
        // QFile::copy does not overwrite, so a second copy into the same directory would fail
        // under this fixed name.
        const QString copy = m_dir.path() + QStringLiteral("/Crashed.abs");
        EXPECT_TRUE(QFile::copy(file, copy));
        // SQLite keeps committed changes in the -wal file until a checkpoint moves them into the
        // database, so a copy without it could miss the latest rows. The file need not exist,
        // hence the test, and its name must follow that of the copy for it to be found on opening.
        if (QFile::exists(file + QStringLiteral("-wal")))
            EXPECT_TRUE(QFile::copy(file + QStringLiteral("-wal"), copy + QStringLiteral("-wal")));
        return copy;
    }

    // A fresh program restores the file, as Restore Session does, with the steps that follow it.
    void restoreIntoFreshModel(const QString &file)
    {
        // The live pass goes before the globals it worked on are reset. The time base and the
        // followed car are set again after the reset and before the restore, so that the restore
        // runs with the same settings as the live race.
        pass.reset();
        ResetModelGlobals();
        gear.ApplyTimeBase();
        FollowedCars = team;
        restore(file);
    }

    // Restore Session in the program as it is.
    void restore(const QString &file)
    {
        // Opens the file in the rig's own database object, so database->fileName() should be read
        // before this if the live file is still needed.
        ASSERT_TRUE(database->OpenSessionDatabase(file, false));
        RestoreProgress silent;
        RestoreSession(*database, silent, true, 0);
        // Slot 1 is the first place in the results, so the order needs more than one entry. With
        // no valid car there, the display refresh is skipped.
        if (ResultsOrder.size() > 1 && LiveCompetitors.isValidIndex(ResultsOrder[1].Index))
            RefreshDisplayState(LiveCompetitors[ResultsOrder[1].Index]);
    }

    // The whole recorded log, one message a line; feed() takes positions in this list.
    QList<QByteArray> lines;
    QString team;
};

// Whether the key is a car's field (or a part of one) among `fields`: "46.LapList[3].Sections{S1}.Rank".
bool carField(const QString &key, std::initializer_list<const char *> fields)
{
    // Drops the car number, so "46.LapList[3].Rank" is compared as "LapList[3].Rank". A wanted
    // name is thus matched from the car's own level, not deep inside one of its lists.
    const QString field = key.section(u'.', 1);
    for (const char *name : fields) {
        const QString wanted = QLatin1String(name);
        // The name must end there or be followed by a dot or bracket: "Laps" matches "46.Laps" but
        // not "46.LapsBLeader", and "LapList" matches everything below it.
        if (field == wanted || field.startsWith(wanted + u'.') || field.startsWith(wanted + u'[') ||
            field.startsWith(wanted + u'{'))
            return true;
    }
    return false;
}

// The part of the key after the car's lists: "Rank" of "46.LapList[3].Sections{S1}.Rank".
QString leafOf(const QString &key)
{
    // A key without a dot, such as "ResultsOrder[1]", comes back whole.
    return key.section(u'.', -1);
}

// Both texts must be numbers. A value missing on one side is empty and does not convert, so it is
// a difference even where zero would lie inside the tolerance.
bool within(const QString &restored, const QString &live, double tolerance)
{
    bool a = false;
    bool b = false;
    const double x = restored.toDouble(&a);
    const double y = live.toDouble(&b);
    return a && b && std::abs(x - y) <= tolerance;
}

// The differences a restore cannot mend, each with its reason; all else must come back as it was live.
// `restored` and `live` are the whole value sets, for the allowances that look at a car's other values.
QList<Accepted> acceptedDifferences(const Values &restored, const Values &live)
{
    // The restored car's lap count as text, ready to be put into a key. The entry below that uses
    // it keeps a copy, since the returned list outlives this local; the two maps are held by
    // reference and must outlive the list.
    const auto lapCount = [&](const QString &key) {
        return restored.value(key.section(u'.', 0, 0) + u".Laps");
    };
    return {
        {QStringLiteral("kept in no table: the entry's, the results' and the telemetry messages' own values, "
                        "the car's live rank and its team's drivers"),
         [](const QString &key, const QString &, const QString &) {
             // Matches the fields at the car's own level. "46.LapInfoText" is covered, while
             // "46.LapList[3].LapInfoText" is left to the next entry.
             return carField(key, {"Aero",
                                   "TeamDrivers",
                                   "TextList",
                                   "Points",
                                   "DriverPoints",
                                   "EntrantPoints",
                                   "Rookie",
                                   "DriverId",
                                   "Tires",
                                   "Chassis",
                                   "CarDescription",
                                   "LiveRank",
                                   "LastLapKey",
                                   "LapInfoText",
                                   "AverageSpeed",
                                   "RacePassesPassed",
                                   "RacePassesTotal",
                                   "QLaps",
                                   "QStatus",
                                   "QualifyingPosition",
                                   "PushToPass",
                                   "LastLapRank",
                                   "PrevRank",
                                   "LapFuelRecalculated",
                                   "PriorCar",
                                   "MinimumGap",
                                   "MinGapOnStraights",
                                   "GapOnTrackText",
                                   "LapSpeed",
                                   "FastSpeed",
                                   "Telemetry.LastCrossingAt",
                                   "Telemetry.SectionSpeedFactor",
                                   "StintStartTime"});
         }},
        {QStringLiteral("the crossing log keeps no crossing's place on the road, source or car ahead, the "
                        "section log no section's push-to-pass count or crossing status, and "
                        "the lap log no gap texts, weather sums or fuel step values"),
         [](const QString &key, const QString &, const QString &) {
             const QString leaf = leafOf(key);
             const bool crossing = key.contains(u".Crossings{") &&
                                   (leaf == u"TrackPosition" || leaf == u"Source" || leaf == u"PriorCar");
             const bool section =
                 key.contains(u".Sections{") &&
                 (leaf == u"OT_Remain" || leaf == u"OT_Used" || leaf == u"Status" || leaf == u"PriorCar");
             // Keys with a brace are ruled out, so this covers a lap's own fields:
             // "46.LapList[3].DewPoint" passes, but a field of that name inside the lap's
             // Sections{S1} does not.
             const bool lap = !key.contains(u'{') &&
                              carField(key, {"LapList", "FastLapTimes", "BestNonTowLapTimes", "LastInLap",
                                             "LastOutLap"}) &&
                              (leaf == u"GapToLeader" || leaf == u"GapToPrevious" || leaf == u"LapInfoText" ||
                               leaf == u"DewPoint" || leaf == u"HeatIndex" || leaf == u"LapValue2" ||
                               leaf == u"OT_Status" || leaf == u"ClassLeaderLap");
             return crossing || section || lap;
         }},
        {QStringLiteral("a section the car opened or closed without timing it (the pit approach it drove "
                        "past, the lane's exit after a stop) is logged in no row"),
         [&restored, &live](const QString &key, const QString &, const QString &) {
             const qsizetype open = key.indexOf(u".Sections{");
             if (open < 0)
                 return false;
             // Cuts the key behind the section's closing brace: "46.LapList[3].Sections{S1}.Rank"
             // becomes "46.LapList[3].Sections{S1}". The whole entry is accepted when neither side
             // has a time for it; a time on either side keeps its fields under comparison.
             const QString entry = key.left(key.indexOf(u'}', open) + 1);
             return live.value(entry + u".SectionTime"_s).isEmpty() &&
                    restored.value(entry + u".SectionTime"_s).isEmpty();
         }},
        {QStringLiteral(
             "a best section keeps the lap, time and elapsed time of its row; live keeps the whole "
             "entry it was set from, with its holder's number"),
         [](const QString &key, const QString &, const QString &) {
             const bool best = key.contains(u"BestSections.Sections{") || key.contains(u"BestLap.Sections{");
             const QString leaf = leafOf(key);
             // Lap, SectionTime and ElapsedTime are held back on purpose: they are what the
             // restore does bring back, and the next entry lets them differ under narrower
             // conditions.
             return best && leaf != u"Lap" && leaf != u"SectionTime" && leaf != u"ElapsedTime";
         }},
        {QStringLiteral(
             "the restore validates every lap once at its end, which live does only when asked: "
             "the bests then leave out the laps never completed, mark sections without a valid time "
             "(an hour of the session's clock) and take the whole lap and the stop times as sections"),
         [&live](const QString &key, const QString &restoredValue, const QString &) {
             const bool best = key.contains(u"BestSections.Sections{") || key.contains(u"BestLap.Sections{");
             if (!best)
                 return false;
             // The entry up to its brace, as in "46.BestSections.Sections{S1}", from which the
             // live lap of that best is looked up.
             const QString entry = key.left(key.indexOf(u'}') + 1);
             const int laps = live.value(key.section(u'.', 0, 0) + u".Laps"_s).toInt();
             // Any one of four signs is enough: the entries LAP and STOPTIME, a restored value of
             // exactly one hour in the session's ticks, or a live best from a lap beyond the car's
             // count. With 20 laps done, a live best set on lap 21 is accepted and one set on lap
             // 20 is not.
             return entry.endsWith(u"{LAP}") || entry.endsWith(u"{STOPTIME}") ||
                    restoredValue == QString::number(3600000LL * LiveTicksPerMs()) ||
                    live.value(entry + u".Lap"_s).toInt() > laps;
         }},
        {QStringLiteral("the lap in progress has no row: live it holds the flag its crossings met; and live "
                        "lowers a lap's smallest gaps as the crossings after its row come"),
         [&live](const QString &key, const QString &, const QString &) {
             const qsizetype at = key.indexOf(u".LapList[");
             if (at < 0 || key.contains(u'{'))
                 return false;
             // The text ".LapList[" has 9 characters, so the number runs from at + 9 up to the
             // closing bracket: in "46.LapList[12].TrackStatus" at is 2 and the bracket is at 13,
             // which leaves 13 - 2 - 9 = 2 characters, "12".
             const int lap = key.mid(at + 9, key.indexOf(u']', at) - at - 9).toInt();
             const int laps = live.value(key.section(u'.', 0, 0) + u".Laps"_s).toInt();
             // The flag is accepted for laps beyond the car's count alone; a completed lap must
             // come back with the flag it had. The two gap fields are accepted for any lap.
             return (key.endsWith(u".TrackStatus") && lap > laps) || key.endsWith(u".MinimumGap") ||
                    key.endsWith(u".MinGapOnStraights");
         }},
        {QStringLiteral("a crossing before the feed gave the session's start time was stamped without it"),
         [](const QString &key, const QString &restoredValue, const QString &liveValue) {
             // One direction only: live must be lower by more than 0.5. A live stamp that is
             // missing converts to 0 and is covered as well, while a restored stamp below the live
             // one stays a failure.
             return key.endsWith(u".TimeStamp") && key.contains(u".Crossings{") &&
                    liveValue.toDouble() < restoredValue.toDouble() - 0.5;
         }},
        {QStringLiteral("fuel: the laps' stint fuel counts are the completed laps' fuel step's, kept in no "
                        "column"),
         [](const QString &key, const QString &restored, const QString &live) {
             // Accepted when the restore has nothing and live has a count. Two different counts
             // would still be reported.
             return (leafOf(key) == u"StintFuel" || leafOf(key) == u"StintFuelSet") && restored.isEmpty() &&
                    !live.isEmpty();
         }},
        {QStringLiteral("a tyre the overall results give after a car's last lap is kept in no row: the "
                        "restored car has the tyre of its last lap"),
         [&restored, lapCount](const QString &key, const QString &restoredValue, const QString &) {
             // One dot means the car's own tyre, as in "46.TireType"; the tyre of a lap or stint
             // has two dots and is not covered here.
             if (!key.endsWith(u".TireType") || key.count(u'.') != 1)
                 return false;
             const QString car = key.section(u'.', 0, 0);
             // The difference must be the one explained: with 30 laps restored, the car's tyre has
             // to equal its own "46.LapList[30].TireType", whatever live shows.
             return restoredValue == restored.value(car + QStringLiteral(".LapList[") + lapCount(key) +
                                                    QStringLiteral("].TireType"));
         }},
        {QStringLiteral(
             "worked out live as the laps and crossings come and by the display pass, from "
             "values no table keeps: rolling laps, the deltas to the reference car, the green-flag "
             "section averages, the stints' tyres, the lap in progress' flag"),
         [](const QString &key, const QString &, const QString &) {
             return carField(key, {"BestRollingLap", "BestRollingLapDelta", "FastLapDelta",
                                   "BestSectionsDelta", "BestSectionsToOptimal", "AverageSections",
                                   "RollingLapTime", "GreenAverageLapTime", "CarLapsToGo"}) ||
                    (key.contains(u".Stints[") && key.endsWith(u".TireType"));
         }},
        {QStringLiteral("the stint restore fills in each stint's session, car and transponder and works out "
                        "its time"),
         [](const QString &key, const QString &, const QString &) {
             return key.contains(u".Stints[") &&
                    (key.endsWith(u".SessionCode") || key.endsWith(u".Number") ||
                     key.endsWith(u".TransponderID") || key.endsWith(u".StintTime"));
         }},
        {QStringLiteral(
             "when the program received a line's or a section's last message, and the temperatures "
             "read at a line, which no table keeps"),
         [](const QString &key, const QString &, const QString &) {
             // The prefixes keep this to the track's own lines and sections, so a car's fields of
             // these names are still compared.
             return (key.startsWith(u"timeline ") || key.startsWith(u"section ")) &&
                    QStringList{u"LastSeen"_s, u"TrackTemp"_s, u"TrackTempTime"_s}.contains(leafOf(key));
         }},
        {QStringLiteral("a restore adds the cars in the order of their numbers, the feed in the order they "
                        "came: the classes' numbers follow, and cars the pit lane and track orders do not "
                        "separate (same line, no telemetry) stand in list order"),
         [](const QString &key, const QString &, const QString &) {
             // For the pit lane monitor only the slot may differ; the car's times, line and laps
             // since its stop must still match under its number.
             return carField(key, {"ClassNr", "TrackPosition"}) || key.startsWith(u"PitLaneOrder[") ||
                    (key.startsWith(u"pit lane monitor ") && key.endsWith(u" slot"));
         }},
        {QStringLiteral("the index of the car's section in the track's section list, which the restored "
                        "track lays out without the sections the feed's track message adds"),
         [](const QString &key, const QString &, const QString &) {
             return carField(key, {"Telemetry.CurrentSection"});
         }},
        {QStringLiteral("the session's weather, run number and title, series, manufacturer points and pit "
                        "state come with messages no table keeps"),
         [](const QString &key, const QString &, const QString &) {
             // Static, so the list is built on the first call and not for each key compared.
             static const QStringList fields{
                 u"AmbTemp"_s,   u"DewPoint"_s,      u"HeatIndex"_s, u"Humidity"_s,      u"Pressure"_s,
                 u"TrackTemp"_s, u"WindDirection"_s, u"WindSpeed"_s, u"WeatherValue2"_s, u"RunId"_s,
                 u"RunNr"_s,     u"Series"_s,        u"Venue"_s,     u"SessionValue"_s,  u"PitStatus"_s};
             // "session." has 8 characters, so mid(8) leaves the field's name, which must match
             // one in the list in full. The Values array is matched by its start, since its keys
             // carry an index.
             return key.startsWith(u"session.") &&
                    (fields.contains(key.mid(8)) || key.startsWith(u"session.Values["));
         }},
        {QStringLiteral("the session clock is the heartbeat's, kept in no row: the restore reads it from the "
                        "flag periods and the crossings, a second apart at most; the feed's time of day runs "
                        "on after the flag, the restore's stops at the clock's end"),
         [](const QString &key, const QString &restoredValue, const QString &liveValue) {
             // The numbers may be one second apart, and both must be present, as within() refuses
             // a missing one.
             if (key == u"session.ElapsedSeconds" || key == u"session.GreenSeconds" ||
                 key == u"session.YellowSeconds")
                 return within(restoredValue, liveValue, 1.0);
             if (key == u"session.ElapsedText")
                 return std::abs(TimeTextToSeconds(restoredValue) - TimeTextToSeconds(liveValue)) <= 1.0;
             // The tolerance is ten seconds written as a part of a day, 10 / 86400 or about
             // 0.000116, so this value is compared in days while the texts are compared in
             // seconds.
             if (key == u"session.TimeOfDay")
                 return within(restoredValue, liveValue, 10.0 / 86400);
             if (key == u"session.TimeOfDayText")
                 return std::abs(TimeTextToSeconds(restoredValue) - TimeTextToSeconds(liveValue)) <= 10.0;
             // The tick form is accepted whatever it holds; the time of day is still held to its
             // tolerance by the two checks above.
             return key == u"session.TimeOfDayTicks";
         }},
        {QStringLiteral("the heartbeat's laps to go and the display pass' projections from it: the header "
                        "works the laps to go out again from the race's length"),
         [](const QString &key, const QString &, const QString &) {
             return key == u"session.LapsToGo" || key == u"session.LeaderLapsToGo" ||
                    key == u"session.ProjectedFinishSeconds";
         }},
        {QStringLiteral("a section a crossing closed keeps the time of day it opened at until the section's "
                        "own message comes; its row keeps the time of day it ended at"),
         [&live](const QString &key, const QString &restoredValue, const QString &liveValue) {
             if (!key.contains(u".Sections{") || !key.endsWith(u".TOD"))
                 return false;
             // Taking the 3 characters of "TOD" off the key leaves "46.LapList[3].Sections{S1}.",
             // to which the name of the time field is added.
             const QString time = live.value(key.chopped(3) + u"SectionTime"_s);
             // The restored time of day must be later by exactly the section's time: opened at
             // 500000 live with a section time of 300, the restore has to say 500300. Another
             // offset is reported.
             return !time.isEmpty() &&
                    restoredValue.toLongLong() - liveValue.toLongLong() == time.toLongLong();
         }},
        {QStringLiteral(
             "a car the results never rank (the safety car) counts its laps live from its crossings "
             "of the control line; the restore reads a car's laps from its standings rows, and "
             "such a car has none"),
         [&live](const QString &key, const QString &restoredValue, const QString &liveValue) {
             // A car is unranked when live has its number but no lap time of its own, a zero lap
             // time being absent from the map. An empty name is no car, which matters below where
             // an order's slot may be missing on one side.
             const auto unranked = [&live](const QString &car) {
                 return !car.isEmpty() && live.contains(car + u".Number"_s) &&
                        !live.contains(car + u".LapTime"_s);
             };
             // The key names a slot and the values are cars, so it is enough that one of the two
             // cars in that slot is unranked.
             if (key.startsWith(u"BestTimeOrder["))
                 return unranked(liveValue) || unranked(restoredValue);
             // Split at spaces, "pit lane monitor 46 LSP" has the car as its fourth part, index 3.
             if (key.startsWith(u"pit lane monitor ") && key.endsWith(u" LSP"))
                 return unranked(key.section(u' ', 3, 3));
             return unranked(key.section(u'.', 0, 0)) &&
                    (carField(key, {"Laps", "LapsBLeader", "OverallRank", "FastLapTimes", "SecondBestTime",
                                    "BestSections.LapTime"}) ||
                     (key.contains(u".LapList[") && key.endsWith(u"].TrackStatus")));
         }},
        {QStringLiteral("the car ahead at a pit-lane entry the crossing log does not keep: the passage still "
                        "open has none"),
         [](const QString &key, const QString &restoredValue, const QString &) {
             // Covers a car ahead that live has and the restore lacks; a restored passage that
             // names a different car is still a failure.
             return key.contains(u".PitStopList{") && key.endsWith(u".PriorCar") && restoredValue.isEmpty();
         }},
    };
}

} // namespace

// The race run to the chequered flag and restored from its database into a fresh program: every value the
// windows read comes back as live.
TEST_P(RestoredModelTest, AFinishedRaceComesBackAsLiveIssue176)
{
    feed(0, lines.size());
    // Taken before the restore, which resets the globals these values are read from.
    const Values live = modelValues();

    restoreIntoFreshModel(database->fileName());
    const Values restored = modelValues();
    expectSameValues(restored, live, acceptedDifferences(restored, live));
}

// The same race's database copied while it was logging, with cars in the pit lane and others past their
// stop, as a crash would leave it: restored, it reads as the race did live at that moment.
TEST_P(RestoredModelTest, ARaceRestoredFromTheMiddleComesBackAsLiveIssue176)
{
    qsizetype done = 0;
    // True when a car in the pit lane order has an entry in its list of stops. Slot 0 is skipped
    // here too, and slots without a valid car are passed over.
    const auto inPitLane = [] {
        for (qsizetype slot = 1; slot < PitLaneOrder.size(); ++slot) {
            const qint32 index = PitLaneOrder[slot].Index;
            if (LiveCompetitors.isValidIndex(index) && !LiveCompetitors[index].PitStopList.isEmpty())
                return true;
        }
        return false;
    };
    // True when a car with the status Active has stopped before, so that finished passages are in
    // the copy beside the open ones.
    const auto stopped = [] {
        return std::any_of(LiveCompetitors.begin(), LiveCompetitors.end(), [](const TCompetitorInfo &car) {
            return car.Status == u"Active" && !car.PitStopList.isEmpty();
        });
    };
    while (done < lines.size() && !(done > lines.size() / 3 && inPitLane() && stopped())) {
        const qsizetype next = std::min(done + 10, lines.size());
        feed(done, next);
        done = next;
    }
    // If the moment did not come before nine tenths of the log, 2700 of 3000 lines, the race was
    // all but over and the test would no longer show a restore from the middle.
    ASSERT_LT(done, lines.size() * 9 / 10);
    // Nothing is fed between the copy and the live values, so both describe the same moment of the
    // race.
    const QString copy = copyDatabase();
    const Values live = modelValues();

    restoreIntoFreshModel(copy);
    const Values restored = modelValues();
    expectSameValues(restored, live, acceptedDifferences(restored, live));
}

// A restore into a program that holds a session: the same race copied mid-race, the same race finished, or
// another race restored first. What comes back is what a fresh program restores, value for value.
TEST_P(RestoredModelTest, ARestoreKeepsNothingOfTheSessionBeforeIssue183)
{
    // Both calls use the same halved size, so no line is lost or fed twice: 3001 lines are fed as
    // 0 to 1500 and 1500 to 3001, the end not included.
    feed(0, lines.size() / 2);
    const QString middle = copyDatabase();
    feed(lines.size() / 2, lines.size());
    // The name is kept now, because the restores below open other files in the same database
    // object.
    const QString finished = database->fileName();

    // The other recorded race, logged by a program of its own.
    const RecordedRaceCase &otherRace =
        std::string_view(GetParam().name) == Races[0].name ? Races[1] : Races[0];
    // A second rig with its own buffer, pass and database. The model's globals are shared by both,
    // so the model is reset by restoreIntoFreshModel() before values are read for comparison.
    LivePathRig<PassServices> other;
    other.gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
    for (const QByteArray &line : RecordedFeedLines(SimulatorLog(QLatin1String(otherRace.log))))
        other.buffer.append(QByteArray(line + "\r\n"));
    other.pass->tickBudgetMs = 60000;
    // Works the buffer off by the same rule as feed(), which serves this test's own rig and not
    // the other one.
    for (int passes = 0; other.buffer.size() > 4 && passes < 10000; ++passes)
        other.pass->run();
    ASSERT_LE(other.buffer.size(), 4);
    const QString otherFile = other.database->fileName();

    restoreIntoFreshModel(finished);
    // The yardstick: the finished race restored into a model that held nothing. Live values are
    // not used here, since the question is what an earlier session leaves behind.
    const Values fresh = modelValues();
    for (const QString &first : {middle, finished, otherFile}) {
        SCOPED_TRACE(first.toStdString());
        // Resets the model and loads the first session; the plain restore() that follows has no
        // reset, so clearing the old session is left to the restore itself.
        restoreIntoFreshModel(first);
        restore(finished);
        // No difference is accepted, because both sides went through the same restore of the same
        // file and the allowances for live values have no place here.
        expectSameValues(modelValues(), fresh, {});
    }
}

// Runs each test once per recorded race and ends its name with the race's, as in RoadRace.
// GoogleTest wants these names unique and made of letters, digits and underscores, which a new
// entry in Races must keep to.
INSTANTIATE_TEST_SUITE_P(RecordedRaces, RestoredModelTest, testing::ValuesIn(Races),
                         [](const testing::TestParamInfo<RecordedRaceCase> &info) {
                             return info.param.name;
                         });
