/*
 * Drives a TfrmExcelInterface window against an in-process spreadsheet and scripted dialogs, so
 * that loading workbooks, writing reports, saving settings and editing the car rows can be checked
 * without an office program. A typical test creates a file on disk, registers its sheets with the
 * fake, puts the path in a side's edit box and calls LoadWorkbook; it then runs an action and
 * compares captions, messages, controls or cells. Replies to dialogs must be queued before the
 * action that asks for them. The model globals and the ExcelInterfaces list are shared by the
 * process, so the fixture resets them around each test.
 */
#include "RankedCars.h"
#include "interchange/window/TfrmExcelInterface.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "storage/SessionDatabase.h"
#include "support/FakeSpreadsheetBackend.h"
#include "support/SessionSettingsIn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The message expected whenever the fake refuses an operation on a reachable office: opening a
// file, putting cells or looking up a sheet. Three tests compare against it.
const QString interactiveMode = QStringLiteral("Please make sure Excel is not in Interactive Mode.");

// Owns one window with its fake backend and dialogs, and records the window's captions in the
// order they are shown.
class ExcelInterfaceWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window is a member, so it has already been built when this runs: the globals are
        // reset after its construction, and captions shown while it was being built are not
        // recorded.
        ResetModelGlobals();
        QObject::connect(&window, &TfrmExcelInterface::captionShown,
                         [this](const QString &caption) { captions << caption; });
    }
    void TearDown() override
    {
        // These are the extra windows made by mnuAddInterfaceClick; the fixture's own window is
        // not in the list. qDeleteAll leaves the deleted pointers behind, so the list has to be
        // cleared as well.
        qDeleteAll(ExcelInterfaces);
        ExcelInterfaces.clear();
        ResetModelGlobals();
    }

    // A workbook file on disk, as the spreadsheet knows it.
    QString workbookFile(const QString &name)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        // Opening for writing is what creates the file, and the destructor closes it. It stays
        // empty: the sheets are given to the fake separately through addFile or addOpenWorkbook,
        // and a file given to neither is one the fake cannot open.
        file.open(QIODevice::WriteOnly);
        return path;
    }

    // Finds a child of the window, at any depth, by type and object name. The result is null when
    // either does not match, and the callers use it unchecked, so the name must be that of an
    // existing control.
    template <typename T> T *control(const char *name)
    {
        return window.findChild<T *>(QString::fromLatin1(name));
    }

    // Reads the entries of the drop-down list, not the text in its edit field; the two are checked
    // separately because a load replaces the first and keeps the second.
    QStringList items(const char *name)
    {
        QStringList list;
        QComboBox *box = control<QComboBox>(name);
        for (int i = 0; i < box->count(); ++i)
            list << box->itemText(i);
        return list;
    }

    // The rows' check boxes: unnamed, unlike every check box the settings keep.
    QList<QCheckBox *> rowBoxes()
    {
        QList<QCheckBox *> boxes;
        // The tests index the result by row, so they rely on the search returning the boxes in the
        // order in which the rows were added.
        for (QCheckBox *box : window.findChildren<QCheckBox *>())
            if (box->objectName().isEmpty())
                boxes << box;
        return boxes;
    }

    // Picks the plain messages out of everything the dialogs were asked, in order. File and input
    // questions are left out, so an empty list does not mean that no dialog came up.
    QStringList messages() const
    {
        QStringList texts;
        for (const ScriptedDialogs::Question &question : dialogs.questions())
            if (question.kind == ScriptedDialogs::Kind::Message)
                texts << question.text;
        return texts;
    }

    // The order of these members matters: scope needs dialogs, and window needs fake. Destruction
    // runs in reverse, so the window goes before the backend and the dialogs it works with.
    ScriptedDialogs dialogs;
    DialogsScope scope{dialogs};
    QTemporaryDir folder;
    FakeSpreadsheetBackend fake;
    TfrmExcelInterface window{fake};
    QStringList captions;
};

