/*
 * Edits the title row of a board's grid and reads the field files that fill it. Inserting,
 * deleting and choosing a field keep the caller's carColumn in step with the "Nr" title, whereas
 * SetScoreboardTitles replaces the titles without touching that number, so its caller has to find
 * the column again. ReadScoreboardFields screens a file before handing its path to the parser.
 */
#include "windows/reports/scoreboard/ScoreboardColumnEdit.h"

#include "platform/FieldsFile.h"
#include "ui/grid/GridModel.h"

#include <QFile>

namespace {

const QString CarTitle = QStringLiteral("Nr");

// The titles from `from` on moved one place; the car column follows its title.
void recordCarColumn(const GridModel &grid, int from, int &carColumn)
{
    // If the range holds no such title, carColumn keeps its value; if it holds several, the last
    // one wins.
    for (int column = std::max(from, 0); column < grid.columnCount(); ++column)
        if (grid.title(column) == CarTitle)
            carColumn = column;
}

} // namespace

int InsertScoreboardColumn(GridModel &grid, int clickedColumn, int &carColumn)
{
    const int at =
        clickedColumn < 0 || clickedColumn > grid.columnCount() ? grid.columnCount() : clickedColumn;
    grid.insertColumn(at);
    // The new column sits at `at`, so shifted titles start one further on. With "Nr" in column 2,
    // an insert at 1 makes carColumn 3.
    recordCarColumn(grid, at + 1, carColumn);
    return at;
}

void DeleteScoreboardColumn(GridModel &grid, int column, int &carColumn)
{
    if (column < 0 || column >= grid.columnCount())
        return;
    grid.removeColumn(column);
    // The right-hand neighbour now occupies the deleted index, so the search starts there.
    recordCarColumn(grid, column, carColumn);
}

bool ApplyChosenField(GridModel &grid, int column, const QString &text, const QStringList &fieldCodes,
                      int &carColumn)
{
    if (column < 0 || column >= grid.columnCount())
        return false;
    if (text.isEmpty() || !fieldCodes.contains(text, Qt::CaseInsensitive)) {
        DeleteScoreboardColumn(grid, column, carColumn);
        return false;
    }
    grid.setTitle(column, text);
    if (text == CarTitle)
        carColumn = column;
    return true;
}

QStringList ScoreboardChooserCodes(const QStringList &tableFields)
{
    QStringList codes = tableFields;
    codes << QStringLiteral("POS") << QStringLiteral("LD");
    codes.sort(Qt::CaseInsensitive);
    return codes;
}

void SetScoreboardTitles(GridModel &grid, const QStringList &lines, bool fullWidth)
{
    const int count = fullWidth ? ScoreboardFieldColumns : int(lines.size());
    GridUpdate update(grid);
    grid.setColumnCount(count);
    for (int column = 0; column < count; ++column) {
        const bool given = column < lines.size();
        // A blank marks a line that was given but empty, while an empty string marks padding
        // beyond the lines.
        grid.setTitle(column, !given                    ? QString()
                              : lines[column].isEmpty() ? QStringLiteral(" ")
                                                        : lines[column]);
    }
}

std::optional<QStringList> ReadScoreboardFields(const QString &path, QString *error)
{
    constexpr qint64 MaxBytes = 1024 * 1024;
    const auto refuse = [&](const QString &reason) -> std::optional<QStringList> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("%1: %2").arg(path, file.errorString()));
    // Checked before readAll, so an oversized file is not loaded into memory.
    if (file.size() > MaxBytes)
        return refuse(QStringLiteral("%1 is larger than 1 MiB").arg(path));
    const QByteArray bytes = file.readAll();
    // UTF-16 text holds NUL bytes for plain ASCII letters, so a byte order mark exempts the file
    // from the NUL test.
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    // A NUL-bearing file is no list of field codes: a binary picked by mistake.
    if (!utf16 && bytes.contains('\0'))
        return refuse(QStringLiteral("%1 holds NUL bytes").arg(path));
    return ReadFieldsFile(path, {MaxBytes, ScoreboardFieldColumns}, error);
}
