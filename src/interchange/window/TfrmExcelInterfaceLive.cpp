/*
 * Keeps the live workbook up to date with the session: titles, the laps and summaries of the
 * update car, and the lap-time rows. LiveUpdateCheck hands new laps over to be written in the
 * background, while UpdateAllLaps writes laps again in small parts on the event loop; isRefreshing
 * keeps the two apart. Both rely on m_updateCar, a copy of the competitor, and on m_lastLapUpdated
 * as the mark of progress. The functions returning LiveWrites read the window's controls first and
 * give back a function that needs only the office and the workbook. Spreadsheet errors mostly end
 * in the log and the caption.
 */
#include "TfrmExcelInterface.h"
#include "common/CellReferences.h"
#include "common/TimeText.h"
#include "interchange/LapTimeCells.h"
#include "interchange/LiveItems.h"
#include "interchange/LiveUpdateStep.h"
#include "mainwindow/DisplaySettings.h"
#include "platform/TextLog.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "ui/grid/CellStyle.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace {

// One part of an update run; false ends the run.
struct Part
{
    QString name;
    std::function<bool()> run;
};

// Parts of an update run one per turn of the event loop; the finish runs however the run ends, so the
// spreadsheet never stays without recalculation.
class PartsJob : public SlicedJob
{
public:
    PartsJob(QList<Part> parts, std::function<void()> finish)
        : m_parts(std::move(parts))
        , m_finish(std::move(finish))
    {
    }

    // Runs one part and tells whether another is left. With three parts the third call returns
    // false, and an empty list ends at the first call.
    bool step() override
    {
        if (m_next >= m_parts.size())
            return false;
        // The position moves on before the part runs. A part that returns false sends it to the
        // end of the list, so the parts after it are skipped.
        if (!m_parts[m_next++].run())
            m_next = m_parts.size();
        return m_next < m_parts.size();
    }
    void finish(bool) override
    {
        if (m_finish)
            m_finish();
    }

private:
    QList<Part> m_parts;
    qsizetype m_next = 0;
    std::function<void()> m_finish;
};

// An interval edit as a divisor: text that is no whole number, and 0 or less, count as 1.
int interval(const QLineEdit *edit)
{
    bool number = false;
    const int value = edit->text().trimmed().toInt(&number);
    // A divisor of 1 leaves no remainder for any lap count, so an unusable entry such as "abc",
    // "2.5" or "0" means every lap, and the modulo never divides by zero.
    return number && value > 0 ? value : 1;
}

QString timeOfDay()
{
    return LiveSessionInfo.TimeOfDayText;
}

QString durationText(qint64 elapsedMs)
{
    // The cast comes before the division, so 1234 ms becomes 1.234 s and not 1.
    return SecondsToTimeText(double(elapsedMs) / 1000, true, 3);
}

} // namespace

bool TfrmExcelInterface::liveUpdateEnabled()
{
    return control<QCheckBox>("ckLiveUpdate")->isChecked();
}

QString TfrmExcelInterface::updateCarNumber()
{
    // This is the text as typed; LiveUpdateCheck and UpdateAllLaps trim it before they look up the
    // car.
    return control<QLineEdit>("edtCarNo")->text();
}

void TfrmExcelInterface::setEnabledCaption(const QString &caption)
{
    control<QCheckBox>("ckLiveUpdate")->setText(caption);
}

void TfrmExcelInterface::setWindowColor(TColor color)
{
    QPalette palette = this->palette();
    // clBtnFace stands for the normal look, so it takes the window color of the default palette
    // instead of being converted. The other palette roles keep their values.
    palette.setColor(QPalette::Window,
                     color == clBtnFace ? QPalette().color(QPalette::Window) : ToQColor(color));
    setPalette(palette);
}

bool TfrmExcelInterface::isLiveTimerRunning() const
{
    return m_liveUpdateTimer->isActive();
}

LiveLapOptions TfrmExcelInterface::liveLapOptions() const
{
    // The values are matched to the fields by position and are all bool, so the compiler would not
    // notice two of them swapped.
    return {control<QCheckBox>("ckClass")->isChecked(), control<QCheckBox>("ckDriverInitials")->isChecked(),
            control<QCheckBox>("ckLapTimeMinutes")->isChecked(),
            control<QCheckBox>("ckElapsedTimeMinutes")->isChecked(),
            control<QCheckBox>("ckColorCells")->isChecked()};
}

