#pragma once

#include <QHash>
#include <QPointer>
#include <QString>

class QDialog;

// The client's standard dialogs as remote support sees them: the message boxes and file dialogs the
// Dialogs service opens, each known by an id of its own. An id counts up and is never given again, so an
// answer meant for a dialog that closed can never reach a later one that happens to reuse its memory.
class RemoteDialogRegistry
{
public:
    // The id of a dialog, given on first sight.
    qint64 idOf(QDialog *dialog);
    // The dialog with that id while it exists and shows; nothing otherwise.
    QDialog *openDialog(qint64 id) const;

private:
    QHash<qint64, QPointer<QDialog>> m_dialogs;
    qint64 m_lastId = 0;
};

// The visible top-level message boxes and file dialogs, in the application's order.
QList<QDialog *> OpenStandardDialogs();

// "file" for a file dialog, else "message".
QString DialogKind(const QDialog *dialog);
// A message box's text; empty for other dialogs.
QString DialogText(const QDialog *dialog);

// Presses the button a control id stands for (1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No);
// nothing when the dialog has no such button.
void PressDialogButtonId(QDialog *dialog, int id);
