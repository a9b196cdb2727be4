/*
 * Drives a LibreOffice process over a UNO pipe: it attaches to an office or starts one, builds a
 * bridge to it, and turns numbered handles into calls on the office's live workbooks, sheets and
 * cells. connect() has to succeed first, since it sets the desktop through which documents are
 * listed and loaded. What a look-up finds goes through issue(), which stores it under an id; later
 * calls resolve that id in document() or entry(), which throw if it is unknown or its workbook was
 * closed. Disposal listeners set the flags that tell of a closed workbook or a lost bridge.
 * closeConnection() shares the connection and its closed mark with connect() under a mutex, and a
 * process-wide count per pipe makes a new connection wait for earlier ones.
 */
#include "UnoCalcSession.h"

#include "OfficeUnits.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>
#include <com/sun/star/awt/FontWeight.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/XEventListener.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCalculatable.hpp>
#include <com/sun/star/sheet/XSheetOperation.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <condition_variable>
#include <cppuhelper/bootstrap.hxx>
#include <cppuhelper/exc_hlp.hxx>
#include <cppuhelper/implbase1.hxx>
#include <csignal>
#include <rtl/bootstrap.hxx>
#include <thread>
#include <vector>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;

namespace {

// Both string types hold UTF-16, so the code units are copied without conversion. The length is
// passed along, so the copy does not stop at a null character.
rtl::OUString toOffice(const QString &text)
{
    return rtl::OUString(reinterpret_cast<const sal_Unicode *>(text.utf16()), text.size());
}

// The QString constructor copies the characters, so the result may outlive the office's string.
QString fromOffice(const rtl::OUString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getStr()), text.getLength());
}

rtl::OUString fileUrl(const QString &path)
{
    return toOffice(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
}

// The runtime of this process, started once and kept for the whole run: tearing it down at exit would race
// the bridge threads of a connection still open.
Reference<uno::XComponentContext> localContext()
{
    static std::mutex mutex;
    // A plain pointer, because a static Reference would release the context in its destructor at
    // exit.
    static uno::XComponentContext *context = nullptr;
    // Sessions may connect on different threads; without the lock two of them could both find no
    // context and each create one.
    std::lock_guard lock(mutex);
    if (!context) {
        // A write to the pipe of an office that has just gone must fail the call, not end the program.
        std::signal(SIGPIPE, SIG_IGN);
        const QString program = QStringLiteral(TT_OFFICE_PROGRAM_DIR);
        // Has to be set before the bootstrap below reads it: offapi.rdb describes the office's own
        // interfaces, the spreadsheet ones among them, which the bridge needs to carry calls to
        // them.
        rtl::Bootstrap::set(rtl::OUString("URE_MORE_TYPES"),
                            fileUrl(program + QStringLiteral("/types/offapi.rdb")));
        Reference<uno::XComponentContext> created =
            cppu::defaultBootstrap_InitialComponentContext(fileUrl(program + QStringLiteral("/unorc")));
        // This extra reference keeps the context alive after "created" gives up its own at the end
        // of the block. If the bootstrap throws, context stays null and the next call tries again.
        created->acquire();
        context = created.get();
    }
    return context;
}

// Sets a flag when the object it listens to goes: a workbook closed by the user, or the bridge to the office.
class DisposedFlag : public cppu::WeakImplHelper1<lang::XEventListener>
{
public:
    // The flag is shared rather than referred to, since the component holds this listener and may
    // call it after the session is gone.
    explicit DisposedFlag(std::shared_ptr<std::atomic_bool> flag)
        : m_flag(std::move(flag))
    {
    }
    // The call can come in on a thread of the bridge while the session's thread reads the flag, so
    // the flag is atomic.
    void SAL_CALL disposing(const lang::EventObject &) override { *m_flag = true; }

private:
    std::shared_ptr<std::atomic_bool> m_flag;
};

// The listener is reference counted: the component's reference keeps it alive after this call, and
// it goes when the component lets go of it.
void listenForDisposal(const Reference<lang::XComponent> &component,
                       const std::shared_ptr<std::atomic_bool> &flag)
{
    component->addEventListener(new DisposedFlag(flag));
}

// The Any takes its UNO type from Value, so callers choose that type with care: a color is cast to
// sal_Int32, and a font weight is passed as a float. An object without properties throws.
template <typename Value>
void setProperty(const Reference<uno::XInterface> &object, const char *name, Value value)
{
    Reference<beans::XPropertySet>(object, UNO_QUERY_THROW)
        ->setPropertyValue(rtl::OUString::createFromAscii(name), uno::Any(value));
}

// If the property holds a type that does not fit Value, the extraction leaves value untouched and
// the caller gets zero or false, not an error. An object without properties throws.
template <typename Value> Value property(const Reference<uno::XInterface> &object, const char *name)
{
    Value value{};
    Reference<beans::XPropertySet>(object, UNO_QUERY_THROW)
        ->getPropertyValue(rtl::OUString::createFromAscii(name)) >>= value;
    return value;
}

// Every content and format flag except drawing objects: a picture placed over a report survives a clear of
// the cells under it.
constexpr sal_Int32 ClearFlags =
    sheet::CellFlags::VALUE | sheet::CellFlags::DATETIME | sheet::CellFlags::STRING |
    sheet::CellFlags::ANNOTATION | sheet::CellFlags::FORMULA | sheet::CellFlags::HARDATTR |
    sheet::CellFlags::STYLES | sheet::CellFlags::EDITATTR | sheet::CellFlags::FORMATTED;

// Handles are unique across connections: one kept from a lost connection names nothing in the next.
std::atomic<quint32> nextHandle{1};

// The connections of this process to each office, by pipe, from their link until they have let go of it.
struct LiveLinks
{
    // Guards count; changed is used with it.
    std::mutex mutex;
    std::condition_variable changed;
    // An entry exists only while its number is above zero, because waitForEarlierLinks() tests for
    // the key and not the number. Two links on one pipe count 2; the first to go leaves 1, and the
    // second removes the entry.
    std::map<QString, int> count;
};

// Kept for the whole run: a connection may be let go of on its own thread while the program ends.
LiveLinks &liveLinks()
{
    static LiveLinks *links = new LiveLinks;
    return *links;
}

} // namespace

