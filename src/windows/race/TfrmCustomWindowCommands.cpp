/*
 * Asks the questions behind the clock window's commands and puts the answers into m_state, the
 * label and the caption. Countdown and penalty targets are held as fractions of a day, while pit
 * and green times are held as ticks, which are milliseconds times TicksPerMs. A command for one
 * kind of clock selects its type first and only then asks, so the answers belong to the type now
 * shown. The penalty works in two steps: SetPenaltyClock stores a duration, and startPenalty later
 * turns it into a target. The commands for title, font, colour, transparency and stages end by
 * writing the settings.
 */
#include "common/NumberText.h"
#include "common/TimeText.h"
#include "platform/Dialogs.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "ui/grid/CellStyle.h"
#include "windows/race/TfrmCustomWindow.h"

#include <QLabel>
#include <QLocale>
#include <QTime>
#include <cmath>

// The popup's commands: the look of the clock and the questions each kind of clock asks.

namespace {

// Falls back to 1 when the session gives no positive factor, because callers divide by the result
// as well as multiply by it.
int liveTicksPerMs()
{
    return LiveSessionInfo.TicksPerMs > 0 ? LiveSessionInfo.TicksPerMs : 1;
}

// Keeps a window faintly visible whatever percentage is typed: 0 % would give alpha 0 and a clock
// nobody can find, so 10 of 255 is the floor.
constexpr int LeastAlpha = 10;
constexpr int MostStages = 100;

QString liveTimeOfDayText()
{
    QString text = LiveSessionInfo.TimeOfDayText;
    // One star is cut out so that the rest can be read as a time or put in a caption: "14:05:00*"
    // becomes "14:05:00".
    const qsizetype star = text.indexOf(u'*');
    if (star >= 0)
        text.remove(star, 1);
    return text;
}

// The live time of day as a fraction of a day; none when the heartbeat's text cannot be read.
std::optional<double> liveTimeOfDay()
{
    const std::optional<double> seconds = ReadTimeTextSeconds(liveTimeOfDayText());
    if (!seconds)
        return std::nullopt;
    // A day has 86400 seconds, so 6:00:00 gives 21600 / 86400 = 0.25.
    return *seconds / 86400;
}

// A time of day typed with AM or PM ("3:15 PM") as a fraction of a day.
std::optional<double> readClockTime(const QString &text)
{
    const QString trimmed = text.trimmed().toUpper();
    // The first format that fits wins. "3 PM" fails on the four formats with minutes and is taken
    // by "h AP", which gives 15:00, or 0.625 of a day. A text without AM or PM fits none of them.
    for (const char *format : {"h:mm:ss AP", "h:mm AP", "h:mm:ssAP", "h:mmAP", "h AP"}) {
        const QTime time = QTime::fromString(trimmed, QString::fromLatin1(format));
        if (time.isValid())
            return time.msecsSinceStartOfDay() / 86400000.0;
    }
    return std::nullopt;
}

void showError(const QString &text)
{
    Dialogs::current().message(QStringLiteral("Clock"), text, Dialogs::Icon::Error, Dialogs::Button::Ok);
}

} // namespace

// The answer goes into the shared LiveSessionInfo, not into m_state, so it is not private to this
// window.
void TfrmCustomWindow::askSessionDuration()
{
    const QString answer = Dialogs::current().inputBox(
        QStringLiteral("Session Duration"), QStringLiteral("Enter Session Duration (h:mm:ss)"),
        SecondsToTimeText(LiveSessionInfo.SessionLengthSeconds, true, 3));
    LiveSessionInfo.SessionLengthSeconds = TimeTextToSeconds(answer);
}

