/*
 * Checks how ProcessMessage takes one message off the buffer, decides whether it may be handled
 * and turns the handler's result into a code for the caller. Most tests replace the real handlers
 * with recording ones, so handled shows what got through and the code shows what the route made of
 * it. Session filter, replay seek, options and track state can each stop a message before its
 * handler. The last group covers telemetry that is dropped in runs when too much input is waiting.
 */
#include "DecoderFixture.h"
#include "FeedLine.h"

#include <gtest/gtest.h>

namespace {

using Kind = FeedResult::Kind;

class Dispatcher : public testing::Test, protected DecoderFixture
{
};

TEST_F(Dispatcher, MessagesShorterThanEightCharactersEndThePass)
{
    handle('H');
    // The short line is taken out of the buffer but not counted, and -1 tells the caller to stop
    // the pass.
    EXPECT_EQ(process("$H|N|12").code(), -1); // 7 characters
    EXPECT_TRUE(buffer.isEmpty());
    EXPECT_EQ(gear.ProcessedCount, 0);
    EXPECT_EQ(process(feed("$H|N|123")).code(), 0);
    EXPECT_EQ(handled.size(), 1);
    EXPECT_EQ(gear.ProcessedCount, 1);
    EXPECT_EQ(gear.TotalMessageCount, 1);
}

TEST_F(Dispatcher, NoCompleteMessageEndsThePass)
{
    buffer = feed("$C|N|1|R1|12");
    // Without a line end the text has to stay in the buffer untouched, so that the next input can
    // complete it.
    EXPECT_EQ(gear.ProcessMessage(buffer).code(), -1);
    EXPECT_EQ(buffer, feed("$C|N|1|R1|12"));
}

TEST_F(Dispatcher, UnknownLetterIsNotedOnAFreshHandOverText)
{
    // Old texts are set first to show that an unknown letter overwrites the hand-over text and
    // clears both status texts.
    crossingStatusText = "old";
    gear.StatusText = "notice";
    gear.StatusText2 = "event";
    process(feed("$Z|N|1|R1"));
    EXPECT_EQ(crossingStatusText, "> Invalid Message:" + QString::fromLatin1(feed("$Z|N|1|R1")));
    EXPECT_TRUE(gear.StatusText.isEmpty());
    EXPECT_TRUE(gear.StatusText2.isEmpty());
}

// One message against one filter; handled says whether it is expected to reach its handler.
struct FilterCase
{
    const char *filter;
    const char *runType;
    const char *line;
    bool handled;
};

TEST_F(Dispatcher, SessionFilter)
{
    // Stars are removed and the rest is searched for within the session code, so *R* finds XR2.
    // Without a star the code has to be equal.
    const FilterCase cases[] = {
        {"*R*", "R", "$C|N|1|XR2|12", true},   {"*R*", "R", "$C|N|1|P1|12", false},
        {"r1", "R", "$C|N|1|R1|12", true},   // both sides upper-cased
        {"*r*", "R", "$C|N|1|R1|12", false}, // a starred filter is taken as written
        {"R1", "R", "$C|N|1|R12|12", false}, // without a star the whole code must match
        {"*", "R", "$C|N|1|P1|12", true},    // nothing left to look for
        {"R1", "R", "$H|N|1|P1|12", true},   // letters outside the filter pass
        {"R1", "R", "$P|N|1|P1|12", true},     {"R1", "R", "$W|N|1|P1|12", true},
        {"R1", "R", "$X|N|1|P1|12", false},    {"R1", "R", "$V|N|1|P1|12", false},
        {"Q1", "P", "$Q|N|1|Q1|12", false}, // $Q needs a qualifying session
        {"Q1", "Q", "$Q|N|1|Q1|12", true},     {"Q1", "Q", "$Q|N|1|Q2|12", false},
        {"", "P", "$Q|N|1|Q2|12", true},       // no filter filters nothing
        {"R1", "R", "$C|N|1|\"R1\"|12", true}, // the field is read like every other field
    };
    for (const FilterCase &c : cases) {
        SCOPED_TRACE(std::string(c.filter) + " " + c.line);
        // A decoder of its own gives each case fresh handlers, and its constructor resets the
        // shared model, so no filter or run type carries over.
        DecoderFixture f;
        // A completed lap has a code other than 0 on $C, so the 0 expected for a filtered message
        // cannot come from this handler.
        for (char letter : {'C', 'H', 'P', 'Q', 'W', 'X'})
            f.handle(letter, FeedResult::lapCompleted(1));
        f.gear.Routes().of('V')->handler = [&f](TTimeGear &, const QByteArray &m) {
            f.handled << QString::fromLatin1(m);
            return FeedResult();
        };
        f.sessionFilter = c.filter;
        f.session.RunType = c.runType;
        const FeedResult result = f.process(feed(c.line));
        EXPECT_EQ(f.handled.size(), c.handled ? 1 : 0);
        if (!c.handled) {
            EXPECT_EQ(result.code(), 0);
        }
        EXPECT_EQ(f.gear.ProcessedCount, 1); // a filtered message still counts as accepted
    }
}

// Pairs what a handler returns with the code the caller gets, which also depends on the letter.
struct RouteCase
{
    const char *line;
    FeedResult handlerResult;
    int code;
};

TEST_F(Dispatcher, ResultCodesOfHandledMessages)
{
    const RouteCase cases[] = {
        {"$A|N|1|R1|x", FeedResult(), 5},
        {"$B|N|1|R1|x", FeedResult(Kind::Announcement), 0},
        {"$C|N|1|R1|x", FeedResult::lapCompleted(3), 103},
        {"$C|U|1|R1|x", FeedResult(Kind::OrderChanged), 2},
        {"$C|N|1|R1|x", FeedResult(Kind::EndPass), -1},
        {"$D|N|1|R1|x", FeedResult(Kind::Announcement), 0},
        {"$E|N|1|R1|x", FeedResult(), 1},
        {"$F|N|1|R1|x", FeedResult(Kind::EntriesChanged), 0},
        {"$G|N|1|R1|x", FeedResult(Kind::EntriesChanged), 0},
        {"$H|N|1|R1|x", FeedResult(Kind::EntriesChanged), 0},
        {"$I|N|1|R1|x", FeedResult(Kind::EntriesChanged), 0},
        {"$L|N|1|R1|x", FeedResult::lineCrossed(4), 1004},
        {"$L|N|1|R1|x", FeedResult(Kind::UnknownCrossing), 999},
        {"$M|N|1|R1|x", FeedResult(Kind::Announcement), 5},
        {"$N|N|1|R1|x", FeedResult(Kind::EntriesChanged), 0},
        {"$O|N|1|R1|x", FeedResult::lapCompleted(2), 102},
        {"$P|N|1|R1|x", FeedResult(Kind::Telemetry), -10},
        {"$P|N|1|R1|x", FeedResult(Kind::EndPass), -1},
        {"$Q|N|1|R1|x", FeedResult::lapCompleted(0), 100},
        {"$R|N|1|R1|x", FeedResult(Kind::EntriesChanged), 0},
        {"$S|N|1|R1|x", FeedResult(), 4},
        {"$T|N|1|R1|x", FeedResult(Kind::EntriesChanged), 0},
        {"$U|N|1|R1|x", FeedResult(Kind::ControlLines), -99},
        {"$Urvo:DRIVERID|x", FeedResult(Kind::EntriesChanged), 1},
        {"$W|N|1|R1|x", FeedResult(), 6},
        {"$X|N|1|R1|x", FeedResult(Kind::Announcement), 5},
        {"$Y|N|1|R1|x", FeedResult(Kind::Announcement), 0},
    };
    for (const RouteCase &c : cases) {
        SCOPED_TRACE(c.line);
        DecoderFixture f;
        const QByteArray line = feed(c.line);
        // Driver messages start with the same letter as $U but have a route of their own, so the
        // prefix has to be tested before the letter.
        if (line.startsWith("$Urvo:"))
            f.gear.Routes().driverId().handler = [&f, &c](TTimeGear &, const QByteArray &m) {
                f.handled << QString::fromLatin1(m);
                return c.handlerResult;
            };
        else
            f.handle(line[1], c.handlerResult);
        EXPECT_EQ(f.process(line).code(), c.code);
        EXPECT_EQ(f.handled, QStringList{QString::fromLatin1(line)});
    }
}

// Describes a handler that throws: the code that results and whether the error is passed on to the
// caller.
struct FailureCase
{
    char letter;
    int code;
    bool reachesCaller;
};

TEST_F(Dispatcher, ResultCodesOfFailedHandlers)
{
    // Four letters keep their usual code after a failure: $A 5, $S 4, $B and $Y 0. The others here
    // end the pass with -1, and of them $D and $U also pass the error on.
    const FailureCase cases[] = {
        {'A', 5, false},  {'B', 0, false},  {'C', -1, false}, {'D', -1, true},  {'E', -1, false},
        {'F', -1, false}, {'G', -1, false}, {'H', -1, false}, {'I', -1, false}, {'L', -1, false},
        {'M', -1, false}, {'N', -1, false}, {'O', -1, false}, {'P', -1, false}, {'Q', -1, false},
        {'R', -1, false}, {'S', 4, false},  {'T', -1, false}, {'U', -1, true},  {'W', -1, false},
        {'X', -1, false}, {'Y', 0, false},
    };
    for (const FailureCase &c : cases) {
        SCOPED_TRACE(c.letter);
        DecoderFixture f;
        f.fail(c.letter);
        const FeedResult result = f.process(QByteArray("$") + c.letter + feed("|N|1|R1|x"));
        EXPECT_EQ(result.code(), c.code);
        // The exception's text is kept behind the message letter, which tells a reader of the
        // error which route failed.
        EXPECT_EQ(result.error(), QString("$") + c.letter + ": broken field");
        EXPECT_EQ(result.errorReachesCaller(), c.reachesCaller);
    }
}

TEST_F(Dispatcher, LineCrossingHandsOverTheHandlersNotice)
{
    // The notice is written while the message is being handled, so it can only be handed over
    // after the handler returns.
    gear.Routes().of('L')->handler = [](TTimeGear &decoder, const QByteArray &) {
        decoder.StatusText = "S/F";
        return FeedResult::lineCrossed(0);
    };
    process(feed("$L|N|1|R1|12"));
    EXPECT_EQ(crossingStatusText, "S/F");
}

TEST_F(Dispatcher, OptionsGateTheirLetters)
{
    // All three return the same result, so the differing codes 6 and 4 come from the routes of $W
    // and $S.
    for (char letter : {'C', 'W', 'S'})
        handle(letter, FeedResult::lapCompleted(1));
    gear.OptionBoxes.setChecked(FeedOption::CompletedLap, false);
    EXPECT_EQ(process(feed("$C|N|1|R1|12")).code(), 0);
    EXPECT_EQ(process(feed("$W|N|1|R1|12")).code(), 6); // no option

    gear.OptionBoxes.setChecked(FeedOption::Section, false);
    session.StartTime = 0; // sections still come in before the start
    EXPECT_EQ(process(feed("$S|N|1|R1|12")).code(), 4);
    session.StartTime = 1000;
    EXPECT_EQ(process(feed("$S|N|1|R1|12")).code(), 0);
    // These are $W and the $S sent before the start; $C and the later $S were stopped by their
    // options.
    EXPECT_EQ(handled.size(), 2);
}

TEST_F(Dispatcher, ReplaySeekHandlesOnlyTheClockLetters)
{
    for (char letter : {'C', 'G', 'H', 'W', 'X', 'Y'})
        handle(letter, FeedResult(Kind::Announcement));
    gear.Routes().driverId().handler = [this](TTimeGear &, const QByteArray &m) {
        handled << QString::fromLatin1(m);
        return FeedResult();
    };
    // During a seek a stopped message gives 0 even on $W, which otherwise gives 6.
    jumpToPending = true;
    for (const char *line : {"$C|N|1|R1|12", "$W|N|1|R1|12", "$X|N|1|R1|12"})
        EXPECT_EQ(process(feed(line)).code(), 0) << line;
    EXPECT_TRUE(handled.isEmpty());
    for (const char *line : {"$G|N|1|R1|12", "$H|N|1|R1|12", "$Y|N|1|R1|12", "$Urvo:DRIVERID|12"})
        process(feed(line));
    EXPECT_EQ(handled.size(), 4);
}

TEST_F(Dispatcher, TrackTimelineOnlyOnALiveTrack)
{
    handle('U', FeedResult(Kind::ControlLines));
    session.TrackStatus = "COLD";
    EXPECT_EQ(process(feed("$U|N|1|R1|SF")).code(), 0);
    session.TrackStatus = "G";
    // A green track is not enough: a map whose name ends in _PQ stops the message as well.
    mapFileName = "/maps/Track_PQ.csv";
    EXPECT_EQ(process(feed("$U|N|1|R1|SF")).code(), 0);
    mapFileName = "/maps/Track.csv";
    EXPECT_EQ(process(feed("$U|N|1|R1|SF")).code(), -99);
}

TEST_F(Dispatcher, StoresTheMessageForMostLetters)
{
    handle('C');
    handle('D');
    process(feed("$C|N|1|R1|12"));
    EXPECT_EQ(gear.CurrentMessage, feed("$C|N|1|R1|12"));
    process(feed("$D|N|1|R1|12"));
    // $D does not store itself and also clears the $C message kept before, so no stale text is
    // left.
    EXPECT_TRUE(gear.CurrentMessage.isEmpty());
}

TEST_F(Dispatcher, LetterWithoutHandlerIsAnUnknownMessage)
{
    // A known letter with no handler is treated like an unknown one: it gives 0 and a notice, and
    // no call is made on the empty handler.
    gear.Routes().of('C')->handler = nullptr;
    EXPECT_EQ(process(feed("$C|N|1|R1|12")).code(), 0);
    EXPECT_EQ(crossingStatusText, "> Invalid Message:" + QString::fromLatin1(feed("$C|N|1|R1|12")));
}

TEST_F(Dispatcher, VersionMessage)
{
    // Fields five and six form the version 1.3 and field eight is its text. What follows stays in
    // CurrentMessage.
    EXPECT_EQ(process(feed("$V|N|1|R1|1|3|x|1.5.3|rest|more")).code(), 0);
    EXPECT_EQ(gear.FeedVersion, "1.3");
    EXPECT_EQ(gear.FeedVersionText, "1.5.3");
    EXPECT_EQ(gear.CurrentMessage, feed("rest|more"));

    process(feed("$V|N|1|R1|1|3|x")); // seven fields: the protocol version is gone
    EXPECT_EQ(gear.FeedVersion, "1.3");
    // The text is cleared when its field is absent, so it cannot be left over from an earlier
    // message.
    EXPECT_TRUE(gear.FeedVersionText.isEmpty());

    gear.OptionBoxes.setChecked(FeedOption::Version, false);
    process(feed("$V|N|1|R1|2|0|x|1.6"));
    // With the option off the 2.0 in the message is ignored and the old version stays.
    EXPECT_EQ(gear.FeedVersion, "1.3");
}

TEST_F(Dispatcher, TimeBaseFollowsOptionBeforeTheMessageIsHandled)
{
    int ticksSeen = 0;
    gear.Routes().of('H')->handler = [&](TTimeGear &, const QByteArray &) {
        // Read inside the handler, because a check after the call could not tell whether the time
        // base was set before or after handling.
        ticksSeen = session.TicksPerMs;
        return FeedResult();
    };
    process(feed("$H|N|1|R1|12"));
    EXPECT_EQ(ticksSeen, 10);
    EXPECT_EQ(session.Decimals, 4);
    // With the option off there is one tick per millisecond and three decimals in place of ten and
    // four.
    gear.OptionBoxes.setChecked(FeedOption::TenthMs, false);
    process(feed("$H|N|1|R1|12"));
    EXPECT_EQ(ticksSeen, 1);
    EXPECT_EQ(session.Decimals, 3);
}

// Prepares the conditions for dropping telemetry: recording handlers for $P and $C, and a track
// name, without which nothing is dropped.
class TelemetryShedding : public Dispatcher
{
protected:
    TelemetryShedding()
    {
        handle('P', FeedResult(FeedResult::Kind::Telemetry));
        handle('C', FeedResult::lapCompleted(0));
        session.TrackName = "Oval";
    }

