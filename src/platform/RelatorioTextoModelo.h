#pragma once

#include "platform/RelatorioExpressao.h"

#include <QString>
#include <vector>

// The text of a memo: literal parts and [expressions] ("Total: [SUM(<Item."VALOR">)]"). An
// expression may carry its own mask after " #n" (numbers), " #d" (dates) or " #b" (booleans):
// "[<Venda."DATA"> #ddd/mm/yyyy]". Brackets inside quoted texts do not end an expression.
class TRelatorioTextoModelo
{
public:
    struct TParte
    {
        QString Literal;
        TRelatorioExpressao Expressao; // empty for a literal part
        QString Mascara;               // the part's own mask; empty: the memo's
    };

    TRelatorioTextoModelo() = default;
    // ERelatorioErro for an expression without its closing bracket or an invalid expression.
    static TRelatorioTextoModelo Compilar(const QString& texto, bool expressoes = true);

    // The text with every expression's value, formatted by its own mask or by `mascara`; with
    // ocultarZeros, numeric zeros print nothing.
    QString Avaliar(TRelatorioContexto& contexto, const QString& mascara, bool ocultarZeros = false) const;

    const std::vector<TParte>& Partes() const { return m_partes; }
    const QString& Texto() const { return m_texto; }
    bool TemExpressoes() const;
    std::vector<const TRelatorioNo*> Agregados() const;
    bool Referencia(const QString& variavel) const;
    // Whether every use of the variable is an expression of its own ("[TotalPages#]").
    bool SomenteVariavelIsolada(const QString& variavel) const;

private:
    QString m_texto;
    std::vector<TParte> m_partes;
};
