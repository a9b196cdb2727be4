#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QString>

// Text sizes in pixels of the font a grid draws with. The grids size columns and lay out print pages through
// it, so the layout is tested with a fixed-width stand-in and drawn with the real font.
class TextMetrics
{
public:
    virtual ~TextMetrics() = default;
    virtual int width(const QString &text) const = 0;
    virtual int height(const QString &text) const = 0;
};

class FontTextMetrics : public TextMetrics
{
public:
    explicit FontTextMetrics(const QFont &font)
        : m_metrics(font)
    {
    }
    // The font as it measures on a printer or another paint device.
    FontTextMetrics(const QFont &font, const QPaintDevice *device)
        : m_metrics(font, device)
    {
    }
    int width(const QString &text) const override { return m_metrics.horizontalAdvance(text); }
    int height(const QString &) const override { return m_metrics.height(); }

private:
    QFontMetrics m_metrics;
};

// A font's text widths measured once per text: a chart that writes the same lap and car numbers on every
// refresh shapes each of them once. Kept by its window; at most a few thousand widths.
class CachedTextMetrics : public TextMetrics
{
public:
    explicit CachedTextMetrics(const QFont &font = QFont())
        : m_font(font)
        , m_measured(font)
    {
    }
    // Measures with `font` from now on; the widths of another font go.
    void setFont(const QFont &font)
    {
        if (font == m_font)
            return;
        m_font = font;
        m_measured = FontTextMetrics(font);
        m_widths.clear();
    }
    int width(const QString &text) const override
    {
        if (const auto found = m_widths.constFind(text); found != m_widths.constEnd())
            return *found;
        if (m_widths.size() >= MaxWidths)
            m_widths.clear();
        const int width = m_measured.width(text);
        m_widths.insert(text, width);
        return width;
    }
    int height(const QString &text) const override { return m_measured.height(text); }

private:
    static constexpr qsizetype MaxWidths = 4096;
    QFont m_font;
    FontTextMetrics m_measured;
    mutable QHash<QString, int> m_widths;
};

// Every character equally wide and every text equally high: layouts computed with it are exact numbers.
class FixedTextMetrics : public TextMetrics
{
public:
    explicit FixedTextMetrics(int characterWidth = 7, int textHeight = 13)
        : m_characterWidth(characterWidth)
        , m_textHeight(textHeight)
    {
    }
    int width(const QString &text) const override { return int(text.size()) * m_characterWidth; }
    int height(const QString &) const override { return m_textHeight; }

private:
    int m_characterWidth;
    int m_textHeight;
};
