#pragma once

#include <QComboBox>
#include <functional>

// A sheet list of the Excel interface window: it shows any text ("Select" until a sheet is chosen) and
// runs its hook before it drops down, so the list is filled from the workbook as it is now.
class SheetComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit SheetComboBox(QWidget *parent = nullptr);

    std::function<void()> beforeDropDown;

    void showPopup() override;
};

// The names a sheet list offers, in order.
QStringList SheetNames(const QComboBox &box);
