#pragma once

#include "platform/Dialogs.h"

class QWidget;

// Dialogs as Qt message and input boxes, owned by the main window. Questions asked from another thread
// are carried to the GUI thread and wait there for the answer.
class QtDialogs : public Dialogs
{
public:
    explicit QtDialogs(QWidget *parent = nullptr);

    Button message(const QString &title, const QString &text, Icon icon, Buttons buttons) override;
    bool timedQuestion(const QString &text, int ms, const QString &title = {}) override;
    std::optional<QString> input(const QString &title, const QString &prompt, const QString &text,
                                 bool hidden = false) override;
    std::optional<QString> openFile(const FileQuestion &question) override;
    std::optional<QString> saveFile(const FileQuestion &question) override;
    std::optional<qint32> chooseColor(const QString &title, qint32 initial) override;
    std::optional<Font> chooseFont(const QString &title, const Font &initial) override;
    std::optional<QString> chooseFolder(const QString &title, const QString &start) override;
    bool choosePrinter(QPrinter &printer, const PrintQuestion &question) override;

    static QString defaultTitle();

private:
    template <typename Result, typename Ask> Result onGuiThread(Ask ask);
    std::optional<QString> askFile(const FileQuestion &question, bool save);

    QWidget *m_parent;
};
