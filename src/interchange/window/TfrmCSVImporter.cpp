/*
 * Runs a modal import dialog in which a worker thread parses the chosen report and a sliced job
 * then applies it on the window's own thread. ProcessUnicode starts the reader, whose finished
 * signal leads to readFinished; the job's done callback leads to applyFinished, which prepares the
 * dialog for the next report. ApplyImport sends the closing analysis through the same SlicedRun
 * and ends in importApplied. m_reader and m_applying together make up isBusy, which keeps the two
 * kinds of run apart and the window open, so each ending must leave both cleared.
 */
#include "TfrmCSVImporter.h"

#include "interchange/csvimport/ApplyImport.h"
#include "interchange/csvimport/ReportApply.h"
#include "mainwindow/DisplaySettings.h"
#include "platform/Dialogs.h"
#include "platform/SlicedRun.h"
#include "session/ModelGlobals.h"
#include "storage/SessionDatabase.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace {

// Empty entries become blank lines when FormShow joins the list.
const QStringList Instructions = {
    QStringLiteral("Hadrel Import Module."),
    QStringLiteral("A. Download reports from Hadrel for each session."),
    QStringLiteral("1. Passings-Detail."),
    QStringLiteral("2. Sections-Detail."),
    QStringLiteral("3. Results-Detail."),
    QString(),
    QStringLiteral("B. Import Hadrel CSV files into Pellumo"),
    QStringLiteral("1. Import Session-Detail file to extract track definition."),
    QStringLiteral("2. Import Passings-Detail file to set session starttime and import line crossings."),
    QStringLiteral("3. Import Sections-Detail file to import lap and section times."),
    QStringLiteral("4. Import Results-Detail file to import final session results."),
    QStringLiteral("5. Apply to finalize values."),
    QString(),
    QStringLiteral("Make sure you clear the session before importing another session or else the data will "
                   "overwrite the existing session."),
};

// The name and caption are read as Latin-1, so both must stay within that character set.
QCheckBox *checkBox(const char *name, const char *caption, bool checked, QWidget *parent)
{
    auto *box = new QCheckBox(QString::fromLatin1(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    return box;
}

} // namespace

TfrmCSVImporter::TfrmCSVImporter(QWidget *parent)
    : QDialog(parent)
    , m_run(new SlicedRun(this))
{
    setObjectName(QStringLiteral("frmCSVImporter"));
    setWindowTitle(QStringLiteral("CSV Importer"));
    // The buttons must exist before they are disabled and connected below.
    buildLayout();
    // Apply waits for a report whose branch enables it; applyFinished switches it on.
    btnApply->setEnabled(false);
    connect(btnProcess, &QPushButton::clicked, this, &TfrmCSVImporter::ProcessUnicode);
    connect(btnApply, &QPushButton::clicked, this, &TfrmCSVImporter::ApplyImport);
}

TfrmCSVImporter::~TfrmCSVImporter()
{
    // The worker posts captions to this window, so it must have ended before the window's QObject
    // part is destroyed. Once the flag is set the progress callback returns false, and wait()
    // blocks until the thread has finished.
    if (m_reader) {
        *m_cancelRead = true;
        m_reader->wait();
    }
}

void TfrmCSVImporter::buildLayout()
{
    btnProcess = new QPushButton(QStringLiteral("Process File"), this);
    btnProcess->setObjectName(QStringLiteral("btnProcess"));
    btnApply = new QPushButton(QStringLiteral("Apply"), this);
    btnApply->setObjectName(QStringLiteral("btnApply"));
    edtFilename = new QLineEdit(this);
    edtFilename->setObjectName(QStringLiteral("edtFilename"));
    edtFilename->setReadOnly(true);
    labSessionCode = new QLabel(QStringLiteral("Session Code"), this);
    labSessionCode->setObjectName(QStringLiteral("labSessionCode"));
    cbxCrossings = checkBox("cbxCrossings", "Crossings", false, this);
    cbxSections = checkBox("cbxSections", "Sections", false, this);
    cbxPitStops = checkBox("cbxPitStops", "Pit Stops", true, this);
    cbxLaps = checkBox("cbxLaps", "Laps/PQRank", true, this);
    cbxRaceRank = checkBox("cbxRaceRank", "Race Rank", false, this);
    mmoOutput = new QPlainTextEdit(this);
    mmoOutput->setObjectName(QStringLiteral("mmoOutput"));
    mmoOutput->setReadOnly(true);
    mmoOutput->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto *file = new QVBoxLayout;
    file->addWidget(new QLabel(QStringLiteral("Filename"), this));
    file->addWidget(edtFilename);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnProcess);
    buttons->addWidget(btnApply);
    buttons->addWidget(labSessionCode);
    buttons->addStretch();
    file->addLayout(buttons);

    auto *options = new QGridLayout;
    options->addWidget(new QLabel(QStringLiteral("Calculate GapOnTrack"), this), 0, 0);
    options->addWidget(cbxCrossings, 1, 0);
    options->addWidget(cbxSections, 2, 0);
    cbxPitStops->setContentsMargins(16, 0, 0, 0);
    options->addWidget(cbxPitStops, 3, 0);
    options->addWidget(cbxLaps, 4, 0);
    options->addWidget(new QLabel(QStringLiteral("Calculate"), this), 0, 1);
    options->addWidget(cbxRaceRank, 1, 1);

    auto *top = new QHBoxLayout;
    // The stretch factor gives spare width to the file column, and the options keep their natural
    // width.
    top->addLayout(file, 1);
    top->addLayout(options);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(mmoOutput, 1);
    layout->setContentsMargins(8, 8, 8, 15); // the memo reaches to 15 pixels above the bottom edge
    resize(760, 560);
}

