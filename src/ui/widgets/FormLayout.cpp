/*
 * Saves a window and its named controls to an ini file and puts them back. Both ways walk the list
 * from controlsOf, and saveControl and restoreControl choose by type how a control maps to keys,
 * so the two must stay in step. Simple values go in the window's section under the control's
 * object name, while labels, panels and checkable lists have a section of their own. A read
 * generally takes the present state as its default, so a key the file lacks leaves that value as
 * it was. Further functions move windows onto the desktop and turn font styles and combo lists
 * into stored values.
 */
#include "ui/widgets/FormLayout.h"

#include "platform/IniFile.h"
#include "platform/TPulTimer.h"
#include "ui/widgets/MenuChecks.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>

namespace {

const QString CrLf = QStringLiteral("<CRLF>");

// Colours as the settings files keep them: $00BBGGRR.
qint64 colorValue(const QColor &color)
{
    // Red lies in the lowest byte: red 255, green 128 and blue 0 give 255 + 32768 = 33023. Alpha
    // is not stored.
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

QColor colorFromValue(qint64 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

void writeFont(IniFile &file, const QString &section, const QWidget *widget)
{
    const QFont font = widget->font();
    file.writeString(section, QStringLiteral("FontName"), font.family());
    // A font set in pixels has a point size of -1, which is written as it is and which readFont
    // then passes over.
    file.writeInteger(section, QStringLiteral("FontSize"), font.pointSize());
    file.writeInteger(section, QStringLiteral("FontStyle"), FontStyleBits(font));
    file.writeInteger(section, QStringLiteral("FontColor"),
                      colorValue(widget->palette().color(widget->foregroundRole())));
}

// Sets only what differs, so a widget whose font or colour the file does not change keeps following its
// parent's (and the theme's).
void readFont(const IniFile &file, const QString &section, QWidget *widget)
{
    QFont font = widget->font();
    font.setFamily(file.readString(section, QStringLiteral("FontName"), font.family()));
    const int size = file.readInteger(section, QStringLiteral("FontSize"), font.pointSize());
    if (size > 0)
        font.setPointSize(size);
    SetFontStyleBits(font, file.readInteger(section, QStringLiteral("FontStyle"), FontStyleBits(font)));
    if (font != widget->font())
        widget->setFont(font);
    const QColor color = widget->palette().color(widget->foregroundRole());
    const QColor stored =
        colorFromValue(file.readInt64(section, QStringLiteral("FontColor"), colorValue(color)));
    if (stored != color) {
        QPalette palette = widget->palette();
        palette.setColor(widget->foregroundRole(), stored);
        widget->setPalette(palette);
    }
}

// Label alignment as stored: 0 left, 1 right, 2 centre.
int alignmentValue(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignRight)
        return 1;
    return alignment & Qt::AlignHCenter ? 2 : 0;
}

// Just the horizontal part is stored, so the caller passes in the vertical part to keep. Values
// other than 1 and 2 give left.
Qt::Alignment alignmentFromValue(int value, Qt::Alignment vertical)
{
    const Qt::Alignment horizontal = value == 1   ? Qt::AlignRight
                                     : value == 2 ? Qt::AlignHCenter
                                                  : Qt::AlignLeft;
    return horizontal | vertical;
}

// One checkable item is enough. The "checkList" property marks a list that is still empty, so that
// restoreCheckList can fill it from the file.
bool isCheckList(const QListWidget *list)
{
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->flags() & Qt::ItemIsUserCheckable)
            return true;
    }
    return list->property("checkList").toBool();
}

// A plain named frame: the panels that group a window's controls.
bool isPanel(const QObject *object)
{
    // An exact match of the class, not a cast: labels and splitters also derive from QFrame and
    // would pass a qobject_cast.
    return object->metaObject() == &QFrame::staticMetaObject;
}

