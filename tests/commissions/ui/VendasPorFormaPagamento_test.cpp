/*
 * Tests the report of sales by payment form, from its filters down to the items the server
 * returns. The fixture prepares the form for March 2019 with free authorization; a test then
 * changes filters, runs the search and compares the set of item ids with demo items named by short
 * keys, so row order does not count. Other tests use the data module alone, either to read the
 * condition text it builds or to fetch as a second user. That last one changes the demo data and
 * gives the sale back to its salesperson at the end, because the other tests' items belong to it.
 */
#include "RelatoriosVendasServerTest.h"

#include "commissions/VendasPorFormaPagamentoDataClient.h"
#include "commissions/ui/FormVendasPorFormaPagamento.h"
#include "data/ValidationError.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/DialogoMensagem.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/PeriodoFrame.h"
#include "registers/ui/ComboEmpresaHelper.h"
#include "sales/ui/ConfiguradorCheckComboSituacaoProduto.h"
#include "shell/ClientConnectionRest.h"
#include "support/AutorizacaoFalsa.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRandomGenerator>
#include <QUuid>

using namespace Qt::StringLiterals;
using FP = TDmVendasPorFormaPagamento::FormaPagamento;

namespace {

// The air ticket's product id, in lower case and without braces, as the product combo takes it.
const char* const PassagemAerea = "39476d8f-d375-4daa-94ea-4136da2be63a";

class VendasPorFormaPagamento : public TRelatoriosVendasServerTest
{
protected:
    // With todasEmpresas false the company choice stays as the default filter leaves it, and the
    // branch's items do not come.
    static std::unique_ptr<TFormVendasPorFormaPagamento> relatorio(bool todasEmpresas = true)
    {
        auto f = std::make_unique<TFormVendasPorFormaPagamento>();
        f->SetStoreGrid(false);
        f->SetAutorizacao(std::make_shared<TAutorizacaoLivre>());
        // The form and its data module each hold an authorization, so both need the free one.
        f->VendasPorFormaPagamento()->setAutorizacao(std::make_shared<TAutorizacaoLivre>());
        f->PreencherFiltroPadrao();
        if (todasEmpresas)
            f->FComboEmpresaHelper->SelecionarOpcaoTodas();
        // Set after the default filter, so the dates do not depend on the current day.
        f->Periodo->SetDataInicio(QDate(2019, 3, 1));
        f->Periodo->SetDataFim(QDate(2019, 3, 31));
        return f;
    }

    // Turns the short keys of the demo items into their ids; no keys give an empty set, which
    // stands for "no rows".
    static QSet<QString> itens(std::initializer_list<const char*> chaves)
    {
        QSet<QString> r;
        for (const char* c : chaves)
            r.insert(rvdemo::Item(c));
        return r;
    }

    // Ids of the rows now in the dataset; a search must have run first. Being a set, it would not
    // reveal an item listed twice.
    static QSet<QString> vistos(TFormVendasPorFormaPagamento& f)
    {
        return valores(*f.VendasPorFormaPagamento()->cds, u"FINANCEIRO_ITEM_ID"_s);
    }

