#include "UnoCalcBackend.h"

#include "UnoCalcSession.h"
#include "UnoCallThread.h"
#include "platform/TextLog.h"

#include <QTime>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <type_traits>

using Clock = std::chrono::steady_clock;

// Where submitted work is: the call it makes now, since when, and how long that call may take.
struct WorkClock
{
    std::atomic<Clock::rep> callStarted{Clock::now().time_since_epoch().count()};
    std::atomic<std::chrono::milliseconds::rep> deadline{0};
    std::atomic<const char *> operation{"work"};

    Clock::time_point giveUpAt() const
    {
        return Clock::time_point(Clock::duration(callStarted.load())) +
               std::chrono::milliseconds(deadline.load());
    }
};

// The connection to one office, with the thread its calls run on, shared by every backend on its pipe, and
// the work they submitted: its ticker runs that work to its end and tells each end, whichever backend
// submitted it and whether that one is still there.
struct UnoCalcLink
{
    using WorkFailure = SpreadsheetBackend::WorkFailure;

    // Work submitted and not started yet.
    struct Waiting
    {
        QString name;
        SpreadsheetBackend::Work work;
        SpreadsheetBackend::WorkDone done;
        // The submitter's: the deadlines of the work's calls, and of a connect started for it.
        UnoCalcOptions options;
    };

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
        // Submitted work: where its calls are, and whom to tell of its end.
        std::shared_ptr<WorkClock> clock;
        SpreadsheetBackend::WorkDone workDone;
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
    std::deque<Waiting> waiting;
    // Ends of submitted work, told from the event loop: never from inside a call of the caller's.
    std::vector<std::pair<SpreadsheetBackend::WorkDone, std::optional<WorkFailure>>> ended;
    // Those of the connection, or of the connect under way: its retry interval as the text log tells it,
    // and how long its release may take at the end.
    UnoCalcOptions options;
    // Looks at submitted work while there is any, on the thread that made the link.
    QTimer ticker;

    UnoCalcLink();
    // The work that has not ended is given up, and the text log told, as nobody is left to tell.
    ~UnoCalcLink();

    // Takes what the background has finished since: a connect's connection or its failure, the end of a
    // call left to the office; gives up what outlived its deadline, and a connection the office closed.
    void settle();
    // The connect or call left to the office outlived its deadline: its connection goes.
    void giveUp();
    // Lets go of the connection and of a connect under way; a reason notes the connection as lost. The
    // office is let go of on the call thread, waited for only at the end (`wait`).
    void dropConnection(const QString &reason, bool wait = false);
    void noteUnreachable(const QString &reason, bool connectFailed);
    // Starts the connect in the background; false when the last failed and the next is not due yet by the
    // caller's retry interval.
    bool startConnect(const UnoCalcOptions &caller);
    // Starts the first submitted work when nothing else runs: connects first, or fails the work when the
    // office cannot be reached.
    void startWork();
    // Fails every submitted work not started yet.
    void failWaitingWork(const QString &reason);
    // The event loop's look at submitted work: settles it and tells the ends.
    void tick();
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

// The office's backend as submitted work sees it, on the call thread: each call made directly on the
// connection, its start and deadline noted for the caller's thread, which gives up on one that outlives it.
class TimedSession : public SpreadsheetBackend
{
    // Notes the call, then makes it.
    template <typename Work>
    auto timed(const char *operation, Work work, std::optional<std::chrono::milliseconds> deadline = {})
    {
        m_clock.operation = operation;
        m_clock.deadline = deadline.value_or(m_options.callDeadline).count();
        m_clock.callStarted = Clock::now().time_since_epoch().count();
        using Result = decltype(work());
        if constexpr (std::is_void_v<Result>) {
            runOfficeCall(operation, work);
        } else {
            std::optional<Result> result;
            runOfficeCall(operation, [&] { result.emplace(work()); });
            return std::move(*result);
        }
    }

public:
    TimedSession(UnoCalcSession &session, WorkClock &clock, const UnoCalcOptions &options)
        : m_session(session)
        , m_clock(clock)
        , m_options(options)
    {
    }

