#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

namespace feedsim {

// Every field of a `$` line is separated by the broken bar of code page 1252.
inline constexpr char FieldSeparator = '\xA6';

// Simulation time: 10 ticks per millisecond internally, whatever time base the feed is written in.
using SimTime = qint64;
inline constexpr SimTime SimTicksPerMs = 10;
inline constexpr SimTime SimTicksPerSecond = 1000 * SimTicksPerMs;

// One line of the feed with the simulation time at which the timing system sends it.
struct FeedLine
{
    SimTime time = 0;
    QByteArray bytes; // "$X¦...¦..." followed by CR LF
};

// Builds one `$` line field by field in the encodings the decoder reads.
class FeedLineBuilder
{
public:
    explicit FeedLineBuilder(QByteArrayView head);

    // Text as it is, with the separator, CR and LF (which would break the framing) turned into blanks.
    FeedLineBuilder &text(QByteArrayView value);
    // Upper-case hexadecimal without leading zeros; negative values as 32-bit two's complement.
    FeedLineBuilder &hex(qint64 value);
    // Like hex, with negative values as 64-bit two's complement.
    FeedLineBuilder &hex64(qint64 value);
    FeedLineBuilder &dec(qint64 value);
    // Fixed-point decimal with "." whatever the locale.
    FeedLineBuilder &fixed(double value, int decimals);
    FeedLineBuilder &empty();

    // The finished line with its CR LF.
    QByteArray finish();

private:
    void separator() { m_line.append(FieldSeparator); }

    QByteArray m_line;
};

QByteArray hexText(qint64 value);

} // namespace feedsim
