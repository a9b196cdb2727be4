#include "maps/window/MapWindows.h"

#include <gtest/gtest.h>

namespace {

// The map windows are in the window table before any test makes a main window: its menus read the table
// once.
class MapWindowsInstalled : public ::testing::Environment
{
public:
    void SetUp() override { InstallMapWindows(); }
};

const ::testing::Environment *const installed = ::testing::AddGlobalTestEnvironment(new MapWindowsInstalled);

} // namespace