// Both values are held in ticks but shown and typed as times. With 10 ticks per millisecond, 45
// seconds is 45000 ms and is stored as 450000.
void TfrmCustomWindow::askPitLaunchTimes()
{
    const int u = liveTicksPerMs();
    // A value whose ticks do not fit 32 bits is refused; the value already held stays.
    const auto ask = [&](const QString &title, const QString &prompt, qint64 &value) {
        const QString answer =
            Dialogs::current().inputBox(title, prompt, SecondsToTimeText(value / 1000.0 / u, true, 3));
        // Widened to 64 bits before the multiplication, so that a long time reaches the check
        // below as its true size instead of wrapping round. At 10 ticks per millisecond the limit
        // is about 59 hours 39 minutes.
        const qint64 ticks = qint64(TimeTextToMs(answer)) * u;
        if (ticks > INT32_MAX) {
            Dialogs::current().message(title, answer + QStringLiteral(" is too long a time."),
                                       Dialogs::Icon::Error, Dialogs::Button::Ok);
            return false;
        }
        value = ticks;
        return true;
    };
    // The second question follows only when the first answer was accepted. The caption below is
    // rebuilt in both cases, from whatever values are then held.
    if (ask(QStringLiteral("Minimum REQUIRED Pit Stop Time"),
            QStringLiteral("Enter Minimum Required Pit Stop Time"), m_state.MinPitStopTime))
        ask(QStringLiteral("Pit Box To Pit Out Time"), QStringLiteral("Pit Box To Pit Out Time"),
            m_state.BoxToOutTime);
    setWindowTitle(PitLaunchCaption(m_state.FollowCar, m_state.MinPitStopTime, m_state.BoxToOutTime, u));
}

// Works from m_state.background and not from the BackColor of the last call, so it can be run
// again after each change of font.
void TfrmCustomWindow::adjustBackColor()
{
    // The background, not the text, moves away from a text colour too close in brightness.
    m_state.BackColor = ReadableTextColor(m_state.font, m_state.background);
    setLabelColours(m_state.BackColor, m_state.font);
}

// m_alpha keeps the 0 to 255 value, from which the transparency box works out its percentage. Qt
// wants 0.0 to 1.0, so 128 becomes about 0.5.
void TfrmCustomWindow::setAlpha(int alpha)
{
    m_alpha = alpha;
    setWindowOpacity(alpha / 255.0);
}

// A preset is only a proposal: it still goes through the box, where the user can change it.
// Without one the present caption is offered.
void TfrmCustomWindow::mnuTitleClick(const QString &preset)
{
    const QString title = preset.isEmpty() ? windowTitle() : preset;
    setWindowTitle(Dialogs::current().inputBox(QStringLiteral("Title"), QStringLiteral("Title"), title));
    WriteSettings();
}

void TfrmCustomWindow::mnuFontClick()
{
    const QFont current = m_label->font();
    const Dialogs::Font initial{current.family(), current.pointSize(), current.bold(),
                                current.italic(), current.underline(), current.strikeOut()};
    if (const std::optional<Dialogs::Font> chosen =
            Dialogs::current().chooseFont(QStringLiteral("Font"), initial)) {
        QFont font(chosen->family, chosen->pointSize);
        font.setBold(chosen->bold);
        font.setItalic(chosen->italic);
        m_label->setFont(font);
        setFont(font);
        adjustBackColor();
        const QFontMetrics metrics(font);
        // What the window needs around the label. Adding it to the wanted label size gives the
        // window size: a sample 200 wide and 40 high with a frame of 10 by 30 makes 200 + 5 + 10 =
        // 215 by 70.
        const QSize frame = size() - m_label->size();
        resize(frame +
               QSize(metrics.horizontalAdvance(FitSample(m_type, m_label->text())) + 5, metrics.height()));
    }
    WriteSettings();
}

void TfrmCustomWindow::mnuColorClick()
{
    if (const std::optional<qint32> colour =
            Dialogs::current().chooseColor(QStringLiteral("Color"), m_state.BackColor)) {
        // Here the picked background stands and the text colour gives way, the reverse of
        // adjustBackColor.
        setLabelColours(*colour, ReadableTextColor(*colour, m_state.font));
        m_state.BackColor = *colour;
    }
    WriteSettings();
}