// The window's own controls in creation order; another window inside it (docked) keeps its own layout.
void collectControls(QObject *parent, const QWidget *window, QObjectList &controls)
{
    for (QObject *child : parent->children()) {
        if (auto *widget = qobject_cast<QWidget *>(child)) {
            // A window found inside is skipped with its whole subtree. Menus are windows to Qt
            // too, but they are walked so that their actions are reached.
            const bool ownWindow = qobject_cast<QMainWindow *>(widget) || qobject_cast<QDialog *>(widget) ||
                                   (widget->isWindow() && !qobject_cast<QMenu *>(widget));
            if (ownWindow && widget != window)
                continue;
        }
        controls.append(child);
        collectControls(child, window, controls);
    }
}

QObjectList controlsOf(QWidget *window)
{
    QObjectList controls;
    collectControls(window, window, controls);
    return controls;
}

// The splitter's first handle as a position along its orientation.
int firstHandlePosition(const QSplitter *splitter)
{
    const QList<int> sizes = splitter->sizes();
    return sizes.isEmpty() ? 0 : sizes.first();
}

void saveControl(QObject *object, IniFile &file, const QString &section, bool saveLabels)
{
    const QString name = object->objectName();
    // The object name is the key, so an unnamed control has no place in the file.
    if (name.isEmpty())
        return;
    if (auto *action = qobject_cast<QAction *>(object)) {
        if (action->isCheckable())
            file.writeBool(section, name, action->isChecked());
    } else if (auto *check = qobject_cast<QCheckBox *>(object)) {
        file.writeBool(section, name, check->isChecked());
    } else if (auto *edit = qobject_cast<QLineEdit *>(object)) {
        file.writeString(section, name, edit->text());
    } else if (auto *timer = qobject_cast<QTimer *>(object)) {
        file.writeInteger(section, name, timer->interval());
    } else if (auto *pulTimer = qobject_cast<TPulTimer *>(object)) {
        file.writeInteger(section, name, pulTimer->interval());
    } else if (auto *group = qobject_cast<QButtonGroup *>(object)) {
        // The button's place in the group, or -1 when none is checked. Restoring depends on the
        // buttons being added in the same order.
        file.writeInteger(section, name, group->buttons().indexOf(group->checkedButton()));
    } else if (auto *radio = qobject_cast<QRadioButton *>(object)) {
        file.writeBool(section, name, radio->isChecked());
    } else if (auto *list = qobject_cast<QListWidget *>(object); list && isCheckList(list)) {
        // The list has a section to itself with the item texts as keys; clearing it first drops
        // items that are no longer in the list.
        file.eraseSection(name);
        for (int i = 0; i < list->count(); ++i)
            file.writeBool(name, list->item(i)->text(), list->item(i)->checkState() == Qt::Checked);
    } else if (auto *combo = qobject_cast<QComboBox *>(object)) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items.append(combo->itemText(i));
        // The items and the current text are kept apart, as an editable combo can show a text that
        // is none of its items.
        file.writeString(section, name + QStringLiteral("_Items"), ComboItemsSetting(items));
        file.writeString(section, name + QStringLiteral("_Text"), combo->currentText());
    } else if (auto *label = qobject_cast<QLabel *>(object)) {
        if (!saveLabels)
            return;
        WriteBounds(file, name, label->geometry());
        file.writeString(name, QStringLiteral("Caption"), label->text());
        file.writeInteger(name, QStringLiteral("Alignment"), alignmentValue(label->alignment()));
        writeFont(file, name, label);
    } else if (auto *splitter = qobject_cast<QSplitter *>(object)) {
        const bool vertical = splitter->orientation() == Qt::Vertical;
        const int position = firstHandlePosition(splitter);
        // Just the first handle is kept: a side-by-side splitter whose first pane is 200 wide
        // writes _Left 200 and _Top 0.
        file.writeInteger(section, name + QStringLiteral("_Align"), vertical ? 1 : 3);
        file.writeInteger(section, name + QStringLiteral("_Top"), vertical ? position : 0);
        file.writeInteger(section, name + QStringLiteral("_Left"), vertical ? 0 : position);
    } else if (isPanel(object)) {
        auto *panel = static_cast<QWidget *>(object);
        WriteBounds(file, name, panel->geometry());
        file.writeInteger(name, QStringLiteral("Alignment"), 2);
        writeFont(file, name, panel);
    }
}

