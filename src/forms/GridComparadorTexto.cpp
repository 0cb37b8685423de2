/*
 * Compares and ranks texts in Brazilian Portuguese order, with a faster path for printable ASCII.
 * A weight table is built once from the collator, and ASCII comparisons then read only its arrays.
 * Comparar chooses the path for each pair, while Classificar chooses one for the whole list. The
 * collators and the table are statics shared by all comparators.
 */
#include "forms/GridComparadorTexto.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <algorithm>
#include <array>
#include <numeric>

namespace {

// Case sensitivity is a setting of the collator, so there is one collator for each mode, made on
// first use. Callers get a reference to the shared object and must not change its settings.
QCollator& colator(bool caseInsensitive)
{
    static QCollator ci = [] {
        QCollator c(QLocale(QLocale::Portuguese, QLocale::Brazil));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    static QCollator cs = [] {
        QCollator c(QLocale(QLocale::Portuguese, QLocale::Brazil));
        c.setCaseSensitivity(Qt::CaseSensitive);
        return c;
    }();
    return caseInsensitive ? ci : cs;
}

// Weights of the printable ASCII characters, as the collator orders them one by one: the
// primary weight (letter case ignored) and, for the case-sensitive comparison, the case weight
// (lower case first).
struct TPesosAscii
{
    // Indexed by character code, so a code of 128 or more would read past the end; callers check
    // SomenteAscii first. Entries outside 0x20 to 0x7E stay 0.
    std::array<uint16_t, 128> primario{};
    std::array<uint8_t, 128> caixa{};
};

const TPesosAscii& pesosAscii()
{
    static const TPesosAscii pesos = [] {
        TPesosAscii p;
        std::vector<char16_t> chars;
        for (char16_t c = 0x20; c < 0x7F; ++c)
            chars.push_back(c);
        QCollator& ci = colator(true);
        auto texto = [](char16_t c) { return QString(QChar(c)); };
        std::stable_sort(chars.begin(), chars.end(),
                         [&](char16_t a, char16_t b) { return ci.compare(texto(a), texto(b)) < 0; });
        uint16_t peso = 1;
        for (size_t i = 0; i < chars.size(); ++i) {
            // The weight grows only where neighbours differ, so "a" and "A", equal to the
            // case-insensitive collator, share one weight.
            if (i > 0 && ci.compare(texto(chars[i - 1]), texto(chars[i])) != 0)
                ++peso;
            p.primario[chars[i]] = peso;
        }
        for (char16_t c = u'A'; c <= u'Z'; ++c)
            p.caixa[c] = 1;
        return p;
    }();
    return pesos;
}

} // namespace

TGridComparadorTexto::TGridComparadorTexto(bool caseInsensitive) : m_caseInsensitive(caseInsensitive)
{
    // Builds the table now, so the first comparison does not bear the cost.
    pesosAscii();
}

bool TGridComparadorTexto::SomenteAscii(QStringView s)
{
    // An empty text passes and takes the ASCII path.
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() >= 0x7F)
            return false;
    return true;
}

int TGridComparadorTexto::compararAscii(QStringView a, QStringView b) const
{
    const TPesosAscii& p = pesosAscii();
    const qsizetype n = std::min(a.size(), b.size());
    // Letter case waits until the texts tie in everything else: "Aa" comes before "ab" because the
    // second letter decides, although "A" weighs more in case than "a".
    for (qsizetype i = 0; i < n; ++i) {
        const uint16_t pa = p.primario[a[i].unicode()];
        const uint16_t pb = p.primario[b[i].unicode()];
        if (pa != pb)
            return pa < pb ? -1 : 1;
    }
    // When one text is the beginning of the other, the shorter comes first, again before case is
    // looked at: "a" precedes "AB".
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    if (m_caseInsensitive)
        return 0;
    // The first difference in case decides, lower case first: "ab" comes before "aB".
    for (qsizetype i = 0; i < n; ++i) {
        const uint8_t ca = p.caixa[a[i].unicode()];
        const uint8_t cb = p.caixa[b[i].unicode()];
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return 0;
}

int TGridComparadorTexto::CompararColator(QStringView a, QStringView b) const
{
    const int r = colator(m_caseInsensitive).compare(a, b);
    return (r > 0) - (r < 0);
}

int TGridComparadorTexto::Comparar(QStringView a, QStringView b) const
{
    if (SomenteAscii(a) && SomenteAscii(b))
        return compararAscii(a, b);
    return CompararColator(a, b);
}

unsigned TGridComparadorTexto::Classificar(const std::vector<QString>& textos, std::vector<unsigned>& ranks) const
{
    ranks.assign(textos.size(), 0);
    // Without this return an empty list would report one rank, because the count below is rank +
    // 1.
    if (textos.empty())
        return 0;
    std::vector<uint32_t> ordem(textos.size());
    std::iota(ordem.begin(), ordem.end(), 0u);
    // A single text outside printable ASCII sends the whole list to the collator's sort keys, so
    // one sort never mixes the two ways of comparing.
    const bool ascii = std::all_of(textos.begin(), textos.end(), [](const QString& s) { return SomenteAscii(s); });
    std::vector<QCollatorSortKey> chaves;
    std::function<int(uint32_t, uint32_t)> cmp;
    if (ascii) {
        cmp = [&](uint32_t a, uint32_t b) { return compararAscii(textos[a], textos[b]); };
    } else {
        // One sort key per text: the collator is asked once per text, not once per comparison.
        const QCollator& c = colator(m_caseInsensitive);
        chaves.reserve(textos.size());
        for (const QString& s : textos)
            chaves.push_back(c.sortKey(s));
        cmp = [&](uint32_t a, uint32_t b) {
            const int r = chaves[a].compare(chaves[b]);
            return (r > 0) - (r < 0);
        };
    }
    // The sort need not be stable: texts that tie get the same rank whatever their order here.
    std::sort(ordem.begin(), ordem.end(), [&](uint32_t a, uint32_t b) { return cmp(a, b) < 0; });
    unsigned rank = 0;
    // Ignoring case, "b", "a", "B" sort as "a" and then the two others, giving ranks 1, 0, 1 in
    // the order of the input and a return value of 2.
    for (size_t i = 0; i < ordem.size(); ++i) {
        if (i > 0 && cmp(ordem[i - 1], ordem[i]) != 0)
            ++rank;
        ranks[ordem[i]] = rank;
    }
    return rank + 1;
}
