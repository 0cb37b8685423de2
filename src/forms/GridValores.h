#pragma once

#include <QRegularExpression>
#include <QString>
#include <QVariant>

class Currency;
class TGridComparadorTexto;

// The comparisons of cell values that sorting, filtering and summaries share.
class TGridValores
{
public:
    TGridValores() = delete;

    // Null first; numbers (money, integers, decimals) by magnitude, dates and times in time,
    // Booleans false first, texts by the locale. -1, 0 or 1.
    static int Comparar(const QVariant& a, const QVariant& b, const TGridComparadorTexto& textos);
    // A text that tells values apart exactly (money by its 1/10 000, dates in ISO form), for
    // hashing keys and distinct values; "" for null.
    static QString Chave(const QVariant& v);
    // Null, or a text of blanks only.
    static bool Vazio(const QVariant& v);
    // A cell's money as the dataset keeps it, or its text ("1234.5"); zero for anything else.
    static Currency Moeda(const QVariant& v);
    // Pattern with "%" (any text) and "_" (one character), ignoring letter case.
    static bool Like(const QString& texto, const QString& padrao);
    // The pattern compiled once, for a filter that tests many records.
    static QRegularExpression PadraoLike(const QString& padrao);

    enum TClasse { vcNulo, vcInteiro, vcMoeda, vcReal, vcData, vcDataHora, vcHora, vcBooleano, vcTexto, vcOutro };
    static TClasse Classe(const QVariant& v);
};