    // An unfinished line long enough that 100000 characters wait behind the messages.
    static QByteArray backlog() { return "$T" + QByteArray(100000, 'x'); }
};

TEST_F(TelemetryShedding, DropsTheRunOfTelemetryAndPutsTheNextMessageBack)
{
    // The three $P lines lead the buffer and the backlog behind them is large enough to drop them.
    // The spaces after the $C message show that it is trimmed when it is put back.
    buffer = feed("$P|N|1|R1|a\r\n$P|N|2|R1|b\r\n$P|N|3|R1|c\r\n$C|N|4|R1|12  \r\n") + backlog();
    // The code is the same as for handled telemetry, so the caller cannot tell the two apart by
    // it.
    EXPECT_EQ(gear.ProcessMessage(buffer).code(), -10);
    EXPECT_TRUE(handled.isEmpty());
    EXPECT_TRUE(buffer.startsWith(feed("$C|N|4|R1|12\r\n$T")));
    // The message put back is handled by the next call as if it had just arrived.
    EXPECT_EQ(gear.ProcessMessage(buffer).code(), 100);
    EXPECT_EQ(handled, QStringList{QString::fromLatin1(feed("$C|N|4|R1|12"))});
}

TEST_F(TelemetryShedding, HandlesTelemetryBelowTheBacklog)
{
    // With little waiting, one call handles one $P message and leaves the second in the buffer.
    buffer = feed("$P|N|1|R1|a\r\n$P|N|2|R1|b\r\n");
    EXPECT_EQ(gear.ProcessMessage(buffer).code(), -10);
    EXPECT_EQ(handled.size(), 1);
}

TEST_F(TelemetryShedding, ShedsWithTheOptionOffButNotWithoutATrack)
{
    // With telemetry switched off the run is dropped at once, without a backlog.
    gear.OptionBoxes.setChecked(FeedOption::Telemetry, false);
    buffer = feed("$P|N|1|R1|a\r\n$P|N|2|R1|b\r\n$C|N|4|R1|12\r\n");
    EXPECT_EQ(gear.ProcessMessage(buffer).code(), -10);
    EXPECT_EQ(buffer, feed("$C|N|4|R1|12\r\n"));

    session.TrackName.clear();
    buffer = feed("$P|N|1|R1|a\r\n$P|N|2|R1|b\r\n");
    // Without a track name the option still stops the message, but one at a time: the first is
    // removed unhandled with code 0 and the second stays.
    EXPECT_EQ(gear.ProcessMessage(buffer).code(), 0);
    EXPECT_EQ(buffer, feed("$P|N|2|R1|b\r\n"));
    EXPECT_TRUE(handled.isEmpty());
}

TEST_F(TelemetryShedding, AnUnfinishedLineAfterTheRunStillWaits)
{
    gear.OptionBoxes.setChecked(FeedOption::Telemetry, false);
    // The $C line has no end yet and must be put back without one. An added line end would split
    // it, and the rest arriving below would become a line of its own.
    buffer = feed("$P|N|1|R1|a\r\n$P|N|2|R1|b\r\n$C|N|4|R1");
    EXPECT_EQ(gear.ProcessMessage(buffer).code(), -10);
    buffer += feed("|12\r\n");
    EXPECT_EQ(gear.ProcessMessage(buffer).code(), 100);
}

} // namespace
