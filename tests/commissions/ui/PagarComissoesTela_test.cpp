// The payment screen offscreen against the local server: the list of two persons grouped by
// person, the sums counting only the marked rows and kept over a refresh, a partial payment refused for two persons and
// for zero, and the person filter.
#include "ComissoesTelasTeste.h"

#include "commissions/ui/FormPagarComissoes.h"
#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroDataClient.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridSummary.h"
#include "forms/GridTableView.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/LookupComboBox.h"
#include "platform/Field.h"
#include "support/AutorizacaoFalsa.h"

#include <QLabel>
#include <QPushButton>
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

QString comissaoPagar(const QString& Pessoa, const char* Valor)
{
    return valorDemo("INSERT INTO vendas_comissao (pessoa_id, funcao_pessoa_id, descricao, calculada, empresa_id, valor, saldo) "
              "VALUES ('" + Pessoa.toUtf8() + "', 'f453b283-750d-4c5d-a493-a6bf8064090e', 'Tela', '1', '" +
              financedemo::EmpresaCentral.toUtf8() + "', " + Valor + ", " + Valor + ") RETURNING vendas_comissao_id");
}

// The persons' commission rows go when the test ends.
auto comissoesRemovidasAoFim(const QStringList& Pessoas)
{
    return qScopeGuard([Pessoas] {
        valorDemo("DELETE FROM vendas_comissao WHERE pessoa_id IN ('" + Pessoas.join(u"', '"_s).toUtf8() + "') RETURNING 1");
    });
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
    const auto limpar = comissoesRemovidasAoFim({ana, bruno});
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

// "movement value category value kind" of the person's entries, by value.
QStringList lancamentosDe(const QString& Pessoa)
{
    QStringList r;
    for (const QStringList& l : linhasDemo("SELECT f.movimento || ' ' || f.valor || ' ' || c.categoria_financeiro_id || ' ' || "
                                           "c.valor || ' ' || f.tipo FROM financeiro f JOIN financeiro_categoria c ON "
                                           "c.financeiro_id = f.financeiro_id WHERE f.pessoa_id = '" + Pessoa.toUtf8() +
                                           "' ORDER BY f.valor"))
        r << l.first();
    return r;
}

// A sale saved from the list brings the rows again with the groups the user closed still closed
// and his row still focused.
TEST_F(PagarComissoesTela, ARefreshAfterASaleKeepsTheOpenGroupsAndTheFocusedRow)
{
    const QString ana = pessoaPagar("Ana Estado"), bruno = pessoaPagar("Bruno Estado");
    const auto limpar = comissoesRemovidasAoFim({ana, bruno});
    comissaoPagar(ana, "100");
    const QString negativa = comissaoPagar(ana, "-30");
    comissaoPagar(bruno, "50");
    TFormPagarComissoes f;
    f.SetStoreGrid(false);
    f.SetDataModule(TCustomDM::Criar<TDmPagarComissoes>(&f));
    f.ActionPesquisarExecute();
    TGridDataController* dc = f.GridView->DataController();
    const auto grupo = [dc](const QString& Pessoa) {
        const QString nome = valorDemo("SELECT nome FROM pessoa WHERE pessoa_id = '" + Pessoa.toUtf8() + "'");
        for (int i = 0; i < dc->RowCount(); ++i)
            if (dc->IsGroupRow(i) && dc->GroupDisplayText(i).contains(nome))
                return i;
        return -1;
    };
    ASSERT_GE(grupo(bruno), 0);
    dc->Collapse(grupo(bruno), false);
    TDmPagarComissoes& d = *f.Dm();
    ASSERT_TRUE(d.cdsComissoesGeradas->Locate(u"VENDAS_COMISSAO_ID"_s, negativa));

    f.AtualizarMantendoMarcas();
    ASSERT_GE(grupo(bruno), 0);
    EXPECT_FALSE(dc->Expanded(grupo(bruno)));
    EXPECT_TRUE(dc->Expanded(grupo(ana)));
    EXPECT_EQ(d.VENDAS_COMISSAO_ID->AsString().trimmed(), negativa);
}

// Both buttons from the screen: "Valor Total" pays the marked rows of everyone listed, one entry
// per person, and "Valor Parcial" one person's typed value, leaving the rest as a balance row;
// each time the new entries are what the finance list is given.
TEST_F(PagarComissoesTela, TotalAndPartialValuesPayTheMarkedRowsAndShowTheNewEntries)
{
    const QString pagamento = u"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a705"_s;
    TParamManager& params = GetParamManager();
    const QVariant categoriaAntes = params.GetParamValue(u"CategoriaPgtoComissao"_s);
    params.SetParamValue(u"CategoriaPgtoComissao"_s, pagamento);
    params.SetParamValue(u"CategoriaRecebimentoComissao"_s, u"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a702"_s);
    const QString ana = pessoaPagar("Ana Total"), bruno = pessoaPagar("Bruno Total"), carla = pessoaPagar("Carla Parcial");
    const QByteArray pessoas = "'" + ana.toUtf8() + "', '" + bruno.toUtf8() + "', '" + carla.toUtf8() + "'";
    const auto limpar = qScopeGuard([&] {
        valorDemo("DELETE FROM vendas_comissao WHERE pessoa_id IN (" + pessoas + ") RETURNING 1");
        valorDemo("DELETE FROM financeiro WHERE pessoa_id IN (" + pessoas + ") RETURNING 1");
        GetParamManager().SetParamValue(u"CategoriaPgtoComissao"_s, categoriaAntes);
    });
    comissaoPagar(ana, "100");
    comissaoPagar(ana, "-30");
    comissaoPagar(bruno, "50");
    comissaoPagar(carla, "80");

    TFormPagarComissoes f;
    f.SetStoreGrid(false);
    f.SetDataModule(TCustomDM::Criar<TDmPagarComissoes>(&f));
    TDmPagarComissoes& d = *f.Dm();
    d.Financeiro()->setAutorizacao(std::make_shared<TAutorizacaoFalsa>());
    d.Financeiro()->EmpresasComPermissao = [](const QString&) { return QStringList{financedemo::EmpresaCentral}; };
    QStringList mostrados;
    f.VisualizarLancamentos = [&](TDmFinanceiro& l) {
        TQueryDataSet& ds = *l.cdsFinanceiro;
        for (ds.First(); !ds.Eof(); ds.Next())
            mostrados << ds.FieldByName(u"PESSOA_ID"_s).AsString().trimmed() + u' ' + ds.FieldByName(u"VALOR"_s).AsCurrency().toString(2);
    };
    f.ActionPesquisarExecute();
    // Everyone else's rows stay out of this payment.
    TQueryDataSet& ds = *d.cdsComissoesGeradas;
    for (ds.First(); !ds.Eof(); ds.Next())
        if (d.PESSOA_ID->AsString().trimmed() != ana && d.PESSOA_ID->AsString().trimmed() != bruno) {
            ds.Edit();
            d.GERAR->setAsBoolean(false);
            ds.Post();
        }
    f.GerarLancamentos();
    EXPECT_EQ(lancamentosDe(ana), QStringList{u"D 70.0000 "_s + pagamento + u" 70.0000 comissao"_s});
    EXPECT_EQ(lancamentosDe(bruno), QStringList{u"D 50.0000 "_s + pagamento + u" 50.0000 comissao"_s});
    EXPECT_TRUE(lancamentosDe(carla).isEmpty());
    mostrados.sort();
    QStringList esperados{ana + u" 70.00"_s, bruno + u" 50.00"_s};
    esperados.sort();
    EXPECT_EQ(mostrados, esperados);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM vendas_comissao WHERE pessoa_id IN ('" + ana.toUtf8() + "', '" + bruno.toUtf8() +
                        "') AND financeiro_id IS NULL"),
              u"0"_s);

    // Carla alone, 30,00 of her 80,00: the other 50,00 waits as her balance row.
    mostrados.clear();
    f.ComboPessoa()->setValue(carla);
    ASSERT_EQ(ds.RecordCount(), 1);
    f.OnInformarValor = [](Currency& v) {
        EXPECT_EQ(v, Currency::fromUnits(80));
        v = Currency::fromUnits(30);
        return true;
    };
    f.GerarLancamentoParcial();
    EXPECT_EQ(lancamentosDe(carla), QStringList{u"D 30.0000 "_s + pagamento + u" 30.0000 comissao"_s});
    EXPECT_EQ(mostrados, QStringList{carla + u" 30.00"_s});
    EXPECT_EQ(valorDemo("SELECT saldo FROM vendas_comissao WHERE pessoa_id = '" + carla.toUtf8() +
                        "' AND saldo_financeiro_id IS NOT NULL AND financeiro_id IS NULL"),
              u"50.0000"_s);
    // The balance is what the list offers her next.
    f.ActionPesquisarExecute();
    ASSERT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(f.SomaMarcados(), Currency::fromUnits(50));
}

