#include "mainwindow/TfrmMain.h"

TfrmMain::TfrmMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(applicationTitle());
    resize(1280, 800);
}

QString TfrmMain::applicationTitle()
{
    return QStringLiteral("Tarvosk Pellumo T&S Analysis Module");
}
