#pragma once

#include <QString>

// Whether the office that `program` starts (a name on the PATH or a path) can show documents in windows:
// its build without windows has no window-system plug-in beside the program and ends itself when asked to
// load a document visibly.
bool OfficeShowsWindows(const QString &program);
