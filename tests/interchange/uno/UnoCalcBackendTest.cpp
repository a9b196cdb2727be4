#include "SharedOffice.h"
#include "platform/TextLog.h"
#include "support/MuteOffice.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <future>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A stand-in office program that writes the arguments it was started with, one a line, and ends.
class RecordingProgram
{
public:
    RecordingProgram()
    {
        WriteFileBytes(program(), "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n");
        QFile::setPermissions(program(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString program() const { return m_folder.filePath(QStringLiteral("office")); }

    // The arguments, once the program has run (it is started detached); empty when it did not run.
    QStringList arguments(std::chrono::milliseconds wait) const
    {
        const auto giveUp = Clock::now() + wait;
        while (!QFile::exists(program() + QStringLiteral(".args")) && Clock::now() < giveUp)
            std::this_thread::sleep_for(20ms);
        std::this_thread::sleep_for(50ms);
        return QString::fromUtf8(FileBytes(program() + QStringLiteral(".args")))
            .split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_folder;
};

QString uniquePipe(const char *purpose)
{
    return QStringLiteral("tt_%1_%2")
        .arg(QString::fromLatin1(purpose))
        .arg(QCoreApplication::applicationPid());
}

TEST(UnoCalcBackendTest, StartsAnOfficeOnItsOwnPipeWhenNoneListens)
{
    RecordingProgram office;
    UnoCalcOptions options;
    options.pipeName = uniquePipe("start");
    options.officeProgram = office.program();
    options.officeArguments = {QStringLiteral("--headless")};
    options.startDeadline = 500ms;
    options.connectWait = 10s;
    UnoCalcBackend backend(options);
    try {
        backend.connect();
        FAIL() << "connected to a stand-in that never listens";
    } catch (const SpreadsheetError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("did not listen"))) << error.what();
    }
    EXPECT_EQ(office.arguments(5s),
              (QStringList{QStringLiteral("--accept=pipe,name=%1;urp;").arg(options.pipeName),
                           QStringLiteral("--norestore"), QStringLiteral("--headless")}));
    EXPECT_FALSE(backend.isConnected());
}

TEST(UnoCalcBackendTest, AttachOnlyFailsAtOnceWhenNoOfficeListens)
{
    UnoCalcOptions options;
    options.pipeName = uniquePipe("absent");
    options.officeProgram.clear();
    UnoCalcBackend backend(options);
    EXPECT_THROW(backend.workbookCount(), SpreadsheetError); // not connected yet
    const auto start = Clock::now();
    EXPECT_THROW(backend.connect(), SpreadsheetError);
    EXPECT_LT(Clock::now() - start, 3s);
}

// The lines of the text log since it was last cleared that contain the text.
int logLinesWith(const QString &text)
{
    return int(LogFile().recentLines().filter(text).size());
}

// Issue 171: an office that takes the connection and never answers held the caller for the start and call
// deadlines at every connect. The connect now goes on in the background after the answer wait, and every
// call meanwhile fails at once as pending.
TEST(UnoCalcBackendTest, AnOfficeThatNeverAnswersHoldsTheCallerOnlyForTheAnswerWait_Issue171)
{
    UnoCalcOptions options;
    options.pipeName = uniquePipe("mute");
    options.officeProgram.clear();
    options.startDeadline = 30s;
    options.callDeadline = 30s;
    MuteOffice office(options.pipeName);
    ASSERT_TRUE(office.isListening());
    UnoCalcBackend backend(options);
    const auto start = Clock::now();
    EXPECT_THROW(backend.connect(), SpreadsheetPending);
    EXPECT_THROW(backend.workbookCount(), SpreadsheetPending);
    EXPECT_THROW(backend.connect(), SpreadsheetPending);
    // A minute of deadlines against a quarter of a second's wait: far apart on any machine.
    EXPECT_LT(Clock::now() - start, 10s);
    EXPECT_EQ(backend.unreachable(), QStringLiteral("Waiting for the office to answer."));
    EXPECT_TRUE(waitUntil([&] { return office.connections() == 1; }));
    EXPECT_FALSE(backend.isConnected());
}

// Issue 171: a connect that failed is tried again only after the retry interval, not at every call of the
// export, and the text log is told once until the office answers again.
TEST(UnoCalcBackendTest, AFailedConnectIsTriedAgainOnlyAfterTheRetryIntervalAndLoggedOnce_Issue171)
{
    UnoCalcOptions options;
    options.pipeName = uniquePipe("retry");
    options.officeProgram.clear();
    options.startDeadline = 200ms;
    options.callDeadline = 200ms;
    MuteOffice office(options.pipeName);
    ASSERT_TRUE(office.isListening());
    LogFile().clearRecentLines();
    UnoCalcBackend backend(options);
    EXPECT_THROW(backend.connect(), SpreadsheetPending);
    const QString unreachable =
        QStringLiteral("The office cannot be reached: the office did not answer within");
    ASSERT_TRUE(waitUntil([&] { return backend.unreachable().startsWith(unreachable); }, 30000))
        << backend.unreachable().toStdString();
    EXPECT_TRUE(backend.unreachable().contains(QStringLiteral(". Trying again @ ")));
    for (int lap = 0; lap < 5; ++lap) {
        EXPECT_THROW(backend.connect(), SpreadsheetError);
        EXPECT_THROW(backend.put({}, 1, 1, qint32(lap)), SpreadsheetError);
    }
    EXPECT_EQ(office.connections(), 1);

    // Due again (here at once): one more connect, and one more failure, told no more.
    UnoCalcOptions due = options;
    due.retryInterval = 0ms;
    UnoCalcBackend again(due);
    EXPECT_THROW(again.connect(), SpreadsheetPending);
    EXPECT_TRUE(waitUntil([&] { return office.connections() == 2; }));
    ASSERT_TRUE(waitUntil([&] { return again.unreachable().startsWith(unreachable); }, 30000));
    EXPECT_EQ(logLinesWith(QStringLiteral("Spreadsheet: the office cannot be reached")), 1);
}

TEST(UnoCalcBackendTest, RefusesAPipeNameThatCouldNameAnotherAcceptor)
{
    for (const QString &name : {QStringLiteral("calc;urp;"), QStringLiteral("calc,host=0.0.0.0"),
                                QStringLiteral("a b"), QString()}) {
        RecordingProgram office;
        UnoCalcOptions options;
        options.pipeName = name;
        options.officeProgram = office.program();
        UnoCalcBackend backend(options);
        EXPECT_THROW(backend.connect(), SpreadsheetError) << name.toStdString();
        EXPECT_TRUE(office.arguments(0ms).isEmpty()) << name.toStdString();
    }
}

// The tests that drive the office the test programs share, with copies of the test workbook; skipped where
// no office is installed.
class SharedOfficeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QString skip;
        office = SharedOffice(&skip);
        if (!skip.isEmpty())
            GTEST_SKIP() << skip.toStdString();
        ASSERT_TRUE(office);
    }

