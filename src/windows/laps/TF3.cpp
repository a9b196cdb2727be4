#include "windows/laps/TF3.h"

#include "platform/IniFile.h"

TF3::TF3(TfrmMain &)
    : LapWindow(LapWindowRowOf(LapWindowKind::F3))
{
}

void TF3::loadOwnSettings(const IniFile &settings, const QString &section)
{
    TowLapColor = settings.readInteger(section, QStringLiteral("TowLapColor"), TowLapColor);
    LapWindow::loadOwnSettings(settings, section);
}

void TF3::saveOwnSettings(IniFile &settings, const QString &section) const
{
    settings.writeInteger(section, QStringLiteral("TowLapColor"), TowLapColor);
    LapWindow::saveOwnSettings(settings, section);
}
