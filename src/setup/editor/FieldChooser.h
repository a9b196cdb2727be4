#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The results columns as the Session Results page offers them: the codes the grid shows, left to right, and
// the catalogue codes it does not show, in catalogue order. The grid's title row is the only store; the
// chooser only works out what the two lists hold and what a change of them asks of the grid.
class FieldChooser
{
public:
    // The empty-titled columns a refresh deletes, each index counted after the deletions before it. A grid
    // of one column keeps it even when its title is empty.
    static QList<int> EmptyColumns(const QStringList &titles);

    // Both lists from the grid's titles: a code used by two columns is listed once (letter case ignored).
    void refresh(const QStringList &titles);

    const QStringList &selected() const { return m_selected; }
    const QStringList &available() const { return m_available; }

    // The code joins the end of the selected list and leaves the available one.
    void add(const QString &code);
    // The selected code at that position leaves its list; a catalogue code goes back to the available list
    // in catalogue order, any other code ("TOP_5", "BS_T1", one typed in the grid) is gone. Gives the code.
    QString remove(int position);
    // The selected code moves one place (step -1 or +1); false when it cannot.
    bool move(int position, int step);

private:
    void makeAvailable(const QString &code);

    QStringList m_selected;
    QStringList m_available;
};

// The code of a "TOP_" column for the count typed; empty when nothing was typed.
QString TopLapsCode(const QString &typed);

// A per-section column: its kind ("BL_", "BLD_", "BS_", "BSD_", any letter case, kept as typed) followed by
// the section's name as typed.
struct SectionFieldCode
{
    enum Outcome { Code, NeedType, NeedSection };
    Outcome outcome = Code;
    QString code;
};
SectionFieldCode SectionField(const QString &type, const QString &section);
// The kinds offered in the field type box.
const QStringList &SectionFieldTypes();

// What a results column shows, as the page's hint for its code: the code, " - ", and its meaning; a code
// the program does not describe is its own hint.
QString FieldHint(const QString &code);
