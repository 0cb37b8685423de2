/*
 * Fills the combos of the billing-rule editors with a stored code and a caption per row. Closings,
 * reference dates, weekdays and movements take their captions from RegraFaturamentoConsts, and all
 * but the weekdays take their codes there too; the remaining combos spell both out here. Each
 * method works on the combo it is given and keeps no state, so the order of calls between them
 * does not matter.
 */
#include "billing/ui/ConfiguradoresRegraFaturamento.h"

#include "data/ParamManager.h"
#include "finance/RegraFaturamentoConsts.h"
#include "forms/ui/ImageComboBox.h"

using namespace Qt::StringLiterals;

namespace {

// In each pair the first text is the stored value and the second the caption; rows appear in the
// order written.
void itens(TImageComboBox* Combo, std::initializer_list<std::pair<QString, QString>> Itens)
{
    TConfiguradorImageComboBox::Configurar(Combo);
    for (const auto& [valor, legenda] : Itens)
        TConfiguradorImageComboBox::Adicionar(Combo, valor, legenda);
}

// Avulso changes the captions alone: the code stored for a date is the same in both modes.
void datas(TImageComboBox* Combo, std::initializer_list<TFaturarPorData> Datas, bool Avulso)
{
    TConfiguradorImageComboBox::Configurar(Combo);
    for (TFaturarPorData d : Datas)
        TConfiguradorImageComboBox::Adicionar(Combo, RegraFaturamentoConsts::Codigo(d),
                                              RegraFaturamentoConsts::Caption(d, Avulso));
}

} // namespace

void TConfiguradorComboPessoaFornecedorRepresentante::Configurar(TImageComboBox* Combo, bool ExibirTodos)
{
    TConfiguradorImageComboBox::Configurar(Combo);
    if (ExibirTodos)
        TConfiguradorImageComboBox::Adicionar(Combo, QVariant(), u"[ Todos ]"_s);
    for (const auto& [valor, legenda] : {std::pair{u"C"_s, u"Cliente"_s}, std::pair{u"F"_s, u"Fornecedor"_s},
                                         std::pair{u"R"_s, u"Representante"_s}})
        TConfiguradorImageComboBox::Adicionar(Combo, valor, legenda);
}

void TConfiguradorComboFechamento::Configurar(TImageComboBox* Combo)
{
    // The setting is read on each call, with false as its default, so a combo already filled does
    // not follow a later change of it.
    Configurar(Combo, GetParamManager().ValorOuPadrao(u"AutomaticVendorInvoice"_s, false).toBool());
}

void TConfiguradorComboFechamento::Configurar(TImageComboBox* Combo, bool FaturaFornecedorAutomatica)
{
    TConfiguradorImageComboBox::Configurar(Combo);
    using F = TFechamento;
    // "Avulso" goes first when present: the list then has nine rows, otherwise eight, which is why
    // the visible row count is taken from the combo at the end.
    if (FaturaFornecedorAutomatica)
        TConfiguradorImageComboBox::Adicionar(Combo, RegraFaturamentoConsts::Codigo(F::fAvulso),
                                              RegraFaturamentoConsts::Caption(F::fAvulso));
    for (F f : {F::fDiario, F::fSemanal, F::fSemanalRespeitandoMes, F::fSemanalIATA, F::fDecendial, F::fQuinzenal,
                F::fMensal, F::fCustomizado})
        TConfiguradorImageComboBox::Adicionar(Combo, RegraFaturamentoConsts::Codigo(f), RegraFaturamentoConsts::Caption(f));
    // Every row in sight.
    Combo->setMaxVisibleItems(Combo->count());
}

void TConfiguradorComboDiasDaSemana::Configurar(TImageComboBox* Combo)
{
    TConfiguradorImageComboBox::Configurar(Combo);
    // The day is stored as text, "1" to "7", and the same text is what DiaSemana turns into the
    // caption.
    for (int d = 1; d <= 7; ++d)
        TConfiguradorImageComboBox::Adicionar(Combo, QString::number(d), RegraFaturamentoConsts::DiaSemana(QString::number(d)));
}

void TConfiguradorComboFaturarPorData::Configurar(TImageComboBox* Combo)
{
    using D = TFaturarPorData;
    datas(Combo, {D::fpdDepoisVenda, D::fpdDepoisInicio, D::fpdDepoisFim}, false);
}

void TConfiguradorComboFaturarPorDataAvulso::Configurar(TImageComboBox* Combo)
{
    using D = TFaturarPorData;
    // Unlike the periodic list, this one also offers the dates before the start and before the
    // end.
    datas(Combo, {D::fpdDepoisVenda, D::fpdAntesInicio, D::fpdDepoisInicio, D::fpdAntesFim, D::fpdDepoisFim}, true);
}

void TConfiguradorComboVencimentoSabadoDomingo::Configurar(TImageComboBox* Combo)
{
    itens(Combo, {{u"N"_s, u"Não alterar vencimento"_s},
                  {u"P"_s, u"Faturar no próximo dia útil"_s},
                  {u"A"_s, u"Faturar no dia útil anterior"_s}});
}

void TConfiguradorImageComboBoxRegraFaturamentoMovimento::Configurar(TImageComboBox* Combo)
{
    using M = TRegraFaturamentoMovimento;
    TConfiguradorImageComboBox::Configurar(Combo);
    // The row for tmTodos looks blank but still carries its code, so choosing it is not the same
    // as having no value.
    for (M m : {M::tmTodos, M::tmPagar, M::tmReceber})
        TConfiguradorImageComboBox::Adicionar(Combo, RegraFaturamentoConsts::Codigo(m),
                                              m == M::tmTodos ? QString() : RegraFaturamentoConsts::Caption(m));
}
