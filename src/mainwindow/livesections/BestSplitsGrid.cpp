/*
 * Fills the small grid of best splits that shares its columns with the live sections grid: an
 * optimal lap, a best lap, the team car against both, and the live car. SetupFastestSplitsColumns
 * copies the live grid's widths and titles and must run before UpdateFastestSplits, which finds
 * its columns by those titles. UpdateFastestSplits picks the cars and laps, gathers one set of
 * values per column and lets WriteBestSplitsColumn turn it into texts. FastestSplitsRowHeights
 * hides rows by giving them no height. SetMinimumSectionTime answers a chosen cell by recomputing
 * bests or by asking for a section's minimum time, working on the program's shared session data.
 */
#include "mainwindow/livesections/BestSplitsGrid.h"

#include "common/FormatFixed.h"
#include "common/TimeText.h"
#include "mainwindow/livesections/LiveSectionTexts.h"
#include "mainwindow/livesections/LiveSectionsContext.h"
#include "platform/Dialogs.h"
#include "platform/FormatSettings.h"
#include "platform/TextLog.h"
#include "session/LapValidation.h"
#include "session/SectionBests.h"
#include "session/ShownLap.h"
#include "session/ShownLapRanks.h"
#include "session/TrackLookups.h"
#include "ui/grid/GridModel.h"

#include <cmath>
#include <limits>

namespace {

using Reference = LiveSectionsOptions::DeltaReference;

// A value the 32-bit columns of the grid can hold, else 0 (no value).
qint64 fits(qint64 value)
{
    // A value outside the range becomes 0 instead of wrapping round to another number, and the
    // tests further down then treat it as missing.
    return value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max() ? value : 0;
}

// The text forms of one column: speed (a speed column with a length), minutes, or seconds.
class ColumnForms
{
public:
    // The session and options are kept by reference, so an object of this class must not outlive
    // them. Ticks per millisecond is raised to at least 1 because every form divides or multiplies
    // by it.
    ColumnForms(bool speed, double miles, const TSessionInfo &session, const LiveSectionsOptions &options)
        : m_session(session)
        , m_options(options)
        , m_k(std::max(session.TicksPerMs, 1))
    {
        // The length arrives in miles. A metric session turns it into kilometres here, so the same
        // formula gives km/h or mph.
        m_distance = session.Metric ? miles * 1.609344 : miles;
        // A speed column without a length falls back to the time form, as no speed can be worked
        // out from it.
        m_speed = speed && m_distance > 0;
    }

    bool speed() const { return m_speed; }
    bool minutes() const { return !m_speed && m_options.showMinutes; }

    QString value(qint64 v) const
    {
        // Distance times ticks per hour over ticks taken. With 2.5 miles, 1 tick per ms and 45000
        // ticks this is 2.5 * 3600000 / 45000 = 200. The caller must have ruled out v = 0.
        if (m_speed)
            return LiveSpeedDecimals(m_distance * 3600000.0 * m_k / double(v), m_options);
        return seconds(v);
    }
    QString difference(qint64 v, qint64 r) const
    {
        // The difference of two speeds, so its sign is the reverse of a time difference: the
        // faster v comes out positive. Over 2.5 miles, 45000 against 46000 ticks is 200 - 195.65 =
        // 4.35. Both values must be non-zero.
        if (m_speed)
            return LiveSpeedDecimals(m_distance * (1.0 / double(v) - 1.0 / double(r)) * 3600000.0 * m_k, m_options);
        return seconds(v - r);
    }
    QString seconds(qint64 ticks) const
    {
        const double s = double(ticks) / 1000.0 / m_k;
        // The options may ask for fewer decimals than the session has but not for more; the clamp
        // keeps an odd setting within 0 to 9.
        const int decimals = std::clamp(std::min(m_options.digits, m_session.Decimals), 0, 9);
        return m_options.showMinutes ? SecondsToTimeText(s, true, decimals) : FormatFixed(s, 7, decimals);
    }

private:
    const TSessionInfo &m_session;
    const LiveSectionsOptions &m_options;
    qint64 m_k;
    double m_distance = 0;
    bool m_speed = false;
};

// A rank of 3 with a share of 24.6 reads "3 (25%)"; without a share it is the bare "3".
QString rankText(qint64 rank, std::optional<double> share)
{
    if (!share)
        return QString::number(rank);
    return QString::number(rank) + QStringLiteral(" (") + QString::number(qint64(std::nearbyint(*share)))
           + QStringLiteral("%)");
}

// Columns that hold a whole lap. Their live value is shown as it stands, not against the chosen
// reference, so a new lap column has to be added here too.
bool isLapTitle(const QString &title)
{
    static const QStringList titles{QStringLiteral("Time"),     QStringLiteral("Proj."),    QStringLiteral("Proj.*"),
                                    QStringLiteral("FastTime"), QStringLiteral("LapSpeed"), QStringLiteral("FastSpeed")};
    return titles.contains(title);
}

// Reads and writes cells by title: columns of the best splits header, or of the live sections header for
// the columns whose best splits title is a label.
class SplitsWriter
{
public:
    SplitsWriter(GridModel &grid)
        : m_grid(grid)
    {
    }

