/*
 * Writes the logged times of each chosen section to that section's own sheet, in small steps. Each
 * step either opens the next section, which loads its rows, or writes one row of the open section.
 * The counters m_next and m_written carry the position between steps, and m_failed tells finish
 * whether the run ended in an error.
 */
#include "ExportSectorTimesLog.h"

#include "session/ModelGlobals.h"

#include <QLocale>

namespace {

// Miles per hour over a length covered in a time in ticks, as text; none without a length or a time.
std::optional<QString> milesPerHour(double miles, qint64 ticks)
{
    if (miles <= 0 || ticks <= 0)
        return std::nullopt;
    // Dividing the seconds by 3600 gives hours: 2.5 miles in 50 seconds make 180.
    return QLocale().toString(miles / (ReportSeconds(ticks) / 3600), 'f', 3);
}

} // namespace

// The link and the database are held by reference and must outlive the job, while settings and
// style are copies, so later changes to them do not reach a running export. The sections are also
// chosen once, here.
SectorTimesLogJob::SectorTimesLogJob(ReportWorkbookLink &link, DbConnection &db, QString sessionCode,
                                     const ReportExportSettings &settings, const ReportStyle &style,
                                     std::function<bool()> running, std::function<void()> done)
    : m_link(link)
    , m_db(db)
    , m_sessionCode(std::move(sessionCode))
    , m_settings(settings)
    , m_style(style)
    , m_running(std::move(running))
    , m_done(std::move(done))
    , m_frame(link, QStringLiteral("ExportSectorTimesLog"), Complete)
{
    for (int s = 0; s < int(Track.SectionList.size()); ++s) {
        if (SectionChosen(Track.SectionList[s].Type, settings))
            m_sections.append(s);
    }
}

// Rows come before sections: a section with 3 rows takes four steps, one to open it and three to
// write. A section without rows passes straight on to the next one.
bool SectorTimesLogJob::step()
{
    // Asked before any work. A stop here leaves m_failed unset, so finish still shows the closing
    // caption and calls m_done.
    if (!m_running())
        return false;
    if (m_sheet && m_written < m_rows.size()) {
        const SectorTimeRow &row = m_rows[m_written];
        // Advanced before the write, so the number handed to writeRow counts from 1.
        ++m_written;
        m_failed = !m_frame.guarded([&] { writeRow(row, int(m_written)); });
        return !m_failed;
    }
    if (m_next >= m_sections.size())
        return false;
    m_failed = !m_frame.guarded([&] { beginSection(); });
    return !m_failed;
}

void SectorTimesLogJob::finish(bool)
{
    // After a failure the run's caption and the button stay as they were, as the message says what failed.
    if (m_failed)
        return;
    m_link.setCaption(Complete);
    if (m_done)
        m_done();
}

void SectorTimesLogJob::beginSection()
{
    // m_next moves on at once, so while rows are written the current section is the one at m_next
    // - 1, which writeRow relies on.
    const TSectionData &section = Track.SectionList[m_sections[m_next++]];
    // Emptied first and set again as the last act below, so rows are written only when the sheet
    // and its rows belong together.
    m_sheet.reset();
    m_link.setCaption(Exporting + QStringLiteral(" - ") + section.Name + u'.');
    const std::optional<SpreadsheetBackend::Workbook> book = m_link.reportWorkbook();
    // Thrown inside the guard in step, which reports it as a failed step.
    if (!book)
        throw SpreadsheetError(QStringLiteral("No report workbook is attached."));
    SpreadsheetBackend &backend = m_link.backend();
    ReportSheet target(backend, backend.sheetNamedOrAdded(*book, section.Name),
                       ReportStart::parse(m_settings.sectorTimesLogCell));
    const QString mph = QStringLiteral("MPH");
    const QString tow = QStringLiteral("Tow");
    // Every column gets its width, the engine's also when it gets no title.
    target.writeTitles(Car,
                       {{QStringLiteral("Car"), 3},
                        {QStringLiteral("Lap"), 3},
                        {QStringLiteral("Driver"), 15},
                        {tow, 8},
                        {QStringLiteral("LapTime"), 8},
                        {mph, 8},
                        {LiteralText(section.Name), 8},
                        {mph, 8},
                        {tow, 8},
                        {m_settings.includeEngine ? QStringLiteral("Engine") : QString(), 8}},
                       lastOffset(), m_style);
    // Read here rather than in the constructor, so that the database access also runs under the
    // guard.
    if (!m_log) {
        QStringList names;
        for (const int s : std::as_const(m_sections))
            names.append(Track.SectionList[s].Name);
        m_log.emplace(m_db, m_sessionCode, names);
    }
    m_rows = m_log->rows(section.Name);
    m_written = 0;
    m_sheet = target;
}

void SectorTimesLogJob::writeRow(const SectorTimeRow &row, int number)
{
    const TSectionData &section = Track.SectionList[m_sections[m_next - 1]];
    m_link.setCaption(Exporting +
                      QStringLiteral(" - %1-%2/%3.").arg(section.Name).arg(number).arg(m_rows.size()));
    ReportSheet &sheet = *m_sheet;
    // The title row plus a number from 1 puts the first time directly below the titles.
    const int r = sheet.start().titleRow + number;
    sheet.put(r, Car, LiteralText(row.car));
    sheet.put(r, Lap, qint32(row.lap));
    sheet.put(r, Driver, LiteralText(row.driver));
    sheet.put(r, LapTow, ReportSeconds(row.lapTow));
    sheet.put(r, LapTime, ReportSeconds(row.lapTime));
    // Without a track length or a lap time the cell gets an empty text, and the row goes on.
    sheet.put(r, LapSpeed, milesPerHour(LiveSessionInfo.TrackLength, row.lapTime).value_or(QString()));
    sheet.put(r, Time, ReportSeconds(row.sectionTime));
    sheet.put(r, Speed, milesPerHour(section.Length, row.sectionTime).value_or(QString()));
    sheet.put(r, Tow, ReportSeconds(row.tow));
    if (m_settings.includeEngine)
        sheet.put(r, Engine, LiteralText(row.engine));
    if (const std::optional<TColor> color = FollowedRowColor(row.car, m_style))
        sheet.fill(r, r, Car, lastOffset(), *color);
}
