#include "UnoCalcBackend.h"

#include "UnoCalcSession.h"
#include "UnoCallThread.h"
#include "platform/TextLog.h"

#include <QTime>
#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <type_traits>

using Clock = std::chrono::steady_clock;

// The connection to one office, with the thread its calls run on.
struct UnoCalcLink
{
    // A connect or a call the office has not answered yet, going on in the background.
    struct Pending
    {
        QString operation;
        bool connecting = false;
        std::chrono::milliseconds deadline;
        Clock::time_point giveUpAt;
        std::shared_future<void> done;
        // The connection it runs on; a connect's, once it has linked.
        std::shared_ptr<UnoCalcSession> session;
    };

    std::shared_ptr<UnoCalcSession> session;
    // The thread of the connection, or of the connect under way.
    std::unique_ptr<UnoCallThread> thread;
    std::optional<Pending> pending;
    // Why the office cannot be reached, for the errors of the calls after it; empty while it answers.
    QString lostReason;
    // When the last connect failed: the next waits the retry interval.
    std::optional<Clock::time_point> failedAt;
    // The text log has been told that the office cannot be reached.
    bool toldUnreachable = false;
};

namespace {

// Every backend of the process that reaches one office shares its connection: the office's objects are the
// same whoever asks, and the UNO runtime hands them all out over the connection that met them first.
std::shared_ptr<UnoCalcLink> sharedLink(const QString &pipeName)
{
    static std::mutex mutex;
    static std::map<QString, std::weak_ptr<UnoCalcLink>> links;
    std::lock_guard lock(mutex);
    std::weak_ptr<UnoCalcLink> &slot = links[pipeName];
    std::shared_ptr<UnoCalcLink> link = slot.lock();
    if (!link) {
        link = std::make_shared<UnoCalcLink>();
        slot = link;
    }
    return link;
}

QString seconds(std::chrono::milliseconds duration)
{
    return QString::number(duration.count() / 1000.0);
}

bool hasEnded(const std::shared_future<void> &done)
{
    return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Runs one operation of the session, turning the office's exceptions into SpreadsheetError.
void runOfficeCall(const char *operation, const std::function<void()> &work)
{
    try {
        work();
    } catch (const css::uno::Exception &) {
        throw SpreadsheetError(QString::fromLatin1(operation) + QStringLiteral(": ") + CaughtOfficeError());
    }
}

// Lets go of a connection on its own thread, so that a hung office cannot hold the caller; waits for that
// at most `wait`, then closes the connection under it.
void release(std::shared_ptr<UnoCalcSession> session, std::unique_ptr<UnoCallThread> thread,
             std::chrono::milliseconds wait)
{
    if (!session)
        return;
    if (!thread || thread->isBusy() || thread->isAbandoned()) {
        // The call it hangs in ends with an error once the connection is closed, and its job lets go.
        session->closeConnection();
        return;
    }
    const std::weak_ptr<UnoCalcSession> left = session;
    try {
        const std::shared_future<void> released =
            thread->start([session = std::move(session)]() mutable { session.reset(); });
        if (released.wait_for(wait) != std::future_status::ready) {
            if (const std::shared_ptr<UnoCalcSession> hung = left.lock())
                hung->closeConnection();
        }
    } catch (const std::exception &) {
        // Letting go failed: the link is gone with the session.
    }
    thread->abandon();
}

} // namespace

UnoCalcBackend::UnoCalcBackend(UnoCalcOptions options)
    : m_options(std::move(options))
    , m_link(sharedLink(m_options.pipeName))
{
}

UnoCalcBackend::~UnoCalcBackend()
{
    if (m_link.use_count() == 1)
        dropConnection(QString(), true);
}

bool UnoCalcBackend::isConnected() const
{
    return m_link->session && m_link->session->isLinked();
}

void UnoCalcBackend::noteUnreachable(const QString &reason, bool connectFailed)
{
    UnoCalcLink &link = *m_link;
    link.lostReason = reason;
    if (connectFailed)
        link.failedAt = Clock::now();
    if (!std::exchange(link.toldUnreachable, true))
        LogFile().writeLine(
            QStringLiteral("Spreadsheet: the office cannot be reached (%1); it is tried again "
                           "every %2 s")
                .arg(reason, seconds(m_options.retryInterval)));
}

void UnoCalcBackend::dropConnection(const QString &reason, bool wait)
{
    UnoCalcLink &link = *m_link;
    if (!reason.isEmpty())
        noteUnreachable(reason, false);
    std::shared_ptr<UnoCalcSession> session = std::move(link.session);
    if (link.pending) {
        if (!session)
            session = link.pending->session;
        link.pending.reset();
    }
    release(std::move(session), std::move(link.thread),
            wait ? m_options.callDeadline : std::chrono::milliseconds(0));
}

void UnoCalcBackend::giveUp()
{
    UnoCalcLink &link = *m_link;
    const UnoCalcLink::Pending pending = *link.pending;
    if (pending.session)
        pending.session->closeConnection();
    const QString reason =
        pending.connecting
            ? QStringLiteral("the office did not answer within %1 s").arg(seconds(pending.deadline))
            : QStringLiteral("the office did not answer %1 within %2 s")
                  .arg(pending.operation, seconds(pending.deadline));
    dropConnection(QString());
    noteUnreachable(reason, pending.connecting);
}

void UnoCalcBackend::settle()
{
    UnoCalcLink &link = *m_link;
    if (link.pending) {
        if (!hasEnded(link.pending->done)) {
            if (Clock::now() >= link.pending->giveUpAt)
                giveUp();
            return;
        }
        const UnoCalcLink::Pending ended = *std::exchange(link.pending, std::nullopt);
        try {
            ended.done.get();
            if (ended.connecting) {
                link.session = ended.session;
                link.lostReason.clear();
                link.failedAt.reset();
                if (std::exchange(link.toldUnreachable, false))
                    LogFile().writeLine(QStringLiteral("Spreadsheet: the office answers again"));
            }
        } catch (const std::exception &error) {
            if (ended.connecting) {
                release(ended.session, std::move(link.thread), std::chrono::milliseconds(0));
                noteUnreachable(QString::fromLocal8Bit(error.what()), true);
            }
            // A call's caller has moved on; a connection it lost is noticed below.
        }
    }
    if (link.session && !link.session->isLinked())
        dropConnection(QStringLiteral("the office went away"));
}

QString UnoCalcBackend::unreachable()
{
    settle();
    const UnoCalcLink &link = *m_link;
    if (link.pending)
        return link.pending->connecting
                   ? QStringLiteral("Waiting for the office to answer.")
                   : QStringLiteral("Waiting for the office to answer %1.").arg(link.pending->operation);
    if (link.session || link.lostReason.isEmpty())
        return {};
    QString text = QStringLiteral("The office cannot be reached: ") + link.lostReason;
    if (link.failedAt) {
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
            *link.failedAt + m_options.retryInterval - Clock::now());
        text += QStringLiteral(". Trying again @ ") + QTime::currentTime()
                                                          .addMSecs(std::max<qint64>(0, wait.count()))
                                                          .toString(QStringLiteral("h:mm:ss"));
    }
    return text + u'.';
}

