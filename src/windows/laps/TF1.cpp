#include "windows/laps/TF1.h"

TF1::TF1(TfrmMain &)
    : LapWindow(LapWindowRowOf(LapWindowKind::F1))
{
}