// To be called inside a catch block for a UNO exception, as it reads the exception being handled.
// The Any keeps the thrown type even where the handler caught a base class: a
// com.sun.star.lang.DisposedException with the message "gone" gives "DisposedException: gone", and
// without a message just "DisposedException".
QString CaughtOfficeError()
{
    const uno::Any caught = cppu::getCaughtException();
    const QString type = fromOffice(caught.getValueTypeName()).section(QLatin1Char('.'), -1);
    // UNO exceptions derive from uno::Exception, so the message can be read through that base
    // whatever the thrown type.
    const uno::Exception *error = static_cast<const uno::Exception *>(caught.getValue());
    const QString message = error ? fromOffice(error->Message) : QString();
    return message.isEmpty() ? type : type + QStringLiteral(": ") + message;
}

// An empty sequence leaves the office to its default, a visible load.
uno::Sequence<beans::PropertyValue> UnoCalcSession::loadArguments() const
{
    if (!m_options.openHidden)
        return {};
    beans::PropertyValue hidden;
    hidden.Name = rtl::OUString("Hidden");
    hidden.Value <<= true;
    return uno::Sequence<beans::PropertyValue>(&hidden, 1);
}

// The flag starts as true, so isLinked() is false until link() has a bridge.
UnoCalcSession::UnoCalcSession(const UnoCalcOptions &options)
    : m_options(options)
    , m_unlinked(std::make_shared<std::atomic_bool>(true))
{
}

