#include "session/CrossingLogSave.h"

bool SaveLineCrossingsToDatabase(const ProgressCallback &progress)
{
    Q_UNUSED(progress);
    return true;
}
