/*
 * Computes the texts of one car's row, without touching the grid. LiveSectionLine sets up a
 * RowWriter, which works out the reference laps, then writes the section cells, the projection or
 * the new-lap blanks, and last the fixed columns. The results gather as column and text pairs in
 * one LiveRowWrites, which the caller paints. The car record is not read-only here: an empty gap
 * text is filled in on the way.
 */
#include "mainwindow/livesections/LiveSectionsRow.h"

#include "common/FormatFixed.h"
#include "common/Units.h"
#include "mainwindow/livesections/LiveSectionTexts.h"
#include "mainwindow/livesections/LiveSectionsContext.h"
#include "mainwindow/results/ResultWriters.h"
#include "mainwindow/results/TelemetryColumns.h"
#include "session/GapOnTrack.h"

#include <cmath>

namespace {

bool isActive(const TCompetitorInfo &car)
{
    return car.Status == u"Active";
}

// A car of the display order at a position, when the order reaches it and its index is a car.
const TCompetitorInfo *carAt(const LiveSectionsContext &context, int position)
{
    if (context.displayOrder.size() <= position)
        return nullptr;
    const int index = context.displayOrder[position].Index;
    return context.competitors.isValidIndex(index) ? &context.competitors[index] : nullptr;
}

// Holds references to the car, the columns and the context, so it must not outlive the call that
// made it. A title the grid does not have is dropped in `write`, which lets the methods name
// columns without checking for them first.
class RowWriter
{
public:
    RowWriter(TCompetitorInfo &car, int row, const LiveColumns &columns, const LiveSectionsContext &context)
        : m_car(car)
        , m_columns(columns)
        , m_context(context)
        , m_session(context.session)
        , m_options(context.options)
        , m_k(context.ticksPerMs())
    {
        m_out.row = row;
    }

    // Moves the collected writes out, so it is the last call on a writer.
    LiveRowWrites takeWrites() { return std::move(m_out); }

    // One section of the row, placed by its name.
    void section(const QString &name, const LiveSectionLaps &laps)
    {
        section(FindLiveSectionPlace(name, m_columns, m_context.track), laps);
    }

    void wholeRow()
    {
        const TTrackData &track = m_context.track;
        const LiveSectionLaps laps = LiveSectionReferenceLaps(m_car, m_context);
        if (track.SectionList.size() > 2) {
            if (m_options.hideSections)
                m_out.fillSections = true;
            // The lap in progress is the entry after the completed laps: with 12 laps done it is
            // entry 13, and the list needs at least 14 entries. The sum is made in 64 bits so that
            // a large lap count cannot overflow.
            const qint64 inProgress = qint64(m_car.Laps) + 1;
            const bool hasData = inProgress >= 0 && inProgress < m_car.LapList.size()
                                 && !m_car.LapList[inProgress].Sections.isEmpty();
            // No sections yet in the lap in progress means the car has just begun it, and newLap
            // decides what stays on show.
            if (!hasData) {
                newLap(laps);
            } else {
                if (!m_options.hideSections) {
                    for (qsizetype s = 0; s < track.SectionList.size(); ++s) {
                        if (!track.SectionList[s].Name.isEmpty())
                            section(m_columns.sectionPlace(track, s), laps);
                    }
                }
                if (projecting())
                    projectionColumns();
                else
                    noProjection();
            }
        }
        fixedColumns();
    }

private:
    void section(const LiveSectionPlace &place, const LiveSectionLaps &laps)
    {
        AppendLiveSectionCells(m_out, m_car, place, laps, m_columns, m_context);
    }

    void write(const QString &title, const QString &text, bool underline = false)
    {
        const int column = m_columns.find(title);
        if (column >= 0)
            m_out.cells.append({column, text, underline});
    }
    // A column found already; none when below 0.
    void blankColumn(int column)
    {
        if (column >= 0)
            m_out.blank(column);
    }
    void blank(const QString &title) { write(title, QString()); }
    void blank(std::initializer_list<const char16_t *> titles)
    {
        for (const char16_t *title : titles)
            blank(QString::fromUtf16(title));
    }

