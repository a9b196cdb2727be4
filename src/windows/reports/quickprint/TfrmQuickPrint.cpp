/*
 * Shows the window where the user ticks reports and maps, and drives a print from it. Print
 * collects the controls into a QuickPrintChoices, lets the print service prepare the printer, and
 * runs the plan against a PrinterTarget that lives just for that run. The controls are filled from
 * the settings file at the end of the constructor and written back whenever the window hides, so
 * printing, cancelling and any other way of hiding share one save path. The last two functions
 * connect it to the program: one looks up or makes the windows to print, the other registers how
 * this window is made and shown.
 */
#include "windows/reports/quickprint/TfrmQuickPrint.h"

#include "common/DataFolder.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/TfrmMain.h"
#include "mainwindow/frame/ReportFrame.h"
#include "maps/window/TfrmCarTracker.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/ModelSettings.h"
#include "ui/widgets/FormLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QToolButton>

namespace {

const QString Section = QStringLiteral("QuickPrint");

// Ties a printable item to its check box: the name serves as both the widget's object name and its
// key in the settings, so renaming one loses the user's saved tick.
struct Box
{
    QuickPrintItem item;
    const char *name;
    const char *caption;
};

// The order here is the order of the boxes on the window. Every item before Count needs a row,
// since choices() and SaveSettings() use each entry of m_items without testing it.
const Box Boxes[] = {
    {QuickPrintItem::BestLaps, "cbxPrintF4", "Best Lap Times [F4]"},
    {QuickPrintItem::BestSplits, "cbxPrintF1", "Best Split Times [F1]"},
    {QuickPrintItem::TrapSpeeds, "cbxPrintF2", "Best Speed Traps [F2]"},
    {QuickPrintItem::LapTimes, "cbxPrintF3", "All Lap Times Per Driver [F3]"},
    {QuickPrintItem::BestLapMap, "cbxPrintSF4", "Best Lap Map [Shift+F4]"},
    {QuickPrintItem::BestSplitMap, "cbxPrintSF1", "Best Split Map [Shift+F1]"},
};

QString mainSettingsFile()
{
    // The base carries no extension; an empty base would give just ".ini", which is why
    // SaveSettings() stops early then.
    return SettingsFileBase + QStringLiteral(".ini");
}

// Reading falls back on the settings file named like the program when the main one is not there yet.
QString settingsToRead()
{
    const QString main = mainSettingsFile();
    if (QFileInfo::exists(main))
        return main;
    const QFileInfo executable(QCoreApplication::applicationFilePath());
    // Only the last suffix is replaced: a program file "Name.exe" gives "Name.ini" in the same
    // folder.
    const QString program = executable.path() + u'/' + executable.completeBaseName() + QStringLiteral(".ini");
    // When neither file exists the main name is returned, and the reads fall back on their
    // defaults.
    return QFileInfo::exists(program) ? program : main;
}

// Quick Print's job, and the PDF file it proposes when the printer prints to a file.
PrintRequest printRequest()
{
    return {QStringLiteral("QuickPrint"), LogPath, {}, QStringLiteral("frmQuickPrint.PrintReports")};
}

QFrame *bar(QWidget *parent, const char *name)
{
    // The parent widget owns the line and deletes it.
    auto *shape = new QFrame(parent);
    shape->setObjectName(QLatin1String(name));
    shape->setFrameShape(QFrame::HLine);
    shape->setStyleSheet(QStringLiteral("color: black"));
    return shape;
}

} // namespace