void TfrmCustomWindow::mnuTransparencyClick()
{
    // 100 stands for alpha 255, a fully opaque window, and lower numbers let more show through.
    const QString answer =
        Dialogs::current().inputBox(QStringLiteral("Transparency"), QStringLiteral("Transparency (0-100%)"),
                                    QString::number(std::lround(m_alpha * 100 / 255.0)));
    const std::optional<qint32> percent = ReadInt32(answer);
    if (!percent || *percent < 0 || *percent > 100) {
        showError(u'"' + answer + QStringLiteral("\" is not a transparency from 0 to 100."));
        return;
    }
    // 50 gives 127.5, rounded to 128, which the box shows as 50 again next time. 2 gives 5 and is
    // raised to the floor of 10, which then shows as 4.
    setAlpha(std::max(LeastAlpha, int(std::lround(*percent * 255 / 100.0))));
    WriteSettings();
}

void TfrmCustomWindow::SetNumberofStages()
{
    const QString answer = Dialogs::current().inputBox(
        QStringLiteral("Set Number of Color Stages"),
        QStringLiteral("Enter number of color stages to define."), QString::number(m_state.Stages.size()));
    const std::optional<qint32> count = ReadInt32(answer);
    // A typo must not ask for stages without end.
    if (!count || *count < 0 || *count > MostStages) {
        showError(u'"' + answer + QStringLiteral("\" is not a valid number of stages. Please try again."));
        return;
    }
    // The questions fill a copy, so a bad number halfway leaves the stages in use untouched.
    // Stages already defined keep their values as defaults, a smaller count drops those at the
    // end, and 0 skips the loop and clears the list.
    QList<TStages> stages = m_state.Stages;
    stages.resize(*count);
    for (qsizetype i = 0; i < stages.size(); ++i) {
        const QString typed =
            Dialogs::current()
                .inputBox(QStringLiteral("Stage %1").arg(i + 1),
                          QStringLiteral("Enter time to change background color. Enter from "
                                         "lowest to hightest value."),
                          QString::number(stages[i].Time))
                .trimmed();
        bool ok = false;
        const double time = QLocale().toDouble(typed, &ok);
        if (!ok) {
            showError(u'"' + typed + QStringLiteral("\" is not a number."));
            return;
        }
        stages[i].Time = time;
        // Cancelling the colour box keeps the stage's colour and goes on to the next stage.
        if (const std::optional<qint32> colour =
                Dialogs::current().chooseColor(QStringLiteral("Stage %1").arg(i + 1), stages[i].Color))
            stages[i].Color = *colour;
    }
    m_state.Stages = stages;
    WriteSettings();
}

void TfrmCustomWindow::SetFollowCar()
{
    if (m_state.FollowCar.isEmpty())
        m_state.FollowCar = TeamCar.Number;
    const QString answer =
        Dialogs::current()
            .inputBox(QStringLiteral("Set Follow Car"),
                      QStringLiteral("Enter Car Nr to follow, blank to reset to TeamCar"), m_state.FollowCar)
            .trimmed();
    // A blank answer and the team car's own number both select the team car, without a search
    // among the competitors.
    if (answer.isEmpty() || answer == TeamCar.Number) {
        m_state.FollowCar = TeamCar.Number;
        return;
    }
    // A car not seen yet is added, so the timer can wait for it.
    if (FindCompetitor(answer, -1, true) >= 0)
        m_state.FollowCar = answer;
}

void TfrmCustomWindow::Exit()
{
    // The flag marks a clock that the map has hidden. One closed by the user must not count as
    // such, so it is cleared before hide().
    m_hiddenByMap = false;
    m_timer.stop();
    // A penalty still waiting for green is given up with the window.
    m_penaltyWaiting = false;
    hide();
}

