/*
 * Offers three task situations and turns the checked ones into query conditions. Conclusion and
 * deletion are separate fields, so a deleted task may be concluded or not, and the conditions must
 * combine both.
 */
#include "registers/ui/ConfiguradorCheckComboSituacaoTarefa.h"

#include "data/QueryDataSet.h"

using namespace Qt::StringLiterals;

void TConfiguradorCheckComboSituacaoTarefa::CarregarCodigos() { FCodigos = {u"N"_s, u"C"_s, u"E"_s}; }

QString TConfiguradorCheckComboSituacaoTarefa::DescricaoCodigo(const QString& codigo) const
{
    if (codigo == u"N"_s)
        return u"Não Concluída"_s;
    if (codigo == u"C"_s)
        return u"Concluída"_s;
    if (codigo == u"E"_s)
        return u"Excluída"_s;
    return codigo;
}

void TConfiguradorCheckComboSituacaoTarefa::PreencherFiltroPadrao()
{
    Limpar();
    Selecionar(u"N"_s);
}

void TConfiguradorCheckComboSituacaoTarefa::AdicionarCondicoes(TQueryDataSet& DataSet, TField* Conclusao, TField* Excluido)
{
    if (TodosSelecionado())
        return;
    const QStringList marcadas = Selecionadas(TValidarSelecionadas::vsValidar);
    const bool n = marcadas.contains(u"N"_s), c = marcadas.contains(u"C"_s), e = marcadas.contains(u"E"_s);
    if (n && c && e)
        return;
    if (!e)
        DataSet.AddCondition(Excluido, qcEqual, false);
    // With only these two checked, the deleted flag added above is enough.
    if (c && n)
        return;
    // The checked situations are alternatives. "N" alone gives not deleted AND (no conclusion);
    // "N" with "E" gives (no conclusion OR deleted). The operator returns to AND for later
    // conditions.
    DataSet.StartGroupConditions();
    DataSet.DefaultOperator = qoOR;
    if (c)
        DataSet.AddCondition(Conclusao, qcIsNotNull);
    if (n)
        DataSet.AddCondition(Conclusao, qcIsNull);
    if (e)
        DataSet.AddCondition(Excluido, qcEqual, true);
    DataSet.DefaultOperator = qoAND;
    DataSet.EndGroupConditions();
}