// Finds where an item goes, or nothing if its box is unchecked, no live workbook is attached, or
// the sheet named is not in the list. Callers leave out an item without a cell, so one bad sheet
// name does not stop the others.
std::optional<TfrmExcelInterface::ItemCell>
TfrmExcelInterface::itemCell(const char *checkBox, const char *sheetBox, const char *cellEdit)
{
    if (!control<QCheckBox>(checkBox)->isChecked())
        return std::nullopt;
    const QComboBox *box = control<QComboBox>(sheetBox);
    if (!m_liveWorkbook || !box)
        return std::nullopt;
    // Matches the whole name without regard to case. The list counts from 0 and sheet positions
    // from 1, so the second entry gives 1 + 1 = 2; this holds only while the list keeps the
    // workbook's sheet order.
    const int position = box->findText(box->currentText(), Qt::MatchFixedString);
    if (position < 0)
        return std::nullopt;
    const QString cell = control<QLineEdit>(cellEdit)->text();
    return ItemCell{position + 1, CellRowNumber(cell), ColumnLettersToNumber(cell)};
}

// Tests the attached workbook by asking for its sheet count. No workbook, a count of 0 and a
// failed call all lead to attaching it again, so callers must still check m_liveWorkbook
// afterwards.
void TfrmExcelInterface::checkLiveWorkbook()
{
    bool attached = false;
    try {
        attached = m_liveWorkbook && m_backend.sheetCount(*m_liveWorkbook) >= 1;
    } catch (const SpreadsheetError &) {
    }
    if (!attached)
        reloadLiveWorkbook();
}

LiveExportTarget::LiveWrites TfrmExcelInterface::liveTitleWrites()
{
    // m_updateCar must be set before this is called, since an empty number means that no car is
    // being exported. The empty function returned tells the caller there is nothing to write.
    if (!control<QCheckBox>("ckTitle")->isChecked() || m_updateCar.Number.isEmpty())
        return {};
    struct Title
    {
        ItemCell at;
        QString text;
    };
    QList<Title> titles;
    for (const LiveItem &item : LiveItems()) {
        const std::optional<ItemCell> at = itemCell(item.checkBox, item.sheetBox, item.cellEdit);
        if (!at)
            continue;
        // The difference column gets its own title when the class option is on. qstrcmp compares
        // the characters, as comparing the two pointers would not be reliable.
        const bool classDiff =
            qstrcmp(item.checkBox, "ckDiff") == 0 && control<QCheckBox>("ckClass")->isChecked();
        titles.append({*at, classDiff ? QStringLiteral("CLS Diff") : QString::fromLatin1(item.title)});
    }
    if (titles.isEmpty())
        return {};
    const TColor fill = TitleColor;
    const TColor font = ReadableTextColor(TitleColor, 0);
    // Everything is captured by value, so the function reads no control or global when it runs and
    // can outlive this call.
    return [titles, fill, font](SpreadsheetBackend &office, SpreadsheetBackend::Workbook book) {
        for (const Title &title : titles) {
            const SpreadsheetBackend::Sheet sheet = office.sheet(book, title.at.position);
            const CellRange cell(title.at.row, title.at.column);
            office.put(sheet, title.at.row, title.at.column, title.text);
            office.setFill(sheet, cell, fill);
            office.setFontColor(sheet, cell, font);
        }
    };
}

void TfrmExcelInterface::LiveTitles()
{
    const LiveWrites writes = liveTitleWrites();
    if (!writes)
        return;
    checkLiveWorkbook();
    try {
        // Attaching again may have failed, in which case there is no workbook and nothing is
        // written.
        if (m_liveWorkbook)
            writes(m_backend, *m_liveWorkbook);
    } catch (const SpreadsheetError &failure) {
        LogFile().writeError(QStringLiteral("Live titles"), failure.message());
        setCaption(InteractiveModeMessage);
    }
}

