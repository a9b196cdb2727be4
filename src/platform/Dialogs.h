#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>
#include <optional>

class QPrinter;

// The one way code below the windows asks or tells the user something: message boxes and input boxes.
// The program installs the widget implementation at start-up; tests install ScriptedDialogs. Until one is
// installed, a headless stand-in logs every question and gives the cautious answer, so a missing display
// never stalls the feed or a test.
class Dialogs
{
public:
    enum class Icon { None, Information, Warning, Error, Question };
    enum class Button {
        None = 0,
        Ok = 0x1,
        Cancel = 0x2,
        Yes = 0x4,
        No = 0x8,
        Abort = 0x10,
        Retry = 0x20,
        Ignore = 0x40,
        YesToAll = 0x80,
        NoToAll = 0x100,
        Close = 0x200,
        All = 0x400, // "All", as in "include all of them"
    };
    Q_DECLARE_FLAGS(Buttons, Button)

    // An open-file or save-file question. The filter is "name|mask|name|mask" ("Session File|*.bin|All
    // Files|*.*"); the folder and the file name are proposed; a save adds the default suffix ("bin") to a
    // name typed without one.
    struct FileQuestion
    {
        QString title;
        QString filter;
        QString folder;
        QString fileName;
        QString defaultSuffix;
    };

    // A font as the font question shows and answers it: family, size in points and styles.
    struct Font
    {
        QString family;
        int pointSize = 0;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strikeOut = false;

        bool operator==(const Font &) const = default;
    };

    // The print dialog (the system's print queues and printing to a PDF file, paper, orientation, copies),
    // or the printer setup dialog, which only chooses and whose button reads "OK". The file name is the
    // PDF file proposed for printing to a file.
    struct PrintQuestion
    {
        QString title;
        QString fileName;
        bool setup = false;
    };

    virtual ~Dialogs();

    // A modal message with the given buttons; the button the user chose (closing the box counts as the
    // cautious answer, see cautiousAnswer()).
    virtual Button message(const QString &title, const QString &text, Icon icon, Buttons buttons) = 0;
    // A modal input box; no value when the user cancelled. Hidden asks for a password-style entry.
    virtual std::optional<QString> input(const QString &title, const QString &prompt, const QString &text,
                                         bool hidden = false) = 0;

    // The chosen file's full path; no value when the user cancelled.
    virtual std::optional<QString> openFile(const FileQuestion &question) = 0;
    virtual std::optional<QString> saveFile(const FileQuestion &question) = 0;
    // A colour chooser starting from a colour ($00BBGGRR, as the settings store colours); no value when the
    // user cancelled. Without a screen nothing is chosen.
    virtual std::optional<qint32> chooseColor(const QString &title, qint32 initial);
    // A font chooser starting from a font; no value when the user cancelled. Without a screen nothing is
    // chosen.
    virtual std::optional<Font> chooseFont(const QString &title, const Font &initial);
    // A folder chooser starting in a folder; the chosen folder, or no value when the user cancelled. Without
    // a screen nothing is chosen.
    virtual std::optional<QString> chooseFolder(const QString &title, const QString &start);
    // The print question on the printer, which starts as it stands and is left as the user set it; false
    // when the user cancelled (the printer is then as it was). Without a screen nothing is chosen.
    virtual bool choosePrinter(QPrinter &printer, const PrintQuestion &question);

    void showMessage(const QString &text);
    void showError(const QString &text);
    // A Yes/No confirmation; true on Yes.
    bool confirm(const QString &text, const QString &title = {});
    // A Yes/No question that closes itself when nobody answers within `ms` milliseconds; that counts as No.
    // True on Yes. Services that cannot close a box by themselves ask it as confirm() does.
    virtual bool timedQuestion(const QString &text, int ms, const QString &title = {});
    // The text typed, or the given default when cancelled.
    QString inputBox(const QString &title, const QString &prompt, const QString &defaultText);

    // The answer a box gives when nobody can click: No, else Cancel, else Ok, else the first button offered.
    static Button cautiousAnswer(Buttons buttons);

    static Dialogs &current();
    // Installs a service (nullptr: the headless stand-in); returns the one installed before.
    static Dialogs *setCurrent(Dialogs *dialogs);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Dialogs::Buttons)

// A "name|mask|name|mask" filter as file dialogs take it: "name (mask)" entries; a mask may hold several
// patterns separated by ";", which become blanks.
QStringList FileDialogFilters(const QString &filter);

// Installs a Dialogs service for the lifetime of the scope and restores the previous one after it.
class DialogsScope
{
public:
    explicit DialogsScope(Dialogs &dialogs)
        : m_previous(Dialogs::setCurrent(&dialogs))
    {
    }
    ~DialogsScope() { Dialogs::setCurrent(m_previous); }
    DialogsScope(const DialogsScope &) = delete;
    DialogsScope &operator=(const DialogsScope &) = delete;

private:
    Dialogs *m_previous;
};
