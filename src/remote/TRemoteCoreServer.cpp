// The support server's side of the core: its connections, the commands it sends and the replies and events
// that come back.

#include "RemoteConnection.h"
#include "TRemoteCore.h"
#include "TRemoteSession.h"

#include <QDateTime>

namespace {

// The wait ServerExecute hands to Receive, kept short so that a silent client does not hold up the
// next check of whether the session is still open.
constexpr int ReceiveStepMs = 100;

} // namespace

// Runs the opening of one connection. The session joins the core's list only after the handshake
// has come through without throwing, and the program hears of it last, on the main thread.
void TRemoteCore::ServerConnect(RemoteTcpServer::Context &context)
{
    const QString address = context.connection().peerAddress();
    auto session = std::make_shared<TRemoteSession>(&context.connection(), RemoteRole::Server);
    // Stored before the handshake, so that ServerDisconnect finds the session and detaches it even
    // when the opening fails.
    context.session = session;
    RemoteProofThrottle::Turn turn(*m_throttle, address);
    // Failed openings end by throwing: the listener then counts the slot free before the peer sees the close,
    // so a client that connects again at once is not turned away by its own ended opening.
    try {
        ServerHandshake(*session, m_linkOptions, m_tlsCreds.get(), &turn);
        AddSession(session);
    } catch (const RemoteMustWait &refused) {
        // Logged before the client can hear of it, so the line comes before whatever the client does next.
        LogRefusal(address, refused.refusal);
        // The refusal has to go out before the rethrow, since the listener closes the connection
        // once the exception reaches it.
        SendRefusal(*session, refused.refusal);
        throw;
    } catch (const std::exception &error) {
        // Closed by the listener to make room for a newer connection (or by a stop, whose log is dropped).
        Log(QStringLiteral("server: ") +
            (context.isDisconnected() ? QStringLiteral("opening from %1 closed to make room").arg(address)
                                      : QString::fromStdString(error.what())));
        // Only a failed proof is charged to the address. An opening that breaks off for another
        // reason, such as a lost connection, is logged but leaves the throttle's count alone.
        if (dynamic_cast<const RemoteAuthError *>(&error))
            LogFailure(address, turn.failed());
        throw;
    }
    context.connection().setKeepAlive();
    // The call runs later, when the session may have ended, so id and name are copied now. When
    // valid is false the core must not be touched.
    QueueMain([this, id = session->id(), name = session->name()](bool valid) {
        if (valid && OnClientConnected)
            OnClientConnected(id, name);
    });
}

// The three flags are independent: one failure can lock its address out and also use up the budget
// of the minute and of the day, and then each gets its own line.
void TRemoteCore::LogFailure(const QString &address, const RemoteProofThrottle::Failure &failure)
{
    using Throttle = RemoteProofThrottle;
    if (failure.lockedOut)
        Log(QStringLiteral("server: too many failed proofs from %1; refused for %2 minutes")
                .arg(address)
                .arg(Throttle::LockoutMs / 60000));
    if (failure.minuteSpent)
        Log(QStringLiteral(
                "server: %1 failed proofs within a minute; until the minute has passed only clients "
                "that proved the secret within the day are checked")
                .arg(Throttle::MinuteBudget));
    if (failure.daySpent) {
        // The remaining wait is turned into a time of day once, so the log line and the status
        // text name the same moment.
        const QString until = QDateTime::currentDateTime()
                                  .addMSecs(failure.dayWaitMs)
                                  .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        Log(QStringLiteral("server: %1 failed proofs within a day; until %2 only clients that proved the "
                           "secret within the day are checked")
                .arg(Throttle::DayBudget)
                .arg(until));
        QueueMain([this, until](bool valid) {
            if (valid)
                ShowDayRefusal(until);
        });
    }
}

void TRemoteCore::ShowDayRefusal(const QString &until)
{
    // The port is read on the main thread, which alone sets it.
    if (OnStatus)
        OnStatus(QStringLiteral("Listening on port %1; new clients refused until %2 (too many wrong secrets)")
                     .arg(m_port)
                     .arg(until));
    // Started even when nobody listens to OnStatus.
    m_dayWatch.start();
}

void TRemoteCore::LogRefusal(const QString &address, const RemoteProofThrottle::Refusal &refusal)
{
    // Rounds up, so that a short wait is not reported as 0 s: 1 ms gives 1000 / 1000 = 1, 1500 ms
    // gives 2499 / 1000 = 2, and 2000 ms stays at 2999 / 1000 = 2.
    const qint64 seconds = (refusal.waitMs + 999) / 1000;
    if (refusal.log && refusal.reason == RemoteProofThrottle::Reason::Address)
        Log(QStringLiteral("server: openings from %1 refused for %2 s after %3 failed proofs from it")
                .arg(address)
                .arg(seconds)
                .arg(refusal.failures));
    else if (refusal.log)
        Log(QStringLiteral("server: openings from %1 refused for %2 s: failed proofs used up the budget of "
                           "clients that have not proved the secret within the day")
                .arg(address)
                .arg(seconds));
    // Checked apart from refusal.log, so this notice can follow a refusal's own line or stand
    // alone.
    if (refusal.logNoMore)
        Log(QStringLiteral("server: openings from further addresses are refused while the budget is used up, "
                           "without a line each"));
}