// Deleting a selection that holds a commission added by hand (no product) asks the stronger
// question; rows of sold products get the list's own.
TEST_F(PagarComissoesTela, ACommissionAddedByHandGetsTheStrongerDeleteQuestion)
{
    const QString ana = pessoaPagar("Ana Excluir"), bruno = pessoaPagar("Bruno Excluir");
    const auto limpar = comissoesRemovidasAoFim({ana, bruno});
    comissaoPagar(ana, "10");
    valorDemo("INSERT INTO vendas_comissao (pessoa_id, funcao_pessoa_id, descricao, calculada, empresa_id, valor, saldo, "
              "vendas_id, vendas_produtos_id) SELECT '" + bruno.toUtf8() + "', 'f453b283-750d-4c5d-a493-a6bf8064090e', 'Tela', "
              "'1', '" + financedemo::EmpresaCentral.toUtf8() + "', 20, 20, vp.vendas_id, vp.vendas_produtos_id "
              "FROM vendas_produtos vp WHERE vp.vendas_produtos_id = md5('vendas-demo-linha-84003-1')::uuid::text RETURNING 1");
    TFormPagarComissoes f;
    f.SetStoreGrid(false);
    f.SetDataModule(TCustomDM::Criar<TDmPagarComissoes>(&f));
    struct TCaso
    {
        QString pessoa;
        bool manual;
    };
    for (const TCaso& c : {TCaso{ana, true}, TCaso{bruno, false}}) {
        SCOPED_TRACE(c.manual ? "by hand" : "of a product");
        f.ComboPessoa()->setValue(c.pessoa);
        ASSERT_EQ(f.Dm()->cdsComissoesGeradas->RecordCount(), 1);
        f.GridView->DataController()->SelectAll();
        QString titulo, botao;
        const TRespostaAutomaticaDialogo resposta([&](TDialogoMensagem& d) {
            titulo = d.LabelTitulo()->text();
            for (QPushButton* b : d.Botoes())
                if (b->text() == u"Excluir Permanentemente"_s)
                    botao = b->text();
            return mrNo;
        });
        EXPECT_FALSE(f.ConfirmarExclusao());
        EXPECT_EQ(titulo == u"Excluir comissões adicionadas manualmente?"_s, c.manual) << titulo.toStdString();
        EXPECT_EQ(!botao.isEmpty(), c.manual);
    }
}

} // namespace
