// The program's remote-support client for the end-to-end tests, run by them as a child process. It connects
// to 127.0.0.1 on the port in TT_REMOTE_PORT with the secret in TT_REMOTE_SECRET, calls itself
// TT_REMOTE_NAME, lets the supporter browse the folder TT_REMOTE_FOLDER and shows the test windows. It
// answers custom commands: "messagebox" shows a message box, "filedialog" a file-open dialog in the
// allowed folder, "chosen" gives the name that dialog was accepted with ("" while none). It logs to
// standard error and ends when its parent does.

#include "remote/client/ChildClientRun.h"
#include "remote/client/SupportTestWindows.h"
#include "remote/widgets/TRemoteSupport.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SupportTestWindows windows;
    windows.show();

    TRemoteSupport support;
    support.setMainForm(&windows.mainForm);
    support.setPort(quint16(qEnvironmentVariableIntValue("TT_REMOTE_PORT")));
    support.setSecret(qEnvironmentVariable("TT_REMOTE_SECRET"));
    support.setServerHost(QStringLiteral("127.0.0.1"));
    support.setClientName(qEnvironmentVariable("TT_REMOTE_NAME"));
    const QString folder = qEnvironmentVariable("TT_REMOTE_FOLDER");
    support.setAllowedFolders({folder});
    support.setWaits(TRemoteWaits{RemoteProtocol::OpeningWaitMs, 200});
    support.OnLog = [](const QString &text) { std::fprintf(stderr, "%s\n", qPrintable(text)); };

    QString chosen;
    support.OnCustomCommand = [&](const QString &name, const QJsonObject *, RemoteMessage &reply,
                                  bool &handled) {
        handled = true;
        if (name == u"messagebox") {
            auto *box =
                new QMessageBox(QMessageBox::Information, QStringLiteral("Note"), QStringLiteral("Saved."));
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->open();
        } else if (name == u"filedialog") {
            auto *dialog = new QFileDialog(nullptr, QStringLiteral("Load Session"), folder);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->setOption(QFileDialog::DontUseNativeDialog);
            dialog->setFileMode(QFileDialog::ExistingFile);
            QObject::connect(dialog, &QFileDialog::fileSelected,
                             [&chosen](const QString &file) { chosen = file; });
            dialog->open();
        } else if (name == u"chosen") {
            reply.set(QStringLiteral("file"), chosen);
        } else {
            handled = false;
        }
    };

    return runChildClient(app, support);
}
