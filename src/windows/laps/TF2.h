#pragma once

#include "windows/laps/LapWindow.h"

class TfrmMain;

// The trap speeds window.
class TF2 : public LapWindow
{
    Q_OBJECT

public:
    explicit TF2(TfrmMain &main);
};