    // "Proj." in time form, else "Proj.*" in speed form.
    QString projTitle(bool *speed = nullptr) const
    {
        // The form is read from the header and not from the options, because the user can switch a
        // single column. With neither title in the grid the later write is dropped.
        const bool time = m_columns.find(QStringLiteral("Proj.")) >= 0;
        if (speed)
            *speed = !time;
        return time ? QStringLiteral("Proj.") : QStringLiteral("Proj.*");
    }

    QString timeText(qint64 ticks) const { return LiveTimeText(ticks, m_session, m_options); }
    QString secondsText(qint64 ticks) const { return LiveSecondsText(ticks, m_session, m_options); }
    QString lapSpeed(qint64 ticks) const { return LiveSpeedText(m_session.TrackLength, ticks, m_session, m_options); }
    bool outLap() const { return IsOutLap(m_car, m_context.track); }

    // Oval qualifying projects for each active car. Elsewhere the car needs a best lap and a
    // completed lap, or a projected time that is already there.
    bool projecting() const
    {
        if (!isActive(m_car))
            return false;
        if (m_context.track.Oval && m_session.RunType == u"Q")
            return true;
        return (m_car.FastLapTimes.LapTime > 0 && m_car.Laps > 0) || m_car.ProjectedLapTime > 0;
    }

    void noProjection()
    {
        write(projTitle(), isActive(m_car) && outLap() ? LivePaceText(m_session) : QString());
        blank({u"Delta", u"± P1", u"± P6", u"± FLT", u"Rolling"});
    }

    // Handles a lap without section data in two ways. With clearing on, the projection is blanked
    // and sections that end at the control line are emptied. With clearing off, a car with a valid
    // lap gets no writes for "Proj." and the differences, so the grid keeps what it showed there.
    void newLap(const LiveSectionLaps &laps)
    {
        const TTrackData &track = m_context.track;
        const auto placeOf = [&](qsizetype s) { return m_columns.sectionPlace(track, s); };
        const auto shown = [this](int column) { return m_columns.width(column) > 0; };
        if (m_options.clearSectionsOnNewLap) {
            if (!m_options.hideSections) {
                for (qsizetype s = 0; s < track.SectionList.size(); ++s) {
                    const TSectionData &data = track.SectionList[s];
                    const LiveSectionPlace place = placeOf(s);
                    const bool valueShown = shown(place.valueColumn);
                    const bool deltaShown = shown(place.deltaColumn);
                    // Skips a section with both columns hidden, and also a "LAP" section whose
                    // value is hidden even if its delta is shown.
                    if ((!valueShown && !deltaShown) || (!valueShown && data.Name.toUpper() == u"LAP"))
                        continue;
                    if (data.End == track.ControlLine) {
                        blankColumn(place.valueColumn);
                        blankColumn(place.deltaColumn);
                    } else {
                        section(place, laps);
                    }
                }
            }
            blank(projTitle());
            blank({u"± FLT", u"± P1", u"± P6"});
            return;
        }
        if (qint64(m_car.Laps) + 1 < 1) {
            blank(projTitle());
            blank({u"± FLT", u"± P1", u"± P6"});
        } else if (!m_options.hideSections) {
            // This pass comes before the blanking loop below, so in the end it matters for the
            // deltas of Delta % mode. Sections with a hidden value column are passed over.
            for (qsizetype s = 0; s < track.SectionList.size(); ++s) {
                if (const LiveSectionPlace place = placeOf(s); shown(place.valueColumn))
                    section(place, laps);
            }
        }
        if (m_options.hideSections)
            return;
        // Until the first section of the new lap arrives the row's sections stay blank; in Delta % mode the
        // deltas keep what the section rule wrote.
        for (qsizetype s = 0; s < track.SectionList.size(); ++s) {
            const LiveSectionPlace place = placeOf(s);
            if (shown(place.valueColumn))
                blankColumn(place.valueColumn);
            if (!m_options.deltaPercentage && shown(place.deltaColumn))
                blankColumn(place.deltaColumn);
        }
    }

