#pragma once

#include <QMainWindow>

// The program's main window: the results grid, the menus and the host of the docked analysis windows.
class TfrmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmMain(QWidget *parent = nullptr);

    static QString applicationTitle();
};
