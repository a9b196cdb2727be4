/*
 * Checks that SortStateProxy shows a source model's rows in the order a SortState asks for: by its
 * field, then by the previous one. The state finds columns by their header labels, so the labels
 * must match the field names. Each test step changes the state, hands it to the proxy again and
 * compares the rows shown.
 */
#include "ui/grid/SortStateProxy.h"

#include <QStandardItemModel>
#include <gtest/gtest.h>

namespace {

// Query rows: car and lap time, one lap time missing.
class SortStateProxyTest : public ::testing::Test
{
protected:
    SortStateProxyTest()
    {
        rows.setHorizontalHeaderLabels({QStringLiteral("Car"), QStringLiteral("LapTime")});
        const std::pair<const char *, QVariant> laps[] = {
            {"12", 91.5}, {"5", 90.25}, {"12", 90.75}, {"5", QVariant()}, {"7", 90.75}};
        for (const auto &[car, time] : laps) {
            // The model takes ownership of both items in appendRow.
            auto *carItem = new QStandardItem(QLatin1String(car));
            auto *timeItem = new QStandardItem;
            timeItem->setData(time, Qt::DisplayRole);
            rows.appendRow({carItem, timeItem});
        }
        proxy.setSourceModel(&rows);
    }
    // "car/time" per row as shown.
    QStringList shown() const
    {
        QStringList texts;
        for (int row = 0; row < proxy.rowCount(); ++row)
            texts << proxy.index(row, 0).data().toString() + u'/' + proxy.index(row, 1).data().toString();
        return texts;
    }

    // Declared before the proxy so that it is destroyed after it.
    QStandardItemModel rows;
    SortStateProxy proxy;
    SortState state;
};

TEST_F(SortStateProxyTest, TitleClicksSortByTheFieldThenByTheOneBefore)
{
    state.sortBy(QStringLiteral("LapTime"));
    proxy.setSortState(state);
    // A missing time sorts below any number: first here, last when descending.
    EXPECT_EQ(shown(), (QStringList{"5/", "5/90.25", "12/90.75", "7/90.75", "12/91.5"}))
        << "ties keep their order";

    state.sortBy(QStringLiteral("LapTime"));
    proxy.setSortState(state);
    EXPECT_EQ(shown(), (QStringList{"12/91.5", "12/90.75", "7/90.75", "5/90.25", "5/"}));

    // The previous field is now "LapTime DESC", which orders the laps within a car.
    state.sortBy(QStringLiteral("Car"));
    proxy.setSortState(state);
    EXPECT_EQ(shown(), (QStringList{"12/91.5", "12/90.75", "5/90.25", "5/", "7/90.75"}))
        << "cars as texts, each car's laps by time descending";

    proxy.setSortState(SortState{QStringLiteral("Unknown"), {}});
    EXPECT_EQ(shown().first(), QStringLiteral("12/91.5")) << "an unknown field shows the rows as they came";
}

} // namespace
