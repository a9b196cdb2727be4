/*
 * Turns logged samples into heap objects for the lap lists and copies such lists deeply, so a
 * copied list shares no sample object with its source.
 */
#include "session/TelemetryObj.h"

#include <new>

std::unique_ptr<TTelemetryObj> TTelemetryObj::fromSample(const TTelemetryData &sample, int32_t lap)
{
    auto obj = std::make_unique<TTelemetryObj>();
    obj->TOD = sample.TOD;
    obj->Distance = sample.Distance;
    obj->Speed = sample.Speed;
    obj->RPM = sample.RPM;
    obj->Gear = sample.Gear;
    obj->Brake = sample.Brake;
    obj->Throttle = sample.Throttle;
    obj->Steering = sample.Steering;
    obj->Lap = lap;
    return obj;
}

std::unique_ptr<TTelemetryObj> TTelemetryObj::Clone() const
{
    return std::make_unique<TTelemetryObj>(*this);
}

TelemetryListRef CloneTelemetryList(const TelemetryListRef &list)
{
    if (!list)
        return nullptr;
    try {
        auto copy = std::make_shared<TTelemetryList>();
        copy->reserve(list->size());
        for (const auto &item : *list) {
            // Because null items are dropped, the copy can be shorter than the list, and a
            // position in one need not match the same position in the other.
            if (item)
                copy->push_back(item->Clone());
        }
        return copy;
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}
