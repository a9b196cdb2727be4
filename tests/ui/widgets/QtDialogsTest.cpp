#include "ui/widgets/QtDialogs.h"

#include "ui/widgets/ModalTimeout.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Acts on the modal box as soon as it is up.
void whenModal(std::function<void(QWidget *)> act)
{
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

    whenModal([](QWidget *modal) { modal->close(); });
    EXPECT_FALSE(dialogs.confirm(QStringLiteral("Close Pellumo?")));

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
    EXPECT_FALSE(dialogs.confirm(QStringLiteral("Track Definition found. Use supplied track definition?")));
}

TEST(QtDialogs, TimedQuestionClosesItselfAsNoOrTakesAnAnswerInTime)
{
    QtDialogs dialogs;
    EXPECT_FALSE(
        dialogs.timedQuestion(QStringLiteral("Track Definition found. Use supplied track definition?"), 50));

    whenModal([](QWidget *modal) { qobject_cast<QMessageBox *>(modal)->button(QMessageBox::Yes)->click(); });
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
    EXPECT_EQ(dialogs.inputBox(QStringLiteral("Laps"), QStringLiteral("Laps to go"), QStringLiteral("10")),
              QStringLiteral("10"));
}

TEST(QtDialogs, QuestionsFromAnotherThreadAreAskedOnTheGuiThread)
{
    QtDialogs dialogs;
    Dialogs::Button answer = Dialogs::Button::None;
    QThread *worker = QThread::create([&] {
        answer = dialogs.message(QString(), QStringLiteral("Reconnect?"), Dialogs::Icon::Question,
                                 Dialogs::Button::Ok | Dialogs::Button::Cancel);
    });
    bool askedOnGuiThread = false;
    whenModal([&askedOnGuiThread](QWidget *modal) {
        askedOnGuiThread = QThread::currentThread() == qApp->thread();
        qobject_cast<QMessageBox *>(modal)->button(QMessageBox::Ok)->click();
    });
    worker->start();
    while (!worker->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker->wait();
    delete worker;
    EXPECT_TRUE(askedOnGuiThread);
    EXPECT_EQ(answer, Dialogs::Button::Ok);
}
