#pragma once

#include "windows/race/TimelineMonitor.h"

#include <QString>
#include <optional>

class DbConnection;

// The section time the session database logged for a car's lap in a section of the live session: one
// prepared statement with every value bound (the SectionLog index "ResendLookup" covers it).
class SectionTimeLookup
{
public:
    // Null: no database, every lookup finds nothing.
    SectionTimeLookup(DbConnection *connection, const QString &sessionCode);

    // None when nothing is logged or the database cannot answer.
    std::optional<qint64> operator()(const QString &car, const QString &section, int lap) const;

private:
    DbConnection *m_connection;
    QString m_sessionCode;
};

// The lookup for the crossings of one timeline. A crossing of a control line starts the car's next lap, so
// the section ending there is looked up in the lap before the crossing's.
SectionTimeFinder SectionTimesAtLine(const SectionTimeLookup &lookup, const TTrackData &track,
                                     const QString &timeline);