void TfrmExcelInterface::timingCaption(qint64 elapsedMs)
{
    setCaption(QStringLiteral("Update took ") + durationText(elapsedMs) + QStringLiteral(" @ ") +
               timeOfDay());
}

// Turns lap values into cell writes. Values whose item has no cell are dropped here, while the
// controls can still be read; the returned function works on its own copies.
LiveExportTarget::LiveWrites TfrmExcelInterface::writesOf(const QList<LiveLapValue> &values)
{
    struct Write
    {
        ItemCell at;
        LiveLapValue value;
    };
    QList<Write> writes;
    for (const LiveLapValue &value : values) {
        const LiveItem &item = LiveItems()[value.item];
        // The cell entered for an item is its title cell, and laps go below it by number: with the
        // title in row 5, lap 3 lands in row 8.
        if (const std::optional<ItemCell> at = itemCell(item.checkBox, item.sheetBox, item.cellEdit))
            writes.append({{at->position, at->row + value.lap, at->column}, value});
    }
    return [writes](SpreadsheetBackend &office, SpreadsheetBackend::Workbook book) {
        for (const auto &[at, value] : writes) {
            const SpreadsheetBackend::Sheet sheet = office.sheet(book, at.position);
            // Such a value may only fill a cell that is empty or holds "-", so a value already
            // entered is kept. If the cell cannot be read the text stays empty and the value is
            // written.
            if (value.onlyOverPending) {
                QString text;
                try {
                    text = office.text(sheet, at.row, at.column);
                } catch (const SpreadsheetError &) {
                }
                if (!text.isEmpty() && text != u"-")
                    continue;
            }
            // Value, fill and font are independent, and an unset one leaves that aspect of the
            // cell as it is.
            if (value.value)
                office.put(sheet, at.row, at.column, *value.value);
            if (value.fill)
                office.setFill(sheet, CellRange(at.row, at.column), *value.fill);
            if (value.font)
                office.setFontColor(sheet, CellRange(at.row, at.column), *value.font);
        }
    };
}

// Builds the same writes as UpdateLap but leaves running them to the caller, so it neither checks
// the workbook nor moves m_lastLapUpdated. A lap without values gives an empty function, which
// must be tested before it is called.
LiveExportTarget::LiveWrites TfrmExcelInterface::lapWrites(int lap)
{
    const QList<LiveLapValue> values =
        LiveLapValues(m_updateCar, lap, LiveLapModel::live(), liveLapOptions());
    if (values.isEmpty())
        return {};
    return writesOf(values);
}

// Writes one lap at once on the calling thread. The time is taken from before the values are
// computed, so the caption covers the whole update.
void TfrmExcelInterface::UpdateLap(int lap)
{
    QElapsedTimer started;
    started.start();
    const QList<LiveLapValue> values =
        LiveLapValues(m_updateCar, lap, LiveLapModel::live(), liveLapOptions());
    if (values.isEmpty())
        return;
    checkLiveWorkbook();
    try {
        if (m_liveWorkbook)
            writesOf(values)(m_backend, *m_liveWorkbook);
    } catch (const SpreadsheetError &failure) {
        LogFile().writeError(QStringLiteral("Live lap %1").arg(lap), failure.message());
        setCaption(InteractiveModeMessage);
        // Leaves before m_lastLapUpdated is set, so a lap that failed does not count as written.
        return;
    }
    if (std::any_of(values.begin(), values.end(),
                    [](const LiveLapValue &value) { return value.timingCaption; }))
        timingCaption(started.elapsed());
    m_lastLapUpdated = lap;
}

