#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

class FileReadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The lines of a UTF-16 text file: little-endian unless it starts with the big-endian byte-order mark;
// the mark is skipped, the text ends at the first zero character, lines end at CR LF, CR or LF. A last
// odd byte is ignored. Throws FileReadError when the file cannot be read.
QStringList LoadUtf16TextFile(const QString &fileName);

// Swaps the two bytes of every character up to the terminating zero character, in place.
void SwapUtf16ByteOrder(char16_t *text);
