/*
 * Builds persistent fields from a table of definitions, turning the marks of each entry into field
 * kind, visibility, required state and provider flags, and puts label tables on a dataset's
 * fields. The returned vector keeps the table's order, so a caller can pick its fields by
 * position.
 */
#include "sales/DefinicaoCampo.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"

std::vector<TField*> TDefinicaoCampo::Criar(TQueryDataSet& DataSet, std::span<const TDefinicaoCampo> Campos)
{
    std::vector<TField*> criados;
    criados.reserve(Campos.size());
    for (const TDefinicaoCampo& d : Campos) {
        // Lookup wins when an entry carries both dcPesquisa and dcCliente.
        const TFieldKind tipoCampo = (d.Marcas & dcPesquisa) ? TFieldKind::fkLookup
                                     : (d.Marcas & dcCliente) ? TFieldKind::fkInternalCalc
                                                              : TFieldKind::fkData;
        TField* f = DataSet.CreateField(QString::fromLatin1(d.Nome), d.Tipo, d.Tamanho, tipoCampo);
        f->setRequired(d.Marcas & dcObrigatorio);
        f->setVisible(!(d.Marcas & dcOculto));
        if (d.Formato)
            f->setEditMask(QString::fromUtf8(d.Formato));
        if (d.Rotulo)
            f->setDisplayLabel(QString::fromUtf8(d.Rotulo));
        // The first matching mark decides: an entry with dcChave and dcNaoGravado still becomes a
        // writable key. An entry with none of the three keeps the flags CreateField gave it.
        if (d.Marcas & dcChave) {
            f->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
            DataSet.setPKField(f);
        } else if (d.Marcas & dcNaoGravado) {
            f->setProviderFlags(0);
        } else if (d.Marcas & dcSomenteWhere) {
            f->setProviderFlags(pfInWhere);
        }
        criados.push_back(f);
    }
    return criados;
}

void DefinirRotulosCampos(TDataSet& DataSet, std::span<const TRotuloCampo> Rotulos)
{
    std::vector<std::pair<QString, QString>> pares;
    pares.reserve(Rotulos.size());
    for (const TRotuloCampo& r : Rotulos)
        pares.emplace_back(QString::fromUtf8(r.first), QString::fromUtf8(r.second));
    TDataSetHelper::DefinirDisplayLabels(DataSet, pares);
}