UnoCalcSession::~UnoCalcSession()
{
    // Lets go of the office: the documents and the office stay as they are.
    try {
        // The references to office objects go while the bridge still stands, since each release is
        // a message to the office that needs it.
        m_books.clear();
        m_sheets.clear();
        m_desktop.clear();
        if (m_bridge.is())
            m_bridge->dispose();
    } catch (const uno::Exception &) {
        // The link is gone already.
    }
    // link() sets m_bridge just before it raises the count, so a session that never got that far
    // lowers nothing. This runs after the dispose, even one that threw, so a waiting connect()
    // goes on only once this session has let go.
    if (m_bridge.is()) {
        LiveLinks &links = liveLinks();
        {
            std::lock_guard lock(links.mutex);
            if (--links.count[m_options.pipeName] == 0)
                links.count.erase(m_options.pipeName);
        }
        // One condition serves every pipe, so all waiters are woken: a single wake-up could reach
        // a session that waits for another pipe.
        links.changed.notify_all();
    }
}

// The flag turns back when closeConnection() runs or the bridge is disposed of, so the answer can
// change between two calls without the session's own doing.
bool UnoCalcSession::isLinked() const
{
    return !*m_unlinked;
}

// Can be called from another thread while connect() is still waiting: m_closed makes its next
// check throw. Once there is a connection, closing it takes the pipe away from the bridge.
// m_closed stays set, so a closed session cannot connect again.
void UnoCalcSession::closeConnection()
{
    std::lock_guard lock(m_connectionMutex);
    // link() stores the connection and tests m_closed under this same mutex. Whichever of the two
    // comes second therefore sees what the other did and closes the connection.
    m_closed = true;
    *m_unlinked = true;
    if (m_connection.is()) {
        try {
            m_connection->close();
        } catch (const uno::Exception &) {
            // Closed already.
        }
    }
}

