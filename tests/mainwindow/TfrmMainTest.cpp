#include "mainwindow/TfrmMain.h"

#include "platform/Announcements.h"

#include <QListView>
#include <gtest/gtest.h>

TEST(TfrmMain, CarriesTheProgramTitle)
{
    TfrmMain window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tarvosk Pellumo T&S Analysis Module"));
    EXPECT_EQ(window.objectName(), QStringLiteral("frmMain"));
}

TEST(TfrmMain, ShowsAnnouncementsNewestFirst)
{
    TfrmMain window;
    Announcements::program().clear();
    TfrmMain::InsertAnnouncement(QStringLiteral("Pits are open"));
    TfrmMain::InsertAnnouncement(QStringLiteral("Green flag"));
    QAbstractItemModel *model = window.lstAnnouncements->model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("Green flag"));
    EXPECT_EQ(window.lstAnnouncements->palette().color(QPalette::Base), window.AnnouncementHighlightColor);
    Announcements::program().clear();
}