// FormShow runs before exec, so the instructions and the first dialog title are in place when the
// window appears. The folder is only a starting point: ProcessUnicode replaces it with the folder
// of the file chosen.
void TfrmCSVImporter::ShowModal(const QString &folder)
{
    m_folder = folder;
    FormShow();
    exec();
}

void TfrmCSVImporter::FormShow()
{
    setWindowTitle(QStringLiteral("Import Hadrel files"));
    mmoOutput->setPlainText(Instructions.join(u'\n'));
    // The button follows isBusy, so showing the window during a run does not allow a second one.
    btnProcess->setEnabled(!isBusy());
    m_openTitle = QStringLiteral("Load Session-Detail file"); // the instructions' first report
}

// Escape and the window's close button both arrive here through QDialog. While a run is going the
// call is dropped and the window stays open.
void TfrmCSVImporter::reject()
{
    // A report half applied must finish or roll back before the main window takes over again.
    if (!isBusy())
        QDialog::reject();
}

// Returns as soon as the worker has started; the result arrives later in readFinished. The feed is
// disconnected before the file is chosen, so that step has already happened when the user cancels
// the dialog.
void TfrmCSVImporter::ProcessUnicode()
{
    if (isBusy())
        return;
    if (m_hooks.disconnectFeed)
        m_hooks.disconnectFeed(); // the import never runs beside a connected feed
    const std::optional<QString> chosen = Dialogs::current().openFile(
        {m_openTitle, QStringLiteral("CSV File|*.csv|All Files|*.*"), m_folder, m_suggestedFile, {}});
    if (!chosen || chosen->isEmpty())
        return;
    const QString path = *chosen;
    // Stays disabled until applyFinished or failed switches it on again.
    btnProcess->setEnabled(false);
    edtFilename->setText(path);
    // The slash is added because absolutePath normally ends without one: /data/run1/pass.csv gives
    // /data/run1/. The next open dialog starts there, and ImportFolder makes the same folder known
    // outside this window.
    m_folder = QFileInfo(path).absolutePath() + u'/';
    ImportFolder = m_folder;

    // The worker fills the report and the finished handler reads it only after the thread has
    // ended, so the two need no lock. Shared ownership keeps it alive for both lambdas.
    auto report = std::make_shared<ParsedReport>();
    // Each read gets a flag of its own, held by both the window and the worker, so a new read
    // never starts out cancelled.
    m_cancelRead = std::make_shared<std::atomic_bool>(false);
    // Copied before the thread starts, so the worker need not look at LiveSessionInfo.
    const qint32 ticksPerMs = LiveSessionInfo.TicksPerMs;
    const QString name = QFileInfo(path).fileName();
    QPointer<TfrmCSVImporter> window(this);
    // The reading touches nothing shared: the model is changed only by the steps on this thread.
    m_reader = QThread::create([report, path, ticksPerMs, cancel = m_cancelRead, window, name] {
        *report = ReportFile::read(path, ticksPerMs, [&](qsizetype done, qsizetype total) {
            const QString caption =
                ReportApply::progressCaption(QStringLiteral("Reading %1 ").arg(name), done, total);
            // Widgets may be touched only on the GUI thread, so the caption travels there as a
            // queued call.
            QMetaObject::invokeMethod(
                window.data(),
                [window, caption] {
                    // A queued caption can arrive late; it is dropped when the window has gone or
                    // nothing is running any more.
                    if (window && window->isBusy())
                        window->setWindowTitle(caption);
                },
                Qt::QueuedConnection);
            return !*cancel;
        });
    });
    // With this as the context object the handler runs on the window's thread. The thread object
    // is the sender of the signal, hence deleteLater instead of a direct delete. m_reader is
    // cleared before readFinished so that a report that fails there leaves the window no longer
    // busy.
    connect(m_reader, &QThread::finished, this, [this, report, path] {
        m_reader->deleteLater();
        m_reader = nullptr;
        readFinished(report, path);
    });
    m_reader->start();
}

