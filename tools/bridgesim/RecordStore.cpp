/*
 * Keeps the latest JSON of each key in a list, with a hash from key to list position. keep()
 * overwrites in place or appends, so positions stay put and a reader can walk by index while
 * records still arrive.
 */
#include "bridgesim/RecordStore.h"

namespace bridgesim {

void RecordStore::keep(const TimedRecord &record)
{
    Records &records = m_runs[record.run][record.type];
    const auto found = records.index.constFind(record.key);
    if (found != records.index.cend()) {
        records.json[*found] = record.json;
        return;
    }
    records.index.insert(record.key, int(records.json.size()));
    records.json.append(record.json);
}

const RecordStore::Records *RecordStore::records(qint64 run, const QByteArray &type) const
{
    const auto types = m_runs.constFind(run);
    if (types == m_runs.cend())
        return nullptr;
    const auto found = types->constFind(type);
    return found == types->cend() ? nullptr : &*found;
}

int RecordStore::count(qint64 run, const QByteArray &type) const
{
    const Records *found = records(run, type);
    return found ? int(found->json.size()) : 0;
}

QByteArray RecordStore::json(qint64 run, const QByteArray &type, int index) const
{
    const Records *found = records(run, type);
    // value() gives an empty array for an index outside the list, the same answer as for an
    // unknown run or type.
    return found ? found->json.value(index) : QByteArray();
}

} // namespace bridgesim
