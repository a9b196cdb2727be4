/*
 * Lets a supporter walk a client's folders and answers the client's file dialog with the chosen
 * path. The constructor asks for the drives; their reply fills the drive box and requests the
 * first listing. From there a change of drive, a typed path, Up or a double click on a folder goes
 * through Navigate, and ListReply replaces the rows and FCurrent. OkClick puts the choice into
 * FResult and accepts, and the finished signal makes answer() send it. Replies come later than
 * their requests, so their handlers are wrapped by whileAlive.
 */
#include "remote/widgets/TRemoteBrowseForm.h"

#include "remote/widgets/TRemoteSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

enum Column { NameColumn, SizeColumn, ModifiedColumn };
// Also the mark by which the handlers tell a folder row from a file row: a file shows a formatted
// number in that column, which cannot equal this text.
const QString DirText = QStringLiteral("<DIR>");
// What RemoteClosed ends the window with: neither accepted nor rejected.
constexpr int AbortResult = 3;

// "/data" becomes "/data/", "/data/" stays as it is and an empty path becomes "/".
QString withDelimiter(const QString &path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

// Enter in the path edit goes to the typed folder instead of pressing Open.
class PathEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    // While this is empty, Enter is handled as in a plain line edit.
    std::function<void()> onEnter;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onEnter) {
            // The event is not passed on and stays accepted, so it does not travel up to the
            // dialog, where Enter would press the default button.
            onEnter();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
};

} // namespace

bool CompareBrowseEntries(const TBrowseEntry &a, const TBrowseEntry &b)
{
    if (a.Dir != b.Dir)
        return a.Dir;
    // Names that differ in case alone, such as "Log" and "log", count as equal, and std::sort
    // leaves the order of such a pair open.
    return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
}

QString BrowseSizeText(qint64 size)
{
    QLocale locale;
    // The C locale leaves group separators out by default, so that option is cleared on this copy.
    // Which separator appears still follows the locale.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(size);
}

TRemoteBrowseForm::TRemoteBrowseForm(TRemoteCore &ASupport, int AClientId, qint64 ADlg, const QString &ATitle,
                                     const QString &AClientName)
    : QDialog(nullptr)
    , FSupport(ASupport)
    , FClientId(AClientId)
    , FDlg(ADlg)
{
    setObjectName(QStringLiteral("RemoteBrowseForm"));
    // Qt deletes the window once it is closed, so a pointer kept elsewhere goes stale.
    setAttribute(Qt::WA_DeleteOnClose);
    // The mark makes TRemoteSupport leave this window out of mirroring, so clicks and typing here
    // are not repeated at the client.
    TRemoteSupport::MarkSupportForm(this);
    setWindowTitle(QStringLiteral("Remote file dialog on %1 - %2").arg(AClientName, ATitle));
    resize(640, 440);

    auto *path = new PathEdit(this);
    path->onEnter = [this] { Navigate(FPath->text()); };
    FDrives = new QComboBox(this);
    FDrives->setFixedWidth(200);
    FUp = new QPushButton(QStringLiteral("Up"), this);
    FUp->setFixedWidth(50);
    // Push buttons in a dialog are auto-default, so with the focus on Up or Cancel, Enter would
    // press that button and not Open.
    FUp->setAutoDefault(false);
    FPath = path;
    auto *top = new QHBoxLayout;
    top->addWidget(FDrives);
    top->addWidget(FUp);
    top->addWidget(FPath, 1);

    FList = new QTreeWidget(this);
    FList->setColumnCount(3);
    FList->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Modified")});
    FList->setRootIsDecorated(false);
    FList->setSelectionBehavior(QAbstractItemView::SelectRows);
    FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FList->setColumnWidth(NameColumn, 340);
    FList->setColumnWidth(SizeColumn, 90);
    FList->setColumnWidth(ModifiedColumn, 140);
    FList->headerItem()->setTextAlignment(SizeColumn, Qt::AlignRight | Qt::AlignVCenter);

    FName = new QLineEdit(this);
    FStatus = new QLabel(this);
    FOk = new QPushButton(QStringLiteral("Open"), this);
    FOk->setDefault(true);
    FCancel = new QPushButton(QStringLiteral("Cancel"), this);
    FCancel->setAutoDefault(false);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Name:"), this));
    nameRow->addWidget(FName, 1);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(FStatus, 1);
    buttonRow->addWidget(FOk);
    buttonRow->addWidget(FCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(FList, 1);
    layout->addLayout(nameRow);
    layout->addLayout(buttonRow);

    connect(FDrives, &QComboBox::currentIndexChanged, this, &TRemoteBrowseForm::DrivesChange);
    connect(FUp, &QPushButton::clicked, this, &TRemoteBrowseForm::UpClick);
    connect(FList, &QTreeWidget::itemDoubleClicked, this, &TRemoteBrowseForm::ListDblClick);
    connect(FList, &QTreeWidget::itemSelectionChanged, this, &TRemoteBrowseForm::ListSelectItem);
    connect(FOk, &QPushButton::clicked, this, &TRemoteBrowseForm::OkClick);
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Open, Cancel, Esc and RemoteClosed all end in done(), which emits finished, so this one
    // connection serves them all.
    connect(this, &QDialog::finished, this, &TRemoteBrowseForm::answer);

    FStatus->setText(QStringLiteral("Loading drives ..."));
    FSupport.ListDrives(FClientId, whileAlive(&TRemoteBrowseForm::DrivesReply));
}

TRemoteBrowseForm::~TRemoteBrowseForm()
{
    // Replies still under way share this flag; once it is killed their handlers do nothing instead
    // of calling into a deleted window.
    FLife->Kill();
}

// Hidden windows are left out, so one that has finished but is not yet deleted does not count as
// open.
QList<TRemoteBrowseForm *> TRemoteBrowseForm::OpenForms()
{
    QList<TRemoteBrowseForm *> forms;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *form = qobject_cast<TRemoteBrowseForm *>(widget); form && form->isVisible())
            forms.append(form);
    return forms;
}

