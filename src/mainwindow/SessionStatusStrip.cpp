/*
 * Shows a one-row status table and a painted flag label beside it, both fed from one
 * SessionStatusState kept between updates. An update hands that state to UpdateSessionInfo, copies
 * its six cells into the grid, repaints the flag if its label or colours changed, and returns the
 * effects to the caller. The grid model holds titles in row 0 and values in row 1, while the Qt
 * view counts only the value row, so cellRect translates between them.
 */
#include "mainwindow/SessionStatusStrip.h"

#include "ui/grid/CellStyle.h"
#include "ui/widgets/StringGridView.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <tuple>

namespace {

// In pixels; the height is taken from the grid's two rows, so both controls end level.
constexpr int ImageWidth = 160;

} // namespace

SessionStatusStrip::SessionStatusStrip(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlSessionStatus"));
    m_grid.setFixedRows(1);
    m_grid.setTitles({QStringLiteral("Time"), QStringLiteral("Elapsed"), QStringLiteral("To Go"),
                      QStringLiteral("Green"), QStringLiteral("Yellow"), QStringLiteral("Red")});
    sgdSessionStatus = new StringGridView(m_grid, this);
    sgdSessionStatus->setObjectName(QStringLiteral("sgdSessionStatus"));
    sgdSessionStatus->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgdSessionStatus->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const CellStyler cellStyle = [](const GridModel &grid, int column, int row) {
        CellStyle style;
        style.text = grid.cell(column, row);
        // Both rows are coloured by the value in row 1, so a title takes the background of the
        // value beneath it.
        style.brush = SessionStatusBackground(column, grid.cell(column, 1));
        style.font = SessionStatusTextColor(style.brush);
        style.alignment = Qt::AlignCenter;
        return style;
    };
    sgdSessionStatus->setStyler(GuardedCellStyler(
        cellStyle, [this](int column, int row) { return cellRect(column, row); },
        [this](const QString &caption) { Q_EMIT drawCellFailed(caption); }));
    imgPitStatus = new QLabel(this);
    imgPitStatus->setObjectName(QStringLiteral("imgPitStatus"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(sgdSessionStatus);
    layout->addWidget(imgPitStatus);
    layout->addStretch(1);

    // Six columns of a time's width; the strip is as high as the title and the value row.
    const QFontMetrics metrics(font());
    const int columnWidth = metrics.horizontalAdvance(QStringLiteral("0:00:00.000")) + 8;
    const int rowHeight = metrics.height() + 4;
    for (int column = 0; column < 6; ++column)
        m_grid.setColumnWidth(column, columnWidth);
    m_grid.setRowHeight(0, rowHeight);
    m_grid.setRowHeight(1, rowHeight);
    // With the scroll bars off, the fixed size must hold everything: columns of 78 and rows of 20
    // pixels give 472 by 44.
    sgdSessionStatus->setFixedSize(6 * columnWidth + 4, 2 * rowHeight + 4);
    imgPitStatus->setFixedSize(ImageWidth, 2 * rowHeight + 4);
    m_imageFont = font();
    m_image = QImage(imgPitStatus->size(), QImage::Format_ARGB32);
    // The image stays white until the flag state first changes or sizeFlagImage runs.
    m_image.fill(Qt::white);
    imgPitStatus->setPixmap(QPixmap::fromImage(m_image));

    connect(sgdSessionStatus, &StringGridView::cellPressed, this,
            [this](const GridClick &click) { Q_EMIT columnClicked(click.column); });
    connect(sgdSessionStatus, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { Q_EMIT columnDoubleClicked(index.column()); });
    // A double click on a title reaches the header, not the cells, so it is joined to the same
    // signal here.
    connect(sgdSessionStatus->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            &SessionStatusStrip::columnDoubleClicked);
}

SessionStatusEffects SessionStatusStrip::update(TSessionInfo &session, SessionStatusOptions options,
                                                const SessionStatusOrders &orders, double now)
{
    // The title now in column 2 replaces whatever the caller put in the options, which are a copy.
    options.toGoTitle = toGoTitle();
    const auto flagOf = [](const SessionStatusState &state) {
        return std::tuple(state.label, state.background, state.textColor);
    };
    // The tuple copies its three values, and must do so before UpdateSessionInfo changes m_state;
    // taken later, the comparison below would find no difference and leave the old flag showing.
    const auto shownFlag = flagOf(m_state);
    const SessionStatusEffects effects = UpdateSessionInfo(session, options, orders, now, m_state);
    m_grid.beginUpdate();
    for (int column = 0; column < 6; ++column)
        m_grid.setCell(column, 1, m_state.cells[column]);
    m_grid.endUpdate();
    // The image is drawn again only when the track state it shows changed, not at every refresh.
    if (flagOf(m_state) != shownFlag)
        paintFlag();
    return effects;
}

void SessionStatusStrip::setSessionTimeTitle(bool sessionTime)
{
    m_grid.setTitle(1, sessionTime ? QStringLiteral("Session") : QStringLiteral("Elapsed"));
}

QRect SessionStatusStrip::cellRect(int column, int row) const
{
    const QHeaderView *header = sgdSessionStatus->horizontalHeader();
    // The title row has no index in the view's model, so it is measured from the header; grid row
    // 1 is the view's row 0.
    if (row == 0)
        return QRect(header->sectionViewportPosition(column), 0, header->sectionSize(column), header->height());
    return sgdSessionStatus->visualRect(sgdSessionStatus->model()->index(row - 1, column));
}

void SessionStatusStrip::sizeFlagImage(const QFont &resultsFont)
{
    m_imageFont = resultsFont;
    // A font is sized in points or in pixels, the other size being -1, so the one in use is
    // scaled: 9 points become qRound(13.5) = 14.
    if (resultsFont.pointSizeF() > 0)
        m_imageFont.setPointSize(qRound(resultsFont.pointSizeF() * 1.5));
    else if (resultsFont.pixelSize() > 0)
        m_imageFont.setPixelSize(qRound(resultsFont.pixelSize() * 1.5));
    m_image = QImage(std::max(0, imgPitStatus->width()), std::max(0, imgPitStatus->height()),
                     QImage::Format_ARGB32);
    // The new image has no content yet, and update() would paint it only at the next change of the
    // flag.
    paintFlag();
}

void SessionStatusStrip::paintFlag()
{
    // A QImage without width or height is null and cannot be painted on.
    if (m_image.isNull()) {
        imgPitStatus->clear();
        return;
    }
    m_image.fill(ToQColor(m_state.background));
    QPainter painter(&m_image);
    painter.setFont(m_imageFont);
    painter.setPen(ToQColor(m_state.textColor));
    const QFontMetrics metrics(m_imageFont);
    // A 60-pixel label in a 160-pixel image starts at x = 50; one of 200 pixels would start at
    // -20, so it is held at 0 and loses its end, not its beginning.
    const int x = std::max(0, (m_image.width() - metrics.horizontalAdvance(m_state.label)) / 2);
    const int y = std::max(0, (m_image.height() - metrics.height()) / 2);
    painter.drawText(QRect(x, y, m_image.width() - x, metrics.height()), Qt::AlignLeft | Qt::AlignTop,
                     m_state.label);
    // The painter must let go of the image before it is converted.
    painter.end();
    imgPitStatus->setPixmap(QPixmap::fromImage(m_image));
}