    // Goes into the failure messages, where the condition text shows why a row came or did not.
    static QString where(TFormVendasPorFormaPagamento& f) { return f.VendasPorFormaPagamento()->cds->Where(); }
};

// The demo items of March 2019 (sale date) each payment form takes.
struct TCasoForma
{
    // Id of the payment form; an empty text means that none is chosen.
    const char* forma;
    std::initializer_list<const char*> esperados;
};
// Forms with an empty list must return nothing rather than everything, and so must an id that is
// no known form. The forms above take nine items between them; the last row, without a form, takes
// twelve, because the three "rmb" items come only then.
const TCasoForma CasosFormas[] = {
    {FP::Outros, {"dh-outros"}},
    {FP::Boleto, {"pt-boleto"}},
    {FP::Fatura, {"pa2-fatura"}},
    {FP::OutrosFornecedor, {"pa-outros-fornecedor"}},
    {FP::CreditoFornecedor, {}},
    {FP::CartaoCreditoFornecedor, {}},
    {FP::ChequeFornecedor, {}},
    {FP::CartaoCredito, {"pa-cartao", "dh-cartao", "pt-cartao"}},
    {FP::Cheque, {"dh-cheque"}},
    {FP::Credito, {}},
    {FP::RetidoIntermediario, {"pa2-retido"}},
    {"5a1c2e3f-4b5d-4e6f-8a7b-9c0d1e2f3a01", {}},
    {"", {"pa-cartao", "pa-outros-fornecedor", "dh-cartao", "dh-cheque", "dh-outros", "pa2-retido", "pa2-fatura",
          "pt-boleto", "pt-cartao", "rmb-nao-faturado", "rmb-faturado", "rmb-liquidado"}},
};

// Each payment form of the table returns exactly the demo items it names.
TEST_F(VendasPorFormaPagamento, EachPaymentFormTakesItsItems)
{
    // Each case gets a new form, so no filter or condition carries over from the one before.
    for (const TCasoForma& c : CasosFormas) {
        auto f = relatorio();
        // The first character tells an empty text from an id; a null value leaves the combo
        // without a choice.
        f->ComboFormaPagamento->setValue(*c.forma ? QVariant(QString::fromLatin1(c.forma)) : QVariant());
        f->ActionPesquisarExecute();
        EXPECT_EQ(vistos(*f), itens(c.esperados)) << c.forma << "\n" << where(*f).toStdString();
    }
    // "Retido pelo Intermediário" is the item's kind, not a payment form.
    TDmVendasPorFormaPagamento dm;
    // Read from a module that has not searched, so the text holds this one condition and nothing
    // from the other filters.
    dm.AdicionarCondicaoFormaPagamento(QString::fromLatin1(FP::RetidoIntermediario));
    EXPECT_EQ(dm.cds->Where(), u"((#TIPO# = 'REI'))"_s);
}

// With "Embarque" and a product as well, each form keeps to its own items among those the product
// brings: the product's OR stays inside its parentheses.
TEST_F(VendasPorFormaPagamento, EachPaymentFormWithDepartureAndAProductTogether)
{
    // The air ticket departing from 15 March, with the other items of its settled entries.
    const QSet<QString> doProduto = itens({"pa-cartao", "pa-outros-fornecedor", "pt-cartao"});
    for (const TCasoForma& c : CasosFormas) {
        auto f = relatorio();
        // Entry 3 of the date combo is "Embarque", so the period now applies to the departure.
        f->ComboData->setCurrentIndex(3);
        f->Periodo->SetDataInicio(QDate(2019, 3, 15));
        f->ComboProduto->setValue(QString::fromLatin1(PassagemAerea));
        f->ComboFormaPagamento->setValue(*c.forma ? QVariant(QString::fromLatin1(c.forma)) : QVariant());
        f->ActionPesquisarExecute();
        // The two filters must combine by AND. The credit card takes three items and the product
        // three, with "pa-cartao" and "pt-cartao" in common; the cheque shares none and must give
        // an empty list. An OR outside its parentheses would let the product's items into that
        // list too.
        EXPECT_EQ(vistos(*f), itens(c.esperados).intersect(doProduto)) << c.forma << "\n" << where(*f).toStdString();
    }
}

TEST_F(VendasPorFormaPagamento, PaymentFormTextsOfTheRows)
{
    auto f = relatorio();
    // Searches with no payment form chosen, so the items of every case below are in the list at
    // once.
    f->ActionPesquisarExecute();
    TDmVendasPorFormaPagamento& d = *f->VendasPorFormaPagamento();
    const struct
    {
        const char* item;
        const char* texto;
    } casos[] = {
        {"pa-outros-fornecedor", "Outros (Cartão X)"},
        {"dh-outros", "Outros"},
        {"pa2-retido", "Retido pelo Intermediário"},
        {"pa2-fatura", "Faturar"},
        {"pt-boleto", "Boleto"},
        {"pa-cartao", "Cartão de Crédito"},
    };
    for (const auto& c : casos) {
        // Locate also moves to the row, and the field checks below read the current row, so a miss
        // has to stop the test.
        ASSERT_TRUE(d.cds->Locate(u"FINANCEIRO_ITEM_ID"_s, rvdemo::Item(c.item)));
        // The literal is a QByteArray so that == compares the characters; two plain char pointers
        // would compare addresses.
        EXPECT_EQ(d.CLIENTE_FORNECEDOR->DisplayText(), c.item == "pa-outros-fornecedor"_ba ? u"Fornecedor"_s : u"Agência"_s);
        EXPECT_EQ(d.FORMA_PAGAMENTO->AsString(), QString::fromUtf8(c.texto)) << c.item;
    }
    // Written on the client only; the list is read-only again and the side reads as words.
    EXPECT_EQ(d.cds->ChangeCount(), 0);
}

TEST_F(VendasPorFormaPagamento, AProductAlsoTakesTheOtherItemsOfItsSettledEntriesUnderTheSameFilters)
{
    const struct
    {
        // Index into the date combo, as in the tests above; 3 is "Embarque".
        int data;
        QDate inicio, fim;
        bool todasEmpresas;
        std::initializer_list<const char*> esperados;
    } casos[] = {
        // The card entry holds the air ticket's item: its hotel item comes too, the branch's only
        // when the branch is chosen.
        {0, QDate(2019, 3, 1), QDate(2019, 3, 31), false, {"pa-cartao", "pa-outros-fornecedor", "pa2-retido", "pa2-fatura", "dh-cartao"}},
        {0, QDate(2019, 3, 1), QDate(2019, 3, 31), true,
         {"pa-cartao", "pa-outros-fornecedor", "pa2-retido", "pa2-fatura", "dh-cartao", "pt-cartao"}},
        // "Embarque" is the product's start, in the list and in the entries' subquery alike.
        {3, QDate(2019, 3, 15), QDate(2019, 3, 31), true, {"pa-cartao", "pa-outros-fornecedor", "pt-cartao"}},
        {3, QDate(2019, 3, 15), QDate(2019, 3, 16), true, {}},
    };
    // The first two cases differ in the companies alone, and "pt-cartao" is the one item the
    // branch adds. The last two differ in the end date alone: with 16 March as the end nothing
    // departs in time, and the list must be empty, with no item slipping in through a settled
    // entry.
    for (const auto& c : casos) {
        auto f = relatorio(c.todasEmpresas);
        f->ComboData->setCurrentIndex(c.data);
        f->Periodo->SetDataInicio(c.inicio);
        f->Periodo->SetDataFim(c.fim);
        f->ComboProduto->setValue(QString::fromLatin1(PassagemAerea));
        f->ActionPesquisarExecute();
        EXPECT_EQ(vistos(*f), itens(c.esperados)) << c.data << " " << c.inicio.toString(Qt::ISODate).toStdString()
                                                   << "\n" << where(*f).toStdString();
    }
    // Without a product, "Embarque" alone.
    auto f = relatorio();
    f->ComboData->setCurrentIndex(3);
    f->Periodo->SetDataInicio(QDate(2019, 3, 15));
    f->ActionPesquisarExecute();
    // The date reaches the condition in the Brazilian order, day first.
    EXPECT_TRUE(where(*f).contains(u"#DATA_INICIO# >= '15/03/2019'"_s)) << where(*f).toStdString();
    // Takes the seen items away from the expected ones, so this only asks that the four are there;
    // others may come as well.
    EXPECT_TRUE(itens({"pa-cartao", "pa-outros-fornecedor", "pt-boleto", "pt-cartao"}).subtract(vistos(*f)).isEmpty());
}

TEST_F(VendasPorFormaPagamento, ProductConditionTextPackageAndStatus)
{
    TDmVendasPorFormaPagamento dm;
    // The second argument carries the other filters as text, to be repeated inside the product's
    // subquery.
    dm.AdicionarCondicaoProduto(u"p1"_s, u"  and (#EMPRESA_ID# IN ('e1'))"_s);
    const QString w = dm.cds->Where();
    // The outer parenthesis opens before the OR, which keeps later conditions from binding to only
    // one of its sides. The text is compared exactly, the tab before WHERE included.
    EXPECT_TRUE(w.startsWith(u"(VPR.PRODUTO_ID = 'p1' OR FI.FINANCEIRO_ITEM_ID IN ( SELECT FINANCEIRO_ITEM_ID FROM FINANCEIRO_ITEM\tWHERE "_s))
        << w.toStdString();
    // The extra filter lands inside the subquery, before its closing parentheses. Its own leading
    // "and" is not doubled: a single AND joins it.
    EXPECT_TRUE(w.endsWith(u"WHERE VP.PRODUTO_ID = 'p1' AND FI.CLIENTE_FORNECEDOR = 'C' AND   FI.TIPO NOT IN ('SAL', 'RMB') "
                           u"AND  (#EMPRESA_ID# IN ('e1')))))"_s))
        << w.toStdString();
    // Conditions add up in the dataset, so each one is cleared before the next text is read.
    dm.cds->ClearConditions();
    dm.AdicionarCondicaoProduto(u"p1"_s, QString());
    // With no extra filter the subquery ends right after the item kinds, without an AND left
    // hanging.
    EXPECT_TRUE(dm.cds->Where().endsWith(u"FI.TIPO NOT IN ('SAL', 'RMB') )))"_s)) << dm.cds->Where().toStdString();
    dm.cds->ClearConditions();
    dm.AdicionarCondicaoPacote(u"Caminhos d'Água"_s);
    // The apostrophe is doubled, as an SQL literal needs; a single one would end the text after
    // "d".
    EXPECT_EQ(dm.cds->Where(), u"(VPR.NOME_PACOTE = 'Caminhos d''Água')"_s);
    dm.cds->ClearConditions();
    dm.AdicionarCondicaoSituacaoProduto(u"0,1"_s);
    EXPECT_EQ(dm.cds->Where(), u"(VPR.status IN (0,1))"_s);
    dm.cds->ClearConditions();
    // The status text goes into IN as it stands, so only a list of numbers is taken: "0,1" becomes
    // a condition, and this text adds none.
    dm.AdicionarCondicaoSituacaoProduto(u"0) OR (1=1"_s);
    EXPECT_TRUE(dm.cds->Where().isEmpty()) << dm.cds->Where().toStdString();

    // A package forces the tour product; "[ Todos ]" keeps the product; another product hides
    // the package and puts it back on "[ Todos ]".
    auto f = relatorio();
    ASSERT_GT(f->ComboPacote->count(), 0);
    f->ComboPacote->addItem(u"Caminhos d'Água"_s);
    f->ComboPacote->setCurrentIndex(f->ComboPacote->count() - 1);
    // Choosing the package sets the product by itself, with no call in between. trimmed() drops
    // any padding around the id.
    EXPECT_EQ(f->ComboProduto->Value().toString().trimmed(), QString::fromLatin1(TDmVendasPorFormaPagamento::ProdutoPacote));
    f->ActionPesquisarExecute();
    EXPECT_TRUE(where(*f).contains(u"VPR.PRODUTO_ID = '906c2418-521a-4623-bdeb-a9adffc35f80'"_s));
    EXPECT_TRUE(where(*f).contains(u"VPR.NOME_PACOTE = 'Caminhos d''Água'"_s)) << where(*f).toStdString();
    f->ComboPacote->setCurrentIndex(0);
    EXPECT_EQ(f->ComboProduto->Value().toString().trimmed(), QString::fromLatin1(TDmVendasPorFormaPagamento::ProdutoPacote));
    // A package has to be chosen again first, or the return to entry 0 checked below would prove
    // nothing.
    f->ComboPacote->setCurrentIndex(f->ComboPacote->count() - 1);
    f->ComboProduto->setValue(QString::fromLatin1(PassagemAerea));
    // isHidden() tells an explicit hide; isVisible() would be false in any case, because the form
    // is not shown.
    EXPECT_TRUE(f->LayoutItemPacote->isHidden());
    EXPECT_EQ(f->ComboPacote->currentIndex(), 0);

    // Every status is no condition; none checked is refused before any fetch.
    f->FSituacaoProduto->SelecionarOpcaoTodas();
    // The product is cleared too, so the search runs without the air ticket chosen above.
    f->ComboProduto->setValue(QVariant());
    f->ActionPesquisarExecute();
    EXPECT_FALSE(where(*f).contains(u"VPR.status"_s));
    f->FSituacaoProduto->Limpar();
    // The previous search left the dataset open. It is closed here so that Active() at the end can
    // show whether the refused search opened it.
    f->VendasPorFormaPagamento()->cds->Close();
    QString recusa;
    try {
        f->ActionPesquisarExecute();
    } catch (const EValidationError& e) {
        recusa = e.message();
    }
    // Stays empty, and fails here, if the search is not refused.
    EXPECT_EQ(recusa, u"Selecione um item."_s);
    EXPECT_FALSE(f->VendasPorFormaPagamento()->cds->Active());
}

TEST_F(VendasPorFormaPagamento, APeriodOrAPaymentFormIsEnoughAndAnUnknownDateIsRefused)
{
    auto f = relatorio();
    // Invalid dates mean an open period, and with no payment form either, nothing is left to
    // filter by.
    f->Periodo->SetDataInicio(QDate());
    f->Periodo->SetDataFim(QDate());
    EXPECT_FALSE(f->PossuiFiltro());
    const QStringList avisos = avisosDaPesquisa(*f);
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos.first().contains(u"Utilize ao menos um filtro para pesquisar."_s));
    // The period is still empty here: the payment form alone has to be enough.
    f->ComboFormaPagamento->setValue(QString::fromLatin1(FP::Cheque));
    EXPECT_TRUE(f->PossuiFiltro());
    f->ActionPesquisarExecute();
    // Without a period, items outside the demo month may come too, so only two known ones are
    // looked at: the cheque must be in the list and the card must not.
    EXPECT_EQ(vistos(*f).intersect(itens({"dh-cheque", "pa-cartao"})), itens({"dh-cheque"}));
    f->ComboData->addItem(u"Cadastro"_s);
    // The entry just added has index 4, one past "Embarque", and the search must refuse a date it
    // does not know instead of ignoring it.
    f->ComboData->setCurrentIndex(4);
    QString recusa;
    try {
        f->ActionPesquisarExecute();
    } catch (const EValidationError& e) {
        recusa = e.message();
    }
    EXPECT_EQ(recusa, u"Opção de data inválida."_s);
}

