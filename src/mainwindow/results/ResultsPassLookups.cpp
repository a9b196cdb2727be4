/*
 * Builds the class index at the first request after a reset and reuses it until the next.
 */
#include "mainwindow/results/ResultsPassLookups.h"

void ResultsPassLookups::beginPass()
{
    m_classes.reset();
    m_logos.revalidate();
}

ClassNeighbours ResultsPassLookups::classNeighbours(const TCompetitorInfo &car)
{
    if (!m_classes)
        m_classes.emplace();
    return m_classes->find(car);
}
