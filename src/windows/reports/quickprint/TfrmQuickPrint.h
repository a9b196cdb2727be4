#pragma once

#include "windows/reports/quickprint/PrinterTarget.h"
#include "windows/reports/quickprint/QuickPrintPlan.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QPushButton;
class TfrmMain;

// Quick Print (File > Quick Print): the lap analysis tables and the best-lap and best-splits maps the user
// ticks, printed in one go on the program's printer without the print dialog (RunQuickPrint), grouped onto
// shared pages as asked. The
// ticks live in [QuickPrint] of the main settings, the window's layout in [frmQuickPrint]; every hide saves
// them. Made once at start-up, hidden.
class TfrmQuickPrint : public QWidget
{
    Q_OBJECT

public:
    TfrmQuickPrint(TfrmMain &main, QuickPrintWindows windows);

    QuickPrintChoices choices() const;
    QCheckBox *checkBox(QuickPrintItem item) const { return m_items[size_t(item)]; }
    QCheckBox *groupReports() const { return m_group; }
    QCheckBox *groupMaps() const { return m_maps; }
    QComboBox *fontSize() const { return m_fontSize; }
    QComboBox *copies() const { return m_copies; }

    // Shows the window centred on the main window, in front.
    void showCentred();
    // Print: prints on the chosen printer (printing to a PDF file asks for the file), says how many reports
    // were printed and hides. A copies text that is not a whole number, or a failed step, says so and keeps
    // the window open. The copies are this print's only.
    void PrintReports();
    // Setup: the printer setup dialog; the printer and settings chosen there print all later printing.
    void SetupPrinter();
    void Cancel();

    void FormCreate();
    void SaveSettings();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    TfrmMain &m_main;
    QuickPrintWindows m_windows;
    std::array<QCheckBox *, size_t(QuickPrintItem::Count)> m_items{};
    QCheckBox *m_group = nullptr;
    QCheckBox *m_maps = nullptr;
    QComboBox *m_fontSize = nullptr;
    QComboBox *m_copies = nullptr;
};

// The main window's windows: the report frames by key, the maps made through their rows when missing (and
// left made, hidden).
QuickPrintWindows QuickPrintWindowsOf(TfrmMain &main);

// Puts Quick Print into the window table: its row "frmQuickPrint", over the main window's windows.
void InstallQuickPrintWindow();