    // A writable copy of the test workbook under the name; empty when it could not be made.
    QString copiedWorkbook(const QString &name) const
    {
        const QString path = folder.filePath(name);
        if (!QFile::copy(QStringLiteral(TT_TEST_DATA_DIR "/interchange/Contract.ods"), path))
            return {};
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    HeadlessOffice *office = nullptr;
    QTemporaryDir folder;
};

// Opening a workbook has its own, longer deadline: a just-started office loading one into a window takes
// longer than the program's 5 s for a call, and the first "Load" failed on it (Issue 141). No open answers
// within a millisecond.
TEST_F(SharedOfficeTest, Issue141_OpeningAWorkbookWaitsItsOwnDeadline)
{
    const QString path = copiedWorkbook(QStringLiteral("Slow.ods"));
    ASSERT_FALSE(path.isEmpty());
    UnoCalcOptions options = office->options();
    options.callDeadline = 1ms;
    UnoCalcBackend backend(options);
    backend.connect();
    EXPECT_NO_THROW(backend.openWorkbook(path));
    EXPECT_TRUE(backend.isConnected());
}

// Thaws the office however the test ends, so that the tests after it find it answering.
struct Thaw
{
    HeadlessOffice *office;
    ~Thaw() { office->resume(); }
};

TEST_F(SharedOfficeTest, AHungOfficeCostsOneDeadlineThenEveryCallFailsAtOnceUntilReconnected)
{
    const QString path = copiedWorkbook(QStringLiteral("Hung.ods"));
    ASSERT_FALSE(path.isEmpty());
    // Both backends share the one connection to the office: the patient one sets up and checks, the one with
    // a short deadline (the program's is 5 s) meets the hung office.
    UnoCalcBackend patient(office->options());
    patient.connect();
    const SpreadsheetBackend::Sheet laps = patient.sheet(patient.openWorkbook(path), 1);
    UnoCalcOptions options = office->options();
    options.callDeadline = 1000ms;
    UnoCalcBackend backend(options);
    backend.connect();
    LogFile().clearRecentLines();
    {
        Thaw thaw{office};
        ASSERT_TRUE(office->suspend());
        auto start = Clock::now();
        EXPECT_THROW(backend.put(laps, 2, 2, qint32(1)), SpreadsheetError);
        const auto hung = Clock::now() - start;
        // Its one deadline, not the answer wait: a second against two minutes, far apart on any machine.
        EXPECT_GE(hung, 900ms);
        EXPECT_LT(hung, options.answerWait / 4);
        EXPECT_FALSE(backend.isConnected());
        EXPECT_FALSE(patient.isConnected());

        start = Clock::now();
        try {
            backend.text(laps, 1, 1);
            ADD_FAILURE() << "a call went through a lost connection";
        } catch (const SpreadsheetError &error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("not connected"))) << error.what();
        }
        // Refused without asking the office, which would have taken the call its deadline at least.
        EXPECT_LT(Clock::now() - start, options.callDeadline);
    }
    backend.connect();
    EXPECT_TRUE(patient.isConnected());
    // The text log was told once that the office cannot be reached, and that it answers again.
    EXPECT_EQ(
        logLinesWith(QStringLiteral("Spreadsheet: the office cannot be reached (the office did not answer "
                                    "put within 1 s)")),
        1);
    EXPECT_EQ(logLinesWith(QStringLiteral("Spreadsheet: the office answers again")), 1);
    const std::optional<SpreadsheetBackend::Workbook> book = patient.findWorkbook(QStringLiteral("Hung.ods"));
    ASSERT_TRUE(book);
    const SpreadsheetBackend::Sheet again = patient.sheet(*book, 1);
    patient.put(again, 2, 2, qint32(7));
    EXPECT_EQ(patient.text(again, 2, 2), QStringLiteral("7"));
    EXPECT_THROW(patient.text(laps, 1, 1), SpreadsheetError); // a handle of the lost connection
}

