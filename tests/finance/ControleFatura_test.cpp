/*
 * Checks that changes to the items of an invoice reach the server and that the invoice shown
 * follows them. A test creates its invoice, opens it with Abrir, puts the item cursor on a row or
 * marks rows, and then calls the item or navigation side of the control. The callbacks set in
 * Abrir count loads and emptied invoices and keep the last set of directions. The tests compare
 * these with what the module shows and with what SQL finds stored.
 */
#include "BillingWebTest.h"
#include "MoedaTeste.h"
#include "support/QtPrinters.h"

#include "data/QueryDataSet.h"
#include "finance/ControleFatura.h"
#include "finance/FaturaItemDataClient.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroDataClient.h"

#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The entry module on an invoice made of new items through the web API, as the entry editor holds
// it, with the invoice control of the editor counting its callbacks.
class ControleFatura : public TBillingWebTest
{
protected:
    // Can be called again within a test to switch to another invoice. The load made here is taken
    // out of carregamentos at the end, so a test counts just its own loads; semItens is not reset
    // and runs on over a second call.
    void Abrir(const QString& FaturaID)
    {
        financeiro.reset(TCustomDM::Criar<TDmFinanceiro>());
        financeiro->AbrirComCategoriasEMovimentacoes(FaturaID);
        controle = std::make_unique<TControleFatura>(*financeiro);
        controle->Navegacao().OnFaturaCarregada = [this] { ++carregamentos; };
        controle->Navegacao().OnDirecoesDisponiveisAtualizadas = [this](const TFaturaMovimentacaoDirecoes& d) {
            direcoes = d;
        };
        controle->AlteracaoItens().OnFaturaSemItens = [this] { ++semItens; };
        controle->Navegacao().RecarregarFaturaAtual();
        carregamentos = 0;
    }
    TDmFaturaItemClient& itens() { return *financeiro->FaturaItem(); }
    void IrPara(const QString& ItemID)
    {
        // ASSERT leaves this helper alone, not the test that called it, so a missing id is
        // reported as a failure and the test goes on with the cursor elsewhere.
        ASSERT_TRUE(itens().cds->Locate(u"FINANCEIRO_ITEM_ID"_s, ItemID));
    }
    void Marcar(const QString& ItemID)
    {
        IrPara(ItemID);
        itens().cds->Edit();
        itens().SELECIONADO->setAsInteger(1);
        itens().cds->Post();
    }
    // The invoice as the module shows it: "valor|its lines as value origin".
    QString Exibida()
    {
        // Walks the category lines and leaves their cursor at the end. Items of 10, 20 and 30 give
        // "60.00|60.00 fatura": the total, then a single line that holds the whole value.
        QStringList linhas;
        TQueryDataSet& c = *financeiro->Categorias()->cds;
        for (c.First(); !c.Eof(); c.Next())
            linhas << financeiro->Categorias()->VALOR->AsCurrency().toString(2) + u' ' +
                          financeiro->Categorias()->ORIGEM->AsString();
        return financeiro->VALOR->AsCurrency().toString(2) + u'|' + linhas.join(u',');
    }

    // Declared before controle, which is built on this module: members are destroyed in reverse
    // order, so the control goes first.
    std::unique_ptr<TDmFinanceiro> financeiro;
    std::unique_ptr<TControleFatura> controle;
    int carregamentos = 0, semItens = 0;
    TFaturaMovimentacaoDirecoes direcoes;
};

using D = TFaturaMovimentacaoDirecao;

} // namespace

TEST_F(ControleFatura, CadaAlteracaoAceitaChegaAoServidorEAFaturaELidaDeNovo)
{
    QStringList ids;
    const QString fatura = NovaFatura(NovaPessoa(), {u"10"_s, u"20"_s, u"30"_s}, &ids);
    Abrir(fatura);
    ASSERT_EQ(itens().cds->RecordCount(), 3);
    ASSERT_EQ(Exibida(), u"60.00|60.00 fatura"_s);
    TFaturaAlteracaoItens& alteracao = controle->AlteracaoItens();

    // 20 becomes 25, so 10 + 25 + 30 gives 65.00. An accepted change loads the invoice again, so
    // the item is looked up once more before its value is read.
    IrPara(ids[1]);
    EXPECT_TRUE(alteracao.AtualizarValor(moeda("25")));
    EXPECT_EQ(carregamentos, 1);
    EXPECT_EQ(Exibida(), u"65.00|65.00 fatura"_s);
    EXPECT_EQ(financeiro->FINANCEIRO_ID->AsString(), fatura);
    EXPECT_EQ(financeiro->cdsFinanceiro->State(), TDataSetState::dsEdit);
    IrPara(ids[1]);
    EXPECT_EQ(itens().VALOR->AsCurrency(), moeda("25"));

    IrPara(ids[0]);
    EXPECT_TRUE(alteracao.AtualizarConferido(true));
    EXPECT_EQ(carregamentos, 2);
    IrPara(ids[0]);
    EXPECT_TRUE(itens().CONFERIDO->AsBoolean());

    IrPara(ids[2]);
    EXPECT_TRUE(alteracao.AtualizarCentroCusto(u"Diretoria"_s));
    EXPECT_EQ(carregamentos, 3);
    EXPECT_EQ(Consultar("SELECT centro_custo FROM financeiro_item WHERE financeiro_item_id = '" + ids[2].toUtf8() + "'"),
              QStringList{u"Diretoria"_s});

    // A conference the API does not take leaves the invoice as it is shown.
    web().failNext(200, 1, u"invoices/items/"_s, R"({"id":""})");
    IrPara(ids[2]);
    EXPECT_FALSE(alteracao.AtualizarConferido(true));
    EXPECT_EQ(carregamentos, 3);
    // Nor does a refused value, which raises the server's text.
    IrPara(ids[2]);
    web().failNext(422, 1, u"invoices/items/"_s, R"({"error_id":"invalid","error":"Valor recusado.","errors":[]})");
    EXPECT_EQ(mensagem([&] { alteracao.AtualizarValor(moeda("1")); }), u"Valor recusado."_s);
    EXPECT_EQ(carregamentos, 3);
}

