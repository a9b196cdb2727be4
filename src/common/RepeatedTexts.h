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
