#pragma once

#include <QHash>
#include <QSplitter>
#include <optional>

// A splitter whose panes keep a size given before it is laid out: a window restores its panel sizes while
// it is still hidden, and the sizes land on the panes at the splitter's first resize.
class PanelSplitter : public QSplitter
{
    Q_OBJECT

public:
    explicit PanelSplitter(Qt::Orientation orientation, QWidget *parent = nullptr);

    // The pane's width (height for a vertical splitter); the neighbour after it (before the last pane) gives
    // or takes the difference. A pane not in this splitter is only resized.
    void setPaneExtent(QWidget *pane, int extent);
    // The size given and not applied yet, else the pane's current size once the splitter is laid out (a
    // hidden pane keeps its last one); none before.
    std::optional<int> paneExtent(const QWidget *pane) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int extent() const;
    bool laidOut() const;
    void apply(int index, int extent);

    QHash<const QWidget *, int> m_pending;
};
