#pragma once

#include <QComboBox>
#include <QLabel>
#include <functional>

// A colour or font label that runs its command on a single or a double click.
class SwatchLabel : public QLabel
{
    Q_OBJECT

public:
    SwatchLabel(const QString &caption, bool singleClick, std::function<void()> command, QWidget *parent);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool m_singleClick;
    std::function<void()> m_command;
};

// A combo box that fills its list as it drops down.
class DropDownComboBox : public QComboBox
{
    Q_OBJECT

public:
    DropDownComboBox(std::function<void(QComboBox &)> fill, QWidget *parent);
    void showPopup() override;

private:
    std::function<void(QComboBox &)> m_fill;
};
