#pragma once

#include "windows/laps/LapWindow.h"

class TfrmMain;

// The split analysis window (fastest splits).
class TF1 : public LapWindow
{
    Q_OBJECT

public:
    explicit TF1(TfrmMain &main);
};
