// Settings files between the supporter and a client, both ways, each transfer followed by a copy of the
// running state when SyncRunningState is on.

#include "RemoteSettingsFiles.h"
#include "TRemoteCore.h"

namespace {

// What a file list may take: the frame limit less room for the message around it ("files", "cmd", "t", "id",
// "ok"). A list the receiver would refuse as too long a frame is not built, let alone sent.
constexpr qint64 FilesBudget = RemoteProtocol::FrameMaxLen - 128;

// The received "files": nothing when missing; a member of another kind is refused.
std::optional<QJsonArray> filesOf(const QJsonObject &message)
{
    const QJsonValue files = message.value(QStringLiteral("files"));
    if (files.isUndefined())
        return std::nullopt;
    if (!files.isArray())
        throw RemoteError(QStringLiteral("\"files\" is not an array"));
    return files.toArray();
}

} // namespace

QJsonArray TRemoteCore::CollectSettingsFiles() const
{
    return RemoteSettings::Collect(SettingsFiles(), FilesBudget);
}

int TRemoteCore::WriteSettingsFiles(const QJsonArray *Files, const QString &Dest, const QString &Source,
                                    QStringList &Names) const
{
    Names.clear();
    if (!Files)
        return 0;
    return RemoteSettings::Write(*Files, Dest, Source, SettingsFiles(), QDateTime::currentDateTime(), Names);
}

QString TRemoteCore::RunSettingsCommand(const QString &Cmd, const QJsonObject &Req, RemoteMessage &Reply)
{
    if (Cmd == u"settings.get") {
        if (OnBeforeSettingsSend && !Synchronize<bool>([this] {
                if (OnBeforeSettingsSend)
                    OnBeforeSettingsSend();
                return true;
            }))
            return QStringLiteral("stopped");
        Reply.set(QStringLiteral("files"), CollectSettingsFiles());
        return {};
    }
    if (Cmd == u"settings.put") {
        const std::optional<QJsonArray> files = filesOf(Req);
        QStringList names;
        const int count = WriteSettingsFiles(files ? &*files : nullptr, QString(), ClientName(), names);
        Reply.set(QStringLiteral("written"), count);
        // The reply leaves only once the program has taken the files in.
        if (count > 0 && OnSettingsApplied) {
            Synchronize<bool>([this, names] {
                if (OnSettingsApplied)
                    OnSettingsApplied(names);
                return true;
            });
        }
        return {};
    }
    return QStringLiteral("unknown command ") + Cmd;
}

void TRemoteCore::PushSettings(int ClientId, const TRemoteReplyProc &OnDone)
{
    if (OnBeforeSettingsSend)
        OnBeforeSettingsSend();
    RemoteMessage command =
        NewCommand(QStringLiteral("settings.put")).set(QStringLiteral("files"), CollectSettingsFiles());
    if (!m_syncRunningState) {
        Request(ClientId, std::move(command), OnDone);
        return;
    }
    if (ClientId == 0) {
        Request(0, std::move(command), nullptr);
        SendState(0, nullptr);
        return;
    }
    Request(ClientId, std::move(command),
            [this, ClientId, OnDone](bool ok, const QJsonObject *reply, const QString &err) {
                // A failed outcome may come after this core is gone: only a good one touches it.
                if (ok)
                    SendState(ClientId, OnDone);
                else if (OnDone)
                    OnDone(false, reply, err);
            });
}

void TRemoteCore::PullSettings(int ClientId, const QString &Dest, const TRemoteReplyProc &OnDone)
{
    Request(ClientId, NewCommand(QStringLiteral("settings.get")),
            [this, ClientId, Dest, OnDone](bool ok, const QJsonObject *reply, const QString &err) {
                QString error = err;
                if (ok && reply) {
                    try {
                        const std::optional<QJsonArray> files = filesOf(*reply);
                        QStringList names;
                        const int count = WriteSettingsFiles(files ? &*files : nullptr, Dest,
                                                             ClientNameOf(ClientId), names);
                        if (Dest.isEmpty() && count > 0 && OnSettingsApplied)
                            OnSettingsApplied(names);
                    } catch (const std::exception &exception) {
                        ok = false;
                        error = QString::fromStdString(exception.what());
                    }
                }
                if (ok && m_syncRunningState)
                    PullState(ClientId, OnDone);
                else if (OnDone)
                    OnDone(ok, reply, error);
            });
}
