/*
 * Both pointers start null, meaning that no table is attached.
 */
#include "session/CrossingRows.h"

SectionLogRows *SectionLogTable = nullptr;
CrossingLogStore *LineCrossingLogTable = nullptr;
