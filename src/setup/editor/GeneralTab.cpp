/*
 * Builds the editor's General page in code and carries values between its boxes, the program's
 * global settings and the main window. The constructor builds the five groups first, because the
 * address history lives in the address box itself and can be read only once that box exists.
 * RefreshSettings copies the current settings into the boxes with signals blocked, so filling a
 * box does not count as an edit. In the other direction some edits act at once, the follow cars
 * and connection boxes act when left, and the folders wait for applySettings. Connection changes
 * go through applyConnection, which does nothing while the connection has no endpoint.
 */
#include "setup/editor/GeneralTab.h"

#include "common/DataFolder.h"
#include "common/LocalSystem.h"
#include "feed/FeedText.h"
#include "feed/TTimeGear.h"
#include "input/FeedCommands.h"
#include "input/InputBuffer.h"
#include "input/RawLog.h"
#include "mainwindow/ColorCommands.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/TfrmMain.h"
#include "mainwindow/WidgetSettings.h"
#include "platform/Dialogs.h"
#include "platform/TextLog.h"
#include "session/ModelSettings.h"
#include "setup/editor/AddressHistory.h"
#include "setup/editor/FolderCleanup.h"
#include "setup/editor/SetupConnection.h"
#include "setup/editor/SetupControls.h"
#include "setup/editor/SetupValues.h"
#include "setup/editor/TfrmSetup.h"
#include "storage/SessionDatabase.h"
#include "ui/grid/CellStyle.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Ctrl+Delete in the address box forgets the entry it shows.
class AddressKeys : public QObject
{
public:
    // The callback must hold a function, since calling an empty std::function throws. The parent
    // owns the filter; createConnection passes the tab as parent, so the tab captured in the
    // callback lives as long as the filter.
    AddressKeys(std::function<void()> deleteEntry, QObject *parent)
        : QObject(parent)
        , m_deleteEntry(std::move(deleteEntry))
    {
    }

protected:
    // Returning true ends the handling of the event here, so the box does not also delete text at
    // the cursor. False hands the event on unchanged.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        // The cast is valid only because the type test above has let nothing but key presses
        // through.
        const auto *key = static_cast<QKeyEvent *>(event);
        // The modifier is tested as a bit, so Ctrl+Shift+Delete counts too, while Delete without
        // Ctrl goes on to the box and edits its text as usual.
        if (key->key() != Qt::Key_Delete || !(key->modifiers() & Qt::ControlModifier))
            return false;
        m_deleteEntry();
        return true;
    }

private:
    std::function<void()> m_deleteEntry;
};

QPushButton *button(const char *name, const QString &caption, QWidget *parent)
{
    auto *made = new QPushButton(caption, parent);
    made->setObjectName(QLatin1String(name));
    // In a dialog Qt makes push buttons auto-default, and Enter could then press whichever button
    // has the focus. The page names its one default button through defaultButton instead.
    made->setAutoDefault(false);
    return made;
}

// A width of 0, the default, sets no limit and lets the layout stretch the box.
QLineEdit *lineEdit(const char *name, QWidget *parent, int width = 0)
{
    auto *made = new QLineEdit(parent);
    made->setObjectName(QLatin1String(name));
    if (width > 0)
        made->setMaximumWidth(width);
    return made;
}

// For text set by the program: the box emits no change signals while the blocker lives, so
// handlers connected to it do not take the new text for an edit.
void setTextQuietly(QLineEdit *edit, const QString &text)
{
    const QSignalBlocker blocker(edit);
    edit->setText(text);
}

} // namespace

// The colours span grid rows 2 and 3 on the left, beside the options and the values. The empty row
// 4 takes the spare height, so the groups stay together at the top.
GeneralTab::GeneralTab(TfrmSetup &setup)
    : SetupPage(setup, QStringLiteral("tabGeneral"), QStringLiteral("General"))
{
    auto *layout = new QGridLayout(this);
    layout->addWidget(createConnection(), 0, 0, 1, 2);
    layout->addWidget(createFolders(), 1, 0, 1, 2);
    layout->addWidget(createColors(), 2, 0, 2, 1);
    layout->addWidget(createOptions(), 2, 1);
    layout->addWidget(createValues(), 3, 1);
    layout->setRowStretch(4, 1);
    readAddressHistory();
    const QStringList history = addressHistory();
    // The newest address is the first entry, because saveAddressHistory moves the typed one to the
    // front. An empty history leaves the box empty.
    edtAddress->setEditText(history.isEmpty() ? QString() : history.first());
}

