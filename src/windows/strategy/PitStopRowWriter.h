#pragma once

#include "session/LapRecords.h"
#include "windows/strategy/PitStopRows.h"

#include <QHash>
#include <QList>
#include <optional>
#include <utility>
#include <vector>

// The writing of the pit stop table's rows for BuildPitStopRows: a car's stops, into the table or into a
// recording that is written into it after.

// The field numbers of a pit stop table by name, each looked up once per build: the table's own lookup
// compares names one by one, and a build writes some thirty fields of every row.
class PitStopFieldNumbers
{
public:
    explicit PitStopFieldNumbers(const ResultTable &table)
        : m_table(table)
    {
    }
    // `name` is a literal: its address stands for its text.
    int operator()(const char *name)
    {
        const auto known = m_known.constFind(name);
        if (known != m_known.cend())
            return *known;
        const int field = m_table.fieldIndex(QString::fromLatin1(name));
        m_known.insert(name, field);
        return field;
    }

private:
    const ResultTable &m_table;
    QHash<const char *, int> m_known;
};

// The rows a car's stops write, kept aside: a build from nothing reads the cars' laps on several threads into
// recordings, and one thread writes the rows from them in the cars' order, as a build on one thread writes
// them.
struct PitStopCarRecording
{
    struct Cell
    {
        enum class Kind : quint8 { Number, Integer, Text };
        int row = -1; // in `rows`
        int field = -1;
        Kind kind = Kind::Number;
        union {
            double number;
            qint64 integer;
            qsizetype text; // in `texts`
        };
    };
    struct Row
    {
        int lap = 0;
        bool finished = false; // its "Pit+4" holds a value
    };
    std::vector<Row> rows;
    // The cells of all the car's rows in the order they were written, and their texts: one list per car, not
    // one per row, so a car's recording is a few allocations.
    std::vector<Cell> cells;
    std::vector<QString> texts;
    std::vector<int> written; // the rows in the order the build wrote them, as its `written` lists them
    bool fits = true;         // the kept progress fitted the car's stops
};

class PitStopRowWriter
{
public:
    using Laps = TLapTimesArray;

    PitStopRowWriter(const PitStopInputs &inputs, ResultTable &table)
        : m_in(inputs)
        , m_table(table)
        , m_fields(table)
        , m_ticksPerSecond(1000.0 * std::max(1, int(inputs.session.TicksPerMs)))
        , m_sameLap(PitStopSameLapLayout(inputs.track, inputs.pitLaneStart, inputs.pitLaneEnd))
        , m_carField(table.fieldIndex(u"Car"))
        , m_lapField(table.fieldIndex(u"Lap"))
        , m_pitPlus4Field(table.fieldIndex(u"Pit+4"))
    {
        for (qsizetype i = 0; i < inputs.competitors.size(); ++i)
            m_carIndex.insert(inputs.competitors[i].Number, int(i));
        const TSectionData *begin = inputs.track.SectionList.begin();
        for (const TSectionData *section = begin; section != inputs.track.SectionList.end(); ++section) {
            m_inFields.append(table.fieldIndex(QString(QStringLiteral("IN-") + section->Name)));
            m_outFields.append(table.fieldIndex(QString(QStringLiteral("OUT-") + section->Name)));
            if (section->Name == u"STOPTIME")
                m_stopTimeSection = int(section - begin);
        }
    }

    // Writes the car's stops from its first unfinished one on (all of them without progress); false when
    // the kept progress no longer fits the car's stops.
    bool writeCar(const TCompetitorInfo &car, PitStopProgress::Car *progress);
    // writeCar() into a recording instead of the table, which is empty and is not written meanwhile.
    void recordCar(const TCompetitorInfo &car, PitStopProgress::Car *progress,
                   PitStopCarRecording &recording);
    // Writes the rows of a recording into the table.
    void writeRecording(const TCompetitorInfo &car, const PitStopCarRecording &recording);
    QList<int> takeWritten() { return std::exchange(m_written, {}); }

private:
    double seconds(qint64 ticks) const { return double(ticks) / m_ticksPerSecond; }
    void set(int row, const char *field, double value) { setNumber(row, m_fields(field), value); }
    void setInt(int row, const char *field, qint64 value);
    void setText(int row, const char *field, const QString &value);
    void setNumber(int row, int field, double value);

    // The row of (car, lap); -1 when that row is finished (its "Pit+4" holds a value).
    int rowFor(const QString &car, int lap);
    bool finished(const QString &car, int lap) const;
    PitStopCarRecording::Row *recordedRow(int lap) const;
    PitStopCarRecording::Cell &recordCell(int row, int field, PitStopCarRecording::Cell::Kind kind);
    // The car's driver and engine written again on the rows of its finished stops.
    void rewriteNames(const TCompetitorInfo &car, int stops);
    const TCompetitorInfo *find(const QString &number) const
    {
        const auto at = m_carIndex.constFind(number);
        return at == m_carIndex.cend() ? nullptr : &m_in.competitors[*at];
    }
    static const TLapTimes *lapOf(const Laps &laps, qint64 lap)
    {
        return lap >= 0 && lap < laps.size() ? &laps[lap] : nullptr;
    }
    static std::optional<qint64> sectionTime(const Laps &laps, qint64 lap, int section)
    {
        const TLapTimes *at = lapOf(laps, lap);
        if (!at || section < 0 || section >= at->Sections.size())
            return std::nullopt;
        return at->Sections[section].SectionTime;
    }
    // The lap's section times, as many as the table has section fields and the lap has sections, all read
    // before any is written: the reads of the lap's sections wait for memory together.
    void readSectionTimes(const Laps &laps, qint64 lap, QList<qint64> &times) const
    {
        const TLapTimes *at = lapOf(laps, lap);
        times.resize(at ? std::min(at->Sections.size(), m_inFields.size()) : 0);
        for (qsizetype i = 0; i < times.size(); ++i)
            times[i] = at->Sections[i].SectionTime;
    }

    void writeStop(const TCompetitorInfo &car, int index);
    void writeCounts(int row, const TCompetitorInfo &car, int lap, int lapsSincePit, int *green, int *yellow);
    void writeFuel(int row, const TCompetitorInfo &car, int lap, int lapsSincePit, int green, int yellow);
    std::optional<double> baseLap(const TCompetitorInfo &car, int lap) const;
    std::optional<double> leaderBaseLap(const TCompetitorInfo &car, int lap) const;
    void writeSameLap(int row, const Laps &laps, int lap);
    void writeNextLap(int row, const Laps &laps, int lap);
    void writeLapTimes(int row, const Laps &laps, int first, const char *const names[4], qint64 minimum);
    void writeTyre(int row, const Laps &laps, int lap);
    void writeChecker(const TCompetitorInfo &car);

    const PitStopInputs &m_in;
    ResultTable &m_table;
    PitStopFieldNumbers m_fields;
    double m_ticksPerSecond;
    bool m_sameLap;
    QHash<QString, int> m_carIndex;
    int m_carField, m_lapField, m_pitPlus4Field;
    QList<int> m_inFields, m_outFields;
    QList<qint64> m_inTimes, m_outTimes; // the section times of a stop's laps
    int m_stopTimeSection = -1;          // where the feed's stop times of a lap are kept
    QList<int> m_written;
    PitStopCarRecording *m_recording = nullptr; // rows go here instead of into the table; a row is its index
};
