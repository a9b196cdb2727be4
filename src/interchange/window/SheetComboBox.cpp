/*
 * An editable combo box whose hook may refill its list just before each popup opens.
 */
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
        // Refilling the list can change the edit text, so it is restored.
        setEditText(text);
    }
    QComboBox::showPopup();
}

QStringList SheetNames(const QComboBox &box)
{
    QStringList names;
    for (int i = 0; i < box.count(); ++i)
        names.append(box.itemText(i));
    return names;
}
