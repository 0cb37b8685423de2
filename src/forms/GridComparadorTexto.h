#pragma once

#include <QString>
#include <QStringView>
#include <vector>

// The locale-aware comparison of texts the grids sort, group and filter by (Brazilian
// Portuguese collation, with or without letter case). Texts of printable ASCII only are
// compared through a weight table taken from the collator itself, so the common case needs no
// call into the collation library; other texts go to the collator.
class TGridComparadorTexto
{
public:
    explicit TGridComparadorTexto(bool caseInsensitive);

    bool CaseInsensitive() const { return m_caseInsensitive; }
    int Comparar(QStringView a, QStringView b) const;

    // Ranks of a list of texts: equal texts (for this comparison) share a rank; ranks start at 0
    // and grow with the order. Returns the number of ranks.
    unsigned Classificar(const std::vector<QString>& textos, std::vector<unsigned>& ranks) const;

    // The texts comparison of the collator alone (the reference the fast path must agree with).
    int CompararColator(QStringView a, QStringView b) const;

    static bool SomenteAscii(QStringView s);

private:
    int compararAscii(QStringView a, QStringView b) const;
    bool m_caseInsensitive;
};
