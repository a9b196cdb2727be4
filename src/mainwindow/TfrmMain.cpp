#include "mainwindow/TfrmMain.h"

#include "feed/TTimeGear.h"
#include "input/CloseSession.h"
#include "input/FeedCommands.h"
#include "input/FeedLineTap.h"
#include "input/InputPass.h"
#include "input/RawLog.h"
#include "mainwindow/FeedActions.h"
#include "platform/Announcements.h"
#include "storage/SessionDatabase.h"

#include <QDockWidget>
#include <QFontDialog>
#include <QListView>

TfrmMain::TfrmMain(QWidget *parent)
    : QMainWindow(parent)
    , lstAnnouncements(new QListView)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(applicationTitle());
    resize(1280, 800);

    lstAnnouncements->setObjectName(QStringLiteral("lstAnnouncements"));
    lstAnnouncements->setMinimumHeight(8);
    lstAnnouncements->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstAnnouncements->setModel(&Announcements::program().model());
    auto *dock = new QDockWidget(this);
    dock->setObjectName(QStringLiteral("dockAnnouncements"));
    dock->setTitleBarWidget(new QWidget(dock));
    dock->setWidget(lstAnnouncements);
    addDockWidget(Qt::BottomDockWidgetArea, dock);
    connect(&Announcements::program(), &Announcements::announced, this, [this] {
        lstAnnouncements->scrollToTop();
        QPalette palette = lstAnnouncements->palette();
        palette.setColor(QPalette::Base, AnnouncementHighlightColor);
        lstAnnouncements->setPalette(palette);
    });
}

TfrmMain::~TfrmMain()
{
    tmrProcessInput.setEnabled(false);
    setFeedLineTap({});
    if (TimeGear == m_timeGear.get())
        TimeGear = nullptr;
}

QString TfrmMain::applicationTitle()
{
    return QStringLiteral("Tarvosk Pellumo T&S Analysis Module");
}

void TfrmMain::InsertAnnouncement(const QString &text)
{
    Announcements::program().post(text);
}

void TfrmMain::SetAnnouncementFont()
{
    bool chosen = false;
    const QFont font = QFontDialog::getFont(&chosen, lstAnnouncements->font(), this);
    if (chosen)
        lstAnnouncements->setFont(font);
}