    void projectionColumns()
    {
        const TCompetitorInfo *p1 = carAt(m_context, 1);
        const TCompetitorInfo *p6 = carAt(m_context, 6);
        bool speed = false;
        const QString proj = projTitle(&speed);
        const qint64 projected = m_car.ProjectedLapTime;
        // Without a projected time there is nothing to compare, so the three differences are
        // emptied and "Proj." names an out lap or stays blank.
        if (projected < 1) {
            write(proj, outLap() ? LivePaceText(m_session) : QString());
            blank({u"± FLT", u"± P1", u"± P6"});
            return;
        }
        QString marks;
        if (m_car.DeltaToFastLap < 0)
            marks = QStringLiteral("*");
        const bool ownBest = p1 && m_car.FastLapTimes.LapTime > 0;
        // Replaces the single star and does not add to it. A P1 without a best time cannot trigger
        // it, since the projection is at least 1 here.
        if (ownBest && isActive(m_car) && projected < p1->FastTime)
            marks = QStringLiteral("**");
        // The plus marks a projection within the margin of P1's best, once the car has covered a
        // third of the lap. On a 2.5 mile track that is about 1341 metres. With P1 at 90.0 s and a
        // margin of 0.5 s, 90.3 s gets a plus, while 89.8 s gets "**+" if the car is active.
        if (ownBest && projected < p1->FastTime + m_options.fastLapMargin
            && m_car.Telemetry.Distance > m_session.TrackLength * MetresPerMile / 3)
            marks += u'+';

        const double now = m_context.nowTicks();
        const double hold = m_options.holdTime;
        // Keeps the completed lap on show for the hold time. With a hold of 50000 ticks and the
        // car's elapsed time at 1000000, it stays until the clock reaches 1050000, when the test
        // turns false. In the first hold period of the session it does not apply. The marks still
        // come from the projection.
        if (hold > 0 && now > hold && double(m_car.ElapsedTime) + hold > std::nearbyint(now)) {
            const qint64 last = m_car.LapTime;
            write(proj, marks + (speed && last > 0 ? lapSpeed(last) : timeText(last)));
        } else if (projected < 3600000 * m_k) {
            write(proj, marks + (speed ? lapSpeed(projected) : timeText(projected)));
        } else {
            write(proj, QStringLiteral("/"));
        }

        const bool out = outLap();
        write(QStringLiteral("± FLT"), out ? QString() : marks + secondsText(m_car.DeltaToFastLap));
        if (out) {
            blank({u"± P1", u"± P6"});
            return;
        }
        // The projection is set against P1's best just when the option is on and P1 has a time;
        // otherwise the difference already stored in the car record is used.
        const qint64 toP1 = m_options.useProjTimeForP1 && p1 && p1->FastTime > 0 ? projected - p1->FastTime
                                                                                  : qint64(m_car.DeltaToReferenceCar);
        write(QStringLiteral("± P1"), timeText(toP1));
        // `p6` is null when the display order does not reach position 6.
        if (!p6 || p6->FastTime < 1) {
            blank(QStringLiteral("± P6"));
        } else {
            const qint64 d = projected - p6->FastTime;
            write(QStringLiteral("± P6"), (d < 0 ? QStringLiteral("*") : QString()) + secondsText(d));
        }
    }

