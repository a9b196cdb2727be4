/*
 * Checks the supporter's window onto a folder of the client: how entries sort, which path each way
 * of leaving the window answers, and that clicks in it are not mirrored. Both ends run in this
 * process, so messages cross only while the event loop is pumped. The client reports a dialog,
 * open() waits for the matching form to fill, the test acts on that form, and answers() reads back
 * the dialog.fill commands the client received.
 */
#include "remote/widgets/TRemoteBrowseForm.h"

#include "RemoteSupportFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

TEST(BrowseEntriesTest, FoldersFirstThenByNameRegardlessOfCase)
{
    QList<TBrowseEntry> entries = {{QStringLiteral("c.txt"), false, 1, {}},
                                   {QStringLiteral("b"), true, 0, {}},
                                   {QStringLiteral("B.txt"), false, 2, {}},
                                   {QStringLiteral("A"), true, 0, {}}};
    std::sort(entries.begin(), entries.end(), CompareBrowseEntries);
    QStringList names;
    for (const TBrowseEntry &entry : entries)
        names << entry.Name;
    EXPECT_EQ(names, (QStringList{"A", "b", "B.txt", "c.txt"}));

    // The comma in the expected text depends on the default locale, so that is fixed here and put
    // back afterwards; the setting is process-wide and would otherwise carry over into later
    // tests.
    const QLocale saved;
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(BrowseSizeText(1234567), u"1,234,567");
    EXPECT_EQ(BrowseSizeText(999), u"999");
    QLocale::setDefault(saved);
}

// The supporter's side: a client core reports a file dialog, and the remote file dialog opens over the
// client's allowed folder.
class RemoteBrowseFormTest : public RemoteSupportTest
{
protected:
    void SetUp() override
    {
        RemoteSupportTest::SetUp();
        support.setMirroring(false);
        client.setClientName(QStringLiteral("Garage PC"));
        client.setAllowedFolders({folder.path()});
        QDir(folder.path()).mkdir(QStringLiteral("b"));
        QDir(folder.path()).mkdir(QStringLiteral("A"));
        makeFile(QStringLiteral("c.txt"), 1234567);
        makeFile(QStringLiteral("B.txt"), 5);
        // The form's current() is compared with this text. The path is canonical because the
        // temporary folder may lie behind a symbolic link, and the final slash lets a test simply
        // append a name.
        root = QDir(folder.path()).canonicalPath() + u'/';
        ASSERT_NO_FATAL_FAILURE(link());
    }

    void makeFile(const QString &name, qint64 size)
    {
        QFile file(QDir(folder.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.resize(size);
    }

    // The client reports a file dialog; the remote file dialog opens and lists the folder.
    TRemoteBrowseForm *open(qint64 handle = 42)
    {
        RemoteMessage event;
        event.set(QStringLiteral("ev"), QStringLiteral("dialog"))
            .set(QStringLiteral("h"), handle)
            .set(QStringLiteral("kind"), QStringLiteral("file"))
            .set(QStringLiteral("title"), QStringLiteral("Load Session"));
        client.BroadcastEvent(std::move(event));
        TRemoteBrowseForm *form = nullptr;
        // The list is complete at four rows, the two folders and two files made by SetUp. The
        // outcome of the wait is not checked: after a timeout the form is returned even with a
        // shorter list, and null means that no form with this handle was seen.
        PumpUntil(
            [&] {
                for (TRemoteBrowseForm *open : TRemoteBrowseForm::OpenForms())
                    if (open->dialogHandle() == handle)
                        form = open;
                return form && form->findChild<QLabel *>() &&
                       form->findChild<QTreeWidget *>()->topLevelItemCount() == 4;
            },
            5000);
        return form;
    }

    // The answers the client got, as "path cancel".
    QStringList answers()
    {
        // The marker is sent after whatever the form answered, so once it is the client's last
        // command the earlier answers have arrived too. An empty result therefore means that
        // nothing was sent, rather than nothing yet.
        support.Request(0, NewCommand(QStringLiteral("marker")), {});
        PumpUntil([&] {
            return !client.commands.isEmpty() &&
                   client.commands.last().value(QStringLiteral("cmd")).toString() == u"marker";
        });
        QStringList texts;
        for (const QJsonObject &command : std::as_const(client.commands))
            if (command.value(QStringLiteral("cmd")).toString() == u"dialog.fill")
                texts << command.value(QStringLiteral("path")).toString() + u' ' +
                             (command.value(QStringLiteral("cancel")).toBool() ? u"cancel" : u"ok");
        client.commands.clear();
        return texts;
    }

    QTreeWidget *list(TRemoteBrowseForm *form) { return form->findChild<QTreeWidget *>(); }
    QLineEdit *nameEdit(TRemoteBrowseForm *form) { return form->findChildren<QLineEdit *>().last(); }

    QTemporaryDir folder;
    QString root;
};

TEST_F(RemoteBrowseFormTest, TheClientsFolderIsListedFoldersFirst)
{
    TRemoteBrowseForm *form = open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), u"Remote file dialog on Garage PC - Load Session");
    EXPECT_EQ(form->current(), root);
    QStringList rows;
    for (int k = 0; k < list(form)->topLevelItemCount(); ++k)
        rows << list(form)->topLevelItem(k)->text(0) + u' ' + list(form)->topLevelItem(k)->text(1);
    EXPECT_EQ(rows, (QStringList{"A <DIR>", "b <DIR>", "B.txt 5", "c.txt " + BrowseSizeText(1234567)}));
    const QStringList labels = [&] {
        QStringList texts;
        for (const QLabel *label : form->findChildren<QLabel *>())
            texts << label->text();
        return texts;
    }();
    EXPECT_TRUE(labels.contains(QStringLiteral("4 items")));

