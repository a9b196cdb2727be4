/*
 * Runs the configuration editor's window: it builds the pages, keeps their controls in step with
 * the live settings and takes the user's changes back. Settings come in through RefreshSettings,
 * each time the window is shown or on request. They go out when a control is left, through the
 * leave handlers, or all together through ApplySettings. One event filter on the window and its
 * controls sees Enter, Esc and focus changes first, so the pages need no key handling of their own
 * for these. The window's bounds and last page are kept in its own section of the settings file.
 */
#include "setup/editor/TfrmSetup.h"

#include "mainwindow/TfrmMain.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/CompetitorRegistry.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/SectionRanks.h"
#include "setup/editor/DatabaseTab.h"
#include "setup/editor/GeneralTab.h"
#include "setup/editor/GpsMapTab.h"
#include "setup/editor/GraphingTab.h"
#include "setup/editor/LiveSectionsTab.h"
#include "setup/editor/PitStopsTab.h"
#include "setup/editor/ReportsTab.h"
#include "setup/editor/ResultsTab.h"
#include "setup/editor/SetupConnection.h"
#include "setup/editor/SetupFields.h"
#include "setup/editor/TrackEditorTab.h"
#include "setup/editor/TrackMapTab.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// SaveSettings and LoadSettings must use the same section name; with another one, values already
// saved would no longer be found.
const QString Section = QStringLiteral("frmSetup");

// Enter in a grid ends the typing in its cell; it presses no button of the page.
bool inItemView(const QObject *object)
{
    // The search goes up through the parents because a cell's editor is a descendant of the view
    // and not the view itself.
    for (; object; object = object->parent())
        if (qobject_cast<const QAbstractItemView *>(object))
            return true;
    return false;
}

} // namespace

