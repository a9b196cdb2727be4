#pragma once

struct TCompetitorInfo;

// The running order's blend list as the main window's feed pass reaches it: a car crossed the pit-in line
// or the blend line. The window lives above the main window, so the pass calls it through this.
class BlendListTarget
{
public:
    virtual ~BlendListTarget() = default;
    virtual void AddToBlendList(const TCompetitorInfo &car) = 0;
    virtual void BlendCarAtLine(const TCompetitorInfo &car) = 0;
};
