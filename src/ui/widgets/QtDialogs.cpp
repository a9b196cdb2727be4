/*
 * Asks the user through Qt's modal dialogs and turns each answer into the program's own types.
 * Every question is a lambda run by onGuiThread(), so a worker thread may ask too and waits until
 * the dialog closes. A cancelled file, folder, colour, font or text question gives nullopt, a
 * refused printer false, and a message box closed without a choice the cautious answer among its
 * buttons.
 */
#include "ui/widgets/QtDialogs.h"

#include "ui/widgets/FontQuestion.h"
#include "ui/widgets/ModalTimeout.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QThread>

namespace {

QMessageBox::Icon toQt(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::Warning:
        return QMessageBox::Warning;
    case Dialogs::Icon::Error:
        return QMessageBox::Critical;
    case Dialogs::Icon::Question:
        return QMessageBox::Question;
    case Dialogs::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

struct ButtonPair
{
    Dialogs::Button ours;
    QMessageBox::StandardButton qt;
};

// Read in both directions: to add the buttons asked for, and to turn the one clicked back into an
// answer. Button::All has no entry, so message() handles it by itself.
constexpr ButtonPair buttonPairs[] = {
    {Dialogs::Button::Ok, QMessageBox::Ok},           {Dialogs::Button::Cancel, QMessageBox::Cancel},
    {Dialogs::Button::Yes, QMessageBox::Yes},         {Dialogs::Button::No, QMessageBox::No},
    {Dialogs::Button::Abort, QMessageBox::Abort},     {Dialogs::Button::Retry, QMessageBox::Retry},
    {Dialogs::Button::Ignore, QMessageBox::Ignore},   {Dialogs::Button::YesToAll, QMessageBox::YesToAll},
    {Dialogs::Button::NoToAll, QMessageBox::NoToAll}, {Dialogs::Button::Close, QMessageBox::Close},
};

} // namespace

QtDialogs::QtDialogs(QWidget *parent)
    : m_parent(parent)
{
}

QString QtDialogs::defaultTitle()
{
    return QApplication::applicationName();
}

// Runs `ask` on the GUI thread, where widgets must live, and returns its result. On that thread it
// is called directly, since a blocking queued call to one's own thread would deadlock; this also
// lets one question ask another. From elsewhere the caller blocks, which keeps what the lambda
// captured by reference alive. The caller must hold no lock the GUI thread may be waiting for.
template <typename Result, typename Ask> Result QtDialogs::onGuiThread(Ask ask)
{
    if (QThread::currentThread() == qApp->thread())
        return ask();
    Result result{};
    QMetaObject::invokeMethod(
        qApp, [&] { result = ask(); }, Qt::BlockingQueuedConnection);
    return result;
}

Dialogs::Button QtDialogs::message(const QString &title, const QString &text, Icon icon, Buttons buttons)
{
    return onGuiThread<Button>([&] {
        QMessageBox box(toQt(icon), title.isEmpty() ? defaultTitle() : title, text, QMessageBox::NoButton,
                        m_parent);
        for (const ButtonPair &pair : buttonPairs) {
            if (buttons.testFlag(pair.ours))
                box.addButton(pair.qt);
        }
        // No standard button reads "All".
        QPushButton *all = buttons.testFlag(Button::All)
                               ? box.addButton(QStringLiteral("All"), QMessageBox::AcceptRole)
                               : nullptr;
        // Where this answer has a standard button, Escape and the window's close button press it.
        const Button cautious = cautiousAnswer(buttons);
        for (const ButtonPair &pair : buttonPairs) {
            if (pair.ours == cautious)
                box.setEscapeButton(pair.qt);
        }
        box.exec();
        if (all && box.clickedButton() == all)
            return Button::All;
        // A box closed by code has no clicked button: this is then NoButton, which matches no
        // pair, and the cautious answer is returned.
        const QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
        for (const ButtonPair &pair : buttonPairs) {
            if (pair.qt == clicked)
                return pair.ours;
        }
        return cautious;
    });
}

bool QtDialogs::timedQuestion(const QString &text, int ms, const QString &title)
{
    return onGuiThread<bool>([&] {
        // The timer lives on the thread of the box it closes.
        const ModalTimeout timeout(ms);
        // Already on the GUI thread, so message() runs within the timeout's lifetime. Whatever is
        // not a Yes counts as No.
        return message(title, text, Icon::Question, Button::Yes | Button::No) == Button::Yes;
    });
}

std::optional<QString> QtDialogs::input(const QString &title, const QString &prompt, const QString &text,
                                        bool hidden)
{
    return onGuiThread<std::optional<QString>>([&]() -> std::optional<QString> {
        bool ok = false;
        const QString answer =
            QInputDialog::getText(m_parent, title.isEmpty() ? defaultTitle() : title, prompt,
                                  hidden ? QLineEdit::Password : QLineEdit::Normal, text, &ok);
        // An empty text that was accepted is an answer; only the flag tells it from a cancel.
        if (!ok)
            return std::nullopt;
        return answer;
    });
}

std::optional<QString> QtDialogs::openFile(const FileQuestion &question)
{
    return askFile(question, false);
}

std::optional<QString> QtDialogs::saveFile(const FileQuestion &question)
{
    return askFile(question, true);
}

std::optional<QString> QtDialogs::askFile(const FileQuestion &question, bool save)
{
    return onGuiThread<std::optional<QString>>([&]() -> std::optional<QString> {
        QFileDialog dialog(m_parent, question.title.isEmpty() ? defaultTitle() : question.title);
        // Qt's own dialog, a widget of the program, so that remote support can find and answer it.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // Set after the choice of dialog above: Qt wants that option before the dialog's other
        // properties.
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setNameFilters(FileDialogFilters(question.filter));
        dialog.setDefaultSuffix(question.defaultSuffix);
        // The folder comes before the file name, as a name without a path is looked up in the
        // dialog's current folder.
        if (!question.folder.isEmpty())
            dialog.setDirectory(question.folder);
        if (!question.fileName.isEmpty())
            dialog.selectFile(question.fileName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().first();
    });
}

std::optional<qint32> QtDialogs::chooseColor(const QString &title, qint32 initial)
{
    return onGuiThread<std::optional<qint32>>([&]() -> std::optional<qint32> {
        // Settings hold colours as $00BBGGRR: red in the lowest byte.
        const QColor start(initial & 0xFF, (initial >> 8) & 0xFF, (initial >> 16) & 0xFF);
        const QColor chosen = QColorDialog::getColor(start, m_parent, title);
        if (!chosen.isValid())
            return std::nullopt;
        // Packed the way `initial` was unpacked, with the top byte zero. 0x00FF8000 is red 0,
        // green 128 and blue 255, and accepted unchanged it comes back as the same number.
        return qint32(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
    });
}

std::optional<QString> QtDialogs::chooseFolder(const QString &title, const QString &start)
{
    return onGuiThread<std::optional<QString>>([&]() -> std::optional<QString> {
        const QString chosen = QFileDialog::getExistingDirectory(m_parent, title, start);
        if (chosen.isEmpty())
            return std::nullopt;
        return chosen;
    });
}

std::optional<Dialogs::Font> QtDialogs::chooseFont(const QString &title, const Font &initial)
{
    return onGuiThread<std::optional<Font>>([&]() -> std::optional<Font> {
        bool chosen = false;
        // A cancelled dialog returns the initial font, so only the flag tells whether one was
        // chosen.
        const QFont font = QFontDialog::getFont(&chosen, FromDialogFont(initial), m_parent, title);
        return chosen ? std::optional<Font>(ToDialogFont(font)) : std::nullopt;
    });
}

bool QtDialogs::choosePrinter(QPrinter &printer, const PrintQuestion &question)
{
    return onGuiThread<bool>([&] {
        // The dialog works on the caller's printer itself and writes the choices into it when
        // accepted, while a caller on another thread waits.
        QPrintDialog dialog(&printer, m_parent);
        dialog.setWindowTitle(question.title.isEmpty() ? defaultTitle() : question.title);
        // Every page prints: the program's pages know no page ranges.
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        // Qt proposes a file of its own for printing to a file while a print queue is chosen; the program
        // proposes the file of the question whatever is chosen.
        auto *file = dialog.findChild<QLineEdit *>(QStringLiteral("filename"));
        // A dialog without a line edit of that name keeps its own proposal. The text is set before
        // exec(), so the user can still change it.
        if (file && !question.fileName.isEmpty())
            file->setText(question.fileName);
        if (question.setup) {
            // Accepting a setup question prints nothing yet, so its button reads "OK".
            auto *buttons = dialog.findChild<QDialogButtonBox *>();
            if (QPushButton *ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr)
                ok->setText(QStringLiteral("OK"));
        }
        return dialog.exec() == QDialog::Accepted;
    });
}