void TfrmCSVImporter::readFinished(const std::shared_ptr<ParsedReport> &report, const QString &path)
{
    if (!report->ok()) {
        failed(report->error, report->lines);
        return;
    }
    // The job gets a null connection when there is no hook, no database, or a database that is not
    // open.
    SessionDatabase *sessionDatabase = m_hooks.database ? m_hooks.database() : nullptr;
    DbConnection *database =
        sessionDatabase && sessionDatabase->isOpen() ? &sessionDatabase->connection() : nullptr;
    // The report moves into the job, so from here on its lines must be reached through
    // job->report() and no longer through the shared pointer.
    auto job = std::make_unique<ReportApply>(std::move(*report), path, database);
    if (!job->begin()) {
        failed(job->error(), job->report().lines);
        return;
    }
    job->setCaption = [this](const QString &caption) { setWindowTitle(caption); };
    job->done = [this](ReportApply &finished) { applyFinished(finished); };
    // Set only after begin has succeeded, so the failure path above has nothing to reset. It goes
    // before start, so the window counts as busy from the job's first step.
    m_applying = true;
    m_run->start(std::move(job), QStringLiteral("ProcessUnicode"));
}

// Ends the busy state before looking at the outcome, so after a failed or stopped job the user can
// close the window or choose another file.
void TfrmCSVImporter::applyFinished(ReportApply &job)
{
    m_applying = false;
    btnProcess->setEnabled(true);
    // This call may also open the warning box, so the user hears of the warnings whatever the
    // outcome was.
    QStringList messages = warningLines(job.warnings());
    const ParsedReport &report = job.report();
    switch (job.outcome()) {
    case ReportApply::Outcome::Failed:
        failed(job.error(), report.lines);
        return;
    // A stopped job shows its lines but leaves the next dialog title, the suggested file and the
    // Apply button as they were.
    case ReportApply::Outcome::Stopped:
        showReport(messages, report.lines);
        return;
    case ReportApply::Outcome::Applied:
        break;
    }
    const ReportBranch &branch = job.branch();
    // An empty caption, title or file name means no change, so the value from the report before
    // stays in use.
    if (!branch.closingCaption.isEmpty())
        setWindowTitle(branch.closingCaption);
    if (!branch.nextDialogTitle.isEmpty())
        m_openTitle = branch.nextDialogTitle;
    if (const QString next = SuggestedNextFile(branch, job.path()); !next.isEmpty())
        m_suggestedFile = next;
    // This only switches Apply on: a later report whose branch does not ask for it leaves the
    // button enabled.
    if (branch.enablesApply)
        btnApply->setEnabled(true);
    (branch.focusesApply ? btnApply : btnProcess)->setFocus();
    // windowTitle() is read after the closing caption has been set, so the memo repeats that
    // caption. The memo then runs: file, caption, two blank lines, notes, warnings, split files
    // and finally the report's own lines.
    messages = QStringList{job.path() + QStringLiteral(" processed."), windowTitle(), QString(), QString()} +
               report.notes + messages;
    for (const QString &file : job.splitFiles())
        messages.append(QStringLiteral("Session written to ") + file);
    showReport(messages, report.lines);
    labSessionCode->setText(LiveSessionInfo.SessionCode);
    // Run type "R" ticks the box and any other clears it, which replaces the user's earlier choice
    // after every applied report.
    cbxRaceRank->setChecked(LiveSessionInfo.RunType == u"R");
}

