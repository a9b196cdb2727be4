// The client's side of the core: the commands it receives, their permission checks and its replies.

#include "RemoteFileBrowsing.h"
#include "TRemoteCore.h"
#include "TRemoteSession.h"

namespace {

bool hasPrefix(const QString &name, QLatin1String prefix)
{
    return name.startsWith(prefix, Qt::CaseInsensitive);
}

bool runsOffUI(const QString &name)
{
    return hasPrefix(name, QLatin1String("fs.")) || hasPrefix(name, QLatin1String("settings."));
}

// The number of the request a command answers, 0 when it wants no reply. "dialog.button" carries its
// button's control id in "id" and never wants a reply: reading it as a request number would answer a request
// the server is waiting on with another command's outcome.
int requestIdOf(const QJsonObject &command)
{
    if (JsonStr(command, QStringLiteral("cmd")) == u"dialog.button")
        return 0;
    return JsonInt(command, QStringLiteral("id"), 0);
}

} // namespace

void TRemoteCore::HandleClientMessage(const std::shared_ptr<TRemoteSession> &session, const QString &text)
{
    const std::optional<QJsonObject> message = ParseJsonObject(text);
    if (!message || JsonStr(*message, QStringLiteral("t")) != u"cmd")
        return;
    const QString name = JsonStr(*message, QStringLiteral("cmd"));
    if (!runsOffUI(name)) {
        QueueMain([this, session, command = *message](bool valid) {
            if (valid)
                ExecuteCommand(*session, command);
        });
        return;
    }
    RemoteMessage reply;
    QString err;
    try {
        err = RunOffUI(name, *message, reply);
    } catch (const std::exception &error) {
        err = QString::fromStdString(error.what());
    }
    SendReply(*session, requestIdOf(*message), err, std::move(reply));
}

bool TRemoteCore::Allowed(const QString &Cmd, bool Flag, bool InMainThread)
{
    if (!Flag)
        return false;
    if (!OnAuthorize)
        return true;
    auto ask = [this, Cmd] {
        bool allow = true;
        if (OnAuthorize)
            OnAuthorize(Cmd, allow);
        return allow;
    };
    if (InMainThread)
        return ask();
    // A thread told to stop while it waits takes the command as refused.
    return Synchronize<bool>(ask).value_or(false);
}

QString TRemoteCore::RunOffUI(const QString &Cmd, const QJsonObject &Req, RemoteMessage &Reply)
{
    if (hasPrefix(Cmd, QLatin1String("settings."))) {
        if (!Allowed(Cmd, m_allowSettings, false))
            return QStringLiteral("settings transfer refused");
        return RunSettingsCommand(Cmd, Req, Reply);
    }
    if (!Allowed(Cmd, m_allowBrowse, false))
        return QStringLiteral("file browsing refused");
    if (Cmd == u"fs.drives") {
        Reply.set(QStringLiteral("drives"), BrowseDrives(AllowedFolders()));
        return {};
    }
    if (Cmd == u"fs.list")
        return BrowseFolder(JsonStr(Req, QStringLiteral("path")), AllowedFolders(), Reply);
    return QStringLiteral("unknown command ") + Cmd;
}

void TRemoteCore::ExecuteCommand(TRemoteSession &Session, const QJsonObject &Req)
{
    const QString name = JsonStr(Req, QStringLiteral("cmd"));
    RemoteMessage reply;
    std::function<void()> action;
    QString err;
    if (Allowed(name, m_allowControl, true)) {
        BeforeCommand(name);
        try {
            // "ping" only asks for a reply.
            if (name == u"custom")
                err = DoCustomCommand(Req, reply);
            else if (hasPrefix(name, QLatin1String("state.")))
                err = HandleStateCommand(name, Req, reply);
            else if (name != u"ping")
                err = PrepareUI(name, Req, reply, action);
        } catch (const std::exception &error) {
            err = QString::fromStdString(error.what());
        }
    } else {
        err = QStringLiteral("remote control refused");
    }
    SendReply(Session, requestIdOf(Req), err, std::move(reply));
    // After the reply has gone out, so that an action opening a modal window does not hold it back.
    if (!err.isEmpty() || !action)
        return;
    try {
        action();
    } catch (const std::exception &error) {
        // The reply said ok already; the failure is only the log's.
        Log(QStringLiteral("*** Error in ") + name + QStringLiteral(": ") +
            QString::fromStdString(error.what()));
    }
}

QString TRemoteCore::DoCustomCommand(const QJsonObject &Req, RemoteMessage &Reply)
{
    const QString name = JsonStr(Req, QStringLiteral("name"));
    bool handled = false;
    if (OnCustomCommand) {
        const QJsonValue args = Req.value(QStringLiteral("args"));
        if (!args.isUndefined() && !args.isObject())
            return QStringLiteral("custom command arguments are not an object");
        const QJsonObject argsObject = args.toObject();
        OnCustomCommand(name, args.isObject() ? &argsObject : nullptr, Reply, handled);
    }
    return handled ? QString() : QStringLiteral("unhandled custom command ") + name;
}

void TRemoteCore::SendReply(TRemoteSession &Session, int Id, const QString &Err, RemoteMessage Reply)
{
    if (Id == 0)
        return;
    Reply.set(QStringLiteral("t"), QStringLiteral("reply"))
        .set(QStringLiteral("id"), Id)
        .set(QStringLiteral("ok"), Err.isEmpty());
    if (!Err.isEmpty())
        Reply.set(QStringLiteral("err"), Err);
    try {
        Session.Send(Reply);
    } catch (const std::exception &) {
        Session.Kill();
    }
}

void TRemoteCore::BroadcastEvent(RemoteMessage Event)
{
    Event.set(QStringLiteral("t"), QStringLiteral("event"));
    const QByteArray json = Event.toJson();
    for (const std::shared_ptr<TRemoteSession> &session : LiveSessions(0)) {
        try {
            session->Send(json);
        } catch (const std::exception &) {
            session->Kill();
        }
    }
}
