/*
 * Starts a one-shot timer whose timeout closes whichever modal widget is active then, if any.
 */
#include "ui/widgets/ModalTimeout.h"

#include <QApplication>
#include <QWidget>

ModalTimeout::ModalTimeout(int ms)
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    m_timer.start(ms);
}