// Handles one message at most in each call, after checking that the session may still be served.
void TRemoteCore::ServerExecute(RemoteTcpServer::Context &context)
{
    const std::shared_ptr<TRemoteSession> &session = context.session;
    if (!session || session->isClosed() || !session->isAuthed()) {
        context.disconnect();
        return;
    }
    QString text;
    if (session->Receive(text, RemoteProtocol::FrameMaxLen, ReceiveStepMs))
        HandleServerMessage(*session, text);
}

void TRemoteCore::ServerDisconnect(RemoteTcpServer::Context &context)
{
    // Moving the session out empties the context, so a second call finds nothing and returns.
    const std::shared_ptr<TRemoteSession> session = std::move(context.session);
    if (!session)
        return;
    // Request may still hold a copy of this session pointer, while the connection the session was
    // built on belongs to the context. The session is therefore detached first, whatever its id.
    session->Detach();
    // A session still at id 0 has no client to report as gone; in Request, 0 stands for all
    // clients.
    if (session->id() == 0)
        return;
    ReleaseSession(*session, QStringLiteral("client disconnected"));
    QueueMain([this, id = session->id(), name = session->name()](bool valid) {
        if (valid && OnClientDisconnected)
            OnClientDisconnected(id, name);
    });
}

// Sorts one incoming message by its "t". Text that is not a JSON object, and kinds or events not
// named here, are dropped without an answer. Whatever calls back into the program is queued for
// the main thread.
void TRemoteCore::HandleServerMessage(TRemoteSession &session, const QString &text)
{
    const std::optional<QJsonObject> message = ParseJsonObject(text);
    if (!message)
        return;
    const QString kind = JsonStr(*message, QStringLiteral("t"));
    if (kind == u"reply") {
        const int id = JsonInt(*message, QStringLiteral("id"), 0);
        TRemoteReplyProc proc;
        {
            QMutexLocker lock(&m_lock);
            // Taking the procedure out under the lock makes it run once at most: a repeated reply
            // to the same id finds nothing and is ignored.
            if (SessionEntry *entry = EntryOf(session))
                proc = entry->Pending.take(id);
        }
        if (!proc)
            return;
        // The lambda carries its own copy of the reply. The pointer given to the procedure leads
        // into that copy and is good only during the call, so a procedure that needs the data
        // later has to copy it.
        QueueMain([proc, reply = *message](bool valid) {
            if (valid)
                proc(JsonBool(reply, QStringLiteral("ok"), false), &reply,
                     JsonStr(reply, QStringLiteral("err")));
            else
                proc(false, nullptr, QStringLiteral("stopped"));
        });
    } else if (kind == u"event") {
        const QString event = JsonStr(*message, QStringLiteral("ev"));
        const qint64 handle = JsonInt64(*message, QStringLiteral("h"));
        if (event == u"dialog") {
            // Asked before anything is queued, so a flood of reports from one client does not pile
            // up on the main thread.
            if (!PassDialogEvent(session, handle, true))
                return;
            const TRemoteDialogInfo info{session.id(), handle, JsonStr(*message, QStringLiteral("kind")),
                                         JsonStr(*message, QStringLiteral("title")),
                                         JsonStr(*message, QStringLiteral("text"))};
            QueueMain([this, info](bool valid) {
                if (valid)
                    HandleDialogEvent(info);
            });
        } else if (event == u"dialogClosed" && PassDialogEvent(session, handle, false)) {
            QueueMain([this, id = session.id(), handle](bool valid) {
                if (valid)
                    DoDialogClosed(id, handle);
            });
        }
    }
}

// Enters or removes the handle in the session's own dialog list and tells whether the event may go
// on. A session that is no longer listed passes nothing.
bool TRemoteCore::PassDialogEvent(const TRemoteSession &session, qint64 handle, bool opened)
{
    bool passed = false;
    bool firstDrop = false;
    {
        QMutexLocker lock(&m_lock);
        SessionEntry *entry = EntryOf(session);
        if (!entry)
            return false;
        passed = opened ? entry->Dialogs.open(handle, m_clock()) : entry->Dialogs.close(handle);
        // The exchange is reached only for a refused opening and sets the flag as it reads it. The
        // first drop gives true and is logged; later ones of the same session give false.
        firstDrop = !passed && opened && !std::exchange(entry->DialogsDropped, true);
    }
    if (firstDrop)
        Log(QStringLiteral("server: dialog reports of %1 (%2) dropped: too many at once")
                .arg(session.name(), session.address()));
    return passed;
}

void TRemoteCore::HandleDialogEvent(const TRemoteDialogInfo &Info)
{
    // The program's handler comes first. Only a dialog it leaves unhandled, and only one of kind
    // "file", goes to the built-in browsing, if that is switched on.
    bool handled = false;
    if (OnRemoteDialog)
        OnRemoteDialog(Info, handled);
    if (!handled && m_autoBrowseFiles && Info.Kind == u"file")
        DoRemoteDialog(Info);
}