// A connection given up on may still be letting go of the office, on its own thread, when the program
// connects again; the runtime hands the office's objects to this process over the connection holding them
// already, so the new one was handed the old one's, held none of its own and closed itself at once: the
// reconnect after a hung office failed as "the office went away". It now waits for the old one to let go.
TEST_F(SharedOfficeTest, AReconnectWaitsForTheConnectionGivenUpOnToLetGo)
{
    UnoCalcBackend patient(office->options());
    patient.connect();
    // Work that holds the connection in the program's own hands past its call's deadline, until let go.
    std::promise<void> letGo;
    const std::shared_future<void> held = letGo.get_future().share();
    auto holding = qScopeGuard([&] { letGo.set_value(); });
    UnoCalcOptions options = office->options();
    options.callDeadline = 200ms;
    options.connectWait = 0ms;
    UnoCalcBackend backend(options);
    std::optional<std::optional<SpreadsheetBackend::WorkFailure>> ended;
    backend.submit(
        QStringLiteral("Hold"),
        [held](SpreadsheetBackend &office) {
            office.workbookCount();
            held.wait();
        },
        [&](const std::optional<SpreadsheetBackend::WorkFailure> &failure) { ended = failure; });
    ASSERT_TRUE(waitUntil([&] { return ended.has_value(); }, 30000));
    ASSERT_TRUE(*ended) << "the work was not given up on";
    EXPECT_FALSE(patient.isConnected());

    const QString waiting = QStringLiteral("Waiting for the office to answer.");
    EXPECT_THROW(backend.connect(), SpreadsheetPending);
    // While the old connection is held the reconnect waits: it neither fails nor links.
    ASSERT_FALSE(waitUntil([&] { return backend.unreachable() != waiting; }, 2000))
        << backend.unreachable().toStdString();
    holding.dismiss();
    letGo.set_value();
    ASSERT_TRUE(waitUntil([&] { return backend.unreachable().isEmpty(); }, 60000))
        << backend.unreachable().toStdString();
    EXPECT_TRUE(patient.isConnected());
    EXPECT_NO_THROW(patient.workbookCount());
}

