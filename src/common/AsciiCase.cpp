/*
 * Changes or compares text by fixed character ranges, so the result does not depend on the locale
 * and a letter such as é is left as it is. Both comparisons wrap their arguments in standard views
 * and share one template, which folds a pair of characters at a time.
 */
#include "common/AsciiCase.h"

#include <algorithm>
#include <string_view>

QString toUpperAscii(QString text)
{
    for (QChar &c : text) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return text;
}

QByteArray toUpperAscii(QByteArray text)
{
    for (char &c : text) {
        if (c >= 'a' && c <= 'z')
            c = char(c - ('a' - 'A'));
    }
    return text;
}

namespace {

template <class Char> Char upperAscii(Char c)
{
    return c >= Char('a') && c <= Char('z') ? Char(c - ('a' - 'A')) : c;
}

template <class Char> bool sameText(std::basic_string_view<Char> a, std::basic_string_view<Char> b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a has,
    // and would run past the end of a shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](Char x, Char y) { return upperAscii(x) == upperAscii(y); });
}

} // namespace

bool sameTextAscii(QStringView a, QStringView b)
{
    return sameText(std::u16string_view(a.utf16(), size_t(a.size())),
                    std::u16string_view(b.utf16(), size_t(b.size())));
}

bool sameTextAscii(QByteArrayView a, QByteArrayView b)
{
    return sameText(std::string_view(a.data(), size_t(a.size())),
                    std::string_view(b.data(), size_t(b.size())));
}