// Sends a command to one client, or to all of them when ClientId is 0. Outside server mode OnReply
// is told at once; otherwise it is used only for a single client, because one procedure could not
// stand for many replies.
void TRemoteCore::Request(int ClientId, RemoteMessage Cmd, const TRemoteReplyProc &OnReply)
{
    if (m_mode != rmServer) {
        if (OnReply)
            OnReply(false, nullptr, QStringLiteral("not in server mode"));
        return;
    }
    const bool wantsReply = OnReply && ClientId != 0;
    QList<std::shared_ptr<TRemoteSession>> sessions;
    int id = 0;
    {
        // Found and registered under one lock, so a session that ends meanwhile fails the procedure.
        QMutexLocker lock(&m_lock);
        for (SessionEntry &entry : m_sessions) {
            const TRemoteSession &session = *entry.session;
            if (!session.isAuthed() || session.isClosed() || (ClientId != 0 && session.id() != ClientId))
                continue;
            sessions.append(entry.session);
            if (wantsReply) {
                // Numbers count per session, so two clients may have the same id pending; each
                // reply is looked up in the entry of the session it came from.
                id = ++entry.NextReq;
                entry.Pending.insert(id, OnReply);
            }
        }
    }
    if (sessions.isEmpty()) {
        if (wantsReply)
            OnReply(false, nullptr, QStringLiteral("client not connected"));
        return;
    }
    Cmd.set(QStringLiteral("t"), QStringLiteral("cmd"));
    if (id > 0)
        Cmd.set(QStringLiteral("id"), id);
    // Serialised once, after "t" and "id" are in, so every receiver gets the same bytes.
    const QByteArray json = Cmd.toJson();
    // Sending happens after the lock is released, so a slow connection does not hold up other
    // users of the session list.
    for (const std::shared_ptr<TRemoteSession> &session : std::as_const(sessions)) {
        try {
            session->Send(json);
        } catch (const std::exception &) {
            // One broken connection is ended and the loop goes on to the others. The procedure
            // registered above is failed here, as no reply can be expected for it.
            session->Kill();
            if (id > 0)
                FailPending(*session, QStringLiteral("send failed"));
        }
    }
}

void TRemoteCore::ListDrives(int ClientId, const TRemoteReplyProc &OnReply)
{
    Request(ClientId, NewCommand(QStringLiteral("fs.drives")), OnReply);
}

void TRemoteCore::ListDir(int ClientId, const QString &Path, const TRemoteReplyProc &OnReply)
{
    Request(ClientId, NewCommand(QStringLiteral("fs.list")).set(QStringLiteral("path"), Path), OnReply);
}

void TRemoteCore::RespondDialog(int ClientId, qint64 Handle, const QString &Path, bool Cancel)
{
    {
        // Answered, the dialog waits here no longer: a new report of it may open a window again.
        QMutexLocker lock(&m_lock);
        for (SessionEntry &entry : m_sessions) {
            if (entry.session->id() == ClientId)
                entry.Dialogs.close(Handle);
        }
    }
    // Sent only after the handle is freed, so a report the client makes in response cannot meet
    // the old entry. No reply is asked for.
    Request(ClientId,
            NewCommand(QStringLiteral("dialog.fill"))
                .set(QStringLiteral("h"), Handle)
                .set(QStringLiteral("path"), Path)
                .set(QStringLiteral("cancel"), Cancel),
            nullptr);
}

// Leaves the handle in the session's dialog list, unlike RespondDialog, since a pressed button
// need not close the dialog; the client's "dialogClosed" takes it out.
void TRemoteCore::PressDialogButton(int ClientId, qint64 Handle, int ButtonId)
{
    Request(ClientId,
            NewCommand(QStringLiteral("dialog.button"))
                .set(QStringLiteral("h"), Handle)
                .set(QStringLiteral("id"), ButtonId),
            nullptr);
}

void TRemoteCore::SendCustom(int ClientId, const QString &Name, const std::optional<QJsonObject> &Args,
                             const TRemoteReplyProc &OnReply)
{
    RemoteMessage command = NewCommand(QStringLiteral("custom")).set(QStringLiteral("name"), Name);
    // Left out altogether when not given, so the receiver can tell no arguments from an empty
    // object.
    if (Args)
        command.set(QStringLiteral("args"), *Args);
    Request(ClientId, std::move(command), OnReply);
}

int TRemoteCore::ClientCount() const
{
    return int(LiveSessions(0).size());
}

QList<int> TRemoteCore::ClientIds() const
{
    QList<int> ids;
    for (const std::shared_ptr<TRemoteSession> &session : LiveSessions(0))
        ids.append(session->id());
    return ids;
}

// Empty for 0, which means all clients, and for a client that has gone. Callers that run when a
// reply arrives, such as PullState, have to expect the latter.
QString TRemoteCore::ClientNameOf(int ClientId) const
{
    if (ClientId == 0)
        return {};
    const QList<std::shared_ptr<TRemoteSession>> sessions = LiveSessions(ClientId);
    return sessions.isEmpty() ? QString() : sessions.first()->name();
}
