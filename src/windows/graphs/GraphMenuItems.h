#pragma once

#include <QFlags>
#include <QKeySequence>
#include <QList>
#include <QString>

// The chart popup `ppmChart` as data: one row per item in menu order. An item's name is the settings key
// its check mark is saved under (separators included) and the name the builders ask for it by.
struct GraphMenuItem
{
    enum Flag {
        Checkable = 0x1,    // carries a check mark: a radio item, an option, a command that toggles its mark
        ChecksItself = 0x2, // checks and unchecks itself when clicked, before its action runs
        Checked = 0x4,      // the states a new window's menu starts in
        Hidden = 0x8,
        Disabled = 0x10,
        Submenu = 0x20,
        Separator = 0x40,
        DefaultItem = 0x80, // drawn bold as the popup's default
    };
    Q_DECLARE_FLAGS(Flags, Flag)

    // What a click runs after the check marks: the chart menu handler (ToggleChartMenuItem), a command the
    // window registers under the item's name (GraphWindowState::setCommand), or nothing.
    enum class Action { None, Toggle, Command };

    QString name;
    QString caption;
    QString parent; // the submenu it hangs in; empty: the popup itself
    int group = 0;  // radio group under its parent: checking one unchecks the others; 0: none
    Flags flags = {};
    Action action = Action::None;
    QKeySequence shortcut = {};

    bool has(Flag flag) const { return flags.testFlag(flag); }
};

Q_DECLARE_OPERATORS_FOR_FLAGS(GraphMenuItem::Flags)

const QList<GraphMenuItem> &GraphMenuItems();
