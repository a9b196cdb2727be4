/*
 * Two widgets that take a callable at construction and run it in answer to the mouse or to an
 * opening list. The base class handles each mouse event before the command runs.
 */
#include "setup/editor/SetupControls.h"

SwatchLabel::SwatchLabel(const QString &caption, bool singleClick, std::function<void()> command,
                         QWidget *parent)
    : QLabel(caption, parent)
    , m_singleClick(singleClick)
    , m_command(std::move(command))
{
    // Without this the label would not paint its own background, and a palette colour set on it
    // would not show.
    setAutoFillBackground(true);
    setFrameShape(QFrame::Panel);
    setMinimumHeight(20);
    setToolTip(singleClick ? QStringLiteral("Click to choose") : QStringLiteral("Double-click to choose"));
}

void SwatchLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (m_singleClick)
        m_command();
}

void SwatchLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLabel::mouseDoubleClickEvent(event);
    if (!m_singleClick)
        m_command();
}

DropDownComboBox::DropDownComboBox(std::function<void(QComboBox &)> fill, QWidget *parent)
    : QComboBox(parent)
    , m_fill(std::move(fill))
{
}

void DropDownComboBox::showPopup()
{
    // The fill comes first because the base class shows the items the box holds at that moment.
    m_fill(*this);
    QComboBox::showPopup();
}
