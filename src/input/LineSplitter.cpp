/*
 * Empties the splitter's state; the scan position must restart together with the pending bytes.
 */
#include "input/LineSplitter.h"

QByteArray LineSplitter::take()
{
    QByteArray rest;
    rest.swap(m_pending);
    m_scanned = 0;
    return rest;
}

qsizetype LineSplitter::takeDroppedCount()
{
    return std::exchange(m_dropped, 0);
}
