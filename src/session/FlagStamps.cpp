#include "session/FlagStamps.h"

void ApplyFlagPeriods()
{
}
