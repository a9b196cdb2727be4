#pragma once

#include "interchange/reports/ReportExportFrame.h"
#include "interchange/reports/SectorQueries.h"
#include "platform/SlicedRun.h"

// "Sector Times Log": for every track section of the chosen kinds, the sheet named after it (added after
// the last sheet when missing) gets every logged time of the section, fastest first: car, lap, driver, the
// lap's tow, time and speed, the section time, speed and tow, and with "Include Engine" the engine.
// Nothing is cleared first. A step writes one row, so a click between slices can stop the run: the run
// goes on only while `running` says so. A failure shows the interactive-mode message and ends the run
// without `done`; otherwise `done` runs at the end, also after a stop.
class SectorTimesLogJob : public SlicedJob
{
public:
    SectorTimesLogJob(ReportWorkbookLink &link, DbConnection &db, QString sessionCode,
                      const ReportExportSettings &settings, const ReportStyle &style,
                      std::function<bool()> running, std::function<void()> done);

    bool step() override;
    void finish(bool aborted) override;

    static inline const QString Exporting =
        QStringLiteral("Excel Interface - Exporting Sector Times Log Report");
    static inline const QString Complete =
        QStringLiteral("Excel Interface - Sector Times Log Report Complete.");

private:
    enum Offset { Car, Lap, Driver, LapTow, LapTime, LapSpeed, Time, Speed, Tow, Engine };

    void beginSection();
    void writeRow(const SectorTimeRow &row, int number);
    int lastOffset() const { return m_settings.includeEngine ? Engine : Tow; }

    ReportWorkbookLink &m_link;
    DbConnection &m_db;
    QString m_sessionCode;
    ReportExportSettings m_settings;
    ReportStyle m_style;
    std::function<bool()> m_running;
    std::function<void()> m_done;
    ReportExportFrame m_frame;

    QList<int> m_sections;              // the chosen sections' indexes in the track
    qsizetype m_next = 0;               // the next of m_sections
    std::optional<SectorTimeLog> m_log; // read at the first section, for all the chosen ones
    std::optional<ReportSheet> m_sheet;
    QList<SectorTimeRow> m_rows;
    qsizetype m_written = 0;
    bool m_failed = false;
};
