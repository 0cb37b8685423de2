/*
 * Gives number edits, grid columns and date edits their format. Each named number format comes in
 * two overloads, one for a single edit and one for a column of an item view; both build a
 * TFormatoNumero and pass it to the matching Aplicar, where the widget is changed. Dates go
 * another way: Data takes the locale's short pattern and sets it as the editor's display format.
 */
#include "forms/ui/ConfiguradorEdit.h"

#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DelegateNumero.h"

#include <QAbstractItemView>
#include <QDateTimeEdit>

using namespace Qt::StringLiterals;

void TConfiguradorEdit::Aplicar(TCurrencyEdit* edit, const TFormatoNumero& formato)
{
    Q_ASSERT(edit);
    edit->setFormato(formato);
}

// The delegate set on the column before is destroyed, so repeated calls do not pile up delegates;
// a caller must not keep a pointer to it.
void TConfiguradorEdit::Aplicar(QAbstractItemView* view, int coluna, const TFormatoNumero& formato)
{
    Q_ASSERT(view);
    // The view keeps no ownership of delegates: the view parents it so that it lives as long.
    delete view->itemDelegateForColumn(coluna);
    view->setItemDelegateForColumn(coluna, new TDelegateNumero(formato, view));
}

void TConfiguradorEdit::Moeda(TCurrencyEdit* edit, TOpcoesConfiguradorEdit opcoes)
{
    Aplicar(edit, TFormatoNumero::Moeda(opcoes));
}

void TConfiguradorEdit::Moeda(QAbstractItemView* view, int coluna, TOpcoesConfiguradorEdit opcoes)
{
    Aplicar(view, coluna, TFormatoNumero::Moeda(opcoes));
}

void TConfiguradorEdit::Cambio(TCurrencyEdit* edit)
{
    Aplicar(edit, TFormatoNumero::Cambio());
}

void TConfiguradorEdit::Cambio(QAbstractItemView* view, int coluna)
{
    Aplicar(view, coluna, TFormatoNumero::Cambio());
}

void TConfiguradorEdit::PercentualDuasDecimais(TCurrencyEdit* edit, TOpcoesConfiguradorEdit opcoes)
{
    Aplicar(edit, TFormatoNumero::PercentualDuasDecimais(opcoes));
}

void TConfiguradorEdit::PercentualDuasDecimais(QAbstractItemView* view, int coluna, TOpcoesConfiguradorEdit opcoes)
{
    Aplicar(view, coluna, TFormatoNumero::PercentualDuasDecimais(opcoes));
}

void TConfiguradorEdit::PercentualQuatroDecimais(TCurrencyEdit* edit, TOpcoesConfiguradorEdit opcoes)
{
    Aplicar(edit, TFormatoNumero::PercentualQuatroDecimais(opcoes));
}

void TConfiguradorEdit::PercentualQuatroDecimais(QAbstractItemView* view, int coluna, TOpcoesConfiguradorEdit opcoes)
{
    Aplicar(view, coluna, TFormatoNumero::PercentualQuatroDecimais(opcoes));
}

QString TConfiguradorEdit::FormatoDataQuatroDigitos(const QLocale& locale)
{
    QString formato = locale.dateFormat(QLocale::ShortFormat);
    if (formato.contains(u"yyyy"_s))
        return formato;
    // Reached only without "yyyy" in the pattern: replacing would turn each "yy" of a "yyyy" into
    // four letters, eight in all.
    return formato.replace(u"yy"_s, u"yyyy"_s);
}

void TConfiguradorEdit::Data(QDateTimeEdit* edit, TOpcoesConfiguradorEdit opcoes, const QLocale& locale)
{
    Q_ASSERT(edit);
    // A locale that already has a four-digit year leaves the editor's own display format in place.
    if (!opcoes.testFlag(oeAnoComQuatroDigitosAoEditar)
        || locale.dateFormat(QLocale::ShortFormat).contains(u"yyyy"_s))
        return;
    edit->setDisplayFormat(FormatoDataQuatroDigitos(locale));
}

// An edit that is empty now takes zero at once, because setNullable(false) fills in a missing
// value.
void TConfiguradorEdit::NotNull(std::initializer_list<TCurrencyEdit*> edits)
{
    for (TCurrencyEdit* edit : edits)
        edit->setNullable(false);
}
