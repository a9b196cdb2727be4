#pragma once

#include "session/ModelGlobals.h"

#include <array>

// The display view the windows draw: the live model, or the frozen replay copy while replay viewing is
// active. The two lists refer to the model's own list variables, so a change made through the view -
// an element, or the list rebuilt or resized - lands in the live list (or the replay copy's), and switching
// the view is a swap of references, never a copy. The session record of the view is a working copy that
// RefreshDisplayState writes back.

// Refers to one list variable of the model; reads and writes go to that variable.
template <class List> class ListRef
{
public:
    using value_type = typename List::value_type;

    explicit ListRef(List &list)
        : m_list(&list)
    {
    }

    void referTo(List &list) { m_list = &list; }
    bool refersTo(const List &list) const { return m_list == &list; }

    List &operator*() const { return *m_list; }
    List *operator->() const { return m_list; }
    operator List &() const { return *m_list; }

    qsizetype size() const { return m_list->size(); }
    qsizetype length() const { return m_list->size(); }
    bool isEmpty() const { return m_list->isEmpty(); }
    bool isValidIndex(qsizetype i) const { return m_list->isValidIndex(i); }
    value_type &operator[](qsizetype i) const { return (*m_list)[i]; }
    auto begin() const { return m_list->begin(); }
    auto end() const { return m_list->end(); }

private:
    List *m_list;
};

// The replayed moment, filled by the replay viewer.
struct TReplayState
{
    static constexpr int OrderCount = 9;

    bool Active = false; // the display view shows this copy
    TSessionInfo SessionInfo;
    ArrayOfCompetitors Competitors;
    TCompetitorInfo TeamCar;
    // The nine order lists in the order of the live ones; ResultsOrder first.
    std::array<TArrayOfScoreboard, OrderCount> Orders;
    ArrayOfLeaders ClassLeaders;

    TArrayOfScoreboard &ResultsOrder() { return Orders[0]; }
};

extern TReplayState ReplayState;

extern ListRef<ArrayOfCompetitors> DisplayCompetitors; // LiveCompetitors or ReplayState.Competitors
extern ListRef<TArrayOfScoreboard> DisplayOrder;       // ResultsOrder or ReplayState.Orders[0]
extern TSessionInfo DisplaySessionInfo;                // copy of LiveSessionInfo or of the replay copy's

// The class leaders the display view shows: ClassLeaders, or the replay copy's while replay viewing is
// active.
inline ArrayOfLeaders &DisplayClassLeaders()
{
    return ReplayState.Active ? ReplayState.ClassLeaders : ClassLeaders;
}

// Points the view at the replay copy while replay viewing is active, else at the live model, and takes a
// fresh copy of the session record.
void SelectDisplayView();

// Refreshes the view, then recomputes C's green-flag average and laps to go and, when C leads, the
// leader's projected finish and the other cars' laps to go; writes LeaderLapsToGo and the projected
// finish back to the session record the view came from. C is the car whose lap was just applied, or the
// team car.
void RefreshDisplayState(TCompetitorInfo &C);