    void fixedColumns()
    {
        TCompetitorInfo &car = m_car;
        write(QStringLiteral("P"), QString::number(car.Rank));
        QString number = car.Number;
        // Under a "C" or "K" flag the first letter of the car's own track status is added to the
        // number, so car "24" with a status starting with "C" reads "24C".
        const QChar flag = m_session.FlagStatus.isEmpty() ? QChar() : m_session.FlagStatus.front();
        if ((flag == u'C' || flag == u'K') && (car.TrackStatus.startsWith(u'C') || car.TrackStatus.startsWith(u'K')))
            number += car.TrackStatus.front();
        write(QStringLiteral("Nr"), number);
        const QString shortName = car.LastName.trimmed();
        write(QStringLiteral("Name"), !shortName.isEmpty() && !car.LastName.contains(u'/') ? car.LastName : car.Driver);
        writeProjectedRank();
        writeQualifyingTotal();

        const bool lapTimeShown = m_columns.find(QStringLiteral("Time")) >= 0;
        // A lap time of 0 goes through the time text even in the speed column, so no speed is
        // worked out from a zero time.
        write(lapTimeShown ? QStringLiteral("Time") : QStringLiteral("LapSpeed"),
              !lapTimeShown && car.LapTime > 0 ? lapSpeed(car.LapTime) : timeText(car.LapTime));

        // Stores the text in the car record, which is the display view's own, so it is there for
        // later readers too. It must run before the gap column is written below.
        if (car.GapOnTrackText.isEmpty())
            FormatGapToCarAhead(car);
        QString prefix;
        if (car.Rank == 1)
            prefix = QStringLiteral("**");
        else if (car.GapToLeader.contains(u'L'))
            prefix = QStringLiteral("*");
        if (!isActive(car))
            write(QStringLiteral("Gap"), car.Status);
        else
            write(QStringLiteral("Gap"), prefix + QString(car.GapOnTrackText).remove(u'*'));
        const bool running = !flag.isNull() && QStringView(u"CGKRWY").contains(flag);
        // While one of the listed flags is out the lap in progress is shown, one more than the
        // completed laps; otherwise the completed count stands.
        write(QStringLiteral("Lap"), prefix + QString::number(running ? qint64(car.Laps) + 1 : car.Laps));
        write(QStringLiteral("FL"), QString::number(car.FastLap));
        const bool bestTimeShown = m_columns.find(QStringLiteral("FastTime")) >= 0;
        write(bestTimeShown ? QStringLiteral("FastTime") : QStringLiteral("FastSpeed"),
              !bestTimeShown && car.FastTime > 0 ? lapSpeed(car.FastTime) : timeText(car.FastTime));
        writeTelemetry();
    }

    void writeProjectedRank()
    {
        const TCompetitorInfo &car = m_car;
        const int value = m_options.includeProjTimes ? car.ProjectedOrderRank : car.ProjectedRank;
        if (value < 1) {
            blank(QStringLiteral("P+"));
            return;
        }
        QString prefix = value < car.Rank ? QStringLiteral("*") : QString();
        // The crossing rank goes between the star and the rank: rank 5, projected 3 and crossing 2
        // give "*2-3".
        if (car.ProjectedCrossingRank > 0 && car.QLaps < m_session.QLaps && m_context.track.Venue == u"I"
            && car.Telemetry.LastTimeLineIndex > 0)
            prefix += QString::number(car.ProjectedCrossingRank) + u'-';
        write(QStringLiteral("P+"), prefix + QString::number(value));
    }

    void writeQualifyingTotal()
    {
        const bool time = m_columns.find(QStringLiteral("QTotal+")) >= 0;
        const QString title = time ? QStringLiteral("QTotal+") : QStringLiteral("QTotal+*");
        const qint64 total = m_car.ProjectedQTime;
        if (total < 1) {
            write(title, QStringLiteral("-"));
        } else if (time) {
            write(title, LiveSecondsText(total, m_session, m_options));
        } else {
            // Distance over time in miles per hour: 4 laps of 2.5 miles in 160000 ms, at 1 tick
            // per millisecond, give 225, or about 362.1 after the metric factor. The total is at
            // least 1 here, so the division holds.
            double speed = m_session.QLaps * m_session.TrackLength * 3600000.0 * m_k / double(total);
            if (m_session.Metric)
                speed *= 1.609344;
            write(title, LiveSpeedDecimals(speed, m_options));
        }
    }

