/*
 * Carries out menu commands that set or recalculate values of the running session, such as a
 * custom average lap, the QRank lap, the clock offset and a car's fast lap. They work directly on
 * the global model, and those that ask for a number parse the answer first, so text that cannot be
 * read does not overwrite the value with a wrong number. Commands that change a car or the sorting
 * then refresh what is derived from it. Several take the sending action, and without one they ask
 * nothing and just bring the menu item into line with the model.
 */
#include "common/FormatFixed.h"
#include "common/NumberText.h"
#include "common/TimeText.h"
#include "common/VersionRegistry.h"
#include "input/InputPass.h"
#include "mainwindow/CarQuestion.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Announcements.h"
#include "platform/Dialogs.h"
#include "session/BestTimeOrders.h"
#include "session/CompetitorRegistry.h"
#include "session/CurrentSection.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/SectionRanks.h"
#include "storage/SessionDatabase.h"

#include <QAction>
#include <QElapsedTimer>
#include <QTime>
#include <cmath>
#include <limits>

namespace {

// Converting to double first keeps the fraction through both divisions. At 10 ticks per
// millisecond, 905,000 ticks become 90.5 seconds.
QString ticksAsSeconds(qint64 ticks)
{
    return FormatFixed(double(ticks) / 1000.0 / LiveTicksPerMs(), 15, LiveSessionInfo.Decimals);
}

// A custom lap time typed as "m:ss.nnn" or as seconds, in ticks; none when it is neither or does not fit.
std::optional<qint32> customLapTicks(const QString &answer)
{
    const QString text = answer.trimmed();
    double ticks = 0;
    if (text.contains(u':')) {
        // "1:30.500" is 90,500 ms, or 905,000 ticks at 10 per millisecond. Zero or less counts as
        // unreadable in this form, so "0:00" gives none, while a plain "0" passes through the
        // other branch and clears the value.
        const qint32 ms = TimeTextToMs(text);
        if (ms <= 0)
            return std::nullopt;
        ticks = double(ms) * LiveTicksPerMs();
    } else {
        const std::optional<double> seconds = ReadDecimal(text);
        if (!seconds)
            return std::nullopt;
        ticks = std::round(*seconds * 1000.0 * LiveTicksPerMs());
    }
    // Tested while still a double, because converting a double outside the range of qint32 is
    // undefined behaviour.
    if (ticks < std::numeric_limits<qint32>::min() || ticks > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(ticks);
}

} // namespace

void TfrmMain::mnuNewTrackClick()
{
    // The next track and timeline messages of the feed then count as a new track.
    Track.LastTrackMessage = QStringLiteral("X");
    Track.LastTimelineMessage.clear();
}

void TfrmMain::mnuNewWeatherClick()
{
    // Does nothing without an open database, or below when that has no Weather table.
    if (!m_database || !m_database->isOpen())
        return;
    DbTable weather = m_database->table(u"Weather");
    if (weather.exists())
        weather.empty();
}

void TfrmMain::mnuOverRideAverageLaptimeClick(QAction *sender)
{
    // An unknown or empty team car number ends the command before any box is shown.
    const qint32 index = FindCompetitor(TeamCar.Number);
    if (TeamCar.Number.isEmpty() || !LiveCompetitors.isValidIndex(index))
        return;
    TCompetitorInfo &car = LiveCompetitors[index];
    QAction *item = menuItem(QStringLiteral("mnuOverRideAverageLaptime"));
    if (sender == item) {
        // Values below 1 mean no override. The box is then seeded with the measured average, so
        // confirming it unchanged turns that average into the override.
        if (car.CustomAverageLapTime < 1)
            car.CustomAverageLapTime = car.AverageLapTime;
        // With three decimals and 10 ticks per millisecond, 905,004 ticks show as 90.500. Reading
        // that text back would give 905,000, which is why an unchanged answer is not parsed.
        const QString shown = ticksAsSeconds(car.CustomAverageLapTime);
        const QString answer = Dialogs::current().inputBox(
            QStringLiteral("Use Custom Team Average Laptime for Laps To Go"),
            QStringLiteral("Custom Team Average Laptime (m:ss.nnn or ss.nnnn), 0 to clear"), shown);
        // The value confirmed as shown keeps its full precision.
        const std::optional<qint32> ticks =
            answer.trimmed() == shown ? std::optional<qint32>(car.CustomAverageLapTime) : customLapTicks(answer);
        if (!ticks)
            return;
        car.CustomAverageLapTime = *ticks;
    }
    item->setText(car.CustomAverageLapTime < 1 ? QStringLiteral("OverRide Average Laptime")
                                               : QStringLiteral("OverRide Average Laptime [") +
                                                     ticksAsSeconds(car.CustomAverageLapTime) + u']');
    RefreshDisplayState(car);
    // Assigned last, so TeamCar also takes over whatever RefreshDisplayState changed in the car.
    TeamCar = car;
}

void TfrmMain::SetFuelEconomy()
{
    m_neighbours.configurationEditor->showEditor(QStringLiteral("tabPitStops"));
}

void TfrmMain::mnuCalculateQRollingLapAverageClick()
{
    if (!isChecked(QStringLiteral("mnuCalculateQRollingLapAverage")))
        return;
    // The question is asked only for run types "Q" and "I"; other runs go straight on to the
    // calculation.
    if ((LiveSessionInfo.RunType == u"Q" || LiveSessionInfo.RunType == u"I") &&
        !Dialogs::current().confirm(QStringLiteral(
            "Currently in Qualifying Session, are you sure you want to overwrite Trovan data?")))
        return;
    // Raises the lap count to at least 2 and leaves larger ones alone: 0 becomes 2, 5 stays 5. It
    // has to precede the loop so that the averages are worked out with the new count.
    LiveSessionInfo.QLaps = std::max(LiveSessionInfo.QLaps, 2);
    for (TCompetitorInfo &car : LiveCompetitors)
        CalcRollingLapAverage(car, 1);
    // Sorting waits until every car has its new average; inside the loop it would compare new
    // values with old ones.
    SortByRollingAverage();
}

// A null sender skips the box and sets the check and caption from QRankLap as it stands.
void TfrmMain::setSortByQRankPlus(QAction *sender)
{
    QAction *item = menuItem(QStringLiteral("mnuSortByQRankPlus"));
    // The item's check follows the lap alone: the click's own toggle is taken back.
    if (sender == item)
        item->setChecked(!item->isChecked());
    bool valid = true;
    if (sender) {
        const QString answer =
            Dialogs::current()
                .inputBox(QStringLiteral("Set Lap for QRank to sort by"),
                          QStringLiteral("Set Lap for QRank. Enter <0 to disable.\nOnly available with Odran "
                                         "OvalDHQualifying"),
                          QString::number(QRankLap))
                .trimmed();
        if (const std::optional<qint32> lap = ReadInt32(answer)) {
            QRankLap = *lap;
        } else {
            valid = false;
            Dialogs::current().showMessage(QStringLiteral("Invalid Lap Number ") + answer +
                                           QStringLiteral(". Lap not changed."));
        }
    }
    // After an unreadable answer the check is left alone, since the lap it reflects has not
    // changed.
    if (valid)
        item->setChecked(QRankLap >= 0);
    // The caption follows the check: lap 4 gives "Sort By QRank_4", lap -1 gives "Sort By QRank+".
    item->setText(item->isChecked() ? QStringLiteral("Sort By QRank_") + QString::number(QRankLap)
                                    : QStringLiteral("Sort By QRank+"));
    Q_EMIT DisplayNotice::program().changed(DisplayChange::Scoreboard);
}

void TfrmMain::SetTODoffset()
{
    // The feed's clock offset is one value here: the $X heartbeat learns it and both boxes set it.
    for (const QString &title :
         {QStringLiteral("Time Of Day Offset"), QStringLiteral("Trovan Time Of Day Offset")}) {
        // The second box opens with what the first one set, and the last readable answer wins: 2
        // and then 3 leaves 3.
        const QString answer = Dialogs::current().inputBox(title, QStringLiteral("Hours to offset TOD"),
                                                           QString::number(LiveSessionInfo.TimeZoneHours));
        if (const std::optional<qint32> hours = ReadInt32(answer))
            LiveSessionInfo.TimeZoneHours = *hours;
    }
}

// Lowers the same clearingData flag that the session data commands raise through their setClearing
// hook. Both flags are down before the display timer starts, and starting a timer that is already
// running begins its interval again.
void TfrmMain::mnuResetClick()
{
    if (m_inputPass)
        m_inputPass->clearingData = false;
    m_display.DisplayBusy = false;
    tmrDisplay.start();
}

void TfrmMain::CleanRegistry()
{
    // Answering no does not cancel: the reset still runs, with false passed to it.
    ResetVersionRegistry(Dialogs::current().confirm(QStringLiteral("Delete Old Versions?")));
}

void TfrmMain::mnuClearAnnouncementsClick()
{
    Announcements::program().clear();
}

void TfrmMain::mnuSetCurrentSectionClick()
{
    QElapsedTimer clock;
    clock.start();
    for (TCompetitorInfo &car : LiveCompetitors)
        UpdateCurrentSection(car);
    // The elapsed time is read while the text is built, before the message opens, so waiting for
    // the user is not counted. 1,234 ms shows as "0:00:01.234".
    Dialogs::current().showMessage(
        QStringLiteral("Current Section updated for ") + QString::number(LiveCompetitors.size()) +
        QStringLiteral(" in ") +
        QTime(0, 0).addMSecs(int(clock.elapsed())).toString(QStringLiteral("h:mm:ss.zzz")) +
        QStringLiteral(" s."));
}

void TfrmMain::mnuSetFastLapClick()
{
    TCompetitorInfo *found = AskCarOrEveryCar(QStringLiteral("Set Fast Lap Data"),
                                              QStringLiteral("CarNr to set, blank to include all"),
                                              [](TCompetitorInfo &car) { SetFastLapData(car); });
    // Null means there is no single car to ask a lap for, so the command ends here.
    if (!found)
        return;
    TCompetitorInfo &car = *found;
    const QString answer = Dialogs::current().inputBox(
        QStringLiteral("Set Fast lap Data"), QStringLiteral("Fast Lap"), QString::number(car.FastLap));
    if (const std::optional<qint32> lap = ReadInt32(answer))
        car.FastLap = *lap;
    // Runs even when the answer could not be read, and then works from the fast lap the car
    // already had.
    SetFastLapData(car);
}