void UnoCalcBackend::runOnSession(const char *operation, const std::function<void(UnoCalcSession &)> &work,
                                  std::chrono::milliseconds deadline)
{
    settle();
    UnoCalcLink &link = *m_link;
    const QString name = QString::fromLatin1(operation);
    if (link.pending)
        throw SpreadsheetPending(
            name + QStringLiteral(": the office has not answered %1 yet").arg(link.pending->operation));
    if (!link.session) {
        const QString why =
            link.lostReason.isEmpty() ? QString() : QStringLiteral(" (") + link.lostReason + u')';
        throw SpreadsheetError(name + QStringLiteral(": the office is not connected") + why);
    }
    const std::shared_ptr<UnoCalcSession> session = link.session;
    const std::shared_future<void> done =
        link.thread->start([session, work, operation] { runOfficeCall(operation, [&] { work(*session); }); });
    const Clock::time_point giveUpAt = Clock::now() + deadline;
    if (done.wait_for(std::min(m_options.answerWait, deadline)) == std::future_status::ready) {
        try {
            done.get();
        } catch (const SpreadsheetError &error) {
            if (!session->isLinked())
                dropConnection(error.message());
            throw;
        }
        return;
    }
    link.pending = UnoCalcLink::Pending{name, false, deadline, giveUpAt, done, session};
    if (Clock::now() < giveUpAt)
        throw SpreadsheetPending(name + QStringLiteral(": the office has not answered yet"));
    giveUp();
    throw SpreadsheetError(name + QStringLiteral(": ") + link.lostReason);
}

template <typename Result>
Result UnoCalcBackend::call(const char *operation, std::function<Result(UnoCalcSession &)> work,
                            std::optional<std::chrono::milliseconds> deadline)
{
    const std::chrono::milliseconds wait = deadline.value_or(m_options.callDeadline);
    if constexpr (std::is_void_v<Result>) {
        runOnSession(operation, work, wait);
    } else {
        // Shared with the call thread: a call given up on may still end and write it.
        auto result = std::make_shared<std::optional<Result>>();
        runOnSession(
            operation, [result, work](UnoCalcSession &session) { result->emplace(work(session)); }, wait);
        return std::move(**result);
    }
}

void UnoCalcBackend::connect()
{
    settle();
    UnoCalcLink &link = *m_link;
    if (link.pending)
        throw SpreadsheetPending(QStringLiteral("connect: ") + unreachable());
    if (isConnected()) {
        try {
            workbookCount();
            return;
        } catch (const SpreadsheetPending &) {
            throw;
        } catch (const SpreadsheetError &) {
            // It no longer answers: connect anew.
        }
    }
    if (link.failedAt && Clock::now() < *link.failedAt + m_options.retryInterval)
        throw SpreadsheetError(QStringLiteral("connect: ") + unreachable());
    dropConnection(QString());
    auto session = std::make_shared<UnoCalcSession>(m_options);
    link.thread = std::make_unique<UnoCallThread>();
    const std::chrono::milliseconds deadline = m_options.startDeadline + m_options.callDeadline;
    const std::shared_future<void> done =
        link.thread->start([session] { runOfficeCall("connect", [&] { session->connect(); }); });
    link.pending = UnoCalcLink::Pending{QStringLiteral("connect"), true, deadline,
                                        Clock::now() + deadline,   done, session};
    done.wait_for(std::min(m_options.answerWait, deadline));
    settle();
    if (link.pending)
        throw SpreadsheetPending(QStringLiteral("connect: ") + unreachable());
    if (!link.session)
        throw SpreadsheetError(QStringLiteral("connect: ") + link.lostReason);
}

