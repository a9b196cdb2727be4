/*
 * Switches remote support between server, client and off, and carries work from its threads to the
 * main thread. Each start first stops whatever runs, checks the settings and takes a copy of them
 * for the connections. Calls for the main thread are queued with the current generation number; a
 * stop raises that number, so calls left over from an earlier run arrive marked invalid. Sessions
 * and the replies they wait for sit in one list under a mutex, and replies that can no longer come
 * are failed through the same queue.
 */
#include "TRemoteCore.h"

#include "RemoteFileBrowsing.h"
#include "TRemoteClientThread.h"
#include "TRemoteSession.h"
#include "TTlsServerCreds.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaProperty>
#include <QSysInfo>
#include <QThread>
#include <QWaitCondition>

namespace {

// How often a thread waiting for the main thread looks for a request to end.
constexpr int SynchronizeStepMs = 100;
constexpr int DayWatchMs = 1000;

QString defaultClientName()
{
    // The first variable that is set and not empty wins; the system's host name is the fallback.
    for (const char *variable : {"COMPUTERNAME", "HOSTNAME"}) {
        const QString name = qEnvironmentVariable(variable);
        if (!name.isEmpty())
            return name;
    }
    return QSysInfo::machineHostName();
}

} // namespace

TRemoteCore::TRemoteCore(QObject *parent)
    : QObject(parent)
    , m_clientName(defaultClientName())
    , m_tickets([this](const QString &text) { Log(text); })
    , m_life(std::make_shared<TRemoteLife>())
{
    m_dayWatch.setInterval(DayWatchMs);
    connect(&m_dayWatch, &QTimer::timeout, this, [this] {
        // Keeps ticking while the throttle still reports a wait for the day. Once that is over, or
        // the throttle is gone, the timer stops itself, and a server still running shows its usual
        // status again.
        if (m_throttle && m_throttle->dayWait() > 0)
            return;
        m_dayWatch.stop();
        if (m_throttle && OnStatus)
            OnStatus(QStringLiteral("Listening on port %1").arg(m_port));
    });
}

TRemoteCore::~TRemoteCore()
{
    // Killed before anything is torn down, so that calls still queued find the token dead and
    // leave the core alone.
    m_life->Kill();
    Stop();
}

QStringList TRemoteCore::SettingsFiles() const
{
    QMutexLocker lock(&m_folderLock);
    return m_settingsFiles;
}

void TRemoteCore::setSettingsFiles(const QStringList &files)
{
    QMutexLocker lock(&m_folderLock);
    m_settingsFiles = files;
}

QStringList TRemoteCore::AllowedFolders() const
{
    QMutexLocker lock(&m_folderLock);
    return m_allowedFolders;
}

void TRemoteCore::setAllowedFolders(const QStringList &folders)
{
    // Worked out before the lock is taken, so readers of the list do not wait for it.
    const QStringList canonical = CanonicalFolders(folders);
    QMutexLocker lock(&m_folderLock);
    m_allowedFolders = canonical;
}

void TRemoteCore::CheckSecret() const
{
    if (m_secret.size() < RemoteProtocol::MinSecret)
        throw RemoteError(QStringLiteral("Remote support needs a Secret of at least %1 characters")
                              .arg(RemoteProtocol::MinSecret));
    // The higher minimum applies only when the built-in cipher is really used: with encryption
    // off, the general one is enough.
    if (m_encrypt && m_cipher == rcBuiltin && m_secret.size() < RemoteProtocol::BuiltinCipherMinSecret)
        throw RemoteError(QStringLiteral("The built-in cipher needs a Secret of at least %1 characters")
                              .arg(RemoteProtocol::BuiltinCipherMinSecret));
}

void TRemoteCore::StartServer()
{
    // Stopped before the checks, so a start that throws leaves the core off, even if it was
    // running before.
    Stop();
    CheckSecret();
    m_linkOptions = RemoteLinkOptions{m_secret, m_encrypt, m_cipher, m_waits.openingMs};
    // Must come before the throttle, which is given m_clock.
    StartClock();
    m_throttle = std::make_unique<RemoteProofThrottle>(m_clock);
    if (m_encrypt && m_cipher == rcTls)
        m_tlsCreds = std::make_unique<TTlsServerCreds>();
    m_server = std::make_unique<RemoteTcpServer>(
        [this](auto &context) { ServerConnect(context); }, [this](auto &context) { ServerExecute(context); },
        [this](auto &context) { ServerDisconnect(context); }, RemoteProtocol::MaxServerConnections,
        RemoteProtocol::MaxOpeningsPerAddress);
    try {
        m_server->activate(m_port);
    } catch (...) {
        // The mode is still off at this point, so a later Stop() announces no stopping of a server
        // that never started.
        m_server.reset();
        m_tlsCreds.reset();
        throw;
    }
    m_mode = rmServer;
    DoStarted();
    Status(QStringLiteral("Listening on port %1").arg(m_port));
}

