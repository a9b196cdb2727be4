/*
 * Attaches errors to results and turns the typed kind into the integer code. withError works on a
 * copy, so the kind and competitor index carry over and the original stays as it was.
 */
#include "feed/FeedResult.h"

FeedResult FeedResult::failure(const QString &error, bool reachesCaller)
{
    return FeedResult(Kind::EndPass).withError(error, reachesCaller);
}

FeedResult FeedResult::withError(const QString &error, bool reachesCaller) const
{
    FeedResult result = *this;
    result.m_error = error;
    result.m_errorReachesCaller = reachesCaller;
    return result;
}

int FeedResult::code() const
{
    switch (m_kind) {
    case Kind::EndPass:
        return -1;
    case Kind::Nothing:
        return 0;
    case Kind::EntriesChanged:
        return 1;
    case Kind::OrderChanged:
        return 2;
    case Kind::SectionTime:
        return 4;
    case Kind::Announcement:
        return 5;
    case Kind::WeatherChanged:
        return 6;
    case Kind::Telemetry:
        return -10;
    case Kind::ControlLines:
        return -99;
    case Kind::LapCompleted:
        // Index 7 gives 107, but index 900 gives 1000, the code of lineCrossed(0); kind() tells
        // them apart.
        return 100 + m_competitorIndex;
    case Kind::LineCrossed:
        return 1000 + m_competitorIndex;
    case Kind::UnknownCrossing:
        return 999;
    }
    return 0;
}