    void writeTelemetry()
    {
        const TTelemetryData &t = m_car.Telemetry;
        const bool usable = t.SampleFlag && (t.ServerStatus <= 1 || t.ServerStatus == 7);
        static const ResultsOptions resultsOptions;
        // Borrows the writers of the results grid with default options and takes over just their
        // text; the style is chosen later by the live grid's own painter.
        const auto telemetry = [&](const char16_t *title, ResultWriter writer) {
            const int column = m_columns.find(QString::fromUtf16(title));
            if (column < 0)
                return;
            const WriterArgs args{column, m_out.row, m_car, m_session, resultsOptions, m_context.track,
                                  m_columns.width(column)};
            m_out.cells.append({column, writer(args).text, false});
        };
        // The three gauges show dashes when the sample is not usable. Throttle, brake and the
        // maximum values below are written without that test.
        const auto gauge = [&](const char16_t *title, ResultWriter writer) {
            if (usable)
                telemetry(title, writer);
            else
                write(QString::fromUtf16(title), QStringLiteral("----"));
        };
        gauge(u"Speed", WriteTeleSpeed);
        gauge(u"RPM", WriteTeleRpm);
        gauge(u"Gear", WriteTeleGear);
        const double threshold = m_options.throttleThreshold;
        if (t.Throttle > threshold) {
            // The star starts halfway between the threshold and 100: with a threshold of 40 that
            // is 70, so 75 gets a star and 55 a plus.
            const QString mark = t.Throttle > threshold + (100 - threshold) / 2 ? QStringLiteral("*") : QStringLiteral("+");
            write(QStringLiteral("Throttle"), mark + FormatFixed(t.Throttle, 6, 0));
        } else {
            telemetry(u"Throttle", WriteTeleThrottle);
        }
        telemetry(u"Brake", WriteTeleBrake);
        telemetry(u"MaxSpeed", WriteTeleMaxSpeed);
        telemetry(u"MaxRPM", WriteTeleMaxRpm);
    }

    TCompetitorInfo &m_car;
    const LiveColumns &m_columns;
    const LiveSectionsContext &m_context;
    const TSessionInfo &m_session;
    const LiveSectionsOptions &m_options;
    const qint64 m_k;
    LiveRowWrites m_out;
};

} // namespace

QString LivePaceText(const TSessionInfo &session)
{
    return session.RunType == u"R" && session.ElapsedSeconds < 1 ? QStringLiteral("Pace Lap")
                                                                 : QStringLiteral("Out Lap");
}

bool IsOutLap(const TCompetitorInfo &car, const TTrackData &track)
{
    // A car whose last pit lap is 12 is on its out lap with 11 laps done. With 12 done it still is
    // where the pit lane crosses the start/finish line, but not elsewhere.
    return car.Laps == 0 || car.Laps < car.LastPitLap || (track.PitCrossesStartFinish && car.Laps == car.LastPitLap);
}

LiveRowWrites LiveSectionLine(TCompetitorInfo &car, const QString &sectionName, int row, const LiveColumns &columns,
                              const LiveSectionsContext &context)
{
    // Without a row from the caller the car's rank serves as the row, so a car with neither has no
    // place and gives empty writes.
    if (row <= 0 && car.Rank <= 0)
        return {};
    RowWriter writer(car, row < 1 ? car.Rank : row, columns, context);
    if (sectionName.isEmpty())
        writer.wholeRow();
    else if (sectionName != u"LAP")
        writer.section(sectionName, LiveSectionReferenceLaps(car, context));
    return writer.takeWrites();
}
