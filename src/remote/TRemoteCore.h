#pragma once

#include "RemoteDialogGate.h"
#include "RemoteHandshake.h"
#include "RemoteJson.h"
#include "RemoteProofThrottle.h"
#include "RemoteProtocol.h"
#include "RemoteTcpServer.h"
#include "RemoteTicketStore.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class TRemoteClientThread;
class TRemoteSession;
class TTlsServerCreds;

enum TRemoteMode { rmOff, rmServer, rmClient };

// The outcome of one command, on the main thread: the reply object (nothing when the failure came from this
// side) lives only during the call.
using TRemoteReplyProc = std::function<void(bool Ok, const QJsonObject *Reply, const QString &Err)>;

// A dialog that a client reported.
struct TRemoteDialogInfo
{
    int ClientId = 0;
    // The dialog's id on the client's machine.
    qint64 Handle = 0;
    // "file" or "message".
    QString Kind;
    QString Title;
    QString Text;
};

// The placement of a form: its normal rectangle and its window state (0 normal, 1 minimised, 2 maximised).
struct TRemoteFormBounds
{
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int WindowState = 0;
};

// Alive from its making until Kill. Work queued to the main thread holds one, so it can tell whether its core
// still exists.
class TRemoteLife
{
public:
    bool GetAlive() const { return m_alive; }
    void Kill() { m_alive = false; }

private:
    std::atomic<bool> m_alive{true};
};

// The waits of a running core; tests shorten them.
struct TRemoteWaits
{
    int openingMs = RemoteProtocol::OpeningWaitMs;
    // The client's wait between attempts; it doubles after failed proofs beyond the free ones.
    int reconnectMs = 5000;
};

// Remote support's centre: runs as support server (a listener serving up to twenty clients, each connection
// on a thread of its own) or as client (one thread that connects to the server and reconnects after a loss),
// keeps the authenticated sessions, and hands everything meant for the user interface to the main thread so
// that work queued before a Stop is dropped. As server it sends commands and gets each reply back on the main
// thread; as client it runs the commands it receives under its permission flags and answers them.
//
// Constructed, started, stopped and destroyed on the main thread, which every event is called on. The form
// operations are the program's; a subclass gives them.
class TRemoteCore : public QObject
{
    Q_OBJECT

public:
    explicit TRemoteCore(QObject *parent = nullptr);
    // Drops whatever is still queued for this core, then stops.
    ~TRemoteCore() override;

    quint16 Port() const { return m_port; }
    void setPort(quint16 port) { m_port = port; }
    // At least 12 characters, 16 with the built-in cipher.
    QString Secret() const { return m_secret; }
    void setSecret(const QString &secret) { m_secret = secret; }
    QString ServerHost() const { return m_serverHost; }
    void setServerHost(const QString &host) { m_serverHost = host; }
    // The name this installation gives in its hello.
    QString ClientName() const { return m_clientName; }
    void setClientName(const QString &name) { m_clientName = name; }
    bool AutoReconnect() const { return m_autoReconnect; }
    void setAutoReconnect(bool on) { m_autoReconnect = on; }
    bool Encrypt() const { return m_encrypt; }
    void setEncrypt(bool on) { m_encrypt = on; }
    TRemoteCipher Cipher() const { return m_cipher; }
    void setCipher(TRemoteCipher cipher) { m_cipher = cipher; }
    // Server: the supporter's own actions are repeated on the clients.
    bool Mirroring() const { return m_mirroring; }
    void setMirroring(bool on) { m_mirroring = on; }
    // Server: a file dialog a client reports opens the remote file dialog.
    bool AutoBrowseFiles() const { return m_autoBrowseFiles; }
    void setAutoBrowseFiles(bool on) { m_autoBrowseFiles = on; }
    // Client: commands that operate the user interface, file browsing and settings transfer are allowed.
    bool AllowControl() const { return m_allowControl; }
    void setAllowControl(bool on) { m_allowControl = on; }
    bool AllowBrowse() const { return m_allowBrowse; }
    void setAllowBrowse(bool on) { m_allowBrowse = on; }
    bool AllowSettings() const { return m_allowSettings; }
    void setAllowSettings(bool on) { m_allowSettings = on; }
    // A settings transfer is followed by a copy of the running state.
    bool SyncRunningState() const { return m_syncRunningState; }
    void setSyncRunningState(bool on) { m_syncRunningState = on; }

