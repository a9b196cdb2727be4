#pragma once

// Which items of the "Lap Times " tab's popup menu show for the control last made active there: "Delete
// Car" and "Edit Car Number" belong to a car row's check box and hide for anything else, also when no
// control is active. The menu's other items do not change.
struct LapTimesPopupItems
{
    enum class ActiveControl { None, CheckBox, Other };

    static LapTimesPopupItems forActive(ActiveControl active);

    bool deleteCar = false;
    bool editCarNumber = false;
};
