#pragma once

#include <QMainWindow>

// The dock host: a window of its own, on top of the others, whose only content is the analysis windows
// docked into it as tabs along the bottom. Closing it only hides it.
class TfrmDockHost : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmDockHost(QWidget *parent = nullptr);

Q_SIGNALS:
    // The host went out of sight; the main window takes the focus back.
    void hidden();

protected:
    void hideEvent(QHideEvent *event) override;
};