TEST_F(ExcelInterfaceWindowTest, LoadAttachesToAnOpenWorkbookAndFillsTheSheetListsKeepingTheirTexts)
{
    const QString path = workbookFile(QStringLiteral("Live.ods"));
    // Registered first and with a different sheet, so that attaching to the wrong open workbook
    // would show up as Mine instead of Laps.
    fake.addOpenWorkbook(QStringLiteral("Other.ods"), {QStringLiteral("Mine")});
    fake.addOpenWorkbook(QStringLiteral("Live.ods"), {QStringLiteral("Laps"), QStringLiteral("Live")});
    // Live is the second sheet. If refilling the list let the box fall to its first entry, the
    // text would read Laps afterwards.
    control<QComboBox>("cbxLapSheet")->setEditText(QStringLiteral("Live"));
    control<QLineEdit>("edtLiveWorkbook")->setText(path);
    window.AddCarToList(QStringLiteral("7"));

    window.LoadWorkbook(TfrmExcelInterface::Side::Live);

    EXPECT_EQ(captions,
              (QStringList{QStringLiteral("Try connecting to Excel Application."),
                           QStringLiteral("Live.ods already opened. Connecting to Excel Application."),
                           QStringLiteral("Connected to Excel Application, Live.ods.")}));
    // Still the two registered above: attaching must not open a second copy of Live.ods.
    EXPECT_EQ(fake.workbookNames().size(), 2);
    const QStringList sheets = {QStringLiteral("Laps"), QStringLiteral("Live")};
    EXPECT_EQ(items("cbxLapTimeSheet"), sheets);
    EXPECT_EQ(items("cbxTireSheet"), sheets);
    EXPECT_EQ(items("cbxTeamLaps"), sheets);
    EXPECT_EQ(control<QComboBox>("cbxLapSheet")->currentText(), u"Live");
    // Nothing was typed in this box, so it keeps its initial text although its list now has
    // entries.
    EXPECT_EQ(control<QComboBox>("cbxTireSheet")->currentText(), u"Select");
    EXPECT_EQ(window.liveSheetNames(), sheets);
    // The workbook the office handed back, whichever is active.
    ASSERT_TRUE(window.liveWorkbook());
    // Sheet positions count from 1, so this is the first sheet, Laps.
    EXPECT_EQ(fake.sheetName(fake.sheet(*window.liveWorkbook(), 1)), u"Laps");
    // This list belongs to the report side, which a load of the live side must leave alone.
    EXPECT_TRUE(items("cbxTrackMapSheet").isEmpty());
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(ExcelInterfaceWindowTest, AMissingWorkbookAsksForOneAndCancelKeepsTheLiveOption)
{
    control<QCheckBox>("ckLiveUpdate")->setChecked(true);
    // An empty reply is the user cancelling the file dialog.
    dialogs.queueFile(std::nullopt);
    window.LoadWorkbook(TfrmExcelInterface::Side::Live);
    // Exactly one question: cancelling leads neither to a second file dialog nor to a message.
    ASSERT_EQ(dialogs.questions().size(), 1);
    EXPECT_EQ(dialogs.questions()[0].kind, ScriptedDialogs::Kind::OpenFile);
    // No path was entered, so the box's prompt text is what the dialog gets as its file name.
    EXPECT_EQ(dialogs.questions()[0].file.fileName, u"Double Click to Select Workbook");
    EXPECT_TRUE(control<QCheckBox>("ckLiveUpdate")->isChecked());
    EXPECT_FALSE(window.liveWorkbook());
}

TEST_F(ExcelInterfaceWindowTest, AChosenFileThatIsMissingAllTheSameIsReportedNotAskedForAgain)
{
    const QString missing = folder.filePath(QStringLiteral("Gone.ods"));
    // More replies than needed, so that asking again would be noticed: one is used and 3 - 1 = 2
    // must remain. The file is never created, so the chosen path leads nowhere.
    for (int i = 0; i < 3; ++i)
        dialogs.queueFile(missing);
    window.LoadWorkbook(TfrmExcelInterface::Side::Report);
    EXPECT_EQ(dialogs.pendingReplies(), 2);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Workbook not found: ") + missing});
    EXPECT_FALSE(window.reportWorkbook());
}

TEST_F(ExcelInterfaceWindowTest, ADoubleClickOnASidesWorkbookBoxChoosesAndLoadsThatSidesWorkbook)
{
    using Side = TfrmExcelInterface::Side;
    // The two sides mirror each other; each case also names the other side's box, to show that it
    // is not touched.
    const struct
    {
        Side side;
        const char *box;
        const char *otherBox;
    } cases[] = {{Side::Live, "edtLiveWorkbook", "edtReportWorkbook"},
                 {Side::Report, "edtReportWorkbook", "edtLiveWorkbook"}};
    for (const auto &sample : cases) {
        SCOPED_TRACE(sample.box);
        const QString name = QString::fromLatin1(sample.box) + QStringLiteral(".ods");
        const QString path = workbookFile(name);
        fake.addOpenWorkbook(name, {QStringLiteral("Sheet1")});
        // In the second pass this is the path loaded by the first, so the check below also shows
        // that the Report side does not overwrite a loaded Live side.
        const QString other = control<QLineEdit>(sample.otherBox)->text();
        dialogs.queueFile(path);
        QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers the event before it returns, so the dialog has been answered and the
        // workbook loaded by the next line. The window need not be visible.
        QCoreApplication::sendEvent(control<QLineEdit>(sample.box), &click);
        EXPECT_EQ(control<QLineEdit>(sample.box)->text(), path);
        EXPECT_EQ(control<QLineEdit>(sample.otherBox)->text(), other);
        const auto workbook = sample.side == Side::Live ? window.liveWorkbook() : window.reportWorkbook();
        ASSERT_TRUE(workbook);
        EXPECT_EQ(fake.sheetName(fake.sheet(*workbook, 1)), u"Sheet1");
    }
    // Checked after both passes, when each side must hold its own workbook at the same time.
    EXPECT_EQ(window.liveSheetNames(), QStringList{QStringLiteral("Sheet1")});
    EXPECT_EQ(window.reportSheetNames(), QStringList{QStringLiteral("Sheet1")});
}

TEST_F(ExcelInterfaceWindowTest, AFailedConnectionIsShownAndTheStepGoesOn)
{
    const QString path = workbookFile(QStringLiteral("Reports.ods"));
    fake.addFile(path, {QStringLiteral("Fast")});
    // The file exists and the fake knows its sheets, so the connection is the one thing that can
    // fail here.
    fake.setReachable(false);
    control<QLineEdit>("edtReportWorkbook")->setText(path);
    window.LoadWorkbook(TfrmExcelInterface::Side::Report);
    EXPECT_TRUE(captions.contains(QStringLiteral("Failed connection to Excel Application.")));
    ASSERT_FALSE(messages().isEmpty());
    // The step goes on after the failed connection and may report more, so only the first message
    // is pinned down.
    EXPECT_EQ(messages().first(), u"This version of Excel not supported.");
}

TEST_F(ExcelInterfaceWindowTest, AFailedOpenLeavesTheWorkbookAndTheSheetListsAsTheyWere)
{
    const QString good = workbookFile(QStringLiteral("Reports.ods"));
    fake.addFile(good, {QStringLiteral("Fast"), QStringLiteral("Sectors")});
    control<QLineEdit>("edtReportWorkbook")->setText(good);
    window.LoadWorkbook(TfrmExcelInterface::Side::Report);
    ASSERT_TRUE(window.reportWorkbook());
    // Kept as a copy, because the next load could replace what reportWorkbook() returns.
    const SpreadsheetBackend::Workbook attached = *window.reportWorkbook();

    // A file the office cannot read.
    control<QLineEdit>("edtReportWorkbook")->setText(workbookFile(QStringLiteral("Broken.ods")));
    window.LoadWorkbook(TfrmExcelInterface::Side::Report);
    EXPECT_EQ(messages(), QStringList{interactiveMode});
    // This also fails if the window lost its workbook, since an empty optional does not equal a
    // handle.
    EXPECT_EQ(window.reportWorkbook(), attached);
    EXPECT_EQ(items("cbxFastLapSheet"), (QStringList{QStringLiteral("Fast"), QStringLiteral("Sectors")}));
}

TEST_F(ExcelInterfaceWindowTest, SettingsComeBackInANewWindowWithTheLiveOptionOff)
{
    const QString path = folder.filePath(QStringLiteral("settings.ini"));
    control<QLineEdit>("edtCarNo")->setText(QStringLiteral("33"));
    control<QComboBox>("cbxLapSheet")->setEditText(QStringLiteral("Live"));
    control<QCheckBox>("ckPitStatus")->setChecked(true);
    control<QCheckBox>("ckLiveUpdate")->setChecked(true);
    window.AddCarToList(QStringLiteral("7"));
    window.AddCarToList(QStringLiteral("12"));
    {
        // The inner scope ends the writing IniFile before another one reads the same path.
        IniFile file(path, IniFile::Mode::InMemory);
        window.SaveSettings(file);
    }
    TfrmExcelInterface second(fake);
    // The fixture's window is still alive, so the second one gets a numbered object name.
    EXPECT_EQ(second.objectName(), u"frmExcelInterface_1");
    second.FormCreate(IniFile(path, IniFile::Mode::InMemory));
    EXPECT_EQ(second.findChild<QLineEdit *>(QStringLiteral("edtCarNo"))->text(), u"33");
    EXPECT_EQ(second.findChild<QComboBox *>(QStringLiteral("cbxLapSheet"))->currentText(), u"Live");
    // The option was on when the settings were saved, so it is the loading window that turns it
    // off.
    EXPECT_FALSE(second.findChild<QCheckBox *>(QStringLiteral("ckLiveUpdate"))->isChecked());
    ASSERT_EQ(second.lapTimeRows().size(), 2);
    EXPECT_EQ(second.lapTimeRows().rows()[1].carNumber, u"12");

    // Loading twice leaves one set of row controls.
    window.FormCreate(IniFile(path, IniFile::Mode::InMemory));
    window.FormCreate(IniFile(path, IniFile::Mode::InMemory));
    // The window already had two rows before these loads. If a load added to them instead of
    // replacing them, there would be 2 + 2 + 2 = 6 boxes.
    EXPECT_EQ(rowBoxes().size(), 2);
}

TEST_F(ExcelInterfaceWindowTest, NoExcelSectionKeepsTheDefaultsAndAWideWindowLandsAtTheDesktopsRight)
{
    const QString path = folder.filePath(QStringLiteral("settings.ini"));
    {
        IniFile file(path, IniFile::Mode::InMemory);
        // Gives the file some content but no Excel section, so the defaults are tested with an
        // existing file, not a missing one.
        file.writeString(QStringLiteral("Other"), QStringLiteral("Key"), QStringLiteral("1"));
        file.flush();
    }
    window.FormCreate(IniFile(path, IniFile::Mode::InMemory));
    EXPECT_EQ(control<QLineEdit>("edtLapCell")->text(), u"A1");
    EXPECT_EQ(control<QLineEdit>("edtCarNo")->text(), u"1");
    EXPECT_FALSE(control<QCheckBox>("ckLiveUpdate")->isChecked());

    // The virtual geometry spans every screen of the desktop, not just the primary one.
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    {
        IniFile file(path, IniFile::Mode::InMemory);
        file.writeInteger(QStringLiteral("Excel"), QStringLiteral("Width"), desktop.width() + 300);
        file.writeInteger(QStringLiteral("Excel"), QStringLiteral("Left"), desktop.left() + 50);
        file.flush();
    }
    window.FormCreate(IniFile(path, IniFile::Mode::InMemory));
    // The window is moved left until its right edge meets the desktop's. With a desktop 800 wide
    // starting at 0, the width is 1100 and the saved left edge 50; the left edge becomes 800 -
    // 1100 = -300, off the screen.
    EXPECT_EQ(window.geometry().left(), desktop.left() - 300);
}

TEST_F(ExcelInterfaceWindowTest, AddInterfaceSetsTheNumberOfWindows)
{
    // The number entered is the total, counting the fixture's own window: 2 leaves one window in
    // ExcelInterfaces, and 1 below leaves none.
    dialogs.queueInput(QStringLiteral("2"));
    window.mnuAddInterfaceClick();
    ASSERT_EQ(ExcelInterfaces.size(), 1);
    EXPECT_EQ(dialogs.questions().last().text, u"Enter # of instances. There are currently 1");
    // The default offered is one more than the current count.
    EXPECT_EQ(dialogs.questions().last().defaultText, u"2");

    // Input that is not a number changes nothing.
    dialogs.queueInput(QStringLiteral("x"));
    window.mnuAddInterfaceClick();
    EXPECT_EQ(ExcelInterfaces.size(), 1);

    dialogs.queueInput(QStringLiteral("1"));
    window.mnuAddInterfaceClick();
    EXPECT_TRUE(ExcelInterfaces.isEmpty());
}

// Export All runs the four reports in order, each to its end, and says so. Issue 184: it clicked their
// buttons, and after a failed Fast Lap Ranking, which keeps them disabled, wrote none of the others; and it
// said "Export Complete. Continue." whatever failed. Each report now runs however the one before ended, and
// the message names the ones that failed.
TEST_F(ExcelInterfaceWindowTest, ExportAllRunsTheFourReportsInTurnAndNamesTheOnesThatFailed_Issue184)
{
    StartRankedCars();
    const QString path = workbookFile(QStringLiteral("Reports.ods"));
    fake.addFile(path, {QStringLiteral("Fast")});
    control<QLineEdit>("edtReportWorkbook")->setText(path);
    window.LoadWorkbook(TfrmExcelInterface::Side::Report);
    control<QCheckBox>("cbxSn")->setChecked(true);
    // The sheet box and start cell box of each report, in the order in which Export All runs them;
    // the index k below is the report's place in that order.
    const char *reports[][2] = {{"cbxFastLapSheet", "edtFastLapCell"},
                                {"cbxtheoreticalSheet", "edtTheoreticalCell"},
                                {"cbxBestLapSectorsSheet", "edtBestLapSectorsCell"},
                                {"cbxBestSectorsSheet", "edtBestSectorsCell"}};
    for (int k = 0; k < 4; ++k) {
        control<QComboBox>(reports[k][0])->setEditText(QStringLiteral("Fast"));
        // The four reports share one sheet, with start cells A1, A5, A9 and A13.
        control<QLineEdit>(reports[k][1])->setText(QStringLiteral("A%1").arg(1 + 4 * k));
    }
    // The car of each report's first row: 21 has the fast lap, 7 the best sections.
    const auto firstCar = [&](int k) -> std::optional<CellValue> {
        // Arguments are row, then column. The first car stands one row below the start cell, in
        // column B: rows 2, 6, 10 and 14 for k from 0 to 3. A cell that was never written gives a
        // null pointer.
        if (const auto *cell = fake.cell(QStringLiteral("Reports.ods"), QStringLiteral("Fast"), 2 + 4 * k, 2))
            return cell->value;
        return std::nullopt;
    };

    // Drops the captions of the load, so that what follows comes from the export.
    captions.clear();
    window.btnExportAllClick();
    QStringList exporting = captions.filter(QStringLiteral("Exporting"));
    // A report may show its caption more than once. The first of each is kept, so the list still
    // gives the order in which the reports started.
    exporting.removeDuplicates();
    EXPECT_EQ(exporting.join(u'\n').toStdString(), "Excel Interface - Exporting Fast Lap Report.\n"
                                                   "Excel Interface - Exporting Theoretical Lap Report.\n"
                                                   "Excel Interface - Exporting Best Lap Sectors Report.\n"
                                                   "Excel Interface - Exporting Best Sectors Report.");
    EXPECT_EQ(messages().join(u'\n').toStdString(), "Export Complete. Continue.");
    // The value carries the leading apostrophe by which a spreadsheet takes an entry as text, not
    // as a number.
    EXPECT_EQ(firstCar(0), CellValue(QStringLiteral("'21")));
    EXPECT_EQ(firstCar(1), CellValue(QStringLiteral("'7")));
    EXPECT_EQ(firstCar(2), CellValue(QStringLiteral("'21")));
    EXPECT_EQ(firstCar(3), CellValue(QStringLiteral("'7")));

    // Start cells without a row: the Fast Lap Ranking and the Best Lap Sectors fail, the others are written.
    fake.clear(fake.sheetNamed(*window.reportWorkbook(), QStringLiteral("Fast")), CellRange(1, 1, 20, 20));
    control<QLineEdit>("edtFastLapCell")->setText(QStringLiteral("A"));
    control<QLineEdit>("edtBestLapSectorsCell")->setText(QStringLiteral("A"));
    // Removes the first run's message, and the next line the recent log lines, so that the checks
    // below see the second run alone.
    dialogs.clear();
    LogFile().clearRecentLines();
    window.btnExportAllClick();
    const QString failed = QStringLiteral("Export ended. Failed: Fast Lap Ranking, Best Lap Sectors.");
    ASSERT_FALSE(messages().isEmpty());
    // A failing report may show a message of its own first, so the summary is looked for at the
    // end.
    EXPECT_EQ(messages().last().toStdString(), failed.toStdString());
    EXPECT_EQ(LogFile().recentLines().filter(failed).size(), 1);
    // The clearing above covered rows 1 to 20, so the cars found in rows 6 and 14 were written by
    // the second run, after a failed report each time.
    EXPECT_EQ(firstCar(1), CellValue(QStringLiteral("'7")));
    EXPECT_EQ(firstCar(3), CellValue(QStringLiteral("'7")));
}

TEST_F(ExcelInterfaceWindowTest, DeleteCarMovesContentsUpAndRemovesTheLastRowsControls)
{
    for (const char *car : {"7", "12", "33"})
        window.AddCarToList(QString::fromLatin1(car));
    QList<QCheckBox *> boxes = rowBoxes();
    ASSERT_EQ(boxes.size(), 3);
    const int height = boxes[0]->height();
    QWidget *page = window.findChild<QWidget *>(QStringLiteral("tabLapTimes"));
    // Positions are meaningful once the page has been laid out, so it is made the current tab,
    // shown, and its pending events processed.
    window.findChild<QTabWidget *>(QStringLiteral("pgMain"))->setCurrentWidget(page);
    window.show();
    QCoreApplication::processEvents();
    const auto top = [page](QWidget *box) { return box->mapTo(page, QPoint()).y(); };
    // The first row starts 34 below the top of the page and each further one a box height lower:
    // with a height of 20, at 34, 54 and 74.
    EXPECT_EQ(top(boxes[0]), 34);
    EXPECT_EQ(top(boxes[2]), 34 + 2 * height);

    // Stands in for the right click that marks the row the menu command works on.
    window.setActiveObject(boxes[0]);
    window.mnuDeleteCarClick();
    // Fetched again, because the old list may still point to controls that the deletion removed.
    boxes = rowBoxes();
    ASSERT_EQ(boxes.size(), 2);
    // Car 7 stood in the first row. The cars below it moved up one place, so the first row now
    // shows 12 and the third row is gone.
    EXPECT_EQ(boxes[0]->text(), u"12");
    EXPECT_EQ(boxes[1]->text(), u"33");
    EXPECT_EQ(top(boxes[1]), 34 + height);

    // Without a right-clicked row nothing is deleted.
    window.setActiveObject(nullptr);
    window.mnuDeleteCarClick();
    EXPECT_EQ(rowBoxes().size(), 2);
}

TEST_F(ExcelInterfaceWindowTest, AddClassTakesTheCarsOfExactlyThatClass)
{
    // The middle car differs from the requested class in letter case alone, and must be left out:
    // of three cars, 7 and 33 remain.
    for (auto [number, className] : {std::pair{"7", "GTD"}, {"12", "gtd"}, {"33", "GTD"}}) {
        TCompetitorInfo car;
        car.Number = QString::fromLatin1(number);
        car.Class = QString::fromLatin1(className);
        LiveCompetitors.append(car);
    }
    dialogs.queueInput(QStringLiteral("GTD"));
    window.mnuAddClassClick();
    ASSERT_EQ(window.lapTimeRows().size(), 2);
    EXPECT_EQ(window.lapTimeRows().rows()[1].carNumber, u"33");
}

TEST_F(ExcelInterfaceWindowTest, PopulateCellsFillsTheItemCellsFromTheLapCell)
{
    // Z is the last single-letter column, so the cells to its right need two letters: one column
    // on is AA, and AR is 18 columns on (26 + 18 = 44). The row number stays 1.
    control<QLineEdit>("edtLapCell")->setText(QStringLiteral("Z1"));
    window.AutoPopulateCells();
    EXPECT_EQ(control<QLineEdit>("edtDriverCell")->text(), u"AA1");
    EXPECT_EQ(control<QLineEdit>("edtPitOutTimeCELL")->text(), u"AR1");
}

} // namespace