// Tries the pipe, starts the office after the first refusal, then tries again about every 200 ms
// until the start deadline. With the default of 20 s that is at most about 100 tries.
void UnoCalcSession::connect()
{
    static const QRegularExpression pipeName(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    // The name goes into the connection text: a "," or ";" there could turn the pipe into another acceptor.
    if (!pipeName.match(m_options.pipeName).hasMatch())
        throw SpreadsheetError(
            QStringLiteral("The office pipe name \"%1\" is not allowed.").arg(m_options.pipeName));
    waitForEarlierLinks();
    const Reference<uno::XComponentContext> context = localContext();
    const Reference<connection::XConnector> connector = connection::Connector::create(context);
    const rtl::OUString description = toOffice(QStringLiteral("pipe,name=") + m_options.pipeName);
    // Taken after the wait for earlier links, so that wait does not use up the time the office has
    // to start.
    const auto giveUp = std::chrono::steady_clock::now() + m_options.startDeadline;
    bool started = false;
    for (;;) {
        // Only NoConnectException, which means that nobody listens yet, is tried again; other
        // exceptions leave connect().
        try {
            link(connector->connect(description));
            return;
        } catch (const connection::NoConnectException &) {
            if (m_options.officeProgram.isEmpty())
                throw SpreadsheetError(
                    QStringLiteral("No office listens on the pipe \"%1\".").arg(m_options.pipeName));
            // The office is started at most once per connect(); later refusals only test the
            // deadline, as an office still loading refuses too.
            if (!started) {
                startOffice();
                started = true;
            } else if (std::chrono::steady_clock::now() >= giveUp) {
                throw SpreadsheetError(
                    QStringLiteral("The office started with \"%1\" did not listen within %2 s.")
                        .arg(m_options.officeProgram)
                        .arg(m_options.startDeadline.count() / 1000.0));
            }
        }
        // Ends the loop soon after closeConnection(), without waiting for the start deadline.
        throwIfGivenUp();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

void UnoCalcSession::throwIfGivenUp() const
{
    std::lock_guard lock(m_connectionMutex);
    if (m_closed)
        throw SpreadsheetError(QStringLiteral("Connecting to the office was given up."));
}

// Has no deadline of its own: it ends when the pipe's entry is gone, or by an exception once
// closeConnection() has marked the session closed.
void UnoCalcSession::waitForEarlierLinks() const
{
    LiveLinks &links = liveLinks();
    std::unique_lock lock(links.mutex);
    // wait_for() gives false after 200 ms with the entry still there. The wait is cut up like this
    // because closeConnection() does not signal this condition.
    while (!links.changed.wait_for(lock, std::chrono::milliseconds(200),
                                   [&] { return !links.count.contains(m_options.pipeName); })) {
        // Released so that the count's mutex is not held while throwIfGivenUp() takes the
        // connection mutex, and other sessions can change the count meanwhile.
        lock.unlock();
        throwIfGivenUp();
        lock.lock();
    }
}

// The process is detached, so the office outlives this program. Success means only that it was
// launched, not that it listens yet, which is why connect() goes on trying.
void UnoCalcSession::startOffice()
{
    // The default name gives "--accept=pipe,name=TarvoskAnalysisCalc;urp;". No shell is involved,
    // so the semicolons need no quoting. Without --norestore, a recovery dialog after a crash
    // could hold up the start.
    QStringList arguments{QStringLiteral("--accept=pipe,name=%1;urp;").arg(m_options.pipeName),
                          QStringLiteral("--norestore")};
    arguments += m_options.officeArguments;
    // A running office takes the acceptor over from this process and keeps its own windows.
    if (!QProcess::startDetached(m_options.officeProgram, arguments))
        throw SpreadsheetError(
            QStringLiteral("The office program \"%1\" could not be started.").arg(m_options.officeProgram));
}

// Each stage needs the one before: connection, bridge, the office's context, desktop. If a stage
// after the bridge throws, m_bridge stays set, and the destructor disposes of it and lowers the
// count.
void UnoCalcSession::link(const Reference<connection::XConnection> &connection)
{
    {
        std::lock_guard lock(m_connectionMutex);
        m_connection = connection;
        // closeConnection() came before there was a connection to close, so that is made up for
        // here.
        if (m_closed) {
            connection->close();
            throw SpreadsheetError(QStringLiteral("Connecting to the office was given up."));
        }
    }
    const Reference<bridge::XBridgeFactory2> factory = bridge::BridgeFactory::create(localContext());
    // The null argument is the instance provider: this process offers the office no object by
    // name, it only asks for one.
    const Reference<bridge::XBridge> bridge =
        factory->createBridge(rtl::OUString(), rtl::OUString("urp"), connection, nullptr);
    m_bridge.set(bridge, UNO_QUERY_THROW);
    {
        LiveLinks &links = liveLinks();
        std::lock_guard lock(links.mutex);
        ++links.count[m_options.pipeName];
    }
    *m_unlinked = false;
    // Added after the flag is cleared: in the other order, the clearing could wipe out a loss the
    // listener had just marked.
    listenForDisposal(m_bridge, m_unlinked);
    // The office offers its component context under this name. A desktop made from it lives in the
    // office, whereas localContext() belongs to this process.
    const Reference<uno::XComponentContext> office(
        bridge->getInstance(rtl::OUString("StarOffice.ComponentContext")), UNO_QUERY_THROW);
    m_desktop = frame::Desktop::create(office);
}

// Asks the office afresh on each call, since the user may open and close documents at will.
// Components that are not spreadsheets, such as text documents, give a null reference on the query
// and are left out.
std::vector<UnoCalcSession::SpreadsheetDocument> UnoCalcSession::openSpreadsheets() const
{
    std::vector<SpreadsheetDocument> documents;
    const Reference<container::XEnumeration> components = m_desktop->getComponents()->createEnumeration();
    while (components->hasMoreElements()) {
        SpreadsheetDocument document(components->nextElement(), UNO_QUERY);
        if (document.is())
            documents.push_back(document);
    }
    return documents;
}

SpreadsheetBackend::Workbook UnoCalcSession::issue(const SpreadsheetDocument &document)
{
    // UNO guarantees that two references mean the same object exactly when their XInterface
    // references are equal; other interfaces of one object may differ. This lets a document found
    // twice keep its handle.
    const Reference<uno::XInterface> identity(document, UNO_QUERY_THROW);
    for (const auto &[id, book] : m_books) {
        if (book.identity == identity && !*book.closed)
            return Workbook{id};
    }
    // A closed entry is not removed, so an old handle is told that its workbook was closed and not
    // that it is unknown.
    BookEntry book{document, identity, std::make_shared<std::atomic_bool>(false)};
    listenForDisposal(Reference<lang::XComponent>(document, UNO_QUERY_THROW), book.closed);
    // Workbooks and sheets draw from one counter: if the first workbook gets 1, its first sheet
    // gets 2. A sheet's id passed as a workbook's is therefore not found.
    const quint32 id = nextHandle++;
    m_books.emplace(id, std::move(book));
    return Workbook{id};
}

SpreadsheetBackend::Sheet UnoCalcSession::issue(quint32 book, const Spreadsheet &sheet)
{
    // The office makes a new object for every look-up of a sheet: a sheet is known by its name in its
    // workbook.
    const QString name = fromOffice(Reference<container::XNamed>(sheet, UNO_QUERY_THROW)->getName());
    for (const auto &[id, entry] : m_sheets) {
        if (entry.book == book && entry.name == name)
            return Sheet{id};
    }
    const quint32 id = nextHandle++;
    // The name is the one at this moment. If "Data" is later renamed "Old", looking up "Old"
    // issues a second handle, while the first still reaches the sheet through its stored object.
    m_sheets.emplace(id, SheetEntry{book, sheet, name});
    return Sheet{id};
}

// Tells an id that was never issued here from a workbook closed since. Entries stay until the
// destructor, so the returned reference holds while the caller works with it.
const UnoCalcSession::SpreadsheetDocument &UnoCalcSession::document(Workbook book) const
{
    const auto found = m_books.find(book.id);
    if (found == m_books.end())
        throw SpreadsheetError(QStringLiteral("The workbook is not one of this connection."));
    if (*found->second.closed)
        throw SpreadsheetError(QStringLiteral("The workbook was closed."));
    return found->second.document;
}

const UnoCalcSession::SheetEntry &UnoCalcSession::entry(Sheet sheet) const
{
    const auto found = m_sheets.find(sheet.id);
    if (found == m_sheets.end())
        throw SpreadsheetError(QStringLiteral("The sheet is not one of this connection."));
    // Called for its checks alone: a sheet of a closed workbook fails here with a clear message,
    // before the office is asked.
    document(Workbook{found->second.book});
    return found->second;
}

Reference<table::XCellRange> UnoCalcSession::range(Sheet sheet, const CellRange &cells) const
{
    CheckCellRange(cells);
    // Positions here count from 1 with the row first; the office counts from 0 with the column
    // first. Rows 2 to 5 of columns 1 to 3 become (0, 1, 2, 4).
    return entry(sheet).sheet->getCellRangeByPosition(cells.firstColumn - 1, cells.firstRow - 1,
                                                      cells.lastColumn - 1, cells.lastRow - 1);
}

// Compares bare file names without regard to case, and the first match in the office's order wins:
// "/data/Report.ods" finds an open "/tmp/report.ods". A document never saved has no URL and is
// passed over.
std::optional<SpreadsheetBackend::Workbook> UnoCalcSession::findWorkbook(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    for (const SpreadsheetDocument &document : openSpreadsheets()) {
        const QString url = fromOffice(Reference<frame::XModel>(document, UNO_QUERY_THROW)->getURL());
        if (!url.isEmpty() && QUrl(url).fileName().compare(name, Qt::CaseInsensitive) == 0)
            return issue(document);
    }
    return std::nullopt;
}

SpreadsheetBackend::Workbook UnoCalcSession::openWorkbook(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isFile())
        throw SpreadsheetError(QStringLiteral("There is no workbook file %1.").arg(path));
    // A workbook open already is taken as it is: loading it again would load a second copy or, in a headless
    // office, end the office.
    for (const SpreadsheetDocument &document : openSpreadsheets()) {
        const QUrl url(fromOffice(Reference<frame::XModel>(document, UNO_QUERY_THROW)->getURL()));
        // Canonical paths resolve links, so two ways to the same file match. A document whose file
        // was deleted has an empty canonical path, which cannot equal that of the file just
        // checked.
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).canonicalFilePath() == file.canonicalFilePath())
            return remember(issue(document));
    }
    const Reference<frame::XComponentLoader> loader(m_desktop, UNO_QUERY_THROW);
    // The path is made absolute because the office has its own working directory. "_blank" asks
    // for a new frame, so no open document is replaced.
    const Reference<lang::XComponent> component = loader->loadComponentFromURL(
        fileUrl(file.absoluteFilePath()), rtl::OUString("_blank"), 0, loadArguments());
    // Null both when the load gave nothing and when the file opened as something other than a
    // spreadsheet.
    const SpreadsheetDocument document(component, UNO_QUERY);
    if (!document.is())
        throw SpreadsheetError(QStringLiteral("The office did not open %1 as a spreadsheet.").arg(path));
    return remember(issue(document));
}