    // Up at the root of the allowed folder stays.
    form->UpClick();
    // The wait gives the listing of another folder time to arrive; checked at once, current()
    // could still show the root merely for lack of a reply.
    PumpFor(100);
    EXPECT_EQ(form->current(), root);
    form->reject();
}

TEST_F(RemoteBrowseFormTest, TheSupportersClicksInItAreNotMirrored)
{
    support.setMirroring(true);
    TRemoteBrowseForm *form = open();
    ASSERT_TRUE(form);
    auto *up = form->findChild<QPushButton *>();
    ASSERT_TRUE(up);
    MouseClick(up);
    EXPECT_TRUE(sent().isEmpty());
    form->reject();
}

TEST_F(RemoteBrowseFormTest, OpenAnswersTheChosenPath)
{
    struct Case
    {
        QString typed;
        QString answer;
    };
    // A bare name is taken within the listed folder, a full path stays as typed, and surrounding
    // spaces are dropped, so "  x.ini " answers root + x.ini. SetUp creates neither x.ini, so the
    // name need not exist on the client.
    const Case cases[] = {
        {QStringLiteral("c.txt"), root + QStringLiteral("c.txt ok")},
        {root + QStringLiteral("b/x.ini"), root + QStringLiteral("b/x.ini ok")},
        {QStringLiteral("  x.ini "), root + QStringLiteral("x.ini ok")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        TRemoteBrowseForm *form = open();
        ASSERT_TRUE(form);
        nameEdit(form)->setText(c.typed);
        form->OkClick();
        EXPECT_EQ(answers(), QStringList{c.answer});
    }

    // An empty name answers the selected folder; with nothing selected nothing happens.
    TRemoteBrowseForm *form = open();
    ASSERT_TRUE(form);
    form->OkClick();
    EXPECT_TRUE(form->isVisible());
    // Row 1 is folder b, as A sorts before it. The single answer expected below also shows that
    // the earlier OkClick sent none, since answers() was not called in between.
    list(form)->setCurrentItem(list(form)->topLevelItem(1));
    form->OkClick();
    EXPECT_EQ(answers(), QStringList{root + QStringLiteral("b ok")});
}

TEST_F(RemoteBrowseFormTest, CancelEscapeAndCloseAnswerCancelAndAClosedClientDialogNothing)
{
    const std::function<void(TRemoteBrowseForm *)> closers[] = {
        [](TRemoteBrowseForm *form) { form->reject(); },
        [](TRemoteBrowseForm *form) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(form, &escape);
        },
        [](TRemoteBrowseForm *form) { form->close(); },
    };
    for (const auto &close : closers) {
        TRemoteBrowseForm *form = open();
        ASSERT_TRUE(form);
        close(form);
        EXPECT_EQ(answers(), QStringList{QStringLiteral(" cancel")});
    }

    TRemoteBrowseForm *form = open(43);
    ASSERT_TRUE(form);
    // The form may end up hidden or deleted. The QPointer turns null on deletion, so the wait
    // below covers both cases without touching a freed object.
    QPointer<TRemoteBrowseForm> watched(form);
    RemoteMessage closed;
    closed.set(QStringLiteral("ev"), QStringLiteral("dialogClosed")).set(QStringLiteral("h"), 43);
    client.BroadcastEvent(std::move(closed));
    EXPECT_TRUE(PumpUntil([&] { return !watched || !watched->isVisible(); }, 5000));
    EXPECT_TRUE(answers().isEmpty());
}

} // namespace
