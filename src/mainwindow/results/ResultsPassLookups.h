#pragma once

#include "mainwindow/results/ClassNeighbours.h"
#include "mainwindow/results/LogoPictures.h"

#include <optional>

// What the cells of a results refresh pass look up once for the whole pass rather than once per cell: the
// class neighbours in the running order (taken at their first use in the pass) and the logo pictures
// (remembered across passes by the shelf). The row writer hands it to the writers inside a pass only.
class ResultsPassLookups
{
public:
    // A new pass: the running order may have changed since the last one; one look at the logo folder.
    void beginPass();
    // The pass itself changed the running order: its class neighbours are taken again at their next use.
    void orderChanged() { m_classes.reset(); }

    ClassNeighbours classNeighbours(const TCompetitorInfo &car);
    LogoPicture logo(const QString &name) { return m_logos.picture(name); }

private:
    std::optional<ClassNeighbourIndex> m_classes;
    LogoShelf m_logos;
};
