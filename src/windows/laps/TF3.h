#pragma once

#include "common/Colors.h"
#include "windows/laps/LapWindow.h"

class TfrmMain;

// The lap times window.
class TF3 : public LapWindow
{
    Q_OBJECT

public:
    explicit TF3(TfrmMain &main);

    // The text colour of cells marked as tow laps, kept as "TowLapColor".
    TColor TowLapColor = 0x808080;

protected:
    void loadOwnSettings(const IniFile &settings, const QString &section) override;
    void saveOwnSettings(IniFile &settings, const QString &section) const override;
};
