#include "windows/laps/LapWindows.h"

#include <gtest/gtest.h>

namespace {

// The lap windows are in the window table before any test makes a main window: its menus read the table
// once.
class LapWindowsInstalled : public ::testing::Environment
{
public:
    void SetUp() override { InstallLapWindows(); }
};

const ::testing::Environment *const installed = ::testing::AddGlobalTestEnvironment(new LapWindowsInstalled);

} // namespace
