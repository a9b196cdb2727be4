// A remote-support client for the end-to-end tests, run by them as a child process. It connects to
// 127.0.0.1 on the port in TT_REMOTE_PORT with the secret in TT_REMOTE_SECRET (kept out of the command line),
// calls itself TT_REMOTE_NAME, lets the supporter browse the folder TT_REMOTE_FOLDER, sends and receives the
// settings file TT_REMOTE_SETTINGS (when set) and shows two windows, "frmMain" and "frmTest". It answers four
// custom commands: "echo" gives its arguments back, "stall" blocks the main thread for a minute, "applied"
// gives the settings files received so far and "bounds" where frmTest stands. It logs to standard error and
// ends when its parent does.

#include "remote/FormsRemoteCore.h"
#include "remote/client/ChildClientRun.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>
#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QWidget mainForm;
    mainForm.setObjectName(QStringLiteral("frmMain"));
    QWidget testForm;
    testForm.setObjectName(QStringLiteral("frmTest"));
    testForm.setGeometry(10, 10, 200, 100);
    mainForm.show();
    testForm.show();

    FormsRemoteCore core;
    core.forms = {&mainForm, &testForm};
    core.mainForm = &mainForm;
    core.setPort(quint16(qEnvironmentVariableIntValue("TT_REMOTE_PORT")));
    core.setSecret(qEnvironmentVariable("TT_REMOTE_SECRET"));
    core.setServerHost(QStringLiteral("127.0.0.1"));
    core.setClientName(qEnvironmentVariable("TT_REMOTE_NAME"));
    core.setAllowedFolders({qEnvironmentVariable("TT_REMOTE_FOLDER")});
    if (!qEnvironmentVariableIsEmpty("TT_REMOTE_SETTINGS"))
        core.setSettingsFiles({qEnvironmentVariable("TT_REMOTE_SETTINGS")});
    core.setWaits(TRemoteWaits{RemoteProtocol::OpeningWaitMs, 200});
    core.OnLog = [](const QString &text) { std::fprintf(stderr, "%s\n", qPrintable(text)); };
    QStringList applied;
    core.OnSettingsApplied = [&applied](const QStringList &names) { applied.append(names); };
    core.OnCustomCommand = [&](const QString &name, const QJsonObject *args, RemoteMessage &reply,
                               bool &handled) {
        handled = true;
        if (name == u"echo" && args) {
            for (auto it = args->begin(); it != args->end(); ++it)
                reply.set(it.key(), it.value());
        } else if (name == u"stall") {
            QThread::sleep(60);
        } else if (name == u"applied") {
            reply.set(QStringLiteral("names"), QJsonArray::fromStringList(applied));
        } else if (name == u"bounds") {
            const QRect bounds = testForm.geometry();
            reply.set(QStringLiteral("bounds"),
                      QJsonArray{bounds.left(), bounds.top(), bounds.width(), bounds.height()});
        } else {
            handled = false;
        }
    };

    return runChildClient(app, core);
}
