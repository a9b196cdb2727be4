#pragma once

#include <QApplication>
#include <QPalette>
#include <QStyle>

// Puts the application's style and palette back when it goes: a theme switch changes the whole program's
// look, and the tests that run after expect the look they started with.
class KeepApplicationLook
{
public:
    KeepApplicationLook()
        : m_style(QApplication::style()->name())
        , m_palette(QApplication::palette())
    {
    }
    ~KeepApplicationLook()
    {
        QApplication::setStyle(m_style);
        QApplication::setPalette(m_palette);
    }
    KeepApplicationLook(const KeepApplicationLook &) = delete;
    KeepApplicationLook &operator=(const KeepApplicationLook &) = delete;

private:
    QString m_style;
    QPalette m_palette;
};
