/*
 * Runs real modal dialogs through QtDialogs and checks what comes back to the caller. A dialog
 * call blocks in its own event loop, so a test first queues an action with whenModal and then
 * makes the call; the nested loop fires the action, which inspects the open widget and clicks,
 * fills in or closes it. Once the widget is gone the call returns and its result is compared. The
 * queue-then-call order matters, because nothing after a blocking call runs until the dialog has
 * ended.
 */
#include "ui/widgets/QtDialogs.h"

#include "ui/widgets/ModalTimeout.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Acts on the modal box as soon as it is up.
void whenModal(std::function<void(QWidget *)> act)
{
    // A zero timer fires from whichever event loop turns next, here the one inside the dialog call
    // that follows. If the loop turns before the widget is modal, the function queues itself
    // again, so act runs once, on the first modal widget found.
    QTimer::singleShot(0, [act] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            whenModal(act);
            return;
        }
        act(modal);
    });
}

} // namespace

TEST(QtDialogs, MessageBoxOffersTheButtonsAskedAndReportsTheChoice)
{
    QtDialogs dialogs;
    // Filled inside the action and checked after the call, because the box's text and buttons can
    // be read only while it is open.
    QStringList texts;
    whenModal([&texts](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        texts.append(box->text());
        texts.append(QString::number(box->buttons().size()));
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(dialogs.message(QStringLiteral("Clean Registry"), QStringLiteral("Delete Old Versions?"),
                              Dialogs::Icon::Question, Dialogs::Button::Yes | Dialogs::Button::No),
              Dialogs::Button::Yes);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Delete Old Versions?"), QStringLiteral("2")}));

    // Closing the box without choosing a button has to count as a refusal, so confirm gives false.
    whenModal([](QWidget *modal) { modal->close(); });
    EXPECT_FALSE(dialogs.confirm(QStringLiteral("Close Pellumo?")));

    // QMessageBox has no standard button for a plain All, so this one is found by its label
    // instead of by a StandardButton value.
    whenModal([](QWidget *modal) {
        for (QAbstractButton *button : qobject_cast<QMessageBox *>(modal)->buttons())
            if (button->text() == u"All")
                button->click();
    });
    EXPECT_EQ(dialogs.message({}, QStringLiteral("Include all logs?"), Dialogs::Icon::Question,
                              Dialogs::Button::Ok | Dialogs::Button::Cancel | Dialogs::Button::All),
              Dialogs::Button::All);

    // A question nobody answers closes itself once its time is up.
    const ModalTimeout timeout(50);
    // No action is queued here, so it is the timeout object that ends the question, and the
    // expected outcome is the same false as for a closed box.
    EXPECT_FALSE(dialogs.confirm(QStringLiteral("Track Definition found. Use supplied track definition?")));
}

TEST(QtDialogs, TimedQuestionClosesItselfAsNoOrTakesAnAnswerInTime)
{
    QtDialogs dialogs;
    // Nothing is queued to answer, so the call returns when its limit of 50 runs out, and running
    // out counts as no.
    EXPECT_FALSE(
        dialogs.timedQuestion(QStringLiteral("Track Definition found. Use supplied track definition?"), 50));

    whenModal([](QWidget *modal) { qobject_cast<QMessageBox *>(modal)->button(QMessageBox::Yes)->click(); });
    // The limit of 60000 is far longer than the queued click needs, so a true result comes from
    // the click on Yes and not from the clock.
    EXPECT_TRUE(dialogs.timedQuestion(QStringLiteral("Use supplied track definition?"), 60000));
}

TEST(QtDialogs, InputBoxGivesTheTextOrNothingWhenCancelled)
{
    QtDialogs dialogs;
    whenModal([](QWidget *modal) {
        auto *input = qobject_cast<QInputDialog *>(modal);
        ASSERT_NE(input, nullptr);
        input->setTextValue(QStringLiteral("25"));
        input->accept();
    });
    EXPECT_EQ(dialogs.input(QStringLiteral("Laps"), QStringLiteral("Laps to go"), QStringLiteral("10")),
              QStringLiteral("25"));

    whenModal([](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); });
    // On cancel, inputBox falls back to the proposed value: "10" goes in and "10" comes back, not
    // an empty string.
    EXPECT_EQ(dialogs.inputBox(QStringLiteral("Laps"), QStringLiteral("Laps to go"), QStringLiteral("10")),
              QStringLiteral("10"));
}

TEST(QtDialogs, QuestionsFromAnotherThreadAreAskedOnTheGuiThread)
{
    QtDialogs dialogs;
    Dialogs::Button answer = Dialogs::Button::None;
    // The lambda captures by reference, so dialogs and answer must outlive the thread; the loop
    // and wait() below see to that.
    QThread *worker = QThread::create([&] {
        answer = dialogs.message(QString(), QStringLiteral("Reconnect?"), Dialogs::Icon::Question,
                                 Dialogs::Button::Ok | Dialogs::Button::Cancel);
    });
    bool askedOnGuiThread = false;
    // Queued from the test's own thread, so the timer runs in that thread's event loop while the
    // worker is blocked in message.
    whenModal([&askedOnGuiThread](QWidget *modal) {
        askedOnGuiThread = QThread::currentThread() == qApp->thread();
        qobject_cast<QMessageBox *>(modal)->button(QMessageBox::Ok)->click();
    });
    worker->start();
    // The worker waits for an answer that has to be given on this thread, so events must keep
    // being processed here. A bare wait() at this point would leave both threads waiting for one
    // another.
    while (!worker->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Joining before the delete, and before answer is read, means the worker's write to answer has
    // finished.
    worker->wait();
    delete worker;
    EXPECT_TRUE(askedOnGuiThread);
    EXPECT_EQ(answer, Dialogs::Button::Ok);
}

TEST(QtDialogs, ThePrintDialogOffersAPdfFileAndLeavesThePrinterAsChosen)
{
    QtDialogs dialogs;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QTemporaryDir dir;
    const QString proposed = dir.filePath(QStringLiteral("Lap Times.pdf"));
    // A copy of what the dialog showed, since its widgets can't be relied on once choosePrinter
    // has returned.
    struct Seen
    {
        QString title;
        QStringList destinations;
        QString file;
        QString ok;
    } seen;
    // Gives null for a modal widget of another kind; the callers then close it, so that
    // choosePrinter returns and the expectations fail instead of the test hanging.
    const auto look = [&seen](QWidget *modal) -> QPrintDialog * {
        auto *dialog = qobject_cast<QPrintDialog *>(modal);
        if (!dialog)
            return nullptr;
        seen.title = dialog->windowTitle();
        // The same record serves both dialogs below, so the list is emptied before it is filled
        // again.
        seen.destinations.clear();
        if (auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers")))
            for (int i = 0; i < printers->count(); ++i)
                seen.destinations << printers->itemText(i);
        if (auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename")))
            seen.file = file->text();
        seen.ok = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->text();
        return dialog;
    };

    whenModal([&look](QWidget *modal) {
        if (QPrintDialog *dialog = look(modal))
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        else
            modal->close();
    });
    EXPECT_TRUE(dialogs.choosePrinter(printer, {QStringLiteral("Print"), proposed, false}));
    EXPECT_EQ(seen.title, QStringLiteral("Print"));
    EXPECT_TRUE(seen.destinations.contains(QStringLiteral("Print to File (PDF)")))
        << seen.destinations.join(u',').toStdString();
    EXPECT_EQ(seen.file, proposed);
    // The two calls differ in the last field of their options: with false the accept button reads
    // "&Print", with true it reads "OK".
    EXPECT_EQ(seen.ok, QStringLiteral("&Print"));
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.outputFileName(), proposed);

    // The setup dialog only chooses; Cancel leaves the printer as it was.
    whenModal([&look](QWidget *modal) {
        if (QPrintDialog *dialog = look(modal))
            dialog->reject();
        else
            modal->close();
    });
    EXPECT_FALSE(
        dialogs.choosePrinter(printer, {QStringLiteral("Print Setup"), dir.filePath("Other.pdf"), true}));
    EXPECT_EQ(seen.title, QStringLiteral("Print Setup"));
    EXPECT_EQ(seen.ok, QStringLiteral("OK"));
    // Other.pdf was proposed to the second dialog, but the rejected dialog must leave the first
    // dialog's file name in place.
    EXPECT_EQ(printer.outputFileName(), proposed);
}
