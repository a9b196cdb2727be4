#pragma once

#include "mainwindow/MainWindowNeighbours.h"

#include <QStringList>

// Time cards that note the cars asked to be shown or added instead of opening windows.
struct FakeTimeCards : TimeCardHooks
{
    bool ShowTimeCard(const QString &number) override
    {
        shown << number;
        return true;
    }
    void AddCar(const QString &number) override { added << number; }
    QStringList shown;
    QStringList added;
};