// Shared ending for a report that could not be read and for a job that could not begin or failed.
// It leaves m_applying alone, because its callers have either cleared it already or not yet set
// it.
void TfrmCSVImporter::failed(const QString &reason, const QStringList &lines)
{
    btnProcess->setEnabled(true);
    showReport({reason, QString()}, lines);
    Dialogs::current().message(windowTitle(), reason, Dialogs::Icon::Error, Dialogs::Button::Ok);
}

// With no warnings the list is empty and no box opens.
QStringList TfrmCSVImporter::warningLines(const QList<ReportWarning> &warnings)
{
    QStringList lines;
    for (const ReportWarning &w : warnings)
        lines.append(QStringLiteral("Line %1: %2").arg(w.line).arg(w.kind));
    if (!warnings.isEmpty())
        Dialogs::current().message(
            windowTitle(),
            QStringLiteral("%1 rows of the report could not be used whole; the memo lists them.")
                .arg(warnings.size()),
            Dialogs::Icon::Warning, Dialogs::Button::Ok);
    return lines;
}

// Replaces the whole memo. Messages do not count towards the limit: 2 messages and 5200 lines give
// the 2 messages, the first 5000 lines and then "... 200 more lines".
void TfrmCSVImporter::showReport(const QStringList &messages, const QStringList &lines)
{
    QStringList shown = messages;
    shown += lines.mid(0, MaxShownLines);
    if (lines.size() > MaxShownLines)
        shown.append(QStringLiteral("... %1 more lines").arg(lines.size() - MaxShownLines));
    mmoOutput->setPlainText(shown.join(u'\n'));
}

// Appends where showReport replaces, so progress and problems collect below the "Finalizing
// Import..." line.
void TfrmCSVImporter::addMemoLine(const QString &line)
{
    mmoOutput->appendPlainText(line);
}

// Apply is switched off at the start, and after a successful run it stays off until another report
// enables it.
void TfrmCSVImporter::ApplyImport()
{
    if (isBusy())
        return;
    btnApply->setEnabled(false);
    btnProcess->setEnabled(false);
    mmoOutput->setPlainText(QStringLiteral("Finalizing Import..."));
    setWindowTitle(QStringLiteral("Finalizing Import."));
    using Option = ImportAnalysis::Option;
    ImportAnalysis::Hooks hooks;
    // Each box is read at the moment the job asks, not copied when Apply is clicked.
    hooks.checked = [this](Option option) {
        switch (option) {
        case Option::Crossings:
            return cbxCrossings->isChecked();
        case Option::Sections:
            return cbxSections->isChecked();
        case Option::PitStops:
            return cbxPitStops->isChecked();
        case Option::Laps:
            return cbxLaps->isChecked();
        case Option::RaceRank:
            return cbxRaceRank->isChecked();
        }
        // Gives the lambda a result for a value that has no case above.
        return false;
    };
    hooks.setCaption = [this](const QString &caption) { setWindowTitle(caption); };
    hooks.addMemoLine = [this](const QString &line) { addMemoLine(line); };
    // The leading :: names the global job class; inside this class, ApplyImport alone would name
    // the method.
    auto job = std::make_unique<::ApplyImport>(m_hooks.database ? m_hooks.database() : nullptr,
                                               std::move(hooks), m_hooks.programFile);
    if (!job->begin()) {
        failed(job->error(), {});
        return;
    }
    job->done = [this](::ApplyImport &finished) { importApplied(finished); };
    m_applying = true;
    m_run->start(std::move(job), QStringLiteral("ApplyImport"));
}

// Runs whether or not the import was applied. Problems found by the analysis do not by themselves
// count as failure: they are listed and counted first, and then applied() alone decides whether
// Apply is offered again.
void TfrmCSVImporter::importApplied(::ApplyImport &job)
{
    m_applying = false;
    btnProcess->setEnabled(true);
    for (const QString &problem : job.analysis().problems())
        addMemoLine(problem);
    if (!job.analysis().problems().isEmpty())
        Dialogs::current().message(
            windowTitle(),
            QStringLiteral("%1 lap sections could not be analysed; the memo lists them.")
                .arg(job.analysis().problems().size()),
            Dialogs::Icon::Warning, Dialogs::Button::Ok);
    if (job.applied())
        return;
    // The session is as Apply found it: Apply may be tried again.
    btnApply->setEnabled(true);
    addMemoLine(QStringLiteral("Apply failed: %1. The session is as it was before Apply.").arg(job.error()));
    Dialogs::current().message(windowTitle(), job.error(), Dialogs::Icon::Error, Dialogs::Button::Ok);
}