SpreadsheetBackend::Workbook UnoCalcSession::remember(Workbook book)
{
    // Only openWorkbook() comes through here, so a workbook that was merely found is not what
    // activeWorkbook() falls back on.
    m_lastOpened = book.id;
    return book;
}

void UnoCalcSession::show()
{
    if (m_options.openHidden)
        return;
    for (const SpreadsheetDocument &document : openSpreadsheets()) {
        const Reference<frame::XController> controller =
            Reference<frame::XModel>(document, UNO_QUERY_THROW)->getCurrentController();
        // A document without a view has no controller, and so no window to show.
        if (controller.is())
            controller->getFrame()->getContainerWindow()->setVisible(true);
    }
}

SpreadsheetBackend::Workbook UnoCalcSession::activeWorkbook()
{
    // Null when nothing is current, but also when the current component is, say, a text document;
    // both go on to the workbook opened last.
    const SpreadsheetDocument current(m_desktop->getCurrentComponent(), UNO_QUERY);
    if (current.is())
        return issue(current);
    // An office without a window (headless) has no current document: the one opened last stands in.
    const auto last = m_books.find(m_lastOpened);
    if (last != m_books.end() && !*last->second.closed)
        return Workbook{last->first};
    throw SpreadsheetError(QStringLiteral("No workbook is active."));
}

