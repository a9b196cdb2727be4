#include "windows/laps/TF4.h"

TF4::TF4(TfrmMain &)
    : LapWindow(LapWindowRowOf(LapWindowKind::F4))
{
}
