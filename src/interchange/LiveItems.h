#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <span>

// One item of the "Team Live Export" page: its controls by object name, the cell it starts at, the title
// of its column and its place in the "Populate CELLS" run (its column offset from the Lap item's cell).
struct LiveItem
{
    const char *checkBox;
    const char *caption;
    const char *sheetBox;
    const char *cellEdit;
    const char *defaultCell;
    const char *title;
    bool checked;
    int populateOffset;
};

// A summary item: one cell kept current, without a lap offset.
struct SummaryItem
{
    const char *checkBox;
    const char *caption;
    const char *sheetBox;
    const char *cellEdit;
};

// The live items in title order (the order the page lists them and LiveTitles writes them).
std::span<const LiveItem> LiveItems();
std::span<const SummaryItem> SummaryItems();

// "Populate CELLS": every live item's cell edit after the Lap item's, as (object name, cell text), each in
// the Lap cell's row and the column its offset gives ("C5" puts Driver at D5, "Z1" at AA1).
QList<QPair<QString, QString>> PopulatedCells(const QString &lapCell);
