// The code combos of the billing-rule editors: their values and captions, in order, and the
// one-product closing only while supplier invoices are automatic.
#include "billing/ui/ConfiguradoresRegraFaturamento.h"
#include "finance/RegraFaturamentoConsts.h"
#include "forms/ui/ImageComboBox.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Runs a configurator on a combo and returns its entries in order as "value=caption". Null data is
// written as "(nulo)", so it cannot be mistaken for an empty string.
QStringList itens(const std::function<void(TImageComboBox*)>& Configurar)
{
    TImageComboBox combo;
    // A leftover entry that must be gone afterwards: a configurator that added without clearing
    // first would show it in the result.
    combo.addItem(u"antigo"_s);
    Configurar(&combo);
    QStringList r;
    for (int i = 0; i < combo.count(); ++i)
        r << (combo.itemData(i).isNull() ? u"(nulo)"_s : combo.itemData(i).toString()) + u'=' + combo.itemText(i);
    return r;
}

} // namespace

TEST(ConfiguradoresRegraFaturamento, ItensDeCadaCombo)
{
    struct Caso
    {
        // Used just for the trace, so that a failure tells which combo it came from.
        const char* nome;
        std::function<void(TImageComboBox*)> configurar;
        QStringList esperado;
    };
    const Caso casos[] = {
        {"kinds with all", [](TImageComboBox* c) { TConfiguradorComboPessoaFornecedorRepresentante::Configurar(c, true); },
         {u"(nulo)=[ Todos ]"_s, u"C=Cliente"_s, u"F=Fornecedor"_s, u"R=Representante"_s}},
        {"closings, manual supplier invoices", [](TImageComboBox* c) { TConfiguradorComboFechamento::Configurar(c, false); },
         {u"DIARIO=Diário"_s, u"SEMANAL=Semanal"_s, u"SEMANALRESPEITANDOMES=Semanal respeitando mês"_s,
          u"SEMANALIATA=Semanal IATA"_s, u"DECENDIAL=Decendial"_s, u"QUINZENAL=Quinzenal"_s, u"MENSAL=Mensal"_s,
          u"CUSTOMIZADO=Customizado"_s}},
        {"reference dates of periodic closings", [](TImageComboBox* c) { TConfiguradorComboFaturarPorData::Configurar(c); },
         {u"DV=Venda"_s, u"DI=Início (Check-in)"_s, u"DF=Fim (Check-out)"_s}},
        {"reference dates of single and daily closings",
         [](TImageComboBox* c) { TConfiguradorComboFaturarPorDataAvulso::Configurar(c); },
         {u"DV=Após data da venda"_s, u"AI=Antes da data início (Check-in)"_s, u"DI=Após data início (Check-in)"_s,
          u"AF=Antes da data fim (Check-out)"_s, u"DF=Após data fim (Check-out)"_s}},
        {"weekend", [](TImageComboBox* c) { TConfiguradorComboVencimentoSabadoDomingo::Configurar(c); },
         {u"N=Não alterar vencimento"_s, u"P=Faturar no próximo dia útil"_s, u"A=Faturar no dia útil anterior"_s}},
        {"movement", [](TImageComboBox* c) { TConfiguradorImageComboBoxRegraFaturamentoMovimento::Configurar(c); },
         {u"todos="_s, u"pagar=A pagar para o fornecedor"_s, u"receber=A receber do fornecedor"_s}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(itens(c.configurar), c.esperado);
    }
    // With automatic supplier invoices the one-product closing comes first, ahead of the eight
    // listed above, which makes 9.
    const QStringList automaticas = itens([](TImageComboBox* c) { TConfiguradorComboFechamento::Configurar(c, true); });
    EXPECT_EQ(automaticas.value(0), u"AVULSO=Avulso"_s);
    EXPECT_EQ(automaticas.size(), 9);
    const QStringList dias = itens([](TImageComboBox* c) { TConfiguradorComboDiasDaSemana::Configurar(c); });
    // Days run from 1 for Monday to 7 for Sunday; the ends are enough to pin the direction.
    EXPECT_EQ(dias.first(), u"1=Segunda"_s);
    EXPECT_EQ(dias.last(), u"7=Domingo"_s);
}

TEST(ConfiguradoresRegraFaturamento, DescricaoDoPeriodoDeCadaFechamento)
{
    EXPECT_EQ(RegraFaturamentoConsts::Descricao(TFechamento::fAvulso),
              u"Cada produto da venda será faturado individualmente."_s);
    // A daily closing has no period to explain, so its description is empty.
    EXPECT_TRUE(RegraFaturamentoConsts::Descricao(TFechamento::fDiario).isEmpty());
    // The week starts on the given day and ends on the day before it: 3 is Wednesday, so it runs
    // to Tuesday. A code past 7, such as 8 below, gives an empty text.
    EXPECT_EQ(RegraFaturamentoConsts::TextoSemana(u"3"_s), u"Quarta a terça."_s);
    EXPECT_TRUE(RegraFaturamentoConsts::TextoSemana(u"8"_s).isEmpty());
    EXPECT_TRUE(RegraFaturamentoConsts::Caption(TFaturarPorData::fpdAntesFim, false).isEmpty())
        << "not offered beyond the single and daily closings";
}
