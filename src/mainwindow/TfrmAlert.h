#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;

// The alert window: one large message, frameless, translucent and on top, centred over the main window: the
// start-up splash, notices such as a session being loaded, and the pit call for the team car. It goes when
// its timer runs out or when the text is clicked.
class TfrmAlert : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmAlert(QWidget *mainWindow);

    // Shows `text`; below 1 second the alert stays until clicked or hidden by code.
    void ShowAlert(const QString &text, int seconds);
    void HideAlert();

    // The text the next show puts into the label; callers may set it before they show the window.
    QString AlertText;
    QLabel *txtAlert;
    QTimer Timer;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_mainWindow;
};

// The top-left corner that centres an alert of `size` over the main window's frame (halves rounded
// toward zero).
QPoint AlertPosition(const QRect &mainWindowFrame, const QSize &size);
