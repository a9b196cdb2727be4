/*
 * Lets a test read back what a QPainter wrote, without rendering anything. QPainter asks the
 * device for its metrics and its engine, and the engine appends each text item to the device's
 * list, stamped with the current page number. The device doesn't notice page breaks itself: the
 * code that paints must raise the page number between pages.
 */
#pragma once

#include "ui/grid/GridPrintLayout.h"

#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QString>

// A paper page that keeps the texts painted on it, page by page, with where they stand: A4 at 600 dots per
// inch. Everything but text is dropped.
class TextRecorder : public QPaintDevice
{
public:
    struct Text
    {
        int page;
        QPointF at;
        QString text;
    };

    QList<Text> texts;
    int page = 0;

    // width() and height() come from metric(), so the layout and the painter work with the same
    // page size.
    PrintPage printPage() const { return {width(), height(), 600, 600}; }
    // The pages on which that text was painted, in order.
    QList<int> pagesOf(const QString &text) const
    {
        // Only a whole, exact match counts, and a text painted twice on one page gives that page
        // twice, as in {0, 0}.
        QList<int> pages;
        for (const Text &painted : texts)
            if (painted.text == text)
                pages << painted.page;
        return pages;
    }

    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        // The pixel and millimetre sizes must agree with the resolution: 210 mm / 25.4 * 600
        // rounds to 4961, and 297 mm to 7016.
        switch (metric) {
        case PdmWidth:
            return 4961;
        case PdmHeight:
            return 7016;
        case PdmWidthMM:
            return 210;
        case PdmHeightMM:
            return 297;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 600;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        // Claiming every feature keeps QPainter from emulating missing ones.
        explicit Engine(TextRecorder &owner)
            : QPaintEngine(QPaintEngine::AllFeatures)
            , m_owner(owner)
        {
        }
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawRects(const QRectF *, int) override {}
        void drawRects(const QRect *, int) override {}
        void drawLines(const QLineF *, int) override {}
        void drawLines(const QLine *, int) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF &at, const QTextItem &item) override
        {
            // The position is stored as QPainter passes it; updateState() ignores state changes,
            // so no transform is applied here.
            m_owner.texts.append({m_owner.page, at, item.text()});
        }
        Type type() const override { return QPaintEngine::User; }

    private:
        TextRecorder &m_owner;
    };

    // Mutable because paintEngine() is const yet has to return a non-const pointer.
    mutable Engine m_engine{*this};
};
