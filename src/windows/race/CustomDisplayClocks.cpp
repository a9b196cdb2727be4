// The clocks that count to or from a time: countdown, stage colours, penalty and guaranteed green time.
#include "common/NumberText.h"
#include "common/TimeText.h"
#include "windows/race/CustomDisplay.h"
#include "windows/race/CustomDisplayReadings.h"

#include <cmath>

using namespace customdisplay;

namespace {

// The time of day of the display copy as a fraction of a day.
double nowOfDay(const TSessionInfo &session)
{
    QString text = session.TimeOfDayText;
    const qsizetype star = text.indexOf(u'*');
    // The mark is taken out of a copy before parsing; the session's own text keeps it.
    if (star >= 0)
        text.remove(star, 1);
    return TimeTextToSeconds(text) / 86400.0;
}

// |a - b| within one day, in seconds with milliseconds; whole days are dropped.
double withinDaySeconds(double a, double b)
{
    const double days = std::fabs(a - b);
    // Rounding can lift a fraction just under one day to 86400000 ms, and the remainder turns that
    // into 0. Values of 45000.75 and 45002.00 differ by 1.25 days and give 21600 seconds. The sign
    // is lost here, so callers compare the two times themselves.
    const qint64 ms = std::llround((days - std::floor(days)) * 86400000.0) % 86400000;
    return ms / 1000.0;
}

double greenSoFar(const TSessionInfo &session)
{
    if (flagLetter(session) == u'G')
        return session.GreenSeconds + session.ElapsedSeconds - session.FlagStartSeconds;
    return session.GreenSeconds;
}

} // namespace

std::optional<double> CountdownValue(const DisplayInputs &in, CustomWindowState &state)
{
    // A pending target of 5400000 ms stands still at 5400 seconds until the live session has a
    // start. It is then placed once as a date and time, and counting begins on the following tick.
    if (state.ReferenceTime >= 1 && state.TargetTime == 0) {
        if (in.live.StartDateTime > 0) {
            state.TargetTime = in.live.StartDateTime + state.ReferenceTime / 86400000.0;
            state.ReferenceTime = -1;
            return std::nullopt;
        }
        return state.ReferenceTime / 1000.0;
    }
    if (state.TargetTime <= 0)
        return std::nullopt;
    double now = nowOfDay(in.display);
    if (state.TargetTime > 1) {
        // A target with a date needs a dated present, so the session's current day number is
        // added. If that is zero, the target's own day is borrowed and only the times of day are
        // compared.
        now += std::trunc(in.display.ElapsedSeconds / 86400 + in.display.StartDateTime);
        if (now < 1)
            now += std::trunc(state.TargetTime);
    }
    const double seconds = withinDaySeconds(state.TargetTime, now);
    return now > state.TargetTime ? -seconds : seconds;
}

TColor StageColour(const QList<TStages> &stages, double value, TColor windowColour)
{
    // Stages must be sorted by rising time. With stages at 10, 30 and 60, a value of 20 passes 60
    // and 30, stops at 10 and takes the colour of 30; a value of 60 stops at once and takes the
    // window's colour.
    qsizetype i = stages.size() - 1;
    while (i >= 0 && stages[i].Time > value)
        --i;
    const qsizetype stage = i + 1;
    return stage < stages.size() ? stages[stage].Color : windowColour;
}

DisplayResult PenaltyText(const DisplayInputs &in, const CustomWindowState &state)
{
    const double now = nowOfDay(in.display);
    const double seconds = std::trunc(withinDaySeconds(state.TargetTime, now));
    QString text = compactText(seconds, 3);
    DisplayResult result;
    // Red while the penalty runs, lime with a minus sign once the target has passed.
    if (now > state.TargetTime) {
        text.prepend(u'-');
        result.background = clLime;
    } else {
        result.background = clRed;
    }
    result.label = IntegerPartText(text);
    return result;
}

QString GuaranteedGreenText(const DisplayInputs &in, const CustomWindowState &state)
{
    const TSessionInfo &session = in.display;
    const double run = greenSoFar(session) - tickSeconds(double(state.ReferenceTime), session);
    if (state.GuaranteedGreenAmount != 0) {
        QString text = compactText(tickSeconds(double(state.GuaranteedGreenAmount), session) - run, 0);
        // Green time beyond the guaranteed amount is shown as a surplus: 600 s guaranteed and 615
        // s run give -15, displayed with a plus.
        const qsizetype minus = text.indexOf(u'-');
        if (minus >= 0)
            text[minus] = u'+';
        return text;
    }
    return compactText(flagLetter(session) == u'G' ? run : std::round(run), 0);
}
