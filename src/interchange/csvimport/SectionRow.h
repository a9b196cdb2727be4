#pragma once

#include "interchange/csvimport/ImportTarget.h"

#include <optional>

// One row of a Sections report: one car's time over one section of one lap. A row of the full-lap section
// "L1" completes the lap, a row of a section the track holds times it, and a row of a section the track does
// not hold yet defines it.
struct SectionRecord
{
    int line = 0;
    bool empty = true;
    bool longLayout = false; // 18 items or more: the layout that also carries the session and the car
    QString eventName;       // long layout: the session's names and run type
    QString trackName;
    QString runName;
    QString runType;
    QString number;
    QString firstName; // short layout only
    QString lastName;
    QString teamName; // long layout: the car's team and make
    QString make;
    QString shortName;
    QString sectionName;
    std::optional<double> lengthMiles; // long layout: field 12 when a number; short: speed over time
    QString flag;                      // after the flag rule
    bool timed = false;                // the lap and the three times converted
    qint64 lap = 0; // the lap the row books: the reported one plus 1, unless the flag is "U"
    qint64 sectionTime = 0;
    qint64 entryTime = 0;
    qint64 exitTime = 0;
    ReportWarnings warnings;
    // Set when the row makes the whole file unusable: nothing of the file may be applied.
    QString fileError;

    bool fullLap() const { return shortName == u"L1"; }
};

namespace SectionRow {
// Items of the row as a comma-separated list in which blanks also separate items and a quoted text is one
// item; it picks the layout.
int itemCount(QStringView line);
SectionRecord parse(const QString &line, int lineNumber, qint32 ticksPerMs);
void apply(const SectionRecord &record, ImportTarget &target);
} // namespace SectionRow