    TRemoteMode Mode() const { return m_mode; }
    // The settings files this installation sends and receives.
    QStringList SettingsFiles() const;
    void setSettingsFiles(const QStringList &files);
    // Client: the only folders file browsing reaches, with everything below them; kept canonical, folders
    // that do not exist are left out.
    QStringList AllowedFolders() const;
    void setAllowedFolders(const QStringList &folders);
    void setWaits(const TRemoteWaits &waits) { m_waits = waits; }
    // Client: the owner-only settings file that keeps the ticket of the last session from one run of the
    // program to the next, read and written by the client thread from the next start; none keeps it in
    // memory only.
    void setTicketFile(const QString &fileName) { m_ticketFile = fileName; }
    // The monotonic milliseconds failed proofs, dialog reports and the client's waits and sessions are timed
    // by, from the next start; a steady clock unless set (tests set their own).
    void setClock(std::function<qint64()> clock) { m_givenClock = std::move(clock); }

    // Events, called on the main thread when assigned.
    std::function<void(int ClientId, const QString &Name)> OnClientConnected;
    std::function<void(int ClientId, const QString &Name)> OnClientDisconnected;
    std::function<void(const TRemoteDialogInfo &Info, bool &Handled)> OnRemoteDialog;
    std::function<void(const QString &Command, bool &Allow)> OnAuthorize;
    std::function<void(QObject *Target, bool &Forward)> OnForward;
    // Args is nothing when the command carries none; the handler adds its results to Reply.
    std::function<void(const QString &Name, const QJsonObject *Args, RemoteMessage &Reply, bool &Handled)>
        OnCustomCommand;
    std::function<void(const QStringList &FileNames)> OnSettingsApplied;
    std::function<void()> OnBeforeSettingsSend;
    std::function<void(const QString &Text)> OnStatus;
    std::function<void(const QString &Text)> OnLog;
    std::function<void(QJsonObject &State)> OnCollectState;
    std::function<void(const QJsonObject &State)> OnApplyState;
    std::function<void(const QString &FormName, const QString &FormClass, QObject *&Form)> OnCreateForm;

    // Starts the listener; throws RemoteError on a settings or credentials error or when it cannot listen.
    void StartServer();
    // Starts the client thread; throws RemoteError on a settings error.
    void StartClient();
    // Stops whatever runs; safe when off.
    void Stop();

    // Server, main thread: sends `Cmd` to the client with that session id, or to every live client when 0.
    // OnReply gets the client's reply on the main thread; it is never called for a broadcast, and at once
    // with "not in server mode" or (for one client) "client not connected".
    void Request(int ClientId, RemoteMessage Cmd, const TRemoteReplyProc &OnReply);
    void ListDrives(int ClientId, const TRemoteReplyProc &OnReply);
    void ListDir(int ClientId, const QString &Path, const TRemoteReplyProc &OnReply);
    void RespondDialog(int ClientId, qint64 Handle, const QString &Path, bool Cancel);
    void PressDialogButton(int ClientId, qint64 Handle, int ButtonId);
    void SendCustom(int ClientId, const QString &Name, const std::optional<QJsonObject> &Args,
                    const TRemoteReplyProc &OnReply);
    // The live sessions: authenticated, not closed, in the order they were registered.
    int ClientCount() const;
    QList<int> ClientIds() const;
    // The name that client gave in its hello; empty when no live session has that id.
    QString ClientNameOf(int ClientId) const;

