#pragma once

#include "support/PlainSessionFile.h"

#include <QString>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>

// The baseline the storage benchmarks are measured against: lap rows inserted into the SessionLog table of a
// session file with the SQLite C interface alone (OpenPlainSessionFile; one prepared statement, values bound
// from plain variables), in passes of one transaction.
class RawSessionLog
{
public:
    // `sessionFile` already holds the SessionLog table (a FreshSessionFile).
    explicit RawSessionLog(const QString &sessionFile)
    {
        m_db = OpenPlainSessionFile(sessionFile);
        if (!m_db)
            return;
        sqlite3_prepare_v2(
            m_db,
            "INSERT INTO SessionLog (SessionCode, Number, TransponderID, Class, Driver, Rank, Laps, "
            "ElapsedTime, TOD, LapTime, LapStatus, FastTime, FastLap, TimeBLeader, TimeBPrec, "
            "Status, TrackStatus, PitStops, GapOnTrack, PriorCar, TowLap, TimeStamp, FuelUsed, "
            "Brake, Throttle, TireType, TrackTemp, AmbTemp) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            -1, &m_insert, nullptr);
    }
    ~RawSessionLog()
    {
        sqlite3_finalize(m_insert);
        sqlite3_close(m_db);
    }
    RawSessionLog(const RawSessionLog &) = delete;
    RawSessionLog &operator=(const RawSessionLog &) = delete;

    bool isValid() const { return m_insert != nullptr; }

    // Inserts rows `first` .. `first + count - 1` in one transaction; the seconds it took.
    double insertPass(int first, int count)
    {
        const auto start = std::chrono::steady_clock::now();
        sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int lap = first; lap < first + count; ++lap)
            insertRow(lap);
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

private:
    // The values of LapRowInsertBench's lapRow().
    void insertRow(int lap)
    {
        char number[12];
        const int numberLength = std::snprintf(number, sizeof number, "%d", lap % 33);
        sqlite3_stmt *s = m_insert;
        int i = 0;
        const auto text = [&](const char *value, int length = -1) {
            sqlite3_bind_text(s, ++i, value, length, SQLITE_STATIC);
        };
        text("R1");
        text(number, numberLength);
        sqlite3_bind_int(s, ++i, 1000 + lap % 33);
        text("PRO");
        text("Driver Name");
        sqlite3_bind_int(s, ++i, lap % 33 + 1);
        sqlite3_bind_int(s, ++i, lap / 33);
        sqlite3_bind_int64(s, ++i, sqlite3_int64(lap) * 41234);
        sqlite3_bind_int64(s, ++i, sqlite3_int64(lap) * 41234 + 36000000);
        sqlite3_bind_int64(s, ++i, 41234 + lap % 500);
        text("T");
        sqlite3_bind_int64(s, ++i, 40999);
        sqlite3_bind_int(s, ++i, 3);
        sqlite3_bind_int64(s, ++i, 1234);
        sqlite3_bind_int64(s, ++i, 234);
        text("Active");
        text("G");
        sqlite3_bind_int(s, ++i, 1);
        sqlite3_bind_int(s, ++i, 812);
        text("12");
        sqlite3_bind_int(s, ++i, 0);
        sqlite3_bind_double(s, ++i, 46321.5 + lap / 86400.0);
        sqlite3_bind_double(s, ++i, 12.5);
        sqlite3_bind_double(s, ++i, 1520.0);
        sqlite3_bind_double(s, ++i, 30120.0);
        text("P");
        sqlite3_bind_double(s, ++i, 31.5);
        sqlite3_bind_double(s, ++i, 22.0);
        sqlite3_step(s);
        sqlite3_reset(s);
    }

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_insert = nullptr;
};

// Seconds that plain SQLite takes to insert `rows` lap rows into a fresh session file on disk, in passes of
// `perPass` rows; 0 when the file cannot be made.
inline double PlainLapRowSeconds(qsizetype rows, qsizetype perPass)
{
    const FreshSessionFile file;
    if (file.file.isEmpty())
        return 0;
    RawSessionLog raw(file.file);
    double seconds = 0;
    for (qsizetype at = 0; raw.isValid() && at < rows; at += perPass)
        seconds += raw.insertPass(int(at), int(qMin(perPass, rows - at)));
    return seconds;
}