// The Track Map row waits for a report workbook: its button, cell and sheet are off in a new window, stay
// off after a report that ran without one, and come on when one is loaded.
TEST_F(ExcelInterfaceWindowTest, Issue141_TheTrackMapRowIsOffUntilAReportWorkbookIsLoaded)
{
    // Reads the enabled state of the button, the cell and the sheet box together, so one
    // comparison covers the row.
    const auto trackMapRow = [this] {
        return QList<bool>{control<QPushButton>("btnExportTrackMap")->isEnabled(),
                           control<QLineEdit>("edtTrackmapCell")->isEnabled(),
                           control<QComboBox>("cbxTrackMapSheet")->isEnabled()};
    };
    const QList<bool> off = {false, false, false};
    EXPECT_EQ(trackMapRow(), off);
    // The other report buttons do not wait in the same way: this one is on without a workbook, and
    // its report asks for one.
    EXPECT_TRUE(control<QPushButton>("btnExportFastLap")->isEnabled());
    dialogs.queueFile(std::nullopt); // Fast Lap Ranking asks for the workbook it lacks: cancelled
    window.ExportFastLap();
    EXPECT_EQ(trackMapRow(), off);

    const QString path = workbookFile(QStringLiteral("Reports.ods"));
    fake.addFile(path, {QStringLiteral("Map")});
    control<QLineEdit>("edtReportWorkbook")->setText(path);
    window.LoadWorkbook(TfrmExcelInterface::Side::Report);
    EXPECT_EQ(trackMapRow(), (QList<bool>{true, true, true}));
}

