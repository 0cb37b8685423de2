#pragma once

#include "forms/DecimalFixo.h"
#include "forms/OpcoesConfiguradorEdit.h"

#include <QString>
#include <optional>

// How a number looks on screen: money "R$ 1.234,56", exchange rates "5,123456", percentages
// "1,50%". Editors and grid columns share these so that every screen shows numbers alike.
struct TFormatoNumero
{
    int casas = 2;
    QString prefixo;   // "R$ " for money
    QString sufixo;    // "%" for percentages
    bool agrupar = false;

    static TFormatoNumero Moeda(TOpcoesConfiguradorEdit opcoes = {});
    static TFormatoNumero Cambio();
    static TFormatoNumero PercentualDuasDecimais(TOpcoesConfiguradorEdit opcoes = {});
    static TFormatoNumero PercentualQuatroDecimais(TOpcoesConfiguradorEdit opcoes = {});

    // Display text: the minus sign leads ("-R$ 5,00"); a null value is empty text.
    QString Formatar(const std::optional<TDecimalFixo>& valor) const;
    QString Formatar(Currency valor) const;
    // The text to edit: no symbol and no group separators ("1234,56").
    QString TextoEdicao(const std::optional<TDecimalFixo>& valor) const;

    // Typed or displayed text, with or without symbol and groups, rounded to casas.
    std::optional<TDecimalFixo> Interpretar(QStringView texto) const;
    // The text without the symbol and surrounding spaces (keeps a leading sign).
    QString SemSimbolo(QStringView texto) const;

    bool operator==(const TFormatoNumero&) const = default;
};
