#pragma once

#include <QString>
#include <QStringList>

// How a series turns a point's label value into the label's text. A point keeps one number; the text is
// made only when a label is drawn or exported, so a series of 40,000 points holds no strings.
class LabelFormat
{
public:
    enum class Kind {
        None,        // no labels
        WholeNumber, // the value rounded, in decimal (lap numbers)
        TimeText,    // seconds as a duration text (SecondsToTimeText)
        ClockText,   // a fraction of a day as a clock time in a date pattern ("h:mm:ss")
        TextList,    // the entry of a list at the value's whole number (section names)
        LapAndName,  // "lap-name": a lap number and an entry of a list, packed by lapAndNameValue()
        FixedText,   // the value in fixed-point text (FormatFixed's precision and decimals)
    };

    LabelFormat() = default;
    static LabelFormat wholeNumber();
    static LabelFormat timeText(bool compact, int decimals);
    static LabelFormat clockText(const QString &pattern);
    static LabelFormat textList(const QStringList &texts);
    static LabelFormat lapAndName(const QStringList &names);
    static LabelFormat fixedText(int precision, int decimals);

    // The label value of a LapAndName label: lap and the index of the name in the format's list.
    static double lapAndNameValue(int lap, int nameIndex);

    Kind kind() const { return m_kind; }
    bool compact() const { return m_compact; }
    int decimals() const { return m_decimals; }
    int precision() const { return m_precision; }
    QString pattern() const { return m_pattern; }
    const QStringList &texts() const { return m_texts; }

    // The text of a label value; empty for a value that is not a number, an entry outside the list, or
    // the format None.
    QString text(double value) const;

    bool operator==(const LabelFormat &) const = default;

private:
    Kind m_kind = Kind::None;
    bool m_compact = false;
    int m_decimals = 0;
    int m_precision = 0;
    QString m_pattern;
    QStringList m_texts;
};

// A fraction of a day as a clock time written with a date pattern (see FormatDatePattern). Whole days are
// dropped, and no time zone applies: 0.75 is 18:00:00 wherever the program runs.
QString DayFractionText(double value, const QString &pattern);