    int find(const QString &title) const { return m_grid.findTitle(title); }
    bool usable(int column, bool allowFirst = false) const
    {
        // A failed lookup gives a negative column, which is refused in both cases. Column 0 counts
        // only where the caller allows it. The upper bound matters because some columns are looked
        // up in the live header but written to this grid.
        return column >= (allowFirst ? 0 : 1) && column < m_grid.columnCount();
    }
    void set(int column, int row, const QString &text) { m_grid.setCell(column, row, text); }
    void rows(int column, std::initializer_list<int> rows, const QString &text)
    {
        for (int row : rows)
            set(column, row, text);
    }
    void texts(int column, const BestSplitsTexts &texts)
    {
        // Starts below the heading row. An entry that was not set leaves its cell alone, while an
        // empty text clears the cell, so old values do not linger.
        for (int row = 1; row < BestSplitsRowCount; ++row) {
            if (texts[row])
                set(column, row, *texts[row]);
        }
    }

private:
    GridModel &m_grid;
};

} // namespace

// Turns one column's values, in ticks, into the texts of rows 1 to 7. UpdateFastestSplits fills a
// with the optimal time, b with the best lap's, c and e with the team car's best and fastest lap
// times, and o with the live time; g and h are the ranks for c and e, l and m the lap deficits
// their shares are measured against. Rows 1 to 3 belong to the optimal lap, 4 to 6 to the best
// lap, 7 to the live car.
BestSplitsTexts WriteBestSplitsColumn(const BestSplitsValues &values, bool speed, const QString &liveTitle,
                                      const TSessionInfo &session, const LiveSectionsOptions &options)
{
    const qint64 a = fits(values.a), b = fits(values.b), c = fits(values.c), e = fits(values.e);
    const qint64 g = fits(values.g), h = fits(values.h), l = fits(values.l), m = fits(values.m), o = fits(values.o);
    const ColumnForms forms(speed, values.length, session, options);
    // One tick short of an hour, and the test below is strict: at 1 tick per ms the largest time
    // accepted is 3599998. Zero and negative values are refused as well.
    const qint64 hour = 3600000 * qint64(std::max(session.TicksPerMs, 1)) - 1;
    const auto valid = [hour](qint64 v) { return v > 0 && v < hour; };
    BestSplitsTexts texts;

    // The optimal value and the team car against it.
    // An hour or more is the section ranking's mark of no time, in the minutes form as in the others.
    texts[1] = valid(a) ? forms.value(a) : QString();
    // A speed column without an optimal value leaves the team car's cell blank even when the team
    // car has a time.
    if (forms.speed() && !valid(a)) {
        texts[2] = QString();
    } else if (options.hideDeltas) {
        // With the delta columns hidden, this cell carries the difference instead of the team
        // car's own value. Equal times leave it blank rather than showing zero.
        texts[2] = valid(c) && valid(a) && c != a ? forms.difference(c, a) : QString();
    } else {
        texts[2] = valid(c) ? forms.value(c) : QString();
    }

    // The best lap's value and the team car's.
    if (!valid(b)) {
        // Without a best lap time the team car's cell is cleared too, whatever its own time.
        texts[4] = QString();
        texts[5] = QString();
    } else {
        texts[4] = forms.value(b);
        if (options.hideDeltas)
            texts[5] = valid(e) && e != b ? forms.difference(e, b) : QString();
        else
            texts[5] = valid(e) ? forms.value(e) : QString();
    }

    // The live value: a section against the chosen reference, a lap as it stands.
    if (!valid(o)) {
        // The order of the cases counts: a lap column is settled before the reference is looked
        // at. A reference without a valid time falls through to the last case, which shows the
        // plain value. With P1Lap, b = 30000 and o = 30250 at 1 tick per ms, the cell shows a
        // difference of 0.25 s.
        texts[7] = QString();
    } else if (isLapTitle(liveTitle)) {
        texts[7] = forms.value(o);
    } else if (options.deltaReference == Reference::P1Lap && valid(b)) {
        texts[7] = forms.difference(o, b);
    } else if (options.deltaReference == Reference::BestSplits && valid(a)) {
        texts[7] = forms.difference(o, a);
    } else if (options.deltaReference == Reference::BestLap && valid(e)) {
        texts[7] = forms.difference(o, e);
    } else {
        texts[7] = forms.value(o);
    }

    // Ranks with the share of the lap deficit lost in this column.
    if (g == 0)
        texts[3] = QString();
    else
        texts[3] = rankText(g, l != 0 && valid(c) && valid(a) && options.showLoss
                                   ? std::optional(double(a - c) / double(l) * 100.0)
                                   : std::nullopt);
    // A rank of 0 means no rank. With b = 30000, e = 30200 and m = -800 the share is -200 / -800,
    // or 25%. No share is added when the two times are equal, when the deficit is 0, or when the
    // share would be exactly -100%.
    if (h == 0)
        texts[6] = QString();
    else
        texts[6] = rankText(h, options.showLoss && m != 0 && b != e && valid(e) && b - e + m != 0
                                   ? std::optional(double(b - e) / double(m) * 100.0)
                                   : std::nullopt);
    return texts;
}