int UnoCalcSession::workbookCount()
{
    return int(openSpreadsheets().size());
}

// Reaches the workbooks open at this moment; one opened later keeps its own setting.
void UnoCalcSession::setCalculation(Calculation calculation)
{
    for (const SpreadsheetDocument &document : openSpreadsheets())
        Reference<sheet::XCalculatable>(document, UNO_QUERY_THROW)
            ->enableAutomaticCalculation(calculation == Calculation::Automatic);
}

// A single workbook on manual makes the answer Manual, even among others on automatic. With none
// open it is Automatic.
SpreadsheetBackend::Calculation UnoCalcSession::calculation()
{
    for (const SpreadsheetDocument &document : openSpreadsheets()) {
        if (!Reference<sheet::XCalculatable>(document, UNO_QUERY_THROW)->isAutomaticCalculationEnabled())
            return Calculation::Manual;
    }
    return Calculation::Automatic;
}

int UnoCalcSession::sheetCount(Workbook book)
{
    return Reference<container::XIndexAccess>(document(book)->getSheets(), UNO_QUERY_THROW)->getCount();
}

SpreadsheetBackend::Sheet UnoCalcSession::sheet(Workbook book, int position)
{
    const Reference<container::XIndexAccess> sheets(document(book)->getSheets(), UNO_QUERY_THROW);
    // Positions count from 1: in a workbook of three sheets, position 3 reads index 2, while 0 and
    // 4 throw.
    if (position < 1 || position > sheets->getCount())
        throw SpreadsheetError(QStringLiteral("The workbook has no sheet at position %1.").arg(position));
    return issue(book.id, Spreadsheet(sheets->getByIndex(position - 1), UNO_QUERY_THROW));
}

QString UnoCalcSession::sheetName(Sheet sheet)
{
    // Asks the office instead of using the stored name, so a rename by the user shows.
    return fromOffice(Reference<container::XNamed>(entry(sheet).sheet, UNO_QUERY_THROW)->getName());
}

