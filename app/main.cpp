#include "common/DataFolder.h"
#include "mainwindow/TfrmMain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Korvane"));
    QApplication::setApplicationName(TfrmMain::applicationTitle());
    if (!InitDataFolderAndVersionRegistry())
        return 0;

    TfrmMain mainWindow;
    mainWindow.show();
    return app.exec();
}
