/*
 * Plans a refresh as a list of steps in the constructor and then hands it out one line per next()
 * call, until that returns false. A step is either a fixed comment or a record type; a type runs
 * through three phases, its records read from the store by index. The store is held by reference,
 * so it must outlive the burst.
 */
#include "bridgesim/RefreshBurst.h"

#include "bridgesim/TrackRecords.h"

namespace bridgesim {

const QList<QByteArray> &RefreshBurst::allTypes()
{
    static const QList<QByteArray> types = [] {
        QList<QByteArray> all = {"Series", "Event", "Run"};
        all += trackRecordTypes();
        all += QList<QByteArray>{
            "Team",         "Entrant",     "Driver",  "Competitor", "Results",          "Flag",   "Lap",
            "LineCrossing", "SectionTime", "PitStop", "Weather",    "TrackTemperature", "Message"};
        return all;
    }();
    return types;
}

QByteArray RefreshBurst::kindName(const QByteArray &type)
{
    // Series and Results already end in s and Weather takes no plural; TrackTemperature becomes
    // TrackTemperatures.
    if (type.endsWith('s') || type == "Weather")
        return type;
    return type + (type.endsWith('x') ? "es" : "s");
}

RefreshBurst::RefreshBurst(const RecordStore &store, qint64 run, QStringView object, bool withRecords)
    : m_store(store)
    , m_run(run)
{
    const QByteArray word = object.toLatin1().toUpper();
    const bool trackInfo = word == "TRACKINFO";
    if (withRecords) {
        for (const QByteArray &type : allTypes()) {
            const bool track = trackRecordTypes().contains(type);
            if (word.isEmpty() || word == type.toUpper() || (trackInfo && track))
                m_steps.append(Step{type, {}});
            // The track information is complete once its last kind is out.
            if ((word.isEmpty() || trackInfo) && type == trackRecordTypes().last())
                m_steps.append(Step{{}, "#Comment TrackInfo Complete."});
        }
    }
    // Reached when records are switched off: the loop planned nothing, yet the asker still needs
    // the closing comment.
    if (trackInfo && m_steps.isEmpty())
        m_steps.append(Step{{}, "#Comment TrackInfo Complete."});
    if (!trackInfo)
        m_steps.append(Step{{}, "#Comment REFRESH COMPLETE"});
}

bool RefreshBurst::next(QByteArray &line)
{
    while (m_step < m_steps.size()) {
        const Step &step = m_steps[m_step];
        if (step.type.isEmpty()) {
            line = step.comment;
            ++m_step;
            return true;
        }
        const QByteArray kind = kindName(step.type);
        switch (m_phase) {
        case 0:
            // Run 0 holds the records shared by all runs. Keys that arrive after this point are
            // not sent, so the number announced matches the lines that follow.
            m_globalCount = m_store.count(0, step.type);
            m_runCount = m_store.count(m_run, step.type);
            m_index = 0;
            m_phase = 1;
            line = "#Comment Sending " + QByteArray::number(m_globalCount + m_runCount) + ' ' + kind + '.';
            return true;
        case 1:
            if (m_index < m_globalCount + m_runCount) {
                // With 2 shared records and 3 of the run, indexes 0 and 1 read run 0, and 2 to 4
                // read the run's 0 to 2.
                const QByteArray json = m_index < m_globalCount
                                            ? m_store.json(0, step.type, m_index)
                                            : m_store.json(m_run, step.type, m_index - m_globalCount);
                ++m_index;
                line = recordLine(step.type, json, true);
                return true;
            }
            m_phase = 2;
            // The records are used up but this call still owes a line, so it goes straight on to
            // the end comment. A kind without records gets there on its second call.
            Q_FALLTHROUGH();
        default:
            line = "#Comment " + kind + " sent";
            m_phase = 0;
            ++m_step;
            return true;
        }
    }
    return false;
}

} // namespace bridgesim
