#pragma once

#include <QTimer>

// Closes the modal window that is up when `ms` have passed, so a question nobody answers in time ends with
// the answer of closing it (never Yes). Arm it just before the question; destroying it disarms it.
class ModalTimeout
{
public:
    explicit ModalTimeout(int ms);

private:
    QTimer m_timer;
};
