#include "platform/Dialogs.h"

#include "platform/TextLog.h"

#include <atomic>

namespace {

// Stands in while no service is installed: the question goes to the log, the cautious answer comes back.
class HeadlessDialogs : public Dialogs
{
public:
    Button message(const QString &title, const QString &text, Icon, Buttons buttons) override
    {
        // Picks No for a Yes/No question, so confirm returns false when there is no display.
        const Button answer = cautiousAnswer(buttons);
        LogFile().writeLine(QStringLiteral("Message without a display: ") + title + QStringLiteral(": ") +
                            text);
        return answer;
    }
    std::optional<QString> input(const QString &title, const QString &prompt, const QString &, bool) override
    {
        LogFile().writeLine(QStringLiteral("Input box without a display: ") + title + QStringLiteral(": ") +
                            prompt);
        return std::nullopt;
    }
    std::optional<QString> openFile(const FileQuestion &question) override { return noFile(question); }
    std::optional<QString> saveFile(const FileQuestion &question) override { return noFile(question); }
    bool choosePrinter(QPrinter &, const PrintQuestion &question) override
    {
        LogFile().writeLine(QStringLiteral("Print question without a display: ") + question.title);
        return false;
    }

private:
    static std::optional<QString> noFile(const FileQuestion &question)
    {
        LogFile().writeLine(QStringLiteral("File question without a display: ") + question.title);
        return std::nullopt;
    }
};

HeadlessDialogs &headless()
{
    static HeadlessDialogs instance;
    return instance;
}

// Atomic, so the service can be swapped while another thread looks it up.
std::atomic<Dialogs *> &installed()
{
    static std::atomic<Dialogs *> current{nullptr};
    return current;
}

} // namespace

Dialogs::~Dialogs() = default;

// Turns "Images|*.bmp;*.png|All|*.*" into "Images (*.bmp *.png)" and "All (*.*)". A last part
// without a partner is dropped, so an empty filter gives an empty list.
QStringList FileDialogFilters(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString masks = parts[i + 1];
        filters.append(parts[i] + QStringLiteral(" (") + masks.replace(u';', u' ') + u')');
    }
    return filters;
}

std::optional<qint32> Dialogs::chooseColor(const QString &, qint32)
{
    return std::nullopt;
}

std::optional<Dialogs::Font> Dialogs::chooseFont(const QString &, const Font &)
{
    return std::nullopt;
}

std::optional<QString> Dialogs::chooseFolder(const QString &, const QString &)
{
    return std::nullopt;
}

bool Dialogs::choosePrinter(QPrinter &, const PrintQuestion &)
{
    return false;
}

void Dialogs::showMessage(const QString &text)
{
    message(QString(), text, Icon::None, Button::Ok);
}

void Dialogs::showError(const QString &text)
{
    message(QString(), text, Icon::Error, Button::Ok);
}

bool Dialogs::confirm(const QString &text, const QString &title)
{
    return message(title, text, Icon::Question, Button::Yes | Button::No) == Button::Yes;
}

// This default ignores the time limit and waits for an answer like any other question.
bool Dialogs::timedQuestion(const QString &text, int, const QString &title)
{
    return confirm(text, title);
}

QString Dialogs::inputBox(const QString &title, const QString &prompt, const QString &defaultText)
{
    // Cancelling returns the default text, so callers cannot tell it from accepting the default.
    return input(title, prompt, defaultText).value_or(defaultText);
}

Dialogs::Button Dialogs::cautiousAnswer(Buttons buttons)
{
    for (const Button button : {Button::No, Button::Cancel, Button::Ok}) {
        if (buttons.testFlag(button))
            return button;
    }
    // With none of the three on offer, the lowest button bit that is set wins; no buttons at all
    // gives None.
    for (int bit = 0; bit < 16; ++bit) {
        const auto button = static_cast<Button>(1 << bit);
        if (buttons.testFlag(button))
            return button;
    }
    return Button::None;
}

Dialogs &Dialogs::current()
{
    Dialogs *dialogs = installed().load();
    return dialogs ? *dialogs : headless();
}

Dialogs *Dialogs::setCurrent(Dialogs *dialogs)
{
    // Returns the previous service so the caller can put it back. Nothing is deleted here: the
    // caller keeps the installed object alive while it is in use.
    return installed().exchange(dialogs);
}