TfrmSetup::TfrmSetup(TfrmMain &main, std::unique_ptr<SetupConnection> connection)
    : QWidget(&main, Qt::Window | Qt::WindowStaysOnTopHint)
    , m_main(main)
    , m_connection(std::move(connection))
{
    setObjectName(QStringLiteral("frmSetup"));
    setWindowTitle(QStringLiteral("Setup"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    resize(815, 583);

    pgMain = new QTabWidget(this);
    pgMain->setObjectName(QStringLiteral("pgMain"));
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pgMain);
    layout->addWidget(StatusBar);

    // The pages in the order shown.
    m_general = new GeneralTab(*this);
    addPage(m_general);
    addPage(new ResultsTab(*this));
    addPage(new LiveSectionsTab(*this));
    m_pitStops = new PitStopsTab(*this);
    addPage(m_pitStops);
    addPage(new GraphingTab(*this));
    addPage(new TrackMapTab(*this));
    m_trackEditor = new TrackEditorTab(*this);
    addPage(m_trackEditor);
    m_reports = new ReportsTab(*this);
    addPage(m_reports);
    m_database = new DatabaseTab(*this);
    addPage(m_database);
    addPage(new GpsMapTab(*this));

    // Must come after the pages are made, since findChild sees only existing controls. A row whose
    // edit is not found is skipped.
    for (const SetupField &field : SetupFields())
        if (auto *edit = findChild<QLineEdit *>(QLatin1String(field.edit)))
            onLeave(edit, [this, edit] { FieldChanged(edit); });

    // The window sees the keys before its controls do.
    installEventFilter(this);
    // Reaches all descendants that exist now; a control created later is not covered by this loop.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
    // Connected after the pages are added: adding the first tab already makes it current, and
    // pgMainChange would otherwise run in the middle of the construction.
    connect(pgMain, &QTabWidget::currentChanged, this, &TfrmSetup::pgMainChange);
    pgMain->setCurrentIndex(0);
}

// Defined here, where SetupConnection is a complete type, as deleting the owned connection needs
// it.
TfrmSetup::~TfrmSetup() = default;

void TfrmSetup::addPage(SetupPage *page)
{
    m_pages.append(page);
    pgMain->addTab(page, page->caption());
}

SetupPage *TfrmSetup::page(const QString &name) const
{
    for (SetupPage *page : m_pages)
        if (page->objectName() == name)
            return page;
    return nullptr;
}

SetupPage *TfrmSetup::currentPage() const
{
    return qobject_cast<SetupPage *>(pgMain->currentWidget());
}

void TfrmSetup::showEditor(const QString &pageName)
{
    // An unknown or empty name leaves the current page in front; the window is shown either way.
    if (SetupPage *named = page(pageName))
        pgMain->setCurrentWidget(named);
    show();
    raise();
    activateWindow();
}

void TfrmSetup::onLeave(QWidget *control, std::function<void()> handler)
{
    m_leaveHandlers.insert(control, std::move(handler));
}

void TfrmSetup::RefreshSettings()
{
    for (SetupPage *page : std::as_const(m_pages))
        page->RefreshSettings();
    refreshFields();
}

void TfrmSetup::refreshFields()
{
    for (const SetupField &field : SetupFields())
        if (auto *edit = findChild<QLineEdit *>(QLatin1String(field.edit))) {
            // Keeps the edit's textChanged from reaching handlers, so showing a value does not
            // count as typing. The edit's mark is left as it is.
            const QSignalBlocker blocker(edit);
            edit->setText(FieldText(field));
        }
}

void TfrmSetup::applyFields()
{
    // Each edit is judged alone: one refused text turns its edit red and leaves its global
    // unchanged, and the rows after it are still taken.
    for (const SetupField &field : SetupFields())
        if (auto *edit = findChild<QLineEdit *>(QLatin1String(field.edit)))
            MarkField(edit, AssignField(field, edit->text()) ? FieldMark::Taken : FieldMark::Refused);
}

void TfrmSetup::ApplySettings()
{
    // The order matters: the pages' own settings come before the numeric fields, and the section
    // statistics are recalculated only after both are in place.
    for (SetupPage *page : std::as_const(m_pages))
        page->applySettings();
    applyFields();
    m_general->applyConnection();
    RecalculateAllSectionStats();
    // When this fails, the refresh and the saving of the program settings are skipped, but the
    // values assigned above stay in force.
    if (!m_general->saveAddressHistory())
        return;
    // Re-copies every option into its global and refreshes the grids and this window.
    m_main.toggleMenuItem(m_main.menuItem(QStringLiteral("mnuTowFilter")));
    m_main.saveProgramSettings();
}

void TfrmSetup::FieldChanged(QLineEdit *edit)
{
    // Marked white before any check, so an edit that only Apply takes, or one left empty, ends
    // here with its global untouched.
    MarkField(edit, FieldMark::Left);
    const SetupField *field = FindSetupField(edit->objectName());
    if (!field || field->exit != FieldExit::Assign || edit->text().isEmpty())
        return;
    const bool towThreshold = edit->objectName() == u"edtTowThreshold";
    // Remembered before the assignment, so the cars are recalculated only when the number of laps
    // really changed and not each time an edit is left.
    const qint32 lapsBefore = LapsToAverage;
    if (!AssignField(*field, edit->text())) {
        // Most refused texts stay in place on red. The tow threshold instead gets its old value
        // back, stays white and brings up a message.
        if (!towThreshold) {
            MarkField(edit, FieldMark::Refused);
            return;
        }
        edit->setText(FieldText(*field));
        Dialogs::current().showMessage(
            QStringLiteral("Error updating TowFlter, reset to original value. Please try again."));
        return;
    }
    if (towThreshold)
        m_main.toggleMenuItem(nullptr);
    // Each car's average lap time over the new number of laps; a car that fails is skipped.
    if (LapsToAverage != lapsBefore)
        for (TCompetitorInfo &car : LiveCompetitors)
            runGuarded(QStringLiteral("RefreshDisplayState"), [&car] { RefreshDisplayState(car); });
}

bool TfrmSetup::eventFilter(QObject *watched, QEvent *event)
{
    // The result decides whether the key goes on: true uses it up, false lets the control have it.
    if (event->type() == QEvent::KeyPress)
        return handleKey(watched, static_cast<QKeyEvent *>(event)->key());
    // Leaving a control counts; its own drop-down list or another window taking the focus does not.
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            // The static cast holds because the constructor installs this filter on widgets only.
            // The event is not used up, so the control still handles its loss of focus.
            if (auto handler = m_leaveHandlers.find(static_cast<QWidget *>(watched));
                handler != m_leaveHandlers.end())
                handler.value()();
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TfrmSetup::handleKey(QObject *watched, int key)
{
    SetupPage *shown = currentPage();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Returning false leaves the key to the button or the grid, even on a page that has a
        // default button.
        if (qobject_cast<QAbstractButton *>(watched) || inItemView(watched))
            return false;
        // The default button goes before the edit's leave handler, which is not called on this
        // path.
        if (QAbstractButton *button = shown ? shown->defaultButton() : nullptr) {
            button->click();
            return true;
        }
        // Enter takes the value as leaving would, but the focus stays. An object that is no widget
        // casts to null and finds no handler.
        if (auto handler = m_leaveHandlers.find(qobject_cast<QWidget *>(watched));
            handler != m_leaveHandlers.end()) {
            handler.value()();
            return true;
        }
        return false;
    }
    // Esc closes the editor on every page; it never presses a button (the General page's bridge button
    // would bring up another window instead).
    if (key == Qt::Key_Escape) {
        // Hidden, not destroyed, so the pages and their controls are kept for the next time;
        // hideEvent then brings the main window forward.
        hide();
        return true;
    }
    return false;
}

void TfrmSetup::pgMainChange(int index)
{
    // The tab widget reports -1 when it has no current page.
    if (index < 0)
        return;
    if (SetupPage *shown = currentPage()) {
        setWindowTitle(QStringLiteral("Settings - ") + shown->pageCaption());
        shown->pageShown();
    }
}

void TfrmSetup::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_general->showBridgeButton();
    // Values may have changed while the window was hidden, so the controls are set again before
    // the page is told it is shown. When showEditor switches pages on a hidden window, pageShown
    // runs twice, once from pgMainChange and once here, so a page must allow for that.
    RefreshSettings();
    if (SetupPage *shown = currentPage())
        shown->pageShown();
}