QWidget *GeneralTab::createConnection()
{
    auto *group = new QGroupBox(QStringLiteral("Timing Feed"), this);
    auto *row = new QHBoxLayout(group);
    edtAddress = new QComboBox(group);
    edtAddress->setObjectName(QStringLiteral("edtAddress"));
    edtAddress->setEditable(true);
    // Without this, Enter in the editable box would add the text to the list, and the list is what
    // addressHistory returns and saveAddressHistory writes.
    edtAddress->setInsertPolicy(QComboBox::NoInsert);
    edtAddress->setMinimumWidth(140);
    edtPort = lineEdit("edtPort", group, 70);
    // Shown until RefreshSettings or setConnection puts a real port here.
    edtPort->setText(QStringLiteral("50003"));
    cbxLocalAddr = new DropDownComboBox(
        [](QComboBox &box) {
            // Clearing and refilling the list changes the current text. Unblocked, each change
            // would reach setLocalAddress through the connection made below and alter the local
            // address just because the list was rebuilt.
            const QSignalBlocker blocker(&box);
            const QString text = box.currentText();
            box.clear();
            box.addItems(QStringList{QStringLiteral("0.0.0.0")} + GetLocalIPAddresses());
            box.setEditText(text);
        },
        group);
    cbxLocalAddr->setObjectName(QStringLiteral("cbxLocalAddr"));
    cbxLocalAddr->setEditable(true);
    // Set before currentTextChanged is connected, so this starting text is not passed to
    // setLocalAddress.
    cbxLocalAddr->setEditText(QStringLiteral("000.000.000.000"));
    btnApply = button("btnApply", QStringLiteral("Apply"), group);
    btnResetInput = button("btnResetInput", QStringLiteral("Reset Input"), group);
    btnLaunchTS = button("btnLaunchTS", QStringLiteral("Odran"), group);

    // Qt reads a single ampersand in a label with a buddy as the mark of a shortcut letter; the
    // doubled one shows as a plain "&".
    auto *addressLabel = new QLabel(QStringLiteral("T&&S Server IP"), group);
    addressLabel->setBuddy(edtAddress);
    row->addWidget(addressLabel);
    row->addWidget(edtAddress, 1);
    row->addWidget(new QLabel(QStringLiteral("Port"), group));
    row->addWidget(edtPort);
    row->addWidget(new QLabel(QStringLiteral("Use Local IP"), group));
    row->addWidget(cbxLocalAddr);
    row->addWidget(btnApply);
    row->addWidget(btnResetInput);
    row->addWidget(btnLaunchTS);

    // One filter serves both the combo box and the line edit inside it, so the shortcut works
    // whichever of the two receives the key event.
    auto *keys = new AddressKeys([this] { deleteHistoryEntry(); }, this);
    edtAddress->installEventFilter(keys);
    edtAddress->lineEdit()->installEventFilter(keys);
    m_setup.onLeave(edtAddress->lineEdit(), [this] { UpdateConnectionSettings(); });
    m_setup.onLeave(edtPort, [this] { UpdateConnectionSettings(); });
    connect(cbxLocalAddr, &QComboBox::currentTextChanged, this,
            [this](const QString &text) { m_setup.connection().setLocalAddress(text); });
    connect(btnApply, &QPushButton::clicked, this, [this] { m_setup.ApplySettings(); });
    connect(btnResetInput, &QPushButton::clicked, this, &GeneralTab::btnResetInputClick);
    connect(btnLaunchTS, &QPushButton::clicked, this, &GeneralTab::btnLaunchTSClick);
    return group;
}

