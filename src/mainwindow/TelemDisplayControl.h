#pragma once

#include <QString>
#include <QWidget>

// What the main window's Telemetry commands and the telemetry table's timer ask of a gauge window: the car
// it shows ("RegNr"; blank or "XX" follows the first car on track), whether it follows the order by itself,
// and its two entries. The gauge windows live above the main window and implement it.
class TelemDisplayControl
{
public:
    virtual ~TelemDisplayControl() = default;

    virtual QString RegNr() const = 0;
    virtual void setRegNr(const QString &regNr) = 0;
    // Set by SetCarNo only: true for a blank or "XX" car number.
    virtual bool AutoSwitch() const = 0;
    // Takes the car number (asking the user first when `ask` is set), names the window after the car and
    // refreshes it.
    virtual void SetCarNo(bool ask) = 0;
    // Reads the car's live record into the gauges; a hidden window does nothing.
    virtual void UpdateDisplay() = 0;
};

// The gauge window behind a window of the TelemDisplays list; null for any other widget.
inline TelemDisplayControl *TelemDisplayOf(QWidget *window)
{
    return dynamic_cast<TelemDisplayControl *>(window);
}

// While one lives, a gauge window that moves does not drag the block along: the block commands place every
// window themselves, and a grouped move moves the other windows itself.
class TelemDisplayMoveGuard
{
public:
    TelemDisplayMoveGuard()
        : m_previous(s_active)
    {
        s_active = true;
    }
    ~TelemDisplayMoveGuard() { s_active = m_previous; }
    TelemDisplayMoveGuard(const TelemDisplayMoveGuard &) = delete;
    TelemDisplayMoveGuard &operator=(const TelemDisplayMoveGuard &) = delete;

    static bool active() { return s_active; }

private:
    bool m_previous;
    static inline bool s_active = false;
};
