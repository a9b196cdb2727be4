#include "windows/reports/ReportWindows.h"

#include <gtest/gtest.h>

namespace {

// The report windows are in the window table before any test makes a main window: its menus read the
// table once.
class ReportWindowsInstalled : public ::testing::Environment
{
public:
    void SetUp() override { InstallReportWindows(); }
};

const ::testing::Environment *const installed =
    ::testing::AddGlobalTestEnvironment(new ReportWindowsInstalled);

} // namespace
