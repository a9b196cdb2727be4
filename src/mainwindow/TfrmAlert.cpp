/*
 * Shows a short text in a translucent frameless window centred on the main window, until a timer
 * runs out or the user clicks it. ShowAlert stores the text and sets the timer before show();
 * showEvent then places the window, fills the label and picks a readable text colour. The timeout
 * and the click both end in HideAlert.
 */
#include "mainwindow/TfrmAlert.h"

#include "common/Colors.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int AlertSide = 640;
// About 0.78, so the main window stays visible behind the alert.
constexpr double AlertOpacity = 200.0 / 255.0;

TColor toTColor(const QColor &color)
{
    return RgbColor(color.red(), color.green(), color.blue());
}

QColor toQColor(TColor color)
{
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

} // namespace

QPoint AlertPosition(const QRect &mainWindowFrame, const QSize &size)
{
    // Half the spare room goes on each side: a frame at left 100 and 1000 wide puts a 640 wide
    // alert at 280. If the alert is the larger, the offset is negative and it overhangs evenly.
    return {mainWindowFrame.left() + (mainWindowFrame.width() - size.width()) / 2,
            mainWindowFrame.top() + (mainWindowFrame.height() - size.height()) / 2};
}

TfrmAlert::TfrmAlert(QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , txtAlert(new QLabel(this))
    , m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("frmAlert"));
    setWindowTitle(QStringLiteral("Alert"));
    setFixedSize(AlertSide, AlertSide);
    setWindowOpacity(AlertOpacity);

    txtAlert->setObjectName(QStringLiteral("txtAlert"));
    txtAlert->setText(QStringLiteral("TEST"));
    txtAlert->setAlignment(Qt::AlignCenter);
    txtAlert->setWordWrap(true);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(48);
    txtAlert->setFont(font);
    // The label fills the window, so it receives the clicks; the filter lets the window act on
    // them.
    txtAlert->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(txtAlert);

    Timer.setParent(this);
    Timer.setSingleShot(false);
    connect(&Timer, &QTimer::timeout, this, &TfrmAlert::HideAlert);
}

void TfrmAlert::ShowAlert(const QString &text, int seconds)
{
    AlertText = text;
    // Below one second the alert has no time limit and stays until clicked. Stopping the timer
    // matters here, as one left from an earlier alert would hide this one.
    if (seconds < 1) {
        Timer.stop();
    } else {
        Timer.start(seconds * 1000);
    }
    show();
}

void TfrmAlert::HideAlert()
{
    Timer.stop();
    hide();
}

void TfrmAlert::showEvent(QShowEvent *event)
{
    if (m_mainWindow)
        move(AlertPosition(m_mainWindow->frameGeometry(), size()));
    txtAlert->setText(AlertText);
    const TColor window = toTColor(palette().color(QPalette::Window));
    TColor text = toTColor(txtAlert->palette().color(QPalette::WindowText));
    // Checked against the label's background first and then the window's, so the window's has the
    // last word on the colour.
    text = ReadableTextColor(toTColor(txtAlert->palette().color(QPalette::Window)), text);
    text = ReadableTextColor(window, text);
    QPalette labelPalette = txtAlert->palette();
    labelPalette.setColor(QPalette::WindowText, toQColor(text));
    txtAlert->setPalette(labelPalette);
    QWidget::showEvent(event);
}

void TfrmAlert::hideEvent(QHideEvent *event)
{
    // From the first hide on the alert shows text only, at the size later notices use.
    QFont font = txtAlert->font();
    font.setPointSize(36);
    txtAlert->setFont(font);
    QWidget::hideEvent(event);
}

bool TfrmAlert::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtAlert && event->type() == QEvent::MouseButtonPress) {
        HideAlert();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
