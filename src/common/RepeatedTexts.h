#pragma once

#include <QSet>
#include <QString>

// Texts that many rows repeat (car numbers, names, sections, flags), each kept once: a row given the pool's
// copy shares its characters instead of holding its own, which for the hundreds of thousands of rows of a
// 24-hour race is most of the memory they would take.
class RepeatedTexts
{
public:
    void share(QString &text)
    {
        if (text.isEmpty())
            return;
        const auto found = m_texts.constFind(text);
        if (found != m_texts.cend())
            text = *found;
        else
            m_texts.insert(text);
    }
    template <class... Texts> void share(QString &first, Texts &...rest)
    {
        share(first);
        (share(rest), ...);
    }
    // The pool's copy of a text made for the asking.
    QString shared(QString text)
    {
        share(text);
        return text;
    }

private:
    QSet<QString> m_texts;
};

// `text`, or `known` when the two hold the same characters: a record given it shares `known`'s characters
// (a car's number, a line's name) instead of keeping a copy of its own for every crossing.
inline const QString &SharedWhenEqual(const QString &text, const QString &known)
{
    return !text.isEmpty() && text == known ? known : text;
}
