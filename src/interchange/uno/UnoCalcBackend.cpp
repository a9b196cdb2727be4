#include "UnoCalcBackend.h"

#include "UnoCalcSession.h"
#include "UnoCallThread.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <type_traits>

// The connection to one office, with the thread its calls run on.
struct UnoCalcLink
{
    std::shared_ptr<UnoCalcSession> session;
    std::unique_ptr<UnoCallThread> thread;
    // Why the last connection was lost, for the errors of the calls after it.
    QString lostReason;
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

// Runs one operation of the session, turning the office's exceptions into SpreadsheetError.
void runGuarded(const char *operation, const std::function<void()> &work)
{
    try {
        work();
    } catch (const css::uno::Exception &) {
        throw SpreadsheetError(QString::fromLatin1(operation) + QStringLiteral(": ") + CaughtOfficeError());
    }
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
        dropConnection(QString());
}

bool UnoCalcBackend::isConnected() const
{
    return m_link->session && m_link->session->isLinked();
}

void UnoCalcBackend::dropConnection(const QString &reason)
{
    UnoCalcLink &link = *m_link;
    link.lostReason = reason;
    if (!link.session)
        return;
    const std::weak_ptr<UnoCalcSession> left = link.session;
    // The session lets go of the office on its own thread, so that a hung office cannot hold this one.
    if (link.thread && !link.thread->isAbandoned()) {
        try {
            if (!link.thread->run([session = std::move(link.session)]() mutable { session.reset(); },
                                  m_options.callDeadline)) {
                if (const std::shared_ptr<UnoCalcSession> session = left.lock())
                    session->closeConnection();
            }
        } catch (const std::exception &) {
            // Letting go failed: the link is gone with the session.
        }
    }
    link.session.reset();
    link.thread.reset();
}

void UnoCalcBackend::runOnSession(const char *operation, const std::function<void(UnoCalcSession &)> &work,
                                  std::chrono::milliseconds deadline)
{
    if (m_link->session && !m_link->session->isLinked())
        dropConnection(QStringLiteral("the office went away"));
    if (!m_link->session) {
        const QString &lost = m_link->lostReason;
        const QString why = lost.isEmpty() ? QString() : QStringLiteral(" (") + lost + u')';
        throw SpreadsheetError(QString::fromLatin1(operation) +
                               QStringLiteral(": the office is not connected") + why);
    }
    const std::shared_ptr<UnoCalcSession> session = m_link->session;
    bool inTime = false;
    try {
        inTime = m_link->thread->run(
            [session, work, operation] { runGuarded(operation, [&] { work(*session); }); }, deadline);
    } catch (const SpreadsheetError &error) {
        if (!session->isLinked())
            dropConnection(error.message());
        throw;
    }
    if (!inTime) {
        session->closeConnection();
        const QString reason = QStringLiteral("the office did not answer %1 within %2 s")
                                   .arg(QString::fromLatin1(operation), seconds(deadline));
        dropConnection(reason);
        throw SpreadsheetError(QString::fromLatin1(operation) + QStringLiteral(": ") + reason);
    }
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
    if (isConnected()) {
        try {
            workbookCount();
            return;
        } catch (const SpreadsheetError &) {
            // It no longer answers: connect anew.
        }
    }
    dropConnection(QString());
    auto session = std::make_shared<UnoCalcSession>(m_options);
    auto thread = std::make_unique<UnoCallThread>();
    const std::chrono::milliseconds deadline = m_options.startDeadline + m_options.callDeadline;
    if (!thread->run([session] { runGuarded("connect", [&] { session->connect(); }); }, deadline)) {
        session->closeConnection();
        m_link->lostReason = QStringLiteral("the office did not answer within %1 s").arg(seconds(deadline));
        throw SpreadsheetError(QStringLiteral("connect: ") + m_link->lostReason);
    }
    m_link->session = std::move(session);
    m_link->thread = std::move(thread);
    m_link->lostReason.clear();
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
