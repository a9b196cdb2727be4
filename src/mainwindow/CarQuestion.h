#pragma once

#include <QString>
#include <functional>

struct TCompetitorInfo;

// Asks for a car number, as the test commands do: a blank answer (or a cancelled box) runs `everyCar` on every
// competitor and gives nullptr, an unknown number gives nullptr, a known one its competitor.
TCompetitorInfo *AskCarOrEveryCar(const QString &title, const QString &prompt,
                                  const std::function<void(TCompetitorInfo &)> &everyCar);
