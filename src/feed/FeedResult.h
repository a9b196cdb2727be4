#pragma once

#include <QString>

// What one dispatched message changed, for the input pass. Handlers return it typed; the integer code of the
// feed's documented contract is derived only here, so a competitor index of 900 or more can never be read as
// a line-crossing code by anyone who switches on kind().
class FeedResult
{
public:
    enum class Kind {
        EndPass,         // -1: rejected message or failed handler; the pass stops
        Nothing,         // 0
        EntriesChanged,  // 1
        OrderChanged,    // 2: rebuild the running order and the status lists
        SectionTime,     // 4
        Announcement,    // 5: post CrossingStatusText as an announcement
        WeatherChanged,  // 6: redraw the primary track map
        Telemetry,       // -10: handled or shed
        ControlLines,    // -99: CrossingStatusText holds "track line,pit line"
        LapCompleted,    // 100 + competitor index
        LineCrossed,     // 1000 + competitor index
        UnknownCrossing, // 999: line crossing of an unknown timeline or car
    };

    FeedResult() = default;
    explicit FeedResult(Kind kind)
        : m_kind(kind)
    {
    }

    static FeedResult lapCompleted(int competitorIndex)
    {
        return FeedResult(Kind::LapCompleted, competitorIndex);
    }
    static FeedResult lineCrossed(int competitorIndex)
    {
        return FeedResult(Kind::LineCrossed, competitorIndex);
    }
    // A handler failure: EndPass with the error's text.
    static FeedResult failure(const QString &error, bool reachesCaller);
    // The same error noted on a result that stands despite it. `reachesCaller` marks the failures that the
    // input pass reports as its own error ("Error in ProcessInput") rather than only ending the pass.
    FeedResult withError(const QString &error, bool reachesCaller) const;

    Kind kind() const { return m_kind; }
    int competitorIndex() const { return m_competitorIndex; }
    const QString &error() const { return m_error; }
    bool errorReachesCaller() const { return m_errorReachesCaller; }

    int code() const;

    bool operator==(const FeedResult &other) const
    {
        return m_kind == other.m_kind && m_competitorIndex == other.m_competitorIndex;
    }

private:
    FeedResult(Kind kind, int competitorIndex)
        : m_kind(kind)
        , m_competitorIndex(competitorIndex)
    {
    }

    Kind m_kind = Kind::Nothing;
    int m_competitorIndex = -1;
    QString m_error;
    bool m_errorReachesCaller = false;
};
