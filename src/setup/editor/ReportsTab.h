#pragma once

#include "setup/editor/SetupPage.h"

#include <QHash>
#include <QList>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;

// "Reports": one page per report window (best splits, traps, lap times, best laps, time cards, lap chart,
// running order, pit stop report). A page's boxes mirror its window's option items: a click clicks the
// item, and the page's sync reads the items back; the windows call the sync after every option change, so
// an open page follows its window. The command buttons work the window from here, bringing it up first
// where the command needs it shown.
class ReportsTab : public SetupPage
{
    Q_OBJECT

public:
    explicit ReportsTab(TfrmSetup &setup);
    ~ReportsTab() override;

    void RefreshSettings() override;
    void pageShown() override;
    // The report page shown.
    QString pageCaption() const override;

    // The page syncs ("tabF1" ... "tabSF2"); a page whose window does not exist changes nothing.
    void syncPage(const QString &pageName);

    // The commands of the page the button lies on.
    void OpenWindow(const QString &pageName);
    void SaveReportToCSV(const QString &pageName);
    void copyReportToClipboard(const QString &pageName);
    void PrintReport(const QString &pageName);
    void setFont(const QString &pageName);

    // "Apply To All TimeCards": every F6 box set into every card.
    void btnF6ApplyToAllTimeCardsClick();

    QTabWidget *pgReports = nullptr;

private:
    // A report page: its window, the PopUps item that shows it, its mirror rows and its controls.
    struct Page;
    QWidget *addPage(Page &page);
    void addCommands(Page &page, QWidget *sheet, bool open, bool save, bool copy, bool print, bool font);
    QWidget *window(const Page &page) const;
    QAction *windowItem(const Page &page, const QString &name) const;
    // Clicks the window's PopUps item, and once more when that left it hidden: it is made and shown.
    QWidget *bringUp(const Page &page);
    void syncF3(Page &page);
    void syncF6();
    void classClicked(const Page &page, QListWidgetItem *line);
    void lapsToAverageLeft();
    void f3SectionClicked(QListWidgetItem *line);
    // One F6 box into every card: the item set, which rebuilds that card's columns or table.
    void setF6Item(const QString &item, bool checked);

    QList<Page *> m_pages;
    QHash<QString, Page *> m_byName;
    QLineEdit *edtF3LapsToAverage = nullptr;
    QListWidget *lstF3Sections = nullptr;
};
