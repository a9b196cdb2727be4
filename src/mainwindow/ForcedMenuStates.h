#pragma once

#include <QList>
#include <QString>
#include <optional>

class MainMenu;

// What start-up sets on an item whatever the settings file restored: items this edition hides, and the
// options that always start in one state (docking locked, database writing on, ...).
struct ForcedMenuState
{
    QString name;
    std::optional<bool> visible;
    std::optional<bool> enabled;
    std::optional<bool> checked;
};

const QList<ForcedMenuState> &ForcedMenuStates();

// Applies the states by name, without running the items' handlers; a name the menu lacks is skipped.
void ApplyForcedMenuStates(const MainMenu &menu, const QList<ForcedMenuState> &states = ForcedMenuStates());