void TRemoteCore::StartClient()
{
    Stop();
    CheckSecret();
    if (m_serverHost.isEmpty())
        throw RemoteError(QStringLiteral("Remote support needs a ServerHost"));
    m_linkOptions = RemoteLinkOptions{m_secret, m_encrypt, m_cipher, m_waits.openingMs};
    StartClock();
    m_mode = rmClient;
    DoStarted();
    // The thread gets its own copy of the settings; changes made to the core while it runs take
    // effect at the next start.
    m_clientThread = std::make_unique<TRemoteClientThread>(
        *this, TRemoteClientThread::Target{m_serverHost, m_port, m_clientName, m_linkOptions,
                                           m_waits.reconnectMs, m_clock, m_ticketFile});
    m_clientThread->start();
}

void TRemoteCore::StartClock()
{
    m_clock = m_givenClock;
    if (!m_clock) {
        QElapsedTimer started;
        started.start();
        // Captured by value: the copy keeps the starting moment, so the clock counts on from about
        // 0 after this function returns.
        m_clock = [started] { return started.elapsed(); };
    }
}

void TRemoteCore::Stop()
{
    // Both this and DoStopped() depend on the mode, so stopping a core that is already off
    // announces nothing.
    if (m_mode != rmOff)
        DoStopping();
    // The threads are joined, never helped along: a thread waiting for the main thread gives up when halted.
    if (m_server) {
        m_server->deactivate();
        m_server.reset();
    }
    if (m_clientThread) {
        m_clientThread->halt();
        m_clientThread->wait();
        m_clientThread.reset();
    }
    // Raised after the joins, so it also covers what the threads queued on their way out. A call
    // queued in generation 4 that runs in generation 5 gets `valid` false.
    ++m_gen;
    m_dayWatch.stop();
    {
        QMutexLocker lock(&m_lock);
        // Procedures still waiting are released without a call.
        m_sessions.clear();
    }
    // Let go only now that the server's threads, whose handlers work on this core, have been
    // joined.
    m_tlsCreds.reset();
    m_throttle.reset();
    m_linkOptions = RemoteLinkOptions();
    if (m_mode != rmOff) {
        m_mode = rmOff;
        DoStopped();
    }
}

// May be called from any thread. `Proc` is called even when it is stale, with `valid` false, and
// must then not touch the core. Without an application object it is dropped without a call.
void TRemoteCore::QueueMain(std::function<void(bool Valid)> Proc)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [this, life = m_life, gen = m_gen.load(), Proc = std::move(Proc)] {
            // The token is asked first, so that a destroyed core is never touched.
            const bool valid = life->GetAlive() && gen == m_gen;
            // An exception must not escape into Qt's event loop, so it is logged instead, and only
            // while the core is valid.
            try {
                Proc(valid);
            } catch (const std::exception &error) {
                if (valid && OnLog)
                    OnLog(QStringLiteral("remote support: ") + QString::fromStdString(error.what()));
            }
        },
        Qt::QueuedConnection);
}

void TRemoteCore::QueueFailure(const TRemoteReplyProc &Proc, const QString &Error)
{
    QueueMain([Proc, Error](bool valid) {
        if (valid)
            Proc(false, nullptr, Error);
    });
}

void TRemoteCore::Log(const QString &Msg)
{
    // OnLog is looked at inside the queued call, so it is read and run on the main thread only.
    QueueMain([this, Msg](bool valid) {
        if (valid && OnLog)
            OnLog(Msg);
    });
}

void TRemoteCore::Status(const QString &Msg)
{
    QueueMain([this, Msg](bool valid) {
        if (valid && OnStatus)
            OnStatus(Msg);
    });
}

