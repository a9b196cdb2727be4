#pragma once

#include "bridgesim/RecordStore.h"

#include <QStringView>

namespace bridgesim {

// The answer to a "$REFRESH": every kept record of the asked kinds of one run, kind by kind, each kind as
// collection lines between "#Comment Sending <n> <Kind>." and "#Comment <Kind> sent", the whole ended by
// "#Comment REFRESH COMPLETE" (or "#Comment TrackInfo Complete." for the track information). The lines are
// made as they are taken, so a refresh of a long race costs no memory; the count of each kind is fixed
// when its first line is taken.
class RefreshBurst
{
public:
    // `object`: the refresh command's object word (upper case), empty for everything. A word the helper
    // has nothing for gives only the closing comment.
    RefreshBurst(const RecordStore &store, qint64 run, QStringView object, bool withRecords = true);

    bool next(QByteArray &line);

    // The record types, in the order a refresh of everything sends them.
    static const QList<QByteArray> &allTypes();
    // "Laps", "LineCrossings", "Weather", "Series" ...
    static QByteArray kindName(const QByteArray &type);

private:
    struct Step
    {
        QByteArray type; // empty: the comment in `comment`
        QByteArray comment;
    };

    const RecordStore &m_store;
    qint64 m_run;
    QList<Step> m_steps;
    int m_step = 0;
    int m_phase = 0; // 0: the start comment, 1: the records, 2: the end comment
    int m_index = 0;
    int m_globalCount = 0;
    int m_runCount = 0;
};

} // namespace bridgesim
