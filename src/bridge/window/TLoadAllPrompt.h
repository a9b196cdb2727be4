#pragma once

#include <QDialog>
#include <functional>

class LoadAllCountdown;
class QLabel;

// "Load All Data?": offered when a new run is followed, after the minimal refresh. Not modal; Yes runs the
// full refresh, No or five seconds without an answer close it without one. It frees itself when closed, so
// several may be open at once, each acting alone.
class TLoadAllPrompt : public QDialog
{
    Q_OBJECT

public:
    explicit TLoadAllPrompt(std::function<void()> refreshAll, QWidget *parent = nullptr);

    QLabel *lblCountdown = nullptr;
    LoadAllCountdown &countdown() { return *m_countdown; }
    void yes();
    void no();

private:
    std::function<void()> m_refreshAll;
    LoadAllCountdown *m_countdown = nullptr;
};
