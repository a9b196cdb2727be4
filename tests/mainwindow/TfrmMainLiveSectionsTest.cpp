#include "mainwindow/LiveSectionsPage.h"
#include "mainwindow/TfrmMain.h"
#include "platform/widgets/StringGridView.h"
#include "session/OrderTestModel.h"

#include <QAction>

// The main window's Live Sections page follows the live sections popup's commands.
class TfrmMainLiveSectionsTest : public OrderTestModel
{
protected:
    void SetUp() override
    {
        OrderTestModel::SetUp();
        for (const char *name : {"S1", "S2", "S3"}) {
            TSectionData section;
            section.Name = QString::fromLatin1(name);
            section.Type = QStringLiteral("S");
            Track.SectionList.append(section);
        }
    }
};

TEST_F(TfrmMainLiveSectionsTest, PopupCommandsRebuildTheColumns)
{
    TfrmMain window;
    LiveSectionsPage &page = *window.liveSectionsPage();
    GridModel &live = page.liveModel();
    EXPECT_EQ(&window.liveSectionsModel(), &live);
    live.setColumnCount(5);
    window.menuItem(QStringLiteral("mnuResetLiveSectionColumns"))->trigger();
    EXPECT_GE(live.findTitle(QStringLiteral("DS3")), 0);
    EXPECT_EQ(page.fastestModel().columnCount(), live.columnCount()) << "the best splits columns follow";

    const int time = live.findTitle(QStringLiteral("Time"));
    window.PopupGrid = page.sgdLiveSections;
    window.SelectedColumn = time;
    window.menuItem(QStringLiteral("mnuShowColumnAsSpeed"))->trigger();
    EXPECT_EQ(live.title(time), QStringLiteral("LapSpeed"));
    window.PopupGrid = nullptr;
    window.menuItem(QStringLiteral("mnuShowColumnAsSpeed"))->trigger();
    EXPECT_EQ(live.title(time), QStringLiteral("LapSpeed")) << "only a column of this grid switches";
}
