#pragma once

#include <QMainWindow>

// The dock host: a window of its own, on top of the others, whose only content is the analysis windows
// docked into it as tabs along the bottom. Closing it only hides it. It keeps its bounds and whether it was
// shown in the main settings file, section "frmDockHost": a host the user closed starts hidden next time.
class TfrmDockHost : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmDockHost(QWidget *parent = nullptr);
    ~TfrmDockHost() override;

Q_SIGNALS:
    // The host went out of sight; the main window takes the focus back.
    void hidden();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Its bounds and the shown flag from the main settings file, back on the desktop.
    void FormCreate();
    // "Visible" of its section written into the settings file; nothing while no settings file is set.
    void writeVisible(bool visible);
};
