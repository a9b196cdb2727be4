#pragma once

#include "interchange/SpreadsheetBackend.h"

#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class UnoCalcSession;
struct UnoCalcLink;

// How the program reaches LibreOffice.
struct UnoCalcOptions
{
    // The office's acceptor pipe; the runtime keeps pipes private to the user who made them. Letters, digits,
    // "_", "-" and "." only.
    QString pipeName = QStringLiteral("TarvoskAnalysisCalc");
    // Started when no office listens on the pipe; empty: attach only.
    QString officeProgram = QStringLiteral("soffice");
    // Added to the start command after the acceptor and --norestore.
    QStringList officeArguments;
    // Opens workbooks without a window and never shows one: an office without windows (started headless, or
    // its build without windows) ends itself on a visible load.
    bool openHidden = false;
    // A call the office does not answer in time fails and drops the connection.
    std::chrono::milliseconds callDeadline{5000};
    // Opening a workbook may take longer: an office just started loads it and, in view, builds its window.
    std::chrono::milliseconds openDeadline{30000};
    // How long a started office may take to listen.
    std::chrono::milliseconds startDeadline{20000};
    // How long a direct caller waits for the office's answer to a call (at most the call's deadline). A call
    // not answered by then goes on in the background and the caller gets SpreadsheetPending. Load and the
    // report exports submit their work instead and never wait; a caller that waits out every deadline sets
    // it longer.
    std::chrono::milliseconds answerWait{250};
    // How long connect() waits for the office before it goes on in the background: the program does not.
    std::chrono::milliseconds connectWait{0};
    // After a connect that failed, the next one is tried no sooner.
    std::chrono::milliseconds retryInterval{30000};
};

// LibreOffice Calc driven over UNO. Every call, and the connect, runs on a private thread while the caller
// waits at most the answer wait (the connect wait for a connect): what the office has not answered by then
// goes on in the background, and every call fails as pending until it ends. Submitted work runs there too,
// in turn, with each of its calls allowed its own deadline, and nothing waits for it: a connect is started
// for it when none stands and one is due, and its end is told from the event loop. One that outlives its
// deadline (an open, the open deadline; a connect, the start and call deadlines) drops the connection:
// every call then fails at once until connect() succeeds again, and after a failed connect the next is tried
// no sooner than the retry interval. A connect waits, within its deadline, until the connection dropped
// before it has let go of the office. The text log is told once when the office cannot be reached, and again
// when it answers. Backends on the same pipe, made and used on one thread, share one connection, its loss
// and the work submitted to it: that work runs to its end, which is told, while any of them is left, and
// when the last goes the work not ended is given up and the text log told. The program never saves, closes
// or quits a document or the office.
class UnoCalcBackend : public SpreadsheetBackend
{
public:
    explicit UnoCalcBackend(UnoCalcOptions options = {});
    ~UnoCalcBackend() override;

    // Whether the last connect() succeeded and no call has lost the connection since.
    bool isConnected() const;

    QString unreachable() override;
    void submit(const QString &name, Work work, WorkDone done) override;
    void connect() override;
    std::optional<Workbook> findWorkbook(const QString &fileName) override;
    Workbook openWorkbook(const QString &path) override;
    void show() override;
    Workbook activeWorkbook() override;
    int workbookCount() override;
    void setCalculation(Calculation calculation) override;
    Calculation calculation() override;

    int sheetCount(Workbook book) override;
    Sheet sheet(Workbook book, int position) override;
    QString sheetName(Sheet sheet) override;
    Sheet sheetNamed(Workbook book, const QString &name) override;
    Sheet addSheetAtEnd(Workbook book, const QString &name) override;
    void select(Sheet sheet) override;

    void put(Sheet sheet, int row, int column, const CellValue &value) override;
    QString text(Sheet sheet, int row, int column) override;

    void clear(Sheet sheet, const CellRange &range) override;
    void setFill(Sheet sheet, const CellRange &range, TColor color) override;
    void setFontColor(Sheet sheet, const CellRange &range, TColor color) override;
    void setRowFont(Sheet sheet, const CellRange &range, TColor color, bool bold) override;
    void setColumnWidth(Sheet sheet, const CellRange &range, double characters) override;

    CellState cellState(Sheet sheet, int row, int column) override;
    double columnWidth(Sheet sheet, int column) override;

private:
    // Runs the work on the session's thread, waiting for it as the options say.
    template <typename Result>
    Result call(const char *operation, std::function<Result(UnoCalcSession &)> work,
                std::optional<std::chrono::milliseconds> deadline = std::nullopt);
    void runOnSession(const char *operation, const std::function<void(UnoCalcSession &)> &work,
                      std::chrono::milliseconds deadline);

    UnoCalcOptions m_options;
    std::shared_ptr<UnoCalcLink> m_link;
};
