#include "windows/laps/TF2.h"

TF2::TF2(TfrmMain &)
    : LapWindow(LapWindowRowOf(LapWindowKind::F2))
{
}
