/*
 * Opens real message boxes and file dialogs on the client's side and checks what the server learns
 * of them and can do to them. An opened dialog is reported with a handle, the test sends that
 * handle back to press a button or fill in a path, and then reads the dialog's own result. Reports
 * collect in serverEvents.dialogs and closings as lines in server.calls, so the tests wait for
 * them by pumping events. A handle is good only while its dialog is open.
 */
#include "RemoteClientFixture.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

namespace {

class RemoteClientDialogsTest : public RemoteClientTest
{
protected:
    // The dialog the server was last told about; waits for it.
    std::optional<TRemoteDialogInfo> reported(qsizetype count)
    {
        // The count is the total since the test began, not the number of new reports: if it is
        // already reached, the last known dialog comes back at once.
        if (!PumpUntil([&] { return serverEvents.dialogs.size() >= count; }, 5000))
            return std::nullopt;
        return serverEvents.dialogs.last();
    }
    // Waits for the exact line the test core writes in DoDialogClosed; for client 3 and handle 12
    // it is "dialog closed 3 12".
    bool closedReported(qint64 handle)
    {
        return PumpUntil(
            [&] {
                return server.calls.contains(
                    QStringLiteral("dialog closed %1 %2").arg(clientId()).arg(handle));
            },
            5000);
    }
    RemoteMessage fill(qint64 handle, const QString &path, bool cancel = false)
    {
        // Both "path" and "cancel" are always sent; the tests that cancel pass an empty path.
        return NewCommand(QStringLiteral("dialog.fill"))
            .set(QStringLiteral("h"), handle)
            .set(QStringLiteral("path"), path)
            .set(QStringLiteral("cancel"), cancel);
    }
    // A file-open dialog of the program's kind in the allowed folder.
    std::unique_ptr<QFileDialog> fileDialog()
    {
        auto dialog = std::make_unique<QFileDialog>(nullptr, QStringLiteral("Load Session"), folder.path());
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        // This mode accepts only a file that exists, so a test must create the file with touch()
        // before it fills in the path.
        dialog->setFileMode(QFileDialog::ExistingFile);
        // open() returns at once, where exec() would block the test in a loop of its own. The
        // caller owns the dialog and can read its result after it has closed.
        dialog->open();
        return dialog;
    }
    void touch(const QString &path)
    {
        QFile file(path);
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
};

TEST_F(RemoteClientDialogsTest, AMessageBoxIsReportedWithItsTextAndItsClosing)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Close Program"), QStringLiteral("Close now?"),
                    QMessageBox::Yes | QMessageBox::No);
    box.open();
    const std::optional<TRemoteDialogInfo> info = reported(1);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Kind, u"message");
    EXPECT_EQ(info->Text, u"Close now?");
    EXPECT_EQ(info->Title, u"Close Program");
    // The report reached serverEvents, and no "remote dialog" line was written to the server's
    // calls.
    EXPECT_FALSE(server.calls.filter(QStringLiteral("remote dialog")).size());

    // A button the box lacks does nothing; No is pressed. The button's id takes the place of a request's,
    // so the command gets no reply.
    server.PressDialogButton(clientId(), info->Handle, 1);
    // With no reply to wait for, a fixed time has to pass before the box can be said to have
    // stayed open.
    PumpFor(200);
    EXPECT_TRUE(box.isVisible());
    server.PressDialogButton(clientId(), info->Handle, 7);
    EXPECT_TRUE(PumpUntil([&] { return !box.isVisible(); }, 5000));
    EXPECT_EQ(box.result(), QMessageBox::No);
    EXPECT_TRUE(closedReported(info->Handle));
    // Its id is never answered again.
    EXPECT_EQ(send(fill(info->Handle, QString(), true))->err, u"dialog is gone");
}

TEST_F(RemoteClientDialogsTest, AFilledPathInsideTheAllowedFoldersIsAccepted)
{
    const QString chosen = folder.filePath(QStringLiteral("race.bin"));
    touch(chosen);
    touch(folder.filePath(QStringLiteral("x.ini")));
    struct Case
    {
        QString path;
        QString selected;
    };
    // A bare name is taken relative to the folder, so "x.ini" must select the file of that name
    // inside it.
    const Case cases[] = {{chosen, chosen},
                          {QStringLiteral("x.ini"), folder.filePath(QStringLiteral("x.ini"))}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const std::unique_ptr<QFileDialog> dialog = fileDialog();
        // The count is read before events are pumped, so the new dialog is the next report: the
        // first row waits for 1, the second for 2.
        const std::optional<TRemoteDialogInfo> info = reported(serverEvents.dialogs.size() + 1);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->Kind, u"file");
        EXPECT_EQ(info->Title, u"Load Session");
        EXPECT_TRUE(send(fill(info->Handle, c.path))->ok);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        // Canonical paths are compared, since the temporary folder may be reached through a
        // symbolic link.
        EXPECT_EQ(QFileInfo(dialog->selectedFiles().value(0)).canonicalFilePath(),
                  QFileInfo(c.selected).canonicalFilePath());
    }
}

TEST_F(RemoteClientDialogsTest, RefusedFillsLeaveTheDialogAsItWas)
{
    const std::unique_ptr<QFileDialog> dialog = fileDialog();
    const std::optional<TRemoteDialogInfo> info = reported(1);
    ASSERT_TRUE(info);
    EXPECT_EQ(send(fill(info->Handle, QStringLiteral("/etc/passwd")))->err, u"file browsing refused");
    EXPECT_EQ(send(fill(info->Handle, QStringLiteral("../outside.ini")))->err, u"file browsing refused");
    // This path starts inside the allowed folder but leaves it: "nope/.." leads back to the folder
    // and the next ".." to its parent. Comparing only the beginning of the path would let it
    // through.
    EXPECT_EQ(send(fill(info->Handle, folder.filePath(QStringLiteral("nope/../../outside.ini"))))->err,
              u"file browsing refused");
    // The path lies inside the folder, so only the unknown handle can be the reason for the error.
    EXPECT_EQ(send(fill(info->Handle + 100, folder.filePath(QStringLiteral("a"))))->err, u"dialog is gone");
    // With browsing off even a cancel is refused; the same command succeeds below once browsing is
    // on again.
    client.setAllowBrowse(false);
    EXPECT_EQ(send(fill(info->Handle, QString(), true))->err, u"file browsing refused");
    EXPECT_TRUE(dialog->isVisible());

    client.setAllowBrowse(true);
    EXPECT_TRUE(send(fill(info->Handle, QString(), true))->ok);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(RemoteClientDialogsTest, ADialogOpenBeforeTheLinkIsReportedAtTheFirstTick)
{
    client.Stop();
    QMessageBox box(QMessageBox::Information, QStringLiteral("Note"), QStringLiteral("Saved."));
    box.open();
    PumpFor(300);
    EXPECT_TRUE(serverEvents.dialogs.isEmpty());
    // The list still holds the connection made before Stop(), so the test waits for it to grow and
    // not merely to be filled.
    const int before = int(serverEvents.connected.size());
    ASSERT_NO_THROW(client.StartClient());
    ASSERT_TRUE(PumpUntil([&] { return serverEvents.connected.size() > before; }));
    const std::optional<TRemoteDialogInfo> info = reported(1);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Text, u"Saved.");
}

} // namespace