// Runs `work` on the main thread and waits for it. True means that it has run to its end; false
// means that this thread was interrupted first, and `work` may then be skipped or still be
// running.
bool TRemoteCore::SynchronizeMain(const std::function<void()> &work)
{
    QCoreApplication *app = QCoreApplication::instance();
    // On the main thread itself the queued call could not run while this function waits for it, so
    // the work is done directly.
    if (!app || QThread::currentThread() == app->thread()) {
        work();
        return true;
    }
    // Shared with the queued call, which may still run after this thread has given up and left: the work
    // keeps its results on the heap, never on this thread's stack.
    struct HandOff
    {
        QMutex mutex;
        QWaitCondition done;
        bool finished = false;
        bool abandoned = false;
    };
    auto handOff = std::make_shared<HandOff>();
    QueueMain([handOff, work](bool valid) {
        {
            QMutexLocker lock(&handOff->mutex);
            // Tested under the mutex: a caller that has given up by now keeps the work from
            // starting, while one that gives up later no longer stops it.
            if (handOff->abandoned || !valid)
                return;
        }
        // Outside the lock: the work may run a nested event loop.
        work();
        QMutexLocker lock(&handOff->mutex);
        handOff->finished = true;
        handOff->done.wakeAll();
    });
    QThread *thread = QThread::currentThread();
    QMutexLocker lock(&handOff->mutex);
    while (!handOff->finished) {
        // Stop() joins this thread from the thread that calls it. If that is the main one, the
        // queued work cannot run meanwhile, and without this way out both would wait for ever.
        if (thread->isInterruptionRequested()) {
            handOff->abandoned = true;
            return false;
        }
        handOff->done.wait(&handOff->mutex, SynchronizeStepMs);
    }
    return true;
}

void TRemoteCore::AddSession(const std::shared_ptr<TRemoteSession> &session)
{
    QMutexLocker lock(&m_lock);
    // Numbered under the lock, so two sessions added at once get different ids.
    session->setId(++m_nextId);
    SessionEntry entry;
    entry.session = session;
    m_sessions.append(entry);
}

// The caller must hold m_lock, and the pointer is good only until the list changes.
TRemoteCore::SessionEntry *TRemoteCore::EntryOf(const TRemoteSession &session)
{
    for (SessionEntry &entry : m_sessions) {
        if (entry.session.get() == &session)
            return &entry;
    }
    return nullptr;
}

// An `Id` of 0 selects every live session. The shared pointers keep the sessions in being after
// the lock is released, though one may close in the meantime.
QList<std::shared_ptr<TRemoteSession>> TRemoteCore::LiveSessions(int Id) const
{
    QMutexLocker lock(&m_lock);
    QList<std::shared_ptr<TRemoteSession>> live;
    for (const SessionEntry &entry : m_sessions) {
        const TRemoteSession &session = *entry.session;
        if (session.isAuthed() && !session.isClosed() && (Id == 0 || session.id() == Id))
            live.append(entry.session);
    }
    return live;
}

void TRemoteCore::FailPending(const TRemoteSession &session, const QString &reason)
{
    QList<TRemoteReplyProc> waiting;
    {
        QMutexLocker lock(&m_lock);
        if (SessionEntry *entry = EntryOf(session)) {
            // Taken out under the lock, so a reply is failed once: a second call finds nothing
            // waiting. The session itself stays listed, unlike in ReleaseSession.
            waiting = entry->Pending.values();
            entry->Pending.clear();
        }
    }
    for (const TRemoteReplyProc &proc : std::as_const(waiting))
        QueueFailure(proc, reason);
}

void TRemoteCore::ReleaseSession(const TRemoteSession &session, const QString &reason)
{
    QList<TRemoteReplyProc> waiting;
    {
        QMutexLocker lock(&m_lock);
        if (SessionEntry *entry = EntryOf(session)) {
            // Copied before the removal, which leaves `entry` dangling. The caller must own a
            // reference to the session, as the list's own one goes here.
            waiting = entry->Pending.values();
            m_sessions.removeIf([&](const SessionEntry &e) { return e.session.get() == &session; });
        }
    }
    for (const TRemoteReplyProc &proc : std::as_const(waiting))
        QueueFailure(proc, reason);
}

QObject *TRemoteCore::FormOf(QObject *component) const
{
    // Starts at the component itself, so a form is its own answer; null gives null.
    for (QObject *object = component; object; object = object->parent()) {
        if (IsForm(object))
            return object;
    }
    return nullptr;
}

QString TRemoteCore::CaptionOf(QObject *component) const
{
    if (!component)
        return {};
    const QMetaObject *meta = component->metaObject();
    for (const char *name : {"text", "title", "windowTitle"}) {
        const int index = meta->indexOfProperty(name);
        // The first property that exists decides, even when its value is empty. Ampersands mark
        // shortcut keys and are taken out: "&Save" becomes "Save".
        if (index >= 0)
            return meta->property(index).read(component).toString().remove(u'&');
    }
    return {};
}
