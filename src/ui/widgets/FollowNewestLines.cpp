#include "ui/widgets/FollowNewestLines.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <memory>

void FollowNewestLines(QAbstractScrollArea &view)
{
    QScrollBar *bar = view.verticalScrollBar();
    auto following = std::make_shared<bool>(true);
    // Only the user moves the bar off its end; the range growing under it does not.
    QObject::connect(bar, &QScrollBar::valueChanged, &view,
                     [bar, following](int value) { *following = value >= bar->maximum(); });
    QObject::connect(bar, &QScrollBar::rangeChanged, &view, [bar, following](int, int maximum) {
        if (*following)
            bar->setValue(maximum);
    });
}
