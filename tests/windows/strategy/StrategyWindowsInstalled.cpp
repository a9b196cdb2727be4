#include "windows/strategy/StrategyWindows.h"

#include <gtest/gtest.h>

namespace {

// The strategy windows are in the window table before any test makes a main window: its menus read the
// table once.
class StrategyWindowsInstalled : public ::testing::Environment
{
public:
    void SetUp() override { InstallStrategyWindows(); }
};

const ::testing::Environment *const installed =
    ::testing::AddGlobalTestEnvironment(new StrategyWindowsInstalled);

} // namespace