// Issue 171: the program waits for a hung office no longer than the answer wait; what the office then does
// goes on in the background, every call failing as pending meanwhile, and goes through once it is thawed.
TEST_F(SharedOfficeTest, AHungOfficeHoldsTheCallerOnlyForTheAnswerWaitAndGoesOnOnceThawed_Issue171)
{
    const QString path = copiedWorkbook(QStringLiteral("Frozen.ods"));
    ASSERT_FALSE(path.isEmpty());
    UnoCalcBackend patient(office->options());
    patient.connect();
    const SpreadsheetBackend::Sheet laps = patient.sheet(patient.openWorkbook(path), 1);
    // The program's answer wait, and deadlines far beyond it.
    UnoCalcOptions options = office->options();
    options.answerWait = UnoCalcOptions().answerWait;
    options.callDeadline = 60s;
    UnoCalcBackend backend(options);
    // Connected before the office hangs: a first call would otherwise wait on the connect, not on itself.
    backend.connect();
    ASSERT_TRUE(backend.isConnected());
    {
        Thaw thaw{office};
        ASSERT_TRUE(office->suspend());
        const auto start = Clock::now();
        EXPECT_THROW(backend.put(laps, 3, 2, qint32(5)), SpreadsheetPending);
        EXPECT_THROW(backend.text(laps, 3, 2), SpreadsheetPending);
        EXPECT_LT(Clock::now() - start, 20s);
        EXPECT_EQ(backend.unreachable(), QStringLiteral("Waiting for the office to answer put."));
        EXPECT_TRUE(backend.isConnected());
    }
    ASSERT_TRUE(waitUntil([&] { return backend.unreachable().isEmpty(); }, 30000));
    EXPECT_EQ(backend.text(laps, 3, 2), QStringLiteral("5"));
}