// The lambda holds its own reference to the life flag, so the flag can be tested even after the
// window is gone; the window itself is touched only when the test passes.
TRemoteReplyProc TRemoteBrowseForm::whileAlive(void (TRemoteBrowseForm::*reply)(bool, const QJsonObject *,
                                                                                const QString &))
{
    return [this, life = FLife, reply](bool Ok, const QJsonObject *Reply, const QString &Err) {
        if (life->GetAlive())
            (this->*reply)(Ok, Reply, Err);
    };
}

void TRemoteBrowseForm::RemoteClosed()
{
    // Set before done(), which emits finished and so runs answer() within the call, where this
    // flag is read.
    FRemoteGone = true;
    done(AbortResult);
}

// A result other than Accepted is sent as a cancel. FResult is still empty then, as OkClick fills
// it right before it accepts.
void TRemoteBrowseForm::answer(int result)
{
    if (!FRemoteGone)
        FSupport.RespondDialog(FClientId, FDlg, FResult, result != QDialog::Accepted);
}

void TRemoteBrowseForm::DrivesReply(bool Ok, const QJsonObject *Reply, const QString &Err)
{
    if (!Ok || !Reply) {
        FStatus->setText(Err);
        return;
    }
    // Adding the first item to an empty box moves its index from -1 to 0, which would request a
    // listing while the box is still being filled. With the signals blocked, the explicit
    // DrivesChange below requests it once.
    const QSignalBlocker blocker(FDrives);
    for (const QJsonValue &value : Reply->value(QStringLiteral("drives")).toArray()) {
        const QJsonObject drive = value.toObject();
        const QString root = JsonStr(drive, QStringLiteral("n"));
        // UpClick stops at these roots. The same text is the item's data, so DrivesChange
        // navigates to the plain root and not to the caption.
        FRoots.append(root);
        FDrives->addItem(
            QStringLiteral("%1  %2 (%3)")
                .arg(root, JsonStr(drive, QStringLiteral("l")), JsonStr(drive, QStringLiteral("t")))
                .trimmed(),
            root);
    }
    if (FDrives->count() > 0) {
        FDrives->setCurrentIndex(0);
        DrivesChange();
    }
}

void TRemoteBrowseForm::DrivesChange()
{
    if (FDrives->currentIndex() >= 0)
        Navigate(FDrives->currentData().toString());
}