void restoreComboBox(QComboBox *combo, const IniFile &file, const QString &section)
{
    const QString name = combo->objectName();
    const QStringList items =
        ComboItemsFromSetting(file.readString(section, name + QStringLiteral("_Items")));
    // Refilling and selecting would otherwise send change signals as if the user had picked an
    // item.
    const QSignalBlocker blocker(combo);
    if (!items.isEmpty()) {
        combo->clear();
        combo->addItems(items);
    }
    const QString text = file.readString(section, name + QStringLiteral("_Text"), combo->currentText());
    const int index = combo->findText(text, Qt::MatchExactly);
    // A text that is no item gives index -1 and so no selection; an editable combo can then still
    // show it as typed text.
    combo->setCurrentIndex(index);
    if (index < 0 && combo->isEditable())
        combo->setEditText(text);
}

void restoreCheckList(QListWidget *list, const IniFile &file)
{
    const QString section = list->objectName();
    // An empty list is built from the keys of its section. A list that has items keeps them, and
    // keys without an item are ignored.
    if (list->count() == 0) {
        for (const QString &key : file.keys(section)) {
            auto *item = new QListWidgetItem(key, list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        const bool checked = file.readBool(section, item->text(), item->checkState() == Qt::Checked);
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

void restoreSplitter(QSplitter *splitter, const IniFile &file, const QString &section)
{
    const QString name = splitter->objectName();
    const bool vertical = splitter->orientation() == Qt::Vertical;
    const int position =
        file.readInteger(section, name + (vertical ? QStringLiteral("_Top") : QStringLiteral("_Left")),
                         firstHandlePosition(splitter));
    QList<int> sizes = splitter->sizes();
    if (sizes.size() < 2 || position < 0)
        return;
    int total = 0;
    for (int size : sizes)
        total += size;
    // The second pane takes up the difference and later panes keep their sizes: with 100, 300, 200
    // and a position of 150 the second gets 600 - 150 - 200 = 250. A position of 500 would leave
    // -100, so the second pane stops at 0.
    sizes[0] = position;
    sizes[1] = qMax(
        0, total - position - [&] {
            int rest = 0;
            for (int i = 2; i < sizes.size(); ++i)
                rest += sizes[i];
            return rest;
        }());
    splitter->setSizes(sizes);
}

void restoreControl(QObject *object, const IniFile &file, const QString &section, bool restoreLabels,
                    bool restoreControlLayout)
{
    const QString name = object->objectName();
    if (name.isEmpty())
        return;
    if (auto *action = qobject_cast<QAction *>(object)) {
        if (!action->isCheckable())
            return;
        // The "Menu" section is the fallback: a value in the window's own section wins, then one
        // in "Menu", then the present state.
        bool checked = file.readBool(QStringLiteral("Menu"), name, action->isChecked());
        action->setChecked(file.readBool(section, name, checked));
    } else if (auto *check = qobject_cast<QCheckBox *>(object)) {
        // Signals are held back here, so toggled handlers do not run; actions, line edits and
        // radio buttons are set with their signals on.
        const QSignalBlocker blocker(check);
        check->setChecked(file.readBool(section, name, check->isChecked()));
    } else if (auto *edit = qobject_cast<QLineEdit *>(object)) {
        edit->setText(file.readString(section, name, edit->text()));
    } else if (auto *timer = qobject_cast<QTimer *>(object)) {
        timer->setInterval(file.readInteger(section, name, timer->interval()));
    } else if (auto *pulTimer = qobject_cast<TPulTimer *>(object)) {
        // Clamped before the cast: a stored -5 becomes 0, not 4294967291.
        pulTimer->setInterval(quint32(qMax(0, file.readInteger(section, name, int(pulTimer->interval())))));
    } else if (auto *group = qobject_cast<QButtonGroup *>(object)) {
        const QList<QAbstractButton *> buttons = group->buttons();
        const int index = file.readInteger(section, name, buttons.indexOf(group->checkedButton()));
        // A saved -1 stands for no checked button; it and an index past the end leave the group as
        // it is.
        if (index >= 0 && index < buttons.size())
            buttons.at(index)->setChecked(true);
    } else if (auto *radio = qobject_cast<QRadioButton *>(object)) {
        radio->setChecked(file.readBool(section, name, radio->isChecked()));
    } else if (auto *list = qobject_cast<QListWidget *>(object); list && isCheckList(list)) {
        restoreCheckList(list, file);
    } else if (auto *combo = qobject_cast<QComboBox *>(object)) {
        restoreComboBox(combo, file, section);
    } else if (auto *label = qobject_cast<QLabel *>(object)) {
        if (!restoreLabels)
            return;
        label->setGeometry(ReadBounds(file, name, label->geometry()));
        label->setText(file.readString(name, QStringLiteral("Caption"), label->text()));
        label->setAlignment(alignmentFromValue(
            file.readInteger(name, QStringLiteral("Alignment"), alignmentValue(label->alignment())),
            label->alignment() & Qt::AlignVertical_Mask));
        readFont(file, name, label);
    } else if (auto *splitter = qobject_cast<QSplitter *>(object)) {
        if (restoreControlLayout)
            restoreSplitter(splitter, file, section);
    } else if (isPanel(object)) {
        auto *panel = static_cast<QWidget *>(object);
        if (restoreControlLayout)
            panel->setGeometry(ReadBounds(file, name, panel->geometry()));
        readFont(file, name, panel);
    }
}

// The window's place in another: a page of a tab widget names the tab widget, anything else its parent.
void writeDocking(QWidget *window, IniFile &file, const QString &section)
{
    // A top-level window can still have a parent, its owner, so isWindow decides whether it counts
    // as docked.
    QWidget *parent = window->isWindow() ? nullptr : window->parentWidget();
    file.writeBool(section, QStringLiteral("Docked"), parent != nullptr);
    if (!parent)
        return;
    // QTabWidget keeps its pages in an inner QStackedWidget, so the tab widget is the page's
    // grandparent.
    auto *tabs =
        qobject_cast<QStackedWidget *>(parent) ? qobject_cast<QTabWidget *>(parent->parentWidget()) : nullptr;
    file.writeString(section, QStringLiteral("DockSite"), tabs ? tabs->objectName() : parent->objectName());
    file.writeString(section, QStringLiteral("DockParentClass"),
                     tabs ? QStringLiteral("TTabSheet") : QStringLiteral("TPanel"));
}

int borderStyle(const QWidget *window)
{
    const Qt::WindowFlags flags = window->windowFlags();
    if (flags & Qt::FramelessWindowHint)
        return 0;
    // The whole type is compared, not a bit, since Qt::Tool includes the bits of Qt::Dialog. The
    // frameless test above wins over both: a frameless tool window gives 0.
    if (window->windowType() == Qt::Tool)
        return 5;
    if (window->windowType() == Qt::Dialog)
        return 3;
    return 2;
}

} // namespace

void WriteBounds(IniFile &file, const QString &section, const QRect &bounds)
{
    file.writeInteger(section, QStringLiteral("Top"), bounds.top());
    file.writeInteger(section, QStringLiteral("Left"), bounds.left());
    file.writeInteger(section, QStringLiteral("Width"), bounds.width());
    file.writeInteger(section, QStringLiteral("Height"), bounds.height());
}

QRect ReadBounds(const IniFile &file, const QString &section, const QRect &bounds)
{
    return QRect(file.readInteger(section, QStringLiteral("Left"), bounds.left()),
                 file.readInteger(section, QStringLiteral("Top"), bounds.top()),
                 file.readInteger(section, QStringLiteral("Width"), bounds.width()),
                 file.readInteger(section, QStringLiteral("Height"), bounds.height()));
}

bool SaveFormLayout(QWidget *window, IniFile &file, bool saveBounds, bool saveLabels)
{
    WriteFormLayout(window, file, saveBounds, saveLabels);
    return file.flush();
}

void WriteFormLayout(QWidget *window, IniFile &file, bool saveBounds, bool saveLabels)
{
    const QString section = window->objectName();
    writeDocking(window, file, section);
    if (saveBounds) {
        // The normal bounds, read without taking the window out of its state.
        QRect bounds = window->isMaximized() || window->isMinimized() ? window->normalGeometry() : QRect();
        // Also the ordinary case: a window that is neither maximised nor minimised gets the null
        // rectangle from the line above.
        if (!bounds.isValid())
            bounds = window->geometry();
        WriteBounds(file, section, bounds);
        file.writeInteger(section, QStringLiteral("FormStyle"),
                          window->windowFlags() & Qt::WindowStaysOnTopHint ? 3 : 0);
        file.writeInteger(section, QStringLiteral("BorderStyle"), borderStyle(window));
        // A minimised window is stored as 0, so it comes back in its normal state with its normal
        // bounds.
        file.writeInteger(section, QStringLiteral("WindowState"), window->isMaximized() ? 2 : 0);
        file.writeInteger(section, QStringLiteral("BorderWidth"), window->contentsMargins().left());
    }
    writeFont(file, section, window);
    file.writeInteger(section, QStringLiteral("Color"),
                      colorValue(window->palette().color(window->backgroundRole())));
    file.writeBool(section, QStringLiteral("Visible"), window->isVisible());
    for (QObject *control : controlsOf(window))
        saveControl(control, file, section, saveLabels);
}

void RestoreFormLayout(QWidget *window, const IniFile &file, bool keepOnDesktop, bool restoreLabels,
                       bool restoreControlLayout)
{
    const QString section = window->objectName();
    const QRect bounds = ReadBounds(file, section, window->geometry());
    // Client-area bounds both ways, so a window does not creep by its frame at every save and restore.
    if (bounds != window->geometry())
        window->setGeometry(bounds);
    const bool onTop = window->windowFlags() & Qt::WindowStaysOnTopHint;
    // Changing a window flag makes Qt hide the window until it is shown again, so the flag is
    // touched only when it differs.
    if ((file.readInteger(section, QStringLiteral("FormStyle"), onTop ? 3 : 0) == 3) != onTop)
        window->setWindowFlag(Qt::WindowStaysOnTopHint, !onTop);
    const int state = file.readInteger(section, QStringLiteral("WindowState"), window->isMaximized() ? 2 : 0);
    // Set after the bounds, so that they stay the size a maximised window returns to.
    window->setWindowState(state == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
    // The window's font and colours come before the controls', since readFont compares a label
    // with what it inherits from the window.
    readFont(file, section, window);
    const QColor color = window->palette().color(window->backgroundRole());
    const QColor stored = colorFromValue(file.readInt64(section, QStringLiteral("Color"), colorValue(color)));
    if (stored != color) {
        QPalette palette = window->palette();
        palette.setColor(window->backgroundRole(), stored);
        window->setPalette(palette);
    }
    if (keepOnDesktop)
        KeepFormOnDesktop(window);
    for (QObject *control : controlsOf(window))
        restoreControl(control, file, section, restoreLabels, restoreControlLayout);
}

QRect KeepOnDesktop(QRect bounds, const QRect &desktop)
{
    // The top left corner decides, so a window may still reach over the right or bottom edge. On a
    // desktop 1080 high, where bottom() is 1079, a window 300 high with its top at 1200 moves to
    // 1079 + 1 - 300 = 780.
    if (bounds.top() < desktop.top())
        bounds.moveTop(desktop.top());
    if (bounds.top() > desktop.bottom())
        bounds.moveTop(desktop.bottom() + 1 - bounds.height());
    if (bounds.left() < desktop.left())
        bounds.moveLeft(desktop.left());
    if (bounds.left() > desktop.right())
        bounds.moveLeft(desktop.right() + 1 - bounds.width());
    return bounds;
}

void KeepFormOnDesktop(QWidget *window)
{
    QRect desktop;
    // The union is the rectangle around all screens, so with screens of unequal size it can hold
    // areas that no screen shows.
    for (const QScreen *screen : QGuiApplication::screens())
        desktop |= screen->geometry();
    if (desktop.isEmpty())
        return;
    const QRect bounds = window->geometry();
    const QRect kept = KeepOnDesktop(bounds, desktop);
    if (kept != bounds)
        window->setGeometry(kept);
}

QRect WithinDesktop(QRect bounds, const QRect &desktop)
{
    // Right and bottom are pulled in first, so left and top win when the window is too large. On a
    // desktop 1920 wide a window 300 wide at 1800 goes to 1620; one 2000 wide at 100 goes to -80
    // and then to 0, hanging over on the right.
    bounds.moveRight(std::min(bounds.right(), desktop.right()));
    bounds.moveBottom(std::min(bounds.bottom(), desktop.bottom()));
    bounds.moveLeft(std::max(bounds.left(), desktop.left()));
    bounds.moveTop(std::max(bounds.top(), desktop.top()));
    return bounds;
}

void BringFormOnDesktop(QWidget *window)
{
    QRect desktop;
    // Unlike KeepFormOnDesktop, this measures the area left free by task bars, and below it takes
    // the window with its frame.
    for (const QScreen *screen : QGuiApplication::screens())
        desktop |= screen->availableGeometry();
    if (desktop.isEmpty())
        return;
    const QRect frame = window->frameGeometry();
    const QRect kept = WithinDesktop(frame, desktop);
    // move places the corner of the frame, so the frame rectangle fits as it is; the size is not
    // changed.
    if (kept != frame)
        window->move(kept.topLeft());
}

int FontStyleBits(const QFont &font)
{
    // Bold and underlined together give 1 + 4 = 5.
    return (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) |
           (font.strikeOut() ? 8 : 0);
}

void SetFontStyleBits(QFont &font, int style)
{
    font.setBold(style & 1);
    font.setItalic(style & 2);
    font.setUnderline(style & 4);
    font.setStrikeOut(style & 8);
}

QString ComboItemsSetting(const QStringList &items)
{
    QString value;
    // Each item ends with the mark, the last one too: "a" and "b" give "a<CRLF>b<CRLF>", and an
    // empty last item is not lost.
    for (const QString &item : items)
        value += item + CrLf;
    return value;
}

QStringList ComboItemsFromSetting(const QString &value)
{
    if (value.trimmed().isEmpty())
        return {};
    // Commas divide when there is no mark, or none before the closing one: in "10,20<CRLF>" the
    // mark is at 5 and 6 > 11 - 7 holds, giving 10 and 20. In "a,b<CRLF>c<CRLF>" it is at 3 and 4
    // > 16 - 7 fails, so "a,b" stays one item. A text that starts with a comma is not divided at
    // commas.
    const qsizetype firstBreak = value.indexOf(CrLf);
    QString text = value;
    // A hand-typed comma list, or one saved item that holds commas: the commas divide the items. The
    // trailing "<CRLF>" of the saved form is dropped first so the last item does not keep it as text.
    if ((firstBreak < 0 || firstBreak + 1 > value.size() - 7) && value.indexOf(QLatin1Char(',')) >= 1) {
        if (text.endsWith(CrLf))
            text.chop(CrLf.size());
        text.replace(QLatin1Char(','), QLatin1Char('\n'));
    } else {
        text.replace(CrLf, QStringLiteral("\n"));
    }
    QStringList items = text.split(QLatin1Char('\n'));
    // The text ended with a divider, so split leaves an empty last piece that was no item.
    if (text.endsWith(QLatin1Char('\n')))
        items.removeLast();
    return items;
}