TfrmQuickPrint::TfrmQuickPrint(TfrmMain &main, QuickPrintWindows windows)
    // A tool window stays above the main window; staying above every window would hide the file question
    // and the message Print asks and shows.
    : QWidget(&main, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_main(main)
    , m_windows(std::move(windows))
{
    setObjectName(QStringLiteral("frmQuickPrint"));
    setWindowTitle(QStringLiteral("QuickPrint"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    auto *grid = new QGridLayout(this);
    auto *label = new QLabel(QStringLiteral("Select Reports/Maps to print:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    grid->addWidget(label, 0, 0);
    int row = 1;
    for (const Box &box : Boxes) {
        auto *check = new QCheckBox(QString::fromUtf8(box.caption), this);
        check->setObjectName(QLatin1String(box.name));
        // Stored by the item's enum value, not by row, so the table above can be reordered without
        // mixing up the ticks.
        m_items[size_t(box.item)] = check;
        grid->addWidget(check, row++, 0);
    }

    auto *fontLabel = new QLabel(QStringLiteral("Font Size"), this);
    fontLabel->setObjectName(QStringLiteral("Label2"));
    m_fontSize = new QComboBox(this);
    m_fontSize->setObjectName(QStringLiteral("cbxFontSize"));
    // Editable, so a text outside the list can be typed; the plan treats such a size as automatic.
    m_fontSize->setEditable(true);
    m_fontSize->addItem(QStringLiteral("Auto"));
    for (int size = 5; size <= 20; ++size)
        m_fontSize->addItem(QString::number(size));
    m_group = new QCheckBox(QStringLiteral("Group Reports"), this);
    m_group->setObjectName(QStringLiteral("cbxPrintGroup"));
    m_maps = new QCheckBox(QStringLiteral("Group Maps"), this);
    m_maps->setObjectName(QStringLiteral("cbxPrintMaps"));
    m_copies = new QComboBox(this);
    m_copies->setObjectName(QStringLiteral("cbxCopies"));
    // Numbers above 10 can be typed, and so can text that is no number, which PrintReports()
    // checks for.
    m_copies->setEditable(true);
    for (int copies = 1; copies <= 10; ++copies)
        m_copies->addItem(QString::number(copies));
    auto *copiesLabel = new QLabel(QStringLiteral("copies"), this);
    copiesLabel->setObjectName(QStringLiteral("Label3"));

    auto *right = new QGridLayout;
    right->addWidget(fontLabel, 0, 0);
    right->addWidget(m_fontSize, 0, 1);
    right->addWidget(bar(this, "Shape1"), 1, 0, 1, 2);
    right->addWidget(m_group, 2, 0, 1, 2);
    right->addWidget(m_maps, 3, 0, 1, 2);
    right->addWidget(bar(this, "Shape2"), 4, 0, 1, 2);
    right->addWidget(m_copies, 5, 0);
    right->addWidget(copiesLabel, 5, 1);
    // Spare height goes below the copies row, which keeps the controls together at the top.
    right->setRowStretch(6, 1);
    // After six check boxes row is 7, so this column spans rows 0 to 6 and the buttons take row 7.
    grid->addLayout(right, 0, 1, row, 1);

    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // A plain QWidget does not react to Escape as a QDialog does, so the key is bound to the
    // button.
    cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    auto *setup = new QToolButton(this);
    setup->setObjectName(QStringLiteral("btnSetup"));
    setup->setText(QStringLiteral("&Setup"));
    auto *print = new QPushButton(QStringLiteral("Print"), this);
    print->setObjectName(QStringLiteral("btnPrint"));
    print->setDefault(true);
    // The default-button behaviour belongs to dialogs; in this window it is the shortcut that
    // makes Return print.
    print->setShortcut(QKeySequence(Qt::Key_Return));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cancel);
    buttons->addWidget(setup);
    buttons->addStretch();
    buttons->addWidget(print);
    grid->addLayout(buttons, row, 0, 1, 2);
    connect(cancel, &QPushButton::clicked, this,
            [this] { runGuarded(QStringLiteral("frmQuickPrint.Cancel"), [this] { Cancel(); }); });
    connect(setup, &QToolButton::clicked, this,
            [this] { runGuarded(QStringLiteral("frmQuickPrint.SetupPrinter"), [this] { SetupPrinter(); }); });
    connect(print, &QPushButton::clicked, this,
            [this] { runGuarded(QStringLiteral("frmQuickPrint.PrintReports"), [this] { PrintReports(); }); });
    // Last, because it fills the controls created above and restores the layout of the finished
    // window.
    FormCreate();
}

QuickPrintChoices TfrmQuickPrint::choices() const
{
    QuickPrintChoices choices;
    // The array index is the item's enum value, which is how QuickPrintChoices::ticked() reads it
    // back.
    for (size_t i = 0; i < m_items.size(); ++i)
        choices.items[i] = m_items[i]->isChecked();
    choices.groupReports = m_group->isChecked();
    choices.groupMaps = m_maps->isChecked();
    // For an editable box this is the text in the edit field, so typed values arrive here
    // unchecked.
    choices.fontSize = m_fontSize->currentText();
    choices.copies = m_copies->currentText();
    return choices;
}

void TfrmQuickPrint::showCentred()
{
    // Sizes the window first, since centring works from its final width and height.
    adjustSize();
    QRect bounds = geometry();
    bounds.moveCenter(m_main.frameGeometry().center());
    setGeometry(bounds);
    // Centring on a main window near the screen's edge can push this one outside, so it is checked
    // after the move.
    KeepFormOnDesktop(this);
    show();
    raise();
    activateWindow();
}

void TfrmQuickPrint::PrintReports()
{
    Dialogs &dialogs = Dialogs::current();
    const QuickPrintChoices chosen = choices();
    // The plan makes the same check, but testing here reports a bad text before the user is asked
    // for a file.
    if (!QuickPrintCopies(chosen.copies)) {
        dialogs.showError(u'\'' + chosen.copies + QStringLiteral("' is not a valid integer value"));
        return;
    }
    PrintService &printing = PrintService::current();
    const PrintRequest request = printRequest();
    // With nothing ticked there is no job to prepare, so the user is not asked for anything. When
    // preparing returns false, the window stays open with its choices untouched.
    if (std::any_of(chosen.items.begin(), chosen.items.end(), [](bool ticked) { return ticked; }) &&
        !printing.prepare(request))
        return;
    QPrinter &printer = printing.printer();
    // The printer belongs to the print service and is used by other prints too, so its copy count
    // is remembered and put back below.
    const int copies = printer.copyCount();
    QuickPrintResult result;
    {
        // The block ends the target, and with it the job, before the printer's copy count is
        // changed back.
        PrinterTarget target(printer, m_windows);
        // Returns failures in the result instead of throwing for a failed step, so the code below
        // can still restore the printer.
        result = RunQuickPrint(chosen, target);
        // A print that failed part way leaves no half-written file behind, as every other print.
        if (!result.error.isEmpty())
            target.abandon();
        else if (QString error; !target.finish(&error))
            result.error = error;
    }
    // Done before the error check, so a failed print restores the count as well.
    printer.setCopyCount(copies);
    // Logged before the error check too: items passed over are recorded whether or not the print
    // succeeded.
    for (const QString &key : std::as_const(result.skipped))
        LogFile().writeLine(QStringLiteral("QuickPrint: ") + key +
                            QStringLiteral(" is not open, not printed"));
    if (!result.error.isEmpty()) {
        printing.reportFailure(request.source, result.error);
        return;
    }
    // Out of the way first, so the message is not shown behind it.
    hide();
    dialogs.showMessage(QuickPrintMessage(result.printed));
}

void TfrmQuickPrint::SetupPrinter()
{
    PrintService::current().setup(printRequest());
}

void TfrmQuickPrint::Cancel()
{
    // Hiding also saves, so ticks changed before Cancel are kept rather than undone.
    hide();
}

void TfrmQuickPrint::FormCreate()
{
    const IniFile settings(settingsToRead(), IniFile::Mode::InMemory);
    // A missing key counts as ticked, so without saved settings every report and map is selected.
    for (const Box &box : Boxes)
        m_items[size_t(box.item)]->setChecked(settings.readBool(Section, QLatin1String(box.name), true));
    m_group->setChecked(settings.readBool(Section, m_group->objectName(), true));
    m_maps->setChecked(settings.readBool(Section, m_maps->objectName(), true));
    RestoreFormLayout(this, settings);
    // A restored position may lie on a screen that is no longer there, so it is checked after the
    // layout is applied.
    KeepFormOnDesktop(this);
}

void TfrmQuickPrint::SaveSettings()
{
    if (SettingsFileBase.isEmpty())
        return;
    // Writes to the main file even when the settings were read from the one named like the
    // program; once it exists, later reads use it.
    IniFile settings(mainSettingsFile(), IniFile::Mode::InMemory);
    WriteFormLayout(this, settings);
    // Keys come from the object names, which the constructor took from the same table FormCreate()
    // reads by.
    for (QCheckBox *check : m_items)
        settings.writeBool(Section, check->objectName(), check->isChecked());
    settings.writeBool(Section, m_group->objectName(), m_group->isChecked());
    settings.writeBool(Section, m_maps->objectName(), m_maps->isChecked());
    // The result of the whole save is known here; a failure goes to the log without interrupting
    // the user, as hiding must go on.
    if (!settings.flush())
        LogFile().writeError(QStringLiteral("frmQuickPrint.SaveSettings"), mainSettingsFile());
}

void TfrmQuickPrint::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    runGuarded(QStringLiteral("frmQuickPrint.SaveSettings"), [this] { SaveSettings(); });
}

// Both lookups keep a reference to the main window, so it must outlive the returned object and any
// copy of it.
QuickPrintWindows QuickPrintWindowsOf(TfrmMain &main)
{
    QuickPrintWindows windows;
    windows.report = [&main](const QString &key) {
        // Gives null both when no window has this key and when the window is not a report frame.
        return qobject_cast<ReportFrame *>(main.programWindow(key));
    };
    windows.map = [&main](const QString &key, bool make) -> TfrmCarTracker * {
        QWidget *window = main.programWindow(key);
        const WindowRegistration *row = FindWindowRegistration(key);
        // Made only on request and when the window table has a routine for it; otherwise a missing
        // map stays null.
        if (!window && make && row && row->create) {
            window = row->create(main);
            if (window) {
                // Registered so that the next lookup by this key finds the same window instead of
                // making a second one.
                main.registerProgramWindow(key, window);
                // Needed just for printing, so it is kept off the screen.
                window->hide();
            }
        }
        return qobject_cast<TfrmCarTracker *>(window);
    };
    return windows;
}

void InstallQuickPrintWindow()
{
    WindowRoutines routines;
    routines.create = [](TfrmMain &main) -> QWidget * {
        // The main window is passed on as the Qt parent, so it deletes this window when it goes.
        return new TfrmQuickPrint(main, QuickPrintWindowsOf(main));
    };
    routines.show = [](TfrmMain &, QWidget &window, bool) {
        // The routine receives a plain QWidget; the cast gives access to showCentred() and does
        // nothing for another type.
        if (auto *quickPrint = qobject_cast<TfrmQuickPrint *>(&window))
            quickPrint->showCentred();
    };
    InstallWindowRoutines(QStringLiteral("frmQuickPrint"), routines);
}