TEST_F(ExcelInterfaceWindowTest, AFailedFastLapRankingKeepsTheReportButtonsOffUntilLoad)
{
    const QString path = workbookFile(QStringLiteral("Reports.ods"));
    fake.addFile(path, {QStringLiteral("Fast"), QStringLiteral("Sectors")});
    control<QLineEdit>("edtReportWorkbook")->setText(path);
    window.LoadWorkbook(TfrmExcelInterface::Side::Report);
    control<QComboBox>("cbxFastLapSheet")->setEditText(QStringLiteral("Fast"));
    TCompetitorInfo car;
    car.Number = QStringLiteral("5");
    // A ranked car gives the report something to write, so that it reaches the failing put.
    car.FastLapTimes.Rank = 1;
    LiveCompetitors.append(car);
    const char *buttons[] = {"btnExportTrackMap",       "btnExportFastLap",     "btnExporttheoretical",
                             "btnExportBestLapSectors", "btnExportBestSectors", "btnExportAll"};

    fake.failOperation(QStringLiteral("put"));
    control<QPushButton>("btnExportFastLap")->click();
    EXPECT_EQ(messages(), QStringList{interactiveMode});
    // The title stays at the exporting stage, because the failed report never gets to announce its
    // completion.
    EXPECT_EQ(window.windowTitle(), u"Excel Interface - Exporting Fast Lap Report.");
    for (const char *name : buttons)
        EXPECT_FALSE(control<QPushButton>(name)->isEnabled()) << name;

    // The fake must work again before the reload and the second export. It is the load that turns
    // the buttons back on.
    fake.clearFailures();
    window.LoadWorkbook(TfrmExcelInterface::Side::Report);
    for (const char *name : buttons)
        EXPECT_TRUE(control<QPushButton>(name)->isEnabled()) << name;
    control<QPushButton>("btnExportFastLap")->click();
    EXPECT_EQ(window.windowTitle(), u"Excel Interface - Fast Lap Report complete.");
    // A report that succeeds leaves its button on, unlike the failed one above.
    EXPECT_TRUE(control<QPushButton>("btnExportFastLap")->isEnabled());
}