    // Server, main thread: sends this installation's settings files to one client, or to every live client
    // when 0 (then OnDone is never called). Throws RemoteError when a file cannot be read or the files do not
    // fit one frame ("settings too large"); nothing is sent then. With SyncRunningState on, the running state
    // follows and OnDone gets the outcome of "state.put".
    void PushSettings(int ClientId, const TRemoteReplyProc &OnDone);
    // Server, main thread: fetches one client's settings files and writes them into Dest, or beside this
    // installation's own when Dest is empty; with SyncRunningState on, the running state is pulled after.
    void PullSettings(int ClientId, const QString &Dest, const TRemoteReplyProc &OnDone);
    // The settings files to send: {"n": name, "d": Base64} for each that exists and has at most 8 MiB, with
    // its secrets blanked. Throws RemoteError when one cannot be read.
    QJsonArray CollectSettingsFiles() const;
    // Writes a received file list (nothing when Files is null) into Dest, or beside the own settings files
    // under a name made of Source and the time; gives the count and the names written. Throws RemoteError on
    // a write that fails (files written before it stay).
    int WriteSettingsFiles(const QJsonArray *Files, const QString &Dest, const QString &Source,
                           QStringList &Names) const;

    // Main thread: the running state, as this instance shows it.
    QJsonObject CollectState() const;
    // Main thread: makes this instance show `State`; adds "applied", "skipped" and "missing" to Reply when
    // given. Throws RemoteError "no state received" when State is null, and on a member of the wrong kind.
    void ApplyState(const QJsonObject *State, RemoteMessage *Reply);
    // Server, main thread: sends this instance's running state ("state.put"); OnDone gets the reply.
    void SendState(int ClientId, const TRemoteReplyProc &OnDone);
    // The same after OnBeforeSettingsSend.
    void PushState(int ClientId, const TRemoteReplyProc &OnDone);
    // Server, main thread: fetches a client's running state and applies it here, reporting
    // "Running state copied from <name>: n set, m skipped" as status.
    void PullState(int ClientId, const TRemoteReplyProc &OnDone);

    // Component addressing, main thread. A component's path names it below its form: the names on its parent
    // chain, unnamed objects and Qt's own ("qt_...") left out; empty when it has no name or is not below
    // Root.
    static QString ComponentPath(QObject *C, QObject *Root);
    // Name + "|" + class name.
    static QString FormKey(QObject *Form);
    // Adds "f", "fc", "p", "c" and "cap" naming C.
    void WriteComponentRef(RemoteMessage &J, QObject *C) const;
    // The last form of that name (and class, when given); else, with a class, the last visible form of it.
    QObject *FindForm(const QString &Name, const QString &ClassName) const;
    static QObject *FindByPath(QObject *Root, const QString &Path);
    // The first object below Root, depth first, of that class (any when empty) and caption, without case.
    QObject *FindByCaption(QObject *Root, const QString &ClassName, const QString &Caption) const;
    // The component a reference names: by path, else by caption; nothing with the reason in Err.
    QObject *ResolveComponent(const QJsonObject &J, QString &Err) const;
    // Emits C's signal of that name (a user action such as "clicked" or "activated"), its argument taken
    // from C's current state; nothing when it has no such signal.
    static void FireNotifyEvent(QObject *C, const QString &EventName);
    // Whether the supporter's action on Target is repeated on the clients, as OnForward decides.
    bool ForwardAllowed(QObject *Target);

    // The live sessions with that id, every one when 0. A session given out stays valid after it closes.
    QList<std::shared_ptr<TRemoteSession>> LiveSessions(int Id) const;

    // Any thread: runs `Proc` once on the main thread, with Valid true only when the core still exists and
    // has not been stopped since this call.
    void QueueMain(std::function<void(bool Valid)> Proc);
    void QueueFailure(const TRemoteReplyProc &Proc, const QString &Error);
    void Log(const QString &Msg);
    void Status(const QString &Msg);
    // A connection thread: runs `work` on the main thread and waits for its result; nothing when the thread
    // is told to stop before the work is done (work not yet begun then never runs).
    template <typename T> std::optional<T> Synchronize(std::function<T()> work);