TEST_F(ControleFatura, MoverTodosOsItensEsvaziaAFaturaMoverUmRecarrega)
{
    const QString pessoa = NovaPessoa();
    QStringList ids;
    const QString fatura = NovaFatura(pessoa, {u"10"_s, u"20"_s, u"30"_s}, &ids);
    Abrir(fatura);
    const QDate data = QDate::currentDate().addDays(50);

    Marcar(ids[0]);
    // Taking the 10 away leaves 20 + 30, so the invoice is loaded again with two items worth
    // 50.00.
    controle->AlteracaoItens().MoverItens(data);
    EXPECT_EQ(semItens, 0);
    EXPECT_EQ(carregamentos, 1);
    EXPECT_EQ(itens().cds->RecordCount(), 2);
    EXPECT_EQ(Exibida(), u"50.00|50.00 fatura"_s);
    // The invoice of that date is now its next one.
    EXPECT_EQ(direcoes, TFaturaMovimentacaoDirecoes{D::fdNext});

    for (const QString& id : {ids[1], ids[2]})
        Marcar(id);
    // The two items left are moved together. With nothing more to show, OnFaturaSemItens is called
    // in place of a reload, so carregamentos stays at 1.
    controle->AlteracaoItens().MoverItens(data);
    EXPECT_EQ(semItens, 1);
    EXPECT_EQ(carregamentos, 1);
    // One distinct invoice for three items: the second move joined the invoice that the first one
    // had filled.
    EXPECT_EQ(Consultar("SELECT count(DISTINCT financeiro_id) FROM financeiro_item WHERE financeiro_item_id IN " +
                        Lista(ids)),
              QStringList{u"1"_s});

    // All three of another invoice at once.
    QStringList outros;
    Abrir(NovaFatura(pessoa, {u"1"_s, u"2"_s, u"3"_s}, &outros, "F", 20));
    for (const QString& id : outros)
        Marcar(id);
    controle->AlteracaoItens().MoverItens(data);
    // The 2 counts from the start of the test, one for each emptied invoice, while carregamentos
    // was set back to 0 by the second Abrir.
    EXPECT_EQ(semItens, 2);
    EXPECT_EQ(carregamentos, 0);
}

TEST_F(ControleFatura, DirecoesDisponiveisENavegacaoCarregamAFaturaVizinha)
{
    const QString pessoa = NovaPessoa();
    const QString primeira = NovaFatura(pessoa, {u"1"_s}, nullptr, "C", 5);
    Abrir(primeira);
    controle->Navegacao().DefinirDirecoesDisponiveis();
    EXPECT_EQ(direcoes, TFaturaMovimentacaoDirecoes{});

    const QString segunda = NovaFatura(pessoa, {u"2"_s, u"3"_s}, nullptr, "C", 9);
    controle->Navegacao().DefinirDirecoesDisponiveis();
    EXPECT_EQ(direcoes, TFaturaMovimentacaoDirecoes{D::fdNext});

    // A pending edit of the entry is dropped for the invoice loaded.
    financeiro->OBSERVACOES->setAsString(u"não salvo"_s);
    // Navigating also refreshes the directions, with no separate call: the second invoice is the
    // later of the two, so just the way back is left.
    controle->Navegacao().Navegar(D::fdNext);
    EXPECT_EQ(carregamentos, 1);
    EXPECT_EQ(financeiro->FINANCEIRO_ID->AsString(), segunda);
    EXPECT_EQ(financeiro->cdsFinanceiro->State(), TDataSetState::dsEdit);
    EXPECT_EQ(itens().cds->RecordCount(), 2);
    EXPECT_EQ(direcoes, TFaturaMovimentacaoDirecoes{D::fdPrevious});
    controle->Navegacao().Navegar(D::fdPrevious);
    EXPECT_EQ(financeiro->FINANCEIRO_ID->AsString(), primeira);
    EXPECT_EQ(financeiro->OBSERVACOES->AsString(), QString());
}

TEST_F(ControleFatura, ReprocessarEFaturaAvulsaDosItensSelecionados)
{
    const QString pessoa = NovaPessoa();
    QStringList ids;
    const QString fatura = NovaFatura(pessoa, {u"10"_s, u"20"_s}, &ids);
    Abrir(fatura);
    Marcar(ids[1]);
    // The marked 20 goes to another invoice and the 10 stays behind, so the first invoice is then
    // worth 10.00.
    controle->AlteracaoItens().ReprocessarItensSelecionados();
    const QString automatica =
        Consultar("SELECT financeiro_id FROM financeiro_item WHERE financeiro_item_id = '" + ids[1].toUtf8() + "'").value(0);
    EXPECT_NE(automatica, fatura);
    EXPECT_EQ(Fatura(fatura), u"10.00|C|f|10.00 fatura"_s);

    const QString aberto = NovoItem(pessoa, "4");
    // The item is passed in directly with its value, without being marked in the open invoice. The
    // returned id is that of the new invoice, due today and worth 4.00.
    const QString avulsa = controle->AlteracaoItens().GerarFaturaAvulsa({TIDValor::Create(aberto, false, moeda("4"))});
    EXPECT_EQ(Consultar("SELECT vencimento = current_date, valor::numeric(19,2) FROM financeiro WHERE financeiro_id = '" +
                        avulsa.toUtf8() + "'"),
              QStringList{u"t|4.00"_s});
}
