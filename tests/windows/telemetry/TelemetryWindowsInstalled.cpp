#include "windows/telemetry/TelemetryWindows.h"

#include <gtest/gtest.h>

namespace {

// The gauge windows are in the window table before any test makes a main window: its menus read the table
// once.
class TelemetryWindowsInstalled : public ::testing::Environment
{
public:
    void SetUp() override { InstallTelemetryWindows(); }
};

const ::testing::Environment *const installed =
    ::testing::AddGlobalTestEnvironment(new TelemetryWindowsInstalled);

} // namespace
