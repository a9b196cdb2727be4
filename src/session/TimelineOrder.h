#pragma once

#include "session/TrackRecords.h"

#include <QList>

// When the track's timelines are put in another order (a timeline message, a track rebuild), everything the
// model keeps per timeline index must move with its line, or a crossing held at index 3 would afterwards
// belong to whatever line stands there now. A move is given as newIndex: newIndex[i] is where the line that
// stood at index i stands now.

// The order an insertion sort gives n lines: newIndex as above, `before(i, j)` saying whether line i must
// stand before line j; a line moves up past the lines it must stand before.
template <class Before> QList<int> SortedLineOrder(int n, Before before)
{
    QList<int> order; // order[k]: the index of the line that goes to k
    for (int i = 0; i < n; ++i) {
        qsizetype k = order.size();
        while (k > 0 && before(i, order[k - 1]))
            --k;
        order.insert(k, i);
    }
    QList<int> newIndex(n);
    for (int k = 0; k < n; ++k)
        newIndex[order[k]] = k;
    return newIndex;
}

// Puts the track's timelines where newIndex says. For the live track every timeline index the model holds
// follows its line: the crossings of every lap record (the cars' laps and lap copies, the session's and the
// classes' laps), the session's and each lap's timeline crossing lists, and each car's last and track line.
void ReorderTimeLines(TTrackData &track, const QList<int> &newIndex);