// Rebuilds titles, widths and fixed labels from the live header. It clears every row below the
// heading, so the values have to be written again afterwards by UpdateFastestSplits.
void SetupFastestSplitsColumns(GridModel &fastest, const GridModel &live, const TTrackData &track,
                               const LiveSectionsOptions &options, const QString &teamDriver)
{
    GridUpdate update(fastest);
    fastest.setRowCount(BestSplitsRowCount);
    for (int row = 1; row < fastest.rowCount(); ++row)
        fastest.clearRow(row);
    fastest.setColumnCount(live.columnCount());
    for (int column = 0; column < live.columnCount(); ++column) {
        const int width = live.columnWidth(column);
        QString title;
        // A column of no width keeps an empty title, so a later search of this grid by title does
        // not find it.
        if (width > 0) {
            title = live.title(column);
            QString plain = title;
            // The section name is tested without the star that marks a speed column.
            if (const qsizetype star = plain.indexOf(u'*'); star >= 0)
                plain.remove(star, 1);
            const bool copied = title.startsWith(u"Lap") || title.startsWith(u"Time") || title.startsWith(u'F')
                                || title.startsWith(u"Nr");
            // When only deltas are shown, a delta column here holds the section's own values, so
            // its title loses the leading D. A section whose own name starts with D is left alone
            // by the FindSection test. "DS1" becomes "S1" if the live grid also has a column "S1",
            // else "S1*", and the star later makes UpdateFastestSplits write speeds.
            if (!copied && FindSection(track, plain) < 0 && title.startsWith(u'D') && options.onlyDeltas) {
                const QString section = title.mid(1);
                title = live.findTitle(section) >= 0 ? section : section + u'*';
            }
        }
        fastest.setTitle(column, title);
        fastest.setColumnWidth(column, width);
    }

    // Columns are searched in the live header because a label for row 0 replaces the title in this
    // grid. For the same reason UpdateFastestSplits looks up "Name", "Gap", "± P1" and "± FLT"
    // through the live columns. A column the live grid lacks is skipped.
    const auto label = [&](const char16_t *liveTitle, std::initializer_list<int> rows, const QString &text) {
        const int column = live.findTitle(QString::fromUtf16(liveTitle));
        if (column < 0)
            return;
        for (int row : rows)
            fastest.setCell(column, row, text);
    };
    const QString rank = options.showLoss ? QStringLiteral("Rank (% Loss)") : QStringLiteral("Rank");
    label(u"Name", {0}, QStringLiteral("FASTEST"));
    label(u"Name", {1}, QStringLiteral("OPTIMAL LAP"));
    label(u"Name", {2, 5}, teamDriver);
    label(u"Name", {3, 6}, rank);
    label(u"Name", {4}, QStringLiteral("BEST LAP"));
    label(u"P", {1, 2, 3}, QStringLiteral("SPL"));
    label(u"P", {4, 5, 6}, QStringLiteral("FL"));
    label(u"P+", {0}, QStringLiteral("P+"));
    label(u"± P6", {0}, QStringLiteral("P6 Time"));
    label(u"± P1", {0}, QStringLiteral("P1 Time"));
    label(u"± FLT", {0}, QStringLiteral("± FLT"));
    // One option holds two kinds of limit. Between 0 and 5 it is a factor, and 1.07 gives the
    // heading "107%"; from 5 up it is a number of seconds. At 0 or below the heading copied from
    // the live grid stays.
    const double x = options.diffThreshold;
    if (x > 0 && x < 5)
        label(u"Gap", {0}, QString::number(x * 100, 'g', 15) + u'%');
    else if (x >= 5)
        label(u"Gap", {0}, QStringLiteral("Threshold"));
}

