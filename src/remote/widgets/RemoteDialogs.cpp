/*
 * Lets remote support find, describe and answer the application's standard dialogs.
 * OpenStandardDialogs collects the visible ones, idOf gives each a lasting number, and openDialog
 * turns a number back into a dialog, after which PressDialogButtonId can click one of its buttons.
 */
#include "remote/widgets/RemoteDialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

qint64 RemoteDialogRegistry::idOf(QDialog *dialog)
{
    // A destroyed dialog's QPointer reads as null, so a new dialog at the same address does not
    // match the old entry.
    for (auto it = m_dialogs.cbegin(); it != m_dialogs.cend(); ++it)
        if (it.value() == dialog)
            return it.key();
    // Entries of dialogs gone are dropped as new ones come.
    m_dialogs.removeIf([](const auto &entry) { return entry.value().isNull(); });
    // Counting up before use makes the first id 1, so 0 is never given out.
    m_dialogs.insert(++m_lastId, dialog);
    return m_lastId;
}

QDialog *RemoteDialogRegistry::openDialog(qint64 id) const
{
    // An unknown id yields a null pointer too, so unknown, destroyed and hidden dialogs all end in
    // the same null result.
    QDialog *dialog = m_dialogs.value(id).data();
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

QList<QDialog *> OpenStandardDialogs()
{
    QList<QDialog *> dialogs;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible())
            continue;
        if (auto *box = qobject_cast<QMessageBox *>(widget))
            dialogs.append(box);
        else if (auto *files = qobject_cast<QFileDialog *>(widget))
            dialogs.append(files);
    }
    return dialogs;
}

QString DialogKind(const QDialog *dialog)
{
    return qobject_cast<const QFileDialog *>(dialog) ? QStringLiteral("file") : QStringLiteral("message");
}

QString DialogText(const QDialog *dialog)
{
    const auto *box = qobject_cast<const QMessageBox *>(dialog);
    return box ? box->text() : QString();
}

void PressDialogButtonId(QDialog *dialog, int id)
{
    // The order is the mapping: id 1 picks index 0, Ok, and id 7 picks index 6, No.
    static const QDialogButtonBox::StandardButton buttons[] = {
        QDialogButtonBox::Ok,     QDialogButtonBox::Cancel, QDialogButtonBox::Abort, QDialogButtonBox::Retry,
        QDialogButtonBox::Ignore, QDialogButtonBox::Yes,    QDialogButtonBox::No};
    if (id < 1 || id > int(std::size(buttons)))
        return;
    const QDialogButtonBox::StandardButton which = buttons[id - 1];
    QAbstractButton *button = nullptr;
    // Both classes give their standard buttons the same numeric values, which makes the cast
    // valid.
    if (auto *box = qobject_cast<QMessageBox *>(dialog))
        button = box->button(QMessageBox::StandardButton(int(which)));
    else if (auto *bar = dialog->findChild<QDialogButtonBox *>())
        button = bar->button(which);
    // Acts like a user's click, so a disabled button does nothing.
    if (button)
        button->click();
}