void TfrmExcelInterface::writeSummaries()
{
    // Formats an average in the same style as the lap times, in minutes or plain seconds, with the
    // session's number of decimals.
    const auto averageText = [this](qint32 ticks) {
        const double seconds = TickSeconds(ticks, LiveSessionInfo.TicksPerMs);
        return control<QCheckBox>("ckLapTimeMinutes")->isChecked()
                   ? SecondsToTimeText(seconds, false, LiveSessionInfo.Decimals)
                   : FixedSecondsText(seconds, LiveSessionInfo.Decimals);
    };
    QList<std::pair<ItemCell, CellValue>> writes;
    const auto write = [&](const char *checkBox, const char *sheetBox, const char *cellEdit,
                           const CellValue &value) {
        if (const std::optional<ItemCell> at = itemCell(checkBox, sheetBox, cellEdit))
            writes.append({*at, value});
    };
    write("ckTeamAverage", "cbxTeamAverage", "edtTeamAverage", averageText(m_updateCar.AverageLapTime));
    write("ckTeamLaps", "cbxTeamLaps", "edtTeamLaps", CellValue(qint32(m_updateCar.Laps)));
    // The leader is read from entry 1, so the list needs at least two entries. Its index is
    // checked as well before it is used on LiveCompetitors.
    if (ResultsOrder.size() >= 2) {
        const qint32 index = ResultsOrder[1].Index;
        if (index >= 0 && index < LiveCompetitors.size()) {
            const TCompetitorInfo &leader = LiveCompetitors[index];
            // With an interval of 5 and the last update at lap 15, the leader's lap 20 gives 5 % 5
            // = 0 and is written, while lap 18 gives 3 and is not.
            if ((leader.Laps - m_lastLapP1Updated) % interval(control<QLineEdit>("edtP1UpdateInterval")) ==
                0) {
                write("ckP1Average", "cbxP1Average", "edtP1Average", averageText(leader.AverageLapTime));
                write("ckP1Laps", "cbxP1Laps", "edtP1Laps", CellValue(qint32(leader.Laps)));
            }
        }
    }
    if (writes.isEmpty() || !m_liveWorkbook)
        return;
    // A connection made again since the last lap has the workbook attached anew by the update step that
    // follows; until then these writes fail and are written again with the next lap.
    m_backend.submit(
        QStringLiteral("Live summary"),
        [writes, book = *m_liveWorkbook](SpreadsheetBackend &office) {
            // The cells and the workbook handle were copied into the work, so it does not touch
            // the window.
            for (const auto &[at, value] : writes)
                office.put(office.sheet(book, at.position), at.row, at.column, value);
        },
        [window = QPointer(this)](const std::optional<SpreadsheetBackend::WorkFailure> &failure) {
            if (!failure)
                return;
            LogFile().writeError(QStringLiteral("Live summary"), failure->message);
            // The outcome can arrive after the window is gone. The guarded pointer is then null
            // and only the log entry is made.
            if (window)
                window->setCaption(InteractiveModeMessage);
        });
}

bool TfrmExcelInterface::startRun(std::unique_ptr<SlicedJob> job, const QString &name)
{
    // The runner is the one RefreshLapTimes uses, so an update and a refresh cannot run together;
    // false means that one was already running.
    return m_refreshRun->start(std::move(job), name);
}

void TfrmExcelInterface::LiveUpdateCheck()
{
    // A refresh or an update still writing owns the workbook until it ends.
    if (isRefreshing())
        return;
    // While the office cannot be asked the export waits, its laps written once it answers again.
    if (!officeAnswers())
        return;
    // The exported car's own new laps count as a notice too, so the export follows any car it is given.
    if (const qint32 car = FindCompetitor(updateCarNumber().trimmed());
        car >= 0 && LiveCompetitors[car].Laps > m_lastLapUpdated)
        updateNewLaps = true;
    // The live export's writes are made away from the GUI thread; none starts before the last one's outcome
    // is taken, as it would write the same laps again.
    const auto alive = [window = QPointer(this)] { return !window.isNull(); };
    if (updateNewLaps && liveUpdateEnabled()) {
        // The notice is cleared even if the interval holds the laps back. As m_lastLapUpdated has
        // not moved then, the comparison above raises it again at the next check.
        updateNewLaps = false;
        writeSummaries();
        // With an interval of 3 and lap 6 written last, 8 laps give 2 % 3 = 2 and wait, while 9
        // give 0 and are submitted.
        if ((m_updateCar.Laps - m_lastLapUpdated) % interval(control<QLineEdit>("edtUpdateInterval")) == 0) {
            // Counted before submitting, and lowered either by the callback or here when nothing
            // was submitted. A count left standing would keep isRefreshing true and stop all later
            // checks.
            ++m_liveWrites;
            if (!LiveUpdateStep(*this).submit([this] { --m_liveWrites; }, alive))
                --m_liveWrites;
        }
    }
    // The rows are submitted in the same check as the update car, so two writes can be pending at
    // once. That is why m_liveWrites is a counter and not a flag.
    ++m_liveWrites;
    if (!UpdateNewLapTimes(
            *this, [this] { --m_liveWrites; }, alive))
        --m_liveWrites;
}