SpreadsheetBackend::Sheet UnoCalcSession::sheetNamed(Workbook book, const QString &name)
{
    const Reference<sheet::XSpreadsheets> sheets = document(book)->getSheets();
    for (const rtl::OUString &candidate : sheets->getElementNames()) {
        // Matches without regard to case, then fetches the sheet by the office's own spelling.
        if (fromOffice(candidate).compare(name, Qt::CaseInsensitive) == 0)
            return issue(book.id, Spreadsheet(sheets->getByName(candidate), UNO_QUERY_THROW));
    }
    throw SpreadsheetError(QStringLiteral("The workbook has no sheet named \"%1\".").arg(name));
}

SpreadsheetBackend::Sheet UnoCalcSession::addSheetAtEnd(Workbook book, const QString &name)
{
    const Reference<sheet::XSpreadsheets> sheets = document(book)->getSheets();
    const sal_Int16 count =
        sal_Int16(Reference<container::XIndexAccess>(sheets, UNO_QUERY_THROW)->getCount());
    try {
        // An index equal to the number of sheets puts the new one last: with three sheets, at
        // index 3. The call returns nothing, so the sheet is looked up by name afterwards.
        sheets->insertNewByName(toOffice(name), count);
    } catch (const uno::RuntimeException &) {
        throw SpreadsheetError(QStringLiteral("The office refused a new sheet named \"%1\".").arg(name));
    }
    return issue(book.id, Spreadsheet(sheets->getByName(toOffice(name)), UNO_QUERY_THROW));
}

void UnoCalcSession::select(Sheet sheet)
{
    const SheetEntry &selected = entry(sheet);
    const Reference<frame::XModel> model(document(Workbook{selected.book}), UNO_QUERY_THROW);
    // The active sheet belongs to the view, not the document. Without a controller the query gives
    // null and not an exception, so the message below can say why.
    const Reference<sheet::XSpreadsheetView> view(model->getCurrentController(), UNO_QUERY);
    if (!view.is())
        throw SpreadsheetError(QStringLiteral("The workbook has no window to select a sheet in."));
    view->setActiveSheet(selected.sheet);
}

// The order of the tests decides how the office reads the value: a number is set directly, a
// formula is parsed by setFormula(), which expects English function names, and literal text is
// stored unparsed. Whatever is left is read as if typed into the cell. So a literal "007" stays
// text, while the last branch would make it the number 7.
void UnoCalcSession::put(Sheet sheet, int row, int column, const CellValue &value)
{
    CheckCellPosition(row, column);
    const Reference<table::XCell> cell = entry(sheet).sheet->getCellByPosition(column - 1, row - 1);
    if (value.kind() != CellValue::Kind::Text)
        cell->setValue(value.number());
    else if (value.isFormula())
        cell->setFormula(toOffice(value.text()));
    else if (value.isLiteralText())
        Reference<text::XTextRange>(cell, UNO_QUERY_THROW)->setString(toOffice(value.enteredText()));
    else
        setProperty(cell, "FormulaLocal", toOffice(value.text())); // as typed, in the office's locale
}

QString UnoCalcSession::text(Sheet sheet, int row, int column)
{
    CheckCellPosition(row, column);
    const Reference<table::XCell> cell = entry(sheet).sheet->getCellByPosition(column - 1, row - 1);
    // Gives the cell as displayed, with its number format applied: 0.5 formatted as a percentage
    // reads "50%".
    return fromOffice(Reference<text::XTextRange>(cell, UNO_QUERY_THROW)->getString());
}

void UnoCalcSession::clear(Sheet sheet, const CellRange &cells)
{
    // ClearFlags takes in formats and notes as well as values, so the cells lose their fills and
    // fonts too.
    Reference<sheet::XSheetOperation>(range(sheet, cells), UNO_QUERY_THROW)->clearContents(ClearFlags);
}

void UnoCalcSession::setFill(Sheet sheet, const CellRange &cells, TColor color)
{
    setProperty(range(sheet, cells), "CellBackColor", sal_Int32(OfficeColor(color)));
}

