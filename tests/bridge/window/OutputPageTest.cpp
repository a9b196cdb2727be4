/*
 * Replays a recorded race into the global live model and checks that what the output server sends
 * over a socket describes the same race. The fixture decodes the log, switches the server on
 * through the window's own controls and connects a client that gathers every byte in `received`.
 * Each test clicks one refresh button and hands over to readBack, which resets the model and
 * rebuilds it from the received lines. Anything a test needs from the recorded race must therefore
 * be counted before readBack runs.
 */
#include "BridgeMainWindowFixture.h"
#include "feed/TTimeGear.h"
#include "input/OutputServers.h"
#include "support/WaitUntil.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpSocket>

namespace {

// The bridge window's Output page over the main window's output servers, the `$`-line server listening on a
// free port of 127.0.0.1, and the recorded race decoded into the live model.
class OutputPage : public BridgeMainWindow
{
protected:
    void SetUp() override
    {
        BridgeMainWindow::SetUp();
        main->CommandLine = {QStringLiteral("pellumo"), QStringLiteral("-offline")};
        main->FormShow();
        ASSERT_TRUE(main->outputServers());
        // This is a global, so TearDown has to set it back to true for the tests that follow.
        WriteToDatabase = false;
        TTimeGear gear;
        gear.OptionBoxes.buildDefaults();
        QFile log(QStringLiteral(TT_TEST_DATA_DIR "/feeds/race.log"));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        for (const QByteArray &line : log.readAll().split('\n')) {
            // Splitting at the line feed can leave a carriage return behind; trimming first gives
            // each buffer exactly one CRLF at its end.
            QByteArray buffer = line.trimmed() + "\r\n";
            if (buffer.startsWith('$'))
                gear.ProcessMessage(buffer);
        }
        ASSERT_FALSE(LiveCompetitors.isEmpty());
        window->findChild<QLineEdit *>(QStringLiteral("edtZekloServerIP"))
            ->setText(QStringLiteral("127.0.0.1"));
        // Port 0 lets the system choose a free port, so the client below asks the server for the
        // real number. Address and port are filled in before the box is checked, because the
        // server is expected to listen right after that.
        window->findChild<QLineEdit *>(QStringLiteral("edtZekloServerPort"))->setText(QStringLiteral("0"));
        window->findChild<QCheckBox *>(QStringLiteral("ckZeklo"))->setChecked(true);
        ZekloServer &zeklo = main->outputServers()->zeklo();
        ASSERT_TRUE(zeklo.server().isListening());
        QObject::connect(&client, &QTcpSocket::readyRead, [this] { received += client.readAll(); });
        client.connectToHost(QStringLiteral("127.0.0.1"), zeklo.server().serverPort());
        ASSERT_TRUE(waitUntil([&] { return received.contains("Zembrit Zeklo Server"); }));
        // The greeting is awaited and then dropped, so `received` holds only what a refresh sends.
        received.clear();
    }
    void TearDown() override
    {
        client.abort();
        WriteToDatabase = true;
        BridgeMainWindow::TearDown();
    }

    // The lines received up to the weather line that ends a state or a history, each read by a decoder of
    // a model of its own: the letters of those it read without an error.
    QList<QByteArray> readBack()
    {
        EXPECT_TRUE(waitUntil([&] { return received.contains("$W"); }, 30000));
        // The decoder below writes to the same global list, so the recorded cars are copied before
        // the reset.
        const ArrayOfCompetitors raced = LiveCompetitors.copy();
        ResetModelGlobals();
        TTimeGear gear;
        gear.OptionBoxes.buildDefaults();
        QList<QByteArray> letters;
        for (const QByteArray &line : received.split('\n')) {
            QByteArray buffer = line.trimmed() + "\r\n";
            if (!buffer.startsWith('$'))
                continue;
            letters.append(buffer.left(2));
            const FeedResult result = gear.ProcessMessage(buffer);
            EXPECT_TRUE(result.error().isEmpty()) << line.constData() << result.error().toStdString();
        }
        EXPECT_EQ(LiveCompetitors.size(), raced.size());
        // A wrong car count is reported above without ending the function; the smaller size keeps
        // the index inside both lists.
        for (qsizetype i = 0; i < std::min(raced.size(), LiveCompetitors.size()); ++i) {
            EXPECT_EQ(LiveCompetitors[i].Number, raced[i].Number);
            EXPECT_EQ(LiveCompetitors[i].Laps, raced[i].Laps) << raced[i].Number.toStdString();
            EXPECT_EQ(LiveCompetitors[i].ElapsedTime, raced[i].ElapsedTime) << raced[i].Number.toStdString();
        }
        return letters;
    }

    QTcpSocket client;
    QByteArray received;
};

} // namespace

TEST_F(OutputPage, Issue161_RefreshSendsTheStateOfTheRecordedRace)
{
    window->btnRefreshZeklo->click();
    const QList<QByteArray> state = readBack();
    EXPECT_EQ(state.mid(0, 4), (QList<QByteArray>{"$V", "$R", "$T", "$U"}));
    EXPECT_EQ(state.count("$C"), LiveCompetitors.size()) << "each car's standing";
    EXPECT_EQ(state.count("$S"), 0);
}

TEST_F(OutputPage, Issue161_RefreshAllSendsTheWholeHistoryOfTheRecordedRace)
{
    qsizetype laps = 0;
    qsizetype sections = 0;
    for (const TCompetitorInfo &car : LiveCompetitors) {
        // Laps count from 0 and stop at the last stored one: Laps 5 with 4 entries gives min(5, 3)
        // + 1 = 4, and an empty list gives -1 + 1 = 0.
        laps += std::min<qsizetype>(car.Laps, car.LapList.size() - 1) + 1;
        for (qsizetype lap = 0; lap <= std::min<qsizetype>(car.Laps, car.LapList.size() - 1); ++lap)
            for (const TSectionTimes &time : car.LapList[lap].Sections)
                sections += !time.Section.isEmpty() && time.SectionTime >= 1;
    }
    window->btnRefreshZekloAll->click();
    // readBack resets the model, so it may start only when the history has finished.
    ASSERT_TRUE(waitUntil([&] { return !main->outputServers()->zeklo().historyRunning(); }, 30000));
    const QList<QByteArray> history = readBack();
    EXPECT_EQ(history.count("$C"), laps) << "every lap of every car";
    EXPECT_EQ(history.count("$S"), sections) << "every section of those laps";
    // Guards against a recording with hardly any sections, for which equal counts would prove
    // little.
    EXPECT_GT(sections, 100);
}
