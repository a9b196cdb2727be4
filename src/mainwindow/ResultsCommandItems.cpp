/*
 * Describes the results commands as data: a list of menu item specifications, each with its object
 * name, its caption, the menu it belongs to and, for nearly all, the routine a click runs. The
 * routines receive the main window and the clicked item and hold no state of their own; they pass
 * the work straight to a method of the window. Routines shared by several items are named
 * functions, the others are lambdas in the list.
 */
#include "mainwindow/ResultsCommandItems.h"

#include "mainwindow/TfrmMain.h"

#include <QAction>

namespace {

using Check = MenuItemSpec::Check;

// Shared by the "All" and "My Class" items of both class menus, the results grid's and the live
// sections'. The item is passed on because it is the only thing that tells the four apart.
void classFilter(TfrmMain &window, QAction &item)
{
    window.classFilterClicked(item);
}

// Serves the live sections and the best splits popups, with the clicked item telling the window
// which one was meant. The results grid's text copies go through CopyToClipboard instead, whose
// flag selects the CSV form.
void copyText(TfrmMain &window, QAction &item)
{
    window.CopyStringGridToClipboard(item);
}

// Shared by the graphic copy items of all three popups; as with the text copy, the item passed on
// is what distinguishes them.
void copyGraphic(TfrmMain &window, QAction &item)
{
    window.CopyGraphicToClipboard(item);
}

} // namespace

QList<MenuItemSpec> ResultsCommandItems()
{
    // The fields are given by position, so a new row has to keep their order, with {} holding the
    // place of one that is not used. A last name, where given, is the item the new one is put in
    // front of: "mnuExit" for "Main". "AutoSave CSV" has a null routine and only carries a check
    // mark, while "Use System Clock" starts unchecked too but has its toggling done by the window.
    return {
        // "Save CSV" heads the File menu's Save submenu; "Main" stands before "Exit", which ends the menu.
        {QStringLiteral("mnuSaveCSV"), QStringLiteral("Save CSV"), QStringLiteral("mnuSave"), {},
         [](TfrmMain &window, QAction &) { window.SaveCSV(true); }, Check::None, {}, {}, true,
         QStringLiteral("mnuSaveStream")},
        {QStringLiteral("mnuAutoSaveCSV"), QStringLiteral("AutoSave CSV"), QStringLiteral("mnuOptions"), {}, nullptr,
         Check::Off},
        {QStringLiteral("mnuUseSystemClock"), QStringLiteral("Use System Clock"), QStringLiteral("mnuOptions"), {},
         [](TfrmMain &window, QAction &item) { window.toggleMenuItem(&item); }, Check::Off},
        {QStringLiteral("mnuMain"), QStringLiteral("Main"), QStringLiteral("mnuFile"), {},
         [](TfrmMain &window, QAction &) { window.mnuMainClick(); }, Check::None, {}, {}, true,
         QStringLiteral("mnuExit")},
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

        {QStringLiteral("mnuCopyToClipboard"), QStringLiteral("Copy To Clipboard"),
         QStringLiteral("ppmSessionResults"), {}, [](TfrmMain &window, QAction &) { window.CopyToClipboard(false); }},
        {QStringLiteral("mnuCopytoClipboardCSV"), QStringLiteral("Copy to Clipboard (CSV)"),
         QStringLiteral("ppmSessionResults"), {}, [](TfrmMain &window, QAction &) { window.CopyToClipboard(true); }},
        {QStringLiteral("mnuCopyGraphicToClipboard"), QStringLiteral("Copy Graphic To Clipboard"),
         QStringLiteral("ppmSessionResults"), {}, copyGraphic},
        {QStringLiteral("mnuPrintResults"), QStringLiteral("Print"), QStringLiteral("ppmSessionResults"), {},
         [](TfrmMain &window, QAction &) { window.PrintResults(); }},

        // Live sections popup
        {QStringLiteral("mnuLiveSectionAllClasses"), QStringLiteral("All"), QStringLiteral("mnuLiveSectionClasses"),
         {}, classFilter, Check::Off},
        {QStringLiteral("mnuLiveSectionMyClass"), QStringLiteral("My Class"),
         QStringLiteral("mnuLiveSectionClasses"), {}, classFilter, Check::Off},
        {QStringLiteral("mnuHideCompetitor"), QStringLiteral("Hide Competitor"), QStringLiteral("ppmLiveSections"),
         {}, [](TfrmMain &window, QAction &) { window.HideCompetitor(); }},
        {QStringLiteral("mnuCopyLiveSectionsToClipboard"), QStringLiteral("Copy To Clipboard"),
         QStringLiteral("ppmLiveSections"), {}, copyText},
        {QStringLiteral("mnuCopyLiveSectionsGraphicToClipboard"), QStringLiteral("Copy Graphic To Clipboard"),
         QStringLiteral("ppmLiveSections"), {}, copyGraphic},

        // Best splits popup
        {QStringLiteral("mnuCopyFastestSplitsToClipboard"), QStringLiteral("Copy to Clipboard"),
         QStringLiteral("ppmFastestSplits"), {}, copyText},
        {QStringLiteral("mnuCopyFastestSplitsGraphicToClipboard"), QStringLiteral("Copy Graphic To Clipboard"),
         QStringLiteral("ppmFastestSplits"), {}, copyGraphic},
    };
}
