/*
 * Collects the program's version strings and turns them into display lines. ProgramVersionBlock
 * supplies name and value pairs, and ReadVersionInfo looks them up through a fixed table of
 * labels. The table, not the block, sets the order of the lines.
 */
#include "common/VersionInfo.h"

#include "common/ProgramFiles.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

struct VersionLabel
{
    const char *name;
    const char *label;
};

// The names must match those of the block exactly, including case. A row without an entry in the
// block, such as Author for the program's own block, gives no line.
constexpr VersionLabel Labels[] = {
    {"CompanyName", "Company Name"},
    {"FileDescription", "Description"},
    {"FileVersion", "File Version"},
    {"InternalName", "Internal Name"},
    {"LegalCopyright", "Copyright"},
    {"LegalTradeMarks", "TradeMarks"},
    {"OriginalFilename", "Original File Name"},
    {"ProductName", "Product Name"},
    {"ProductVersion", "Product Version"},
    {"Comments", "Comments"},
    {"Author", "Author"},
};

qsizetype blockSize(const QList<VersionString> &block)
{
    // Stored as UTF-16 names and values, each closed by a null character.
    qsizetype size = 0;
    // InternalName with the value abc counts (12 + 3 + 2) * 2 = 34 bytes; the 2 stands for the two
    // closing nulls.
    for (const VersionString &entry : block)
        size += (entry.name.size() + entry.value.size() + 2) * 2;
    return size;
}

} // namespace

QList<VersionString> ProgramVersionBlock()
{
    // The path serves twice, for the file version text and for the original file name; the other
    // values are fixed when the program is built.
    const QString program = QCoreApplication::applicationFilePath();
    return {
        {QStringLiteral("CompanyName"), QStringLiteral(TT_PROGRAM_COMPANY)},
        {QStringLiteral("FileDescription"), QStringLiteral(TT_PROGRAM_DESCRIPTION)},
        {QStringLiteral("FileVersion"), GetFileVersionText(program)},
        {QStringLiteral("InternalName"), QStringLiteral(TT_PROGRAM_NAME)},
        {QStringLiteral("OriginalFilename"), QFileInfo(program).fileName()},
        {QStringLiteral("ProductName"), QStringLiteral(TT_PROGRAM_DESCRIPTION)},
        {QStringLiteral("ProductVersion"), QStringLiteral(TT_PROGRAM_VERSION)},
    };
}

bool ReadVersionInfo(QStringList &lines, const QList<VersionString> &block)
{
    lines.clear();
    if (block.isEmpty()) {
        lines.append(QStringLiteral("Version Info not found"));
        return true;
    }
    // The size counts the values as stored, including blanks that are trimmed from the lines
    // below.
    lines.append(QStringLiteral("Size = ") + QString::number(blockSize(block)));
    for (const VersionLabel &label : Labels) {
        for (const VersionString &entry : block) {
            if (entry.name != QLatin1String(label.name))
                continue;
            const QString value = entry.value.trimmed();
            if (!value.isEmpty())
                lines.append(QLatin1String(label.label) + QStringLiteral(" = ") + value);
            // The first entry of a name decides: if it is blank, the label gets no line even when
            // a later entry has a value.
            break;
        }
    }
    return true;
}
