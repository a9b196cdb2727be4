// The announcements: the list docked below the Main page, its font and its file, and the status line's copy
// of the input pass's latest.
#include "mainwindow/AnnouncementHighlight.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Announcements.h"
#include "platform/Dialogs.h"
#include "platform/TextLinesFile.h"
#include "platform/TextLog.h"
#include "session/ModelSettings.h"
#include "ui/widgets/FontQuestion.h"

#include <QDockWidget>
#include <QListView>
#include <QMenu>
#include <QStatusBar>

// The list is only a view: its rows come from the program-wide Announcements model, so the texts
// do not depend on this widget. Each announced signal scrolls it back to its first row and
// highlights it.
void TfrmMain::createAnnouncementList()
{
    lstAnnouncements->setObjectName(QStringLiteral("lstAnnouncements"));
    lstAnnouncements->setMinimumHeight(8);
    lstAnnouncements->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstAnnouncements->setModel(&Announcements::program().model());
    lstAnnouncements->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area Qt reports this position in viewport coordinates, hence the mapping
    // through the viewport and not through the list itself.
    connect(lstAnnouncements, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
        menu(QStringLiteral("ppmAnnouncements"))->popup(lstAnnouncements->viewport()->mapToGlobal(position));
    });
    auto *dock = new QDockWidget(this);
    dock->setObjectName(QStringLiteral("dockAnnouncements"));
    // An empty widget replaces the dock's own title bar, so there is no caption to drag and no
    // close or float button.
    dock->setTitleBarWidget(new QWidget(dock));
    dock->setWidget(lstAnnouncements);
    addDockWidget(Qt::BottomDockWidgetArea, dock);
    connect(&Announcements::program(), &Announcements::announced, this, [this] {
        lstAnnouncements->scrollToTop();
        HighlightAnnouncements(*lstAnnouncements, AnnouncementHighlightColor);
    });
}

void TfrmMain::InsertAnnouncement(const QString &text)
{
    Announcements::program().post(text);
}

void TfrmMain::SetAnnouncementFont()
{
    // Without a chosen font the list keeps the one it has, which is also the question's starting
    // value.
    if (const std::optional<QFont> font = ChooseFont({}, lstAnnouncements->font()))
        lstAnnouncements->setFont(*font);
}

void TfrmMain::SaveAnnouncements()
{
    Dialogs::FileQuestion question;
    question.title = QStringLiteral("Save Announcements");
    question.filter = QStringLiteral("Text Files|*.txt|All Files|*.*");
    question.folder = LogPath;
    question.defaultSuffix = QStringLiteral("txt");
    const std::optional<QString> fileName = Dialogs::current().saveFile(question);
    if (!fileName)
        return;
    QString error;
    // A failed write is reported twice, in the log and to the user, both with the file name and
    // the writer's error text.
    if (!WriteTextLines(*fileName, Announcements::program().texts(), &error)) {
        LogFile().writeError(QStringLiteral("Save Announcements ") + *fileName, error);
        Dialogs::current().showError(QStringLiteral("Could not write ") + *fileName + QStringLiteral(": ") +
                                     error);
    }
}

void TfrmMain::showAnnouncement(const QString &text)
{
    // Without a timeout the message stays until the next one replaces it or the status bar is
    // cleared.
    statusBar()->showMessage(text);
}
