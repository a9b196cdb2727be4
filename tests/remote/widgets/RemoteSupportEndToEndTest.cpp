/*
 * Runs the supporter's side in this process and the client program in a child process, and
 * compares the state of both. Actions on the local windows are mirrored to the child, whose state
 * is fetched with "state.get" and reduced by FormValues to a form that can be compared. Dialogs
 * travel the other way: the child opens one on a custom command, and it arrives through
 * OnRemoteDialog or as a browse form. Replies and mirrored changes arrive through the event loop,
 * so the tests poll with PumpUntil.
 */
#include "RemoteSupportFixture.h"
#include "remote/RemoteClientProcess.h"
#include "remote/RemoteCoreFixture.h"
#include "remote/client/SupportTestWindows.h"
#include "remote/widgets/TRemoteBrowseForm.h"

#include <QFile>
#include <QJsonArray>
#include <QTreeWidget>

namespace {

// Each form's visibility and its controls' values, from a running state.
QMap<QString, QJsonObject> FormValues(const QJsonObject &state)
{
    // Keyed by form name and component path, so the order in which a side lists its forms or
    // components does not affect the comparison.
    QMap<QString, QJsonObject> forms;
    for (const QJsonValue &value : state.value(QStringLiteral("forms")).toArray()) {
        const QJsonObject form = value.toObject();
        QJsonObject values{{QStringLiteral("vis"), form.value(QStringLiteral("vis"))}};
        for (const QJsonValue &comp : form.value(QStringLiteral("comps")).toArray())
            values.insert(comp.toObject().value(QStringLiteral("p")).toString(),
                          comp.toObject().value(QStringLiteral("v")));
        forms.insert(form.value(QStringLiteral("n")).toString(), values);
    }
    return forms;
}

// The supporter's program with the test windows, mirroring onto the client program in a child process.
class RemoteSupportEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The handlers are set and the windows shown before the server starts, and the server
        // listens before the child is launched with its port. MirrorForms comes last because it
        // needs a connected client to send to.
        port = FreePort();
        support.setPort(port);
        support.setSecret(SecretWatch::TestSecret);
        support.setMirroring(true);
        support.setMainForm(&windows.mainForm);
        support.OnClientConnected = [this](int id, const QString &) { clientId = id; };
        support.OnRemoteDialog = [this](const TRemoteDialogInfo &info, bool &) { dialogs.append(info); };
        support.OnLog = [](const QString &text) { SecretWatch::note(text); };
        windows.show();
        ASSERT_NO_THROW(support.StartServer());
        child = std::make_unique<ClientProcess>(port, folder.path(), QString(),
                                                QStringLiteral(TT_REMOTE_SUPPORT_CLIENT_PROGRAM));
        ASSERT_TRUE(child->started());
        ASSERT_TRUE(PumpUntil([&] { return clientId != 0; }));
        support.MirrorForms();
    }
    void TearDown() override
    {
        // The child goes first, so no client is left to reconnect while the server stops.
        child.reset();
        support.Stop();
        PumpFor(20);
    }

    QJsonObject clientState()
    {
        // Without a reply the result is an empty object, which FormValues turns into an empty map;
        // a poll then simply tries again.
        const std::shared_ptr<ReplyRecord> reply =
            RequestAndWait(support, clientId, NewCommand(QStringLiteral("state.get")));
        return reply->reply ? reply->reply->value(QStringLiteral("state")).toObject() : QJsonObject();
    }
    // Waits until the client shows what this side shows.
    bool sameOnBothSides()
    {
        // Each poll asks the child for a fresh state and collects the local one anew, so a change
        // still on its way only delays the match. The limit is 10 seconds.
        return PumpUntil([&] { return FormValues(clientState()) == FormValues(support.CollectState()); },
                         10000);
    }
    std::shared_ptr<ReplyRecord> custom(const QString &name)
    {
        // The record is shared with the reply callback, so it outlives this call if the reply
        // comes after the wait has given up.
        auto record = std::make_shared<ReplyRecord>();
        support.SendCustom(clientId, name, std::nullopt, Keep(record));
        EXPECT_TRUE(PumpUntil([&] { return record->calls > 0; }));
        return record;
    }

    quint16 port = 0;
    SupportTestWindows windows;
    TRemoteSupport support;
    QTemporaryDir folder;
    std::unique_ptr<ClientProcess> child;
    int clientId = 0;
    QList<TRemoteDialogInfo> dialogs;
};

