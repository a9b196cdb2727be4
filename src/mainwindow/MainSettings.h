#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <variant>

class IniFile;

// The program-wide keys of the main settings file, once, as a table: where each key lives, how its value is
// written, what a missing key reads as, how a read value is put right, and the setting it fills.

enum class SettingType { Integer, Boolean, Float, Text, Color, Time };

enum class SettingUse {
    Read,      // read at start-up and on a settings load, never written (set by hand or by its own window)
    Write,     // written by the save, read by the layout templates only
    ReadWrite, // both
    ReadWriteKnown, // both, but written only while the setting is not negative (an unknown value)
};

using SettingTarget = std::variant<qint32 *, double *, bool *, QString *, QByteArray *>;

struct MainSettingKey
{
    const char *section;
    const char *key;
    SettingType type;
    // Value of a missing key; an invalid QVariant keeps the setting's current value.
    QVariant defaultValue;
    SettingUse use;
    SettingTarget target;
    // Puts a read value right (a speed of 0 becomes 1, a folder that is gone becomes the data folder).
    QVariant (*adjust)(const QVariant &value) = nullptr;
};

const QList<MainSettingKey> &MainSettingKeys();

// One key of such a table on its own: its value in the file (its default when missing, put right), the
// value given to its setting, and its setting written into the file.
QVariant ReadSettingKey(const IniFile &file, const MainSettingKey &key);
void AssignSetting(const MainSettingKey &key, const QVariant &value);
void WriteSettingKey(IniFile &file, const MainSettingKey &key);

// Reads every readable key of the table into its setting, then the values the main window fixes at every
// load: the report and pit-stop digits, the hold time, the session's ticks per millisecond and the track's
// timeline labels. The grids read their column sets themselves.
void ReadMainSettings(const IniFile &file);

// Writes every writable key of the table into the file in memory; keys it does not know stay as they are.
// The grids write their column sets themselves, dropping the keys of columns they no longer have. The
// caller flushes.
void WriteMainSettings(IniFile &file);

// The track's control-line labels after a map load: a map file named with "_PQ" keeps those of its track
// definition, any other gets "SF" and "SFP"; the in-lap and out-lap sections are always "L4" and "L3".
void SetTrackLabelsForMap(const QString &mapFileName);
