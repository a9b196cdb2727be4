#pragma once

#include "common/ProgramEnvironment.h"

// The version registry: one section per program version that ran, named by its version, with
// "FileLocation" (the program file of that version) and "LastUsed"; the section "Application" holds
// settings of other parts of the program and is never a version.

// Records the running version; on the first run of a version, offers to replace an older copy found at
// another place (keeping it as a "_V" backup). False when the replacement launched the new copy or failed.
bool UpdateVersionRegistry(const ProgramEnvironment &environment);

// Erases every version section and registers the running version again; with DeleteFiles, first deletes
// the program copies those sections point to. Always true.
bool ResetVersionRegistry(bool deleteFiles,
                          const ProgramEnvironment &environment = ProgramEnvironment::fromApplication());