QWidget *GeneralTab::createFolders()
{
    auto *group = new QGroupBox(QStringLiteral("Folders"), this);
    auto *grid = new QGridLayout(group);
    edtLogPath = lineEdit("edtLogPath", group);
    btnLogPath = button("btnLogPath", QStringLiteral("Browse"), group);
    btnDeleteLogfiles = button("btnDeleteLogfiles", QStringLiteral("Clean"), group);
    edtDatabasePath = lineEdit("edtDatabasePath", group);
    btnDatabasePath = button("btnDatabasePath", QStringLiteral("Browse"), group);
    btnDeleteSessionFiles = button("btnDeleteSessionFiles", QStringLiteral("Clean"), group);
    grid->addWidget(new QLabel(QStringLiteral("Log Path"), group), 0, 0);
    grid->addWidget(edtLogPath, 0, 1);
    grid->addWidget(btnLogPath, 0, 2);
    grid->addWidget(btnDeleteLogfiles, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Database Path"), group), 1, 0);
    grid->addWidget(edtDatabasePath, 1, 1);
    grid->addWidget(btnDatabasePath, 1, 2);
    grid->addWidget(btnDeleteSessionFiles, 1, 3);

    // Browse changes only the text of the box; the folder in use changes when applySettings runs.
    connect(btnLogPath, &QPushButton::clicked, this,
            [this] { chooseFolder(edtLogPath, QStringLiteral("Directory to save Log (*.log) file")); });
    connect(btnDatabasePath, &QPushButton::clicked, this, [this] {
        chooseFolder(edtDatabasePath, QStringLiteral("Directory to save Database (*.abs) file"));
    });
    // The clean-up works on the folder shown in the box, even when it is typed but not yet
    // applied.
    connect(btnDeleteLogfiles, &QPushButton::clicked, this, [this] {
        cleanFolder(edtLogPath, QStringLiteral("Delete old replay files (*.log)?"),
                    {QStringLiteral("*.log")});
    });
    connect(btnDeleteSessionFiles, &QPushButton::clicked, this, [this] {
        cleanFolder(edtDatabasePath, QStringLiteral("Delete old Session files (*.abs, *.bin)?"),
                    {QStringLiteral("*.abs"), QStringLiteral("*.bin")});
    });
    return group;
}

QWidget *GeneralTab::createColors()
{
    auto *group = new QGroupBox(QStringLiteral("Colors"), this);
    auto *column = new QVBoxLayout(group);
    // The commands below outlive this function. Capturing this reference by reference is still
    // valid, because the capture refers to the main window itself and not to a local variable.
    TfrmMain &main = m_setup.main();
    // Makes one colour label and records it in m_swatches with a function that reads its colour. A
    // function is kept rather than a value, so that each refreshColors call sees the colour as it
    // is then.
    const auto swatch = [&](const char *name, const QString &caption, bool singleClick,
                            std::function<void()> command, std::function<qint32()> color,
                            bool refresh = true) {
        auto *label = new SwatchLabel(
            caption, singleClick,
            [this, command = std::move(command), refresh] {
                command();
                // After the command the whole setup window is refreshed, so the label takes up a
                // newly chosen colour. Passing false for refresh leaves that to a later refresh.
                if (refresh)
                    m_setup.RefreshSettings();
            },
            group);
        label->setObjectName(QLatin1String(name));
        column->addWidget(label);
        m_swatches.append({label, std::move(color)});
        return label;
    };
    swatch(
        "labTitleColor", QStringLiteral("Column Title Color"), false, [&main] { main.setTitleColor(); },
        [] { return TitleColor; });
    swatch(
        "labSessionBestColor", QStringLiteral("Session Best Color"), true,
        [&main] { main.SetSessionBestColor(); }, [] { return SessionBestColor; });
    swatch(
        "labPersonalBestColor", QStringLiteral("Personal Best Color"), false, [] { SetPersonalBestColor(); },
        [] { return PersonalBestColor; });
    swatch(
        "labTeamColor", QStringLiteral("Team Color"), false, [] { SetTeamCarColor(); },
        [] { return TeamCarColor; });
    swatch(
        "labHighlightColor", QStringLiteral("Follow Cars Color"), false,
        [&main] { main.setHighlightColor(); }, [] { return HighlightColor; });
    swatch(
        "labFlashColor", QStringLiteral("Flash Color"), true, [] { SetFlashColor(); },
        [] { return MainForm.FlashColor; });
    swatch(
        "labLappedCarColor", QStringLiteral("Lapped Car Color"), false, [] { SetLappedCarColor(); },
        [] { return LappedCarColor; });
    swatch(
        "labShadeColor", QStringLiteral("Shade Color"), false, [&main] { main.setShadeColor(); },
        [] { return ShadedRowColor; });
    // The background follows at the next refresh.
    swatch(
        "labSetBackgroundColor", QStringLiteral("Background color"), true,
        [&main] { main.SetBackgroundColor(); },
        [&main] { return ColorValue(main.palette().color(QPalette::Window)); }, false);
    // The label is kept because refreshColors treats it apart: it also takes the font and the text
    // colour of the announcements list.
    labAnnouncements = swatch(
        "labAnnouncements", QStringLiteral("Announcements"), false,
        [&main] {
            main.SetAnnouncementHightlightColor();
            main.SetAnnouncementFont();
        },
        [&main] { return ColorValue(main.AnnouncementHighlightColor); });
    column->addStretch(1);
    return group;
}

QWidget *GeneralTab::createOptions()
{
    auto *group = new QGroupBox(QStringLiteral("Options"), this);
    auto *grid = new QGridLayout(group);
    const auto box = [&](const char *name, const QString &caption) {
        auto *made = new QCheckBox(caption, group);
        made->setObjectName(QLatin1String(name));
        // The number of items already in the grid gives the cell, two to a row: the first box goes
        // to row 0, column 0, and the ninth, with 8 before it, to row 4, column 0. The order of
        // the calls below is therefore the order on screen.
        grid->addWidget(made, grid->count() / 2, grid->count() % 2);
        return made;
    };
    // Creates a box and registers it with addMirror under the name of a frmMain menu item, so it
    // needs no handler here. The name must match the menu item's exactly.
    const auto mirror = [&](const char *name, const QString &caption, const char *item,
                            MirrorForm form = MirrorForm::Copy) {
        QCheckBox *made = box(name, caption);
        addMirror({made, QStringLiteral("frmMain"), QLatin1String(item), form});
        return made;
    };
    mirror("ckMetric", QStringLiteral("Metric"), "mnuMetric");
    mirror("ckShowMinutes", QStringLiteral("m:ss.zzz"), "mnuShowMinutes");
    mirror("ckGridBorders", QStringLiteral("Grid Borders"), "mnuGridborders");
    mirror("ckShadeRows", QStringLiteral("Shade Rows"), "mnuShadeRows");
    mirror("ckLockDocking", QStringLiteral("Lock Docking"), "mnuDisableDocking", MirrorForm::Click);
    mirror("ckUseAlias", QStringLiteral("Alternate Section Names"), "mnuUseAlternateSectionNames");
    mirror("ckDeltaPercentage", QStringLiteral("Delta %"), "mnuDeltaPercentage");
    mirror("ckSectionRankByPercent", QStringLiteral("Section Rank by %"), "mnuSectionRankByPercent");
    // Kept as a member because RefreshSettings shows or hides it along with its menu item. Its
    // grid cell is fixed, so hiding it does not move the other boxes.
    ckExcludeOtherClasses =
        mirror("ckExcludeOtherClasses", QStringLiteral("Exclude Other Classes"), "mnuExcludeOtherClasses");
    ck01ms = box("ck01ms", QStringLiteral("0.1 ms precision"));
    ckDontLogTelemetry = box("ckDontLogTelemetry", QStringLiteral("Don't Log Telemetry"));
    ckDoubleBuffered = box("ckDoubleBuffered", QStringLiteral("Double Buffer"));

    // The clicked signal comes from the user's clicks and not from setChecked, so showing a state
    // does not write it back. TimeGear can be null, and the click then changes nothing but the
    // box.
    connect(ck01ms, &QCheckBox::clicked, this, [](bool checked) {
        if (TimeGear)
            TimeGear->OptionBoxes.setChecked(FeedOption::TenthMs, checked);
    });
    // The box states the opposite of the setting: checked stores false in LogTelemetry.
    connect(ckDontLogTelemetry, &QCheckBox::clicked, this, [](bool checked) { LogTelemetry = !checked; });
    connect(ckDoubleBuffered, &QCheckBox::clicked, this,
            [](bool checked) { MainForm.Doublebuffered = checked; });

    auto *race = new QGroupBox(QStringLiteral("Time/Distance Race"), group);
    race->setObjectName(QStringLiteral("rdoTimeDistance"));
    auto *raceRow = new QHBoxLayout(race);
    // The two arrays run in parallel: entry i of each gives the menu item and caption of the radio
    // button named rdoTimeDistance followed by i. A new entry must go into both, and the loop's
    // limit must grow with them.
    const char *const items[] = {"mnuTimeDistanceRace", "mnuTimedRace", "mnuDistanceRace"};
    const QString captions[] = {QStringLiteral("Time/Distance Race"), QStringLiteral("Timed Race"),
                                QStringLiteral("Distance Race")};
    for (int i = 0; i < 3; ++i) {
        auto *radio = new QRadioButton(captions[i], race);
        radio->setObjectName(QStringLiteral("rdoTimeDistance%1").arg(i));
        raceRow->addWidget(radio);
        rdoTimeDistance.append(radio);
        addMirror({radio, QStringLiteral("frmMain"), QLatin1String(items[i]), MirrorForm::Click});
    }
    rdoTimeDistance.first()->setChecked(true);
    // The twelve boxes fill rows 0 to 5, so rowCount is 6 and the group takes row 6 across both
    // columns. It has to come after the boxes: one added later would find 13 items, get row 6,
    // column 1, and lie on top of the group.
    grid->addWidget(race, grid->rowCount(), 0, 1, 2);
    return group;
}

QWidget *GeneralTab::createValues()
{
    auto *group = new QGroupBox(QStringLiteral("Values"), this);
    auto *form = new QFormLayout(group);
    const auto edit = [&](const char *name, const QString &label) {
        QLineEdit *made = lineEdit(name, group, 160);
        form->addRow(label, made);
        return made;
    };
    edit("edtLapsToAverage", QStringLiteral("Laps To Average"));
    edit("edtMaxLapTime", QStringLiteral("Max LapTime"))->setText(QStringLiteral("0:00.0000"));
    edtHighlightCar = edit("edtHighlightCar", QStringLiteral("Follow Cars"));
    edit("edtTowThreshold", QStringLiteral("Tow Threshold"));
    edit("edtReportDigits", QStringLiteral("Report Digits"));
    edtRowsToShade = edit("edtRowsToShade", QStringLiteral("Rows to Group"));
    edtSessionFilter = edit("edtSessionFilter", QStringLiteral("Session Filter"));

    // Applied when the box is left, so a half-typed list of cars does not take effect.
    m_setup.onLeave(edtHighlightCar, [this] { setHighlightCar(); });
    // The textEdited signal comes only from the user's typing, not from setText, so these two
    // boxes act on each keystroke but not when RefreshSettings fills them.
    connect(edtRowsToShade, &QLineEdit::textEdited, this, &GeneralTab::UpdateRowsToShade);
    connect(edtSessionFilter, &QLineEdit::textEdited, this, &GeneralTab::edtSessionFilterChange);
    return group;
}

// The boxes are overwritten from the settings, so a folder typed or browsed to but not yet applied
// is replaced by the one in use.
void GeneralTab::RefreshSettings()
{
    setTextQuietly(edtLogPath, LogPath);
    setTextQuietly(edtDatabasePath, DatabasePath);
    // Without an endpoint the address and port boxes keep what they show.
    if (const std::optional<FeedEndpoint> endpoint = m_setup.connection().endpoint())
        setConnection(endpoint->address, endpoint->port);
    refreshColors();
    setTextQuietly(edtHighlightCar, FollowedCars);
    setTextQuietly(edtRowsToShade, QString::number(RowsToShade));
    // The filter is held in the feed's text form and converted for display; edtSessionFilterChange
    // converts the other way.
    setTextQuietly(edtSessionFilter, fromFeedText(SessionFilter));
    if (QAction *exclude = m_setup.main().menuItem(QStringLiteral("mnuExcludeOtherClasses")))
        ckExcludeOtherClasses->setVisible(exclude->isVisible());
    SetupPage::RefreshSettings();
}

// Each label is painted as a sample of its setting: the colour read now becomes its background,
// and the text colour is adjusted to suit.
void GeneralTab::refreshColors()
{
    for (const Swatch &swatch : std::as_const(m_swatches)) {
        const TColor background = swatch.color();
        QPalette palette = swatch.label->palette();
        palette.setColor(QPalette::Window, ToQColor(background));
        if (swatch.label == labAnnouncements) {
            const QListView *list = m_setup.main().lstAnnouncements;
            swatch.label->setFont(list->font());
            palette.setColor(QPalette::WindowText, list->palette().color(QPalette::Text));
        } else {
            // The label's present text colour goes into the choice together with the new
            // background, so the result can depend on what an earlier refresh left there.
            const TColor text = ColorValue(palette.color(QPalette::WindowText));
            palette.setColor(QPalette::WindowText, ToQColor(SwatchTextColor(background, text)));
        }
        // The palette edited above is a copy; the label changes only when it is set back.
        swatch.label->setPalette(palette);
    }
}

// Reads the precision option again on each showing, as it is held by TimeGear and not by this
// page. Without a TimeGear the box keeps its last state.
void GeneralTab::pageShown()
{
    if (TimeGear) {
        const QSignalBlocker blocker(ck01ms);
        ck01ms->setChecked(TimeGear->OptionBoxes.isChecked(FeedOption::TenthMs));
    }
}

// The only place on this page where the two folder settings change; Browse and setFolders alter
// just the boxes.
void GeneralTab::applySettings()
{
    LogPath = edtLogPath->text();
    DatabasePath = edtDatabasePath->text();
}

QAbstractButton *GeneralTab::defaultButton() const
{
    return btnApply;
}

void GeneralTab::setFolders(const QString &logPath, const QString &databasePath)
{
    setTextQuietly(edtLogPath, logPath);
    setTextQuietly(edtDatabasePath, databasePath);
}

// Only shows the values. Nothing is connected or stored until applyConnection compares the boxes
// with the connection's endpoint.
void GeneralTab::setConnection(const QString &address, const QString &port)
{
    {
        const QSignalBlocker blocker(edtAddress);
        edtAddress->setEditText(address);
    }
    setTextQuietly(edtPort, port);
}

void GeneralTab::applyConnection()
{
    const QString address = edtAddress->currentText();
    const std::optional<FeedEndpoint> current = m_setup.connection().endpoint();
    if (address.isEmpty() || !current)
        return;
    const FeedEndpoint typed{address, edtPort->text()};
    // The comparison comes first, so leaving a box without a change does not call moveTo and the
    // connection is left alone. Changing only the port, say 50003 to 50004, makes the two differ
    // and calls moveTo; when that returns false, the error below is logged and shown.
    if (typed == *current || m_setup.connection().moveTo(typed))
        return;
    const QString error = QStringLiteral("The feed server could not be stored in ") + SettingsFileBase +
                          QStringLiteral(".ini.");
    LogFile().writeError(QStringLiteral("SaveServerSettings"), error);
    Dialogs::current().showError(error);
}

bool GeneralTab::saveAddressHistory()
{
    const QString address = edtAddress->currentText();
    if (address.isEmpty())
        return true;
    // The list in the box is updated first and then written out from there. If the write fails,
    // the box still holds the new order for as long as the page lives.
    setAddressHistory(UpdatedAddressHistory(addressHistory(), address));
    QString error;
    if (WriteAddressHistory(AddressHistoryFile(DataFolder), addressHistory(), &error))
        return true;
    LogFile().writeError(QStringLiteral("ServerAddress"), error);
    Dialogs::current().showError(error);
    return false;
}

void GeneralTab::UpdateConnectionSettings()
{
    // The endpoint is tested here as well as in applyConnection, because saveAddressHistory does
    // not test it and would otherwise store the address with no connection to use it.
    if (edtAddress->currentText().isEmpty() || !m_setup.connection().endpoint())
        return;
    applyConnection();
    // Must run before the box is reset below, as it takes the typed address from the box.
    saveAddressHistory();
    // Asked for again because applyConnection may have moved the connection. The box ends up with
    // the address the connection reports, which can differ from the typed one when the move
    // failed.
    if (const std::optional<FeedEndpoint> endpoint = m_setup.connection().endpoint()) {
        const QSignalBlocker blocker(edtAddress);
        edtAddress->setEditText(endpoint->address);
    }
}

// Replaces the list with the file's entries and leaves the shown address as it was, so reading the
// history does not switch servers.
void GeneralTab::readAddressHistory()
{
    const QString text = edtAddress->currentText();
    setAddressHistory(ReadAddressHistory(AddressHistoryFile(DataFolder)));
    const QSignalBlocker blocker(edtAddress);
    edtAddress->setEditText(text);
}

// The items of the box are the page's only copy of the history, from top to bottom in the order in
// which they are saved.
QStringList GeneralTab::addressHistory() const
{
    QStringList items;
    for (int i = 0; i < edtAddress->count(); ++i)
        items.append(edtAddress->itemText(i));
    return items;
}

void GeneralTab::setAddressHistory(const QStringList &history)
{
    const QSignalBlocker blocker(edtAddress);
    // Saved first because clear empties the edit text and addItems on an empty box selects its
    // first entry. Without the restore, a new history would replace the address being typed.
    const QString text = edtAddress->currentText();
    edtAddress->clear();
    edtAddress->addItems(history);
    edtAddress->setEditText(text);
}

void GeneralTab::deleteHistoryEntry()
{
    const QString text = edtAddress->currentText();
    // Only an entry equal to the whole text, case included, is removed. A partly typed address
    // matches nothing and the list stays as it is.
    const int index = edtAddress->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return;
    const QSignalBlocker blocker(edtAddress);
    edtAddress->removeItem(index);
    // Removing the current item makes the box show a neighbouring entry, so the text is put back.
    // Only the list has changed here; the history file is written by saveAddressHistory.
    edtAddress->setEditText(text);
}

// Drops the input waiting in the buffer and sets the processed count back to 0, so that counting
// starts again along with the emptied buffer.
void GeneralTab::btnResetInputClick()
{
    LiveInputBuffer.clear();
    if (TimeGear)
        TimeGear->ProcessedCount = 0;
}

void GeneralTab::btnLaunchTSClick()
{
    QWidget *bridge = m_setup.main().programWindow(QStringLiteral("frmOdranModule"));
    if (!bridge)
        return;
    bridge->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Changing a window flag makes Qt hide the window, so show has to come after setWindowFlag
    // even if the window was already open.
    bridge->show();
    bridge->raise();
}

// Looks the window up at the moment of the call. The button does not follow by itself, so this has
// to be called again after the window is created or destroyed.
void GeneralTab::showBridgeButton()
{
    const bool bridge = m_setup.main().programWindow(QStringLiteral("frmOdranModule")) != nullptr;
    btnLaunchTS->setEnabled(bridge);
    btnLaunchTS->setVisible(bridge);
}

// A cancelled dialog returns no folder and leaves the box alone. The result ends in exactly one
// added slash when it has none: "C:/Logs" becomes "C:/Logs/", while "C:/" stays as it is.
void GeneralTab::chooseFolder(QLineEdit *edit, const QString &title)
{
    if (const std::optional<QString> folder = Dialogs::current().chooseFolder(title, edit->text()))
        edit->setText(folder->endsWith(u'/') ? *folder : *folder + u'/');
}

void GeneralTab::cleanFolder(QLineEdit *edit, const QString &question, const QStringList &masks)
{
    const QString folder = edit->text();
    // A folder that CleanupFolderProblem objects to stops here, before any file is listed or the
    // user is asked.
    if (const QString problem = CleanupFolderProblem(folder); !problem.isEmpty()) {
        Dialogs::current().showError(problem);
        return;
    }
    // The list is made before the question, so the number shown is the number handed to
    // DeleteFiles. A file that appears while the question is open is not in it.
    const QStringList files = FilesToClean(folder, masks, sparedFiles());
    if (!Dialogs::current().confirm(question + QStringLiteral("\n\n%1 file(s) in ").arg(files.size()) +
                                    folder))
        return;
    DeleteFiles(files, [this](const QString &caption) { m_setup.setWindowTitle(caption); });
}

// Names the files in use that a clean-up must leave: the program's own log, the files of the
// session and weather databases, and the raw log. It is built anew for each clean-up, because the
// open files can change; a missing database or raw log adds nothing.
QStringList GeneralTab::sparedFiles() const
{
    TfrmMain &main = m_setup.main();
    QStringList spared{LogFile().fileName()};
    if (const SessionDatabase *database = main.sessionDatabase())
        spared << DatabaseFilesOf(database->fileName()) << DatabaseFilesOf(database->weatherFileName());
    if (const RawLog *log = main.rawLog())
        spared << log->fileName();
    return spared;
}

// The text is stored before setTeamCar is called, so that call already sees the new list.
void GeneralTab::setHighlightCar()
{
    FollowedCars = edtHighlightCar->text();
    m_setup.main().setTeamCar(false);
}

// Runs on each keystroke. Text that RowsToShadeFromText cannot use leaves the last good number in
// force, and the box keeps what was typed.
void GeneralTab::UpdateRowsToShade()
{
    if (const std::optional<qint32> rows = RowsToShadeFromText(edtRowsToShade->text()))
        RowsToShade = *rows;
}

void GeneralTab::edtSessionFilterChange()
{
    // Must come before StoreSessionFilter, which is given only the settings file's name and not
    // the filter. The caption it returns goes on the menu item, if there is one.
    SessionFilter = SessionFilterFromText(edtSessionFilter->text());
    const QString caption = StoreSessionFilter(SettingsFileBase);
    if (QAction *item = m_setup.main().menuItem(QStringLiteral("mnuFilterSession")))
        item->setText(caption);
}