TEST_F(ExcelInterfaceWindowTest, AReportFailureOutsideItsGuardsIsLoggedAndShownByItsButton)
{
    const QString path = workbookFile(QStringLiteral("Reports.ods"));
    fake.addFile(path, {QStringLiteral("Fast")});
    control<QLineEdit>("edtReportWorkbook")->setText(path);
    window.LoadWorkbook(TfrmExcelInterface::Side::Report);
    control<QComboBox>("cbxBestLapSectorsSheet")->setEditText(QStringLiteral("Fast"));
    LogFile().clearRecentLines();
    fake.failOperation(QStringLiteral("sheet")); // the lookup of the sheet by position
    control<QPushButton>("btnExportBestLapSectors")->click();
    // The office is asked once the report has been taken down: its refusal is the export's failure.
    EXPECT_EQ(messages(), QStringList{interactiveMode});
    const QStringList logged =
        LogFile().recentLines().filter(QStringLiteral("*** Error in ExportBestLapSectors: "));
    ASSERT_EQ(logged.size(), 1);
    // The searched prefix does not contain this lower-case word, so it has to come from the logged
    // error itself, which names the refused operation.
    EXPECT_TRUE(logged.first().contains(QStringLiteral("sheet"))) << logged.first().toStdString();
    EXPECT_NE(window.windowTitle(), QStringLiteral("Excel Interface - Best Lap Sectors Report Complete."));
}