    // Client: whether a command of the class `Flag` guards may run; OnAuthorize can narrow, never widen.
    bool Allowed(const QString &Cmd, bool Flag, bool InMainThread);
    // Client, any thread: answers command `Id` (nothing is sent for 0); a failed send kills the session.
    void SendReply(TRemoteSession &Session, int Id, const QString &Err, RemoteMessage Reply);
    // Sends an event to every live session.
    void BroadcastEvent(RemoteMessage Event);

    // The application's forms, as the subclass knows them.
    virtual bool IsForm(QObject *object) const = 0;
    virtual int FormCount() const = 0;
    virtual QObject *GetForm(int Index) const = 0;
    virtual bool IsFormVisible(QObject *object) const = 0;
    virtual QObject *GetActiveForm() const = 0;
    // The form belongs to remote support itself and stays out of the running state.
    virtual bool IsSupportForm(QObject *) const { return false; }
    virtual bool IsMainForm(QObject *) const { return false; }
    virtual TRemoteFormBounds GetFormBounds(QObject *) const { return {}; }
    virtual void SetFormBounds(QObject *, const TRemoteFormBounds &) {}
    // A form of a class registered for creation by name; nothing here.
    virtual QObject *CreateForm(const QString &, const QString &) { return nullptr; }
    virtual void SetFormVisible(QObject *, bool) {}
    virtual void CloseForm(QObject *) {}
    virtual void ActivateForm(QObject *) {}
    virtual int DataModuleCount() const { return 0; }
    virtual QObject *GetDataModule(int) const { return nullptr; }
    // The first object up the parent chain from `component` itself that is a form.
    virtual QObject *FormOf(QObject *component) const;
    // The component's caption for descriptions: its "text", "title" or "windowTitle" without "&".
    virtual QString CaptionOf(QObject *component) const;

protected:
    // Client, main thread: checks and prepares one user-interface command, may fill Reply, and gives in
    // Action the work to run once the reply has gone out; an empty result means accepted.
    virtual QString PrepareUI(const QString &Cmd, const QJsonObject &Msg, RemoteMessage &Reply,
                              std::function<void()> &Action) = 0;
    // Client: before every user-interface command.
    virtual void BeforeCommand(const QString &) {}
    virtual void DoStarted() {}
    virtual void DoStopping() {}
    virtual void DoStopped() {}
    // Server: a client's file dialog that no OnRemoteDialog handler took, with AutoBrowseFiles on.
    virtual void DoRemoteDialog(const TRemoteDialogInfo &) {}
    virtual void DoDialogClosed(int, qint64) {}

private:
    friend class TRemoteClientThread;

    // A registered session, the reply procedures waiting on it and the check on its dialog reports.
    struct SessionEntry
    {
        std::shared_ptr<TRemoteSession> session;
        int NextReq = 0;
        QHash<int, TRemoteReplyProc> Pending;
        RemoteDialogGate Dialogs;
        bool DialogsDropped = false;
    };

    void CheckSecret() const;
    // The clock of the run that starts: the one given, else a steady one.
    void StartClock();
    bool SynchronizeMain(const std::function<void()> &work);
    void AddSession(const std::shared_ptr<TRemoteSession> &session);
    // Fails every reply procedure waiting on the session with `reason`, on the main thread.
    void FailPending(const TRemoteSession &session, const QString &reason);
    // Fails the session's waiting procedures and forgets it; its id is never given out again.
    void ReleaseSession(const TRemoteSession &session, const QString &reason);
    SessionEntry *EntryOf(const TRemoteSession &session);

