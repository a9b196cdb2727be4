/*
 * Sets up the application object, its names, the dialogs and the program's parts, then returns
 * what ProgramMain returns as exit code.
 */
#include "ProgramParts.h"
#include "mainwindow/ProgramMain.h"
#include "mainwindow/TfrmMain.h"
#include "ui/widgets/QtDialogs.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Korvane"));
    QApplication::setApplicationName(TfrmMain::applicationTitle());
    QtDialogs dialogs;
    const DialogsScope scope(dialogs);
    InstallProgramParts();
    return ProgramMain();
}