std::optional<SpreadsheetBackend::Workbook> UnoCalcBackend::findWorkbook(const QString &fileName)
{
    return call<std::optional<Workbook>>(
        "findWorkbook", [=](UnoCalcSession &session) { return session.findWorkbook(fileName); });
}

SpreadsheetBackend::Workbook UnoCalcBackend::openWorkbook(const QString &path)
{
    return call<Workbook>(
        "openWorkbook", [=](UnoCalcSession &session) { return session.openWorkbook(path); },
        std::max(m_options.openDeadline, m_options.callDeadline));
}

void UnoCalcBackend::show()
{
    call<void>("show", [](UnoCalcSession &session) { session.show(); });
}

SpreadsheetBackend::Workbook UnoCalcBackend::activeWorkbook()
{
    return call<Workbook>("activeWorkbook", [](UnoCalcSession &session) { return session.activeWorkbook(); });
}

int UnoCalcBackend::workbookCount()
{
    return call<int>("workbookCount", [](UnoCalcSession &session) { return session.workbookCount(); });
}

void UnoCalcBackend::setCalculation(Calculation calculation)
{
    call<void>("setCalculation", [=](UnoCalcSession &session) { session.setCalculation(calculation); });
}

SpreadsheetBackend::Calculation UnoCalcBackend::calculation()
{
    return call<Calculation>("calculation", [](UnoCalcSession &session) { return session.calculation(); });
}

int UnoCalcBackend::sheetCount(Workbook book)
{
    return call<int>("sheetCount", [=](UnoCalcSession &session) { return session.sheetCount(book); });
}

SpreadsheetBackend::Sheet UnoCalcBackend::sheet(Workbook book, int position)
{
    return call<Sheet>("sheet", [=](UnoCalcSession &session) { return session.sheet(book, position); });
}

QString UnoCalcBackend::sheetName(Sheet sheet)
{
    return call<QString>("sheetName", [=](UnoCalcSession &session) { return session.sheetName(sheet); });
}

SpreadsheetBackend::Sheet UnoCalcBackend::sheetNamed(Workbook book, const QString &name)
{
    return call<Sheet>("sheetNamed", [=](UnoCalcSession &session) { return session.sheetNamed(book, name); });
}

SpreadsheetBackend::Sheet UnoCalcBackend::addSheetAtEnd(Workbook book, const QString &name)
{
    return call<Sheet>("addSheetAtEnd",
                       [=](UnoCalcSession &session) { return session.addSheetAtEnd(book, name); });
}

void UnoCalcBackend::select(Sheet sheet)
{
    call<void>("select", [=](UnoCalcSession &session) { session.select(sheet); });
}

void UnoCalcBackend::put(Sheet sheet, int row, int column, const CellValue &value)
{
    call<void>("put", [=](UnoCalcSession &session) { session.put(sheet, row, column, value); });
}

QString UnoCalcBackend::text(Sheet sheet, int row, int column)
{
    return call<QString>("text", [=](UnoCalcSession &session) { return session.text(sheet, row, column); });
}

void UnoCalcBackend::clear(Sheet sheet, const CellRange &range)
{
    call<void>("clear", [=](UnoCalcSession &session) { session.clear(sheet, range); });
}

void UnoCalcBackend::setFill(Sheet sheet, const CellRange &range, TColor color)
{
    call<void>("setFill", [=](UnoCalcSession &session) { session.setFill(sheet, range, color); });
}

void UnoCalcBackend::setFontColor(Sheet sheet, const CellRange &range, TColor color)
{
    call<void>("setFontColor", [=](UnoCalcSession &session) { session.setFontColor(sheet, range, color); });
}

void UnoCalcBackend::setRowFont(Sheet sheet, const CellRange &range, TColor color, bool bold)
{
    call<void>("setRowFont", [=](UnoCalcSession &session) { session.setRowFont(sheet, range, color, bold); });
}

void UnoCalcBackend::setColumnWidth(Sheet sheet, const CellRange &range, double characters)
{
    call<void>("setColumnWidth",
               [=](UnoCalcSession &session) { session.setColumnWidth(sheet, range, characters); });
}

SpreadsheetBackend::CellState UnoCalcBackend::cellState(Sheet sheet, int row, int column)
{
    return call<CellState>("cellState",
                           [=](UnoCalcSession &session) { return session.cellState(sheet, row, column); });
}

double UnoCalcBackend::columnWidth(Sheet sheet, int column)
{
    return call<double>("columnWidth",
                        [=](UnoCalcSession &session) { return session.columnWidth(sheet, column); });
}