    void ServerConnect(RemoteTcpServer::Context &context);
    // The log lines, and the status, of what a failed proof set off and of a refused opening.
    void LogFailure(const QString &address, const RemoteProofThrottle::Failure &failure);
    void LogRefusal(const QString &address, const RemoteProofThrottle::Refusal &refusal);
    // Main thread: shows that the day's budget refuses new clients until `until`, and "Listening on port"
    // again once it has room.
    void ShowDayRefusal(const QString &until);
    void ServerExecute(RemoteTcpServer::Context &context);
    void ServerDisconnect(RemoteTcpServer::Context &context);
    void HandleServerMessage(TRemoteSession &session, const QString &text);
    // Whether a client's report that dialog `handle` opened (or closed) goes on to the main thread.
    bool PassDialogEvent(const TRemoteSession &session, qint64 handle, bool opened);
    void HandleDialogEvent(const TRemoteDialogInfo &Info);

    void HandleClientMessage(const std::shared_ptr<TRemoteSession> &session, const QString &text);
    QString RunOffUI(const QString &Cmd, const QJsonObject &Req, RemoteMessage &Reply);
    void ExecuteCommand(TRemoteSession &Session, const QJsonObject &Req);
    QString DoCustomCommand(const QJsonObject &Req, RemoteMessage &Reply);
    QString HandleStateCommand(const QString &Cmd, const QJsonObject &Req, RemoteMessage &Reply);
    QString RunSettingsCommand(const QString &Cmd, const QJsonObject &Req, RemoteMessage &Reply);
    // Forms, modules and their components, while a state is applied.
    struct StateTally;
    void ApplyForms(const QJsonObject &State, StateTally &Tally);
    void ApplyComponents(QObject *Root, const QJsonObject &Entry, StateTally &Tally);
    void CollectComponents(QObject *Root, QObject *Owner, bool WithVisible, QJsonArray &Into) const;

    quint16 m_port = 7655;
    QString m_secret;
    QString m_serverHost;
    QString m_clientName;
    std::atomic<bool> m_autoReconnect{true};
    bool m_encrypt = true;
    TRemoteCipher m_cipher = rcTls;
    bool m_mirroring = false;
    bool m_autoBrowseFiles = true;
    std::atomic<bool> m_allowControl{true};
    std::atomic<bool> m_allowBrowse{true};
    std::atomic<bool> m_allowSettings{true};
    bool m_syncRunningState = true;
    TRemoteMode m_mode = rmOff;
    TRemoteWaits m_waits;
    // The link settings as they were at the start, for the network threads.
    RemoteLinkOptions m_linkOptions;

    mutable QMutex m_folderLock;
    QStringList m_settingsFiles;
    QStringList m_allowedFolders;

    std::function<qint64()> m_givenClock;
    std::function<qint64()> m_clock;
    std::unique_ptr<RemoteProofThrottle> m_throttle;
    QString m_ticketFile;
    // Client: the ticket of the last session and the server it came from, across starts and, in
    // m_ticketFile, across runs of the program.
    RemoteTicketStore m_tickets;
    // Asks the throttle whether the day's budget has room again while the status says it has none.
    QTimer m_dayWatch;
    std::unique_ptr<TTlsServerCreds> m_tlsCreds;
    std::shared_ptr<TRemoteLife> m_life;
    std::atomic<int> m_gen{0};
    // Guards m_sessions, m_nextId and every entry's NextReq and Pending; never held while a frame moves.
    mutable QMutex m_lock;
    QList<SessionEntry> m_sessions;
    int m_nextId = 0;
    std::unique_ptr<RemoteTcpServer> m_server;
    std::unique_ptr<TRemoteClientThread> m_clientThread;
};

template <typename T> std::optional<T> TRemoteCore::Synchronize(std::function<T()> work)
{
    auto result = std::make_shared<std::optional<T>>();
    if (!SynchronizeMain([result, work = std::move(work)] { *result = work(); }))
        return std::nullopt;
    return *result;
}
