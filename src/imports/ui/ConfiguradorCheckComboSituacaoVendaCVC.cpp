/*
 * Adds a "no sale" choice to the inherited list of sale situations and turns the checked codes
 * into a query condition. The extra code exists only in the picker, so it is taken out before the
 * codes reach the data set.
 */
#include "imports/ui/ConfiguradorCheckComboSituacaoVendaCVC.h"

#include "data/QueryDataSet.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

void TConfiguradorCheckComboSituacaoVendaCVC::CarregarCodigos()
{
    TConfiguradorCheckComboSituacaoVenda::CarregarCodigos();
    FCodigos << CodigoSemVenda;
}

QString TConfiguradorCheckComboSituacaoVendaCVC::DescricaoCodigo(const QString& codigo) const
{
    if (codigo == CodigoSemVenda)
        return u"Sem Venda"_s;
    return TConfiguradorCheckComboSituacaoVenda::DescricaoCodigo(codigo);
}

void TConfiguradorCheckComboSituacaoVendaCVC::AdicionarCondicoes(TQueryDataSet& DataSet, const QString& Campo)
{
    // Everything checked means no restriction, so rows with a null field stay in.
    if (TodosSelecionado())
        return;
    QStringList codigos = Selecionadas(TValidarSelecionadas::vsValidar);
    TField* campo = &DataSet.FieldByName(Campo);
    // removeAll both tests for the extra code and removes it; 0 means it was not checked.
    if (codigos.removeAll(CodigoSemVenda) == 0) {
        if (!codigos.isEmpty())
            DataSet.AddCondition(campo, codigos);
        return;
    }
    // With "SemVenda" and "A" checked, this gives: field null, or field in ("A").
    DataSet.AddGroupConditionsOR([&] {
        DataSet.AddCondition(campo, qcIsNull);
        if (!codigos.isEmpty())
            DataSet.AddCondition(campo, codigos);
    });
}