void UnoCalcSession::setFontColor(Sheet sheet, const CellRange &cells, TColor color)
{
    setProperty(range(sheet, cells), "CharColor", sal_Int32(OfficeColor(color)));
}

void UnoCalcSession::setRowFont(Sheet sheet, const CellRange &cells, TColor color, bool bold)
{
    // The rows got from a range are whole sheet rows, so the font also reaches cells outside the
    // range's columns; of the range, only its rows count.
    const Reference<container::XIndexAccess> rows(
        Reference<table::XColumnRowRange>(range(sheet, cells), UNO_QUERY_THROW)->getRows(), UNO_QUERY_THROW);
    for (sal_Int32 index = 0; index < rows->getCount(); ++index) {
        const Reference<uno::XInterface> row(rows->getByIndex(index), UNO_QUERY_THROW);
        setProperty(row, "CharColor", sal_Int32(OfficeColor(color)));
        setProperty(row, "CharWeight", bold ? awt::FontWeight::BOLD : awt::FontWeight::NORMAL);
    }
}

void UnoCalcSession::setColumnWidth(Sheet sheet, const CellRange &cells, double characters)
{
    // Written as a negated test so that NaN, which fails every comparison, is refused too.
    if (!(characters >= 0 && characters <= 255))
        throw SpreadsheetError(QStringLiteral("A column cannot be %1 characters wide.").arg(characters));
    // Set on the collection of columns, the width goes to each column of the range in one call.
    setProperty(Reference<table::XColumnRowRange>(range(sheet, cells), UNO_QUERY_THROW)->getColumns(),
                "Width", sal_Int32(OfficeColumnWidth(characters)));
}

SpreadsheetBackend::CellState UnoCalcSession::cellState(Sheet sheet, int row, int column)
{
    CheckCellPosition(row, column);
    const Reference<table::XCell> cell = entry(sheet).sheet->getCellByPosition(column - 1, row - 1);
    CellState state;
    // The type tells what was entered, not what it yields: a formula with a numeric result is a
    // Formula here, and its result shows in state.text.
    switch (cell->getType()) {
    case table::CellContentType_EMPTY:
        state.kind = CellKind::Empty;
        break;
    case table::CellContentType_VALUE:
        state.kind = CellKind::Number;
        break;
    case table::CellContentType_TEXT:
        state.kind = CellKind::Text;
        break;
    case table::CellContentType_FORMULA:
        state.kind = CellKind::Formula;
        state.formula = fromOffice(cell->getFormula());
        break;
    // The generated enum has a further member that only fixes its size; for it the kind stays at
    // its default.
    default:
        break;
    }
    state.text = fromOffice(Reference<text::XTextRange>(cell, UNO_QUERY_THROW)->getString());
    // A cell without a fill still answers for CellBackColor, so the transparency is asked first
    // and state.fill is left unset for such a cell.
    if (!property<bool>(cell, "IsCellBackgroundTransparent"))
        state.fill = ColorFromOffice(property<sal_Int32>(cell, "CellBackColor"));
    const sal_Int32 fontColor = property<sal_Int32>(cell, "CharColor");
    // -1 is the office's automatic color, which is no color of its own, so state.fontColor stays
    // unset.
    if (fontColor != -1)
        state.fontColor = ColorFromOffice(fontColor);
    // Weights are numbers, with normal at 100, semibold at 110 and bold at 150, so whatever is
    // heavier than normal counts as bold.
    state.bold = property<float>(cell, "CharWeight") > awt::FontWeight::NORMAL;
    return state;
}

double UnoCalcSession::columnWidth(Sheet sheet, int column)
{
    // Row 1 merely fills the argument; the check is for the column, which is then used as a
    // zero-based index: column 3 reads index 2.
    CheckCellPosition(1, column);
    const Reference<container::XIndexAccess> columns(
        Reference<table::XColumnRowRange>(entry(sheet).sheet, UNO_QUERY_THROW)->getColumns(),
        UNO_QUERY_THROW);
    return ColumnWidthFromOffice(property<sal_Int32>(
        Reference<uno::XInterface>(columns->getByIndex(column - 1), UNO_QUERY_THROW), "Width"));
}
