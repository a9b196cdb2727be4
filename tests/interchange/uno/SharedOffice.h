#pragma once

#include "support/HeadlessOffice.h"

// The one headless office this test program starts, on first use, and stops when the program ends. Null when
// no office is installed (`skip` says so) or when it did not start (the calling test fails with the reason).
HeadlessOffice *SharedOffice(QString *skip);
