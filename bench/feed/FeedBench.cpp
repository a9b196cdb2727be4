/*
 * Measures how fast raw feed bytes are cut into messages, first alone and then with the
 * dispatcher's work on top. One generated text of a million lines serves all the benchmarks and is
 * fed in socket-sized pieces, so lines are often split between two pieces and the buffer has to
 * carry the rest over. The dispatch runs differ only in the session filter, which makes their
 * times directly comparable.
 */
#include "feed/TTimeGear.h"
#include "session/ModelGlobals.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int LineCount = 1000000;
// The size of one socket read that the input thread appends to the buffer.
constexpr qsizetype ChunkSize = 4096;

// A race feed's mix: mostly crossings, sections and telemetry, a lap now and then, a heartbeat a second.
QByteArray syntheticFeed()
{
    // The literals are broken after some separators because a hex escape swallows every hex digit
    // that follows: "\xa6" joined to "182.4" would be read as one oversized escape.
    const char *const templates[] = {
        "$L\xa6N\xa6%1\xa6R1\xa6%2\xa6SF\xa6%3\xa6G\xa6T",
        "$S\xa6N\xa6%1\xa6R1\xa6%2\xa6S1\xa6%3\xa6%3\xa6G",
        "$P\xa6N\xa6%1\xa6R1\xa6%2\xa6%3\xa6"
        "182.4\xa6"
        "11250\xa6"
        "6\xa6"
        "0.0\xa6"
        "98.5\xa6-1.25",
        "$L\xa6N\xa6%1\xa6R1\xa6%2\xa6T1\xa6%3\xa6G\xa6T",
        "$P\xa6N\xa6%1\xa6R1\xa6%2\xa6%3\xa6"
        "176.0\xa6"
        "10980\xa6"
        "6\xa6"
        "0.0\xa6"
        "97.0\xa6"
        "0.5",
        "$C\xa6N\xa6%1\xa6R1\xa6%2\xa6%3\xa6%3\xa6"
        "1\xa6G\xa6T",
        "$H\xa6N\xa6%1\xa6R1\xa6"
        "0\xa6%3\xa6"
        "FFFF\xa6"
        "0\xa6G",
    };
    QByteArray text;
    text.reserve(qsizetype(LineCount) * 60);
    for (int i = 0; i < LineCount; ++i) {
        const QString line = QString::fromLatin1(templates[i % std::size(templates)])
                                 .arg(i, 0, 16)
                                 .arg(i % 33 + 1)
                                 .arg(i * 1637, 0, 16);
        // Latin-1 keeps the separator a single byte; UTF-8 would turn it into two.
        text += line.toLatin1() + "\r\n";
    }
    return text;
}

const QByteArray &feedText()
{
    static const QByteArray text = syntheticFeed();
    return text;
}

void BM_Framing(benchmark::State &state)
{
    const QByteArray &text = feedText();
    for (auto _ : state) {
        QByteArray buffer;
        QByteArray message;
        qint64 messages = 0;
        for (qsizetype at = 0; at < text.size(); at += ChunkSize) {
            buffer.append(text.constData() + at, qMin(ChunkSize, text.size() - at));
            // An empty message is the sign that the buffer holds no further complete line.
            for (TTimeGear::ExtractMessage(message, buffer); !message.isEmpty();
                 TTimeGear::ExtractMessage(message, buffer))
                ++messages;
        }
        benchmark::DoNotOptimize(messages);
    }
    state.SetItemsProcessed(state.iterations() * LineCount);
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Framing)->Unit(benchmark::kMillisecond);

// Framing, checks, counters, time base, filter and routing, as the input pass drives them, with handlers that
// do nothing: the cost the dispatcher adds to every message.
void dispatchFeed(benchmark::State &state, const QByteArray &sessionFilter)
{
    const QByteArray &text = feedText();
    // A global setting, assigned on every run so that no filter remains from the previous
    // benchmark.
    SessionFilter = sessionFilter;
    TTimeGear gear;
    gear.OptionBoxes.buildDefaults();
    // These are exactly the letters the templates use; a new template letter needs its own entry
    // here, or its real handler would be timed.
    for (char letter : {'C', 'H', 'L', 'P', 'S'})
        gear.Routes().of(letter)->handler = [](TTimeGear &, const QByteArray &) { return FeedResult(); };

    for (auto _ : state) {
        QByteArray buffer;
        qint64 laps = 0;
        for (qsizetype at = 0; at < text.size(); at += ChunkSize) {
            buffer.append(text.constData() + at, qMin(ChunkSize, text.size() - at));
            // The pass stops at EndPass or when four bytes or fewer remain, and the remainder
            // waits for the next piece.
            while (buffer.size() > 4) {
                const FeedResult result = gear.ProcessMessage(buffer);
                if (result.kind() == FeedResult::Kind::EndPass)
                    break;
                laps += result.kind() == FeedResult::Kind::LapCompleted;
            }
        }
        benchmark::DoNotOptimize(laps);
    }
    state.SetItemsProcessed(state.iterations() * LineCount);
}

void BM_FramingAndDispatch(benchmark::State &state)
{
    dispatchFeed(state, {});
}
BENCHMARK(BM_FramingAndDispatch)->Unit(benchmark::kMillisecond);

void BM_FramingAndDispatchWithSessionFilter(benchmark::State &state)
{
    dispatchFeed(state, "*R*");
}
BENCHMARK(BM_FramingAndDispatchWithSessionFilter)->Unit(benchmark::kMillisecond);

} // namespace
