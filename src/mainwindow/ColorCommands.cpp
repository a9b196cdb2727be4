/*
 * Each colour command hands its own setting by reference to one shared helper, which overwrites it
 * only after a confirmed choice.
 */
#include "mainwindow/ColorCommands.h"

#include "mainwindow/DisplaySettings.h"
#include "platform/Dialogs.h"

bool ChooseSettingColor(const QString &title, TColor &setting)
{
    const std::optional<qint32> chosen = Dialogs::current().chooseColor(title, setting);
    // Tests whether a value is present, so a chosen colour of 0 still counts.
    if (chosen)
        setting = *chosen;
    return chosen.has_value();
}

void SetPersonalBestColor()
{
    ChooseSettingColor(QStringLiteral("Personal Best Color"), PersonalBestColor);
}

void SetLappedCarColor()
{
    ChooseSettingColor(QStringLiteral("Lapped Car Color"), LappedCarColor);
}

void SetTeamCarColor()
{
    ChooseSettingColor(QStringLiteral("Team Car Color"), TeamCarColor);
}

void SetFlashColor()
{
    ChooseSettingColor(QStringLiteral("Flash Color"), MainForm.FlashColor);
}