// Starts with all rows at text height and then sets the hidden ones to 0. The checks below only
// ever hide, so their order does not matter.
BestSplitsHeights FastestSplitsRowHeights(const LiveSectionsOptions &options, const TTrackData &track,
                                          const QString &liveRunType, int textHeight, int lineWidth)
{
    BestSplitsHeights heights;
    heights.rows.fill(textHeight);
    const auto hide = [&heights](std::initializer_list<int> rows) {
        for (int row : rows)
            heights.rows[row] = 0;
    };
    if (options.hideTeamCar)
        hide({2, 3, 5, 6});
    if (options.hideDeltaRank)
        hide({3, 6});
    if (options.hideTeamLive)
        hide({7});
    // Without followed cars there is no team car to compare. The live row still stays in oval
    // qualifying, where it shows the car on its run and not the team car.
    if (options.followedCars.isEmpty()) {
        hide({2, 3, 5, 6});
        if (!(track.Oval && (liveRunType == u"Q" || liveRunType == u"I")))
            hide({7});
    }
    // A hidden row still adds its line: with a text height of 16 and a line of 1, a shown row adds
    // 17 and a hidden one 1.
    for (int height : heights.rows)
        heights.grid += height + lineWidth;
    heights.grid += 4;
    return heights;
}

// Writes the value cells of all columns and returns the team car's index among the live
// competitors, or -1 when none is set or it is not in the field. It also stores the refreshed team
// car back in the context.
int UpdateFastestSplits(GridModel &fastest, const LiveColumns &live, LiveSectionsContext &context)
{
    const LiveSectionsOptions &options = context.options;
    const TSessionInfo &session = context.session;
    const TTrackData &track = context.track;
    const ArrayOfCompetitors &cars = context.liveCompetitors;
    GridUpdate update(fastest);
    fastest.ensureRow(BestSplitsRowCount - 1);

    // The live car: the car on its qualifying run in oval qualifying, else the team car.
    TCompetitorInfo teamCar = context.teamCar;
    const bool teamSet = !teamCar.Number.isEmpty();
    int teamIndex = -1;
    if (teamSet) {
        // The context holds a copy of the car, so it is renewed from the live list. If the number
        // is not found, the older copy still supplies the team rows, but the ranks become 0 and
        // are left blank.
        teamIndex = context.liveCarIndex(teamCar.Number);
        if (teamIndex >= 0) {
            teamCar = cars[teamIndex];
            context.teamCar = teamCar;
        }
    }
    TCompetitorInfo liveCar;
    if (track.Oval && (context.liveRunType == u"Q" || context.liveRunType == u"I")) {
        // With no valid qualifying car, the live car keeps an empty number, which clears most of
        // row 7 through liveSet.
        if (cars.isValidIndex(context.qualifyingCarIndex))
            liveCar = cars[context.qualifyingCarIndex];
    } else if (teamIndex >= 0) {
        liveCar = teamCar;
    }
    const bool liveSet = !liveCar.Number.isEmpty();

    // The reference car P1: the fastest lap's car in a race, else the leader; the team car's class leader
    // with "Exclude Other Classes".
    const TArrayOfScoreboard &order = context.liveRunType == u"R" ? context.bestTimeOrder : context.resultsOrder;
    const TCompetitorInfo *p1 = nullptr;
    // The first placed car is at index 1 of the order, hence the need for at least two entries.
    if (order.size() >= 2 && cars.isValidIndex(order[1].Index))
        p1 = &cars[order[1].Index];
    const bool classValid = options.excludeOtherClassesGlobal && teamSet
                            && context.classLeaders.isValidIndex(teamCar.ClassNr);
    if (classValid) {
        const int leader = context.classLeaders[teamCar.ClassNr].LeaderIndex;
        // A class without a valid leader leaves no reference car, even if the overall order had
        // one.
        p1 = cars.isValidIndex(leader) ? &cars[leader] : nullptr;
    }

    // The optimal lap O and the best lap B.
    TLapTimes optimal = context.theoreticalBestLap;
    // Both laps start from the session's theoretical best, which remains in use where neither a
    // reference car nor a class replaces it.
    TLapTimes best = context.theoreticalBestLap;
    if (options.vsSessionOptimal) {
        if (classValid && context.classLeaders[teamCar.ClassNr].LeaderIndex >= 0) {
            const TClassLeader &leaders = context.classLeaders[teamCar.ClassNr];
            // The leader has best sections but the class lap has no time yet, so the bests are run
            // again for each car and section. This must come before the class lap is copied below;
            // leaders is a reference, so the copy sees whatever the run changed.
            if (p1 && p1->BestSections.LapTime > 0 && leaders.ClassLap.LapTime == 0) {
                for (const TCompetitorInfo &car : cars) {
                    for (int s = 0; s < track.SectionList.size(); ++s)
                        UpdateSessionBestSection(car, s);
                }
            }
            optimal = leaders.ClassLap;
        }
        if (p1)
            best = ShownLap(*p1, &TCompetitorInfo::FastLapTimes, session.TicksPerMs);
    } else if (p1) {
        // Against the leader, the optimal lap is built from that car's own best sections and the
        // best lap is its fastest lap.
        optimal = ShownLap(p1->BestSections, session.TicksPerMs);
        best = ShownLap(*p1, &TCompetitorInfo::FastLapTimes, session.TicksPerMs);
    } else if (classValid) {
        // No reference car, but a class is chosen: its optimal lap serves for both halves of the
        // grid.
        optimal = context.classLeaders[teamCar.ClassNr].ClassLap;
        best = optimal;
    }

    // An empty car stands in when no team car is set, so the code below can read team without
    // testing for null. It must live as long as the reference to it.
    const TCompetitorInfo noCar;
    const TCompetitorInfo &team = teamSet ? teamCar : noCar;
    const bool teamFilled = !team.CarNumber.isEmpty();
    const qint64 k = std::max(session.TicksPerMs, 1);
    // The team car's and the live car's laps as every window shows them: without the ranking's hour, and
    // with the feed's best lap time for a best lap driven before the program joined the session.
    const TLapTimes teamBest = ShownLap(team, &TCompetitorInfo::BestSections, session.TicksPerMs);
    const TLapTimes teamFast = ShownLap(team, &TCompetitorInfo::FastLapTimes, session.TicksPerMs);
    const qint64 liveFast = ShownLap(liveCar, &TCompetitorInfo::FastLapTimes, session.TicksPerMs).LapTime;
    const auto shown = [&session](qint64 ticks) { return IsShownTime(ticks, session.TicksPerMs); };
    // Time in a section of the lap now being driven, which is one past the completed laps: with
    // Laps at 12 it reads LapList[13]. The sum is made in 64 bits, and a lap outside the list
    // gives 0, no time.
    const auto liveSection = [&](int s) -> qint64 {
        if (!liveSet)
            return 0;
        const qint64 lap = qint64(liveCar.Laps) + 1;
        if (lap < 0 || lap >= liveCar.LapList.size())
            return 0;
        const qint64 t = liveCar.LapList[lap].sectionTime(s);
        return t > 0 && t < 3600000 ? t : 0;
    };
    // A deficit taken from a lap without a time is the ranking's hour less a lap: no share of it is shown.
    qint64 teamLoss =
        options.vsSessionOptimal ? team.BestSectionsToOptimal.LapTime : team.BestSectionsDelta.LapTime;
    if (!shown(team.BestSections.LapTime))
        teamLoss = 0;
    const qint64 teamFastLoss = shown(team.FastLapTimes.LapTime) ? team.FastLapDelta.LapTime : 0;
    // The team car's best sections and best lap ranked among every car's, by lap time and in each section,
    // as the reports rank them: a rank copied with a lap or a section, or left by an older ranking, is never
    // shown.
    const auto teamRank = [&](LapSlot slot) {
        // Rank 0 for a team car outside the live list makes WriteBestSplitsColumn leave the rank
        // cell blank.
        return teamIndex >= 0 ? LapTimeRank(cars, teamIndex, slot, session.TicksPerMs) : 0;
    };
    const auto teamSectionRank = [&](LapSlot slot, int section) {
        return teamIndex >= 0 ? SectionTimeRank(cars, teamIndex, slot, section, session.TicksPerMs) : 0;
    };
    constexpr LapSlot bestSections = &TCompetitorInfo::BestSections;
    constexpr LapSlot fastLap = &TCompetitorInfo::FastLapTimes;

    SplitsWriter out(fastest);
    // Looks for the plain title first and then for the starred one. The plain title takes its form
    // from typeSpeed, the starred one is always a speed. The column may still be negative, so
    // callers test it before using it.
    const auto columnFor = [&](const QString &title, bool typeSpeed, bool &speed) {
        int column = out.find(title);
        speed = typeSpeed;
        if (column < 0) {
            column = out.find(title + u'*');
            speed = true;
        }
        return column;
    };

    // Section columns.
    for (int s = 0; s < track.SectionList.size() && s < context.theoreticalBestLap.Sections.size(); ++s) {
        const TSectionData &section = track.SectionList[s];
        // The whole lap has columns of its own further down, so a section named LAP is passed
        // over.
        if (section.Name.isEmpty() || section.Name == u"LAP")
            continue;
        bool speed = false;
        const int column = columnFor(section.Name, section.Type.contains(u'T'), speed);
        if (column >= 0 && fastest.columnWidth(column) > 0) {
            BestSplitsValues values;
            values.a = optimal.sectionTime(s);
            values.b = best.sectionTime(s);
            values.c = teamBest.sectionTime(s);
            values.e = teamFast.sectionTime(s);
            values.length = section.Length;
            values.g = teamSectionRank(bestSections, s);
            values.h = teamSectionRank(fastLap, s);
            values.l = teamLoss;
            values.m = teamFastLoss;
            values.o = liveSection(s);
            out.texts(column, WriteBestSplitsColumn(values, speed, fastest.title(column), session, options));
        }
        // With deltas hidden, the differences are already in rows 2 and 5 of the section's column;
        // with only deltas, the setup renamed the delta columns to their sections. Either way
        // there is no delta column left to fill.
        if (options.hideDeltas || options.onlyDeltas)
            continue;
        bool deltaSpeed = false;
        const int delta = columnFor(u'D' + section.Name, false, deltaSpeed);
        if (delta < 0 || fastest.columnWidth(delta) <= 0)
            continue;
        const TSectionTimes *optimalEntry = optimal.sectionEntry(s);
        const QString lap = QString::number(optimalEntry ? optimalEntry->Lap : 0);
        // Names where the optimal section came from: lap 14 reads "L14", and against the session's
        // optimal the entry's Section text goes in front, as in "#5 - L14". A missing entry gives
        // lap 0.
        out.set(delta, 1, options.vsSessionOptimal
                              ? QString(u'#' + (optimalEntry ? optimalEntry->Section : QString()) + u" - L" + lap)
                              : QString(u'L' + lap));
        // Writes the team car's gap in this section to one of the reference laps. If either time
        // is missing the cell is cleared, since a difference from a missing time would look like a
        // real gap. As a time, 30250 against 30000 at 1 tick per ms is 0.25 s.
        const auto teamDelta = [&](int row, const TLapTimes &teamLap, const TLapTimes &against) {
            const qint64 own = teamLap.sectionTime(s);
            const qint64 other = against.sectionTime(s);
            if (!shown(own) || !shown(other)) {
                out.set(delta, row, QString());
            } else if (deltaSpeed && section.Length > 0 && own > 0 && other > 0) {
                out.set(delta, row,
                        LiveSpeedDecimals(section.Length * (1.0 / double(own) - 1.0 / double(other)) * 3600000.0 * k,
                                          options));
            } else if (teamFilled && team.Laps > 0) {
                out.set(delta, row, ColumnForms(false, 0, session, options).seconds(own - other));
            }
        };
        teamDelta(2, teamBest, optimal);
        // From here to the end of the loop body this name hides the team car's lap of the same
        // name, so row 2, which needs that lap, is written first.
        const TSectionTimes *teamBest = team.BestSections.sectionEntry(s);
        out.set(delta, 3, teamFilled && team.Laps > 0 ? QString(u'L' + QString::number(teamBest ? teamBest->Lap : 0)) : QString());
        out.set(delta, 4, QString());
        teamDelta(5, teamFast, best);
        out.set(delta, 6, QString());
    }

    // Position, lap and label columns.
    if (const int column = out.find(QStringLiteral("P")); out.usable(column, true)) {
        out.rows(column, {1, 2, 3}, QStringLiteral("SPL"));
        out.rows(column, {4, 5, 6}, QStringLiteral("FL"));
        out.set(column, 7, liveSet ? QString::number(liveCar.Rank) : QString());
    }
    // Fills in what the three lap columns have in common. The values come in by copy, so the
    // caller can reuse its set and change only the ranks and the live time.
    const auto lapColumn = [&](int column, const QString &liveTitle, bool speed, BestSplitsValues values) {
        if (!out.usable(column))
            return;
        values.a = optimal.LapTime;
        values.b = best.LapTime;
        values.c = teamBest.LapTime;
        values.e = teamFast.LapTime;
        values.length = session.TrackLength;
        out.texts(column, WriteBestSplitsColumn(values, speed, liveTitle, session, options));
    };
    {
        BestSplitsValues values;
        values.g = teamRank(bestSections);
        values.h = teamRank(fastLap);
        values.l = shown(team.BestSections.LapTime) ? team.BestSectionsDelta.LapTime : 0;
        values.m = teamFastLoss;
        values.o = liveSet ? liveCar.LapTime : 0;
        // Whichever title is present decides the form: "Time" gives times, "LapSpeed" speeds. The
        // fastest lap and the projection below are chosen in the same way.
        const bool time = out.find(QStringLiteral("Time")) >= 0;
        lapColumn(out.find(time ? QStringLiteral("Time") : QStringLiteral("LapSpeed")),
                  time ? QStringLiteral("Time") : QStringLiteral("LapSpeed"), !time, values);
        // Ranks of 0 blank rows 3 and 6 here, as the lap column before already shows them.
        values.g = values.h = 0;
        values.o = liveSet ? liveFast : 0;
        const bool fastTime = out.find(QStringLiteral("FastTime")) >= 0;
        lapColumn(out.find(fastTime ? QStringLiteral("FastTime") : QStringLiteral("FastSpeed")),
                  fastTime ? QStringLiteral("FastTime") : QStringLiteral("FastSpeed"), !fastTime, values);
        values = {};
        values.o = liveSet ? liveCar.ProjectedLapTime : 0;
        const bool projTime = live.find(QStringLiteral("Proj.")) >= 0;
        const QString proj = projTime ? QStringLiteral("Proj.") : QStringLiteral("Proj.*");
        lapColumn(live.find(proj), proj, !projTime, values);
    }
    if (const int column = out.find(QStringLiteral("P+")); out.usable(column)) {
        out.rows(column, {1, 2, 3, 4, 5, 6}, QString());
        out.set(column, 7, liveSet && liveCar.ProjectedRank > 0 ? QString::number(liveCar.ProjectedRank) : QString());
    }
    if (const int column = out.find(QStringLiteral("Nr")); out.usable(column)) {
        out.rows(column, {3, 6}, QString());
        // Against the session's optimal, row 1 names no car, since that lap is not taken from the
        // reference car.
        out.set(column, 1, p1 && !options.vsSessionOptimal ? p1->Number : QString());
        out.set(column, 4, p1 ? p1->Number : QString());
        out.rows(column, {2, 5}, team.Number);
        out.set(column, 7, liveSet ? liveCar.Number : QString());
    }
    if (const int column = live.find(QStringLiteral("Name")); out.usable(column)) {
        if (teamSet && teamIndex >= 0) {
            const QString lastName = team.LastName.trimmed();
            // The last name serves both team rows unless it is empty or contains a slash. Then row
            // 2 takes the full name and row 5 the driver recorded with the fastest lap.
            if (!lastName.isEmpty() && !lastName.contains(u'/')) {
                out.rows(column, {2, 5}, lastName);
            } else {
                out.set(column, 2, QString(team.FirstName + u' ' + team.LastName).trimmed());
                out.set(column, 5, team.FastLapTimes.Driver);
            }
        }
        out.set(column, 7, liveCar.LastName.trimmed());
        out.set(column, 1, p1 && !options.vsSessionOptimal ? p1->LastName : QStringLiteral("OPTIMAL LAP"));
        out.set(column, 4, p1 ? p1->FastLapTimes.Driver : QStringLiteral("BEST LAP"));
    }
    const QString p1FastLap = p1 ? QString::number(p1->FastLap) : QString();
    if (const int column = out.find(QStringLiteral("Lap")); out.usable(column)) {
        out.rows(column, {1, 2, 3, 6}, QString());
        out.set(column, 4, p1FastLap);
        out.set(column, 5, teamSet ? QString::number(team.FastLap) : QString());
        out.set(column, 7, liveSet ? QString::number(qint64(liveCar.Laps) + 1) : QString());
    }
    if (const int column = out.find(QStringLiteral("FL")); out.usable(column)) {
        out.rows(column, {1, 2, 3, 6}, QString());
        out.set(column, 4, p1FastLap);
        // A car without a fastest lap number gets an empty cell here, where the "Lap" column above
        // writes the 0.
        out.set(column, 5, team.FastLap > 0 ? QString::number(team.FastLap) : QString());
        out.set(column, 7, liveSet ? QString::number(liveCar.FastLap) : QString());
    }
    // Built as a time column, so the gaps below are in seconds or minutes even when the lap
    // columns show speeds.
    const ColumnForms times(false, 0, session, options);
    if (const int column = live.find(QStringLiteral("Gap")); out.usable(column)) {
        out.rows(column, {1, 2, 3, 6, 7}, QString());
        QString threshold, margin;
        const double x = options.diffThreshold;
        const qint64 t = p1 && shown(best.LapTime) ? best.LapTime : 0;
        // The limit as a factor of the best lap: 1.07 on 90000 ticks at 1 tick per ms gives a
        // threshold of 96.3 s and a margin of 6.3 s.
        if (p1 && x > 1 && x < 5 && t > 0) {
            threshold = times.seconds(qint64(std::nearbyint(double(t) * x)));
            margin = times.seconds(qint64(std::nearbyint(double(t) * (x - 1))));
        } else if (p1 && x >= 5) {
            // The limit in seconds does not need a best lap, but the margin does: a limit of 100 s
            // with a best lap of 90 s leaves 10 s, and without a lap the margin is blank.
            threshold = times.seconds(qint64(std::nearbyint(x * 1000.0 * k)));
            margin = t > 0 ? times.seconds(qint64(std::nearbyint(x * 1000.0 * k)) - t) : QString();
        }
        out.set(column, 4, threshold);
        out.set(column, 5, margin);
    }
    if (const int column = live.find(QStringLiteral("± FLT")); out.usable(column)) {
        out.rows(column, {1, 2, 3, 4, 5, 6}, QString());
        // Compares the live car's projected lap with its own fastest lap. A projection of 30300
        // against 30000 is 1.00%, or 0.3 s at 1 tick per ms; a projected improvement is negative.
        const qint64 projected = liveSet ? liveCar.ProjectedLapTime : 0;
        const qint64 fast = liveFast;
        QString text;
        // Without a best lap there is nothing to compare with (the percentage would divide by zero).
        if (projected > 0 && shown(fast)) {
            text = options.fltAsPercentage ? QString(FormatFixed(double(projected - fast) / double(fast) * 100.0, 7, 2) + u'%')
                                           : times.seconds(projected - fast);
        }
        out.set(column, 7, text);
    }
    if (const int column = live.find(QStringLiteral("± P1")); out.usable(column)) {
        out.rows(column, {2, 3, 5, 6}, QString());
        const int decimals = std::clamp(session.Decimals, 0, 9);
        const auto seconds = [k](qint64 ticks) { return double(ticks) / 1000.0 / k; };
        // The optimal lap is written in plain seconds whatever the minutes option says, while the
        // best lap in row 4 follows it.
        out.set(column, 1,
                shown(optimal.LapTime) ? FormatFixed(seconds(optimal.LapTime), 7, decimals) : QString());
        out.set(column, 4,
                shown(best.LapTime)
                    ? (options.showMinutes ? SecondsToTimeText(seconds(best.LapTime), true, decimals)
                                           : FormatFixed(seconds(best.LapTime), 7, decimals))
                    : QString());
        const qint64 projected = liveSet ? liveCar.ProjectedLapTime : 0;
        out.set(column, 7,
                projected > 0 && shown(best.LapTime) ? times.seconds(projected - best.LapTime) : QString());
    }
    return teamIndex;
}

