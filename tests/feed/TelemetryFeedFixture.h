#pragma once

#include "SessionFeedFixture.h"

#include <map>

// `$P` lines of car 7 through the dispatcher into a session database.
class TelemetryFeedTest : public SessionFeedTest
{
protected:
    // A long (37-field) line; `fields` replaces fields by index, and may add fields up to `count`.
    static QByteArray longLine(const std::map<int, QByteArray> &fields = {}, int count = 37)
    {
        QList<QByteArray> f{"$P",   "7",    "54030000", "100.0",  "150.0", "8000", "4",    "0",
                            "50",   "0.5",  "22.1",     "45.0",   "22.2",  "46.0", "22.3", "47.0",
                            "22.4", "48.0", "",         "",       "",      "",     "",     "4A00",
                            "4A01", "4A02", "4A03",     "0",      "0",     "P1",   "0",    "10",
                            "0",    "1",    "220.0",    "39.795", "-86.22"};
        return line(f, fields, count);
    }

    // A line of `count` fields, empty but for the car number and `fields`.
    static QByteArray shortLine(int count, const std::map<int, QByteArray> &fields = {})
    {
        return line({"$P", "7"}, fields, count);
    }

    static QByteArray line(QList<QByteArray> f, const std::map<int, QByteArray> &fields, int count)
    {
        f.resize(std::max<qsizetype>(count, f.size()));
        for (const auto &[index, text] : fields) {
            if (index < f.size())
                f[index] = text;
        }
        return f.mid(0, count).join('\xa6');
    }

    TCompetitorInfo &car(int index = 0) { return LiveCompetitors[index]; }
    TTelemetryData &telemetry(int index = 0) { return LiveCompetitors[index].Telemetry; }
};
