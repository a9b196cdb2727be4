// The dialogs a client shows, reported to its supporter, and the supporter's answers: the client's side
// (the scan, "dialog.fill" and "dialog.button") and the supporter's (the remote file dialog).

#include "remote/RemoteFileBrowsing.h"
#include "remote/widgets/TRemoteBrowseForm.h"
#include "remote/widgets/TRemoteSupport.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>

void TRemoteSupport::ScanDialogs()
{
    if (LiveSessions(0).isEmpty()) {
        m_seenDialogs.clear();
        return;
    }
    QList<qint64> open;
    for (QDialog *dialog : OpenStandardDialogs()) {
        const qint64 handle = m_dialogIds.idOf(dialog);
        open.append(handle);
        if (m_seenDialogs.contains(handle))
            continue;
        m_seenDialogs.append(handle);
        RemoteMessage event;
        event.set(QStringLiteral("ev"), QStringLiteral("dialog"))
            .set(QStringLiteral("h"), handle)
            .set(QStringLiteral("kind"), DialogKind(dialog));
        if (DialogKind(dialog) == u"message")
            event.set(QStringLiteral("text"), DialogText(dialog));
        event.set(QStringLiteral("title"), dialog->windowTitle());
        BroadcastEvent(std::move(event));
    }
    for (qsizetype k = m_seenDialogs.size() - 1; k >= 0; --k) {
        if (open.contains(m_seenDialogs[k]))
            continue;
        RemoteMessage event;
        event.set(QStringLiteral("ev"), QStringLiteral("dialogClosed"))
            .set(QStringLiteral("h"), m_seenDialogs[k]);
        m_seenDialogs.removeAt(k);
        BroadcastEvent(std::move(event));
    }
}

QDialog *TRemoteSupport::IsOwnDialog(qint64 Handle) const
{
    return m_dialogIds.openDialog(Handle);
}

QLineEdit *TRemoteSupport::FindFileNameEdit(QFileDialog *Dialog)
{
    // The name Qt's own file dialog gives its file-name edit.
    return Dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
}

void TRemoteSupport::CancelDialog(QDialog *Dialog)
{
    if (Dialog && Dialog->isVisible())
        Dialog->reject();
}

QString TRemoteSupport::PrepareDialogCommand(const QString &Cmd, const QJsonObject &Msg,
                                             std::function<void()> &Action)
{
    if (!Allowed(Cmd, AllowBrowse(), true))
        return QStringLiteral("file browsing refused");
    QPointer<QDialog> dialog = IsOwnDialog(JsonInt64(Msg, QStringLiteral("h")));
    if (!dialog)
        return QStringLiteral("dialog is gone");
    if (Cmd == u"dialog.button") {
        Action = [dialog, id = JsonInt(Msg, QStringLiteral("id"), 0)] {
            if (dialog)
                PressDialogButtonId(dialog, id);
        };
        return {};
    }
    auto *files = qobject_cast<QFileDialog *>(dialog.data());
    if (JsonBool(Msg, QStringLiteral("cancel"), false) || !files) {
        Action = [this, dialog] { CancelDialog(dialog); };
        return {};
    }
    // The dialog gets the very path that was judged: a ".." is resolved by the text before, never after.
    const QString path =
        LexicalPath(files->directory().absoluteFilePath(JsonStr(Msg, QStringLiteral("path"))));
    // The supporter picks among the folders the user allowed, never any file of the machine.
    if (!ConfinedPath(path, AllowedFolders()))
        return QStringLiteral("file browsing refused");
    Action = [this, dialog, path] {
        auto *files = qobject_cast<QFileDialog *>(dialog.data());
        if (!files)
            return;
        QLineEdit *edit = FindFileNameEdit(files);
        if (!edit) {
            CancelDialog(files);
            return;
        }
        files->selectFile(path);
        // Typed as a user would: the dialog keeps the name of a focused edit through selectFile.
        edit->setText(path);
        // The file dialog's own acceptance, which checks the name as a user's Open would.
        static_cast<QDialog *>(files)->accept();
    };
    return {};
}

void TRemoteSupport::DoRemoteDialog(const TRemoteDialogInfo &Info)
{
    auto *form =
        new TRemoteBrowseForm(*this, Info.ClientId, Info.Handle, Info.Title, ClientNameOf(Info.ClientId));
    form->open();
}

void TRemoteSupport::DoDialogClosed(int ClientId, qint64 Handle)
{
    for (TRemoteBrowseForm *form : TRemoteBrowseForm::OpenForms())
        if (form->clientId() == ClientId && form->dialogHandle() == Handle)
            form->RemoteClosed();
}