// Sends the request and changes nothing but the status line. The rows and FCurrent stay until
// ListReply succeeds, so after a failed listing the old folder is still usable.
void TRemoteBrowseForm::Navigate(const QString &Path)
{
    FStatus->setText(QStringLiteral("Loading ") + Path + QStringLiteral(" ..."));
    FSupport.ListDir(FClientId, Path, whileAlive(&TRemoteBrowseForm::ListReply));
}

void TRemoteBrowseForm::ListReply(bool Ok, const QJsonObject *Reply, const QString &Err)
{
    if (!Ok || !Reply) {
        FStatus->setText(Err);
        return;
    }
    // The path the client reports becomes the current one, whatever was typed in the path edit.
    FCurrent = JsonStr(*Reply, QStringLiteral("path"));
    FPath->setText(FCurrent);
    QList<TBrowseEntry> entries;
    for (const QJsonValue &value : Reply->value(QStringLiteral("entries")).toArray()) {
        const QJsonObject entry = value.toObject();
        entries.append({JsonStr(entry, QStringLiteral("n")), JsonBool(entry, QStringLiteral("d"), false),
                        JsonInt64(entry, QStringLiteral("s")), JsonStr(entry, QStringLiteral("t"))});
    }
    std::sort(entries.begin(), entries.end(), CompareBrowseEntries);
    FList->setUpdatesEnabled(false);
    FList->clear();
    QList<QTreeWidgetItem *> rows;
    for (const TBrowseEntry &entry : std::as_const(entries)) {
        auto *row = new QTreeWidgetItem(
            QStringList{entry.Name, entry.Dir ? DirText : BrowseSizeText(entry.Size), entry.Time});
        row->setTextAlignment(SizeColumn, Qt::AlignRight | Qt::AlignVCenter);
        rows.append(row);
    }
    FList->addTopLevelItems(rows);
    FList->setUpdatesEnabled(true);
    FStatus->setText(QStringLiteral("%1 items").arg(rows.size()));
}

void TRemoteBrowseForm::UpClick()
{
    // A root of the client's allowed folders, or the file system's, is as high as browsing goes.
    if (FCurrent.isEmpty() || FCurrent == u"/" || FRoots.contains(FCurrent))
        return;
    QString folder = FCurrent;
    // Takes off the trailing slash, as QFileInfo::path() would otherwise return the folder itself:
    // "/data/logs/" becomes "/data/logs", its path is "/data" and "/data/" is requested.
    folder.chop(1);
    const QString parent = withDelimiter(QFileInfo(folder).path());
    if (parent != FCurrent)
        Navigate(parent);
}

void TRemoteBrowseForm::ListDblClick(QTreeWidgetItem *item)
{
    if (!item)
        return;
    if (item->text(SizeColumn) == DirText) {
        Navigate(withDelimiter(FCurrent) + item->text(NameColumn));
        return;
    }
    // OkClick reads the name edit, so the row's name has to be there first.
    FName->setText(item->text(NameColumn));
    OkClick();
}

void TRemoteBrowseForm::ListSelectItem()
{
    // The current item can be one that is no longer selected, hence both tests. Selecting a folder
    // leaves the name edit alone, so a typed name survives browsing.
    const QTreeWidgetItem *item = FList->currentItem();
    if (item && item->isSelected() && item->text(SizeColumn) != DirText)
        FName->setText(item->text(NameColumn));
}

// A name in the edit wins over the selected row. One that starts with a slash is taken whole;
// another is joined to the current folder, so "a.ini" in "/data/" gives "/data/a.ini". With the
// edit empty, a selected folder is itself the answer, and with neither the window stays open.
void TRemoteBrowseForm::OkClick()
{
    const QString name = FName->text().trimmed();
    if (!name.isEmpty()) {
        FResult = name.startsWith(u'/') ? name : withDelimiter(FCurrent) + name;
        accept();
        return;
    }
    const QTreeWidgetItem *item = FList->currentItem();
    if (item && item->isSelected() && item->text(SizeColumn) == DirText) {
        FResult = withDelimiter(FCurrent) + item->text(NameColumn);
        accept();
    }
}
