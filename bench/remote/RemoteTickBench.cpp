#include "common/DataFolder.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/TfrmMain.h"
#include "remote/TestRemoteCore.h"
#include "remote/widgets/TRemoteSupport.h"
#include "windows/graphs/GraphWindows.h"
#include "windows/laps/LapWindows.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

void pumpUntil(const std::function<bool()> &done)
{
    QDeadlineTimer deadline(30000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// One tick of the support server: every control followed brought up to date, then the open and active
// windows compared with those last reported, with the main window and every registered window made and
// shown offscreen and one client linked, so the window comparison runs each time.
void BM_RemoteTick(benchmark::State &state)
{
    QTemporaryDir folder;
    DataFolder = folder.path() + u'/';
    SettingsFileBase = folder.filePath(QStringLiteral("Pellumo"));
    InstallLapWindows();
    InstallGraphWindows();
    TfrmMain main;
    main.show();
    QList<QPointer<QWidget>> windows;
    for (const WindowRegistration &row : ProgramWindows()) {
        if (!row.create || row.key == u"frmMain")
            continue;
        if (QWidget *window = row.create(main)) {
            main.registerProgramWindow(row.key, window);
            window->show();
            windows.append(window);
        }
    }

    const QString secret = QStringLiteral("bench-secret-16ch");
    TRemoteSupport support;
    support.setMainForm(&main);
    support.setPort(freePort());
    support.setSecret(secret);
    support.setMirroring(true);
    TestRemoteCore client;
    client.setPort(support.Port());
    client.setSecret(secret);
    client.setServerHost(QStringLiteral("127.0.0.1"));
    support.StartServer();
    client.StartClient();
    pumpUntil([&] { return support.ClientCount() > 0; });
    support.MirrorForms();

    for (auto _ : state)
        support.MirrorForms();
    state.counters["forms"] = support.FormCount();
    state.counters["followed"] = support.followedCount();
    state.SetLabel("per 250 ms tick");
    client.Stop();
    support.Stop();
    // The last made first, as the program ends.
    for (qsizetype i = windows.size() - 1; i >= 0; --i)
        delete windows[i].data();
}
BENCHMARK(BM_RemoteTick)->Unit(benchmark::kMicrosecond);

} // namespace
