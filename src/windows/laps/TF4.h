#pragma once

#include "windows/laps/LapWindow.h"

class TfrmMain;

// The best lap analysis window (fastest laps).
class TF4 : public LapWindow
{
    Q_OBJECT

public:
    explicit TF4(TfrmMain &main);
};
