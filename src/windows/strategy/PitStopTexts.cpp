/*
 * Keeps each past stop's formatted lap and time and formats again only when the stop's lap, stint
 * or ticks differ from those kept. The form has to be set before a pass asks for texts, as a
 * changed form empties the whole store.
 */
#include "windows/strategy/PitStopTexts.h"

#include "common/FormatFixed.h"
#include "common/TimeText.h"

#include <algorithm>

void PitStopTexts::setForm(const Form &form)
{
    if (form == m_form)
        return;
    m_form = form;
    m_cars.clear();
}

const PitStopTexts::Texts &PitStopTexts::Car::stop(int index, int lap, int stint, qint64 ticks)
{
    // The list only grows; new entries start at lap -1, so they match no stop with a real lap.
    if (m_stops.size() <= index)
        m_stops.resize(index + 1);
    Kept &kept = m_stops[index];
    if (kept.lap == lap && kept.stint == stint && kept.ticks == ticks)
        return kept.texts;
    kept.lap = lap;
    kept.stint = stint;
    kept.ticks = ticks;
    kept.texts.lap = QString::number(lap);
    if (m_form.stintLength)
        kept.texts.lap += QStringLiteral("(%1)").arg(stint);
    // At 4 ticks per millisecond, 100000 ticks are 25 seconds; a tick rate below 1 counts as 1.
    const double seconds = double(ticks) / 1000 / std::max(m_form.ticksPerMs, 1);
    kept.texts.time = m_form.minutes ? SecondsToTimeText(seconds, true, m_form.decimals)
                                     : FormatFixed(seconds, 7, m_form.decimals);
    return kept.texts;
}
