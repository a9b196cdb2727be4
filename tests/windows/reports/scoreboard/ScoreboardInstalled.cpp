#include "windows/race/RaceWindows.h"
#include "windows/reports/ReportWindows.h"

#include <gtest/gtest.h>

namespace {

// The scoreboard is in the window table before any test makes a main window: its menus read the table once.
class ScoreboardInstalled : public ::testing::Environment
{
public:
    void SetUp() override
    {
        InstallRaceWindows();
        InstallReportWindows();
    }
};

const ::testing::Environment *const installed = ::testing::AddGlobalTestEnvironment(new ScoreboardInstalled);

} // namespace
