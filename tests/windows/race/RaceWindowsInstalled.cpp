#include "windows/race/RaceWindows.h"

#include <gtest/gtest.h>

namespace {

// The race windows are in the window table before any test makes a main window: its menus read the table
// once.
class RaceWindowsInstalled : public ::testing::Environment
{
public:
    void SetUp() override { InstallRaceWindows(); }
};

const ::testing::Environment *const installed = ::testing::AddGlobalTestEnvironment(new RaceWindowsInstalled);

} // namespace
