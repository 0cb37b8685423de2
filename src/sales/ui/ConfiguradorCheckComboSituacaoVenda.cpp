/*
 * Offers the three sale situations and adds a condition to the query when some of them are left
 * out. The codes go to the condition as text, in contrast to the integer codes of the product
 * states.
 */
#include "sales/ui/ConfiguradorCheckComboSituacaoVenda.h"

#include "data/QueryDataSet.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

void TConfiguradorCheckComboSituacaoVenda::CarregarCodigos() { FCodigos = {u"A"_s, u"F"_s, u"C"_s}; }

QString TConfiguradorCheckComboSituacaoVenda::DescricaoCodigo(const QString& codigo) const
{
    if (codigo == u"A"_s)
        return u"Aberta"_s;
    if (codigo == u"F"_s)
        return u"Fechada"_s;
    if (codigo == u"C"_s)
        return u"Excluída"_s;
    return codigo;
}

QString TConfiguradorCheckComboSituacaoVenda::TextoValidacao() const { return u"Selecione uma situação."_s; }

void TConfiguradorCheckComboSituacaoVenda::PreencherFiltroPadrao()
{
    TCheckComboHelper::PreencherFiltroPadrao();
    // Clears the base default first, so that deleted sales stay unchecked.
    Limpar();
    Selecionar(u"A"_s);
    Selecionar(u"F"_s);
}

void TConfiguradorCheckComboSituacaoVenda::AdicionarCondicoes(TQueryDataSet& DataSet, const QString& Campo)
{
    if (TodosSelecionado())
        return;
    // Validated before the count is compared, so an empty choice does not reach AddCondition.
    const QStringList codigos = Selecionadas(TValidarSelecionadas::vsValidar);
    // Every code checked one by one is the same as the "all" item.
    if (codigos.size() >= FCodigos.size())
        return;
    // Checking "A" and "F" gives 2 codes out of 3, so the condition is added.
    DataSet.AddCondition(&DataSet.FieldByName(Campo), codigos);
}