TEST_F(ExcelInterfaceWindowTest, TheSectorTimesLogButtonReadsAbortWhileTheLogRunsAndStopsIt)
{
    SessionDatabase database(SessionSettingsIn(folder.path()));
    ASSERT_TRUE(database.OpenSessionDatabase(QStringLiteral("log.abs"), true));
    // The window gets a function that returns the connection. It refers to a local database that
    // goes out of scope before the window does, so the log must have ended by the end of the test.
    window.setSessionDatabase([&database] { return &database.connection(); });
    LiveSessionInfo.SessionCode = QStringLiteral("R1");
    TSectionData section;
    // The section's name ties three things together: the SectionLog row inserted below, the
    // track's section list and the sheet the log writes.
    section.Name = QStringLiteral("S1");
    section.Type = QStringLiteral("S");
    Track.SectionList.append(section);
    QSqlQuery query(database.connection().database());
    // One car with one lap and one section time, all under session R1, which is the session set as
    // live above.
    for (const QString &sql :
         {QStringLiteral("INSERT INTO %1 (SessionCode, Number, Class) VALUES ('R1', '5', 'GT')")
              .arg(database.connection().qualifiedName(u"Competitors")),
          QStringLiteral(
              "INSERT INTO %1 (SessionCode, Number, Class, Laps, LapTime) VALUES ('R1', '5', 'GT', 1, 90000)")
              .arg(database.connection().qualifiedName(u"SessionLog")),
          QStringLiteral("INSERT INTO %1 (SessionCode, Number, Lap, Section, SectionTime) VALUES ('R1', '5', "
                         "1, 'S1', 30000)")
              .arg(database.connection().qualifiedName(u"SectionLog"))})
        ASSERT_TRUE(query.exec(sql)) << sql.toStdString();
    const QString path = workbookFile(QStringLiteral("Reports.ods"));
    fake.addFile(path, {QStringLiteral("Fast")});
    control<QLineEdit>("edtReportWorkbook")->setText(path);
    window.LoadWorkbook(TfrmExcelInterface::Side::Report);
    control<QCheckBox>("cbxSn")->setChecked(true);
    QPushButton *button = control<QPushButton>("btnExportSectorTimesLog");
    // The log runs in slices from the event loop, so events are processed until it ends. The limit
    // of 100 turns makes a log that never ends fail a check instead of hanging the test.
    const auto runEvents = [this] {
        for (int turn = 0; turn < 100 && window.isRefreshing(); ++turn)
            QCoreApplication::processEvents();
    };

    // Abort before the first slice: nothing is written.
    button->click();
    EXPECT_EQ(button->text(), u"Abort");
    EXPECT_EQ(window.windowTitle(), u"Excel Interface - Exporting Sector Times Log Report.");
    // The same button now aborts, and its text goes back at once, before any event is processed.
    button->click();
    EXPECT_EQ(button->text(), u"Export");
    runEvents();
    EXPECT_FALSE(window.isRefreshing());
    EXPECT_FALSE(fake.sheetNames(path).contains(QStringLiteral("S1")));
    // An aborted log ends with the same title as a finished one, so the title does not tell them
    // apart; the absent sheet does.
    EXPECT_EQ(window.windowTitle(), u"Excel Interface - Sector Times Log Report Complete.");

    button->click();
    runEvents();
    EXPECT_EQ(button->text(), u"Export");
    // The workbook was registered with the sheet Fast alone, so S1 was added by the log. The check
    // also guards the pointer used on the next line.
    ASSERT_TRUE(fake.cell(QStringLiteral("Reports.ods"), QStringLiteral("S1"), 2, 7));
    // The stored section time of 30000 is written divided by a thousand, as 30.0, in row 2, column
    // 7.
    EXPECT_EQ(fake.cell(QStringLiteral("Reports.ods"), QStringLiteral("S1"), 2, 7)->value, CellValue(30.0));
}
