#pragma once

#include "forms/FormatoNumero.h"
#include "forms/OpcoesConfiguradorEdit.h"

#include <QLocale>
#include <initializer_list>

class QAbstractItemView;
class QDateTimeEdit;
class TCurrencyEdit;

// The one place where screens get their number and date formats, so that money, exchange
// rates, percentages and dates look and edit alike everywhere. Number editors always post
// every valid keystroke at once.
struct TConfiguradorEdit
{
    // "R$ 1.234,56" (two places, groups); oeSemSimbolo drops the symbol.
    static void Moeda(TCurrencyEdit* edit, TOpcoesConfiguradorEdit opcoes = {});
    static void Moeda(QAbstractItemView* view, int coluna, TOpcoesConfiguradorEdit opcoes = {});
    // "5,123456": six places, no groups.
    static void Cambio(TCurrencyEdit* edit);
    static void Cambio(QAbstractItemView* view, int coluna);
    // "1,50%" / "1,2345%"; oeSemSimbolo drops the "%".
    static void PercentualDuasDecimais(TCurrencyEdit* edit, TOpcoesConfiguradorEdit opcoes = {});
    static void PercentualDuasDecimais(QAbstractItemView* view, int coluna, TOpcoesConfiguradorEdit opcoes = {});
    static void PercentualQuatroDecimais(TCurrencyEdit* edit, TOpcoesConfiguradorEdit opcoes = {});
    static void PercentualQuatroDecimais(QAbstractItemView* view, int coluna, TOpcoesConfiguradorEdit opcoes = {});

    // With oeAnoComQuatroDigitosAoEditar a short date format with a two-digit year edits with
    // four ("d/M/yy" becomes "d/M/yyyy"); without it nothing changes.
    static void Data(QDateTimeEdit* edit, TOpcoesConfiguradorEdit opcoes, const QLocale& locale = QLocale());
    // The short date format with every two-digit year made four digits (unchanged when it
    // already has "yyyy").
    static QString FormatoDataQuatroDigitos(const QLocale& locale = QLocale());

    static void NotNull(std::initializer_list<TCurrencyEdit*> edits);

    static void Aplicar(TCurrencyEdit* edit, const TFormatoNumero& formato);
    static void Aplicar(QAbstractItemView* view, int coluna, const TFormatoNumero& formato);
};
