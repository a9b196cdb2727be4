#include "mainwindow/ResultsCommandItems.h"

#include "mainwindow/TfrmMain.h"

#include <QAction>

namespace {

using Check = MenuItemSpec::Check;

void classFilter(TfrmMain &window, QAction &item)
{
    window.classFilterClicked(item);
}

} // namespace

QList<MenuItemSpec> ResultsCommandItems()
{
    return {
        {QStringLiteral("mnuSetTeamCar"), QStringLiteral("Set Team Car []"), QStringLiteral("mnuOptions"), {},
         [](TfrmMain &window, QAction &) { window.setTeamCar(true); }},

        // Results grid popup
        {QStringLiteral("mnuFindCar"), QStringLiteral("Find Car"), QStringLiteral("ppmSessionResults"), {},
         [](TfrmMain &window, QAction &) { window.FindCar(); }},
        {QStringLiteral("mnuResultsSelectAll"), QStringLiteral("Select All"), QStringLiteral("ppmSessionResults"),
         {}, [](TfrmMain &window, QAction &) { window.SelectAllResults(); }},
        {QStringLiteral("mnuResultsClearAll"), QStringLiteral("Clear All"), QStringLiteral("ppmSessionResults"),
         {}, [](TfrmMain &window, QAction &) { window.DeselectAllResults(); }},
        {QStringLiteral("mnuAllClasses"), QStringLiteral("All"), QStringLiteral("mnuClasses"), {}, classFilter,
         Check::Off},
        {QStringLiteral("mnuMyClass"), QStringLiteral("My Class"), QStringLiteral("mnuClasses"), {}, classFilter,
         Check::Off},

        // Live sections popup
        {QStringLiteral("mnuLiveSectionAllClasses"), QStringLiteral("All"), QStringLiteral("mnuLiveSectionClasses"),
         {}, classFilter, Check::Off},
        {QStringLiteral("mnuLiveSectionMyClass"), QStringLiteral("My Class"),
         QStringLiteral("mnuLiveSectionClasses"), {}, classFilter, Check::Off},
        {QStringLiteral("mnuHideCompetitor"), QStringLiteral("Hide Competitor"), QStringLiteral("ppmLiveSections"),
         {}, [](TfrmMain &window, QAction &) { window.HideCompetitor(); }},
    };
}
