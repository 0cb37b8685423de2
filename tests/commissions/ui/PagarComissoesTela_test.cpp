// The payment screen offscreen against the local server: the list of two persons grouped by
// person, the sums counting only the marked rows and kept over a refresh, a partial payment refused for two persons and
// for zero, and the person filter.
#include "ComissoesTelasTeste.h"

#include "commissions/ui/FormPagarComissoes.h"
#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "data/ValidationError.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridSummary.h"
#include "forms/GridTableView.h"
#include "forms/ui/LookupComboBox.h"
#include "platform/Field.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using PagarComissoesTela = TComissoesTelasTeste;

QString pessoaPagar(const char* prefixo)
{
    return valorDemo("INSERT INTO pessoa (nome, tipo) VALUES (" + TSQLUtils::FormatarTexto(nomeUnico(prefixo)).toUtf8() +
                     ", 'F') RETURNING pessoa_id");
}

void comissaoPagar(const QString& Pessoa, const char* Valor)
{
    valorDemo("INSERT INTO vendas_comissao (pessoa_id, funcao_pessoa_id, descricao, calculada, empresa_id, valor, saldo) "
              "VALUES ('" + Pessoa.toUtf8() + "', 'f453b283-750d-4c5d-a493-a6bf8064090e', 'Tela', '1', '" +
              financedemo::EmpresaCentral.toUtf8() + "', " + Valor + ", " + Valor + ") RETURNING 1");
}

QString erroPagar(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EValidationError& e) {
        return e.message();
    }
    return {};
}

TEST_F(PagarComissoesTela, SumsOfTheMarkedRowsAndThePartialPaymentsRefusals)
{
    const QString ana = pessoaPagar("Ana Pagar"), bruno = pessoaPagar("Bruno Pagar");
    const auto limpar = qScopeGuard([&] {
        valorDemo("DELETE FROM vendas_comissao WHERE pessoa_id IN ('" + ana.toUtf8() + "', '" + bruno.toUtf8() +
                  "') RETURNING 1");
    });
    comissaoPagar(ana, "100");
    comissaoPagar(ana, "-30");
    comissaoPagar(bruno, "50");

    TFormPagarComissoes f;
    f.SetStoreGrid(false);
    f.SetDataModule(TCustomDM::Criar<TDmPagarComissoes>(&f));
    f.ActionPesquisarExecute();
    TDmPagarComissoes& d = *f.Dm();
    EXPECT_EQ(f.GridView->GetColumnByFieldName(u"PESSOA"_s)->GroupIndex(), 0);
    EXPECT_TRUE(f.GridView->GetColumnByFieldName(u"GERAR"_s)->Editing());
    EXPECT_FALSE(f.GridView->GetColumnByFieldName(u"SALDO"_s)->Editing());
    EXPECT_GE(d.cdsPessoas->RecordCount(), 2) << "the persons of the list for the filter";

    // Only Ana's rows: her sum is 70,00; unmarking the negative row raises it, the positive lowers it.
    f.ComboPessoa()->setValue(ana);
    TQueryDataSet& ds = *d.cdsComissoesGeradas;
    ASSERT_EQ(ds.RecordCount(), 2);
    TGridSummary& somas = f.GridView->DataController()->Summary();
    const auto rodape = [&] { return somas.FooterSummaryValue(0).value<Currency>(); };
    EXPECT_EQ(f.SomaMarcados(), Currency::fromUnits(70));
    EXPECT_EQ(rodape(), Currency::fromUnits(70));
    ASSERT_TRUE(ds.Locate(u"SALDO"_s, 100));
    ds.Edit();
    d.GERAR->setAsBoolean(false);
    ds.Post();
    EXPECT_EQ(f.SomaMarcados(), Currency::fromUnits(-30));
    EXPECT_EQ(rodape(), Currency::fromUnits(-30));
    // A sale saved from the list brings the rows again, with the user's marks.
    f.AtualizarMantendoMarcas();
    ASSERT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(f.SomaMarcados(), Currency::fromUnits(-30));

    // Zero would pay the whole balance: refused before anything is written.
    f.OnInformarValor = [](Currency& v) {
        EXPECT_EQ(v, Currency::fromUnits(-30)) << "pre-filled with the marked sum";
        v = Currency();
        return true;
    };
    EXPECT_EQ(erroPagar([&] { f.GerarLancamentoParcial(); }), u"Informe um valor diferente de zero."_s);

    // Two persons listed and none chosen.
    f.ComboPessoa()->setValue(QVariant());
    f.ActionPesquisarExecute();
    ASSERT_TRUE(d.MaisDeUmaPessoaNaConsulta());
    EXPECT_EQ(erroPagar([&] { f.GerarLancamentoParcial(); }), u"Selecione apenas uma pessoa para gerar um lançamento parcial."_s);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM vendas_comissao WHERE financeiro_id IS NOT NULL AND pessoa_id IN ('" +
                        ana.toUtf8() + "', '" + bruno.toUtf8() + "')"),
              u"0"_s);
}

} // namespace
