#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class GridModel;

// The user's edits of a board's column set: the title row of its grid, each title a field code. The data
// rows follow at the next refresh. `carColumn` is the board's column titled "Nr": an edit that moves that
// title records its new place; one that removes it leaves the number until the board looks for it again.

// Columns a fields file or a copied title row gives a board at most.
inline constexpr int ScoreboardFieldColumns = 50;

// An empty column in front of `clickedColumn`, or at the end for a negative one; its index.
int InsertScoreboardColumn(GridModel &grid, int clickedColumn, int &carColumn);
void DeleteScoreboardColumn(GridModel &grid, int column, int &carColumn);

// What the field chooser left in a column: a code of the list (in any letter case, kept as typed) becomes
// its title; an empty or unknown text removes the column. False when the column went.
bool ApplyChosenField(GridModel &grid, int column, const QString &text, const QStringList &fieldCodes,
                      int &carColumn);

// The codes the field chooser lists: the table's fields, "POS" and "LD", sorted.
QStringList ScoreboardChooserCodes(const QStringList &tableFields);

// Lines of a fields file or a copied title row as the board's titles: an empty line becomes one blank.
// With `fullWidth` the grid first gets 50 columns with empty titles and lines beyond them are dropped;
// without it the grid takes as many columns as lines. Widths stay.
void SetScoreboardTitles(GridModel &grid, const QStringList &lines, bool fullWidth);

// The lines of a ".fields" file: none, with the reason, for a file that cannot be read, is over 1 MiB or
// holds NUL bytes; only its first 50 lines.
std::optional<QStringList> ReadScoreboardFields(const QString &path, QString *error = nullptr);
