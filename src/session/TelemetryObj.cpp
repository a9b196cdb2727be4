#include "session/TelemetryObj.h"

#include <new>

std::unique_ptr<TTelemetryObj> TTelemetryObj::fromSample(const TTelemetryData &sample, int32_t lap)
{
    auto obj = std::make_unique<TTelemetryObj>();
    obj->ArrivalTime = sample.ArrivalTime;
    obj->TOD = sample.TOD;
    obj->Distance = sample.Distance;
    obj->Speed = sample.Speed;
    obj->RPM = sample.RPM;
    obj->Gear = sample.Gear;
    obj->Brake = sample.Brake;
    obj->Throttle = sample.Throttle;
    obj->Steering = sample.Steering;
    obj->TelemetryValue3 = sample.TelemetryValue3;
    obj->FLP = sample.FLP;
    obj->FLT = sample.FLT;
    obj->FRP = sample.FRP;
    obj->FRT = sample.FRT;
    obj->RLP = sample.RLP;
    obj->RLT = sample.RLT;
    obj->RRP = sample.RRP;
    obj->RRT = sample.RRT;
    obj->SensorIdLF = sample.SensorIdLF;
    obj->SensorIdLR = sample.SensorIdLR;
    obj->SensorIdRF = sample.SensorIdRF;
    obj->SensorIdRR = sample.SensorIdRR;
    obj->FuelUsed = sample.FuelUsed;
    obj->OT_Remain = sample.OT_Remain;
    obj->FrontP = sample.FrontP;
    obj->HeartRate = sample.HeartRate;
    obj->RespRate = sample.RespRate;
    obj->TelemetryValue4 = sample.TelemetryValue4;
    obj->SkinTemp = sample.SkinTemp;
    obj->LongAcc = sample.LongAcc;
    obj->LatAcc = sample.LatAcc;
    obj->VertAcc = sample.VertAcc;
    obj->sc1 = sample.sc1;
    obj->TyreType = sample.TyreType;
    obj->OT_Event = sample.OT_Event;
    obj->OT_Status = sample.OT_Status;
    obj->ServerStatus = sample.ServerStatus;
    obj->FNF = sample.FNF;
    obj->GPSAltitude = sample.GPSAltitude;
    obj->GPSLatitude = sample.GPSLatitude;
    obj->GPSLongitude = sample.GPSLongitude;
    obj->LastLineDistance = sample.LastLineDistance;
    obj->SectionSpeedFactor = sample.SectionSpeedFactor;
    obj->TelemetryValue5 = sample.TelemetryValue5;
    obj->CurrentSection = sample.CurrentSection;
    obj->LastTimeLineIndex = sample.LastTimeLineIndex;
    obj->TrackTimeLineIndex = sample.TrackTimeLineIndex;
    obj->LastLine = sample.LastLine;
    obj->LastLineTrackStatus = sample.LastLineTrackStatus;
    obj->LastCrossingTime = sample.LastCrossingTime;
    obj->MaxSpeed = sample.MaxSpeed;
    obj->MaxSpeedDistance = sample.MaxSpeedDistance;
    obj->MaxRPM = sample.MaxRPM;
    obj->MaxRPMDistance = sample.MaxRPMDistance;
    obj->BrakeCountedTo = sample.BrakeCountedTo;
    obj->ThrottleCountedTo = sample.ThrottleCountedTo;
    obj->SectionBrake = sample.SectionBrake;
    obj->SectionThrottle = sample.SectionThrottle;
    obj->SampleTimeOfDay = sample.SampleTimeOfDay;
    obj->TelemetryValue10 = sample.TelemetryValue10;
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
            if (item)
                copy->push_back(item->Clone());
        }
        return copy;
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}