// Acts on the cell at column and row. The two recalculations return a message for the user; the
// other paths return an empty text, including a minimum that was changed.
QString SetMinimumSectionTime(const GridModel &fastest, int column, int row, Dialogs &dialogs,
                              const std::function<void()> &refreshWindows)
{
    // Column 2 is a command column here: row 1 renews the session and class bests from the cars'
    // sections, and rows 2 to 7 recalculate each car's bests as well.
    if (column == 2 && row == 1) {
        for (const TCompetitorInfo &car : LiveCompetitors) {
            for (int s = 0; s < Track.SectionList.size(); ++s)
                UpdateSessionBestSection(car, s);
        }
        return QStringLiteral("Session and Class Optimal Lap updated.");
    }
    if (column == 2 && row >= 2 && row <= 7) {
        for (TCompetitorInfo &car : LiveCompetitors)
            RecalculateBestSection(car, -1);
        return QStringLiteral("All Competitor, Session and Class Optimal Laps updated.");
    }
    if (column < 4 || row < 1 || row > 7)
        return {};
    const QString title = fastest.title(column);
    // The star of a speed column is dropped, so "S1*" finds section S1. A title that is not a
    // section gives a negative index and ends the call before a box is shown.
    const int s = FindSection(QString(title).remove(u'*'));
    if (s < 0 || s >= SectionDefaults.size())
        return {};
    const qint64 k = std::max(LiveSessionInfo.TicksPerMs, 1);
    // A reference into the shared defaults, so the assignment at the end changes the minimum
    // itself.
    TSectionTimes &minimum = SectionDefaults[s];
    const QString current = FormatFixed(double(minimum.SectionTime) / 1000.0 / k, 7,
                                        std::clamp(LiveSessionInfo.Decimals, 0, 9));
    const std::optional<QString> answer =
        dialogs.input(QStringLiteral("Set Section Minimum Time for:") + minimum.Section,
                      QStringLiteral("Minimum Section Time for ") + title, current);
    // A cancelled box leaves the minimum and the laps as they are.
    if (!answer)
        return {};
    bool ok = false;
    const double seconds = QString(answer->trimmed()).replace(FormatSettings::decimalSeparator(), u'.').toDouble(&ok);
    const double ticks = seconds * 1000.0 * double(k);
    // Checked before the conversion to an integer, because converting a double that does not fit
    // in 64 bits is undefined. An answer that is not a number, or is too large, is logged and the
    // old minimum stays.
    if (!ok || !std::isfinite(ticks) || std::fabs(ticks) > double(std::numeric_limits<qint64>::max() / 2)) {
        LogFile().writeLine(QStringLiteral("Section minimum time not changed: \"%1\" is not a time in seconds").arg(*answer));
        return {};
    }
    // Seconds to ticks: 12.5 at 10 ticks per ms is stored as 125000.
    minimum.SectionTime = qint64(std::nearbyint(ticks));
    runGuarded(QStringLiteral("setMinimumSectionTime"), [&] {
        // The new minimum has to be stored before the laps are validated, and the windows are
        // refreshed last so that they show the result. A caller may pass an empty function when
        // there is nothing to refresh.
        ValidateLaps();
        if (refreshWindows)
            refreshWindows();
    });
    return {};
}
