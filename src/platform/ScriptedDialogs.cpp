/*
 * Stands in for real dialogs by answering from queues filled beforehand and recording what was
 * asked. Each question is logged first and then takes the oldest answer from the queue for its
 * sort; open, save and folder questions share one queue, so their answers must be queued in the
 * order the questions come. With an empty queue a message gets the cautious answer, a timed
 * question counts as No and the choosers and input boxes count as cancelled. One mutex guards the
 * queues and the log, so questions may come from several threads.
 */
#include "platform/ScriptedDialogs.h"

void ScriptedDialogs::queueButton(Button answer)
{
    QMutexLocker lock(&m_mutex);
    m_buttons.enqueue(answer);
}

// A queued empty optional means that the user cancelled, which lets a script cancel one box and
// answer the next.
void ScriptedDialogs::queueInput(std::optional<QString> answer)
{
    QMutexLocker lock(&m_mutex);
    m_inputs.enqueue(std::move(answer));
}

void ScriptedDialogs::queueFile(std::optional<QString> answer)
{
    QMutexLocker lock(&m_mutex);
    m_files.enqueue(std::move(answer));
}

std::optional<QString> ScriptedDialogs::openFile(const FileQuestion &question)
{
    return askFile(Kind::OpenFile, question);
}

std::optional<QString> ScriptedDialogs::saveFile(const FileQuestion &question)
{
    return askFile(Kind::SaveFile, question);
}

std::optional<QString> ScriptedDialogs::askFile(Kind kind, const FileQuestion &question)
{
    QMutexLocker lock(&m_mutex);
    // The box has no text apart from its title, so the title is passed for both and texts() has
    // something to return for it.
    m_questions.append(Question{kind, question.title, question.title, Icon::None, Button::None,
                                question.fileName, question});
    return m_files.isEmpty() ? std::nullopt : m_files.dequeue();
}

Dialogs::Button ScriptedDialogs::message(const QString &title, const QString &text, Icon icon,
                                         Buttons buttons)
{
    QMutexLocker lock(&m_mutex);
    m_questions.append(Question{Kind::Message, title, text, icon, buttons, QString()});
    // A queued button is returned as it is, without a check that the box offered it.
    return m_buttons.isEmpty() ? cautiousAnswer(buttons) : m_buttons.dequeue();
}

// Nothing waits here: the time is only recorded with the question. Any queued button is used up,
// and all but Yes count as No.
bool ScriptedDialogs::timedQuestion(const QString &text, int ms, const QString &title)
{
    QMutexLocker lock(&m_mutex);
    const Buttons buttons = Button::Yes | Button::No;
    m_questions.append(Question{Kind::Message, title, text, Icon::Question, buttons, QString(), {}, ms});
    return !m_buttons.isEmpty() && m_buttons.dequeue() == Button::Yes;
}

// The prompt is logged as the question's text and the proposed entry beside it; whether the entry
// was to be hidden is not recorded.
std::optional<QString> ScriptedDialogs::input(const QString &title, const QString &prompt,
                                              const QString &text, bool)
{
    QMutexLocker lock(&m_mutex);
    m_questions.append(Question{Kind::Input, title, prompt, Icon::None, Button::None, text});
    return m_inputs.isEmpty() ? std::nullopt : m_inputs.dequeue();
}

void ScriptedDialogs::queueColor(std::optional<qint32> answer)
{
    QMutexLocker lock(&m_mutex);
    m_colors.enqueue(answer);
}

std::optional<qint32> ScriptedDialogs::chooseColor(const QString &title, qint32 initial)
{
    QMutexLocker lock(&m_mutex);
    m_questions.append(
        Question{Kind::Color, title, title, Icon::None, Button::None, QString::number(initial)});
    return m_colors.isEmpty() ? std::nullopt : m_colors.dequeue();
}

std::optional<QString> ScriptedDialogs::chooseFolder(const QString &title, const QString &start)
{
    QMutexLocker lock(&m_mutex);
    m_questions.append(Question{Kind::Folder, title, title, Icon::None, Button::None, start});
    // Folder answers come from the queue that queueFile() fills.
    return m_files.isEmpty() ? std::nullopt : m_files.dequeue();
}

void ScriptedDialogs::queueFont(std::optional<Font> answer)
{
    QMutexLocker lock(&m_mutex);
    m_fonts.enqueue(std::move(answer));
}

std::optional<Dialogs::Font> ScriptedDialogs::chooseFont(const QString &title, const Font &initial)
{
    QMutexLocker lock(&m_mutex);
    // Of the starting font only the family is logged, not its size or styles.
    m_questions.append(Question{Kind::Font, title, title, Icon::None, Button::None, initial.family});
    return m_fonts.isEmpty() ? std::nullopt : m_fonts.dequeue();
}

void ScriptedDialogs::queuePrinter(std::optional<PrinterAnswer> answer)
{
    QMutexLocker lock(&m_mutex);
    m_printers.enqueue(std::move(answer));
}

bool ScriptedDialogs::choosePrinter(QPrinter &printer, const PrintQuestion &question)
{
    std::optional<PrinterAnswer> answer;
    {
        // The lock covers just the logging and the taking of the answer, and ends with this block.
        QMutexLocker lock(&m_mutex);
        m_questions.append(Question{Kind::Print,
                                    question.title,
                                    question.title,
                                    Icon::None,
                                    Button::None,
                                    question.fileName,
                                    {},
                                    0,
                                    question});
        if (!m_printers.isEmpty())
            answer = m_printers.dequeue();
    }
    // The answer runs unlocked: it may ask this service something itself.
    if (!answer)
        return false;
    // Three outcomes are possible: no answer or a queued empty optional cancels, an empty function
    // accepts the printer as it stands, and a real one sets the printer up before the dialog
    // counts as accepted.
    if (*answer)
        (*answer)(printer);
    return true;
}

QList<ScriptedDialogs::Question> ScriptedDialogs::questions() const
{
    // The list is copied under the lock, so the caller can go through it while further questions
    // arrive.
    QMutexLocker lock(&m_mutex);
    return m_questions;
}

QStringList ScriptedDialogs::texts() const
{
    QMutexLocker lock(&m_mutex);
    QStringList result;
    for (const Question &question : m_questions)
        result.append(question.text);
    return result;
}

int ScriptedDialogs::pendingReplies() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_buttons.size() + m_inputs.size() + m_files.size() + m_fonts.size() + m_printers.size());
}

// Drops the recorded questions along with the unused answers, so one object can serve several
// scripts in turn.
void ScriptedDialogs::clear()
{
    QMutexLocker lock(&m_mutex);
    m_buttons.clear();
    m_inputs.clear();
    m_files.clear();
    m_colors.clear();
    m_fonts.clear();
    m_printers.clear();
    m_questions.clear();
}