void TfrmCustomWindow::SetCountdownToClock()
{
    SetClockType(ClockType::CountdownTo);
    // Zero means that no target is held yet, so the present time of day is offered instead.
    if (m_state.TargetTime == 0)
        m_state.TargetTime = liveTimeOfDay().value_or(0);
    // A target can lie past midnight and exceed 1, so only its fraction is shown: 1.25 gives
    // 21600000 ms, or 6:00. The remainder catches a fraction that rounds up to a full 86400000 ms,
    // which is no valid QTime, and turns it into 0.
    const QTime shown = QTime::fromMSecsSinceStartOfDay(
        int(std::llround((m_state.TargetTime - std::floor(m_state.TargetTime)) * 86400000) % 86400000));
    const QString answer = Dialogs::current().inputBox(
        QStringLiteral("Countdown to.."),
        QStringLiteral("Set Target time. Include AM/PM for TOD versus ElapsedTime."),
        shown.toString(QLocale().timeFormat(QLocale::LongFormat)));
    setWindowTitle(QStringLiteral("Countdown to ") + answer);
    // The letters choose between two kinds of target. "3:15 PM" sets ReferenceTime to -1 and
    // TargetTime to about 0.635, while "1:30:00" sets TargetTime to 0 and ReferenceTime to 5400000
    // ms.
    if (answer.contains(u'A') || answer.contains(u'P') || answer.contains(u'M')) {
        m_state.ReferenceTime = -1;
        const std::optional<double> target = readClockTime(answer);
        if (!target) {
            showError(QStringLiteral("Error setting Target Time, please re-enter"));
            return;
        }
        m_state.TargetTime = *target;
    } else {
        m_state.TargetTime = 0;
        m_state.ReferenceTime = TimeTextToMs(answer);
    }
    // Offers the new caption for editing and, through mnuTitleClick, writes the settings.
    mnuTitleClick(windowTitle());
}

void TfrmCustomWindow::SetCountDownFromClock()
{
    SetClockType(ClockType::CountDownFrom);
    // Read once for both the default target and the time left, so with no target held the box
    // offers exactly zero. With a target of 0.50 at 0.49 it offers 0.01 * 86400 = 864 seconds.
    const std::optional<double> asked = liveTimeOfDay();
    if (m_state.TargetTime == 0)
        m_state.TargetTime = asked.value_or(0);
    const std::optional<QString> answer = Dialogs::current().input(
        QStringLiteral("Countdown from.."), QStringLiteral("h:mm:ss"),
        SecondsToTimeText((m_state.TargetTime - asked.value_or(0)) * 86400, false, 3));
    // The count starts when the answer is taken, not when the box opened; a cancelled box keeps the
    // target it offered instead of moving it on by the time the box stood open.
    if (answer) {
        const std::optional<double> now = liveTimeOfDay();
        const qint64 ms = TimeTextToMs(*answer);
        // Without a readable time of day there is nothing to count from, and a count must be
        // shorter than a day. Either failure leaves TargetTime as it was before the answer.
        if (!now || ms >= 86400000) {
            showError(QStringLiteral("Error setting Countdown Clock, please re-enter"));
            return;
        }
        // Five minutes typed at noon give 0.5 + 300000 / 86400000, about 0.5035. Shortly before
        // midnight the sum passes 1.
        m_state.TargetTime = *now + ms / 86400000.0;
    }
    mnuTitleClick();
}

