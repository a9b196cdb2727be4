#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>

class ApplyImport;
class SessionDatabase;
struct ParsedReport;
struct ReportWarning;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QThread;
class ReportApply;
class SlicedRun;

// The importer of the results system's reports ("Import Hadrel files"): the user processes one report file
// at a time. Each is read, recognised and checked whole on a worker thread, then applied to the live session
// and its tables a hundred rows a step with the progress in the caption; a file that cannot be read or
// applied whole changes nothing. The memo says what was read; the check boxes choose the steps of the
// analysis that Apply runs.
class TfrmCSVImporter : public QDialog
{
    Q_OBJECT

public:
    struct Hooks
    {
        std::function<SessionDatabase *()> database; // the session database, or null
        std::function<void()> disconnectFeed;        // the live feed is disconnected before a pass
        QString programFile; // the program's path: its name is a default database name
    };

    explicit TfrmCSVImporter(QWidget *parent = nullptr);
    ~TfrmCSVImporter() override;
    Hooks &hooks() { return m_hooks; }

    // Shows the instructions and the window modally, its open dialog starting in the folder.
    void ShowModal(const QString &folder);
    // The instructions, the caption and the buttons as a new import starts.
    void FormShow();
    // One report file: chosen through Dialogs, read, then applied; returns at once, the work runs on.
    void ProcessUnicode();
    // "Apply": the analysis, the session tables and the database's own name; returns at once.
    void ApplyImport();
    // A file is being read or applied, or Apply runs.
    bool isBusy() const { return m_reader || m_applying; }

    QPlainTextEdit *mmoOutput = nullptr;
    QPushButton *btnProcess = nullptr;
    QPushButton *btnApply = nullptr;
    QLineEdit *edtFilename = nullptr;
    QLabel *labSessionCode = nullptr;
    QCheckBox *cbxCrossings = nullptr;
    QCheckBox *cbxSections = nullptr;
    QCheckBox *cbxLaps = nullptr;
    QCheckBox *cbxRaceRank = nullptr;
    QCheckBox *cbxPitStops = nullptr;

    // The open dialog's title and proposed file for the next report.
    const QString &openTitle() const { return m_openTitle; }
    const QString &suggestedFile() const { return m_suggestedFile; }

    // At most this many of a report's lines go into the memo, so a day-long race's report cannot stall it.
    static constexpr qsizetype MaxShownLines = 5000;

public Q_SLOTS:
    void reject() override;

private:
    void buildLayout();
    void readFinished(const std::shared_ptr<ParsedReport> &report, const QString &path);
    void applyFinished(ReportApply &job);
    void importApplied(class ApplyImport &job);
    void addMemoLine(const QString &line);
    // The memo: the messages above the report's lines.
    void showReport(const QStringList &messages, const QStringList &lines);
    // One memo line per row that could not be used whole, and one box with their count.
    QStringList warningLines(const QList<ReportWarning> &warnings);
    void failed(const QString &reason, const QStringList &lines);

    Hooks m_hooks;
    QString m_folder;
    QString m_openTitle;
    QString m_suggestedFile;
    QThread *m_reader = nullptr;
    std::shared_ptr<std::atomic_bool> m_cancelRead;
    SlicedRun *m_run = nullptr;
    bool m_applying = false;
};
