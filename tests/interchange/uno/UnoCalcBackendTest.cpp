#include "SharedOffice.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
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

// Opening a workbook has its own, longer deadline: a just-started office loading one into a window takes
// longer than the program's 5 s for a call, and the first "Load" failed on it (Issue 141). No open answers
// within a millisecond.
TEST(UnoCalcBackendTest, Issue141_OpeningAWorkbookWaitsItsOwnDeadline)
{
    QString skip;
    HeadlessOffice *office = SharedOffice(&skip);
    if (!skip.isEmpty())
        GTEST_SKIP() << skip.toStdString();
    ASSERT_TRUE(office);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Slow.ods"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TT_TEST_DATA_DIR "/interchange/Contract.ods"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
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

TEST(UnoCalcBackendTest, AHungOfficeCostsOneDeadlineThenEveryCallFailsAtOnceUntilReconnected)
{
    QString skip;
    HeadlessOffice *office = SharedOffice(&skip);
    if (!skip.isEmpty())
        GTEST_SKIP() << skip.toStdString();
    ASSERT_TRUE(office);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Hung.ods"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TT_TEST_DATA_DIR "/interchange/Contract.ods"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // Both backends share the one connection to the office: the patient one sets up and checks, the one with
    // a short deadline (the program's is 5 s) meets the hung office.
    UnoCalcBackend patient(office->options());
    patient.connect();
    const SpreadsheetBackend::Sheet laps = patient.sheet(patient.openWorkbook(path), 1);
    UnoCalcOptions options = office->options();
    options.callDeadline = 1000ms;
    UnoCalcBackend backend(options);
    backend.connect();
    {
        Thaw thaw{office};
        office->suspend();
        auto start = Clock::now();
        EXPECT_THROW(backend.put(laps, 2, 2, qint32(1)), SpreadsheetError);
        const auto hung = Clock::now() - start;
        EXPECT_GE(hung, 900ms);
        EXPECT_LT(hung, 4s);
        EXPECT_FALSE(backend.isConnected());
        EXPECT_FALSE(patient.isConnected());

        start = Clock::now();
        try {
            backend.text(laps, 1, 1);
            ADD_FAILURE() << "a call went through a lost connection";
        } catch (const SpreadsheetError &error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("not connected"))) << error.what();
        }
        EXPECT_LT(Clock::now() - start, 200ms);
    }
    backend.connect();
    EXPECT_TRUE(patient.isConnected());
    const std::optional<SpreadsheetBackend::Workbook> book = patient.findWorkbook(QStringLiteral("Hung.ods"));
    ASSERT_TRUE(book);
    const SpreadsheetBackend::Sheet again = patient.sheet(*book, 1);
    patient.put(again, 2, 2, qint32(7));
    EXPECT_EQ(patient.text(again, 2, 2), QStringLiteral("7"));
    EXPECT_THROW(patient.text(laps, 1, 1), SpreadsheetError); // a handle of the lost connection
}

} // namespace
