#pragma once

#include "platform/Dialogs.h"

#include <QList>
#include <QMutex>
#include <QQueue>
#include <functional>

// Dialogs for tests: answers from queued replies and records every question asked. With no reply queued,
// a message gets the cautious answer and an input box is cancelled.
class ScriptedDialogs : public Dialogs
{
public:
    enum class Kind { Message, Input, OpenFile, SaveFile, Color, Font, Folder, Print };
    // The answer to a print question: sets the printer up as the user would in the dialog, then OK.
    using PrinterAnswer = std::function<void(QPrinter &)>;
    struct Question
    {
        Kind kind;
        QString title;
        QString text; // the message, or the prompt of an input box
        Icon icon = Icon::None;
        Buttons buttons;
        QString defaultText; // the proposed text or file name
        FileQuestion file = {};
        int timeoutMs = 0; // a timed question's time limit; 0 for any other
        PrintQuestion print = {};
    };

    void queueButton(Button answer);
    // The next timed question is left unanswered until its time is up (a message would take the cautious
    // answer).
    void queueNoAnswer() { queueButton(Button::None); }
    void queueInput(std::optional<QString> answer);
    void queueFile(std::optional<QString> answer); // for the next open-file, save-file or folder question
    void queueColor(std::optional<qint32> answer);
    void queueFont(std::optional<Font> answer);
    // For the next print question; none is Cancel, and so is a question with no answer queued.
    void queuePrinter(std::optional<PrinterAnswer> answer);

    Button message(const QString &title, const QString &text, Icon icon, Buttons buttons) override;
    bool timedQuestion(const QString &text, int ms, const QString &title = {}) override;
    std::optional<QString> input(const QString &title, const QString &prompt, const QString &text,
                                 bool hidden = false) override;
    std::optional<QString> openFile(const FileQuestion &question) override;
    std::optional<QString> saveFile(const FileQuestion &question) override;
    // Records the title as the question's text.
    std::optional<qint32> chooseColor(const QString &title, qint32 initial) override;
    // Records the title as the question's text and the initial family as its proposed text.
    std::optional<Font> chooseFont(const QString &title, const Font &initial) override;
    // Records the title as the question's text and the start folder as its proposed text.
    std::optional<QString> chooseFolder(const QString &title, const QString &start) override;
    // Records the title as the question's text and the proposed PDF file as its proposed text.
    bool choosePrinter(QPrinter &printer, const PrintQuestion &question) override;

    QList<Question> questions() const;
    // The texts of the questions asked, in order.
    QStringList texts() const;
    int pendingReplies() const;
    void clear();

private:
    std::optional<QString> askFile(Kind kind, const FileQuestion &question);

    mutable QMutex m_mutex;
    QQueue<Button> m_buttons;
    QQueue<std::optional<QString>> m_inputs;
    QQueue<std::optional<QString>> m_files;
    QQueue<std::optional<qint32>> m_colors;
    QQueue<std::optional<Font>> m_fonts;
    QQueue<std::optional<PrinterAnswer>> m_printers;
    QList<Question> m_questions;
};
