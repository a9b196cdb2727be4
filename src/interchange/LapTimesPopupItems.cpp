/*
 * Derives both flags from one test, so the two car items show or hide together.
 */
#include "LapTimesPopupItems.h"

LapTimesPopupItems LapTimesPopupItems::forActive(ActiveControl active)
{
    const bool carRow = active == ActiveControl::CheckBox;
    return {carRow, carRow};
}
