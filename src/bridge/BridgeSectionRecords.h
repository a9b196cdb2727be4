#pragma once

#include "session/LapRecords.h"
#include "storage/DbRow.h"

#include <QStringView>
#include <functional>

class BridgeDispatcher;
class RecordContext;
class TJsonObject;

// One section time of a car as the model files it: the car number travels beside the record, which has no
// field of its own for it.
struct BridgeSectionTime
{
    QString number;
    TSectionTimes time;
};

// Main thread: the section time filed into its car's lap (never adding a car), the pit-lane passages when it
// is the pit lane's, and the section bests.
void UpdateSectionTime(const BridgeSectionTime &sectionTime);

// SectionTime records (an object or an array of them): each kept in the bridge table SectionTime; one of the
// followed run also writes (or replaces) its SectionLog row and goes to the main thread.
class BridgeSectionRecords
{
public:
    using Handler = std::function<void(const BridgeSectionTime &sectionTime)>;

    void install(BridgeDispatcher &dispatcher, Handler onSectionTime);
    void ProcessSECTIONTIME(RecordContext &context, QStringView json);

private:
    void ProcessOneSectionTime(RecordContext &context, const TJsonObject &object);

    Handler m_onSectionTime;
};
