#include "maps/window/MapWindows.h"
#include "windows/race/RaceWindows.h"

#include <gtest/gtest.h>

namespace {

// The race windows, and the map windows the clocks and the linear map read, are in the window table before
// any test makes a main window: its menus read the table once.
class RaceWindowsInstalled : public ::testing::Environment
{
public:
    void SetUp() override
    {
        InstallMapWindows();
        InstallRaceWindows();
    }
};

const ::testing::Environment *const installed = ::testing::AddGlobalTestEnvironment(new RaceWindowsInstalled);

} // namespace