// Tells whether the office can be used now, trying to connect if it was last found unreachable. A
// failed try is no error here; it leads to false, and LiveUpdateCheck skips its turn.
bool TfrmExcelInterface::officeAnswers()
{
    bool answers = m_backend.unreachable().isEmpty();
    // Asks nothing of an office that has not answered yet, or before its next try is due.
    if (!answers) {
        try {
            m_backend.connect();
            answers = true;
        } catch (const SpreadsheetError &) {
        }
    }
    if (answers) {
        // The wait the caption tells of is over, though nothing else may say so for long.
        if (!m_officeWait.isEmpty() && windowTitle() == m_officeWait)
            setCaption(QStringLiteral("The office answers again."));
        m_officeWait.clear();
        return true;
    }
    // Said once in the caption, until it changes; the text log was told by the connection itself.
    if (const QString why = m_backend.unreachable(); windowTitle() != why)
        showOfficeWait(why);
    return false;
}

void TfrmExcelInterface::showOfficeWait(const QString &why)
{
    setCaption(why);
    // Kept so that officeAnswers can recognize its own message later and does not replace a
    // caption set by something else.
    m_officeWait = why;
}

// Writes the laps again, from lap 1 if allLaps is set and otherwise from the last one written.
// This function only prepares the list of parts and starts the job, so the parts run after it has
// returned and share their state through shared pointers.
void TfrmExcelInterface::UpdateAllLaps(bool allLaps)
{
    if (isRefreshing())
        return;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    setCaption(QStringLiteral("Update started @ ") + timeOfDay());
    const qint32 found = FindCompetitor(updateCarNumber().trimmed());
    if (found >= 0)
        m_updateCar = LiveCompetitors[found];
    else
        m_updateCar.Number.clear();
    // A car that was not found has only its number cleared; the other fields keep their old
    // values, so the number has to be tested first.
    const TCompetitorInfo &car = m_updateCar;
    if (car.Number.isEmpty())
        setEnabledCaption(QStringLiteral("Enabled (UpdateCar not selected)"));
    else if (car.Laps >= 1 && car.LapList.size() >= car.Laps)
        setEnabledCaption(QStringLiteral("Enabled for UpdateCar #%1 Lap %2").arg(car.Number).arg(car.Laps));
    else
        setEnabledCaption(QStringLiteral("Enabled for UpdateCar #%1 No Lap data").arg(car.Number));

    // Tells whether calculation is still to be set back. The part that switches it to manual sets
    // the flag, and whoever restores it takes the flag down, so the job's finish does not do it
    // twice.
    auto manual = std::make_shared<bool>(false);
    QList<Part> parts;
    if (!car.Number.isEmpty()) {
        parts.append({QStringLiteral("workbook"), [this] {
                          checkLiveWorkbook();
                          return true;
                      }});
        parts.append({QStringLiteral("manual calculation"), [this, manual] {
                          try {
                              // Manual calculation keeps the spreadsheet from recalculating after
                              // each cell written.
                              m_backend.setCalculation(SpreadsheetBackend::Calculation::Manual);
                          } catch (const SpreadsheetError &) {
                              setCaption(QStringLiteral("Could not update spreadsheet @ ") + timeOfDay());
                              // Ends the whole run, including the lap-time rows that would follow.
                              return false;
                          }
                          *manual = true;
                          return true;
                      }});
        parts.append({QStringLiteral("titles"), [this] {
                          LiveTitles();
                          return true;
                      }});
        // Laps are numbered from 1 within LapList. With 12 entries and lap 8 written last, laps 8
        // to 11 are written, so the last one is done again.
        for (int lap = allLaps ? 1 : m_lastLapUpdated; lap < car.LapList.size(); ++lap)
            parts.append({QStringLiteral("lap %1").arg(lap), [this, lap] {
                              try {
                                  UpdateLap(lap);
                              } catch (const std::exception &failure) {
                                  LogFile().writeError(QStringLiteral("Update lap %1").arg(lap),
                                                       QString::fromLocal8Bit(failure.what()));
                                  setCaption(QStringLiteral("Error updating lap %1").arg(lap));
                              }
                              // A failed lap is logged and the run goes on, so one bad lap does
                              // not cost the ones after it.
                              return true;
                          }});
        parts.append({QStringLiteral("automatic calculation"), [this, manual, started] {
                          if (std::exchange(*manual, false))
                              m_backend.setCalculation(SpreadsheetBackend::Calculation::Automatic);
                          setCaption(QStringLiteral("Update took ") + durationText(started->elapsed()) +
                                     QStringLiteral(" @ ") + timeOfDay());
                          return true;
                      }});
    }
    // The lap-time rows follow, every lap again from the first or from the row's last lap written.
    for (int i = 0; i < m_rows.size(); ++i) {
        const TLapTimeSettings &row = m_rows.rows()[i];
        // A disabled row gets the same -1 as an unknown car, and both are passed over.
        const qint32 index = row.enabled ? FindCompetitor(row.carNumber) : -1;
        if (index < 0)
            continue;
        // A row that has written nothing yet has 0 or less here and starts at lap 1.
        for (int lap = allLaps ? 1 : std::max(row.LastLapUpdated, 1);
             lap < LiveCompetitors[index].LapList.size(); ++lap)
            parts.append({QStringLiteral("row %1 lap %2").arg(i).arg(lap), [this, i, lap] {
                              // Rows, cars and laps may change between turns of the event loop, so
                              // each part checks them anew. A row that no longer exists ends the
                              // run; a missing car or lap only skips this part.
                              if (i >= m_rows.size())
                                  return false;
                              const qint32 car = FindCompetitor(m_rows.rows()[i].carNumber);
                              if (car < 0 || lap >= LiveCompetitors[car].LapList.size())
                                  return true;
                              TLapTimes &entry = LiveCompetitors[car].LapList[lap];
                              // A lap without a positive time is not written.
                              if (entry.LapTime <= 0)
                                  return true;
                              // An entry without a lap number gets its position in the list. The
                              // entry is a reference, so the number also stays in LiveCompetitors.
                              if (entry.Lap <= 0)
                                  entry.Lap = lap;
                              UpdateLapTimes(*this, m_rows.row(i), entry);
                              return true;
                          }});
    }
    parts.append({QStringLiteral("end"), [this, started] {
                      setCaption(QStringLiteral("Update took ") + durationText(started->elapsed()) +
                                 QStringLiteral(" @ ") + timeOfDay());
                      return true;
                  }});
    // Calculation goes back to automatic also when a part failed or the run was aborted.
    startRun(std::make_unique<PartsJob>(
                 parts,
                 [this, manual] {
                     // Does nothing if calculation was never switched to manual or the automatic
                     // part has already restored it.
                     if (!std::exchange(*manual, false))
                         return;
                     try {
                         m_backend.setCalculation(SpreadsheetBackend::Calculation::Automatic);
                     } catch (const SpreadsheetError &failure) {
                         LogFile().writeError(QStringLiteral("Update all laps"), failure.message());
                     }
                 }),
             QStringLiteral("Update all laps"));
}

// Decides anew whether the timer runs, and has to be called after the live option or the rows'
// check boxes change. A hidden window leaves the timer as it is.
void TfrmExcelInterface::ToggleLiveUpdate()
{
    if (!isVisible())
        return;
    m_liveUpdateTimer->stop();
    m_liveUpdateTimer->setInterval(1000);
    if (liveUpdateEnabled()) {
        LoadWorkbook(Side::Live);
        // Makes the first check write what is there already instead of waiting for a new lap.
        updateNewLaps = true;
        m_liveUpdateTimer->start();
        return;
    }
    // The rows are exported even with the live option off, so they need the workbook and the timer
    // too.
    if (m_rows.size() > 0)
        LoadWorkbook(Side::Live);
    for (const TLapTimeSettings &row : m_rows.rows())
        if (row.enabled) {
            // One enabled row is enough to need the timer. If there is none, it stays stopped from
            // above.
            m_liveUpdateTimer->start();
            return;
        }
}
