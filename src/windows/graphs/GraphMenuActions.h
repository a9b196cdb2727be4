#pragma once

#include "windows/graphs/GraphMenuItems.h"

class GraphWindowState;
class QAction;

// Builds the window's chart popup from GraphMenuItems() and connects every item to its action. A command
// item stays disabled until the window registers its command (GraphWindowState::setCommand).
void BuildGraphMenu(GraphWindowState &window);

// One "Select Section" item for each section of the track whose alias no item there shows yet (compared
// ignoring case and the accelerator mark), in track order: a radio item of `group` that runs the chart menu
// handler. Items made before stay, also when the track changes. SkipTaken (the popup's own step) also
// leaves out an alias whose item name an item there has already ("T1" after "T 1").
enum class SectionNames { AllowTaken, SkipTaken };
void AddSectionItems(GraphWindowState &window, int group, SectionNames names = SectionNames::AllowTaken);
// The name a section item's check mark is saved under: "mnu" and the alias with "-" as "_", without blanks,
// made safe as a file name.
QString SectionItemName(const QString &alias);

// What a click on an item does: the check mark as the item's row says, then its action. Qt toggles a
// checkable item before it reports the click; the mark of one that does not check itself is the chart menu
// handler's to toggle, so Qt's toggle is undone first.
void ClickGraphItem(GraphWindowState &window, QAction *item, GraphMenuItem::Action action);
