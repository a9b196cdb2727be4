#include "mainwindow/TfrmMain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Korvane"));
    QApplication::setApplicationName(TfrmMain::applicationTitle());

    TfrmMain mainWindow;
    mainWindow.show();
    return app.exec();
}
