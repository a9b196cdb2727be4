#pragma once

#include "remote/TRemoteCore.h"

#include <QStringList>
#include <stdexcept>

// A core without forms, as the tests and the child client program use it. It keeps a line for every hook
// the core calls, and knows two window commands whose actions run after the reply: "mark", and "fail",
// whose action throws.
class TestRemoteCore : public TRemoteCore
{
public:
    using TRemoteCore::TRemoteCore;

    QStringList calls;

    bool IsForm(QObject *) const override { return false; }
    int FormCount() const override { return 0; }
    QObject *GetForm(int) const override { return nullptr; }
    bool IsFormVisible(QObject *) const override { return false; }
    QObject *GetActiveForm() const override { return nullptr; }

protected:
    QString PrepareUI(const QString &Cmd, const QJsonObject &, RemoteMessage &,
                      std::function<void()> &Action) override
    {
        if (Cmd == u"fail") {
            Action = [] { throw std::runtime_error("the action broke"); };
            return {};
        }
        if (Cmd != u"mark")
            return QStringLiteral("unknown command ") + Cmd;
        Action = [this] { calls.append(QStringLiteral("action mark")); };
        return {};
    }
    void BeforeCommand(const QString &Cmd) override { calls.append(QStringLiteral("before ") + Cmd); }
    void DoStarted() override { calls.append(QStringLiteral("started")); }
    void DoStopping() override { calls.append(QStringLiteral("stopping")); }
    void DoStopped() override { calls.append(QStringLiteral("stopped")); }
    void DoRemoteDialog(const TRemoteDialogInfo &Info) override
    {
        calls.append(QStringLiteral("remote dialog %1 %2").arg(Info.ClientId).arg(Info.Handle));
    }
    void DoDialogClosed(int ClientId, qint64 Handle) override
    {
        calls.append(QStringLiteral("dialog closed %1 %2").arg(ClientId).arg(Handle));
    }
};