void TfrmCustomWindow::SetPenaltyClock()
{
    SetClockType(ClockType::PenaltyClock);
    const std::optional<double> now = liveTimeOfDay();
    QString preset;
    // A target already held is offered as the time left to it; the fixed presets serve only when
    // there is none.
    if (m_state.TargetTime != 0)
        preset = SecondsToTimeText((m_state.TargetTime - now.value_or(0)) * 86400, false, 3);
    else
        preset = LiveSessionInfo.SessionCode.size() >= 2 && LiveSessionInfo.SessionCode.startsWith(u'A')
                     ? QStringLiteral("4:00")
                     : QStringLiteral("8:00");
    const QString answer =
        Dialogs::current().inputBox(QStringLiteral("Penalty Clock"), QStringLiteral("h:mm:ss"), preset);
    const qint64 ms = TimeTextToMs(answer);
    if (!now || ms >= 86400000) {
        showError(QStringLiteral("Error setting Countdown Clock, please re-enter"));
        return;
    }
    // The clock waits for green without holding the program: each tick looks at the flag.
    setWindowTitle(QStringLiteral("Penalty Clock - WAITING FOR GREEN"));
    m_label->setText(answer);
    // Only the length is stored, since the target depends on the moment the green comes.
    m_penaltyDuration = ms / 86400000.0;
    m_penaltyWaiting = true;
}

// Ends the waiting first, so that one penalty starts once, and counts from the time of day at this
// call rather than from when the duration was typed.
void TfrmCustomWindow::startPenalty()
{
    m_penaltyWaiting = false;
    m_state.TargetTime = liveTimeOfDay().value_or(0) + m_penaltyDuration;
    setWindowTitle(QStringLiteral("Penalty Clock - started at: ") + liveTimeOfDayText());
}

void TfrmCustomWindow::setGuaranteedGreenTime()
{
    SetClockType(ClockType::GuaranteedGreenTime);
    const int u = liveTicksPerMs();
    const TSessionInfo &live = LiveSessionInfo;
    m_state.ReferenceTime = 0;
    if (live.GreenSeconds != 0) {
        // Under green, GreenSeconds lacks the stretch now running, so the time since the flag
        // began is added: 600 + 2000 elapsed - 1700 at the flag's start = 900 seconds.
        const double green = live.TrackStatus.startsWith(u'G')
                                 ? live.GreenSeconds + live.ElapsedSeconds - live.FlagStartSeconds
                                 : live.GreenSeconds;
        const QString answer =
            Dialogs::current().inputBox(QStringLiteral("Reset Green Time Start Point"),
                                        QStringLiteral("Enter the Current Green Time to calculate from."),
                                        SecondsToTimeText(green, false, 3));
        // Kept as a double until its size is checked. A start point whose ticks do not fit 32 bits
        // is replaced by the session's own GreenSeconds.
        const double ticks = std::trunc(TimeTextToSeconds(answer) * 1000 * u);
        m_state.ReferenceTime =
            std::fabs(ticks) <= INT32_MAX ? qint64(ticks) : qint64(live.GreenSeconds * 1000 * u);
    }
    const QString amount = Dialogs::current().inputBox(
        QStringLiteral("Guaranteed Green Time"), QStringLiteral("Enter amount of Guaranteed Green Time"),
        SecondsToTimeText(m_state.GuaranteedGreenAmount / double(u) / 1000, false, 3));
    m_state.GuaranteedGreenAmount = qint64(TimeTextToMs(amount)) * u;
    const auto text = [u](qint64 ticks) { return SecondsToTimeText(ticks / 1000.0 / u, true, 0); };
    const QString initial = QStringLiteral(" (initial Green Time: ") + text(m_state.ReferenceTime) + u')';
    // A start point below one tick means counting from zero, so the caption then leaves out the
    // initial green time.
    const bool fromStart = m_state.ReferenceTime < 1;
    if (m_state.GuaranteedGreenAmount == 0)
        setWindowTitle(fromStart ? QStringLiteral("Guaranteed Green Time")
                                 : QStringLiteral("Guaranteed Green Time") + initial);
    else
        setWindowTitle(QStringLiteral("Guaranteed Green Time ") + text(m_state.GuaranteedGreenAmount) +
                       (fromStart ? QString() : initial));
    if (isVisible())
        m_timer.start();
}

void TfrmCustomWindow::SetDuration()
{
    askSessionDuration();
}