    // The work runs on a connection that stands.
    void connect() override {}
    std::optional<Workbook> findWorkbook(const QString &fileName) override
    {
        return timed("findWorkbook", [&] { return m_session.findWorkbook(fileName); });
    }
    Workbook openWorkbook(const QString &path) override
    {
        return timed(
            "openWorkbook", [&] { return m_session.openWorkbook(path); },
            std::max(m_options.openDeadline, m_options.callDeadline));
    }
    void show() override
    {
        timed("show", [&] { m_session.show(); });
    }
    Workbook activeWorkbook() override
    {
        return timed("activeWorkbook", [&] { return m_session.activeWorkbook(); });
    }
    int workbookCount() override
    {
        return timed("workbookCount", [&] { return m_session.workbookCount(); });
    }
    void setCalculation(Calculation calculation) override
    {
        timed("setCalculation", [&] { m_session.setCalculation(calculation); });
    }
    Calculation calculation() override
    {
        return timed("calculation", [&] { return m_session.calculation(); });
    }
    int sheetCount(Workbook book) override
    {
        return timed("sheetCount", [&] { return m_session.sheetCount(book); });
    }
    Sheet sheet(Workbook book, int position) override
    {
        return timed("sheet", [&] { return m_session.sheet(book, position); });
    }
    QString sheetName(Sheet sheet) override
    {
        return timed("sheetName", [&] { return m_session.sheetName(sheet); });
    }
    Sheet sheetNamed(Workbook book, const QString &name) override
    {
        return timed("sheetNamed", [&] { return m_session.sheetNamed(book, name); });
    }
    Sheet addSheetAtEnd(Workbook book, const QString &name) override
    {
        return timed("addSheetAtEnd", [&] { return m_session.addSheetAtEnd(book, name); });
    }
    void select(Sheet sheet) override
    {
        timed("select", [&] { m_session.select(sheet); });
    }
    void put(Sheet sheet, int row, int column, const CellValue &value) override
    {
        timed("put", [&] { m_session.put(sheet, row, column, value); });
    }
    QString text(Sheet sheet, int row, int column) override
    {
        return timed("text", [&] { return m_session.text(sheet, row, column); });
    }
    void clear(Sheet sheet, const CellRange &range) override
    {
        timed("clear", [&] { m_session.clear(sheet, range); });
    }
    void setFill(Sheet sheet, const CellRange &range, TColor color) override
    {
        timed("setFill", [&] { m_session.setFill(sheet, range, color); });
    }
    void setFontColor(Sheet sheet, const CellRange &range, TColor color) override
    {
        timed("setFontColor", [&] { m_session.setFontColor(sheet, range, color); });
    }
    void setRowFont(Sheet sheet, const CellRange &range, TColor color, bool bold) override
    {
        timed("setRowFont", [&] { m_session.setRowFont(sheet, range, color, bold); });
    }
    void setColumnWidth(Sheet sheet, const CellRange &range, double characters) override
    {
        timed("setColumnWidth", [&] { m_session.setColumnWidth(sheet, range, characters); });
    }
    CellState cellState(Sheet sheet, int row, int column) override
    {
        return timed("cellState", [&] { return m_session.cellState(sheet, row, column); });
    }
    double columnWidth(Sheet sheet, int column) override
    {
        return timed("columnWidth", [&] { return m_session.columnWidth(sheet, column); });
    }

private:
    UnoCalcSession &m_session;
    WorkClock &m_clock;
    const UnoCalcOptions &m_options;
};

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

UnoCalcLink::UnoCalcLink()
{
    ticker.setInterval(50);
    QObject::connect(&ticker, &QTimer::timeout, [this] { tick(); });
}

UnoCalcLink::~UnoCalcLink()
{
    settle();
    const QString reason = QStringLiteral("the program let go of the office before it ended");
    if (pending && pending->clock)
        ended.emplace_back(pending->workDone,
                           WorkFailure{pending->operation + QStringLiteral(": ") + reason});
    failWaitingWork(reason);
    for (const auto &[done, failure] : ended)
        if (failure)
            LogFile().writeLine(QStringLiteral("Spreadsheet: ") + failure->message);
    dropConnection(QString(), true);
}

void UnoCalcLink::noteUnreachable(const QString &reason, bool connectFailed)
{
    lostReason = reason;
    if (connectFailed)
        failedAt = Clock::now();
    if (!std::exchange(toldUnreachable, true))
        LogFile().writeLine(
            QStringLiteral("Spreadsheet: the office cannot be reached (%1); it is tried again "
                           "every %2 s")
                .arg(reason, seconds(options.retryInterval)));
}

void UnoCalcLink::dropConnection(const QString &reason, bool wait)
{
    if (!reason.isEmpty())
        noteUnreachable(reason, false);
    std::shared_ptr<UnoCalcSession> dropped = std::move(session);
    if (pending) {
        if (!dropped)
            dropped = pending->session;
        pending.reset();
    }
    release(std::move(dropped), std::move(thread),
            wait ? options.callDeadline : std::chrono::milliseconds(0));
}

void UnoCalcLink::giveUp()
{
    const Pending given = *pending;
    if (given.session)
        given.session->closeConnection();
    QString reason;
    if (given.connecting)
        reason = QStringLiteral("the office did not answer within %1 s").arg(seconds(given.deadline));
    else if (given.clock)
        reason = QStringLiteral("the office did not answer %1 within %2 s")
                     .arg(QString::fromLatin1(given.clock->operation.load()),
                          seconds(std::chrono::milliseconds(given.clock->deadline.load())));
    else
        reason = QStringLiteral("the office did not answer %1 within %2 s")
                     .arg(given.operation, seconds(given.deadline));
    dropConnection(QString());
    noteUnreachable(reason, given.connecting);
    if (given.clock)
        ended.emplace_back(given.workDone, WorkFailure{given.operation + QStringLiteral(": ") + reason});
    if (given.connecting)
        failWaitingWork(reason);
}

void UnoCalcLink::failWaitingWork(const QString &reason)
{
    for (Waiting &work : std::exchange(waiting, {}))
        ended.emplace_back(std::move(work.done),
                           WorkFailure{work.name + QStringLiteral(": ") + reason, true});
}

void UnoCalcLink::settle()
{
    if (pending) {
        if (!hasEnded(pending->done)) {
            const Clock::time_point giveUpAt =
                pending->clock ? pending->clock->giveUpAt() : pending->giveUpAt;
            if (Clock::now() >= giveUpAt)
                giveUp();
            return;
        }
        const Pending finished = *std::exchange(pending, std::nullopt);
        try {
            finished.done.get();
            if (finished.clock)
                ended.emplace_back(finished.workDone, std::nullopt);
            if (finished.connecting) {
                session = finished.session;
                lostReason.clear();
                failedAt.reset();
                if (std::exchange(toldUnreachable, false))
                    LogFile().writeLine(QStringLiteral("Spreadsheet: the office answers again"));
            }
        } catch (const std::exception &error) {
            const QString message = QString::fromLocal8Bit(error.what());
            if (finished.clock)
                ended.emplace_back(finished.workDone,
                                   WorkFailure{finished.operation + QStringLiteral(": ") + message});
            if (finished.connecting) {
                release(finished.session, std::move(thread), std::chrono::milliseconds(0));
                noteUnreachable(message, true);
                failWaitingWork(message);
            }
            // A call's caller has moved on; a connection it lost is noticed below.
        }
    }
    if (session && !session->isLinked())
        dropConnection(QStringLiteral("the office went away"));
}

bool UnoCalcLink::startConnect(const UnoCalcOptions &caller)
{
    if (failedAt && Clock::now() < *failedAt + caller.retryInterval)
        return false;
    dropConnection(QString());
    options = caller;
    auto connecting = std::make_shared<UnoCalcSession>(caller);
    thread = std::make_unique<UnoCallThread>();
    const std::chrono::milliseconds deadline = caller.startDeadline + caller.callDeadline;
    const std::shared_future<void> done =
        thread->start([connecting] { runOfficeCall("connect", [&] { connecting->connect(); }); });
    pending = Pending{QStringLiteral("connect"),
                      true,
                      deadline,
                      Clock::now() + deadline,
                      done,
                      connecting,
                      nullptr,
                      nullptr};
    return true;
}

void UnoCalcLink::startWork()
{
    if (pending || waiting.empty())
        return;
    if (!session) {
        if (!startConnect(waiting.front().options))
            failWaitingWork(lostReason.isEmpty() ? QStringLiteral("the office is not connected")
                                                 : lostReason);
        return;
    }
    Waiting next = std::move(waiting.front());
    waiting.pop_front();
    auto clock = std::make_shared<WorkClock>();
    clock->deadline = next.options.callDeadline.count();
    try {
        const std::shared_future<void> started =
            thread->start([session = session, clock, work = std::move(next.work), options = next.options] {
                TimedSession office(*session, *clock, options);
                work(office);
            });
        pending = Pending{next.name, false,    next.options.callDeadline, clock->giveUpAt(), started, session,
                          clock,     next.done};
    } catch (const SpreadsheetError &error) {
        ended.emplace_back(std::move(next.done),
                           WorkFailure{next.name + QStringLiteral(": ") + error.message()});
    }
}

void UnoCalcLink::tick()
{
    settle();
    startWork();
    if (!pending && waiting.empty())
        ticker.stop();
    // Told last: an end may submit work, or let go of the last backend and with it this link.
    for (auto &[done, failure] : std::exchange(ended, {})) {
        if (done)
            done(failure);
    }
}

UnoCalcBackend::UnoCalcBackend(UnoCalcOptions options)
    : m_options(std::move(options))
    , m_link(sharedLink(m_options.pipeName))
{
}

UnoCalcBackend::~UnoCalcBackend() = default;

bool UnoCalcBackend::isConnected() const
{
    return m_link->session && m_link->session->isLinked();
}

QString UnoCalcBackend::unreachable()
{
    m_link->settle();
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
    UnoCalcLink &link = *m_link;
    link.settle();
    const QString name = QString::fromLatin1(operation);
    if (link.pending)
        throw SpreadsheetPending(
            name + QStringLiteral(": the office has not answered %1 yet").arg(link.pending->operation));
    if (!link.waiting.empty())
        throw SpreadsheetPending(
            name + QStringLiteral(": the office has %1 to do first").arg(link.waiting.front().name));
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
                link.dropConnection(error.message());
            throw;
        }
        return;
    }
    link.pending = UnoCalcLink::Pending{name, false, deadline, giveUpAt, done, session, nullptr, nullptr};
    if (Clock::now() < giveUpAt)
        throw SpreadsheetPending(name + QStringLiteral(": the office has not answered yet"));
    link.giveUp();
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
    UnoCalcLink &link = *m_link;
    link.settle();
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
    if (!link.startConnect(m_options))
        throw SpreadsheetError(QStringLiteral("connect: ") + unreachable());
    link.pending->done.wait_for(std::min(m_options.connectWait, link.pending->deadline));
    link.settle();
    if (link.pending)
        throw SpreadsheetPending(QStringLiteral("connect: ") + unreachable());
    if (!link.session)
        throw SpreadsheetError(QStringLiteral("connect: ") + link.lostReason);
}

void UnoCalcBackend::submit(const QString &name, Work work, WorkDone done)
{
    UnoCalcLink &link = *m_link;
    link.waiting.push_back({name, std::move(work), std::move(done), m_options});
    link.settle();
    link.startWork();
    link.ticker.start();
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