// Issue 177: submitted work gives each of its calls the call's own deadline, not the caller's answer wait:
// an office stopped for longer than the answer wait and less than the deadline finishes it, and only a call
// that outlives its deadline fails it, saying which. The caller is never held meanwhile.
TEST_F(SharedOfficeTest, SubmittedWorkWaitsEachCallsOwnDeadlineAndFailsOnlyPastIt_Issue177)
{
    const QString path = copiedWorkbook(QStringLiteral("Submitted.ods"));
    ASSERT_FALSE(path.isEmpty());
    UnoCalcBackend patient(office->options());
    patient.connect();
    const SpreadsheetBackend::Sheet laps = patient.sheet(patient.openWorkbook(path), 1);
    // The program's answer wait, with the fixture's deadline, far beyond a stop and a thawed office's answer
    // on a loaded machine, and with one that the second stop outlasts.
    UnoCalcOptions options = office->options();
    options.answerWait = UnoCalcOptions().answerWait;
    UnoCalcBackend backend(options);
    options.callDeadline = 3s;
    UnoCalcBackend hasty(options);

    std::optional<std::optional<SpreadsheetBackend::WorkFailure>> ended;
    const auto submitPut = [&](UnoCalcBackend &submitter, qint32 value) {
        ended.reset();
        submitter.submit(
            QStringLiteral("Put"), [=](SpreadsheetBackend &office) { office.put(laps, 4, 2, value); },
            [&](const std::optional<SpreadsheetBackend::WorkFailure> &failure) { ended = failure; });
    };
    {
        Thaw thaw{office};
        ASSERT_TRUE(office->suspend());
        const auto start = Clock::now();
        submitPut(backend, 9);
        EXPECT_LT(Clock::now() - start, options.answerWait);
        EXPECT_FALSE(waitUntil([&] { return ended.has_value(); }, 1000));
    }
    ASSERT_TRUE(waitUntil([&] { return ended.has_value(); }, 30000));
    EXPECT_FALSE(*ended) << ended->value().message.toStdString();
    EXPECT_EQ(patient.text(laps, 4, 2), QStringLiteral("9"));

    {
        Thaw thaw{office};
        ASSERT_TRUE(office->suspend());
        submitPut(hasty, 10);
        ASSERT_TRUE(waitUntil([&] { return ended.has_value(); }, 30000));
    }
    ASSERT_TRUE(*ended);
    EXPECT_EQ(ended->value().message, QStringLiteral("Put: the office did not answer put within 3 s"));
    EXPECT_FALSE(ended->value().unreachable);
}

// Issue 184: the backends on one pipe share its queue of submitted work, but each looked at it on its own
// timer: when one went with its work still queued (a layout that removes a further Excel window), nothing
// ran that work any more, its end was never told, and every call of the backends left failed as "the office
// has ... to do first". The queue now runs on while any backend is left; when the last goes, what has not
// ended is given up and the text log says so.
TEST_F(SharedOfficeTest, WorkLeftByABackendThatGoesIsDoneOrGivenUpWithItsMessage_Issue184)
{
    const QString path = copiedWorkbook(QStringLiteral("Left.ods"));
    ASSERT_FALSE(path.isEmpty());
    auto staying = std::make_unique<UnoCalcBackend>(office->options());
    staying->connect();
    const SpreadsheetBackend::Sheet laps = staying->sheet(staying->openWorkbook(path), 1);
    UnoCalcOptions options = office->options();
    options.answerWait = UnoCalcOptions().answerWait;
    int told = 0;
    QStringList failures;
    // Two puts, the second queued behind the first, by a backend that goes at once.
    const auto putsOfABackendThatGoes = [&](qint32 row) {
        UnoCalcBackend leaving(options);
        for (qint32 value : {row, row + 1})
            leaving.submit(
                QStringLiteral("Put %1").arg(value),
                [=](SpreadsheetBackend &office) { office.put(laps, value, 2, value); },
                [&](const std::optional<SpreadsheetBackend::WorkFailure> &failure) {
                    ++told;
                    if (failure)
                        failures << failure->message;
                });
    };

    putsOfABackendThatGoes(5);
    ASSERT_TRUE(waitUntil([&] { return told == 2; }, 60000)) << "told " << told;
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
    EXPECT_EQ(staying->text(laps, 5, 2), QStringLiteral("5"));
    EXPECT_EQ(staying->text(laps, 6, 2), QStringLiteral("6"));

    // The last backend on the pipe goes while the office, stopped, has not taken its work.
    staying.reset();
    LogFile().clearRecentLines();
    {
        Thaw thaw{office};
        ASSERT_TRUE(office->suspend());
        putsOfABackendThatGoes(7);
    }
    for (const char *work : {"Put 7", "Put 8"})
        EXPECT_EQ(
            logLinesWith(QStringLiteral("Spreadsheet: %1: the program let go of the office before it ended")
                             .arg(QString::fromLatin1(work))),
            1)
            << LogFile().recentLines().join(u'\n').toStdString();
}

} // namespace
