#pragma once

#include "bridgesim/TimedRecord.h"

#include <QHash>
#include <QList>

namespace bridgesim {

// What the helper knows of each run, for sending it again: the latest record of every key, by run and type,
// in the order the keys first came.
class RecordStore
{
public:
    void keep(const TimedRecord &record);
    int count(qint64 run, const QByteArray &type) const;
    QByteArray json(qint64 run, const QByteArray &type, int index) const;

private:
    struct Records
    {
        QList<QByteArray> json;
        QHash<QByteArray, int> index;
    };

    const Records *records(qint64 run, const QByteArray &type) const;

    QHash<qint64, QHash<QByteArray, Records>> m_runs;
};

} // namespace bridgesim
