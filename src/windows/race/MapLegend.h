#pragma once

#include "common/Colors.h"
#include "session/CompetitorInfo.h"
#include "session/OrderRecords.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <functional>

// What the legend window draws: the primary map's marker shapes with sample car numbers and labels, then
// colour bars for the track, the two flags and the pit lane, in columns that wrap when the window is low.

enum class LegendSymbol { Diamond, Circle, Square };

struct LegendRow
{
    LegendSymbol symbol = LegendSymbol::Circle;
    QPoint centre;
    TColor fill = clWhite;
    QString sample; // a car number written on the symbol; empty: none
    QString label;
    QPoint labelAt; // top left
};

// A colour band with its label written on it; bands of one column lie two pixels apart.
struct LegendBar
{
    QString label;
    int left = 0;
    int centreY = 0;
    int width = 0;
    int height = 0;
    TColor fill = clWhite;
    QPoint labelAt; // left, and the bar's centre line: the text is centred on it
};

struct LegendInput
{
    int symbolSize = 0; // s
    int clientHeight = 0;
    QString sessionType;
    bool highlightLeaderInPQ = false;
    bool hidePitCars = false;
    bool trackFlag = false; // "Track Color=Flag"
    TColor leaderColor = clLime;
    TColor defaultCarColor = clWhite;
    TColor pitColor = clSilver;
    TColor slowColor = clYellow;
    TColor trackColor = clSilver;
    TColor bgColor = clBlack;
    const TArrayOfScoreboard *results = nullptr;
    const ArrayOfCompetitors *cars = nullptr;
    std::function<int(const QString &)> textWidth;
};

struct LegendPlan
{
    QList<LegendRow> rows;
    QList<LegendBar> bars;
};

// s: three quarters of the text height, halves to even.
int LegendSymbolSize(int textHeight);
LegendPlan LegendLayout(const LegendInput &input);
// White on a dark fill, black on a light one.
TColor ContrastColour(TColor fill);
