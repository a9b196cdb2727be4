#pragma once

#include "platform/FormatSettings.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/OrderView.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <ostream>
#include <vector>

// Readable failure messages; static, so another test file may print texts its own way.
[[maybe_unused]] static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// A clean live model with a named, numbered car per entry, seen through the live display view; texts are
// written with a full stop.
class OrderTestModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_separators = FormatSettings::current();
        FormatSettings::setDecimalSeparator(QLatin1Char('.'));
        ResetModelGlobals();
        LiveSessionInfo.TicksPerMs = 1;
        LiveSessionInfo.Decimals = 3;
    }
    void TearDown() override
    {
        ResetModelGlobals();
        FormatSettings::set(m_separators);
    }

    static TCompetitorInfo &addCar(const QString &number)
    {
        TCompetitorInfo car = NewCompetitorInfo(number, -1, -1, 0);
        car.FirstName = QStringLiteral("Driver");
        car.LastName = number;
        car.Status = QStringLiteral("Active");
        LiveCompetitors.append(car);
        return LiveCompetitors.last();
    }

    static void addCars(std::initializer_list<const char *> numbers)
    {
        for (const char *number : numbers)
            addCar(QString::fromLatin1(number));
    }

    // The view over the live model with a fresh copy of the session record.
    static OrderView liveView()
    {
        SelectDisplayView();
        return displayOrderView();
    }

    static std::vector<QString> numbersOf(const TArrayOfScoreboard &order)
    {
        std::vector<QString> numbers;
        for (qsizetype slot = 1; slot < order.size(); ++slot)
            numbers.push_back(DisplayCompetitors.isValidIndex(order[slot].Index)
                                  ? DisplayCompetitors[order[slot].Index].Number
                                  : QStringLiteral("-"));
        return numbers;
    }

    static std::vector<QString> listOf(std::initializer_list<const char *> numbers)
    {
        std::vector<QString> list;
        for (const char *number : numbers)
            list.push_back(QString::fromLatin1(number));
        return list;
    }

private:
    FormatSettings::Separators m_separators;
};
