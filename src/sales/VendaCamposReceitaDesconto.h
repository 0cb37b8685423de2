#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One money field of a product line that commission and invoice rules add or subtract: the id the
// rules store, the line field it reads and that field's label.
struct TCampo
{
    QString ID;
    QString FieldName;
    QString DisplayLabel;
    QString Hint;
};

using TListaCampos = QList<TCampo>;

// The fixed catalogue of those fields, with the labels of the shared sale module's line fields.
class TVendaCamposReceitaDesconto
{
public:
    TVendaCamposReceitaDesconto();

    const TListaCampos& Campos() const { return FCampos; }

    // The fields a commission base or a goal may use, and the parts that make up "Receitas".
    static const QStringList& CamposComissao();
    static const QStringList& CamposReceitas();
    // The revenue formula of a line, as users read it.
    static QString HintReceitas();

    // Empties the list and fills it with the catalogue, in its order; the same list back.
    static TListaCampos& CarregarLista(TListaCampos& ListaCampo);
    // Keeps the entries whose ID is in Filtrar (exact), in their order; the same list back.
    static TListaCampos& FiltrarCampos(TListaCampos& Campos, const QStringList& Filtrar);
    // The rule as users read it: "Valor Total + Valor Over - Desconto".
    static QString ExpressaoNumerica(const TListaCampos& CamposSomados, const TListaCampos& CamposSubtraidos);
    // The entry of that ID (exact); none: an empty entry, and a warning in the program log.
    static TCampo LocalizarCampo(const TListaCampos& Campos, const QString& ID);

private:
    TListaCampos FCampos;
};