TEST_F(VendasPorFormaPagamento, WithoutTheRightOnlyTheUsersOwnSales)
{
    // A random login from 100000 to 999998 makes a clash with a user left by an earlier run
    // unlikely.
    const QString login = u"fp-%1"_s.arg(QRandomGenerator::global()->bounded(100000, 999999));
    const QString eu = LocalTestServer::instance().server().createUser(login, "senha-fp-1", u"demo"_s, false);
    // Kept so that the last statement of the test can give the sale back.
    const QByteArray antes = valorDemo("SELECT vendedor_id FROM vendas WHERE numero = 99402").toUtf8();
    // Sale 99402 becomes the new user's only sale among the demo ones; 99401 and the others stay
    // with other people.
    executarDemo("UPDATE vendas SET vendedor_id = '" + eu.toUtf8() + "' WHERE numero = 99402");
    // He may use the sales module (which reads the payment items), not see other salespeople's sales.
    const QByteArray grupo = QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8();
    // The group has no full access, so its members hold only the rights inserted for it. Part of
    // its id goes into the name to keep names of repeated runs apart.
    executarDemo("INSERT INTO grupo_usuario (grupo_usuario_id, nome, acesso_total) VALUES ('" + grupo + "', 'Vendas " +
                 grupo.left(8) + "', '0')");
    executarDemo("INSERT INTO direito (direito_id, grupo_usuario_id) VALUES ('86847829-6ac9-4fbc-84d5-ef0093dee800', '" +
                 grupo + "')");
    // The membership is tied to one company, so the right counts in the head office.
    executarDemo("INSERT INTO usuario_por_grupo (usuario_por_grupo_id, usuario_id, grupo_usuario_id, empresa_id) VALUES ('" +
                 QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8() + "', '" + eu.toUtf8() + "', '" + grupo +
                 "', '" + financedemo::EmpresaCentral.toUtf8() + "')");

    // The client asks for the user's own sales ...
    TDmVendasPorFormaPagamento semDireito;
    semDireito.setAutorizacao(std::make_shared<TAutorizacaoFalsa>());
    semDireito.AdicionarCondicoesPermissaoDeAcesso();
    // Only the start is compared, because the rest is the id of whoever is the current user.
    EXPECT_TRUE(semDireito.cds->Where().startsWith(u"(#VENDEDOR_ID# = '"_s)) << semDireito.cds->Where().toStdString();
    TDmVendasPorFormaPagamento comDireito;
    comDireito.setAutorizacao(std::make_shared<TAutorizacaoLivre>());
    comDireito.AdicionarCondicoesPermissaoDeAcesso();
    EXPECT_TRUE(comDireito.cds->Where().isEmpty());

    // ... and the server gives no other, whatever the condition.
    const TUsuarioAtualGuardado usuarioDemo;
    const std::unique_ptr<TClientConnectionRest> conexao = conexaoDe(login, u"senha-fp-1"_s);
    TDmVendasPorFormaPagamento dm;
    // The empty deleter lends the connection to the dataset without giving it away; conexao stays
    // the owner. As dm is declared after it, dm is destroyed first and is not left with a dead
    // connection.
    dm.cds->setClientConnection({conexao.get(), [](IClientConnection*) {}});
    // Both conditions are true for every row, the second through its OR, so the client's text
    // narrows nothing and any limit seen comes from the server.
    for (const QString& condicao : {u"1 = 1"_s, u"#VENDA_NUMERO# = 99401 OR 1 = 1"_s}) {
        dm.cds->Close();
        dm.cds->ClearConditions();
        dm.cds->AddCondition(condicao);
        dm.cds->AddCondition(dm.DATA_VENDA, qcMajorOrEqual, QDate(2019, 3, 1));
        dm.cds->AddCondition(dm.DATA_VENDA, qcLessOrEqual, QDate(2019, 3, 31));
        dm.cds->Open();
        // Six of the twelve March items: those of his own sale, and none of "pa-cartao" or
        // "pt-cartao".
        EXPECT_EQ(valores(*dm.cds, u"FINANCEIRO_ITEM_ID"_s), itens({"dh-cartao", "dh-cheque", "dh-outros", "pa2-retido", "pa2-fatura", "rmb-faturado"}))
            << condicao.toStdString();
    }
    // The product's subquery reads his own sales only, and the list still holds only his items.
    dm.cds->Close();
    dm.cds->ClearConditions();
    // Called without the other filters, so nothing on the client limits the subquery to his sales.
    dm.AdicionarCondicaoProduto(QString::fromLatin1(PassagemAerea), QString());
    dm.cds->AddCondition(dm.DATA_VENDA, qcMajorOrEqual, QDate(2019, 3, 1));
    dm.cds->AddCondition(dm.DATA_VENDA, qcLessOrEqual, QDate(2019, 3, 31));
    dm.cds->Open();
    // With full rights "dh-cartao" also comes, since it shares a settled entry with the air ticket
    // item "pa-cartao". That item is in another person's sale, so for this user the link is not
    // found and the hotel item stays out.
    EXPECT_EQ(valores(*dm.cds, u"FINANCEIRO_ITEM_ID"_s), itens({"pa2-retido", "pa2-fatura"}));
    // A condition of his own that asks the subquery about another's sale learns nothing of it.
    dm.cds->Close();
    dm.cds->ClearConditions();
    // The condition does not depend on the row: if the subquery could see sale 99401, it would
    // hold everywhere and all his items would be listed. An empty list means the sale does not
    // exist for him.
    dm.cds->AddCondition(u"EXISTS (SELECT 1 FROM VENDAS V WHERE V.NUMERO = 99401)"_s);
    dm.cds->Open();
    EXPECT_TRUE(dm.cds->IsEmpty());
    // Runs outside his connection and returns the sale to its earlier salesperson, on whom other
    // tests' sums by salesperson depend.
    executarDemo("UPDATE vendas SET vendedor_id = '" + antes + "' WHERE numero = 99402");
}

} // namespace
