/*
 * Holds a catalogue of printable fields and the ids selected from it, and lays formatted items out
 * on lines of limited length. The line being built belongs to the caller and travels by reference:
 * AdicionarItem extends it or moves it to FTexto and starts another. The last line therefore
 * reaches Texto only when the caller hands it to AdicionarLinha.
 */
#include "reports/ImpressaoPersonalizada.h"

#include "data/StringHelperEx.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

TImpressaoPersonalizada::TImpressaoPersonalizada()
{
    // During construction a virtual call runs this class's own empty version, not a descendant's
    // override.
    DefinirCamposSelecionados();
    FTamanhoMaximoLinha = 110;
}

void TImpressaoPersonalizada::AdicionarCampo(const QString& ID, const TField& Field)
{
    AdicionarCampo(ID, Field.FieldName(), Field.DisplayLabel());
}

void TImpressaoPersonalizada::AdicionarCampo(const QString& ID, const QString& FieldName, const QString& DisplayLabel)
{
    FCampos.append({ID, FieldName, DisplayLabel});
}

bool TImpressaoPersonalizada::Selecionado(const QString& Campo) const
{
    // A fixed id counts as selected even when the list leaves it out.
    return FLista.contains(Campo, Qt::CaseInsensitive) || CampoFixo(Campo);
}

bool TImpressaoPersonalizada::CampoFixo(const QString& ID) const { return FCamposFixos.contains(ID, Qt::CaseSensitive); }

QString TImpressaoPersonalizada::ObterCampoID(const QString& DisplayLabel) const
{
    // The first field with the label wins; an unknown label gives an empty id.
    for (const TCampoPersonalizado& c : FCampos)
        if (c.DisplayLabel == DisplayLabel)
            return c.ID;
    return {};
}

TCampoPersonalizado TImpressaoPersonalizada::ObterCampo(const QString& ID) const
{
    // The id must match in letter case, unlike in the list. An unknown id gives a field with empty
    // texts.
    for (const TCampoPersonalizado& c : FCampos)
        if (c.ID == ID)
            return c;
    return {};
}

QString TImpressaoPersonalizada::ObterDisplayLabel(const QString& CampoID) const { return ObterCampo(CampoID).DisplayLabel; }

void TImpressaoPersonalizada::DefinirLista(const QString& Texto)
{
    FLista.clear();
    for (const QString& id : Texto.split(u';', Qt::SkipEmptyParts)) {
        // Ids are trimmed and blank ones dropped: " a; ;b;" gives "a" and "b".
        const QString t = id.trimmed();
        if (!t.isEmpty())
            FLista.append(t);
    }
}

QString TImpressaoPersonalizada::FormatarCampo(const QString& DisplayLabel, const QString& Texto)
{
    return DisplayLabel + u": "_s + Texto + QString(8, u' ');
}

QString TImpressaoPersonalizada::FormatarCampo(const TField& Field) const
{
    return FormatarCampo(Field.DisplayLabel(), Field.DisplayText());
}

bool TImpressaoPersonalizada::CabeNaLinha(const QString& Linha, const QString& Texto) const
{
    // With a limit of 110, a line of 100 characters takes "Total: 5" and its 8 spaces, since only
    // 8 characters count: 108. The line then holds 116, so no further text fits.
    qsizetype n = Texto.size();
    while (n > 0 && Texto.at(n - 1) == u' ')
        --n;
    return Linha.size() + n <= FTamanhoMaximoLinha;
}

void TImpressaoPersonalizada::AdicionarTexto(QString& Linha, const TField& Field) { AdicionarItem(Linha, FormatarCampo(Field)); }

void TImpressaoPersonalizada::AdicionarItem(QString& Linha, const QString& Item)
{
    if (CabeNaLinha(Linha, Item)) {
        Linha += Item;
        return;
    }
    // An item is not split: it goes whole to the new line, even when it is longer than the limit.
    AdicionarLinha(Linha);
    Linha = Item;
}

void TImpressaoPersonalizada::AdicionarLinha(const QString& Linha)
{
    FTexto += Linha;
    FTexto += u'\n';
}

QString TImpressaoPersonalizada::AlinharDireita(int Largura, const QString& Texto)
{
    // A text that fills the width is returned uncut; "1,50" in a width of 10 gets 6 spaces before
    // it.
    if (Texto.size() >= Largura)
        return Texto;
    return QString(Largura - Texto.size(), u' ') + Texto;
}

QString TImpressaoPersonalizada::FormatarValor(Currency Valor) { return TStringHelperEx::Format(u"%m"_s, Valor); }

void TImpressaoPersonalizada::AdicionarValorAlinhado(int Largura, QString& Texto, Currency Valor)
{
    // Replaces what Texto held.
    Texto = AlinharDireita(Largura, FormatarValor(Valor));
}
