#include "SheetComboBox.h"

SheetComboBox::SheetComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setEditText(QStringLiteral("Select"));
}

void SheetComboBox::showPopup()
{
    if (beforeDropDown) {
        const QString text = currentText();
        beforeDropDown();
        setEditText(text);
    }
    QComboBox::showPopup();
}
