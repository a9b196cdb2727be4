#include "LiveUpdateStep.h"

#include "common/TimeText.h"
#include "platform/TextLog.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"

using Calculation = SpreadsheetBackend::Calculation;

LiveUpdateStep::LiveUpdateStep(LiveExportTarget &target, const Clock &clock)
    : m_target(target)
    , m_clock(clock)
{
}

QList<LiveUpdateStep::Part> LiveUpdateStep::start()
{
    m_manual = false;
    if (!m_target.liveUpdateEnabled())
        return {};
    TCompetitorInfo &car = m_target.UpdateCar();
    const qint32 found = FindCompetitor(m_target.updateCarNumber().trimmed());
    if (found >= 0)
        car = LiveCompetitors[found];
    else
        car.Number.clear();

    if (car.Number.isEmpty())
        m_target.setEnabledCaption(QStringLiteral("Enabled (UpdateCar not selected)"));
    else if (car.Laps >= 1 && car.LapList.size() > car.Laps)
        m_target.setEnabledCaption(
            QStringLiteral("Enabled for UpdateCar #%1 Lap %2").arg(car.Number).arg(car.Laps));
    else
        m_target.setEnabledCaption(QStringLiteral("Enabled for UpdateCar #%1 No Lap data").arg(car.Number));
    m_target.setCaption(QStringLiteral("Update started @ ") + timeOfDay());
    m_started = m_clock.now();

    QList<Part> parts = {
        {QStringLiteral("workbook"),
         [this] {
             checkWorkbook();
             return true;
         }},
        {QStringLiteral("manual calculation"), [this] { return switchToManual(); }},
    };
    // A car that is not in the session gets neither titles nor laps.
    if (!car.Number.isEmpty()) {
        if (m_target.LastLapUpdated() == 0) {
            parts.append({QStringLiteral("titles"), [this] {
                              m_target.LiveTitles();
                              return true;
                          }});
        }
        const int last = car.Laps;
        for (int lap = m_target.LastLapUpdated() + 1; lap <= last; ++lap) {
            parts.append({QStringLiteral("lap %1").arg(lap), [this, lap] {
                              m_target.UpdateLap(lap);
                              return true;
                          }});
        }
    }
    parts.append({QStringLiteral("automatic calculation"), [this] {
                      finish();
                      return true;
                  }});
    return parts;
}

void LiveUpdateStep::restoreCalculation()
{
    if (!m_manual)
        return;
    m_manual = false;
    try {
        m_target.backend().setCalculation(Calculation::Automatic);
    } catch (const SpreadsheetError &failure) {
        LogFile().writeError(QStringLiteral("Live update"), failure.message());
    }
}

void LiveUpdateStep::run()
{
    for (const Part &part : start()) {
        try {
            if (!part.run())
                return;
        } catch (...) {
            restoreCalculation();
            throw;
        }
    }
}

void LiveUpdateStep::checkWorkbook()
{
    bool attached = false;
    try {
        SpreadsheetBackend &backend = m_target.backend();
        backend.workbookCount();
        const std::optional<SpreadsheetBackend::Workbook> book = m_target.liveWorkbook();
        attached = book && backend.sheetCount(*book) >= 1;
    } catch (const SpreadsheetError &) {
    }
    if (!attached)
        m_target.reloadLiveWorkbook();
}

bool LiveUpdateStep::switchToManual()
{
    try {
        m_target.backend().setCalculation(Calculation::Manual);
    } catch (const SpreadsheetError &) {
        m_target.setWindowColor(clRed);
        m_target.setCaption(QStringLiteral("Could not update spreadsheet @ %1 Last Lap Updated %2/%3")
                                .arg(timeOfDay())
                                .arg(m_target.LastLapUpdated())
                                .arg(m_target.UpdateCar().Laps));
        return false;
    }
    m_manual = true;
    m_target.setWindowColor(clBtnFace);
    m_target.clearNewLapsPending();
    return true;
}

void LiveUpdateStep::finish()
{
    restoreCalculation();
    const double seconds = double(m_started.msecsTo(m_clock.now())) / 1000;
    m_target.setCaption(QStringLiteral("Update took %1 @ %2 Lap %3")
                            .arg(SecondsToTimeText(seconds, true, 3), timeOfDay())
                            .arg(m_target.LastLapUpdated()));
}

QString LiveUpdateStep::timeOfDay() const
{
    return LiveSessionInfo.TimeOfDayText;
}