TEST_F(RemoteSupportEndToEndTest, TheSupportersActionsLeaveTheSameWindowsOnBothSides)
{
    // Both sides must match before the first action; otherwise a later match would not show that
    // the actions were mirrored.
    ASSERT_TRUE(sameOnBothSides());
    MouseClick(windows.option);
    windows.sheet->setCurrentIndex(2);
    windows.name->setText(QStringLiteral("Car 7"));
    windows.pages->setCurrentIndex(1);
    MouseClick(windows.button);
    KeyClick(windows.name, Qt::Key_F5);
    // A key sent to a widget passes no shortcut map: the action runs here as the key would have run it.
    windows.mainForm.findChild<QAction *>(QStringLiteral("actRefresh"))->trigger();
    windows.toolForm.show();
    // Sends the newly shown window now instead of leaving it to a later tick.
    support.MirrorForms();
    EXPECT_TRUE(sameOnBothSides());
    const QJsonObject test = FormValues(clientState()).value(QStringLiteral("frmTest"));
    // Equal states alone would also hold if neither side had counted. The literal 1 shows that the
    // click ran once at the client and was not applied twice.
    EXPECT_EQ(test.value(QStringLiteral("labCount")).toObject().value(QStringLiteral("Text")).toString(),
              u"1");
    EXPECT_EQ(FormValues(clientState())
                  .value(QStringLiteral("frmMain"))
                  .value(QStringLiteral("labRefreshes"))
                  .toObject()
                  .value(QStringLiteral("Text"))
                  .toString(),
              u"1");

    // Closing is mirrored as a change of visibility, which is read back from the child below.
    windows.toolForm.close();
    support.MirrorForms();
    EXPECT_TRUE(sameOnBothSides());
    EXPECT_FALSE(
        FormValues(clientState()).value(QStringLiteral("frmTool")).value(QStringLiteral("vis")).toBool());
}

TEST_F(RemoteSupportEndToEndTest, TheClientsDialogsReachTheSupporterAndAFileIsChosenThere)
{
    ASSERT_TRUE(custom(QStringLiteral("messagebox"))->ok);
    ASSERT_TRUE(PumpUntil([&] { return !dialogs.isEmpty(); }, 5000));
    EXPECT_EQ(dialogs.last().Kind, u"message");
    EXPECT_EQ(dialogs.last().Text, u"Saved.");
    // A plain message is only reported; it opens no browse form here.
    EXPECT_TRUE(TRemoteBrowseForm::OpenForms().isEmpty());

    // An empty file is enough, since only its name is listed and chosen. It is the folder's single
    // entry, which the wait below relies on.
    QFile session(folder.filePath(QStringLiteral("race.bin")));
    ASSERT_TRUE(session.open(QIODevice::WriteOnly));
    session.close();
    ASSERT_TRUE(custom(QStringLiteral("filedialog"))->ok);
    TRemoteBrowseForm *form = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            // value(0) gives null while no form is open, so the poll can start before the dialog
            // arrives. The form may also exist before its listing does, hence the wait for one
            // row.
            form = TRemoteBrowseForm::OpenForms().value(0);
            return form && form->findChild<QTreeWidget *>()->topLevelItemCount() == 1;
        },
        10000));
    auto *list = form->findChild<QTreeWidget *>();
    list->setCurrentItem(list->topLevelItem(0));
    form->OkClick();
    QString chosen;
    ASSERT_TRUE(PumpUntil(
        [&] {
            // Each poll sends another "chosen" command; the file stays empty until the client's
            // dialog has taken the supporter's choice.
            const std::shared_ptr<ReplyRecord> reply = custom(QStringLiteral("chosen"));
            chosen = reply->reply ? reply->reply->value(QStringLiteral("file")).toString() : QString();
            return !chosen.isEmpty();
        },
        10000));
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link, which would make two spellings of one file differ.
    EXPECT_EQ(QFileInfo(chosen).canonicalFilePath(), QFileInfo(session.fileName()).canonicalFilePath());
}

} // namespace