void TfrmSetup::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_main.activateWindow();
}

void TfrmSetup::SaveSettings(IniFile &file) const
{
    // For a maximized window this gives the bounds it returns to, so the full-screen size is not
    // saved as the normal one.
    const QRect bounds = normalGeometry();
    file.writeInteger(Section, QStringLiteral("Top"), bounds.top());
    file.writeInteger(Section, QStringLiteral("Left"), bounds.left());
    file.writeInteger(Section, QStringLiteral("Width"), bounds.width());
    file.writeInteger(Section, QStringLiteral("Height"), bounds.height());
    // Saved as a position, so adding a page in the middle or reordering them makes older files
    // open a different page.
    file.writeInteger(Section, QStringLiteral("PageIndex"), pgMain->currentIndex());
}

void TfrmSetup::LoadSettings(const IniFile &file)
{
    // A settings file imported from another folder brings its address history with it.
    m_general->readAddressHistory();
    // Without the section the window keeps its present bounds and page.
    if (!file.sectionExists(Section))
        return;
    const QRect bounds = normalGeometry();
    setGeometry(file.readInteger(Section, QStringLiteral("Left"), bounds.left()),
                file.readInteger(Section, QStringLiteral("Top"), bounds.top()),
                file.readInteger(Section, QStringLiteral("Width"), bounds.width()),
                file.readInteger(Section, QStringLiteral("Height"), bounds.height()));
    const int index = file.readInteger(Section, QStringLiteral("PageIndex"), pgMain->currentIndex());
    // With the ten pages made in the constructor 0 to 9 are accepted; any other number leaves the
    // current page.
    if (index >= 0 && index < pgMain->count())
        pgMain->setCurrentIndex(index);
}
