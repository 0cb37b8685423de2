/*
 * Runs the supplier invoice generation from open items to stored invoices and checks the outcome
 * with SQL on the database. A test creates its own items, opens the module on exactly those,
 * optionally edits what is to be generated, and calls GerarFaturas. FaturasGeradas then supplies
 * the ids with which the invoices, their category lines and the items are read back. The failing
 * runs are checked for their message and for having left the items open. Due dates are compared as
 * days from today, so the expected texts hold on any date.
 */
#include "MoedaTeste.h"
#include "support/QtPrinters.h"
#include "BillingServerTest.h"

#include "billing/FaturaFornecedorDataClient.h"
#include "billing/FaturaFornecedorPassageirosDataClient.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "data/ZinvoLib.h"
#include "finance/FinanceiroDataClient.h"
#include "shell/AutorizacaoDataClient.h"
#include "shell/ModulePermissionManager.h"
#include "shell/PermissionCatalogue.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace billingdemo;

namespace {


// Tests share a database, so the helpers tie what they open and read to the ids of the items or
// invoices at hand; rows from elsewhere then do not disturb the counts.
class FaturaFornecedor : public TBillingServerTest
{
protected:
    // The generation module on exactly these items.
    std::unique_ptr<TDmFaturaFornecedorClient> abrir(const QStringList& itens)
    {
        std::unique_ptr<TDmFaturaFornecedorClient> dm(TCustomDM::Criar<TDmFaturaFornecedorClient>());
        // The condition has to be there before Open, because it decides which items are read.
        dm->cds->AddCondition(dm->FINANCEIRO_ITEM_ID, itens);
        dm->cds->Open();
        return dm;
    }
    // A supplier item of the landlord that the run is to create.
    static TItemAdicional adicional(const char* valor, const QDate& vencimento)
    {
        TItemAdicional extra;
        // The id is chosen here, before the row exists, so a test can look the item up afterwards,
        // whether it was created or not.
        extra.ID = GerarGUID();
        // Imobiliaria is pasted unquoted into SQL throughout these tests; selecting it yields the
        // plain id value that the struct needs.
        extra.PessoaID = Consultar("SELECT " + Imobiliaria.toUtf8()).value(0);
        extra.EmpresaID = financedemo::EmpresaCentral;
        extra.ClienteFornecedor = u"F"_s;
        extra.TipoItem = u"FAT"_s;
        extra.Moeda = u"BRL"_s;
        extra.Valor = moeda(valor);
        extra.Vencimento = vencimento;
        return extra;
    }
    // ASSERT leaves only this helper when the item is missing: the failure is recorded, but the
    // calling test goes on with whatever line is current.
    void localizar(TDmFaturaFornecedorClient& dm, const QString& item)
    {
        ASSERT_TRUE(dm.cds->Locate(u"FINANCEIRO_ITEM_ID"_s, item));
    }
    // "pessoa|moeda|empresa|movimento|valor|vencimento (days from today)|tipo|descricao" of the invoices.
    static QStringList faturas(const QStringList& ids)
    {
        // The ELSE branches label any other person as marina and any other company as praia, so
        // the helper suits invoices of just these two persons and two companies. Sorting by
        // person, currency and company makes the result independent of the order in which the
        // invoices were generated.
        return Consultar("SELECT CASE pessoa_id WHEN " + Imobiliaria.toUtf8() + " THEN 'imobiliaria' ELSE 'marina' END, "
                         "moeda, CASE empresa_id WHEN '" + financedemo::EmpresaCentral.toUtf8() +
                         "' THEN 'central' ELSE 'praia' END, movimento, valor::numeric(19,2), vencimento - current_date, "
                         "tipo, descricao FROM financeiro WHERE financeiro_id IN " + Lista(ids) +
                         " ORDER BY 1, 2, 3");
    }
};

} // namespace

TEST_F(FaturaFornecedor, UmaFaturaPorPessoaEMoedaVencendoNoPrimeiroVencimento)
{
    // Four items make three invoices. The landlord's BRL items of 100 and 20 join as 120.00, and
    // of their due dates, 20 and 10 days ahead, the earlier one wins. His USD item stays apart
    // because an invoice has a single currency.
    const QStringList itens{NovoItem(Imobiliaria, "100", "F", "BRL", 20), NovoItem(Marina, "50", "F", "BRL", 5),
                            NovoItem(Imobiliaria, "30", "F", "USD", 7), NovoItem(Imobiliaria, "20", "F", "BRL", 10)};
    auto dm = abrir(itens);
    ASSERT_EQ(dm->cds->RecordCount(), 4);
    // A plain sum across currencies, with no conversion: 100 + 50 + 30 + 20.
    EXPECT_EQ(dm->TotalAFaturar(), moeda("200"));
    ASSERT_TRUE(dm->GerarFaturas());
    const QStringList geradas = dm->FaturasGeradas();
    EXPECT_EQ(faturas(geradas), (QStringList{u"imobiliaria|BRL|central|C|120.00|10|fatura_fornecedor|Fatura Fornecedor"_s,
                                             u"imobiliaria|USD|central|C|30.00|7|fatura_fornecedor|Fatura Fornecedor"_s,
                                             u"marina|BRL|central|C|50.00|5|fatura_fornecedor|Fatura Fornecedor"_s}));
    // Each item points at its person's and currency's invoice; the lines carry the invoice's value.
    EXPECT_EQ(Consultar("SELECT count(DISTINCT fi.financeiro_id), count(*) FROM financeiro_item fi JOIN financeiro f "
                        "ON f.financeiro_id = fi.financeiro_id AND f.pessoa_id = fi.pessoa_id AND f.moeda = fi.moeda "
                        "WHERE fi.financeiro_item_id IN " + Lista(itens)),
              QStringList{u"3|4"_s});
    // The USD invoice has one item, so its single credit line must equal the invoice's value.
    EXPECT_EQ(Consultar("SELECT c.categoria_financeiro_id, c.valor::numeric(19,2), c.origem FROM financeiro_categoria c "
                        "JOIN financeiro f USING (financeiro_id) WHERE f.financeiro_id IN " + Lista(geradas) +
                        " AND f.moeda = 'USD'"),
              QStringList{Receita + u"|30.00|fatura"_s});
    // The generated items are no longer open.
    dm->cds->Refresh();
    EXPECT_EQ(dm->cds->RecordCount(), 0);
}

TEST_F(FaturaFornecedor, EmpresaDaFaturaEMovimentoPeloTotal)
{
    const QString praia = financedemo::EmpresaPraia;
    // The landlord's items total -80 + 30 = -50 in one company, hence a D invoice of 50.00 for
    // praia. Marina's total 40 - 40 = 0 across two companies, hence a C invoice of 0.00 for
    // central.
    const QStringList itens{NovoItem(Imobiliaria, "-80", "F", "BRL", 10, praia),
                            NovoItem(Imobiliaria, "30", "F", "BRL", 10, praia),
                            NovoItem(Marina, "40", "F", "BRL", 10, praia),
                            NovoItem(Marina, "-40", "F", "BRL", 10, financedemo::EmpresaCentral)};
    auto dm = abrir(itens);
    ASSERT_TRUE(dm->GerarFaturas());
    // One company: that one; two: the current one. A negative total pays, a zero total receives.
    EXPECT_EQ(faturas(dm->FaturasGeradas()),
              (QStringList{u"imobiliaria|BRL|praia|D|50.00|10|fatura_fornecedor|Fatura Fornecedor"_s,
                           u"marina|BRL|central|C|0.00|10|fatura_fornecedor|Fatura Fornecedor"_s}));
    // Limited to movement D, which leaves the landlord's invoice. Its value is the net 50.00, but
    // the lines keep credits and debits apart, 30.00 and 80.00, with the credit first by ordem.
    EXPECT_EQ(Consultar("SELECT c.categoria_financeiro_id, c.valor::numeric(19,2) FROM financeiro_categoria c "
                        "JOIN financeiro f USING (financeiro_id) WHERE f.financeiro_id IN " +
                        Lista(dm->FaturasGeradas()) + " AND f.movimento = 'D' ORDER BY c.ordem"),
              (QStringList{Receita + u"|30.00"_s, Despesa + u"|80.00"_s}));
}

TEST_F(FaturaFornecedor, ParteDoItemFaturadaDeixaORestoEmAberto)
{
    const QString item = NovoItem(Imobiliaria, "100");
    auto dm = abrir({item});
    localizar(*dm, item);
    dm->cds->Edit();
    // Invoicing 60 of 100 splits the item: the original row is cut to 60.00 and joins the invoice,
    // and a new open row carries the remaining 40.00.
    dm->VALOR_GERAR->setAsCurrency(moeda("60"));
    dm->cds->Post();
    ASSERT_TRUE(dm->GerarFaturas());
    const QString fatura = dm->FaturasGeradas().value(0);
    // The remainder has an id the test does not know, so it is found by description, person and
    // value. Requiring it to be updated no earlier than the original keeps out remainders that
    // previous runs left behind. Descending order on the first column puts the invoiced row first.
    EXPECT_EQ(Consultar("SELECT financeiro_id IS NOT NULL, valor::numeric(19,2), pessoa_id = " + Imobiliaria.toUtf8() +
                        ", tipo, moeda FROM financeiro_item WHERE financeiro_item_id = '" + item.toUtf8() +
                        "' OR (descricao = 'Item de teste' AND financeiro_id IS NULL AND pessoa_id = " +
                        Imobiliaria.toUtf8() + " AND valor = 40 AND atualizado_em >= (SELECT atualizado_em FROM "
                        "financeiro_item WHERE financeiro_item_id = '" + item.toUtf8() + "')) ORDER BY 1 DESC"),
              (QStringList{u"t|60.00|t|FAT|BRL"_s, u"f|40.00|t|FAT|BRL"_s}));
    EXPECT_EQ(faturas({fatura}), QStringList{u"imobiliaria|BRL|central|C|60.00|10|fatura_fornecedor|Fatura Fornecedor"_s});
}

// The open value decides the sign of the typed one, unless the module is told to keep the sign as
// typed. Typing 40 on an item of -100 gives -40, and typing -40 on an item of 100 gives 40.
TEST_F(FaturaFornecedor, ValorAGerarTomaOSinalDoValorEmAberto)
{
    const QString negativo = NovoItem(Imobiliaria, "-100"), positivo = NovoItem(Imobiliaria, "100");
    auto dm = abrir({negativo, positivo});
    struct Caso
    {
        const char* nome;
        QString item;
        bool manterSinal;
        const char* digitado;
        const char* esperado;
    };
    const Caso casos[] = {
        {"positive typed on a negative item", negativo, false, "40", "-40"},
        {"negative typed on a positive item", positivo, false, "-40", "40"},
        {"sign kept when asked", negativo, true, "40", "40"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Set for each case, since all cases share one module and the option would otherwise carry
        // over to the next.
        dm->setManterSinalValorGerar(c.manterSinal);
        localizar(*dm, c.item);
        dm->cds->Edit();
        dm->VALOR_GERAR->setAsCurrency(moeda(c.digitado));
        dm->cds->Post();
        // Read after Post, so the test does not settle whether the assignment or the Post turns
        // the sign.
        EXPECT_EQ(dm->VALOR_GERAR->AsCurrency(), moeda(c.esperado));
    }
}

TEST_F(FaturaFornecedor, SegundaGeracaoListaSoAsSuasFaturasEItemAdicional)
{
    const QString primeiro = NovoItem(Imobiliaria, "10"), segundo = NovoItem(Marina, "20");
    auto dm = abrir({primeiro, segundo});
    localizar(*dm, segundo);
    dm->cds->Edit();
    // Unchecking the line keeps its item out of the run without removing it from the module.
    dm->GERAR->setAsBoolean(false);
    dm->cds->Post();
    ASSERT_TRUE(dm->GerarFaturas());
    const QStringList primeiraGeracao = dm->FaturasGeradas();
    // One invoice, for the landlord alone: Marina's item was unchecked and must not have produced
    // one.
    ASSERT_EQ(primeiraGeracao.size(), 1);
    // Read again: only the item left out is open, checked by default again.
    ASSERT_EQ(dm->cds->RecordCount(), 1);
    EXPECT_EQ(dm->FINANCEIRO_ITEM_ID->AsString(), segundo);
    EXPECT_TRUE(dm->GERAR->AsBoolean());
    EXPECT_EQ(dm->VALOR_GERAR->AsCurrency(), moeda("20"));

    // The second run: the item left out, and an item that does not exist yet.
    const TItemAdicional extra = adicional("5", QDate::currentDate().addDays(3));
    // The extra item exists in the module alone until the run stores it, yet it already counts in
    // the total: 20 + 5 = 25.
    dm->AdicionarItem(extra);
    EXPECT_EQ(dm->TotalAFaturar(), moeda("25"));
    ASSERT_TRUE(dm->GerarFaturas());
    const QStringList segunda = dm->FaturasGeradas();
    // The extra item becomes the landlord's invoice, due in 3 days as given in the struct;
    // Marina's invoice comes from the item left over from the first run.
    EXPECT_EQ(faturas(segunda), (QStringList{u"imobiliaria|BRL|central|C|5.00|3|fatura_fornecedor|Fatura Fornecedor"_s,
                                             u"marina|BRL|central|C|20.00|10|fatura_fornecedor|Fatura Fornecedor"_s}));
    // The list is replaced by each run rather than extended, so a caller sees the ids of the
    // latest run.
    EXPECT_FALSE(segunda.contains(primeiraGeracao.first()));
    // The row was created under the id chosen beforehand, and it points at an invoice of this run.
    EXPECT_EQ(Consultar("SELECT financeiro_id IN " + Lista(segunda) + ", cliente_fornecedor, valor::numeric(19,2) "
                        "FROM financeiro_item WHERE financeiro_item_id = '" + extra.ID.toUtf8() + "'"),
              QStringList{u"t|F|5.00"_s});
    // A successful run uses up the extra items; if they stayed, another run would take them again.
    EXPECT_TRUE(dm->ItensAdicionais().isEmpty());
}

TEST_F(FaturaFornecedor, ItemFaturadoPorOutroUsuarioNaoGravaNada)
{
    // One item without a conflict goes along, to show that it is not invoiced by itself when the
    // other one fails.
    const QString livre = NovoItem(Marina, "15"), disputado = NovoItem(Imobiliaria, "25");
    auto dm = abrir({livre, disputado});
    // A description unique to this run is the way to look for its invoices, as a failed run gives
    // no ids to search by.
    const QString descricao = u"Concorrente "_s + GerarGUID().left(8);
    dm->setDescricaoFatura(descricao);
    // Another user invoices the item meanwhile.
    executarDemo("UPDATE financeiro_item SET financeiro_id = md5('financeiro-demo-fatura-fornecedor')::uuid::text "
                 "WHERE financeiro_item_id = '" + disputado.toUtf8() + "'");
    // The module still holds the items as it read them, without an invoice, so the conflict can be
    // noticed only by the run itself.
    EXPECT_EQ(mensagemFinanceira([&] { dm->GerarFaturas(); }),
              QString::fromUtf8(TDmBaseFaturaClient::MensagemModificadoOutroUsuario));
    // Both checks together show all or nothing: no invoice was stored under the description, and
    // the item without a conflict is still open.
    EXPECT_EQ(Consultar("SELECT count(*) FROM financeiro WHERE descricao = '" + descricao.toUtf8() + "'"),
              QStringList{u"0"_s});
    EXPECT_EQ(Consultar("SELECT count(*) FROM financeiro_item WHERE financeiro_item_id = '" + livre.toUtf8() +
                        "' AND financeiro_id IS NULL"),
              QStringList{u"1"_s});
}

TEST_F(FaturaFornecedor, NadaMarcadoOuCategoriaEmBrancoNaoGravaNada)
{
    // A negative value, because the second half blanks the debit category: a positive item would
    // not need it and would be invoiced.
    const QString item = NovoItem(Imobiliaria, "-12");
    {
        auto dm = abrir({item});
        // The default is applied when items are read. The module is already open by now, so a
        // Refresh is needed for the item to come back unchecked.
        dm->setMarcarCampoGerarPorPadrao(false);
        dm->cds->Refresh();
        // An extra item is unchecked as well; the failed run drops it.
        const TItemAdicional extra = adicional("3", QDate::currentDate());
        dm->AdicionarItem(extra);
        EXPECT_EQ(mensagemFinanceira([&] { dm->GerarFaturas(); }),
                  QString::fromUtf8(TDmBaseFaturaClient::MensagemNadaGerar));
        EXPECT_TRUE(dm->ItensAdicionais().isEmpty());
        // Dropped from the module and never stored: the id given to the extra item finds no row.
        EXPECT_EQ(Consultar("SELECT count(*) FROM financeiro_item WHERE financeiro_item_id = '" + extra.ID.toUtf8() + "'"),
                  QStringList{u"0"_s});
    }
    // The settings are reached through a shared manager, so this blank would affect later tests.
    // The default categories are therefore set again right after the run, before its message is
    // checked.
    GetParamManager().SetParamValue(u"CategoriaPadraoPgtoFornecedor"_s, QString());
    auto dm = abrir({item});
    const QString mensagem = mensagemFinanceira([&] { dm->GerarFaturas(); });
    DefinirCategoriasPadrao();
    EXPECT_EQ(mensagem, TDmFaturaFornecedorClient::Configuracao().MensagemCategoriaNaoConfigurada);
    EXPECT_EQ(Consultar("SELECT count(*) FROM financeiro_item WHERE financeiro_item_id = '" + item.toUtf8() +
                        "' AND financeiro_id IS NULL"),
              QStringList{u"1"_s});
}

TEST_F(FaturaFornecedor, SemODireitoDeGerarNadaEGravado)
{
    // The refusal speaks the catalogue's text, so the catalogue's messages are loaded.
    static const bool mensagens = [] {
        // As the initialiser of a static local, this block runs once per process, even when the
        // test is repeated. The receiver is installed before the catalogue is registered, so that
        // it gets the messages.
        TModulePermissionManager manager;
        manager.SetReceptorMensagens([](const QString& linha) { DmAutorizacao().AddPermissionMessage(linha); });
        TPermissionCatalogue::RegistrarTodos(manager, false);
        return true;
    }();
    // The variable exists for the sake of its initialiser; nothing reads its value.
    Q_UNUSED(mensagens);
    const QString item = NovoItem(Imobiliaria, "-25");
    auto dm = abrir({item});
    TDmAutorizacao& autorizacao = DmAutorizacao();
    // The permission object is shared by the process. Full access is given back straight after the
    // run, ahead of the checks, so a failed expectation cannot leave other tests without rights.
    autorizacao.SetFullAccess(false);
    const QString mensagem = mensagemFinanceira([&] { dm->GerarFaturas(); });
    autorizacao.SetFullAccess(true);
    EXPECT_EQ(mensagem, u"Você não tem permissão para gerar fatura fornecedor."_s);
    EXPECT_TRUE(dm->FaturasGeradas().isEmpty());
    EXPECT_EQ(Consultar("SELECT count(*) FROM financeiro_item WHERE financeiro_item_id = '" + item.toUtf8() +
                        "' AND financeiro_id IS NULL"),
              QStringList{u"1"_s});
}

TEST_F(FaturaFornecedor, DadosDaVendaEPassageirosDoItem)
{
    const QByteArray central = financedemo::EmpresaCentral.toUtf8();
    // One statement builds the whole chain: product, its supply by the landlord, a sale to Marina,
    // the product sold and one passenger. The RETURNING clause of a step feeds the next, so no id
    // has to be known beforehand. The value kept is the id of the product sold, to which the item
    // is then linked.
    const QString produto = Consultar(
        "WITH p AS (INSERT INTO produto (nome, tipo, passageiros) VALUES ('Pacote ' || gen_random_uuid(), 'PA', '1') "
        "RETURNING id), f AS (INSERT INTO fornecimento (produto_id, fornecedor_id) SELECT id, " + Imobiliaria.toUtf8() +
        " FROM p RETURNING fornecimento_id, produto_id), v AS (INSERT INTO vendas (vendedor_id, pagante_id, numero, "
        "empresa_id, situacao) VALUES (" + Imobiliaria.toUtf8() + ", " + Marina.toUtf8() +
        ", (SELECT coalesce(max(numero), 0) + 1 FROM vendas), '" + central + "', 'F') RETURNING id), "
        "vp AS (INSERT INTO vendas_produtos (vendas_id, produto_id, fornecimento_id, data_inicio, documento, tipo, "
        "total_cliente) SELECT v.id, f.produto_id, f.fornecimento_id, current_date, 'LOC123', 'PA', 500 FROM v, f "
        "RETURNING vendas_produtos_id) INSERT INTO vendas_produtos_passageiros (vendas_produtos_id, passageiro_nome, "
        "documento, valor, total_taxas, taxa_du, taxa_rav) SELECT vendas_produtos_id, 'ANA SOUZA', 'RG1', 100, 10, 5, 2 "
        "FROM vp RETURNING vendas_produtos_id").value(0);
    ASSERT_FALSE(produto.isEmpty());
    const QString item = NovoItem(Imobiliaria, "-70");
    // NovoItem creates an item without a sale, so the link is added afterwards and before the
    // module reads the item.
    executarDemo("UPDATE financeiro_item SET vendas_produtos_id = '" + produto.toUtf8() + "' WHERE financeiro_item_id = '" +
                 item.toUtf8() + "'");
    std::unique_ptr<TDmFaturaFornecedorClient> dm(TCustomDM::Criar<TDmFaturaFornecedorClient>());
    // Set before Open so that passengers are read along with the items. This is why the test
    // builds the module itself: abrir would have opened it already.
    dm->setMostrarPassageiros(true);
    dm->cds->AddCondition(dm->FINANCEIRO_ITEM_ID, QStringList{item});
    dm->cds->Open();
    ASSERT_EQ(dm->cds->RecordCount(), 1);
    EXPECT_EQ(dm->DOCUMENTO->AsString(), u"LOC123"_s);
    EXPECT_EQ(dm->VENDA_SITUACAO->DisplayText(), u"Fechada"_s);
    EXPECT_EQ(dm->TIPO_DESCRICAO->AsString(), u"Faturar"_s);
    // The two amounts have different sources: 500 is the client total of the product sold, -70 the
    // value of the supplier item.
    EXPECT_EQ(dm->SALDO_CLIENTE->AsCurrency(), moeda("500"));
    EXPECT_EQ(dm->TOTAL_FORNECEDOR->AsCurrency(), moeda("-70"));
    EXPECT_EQ(dm->VALOR_GERAR->AsCurrency(), moeda("-70"));
    EXPECT_TRUE(dm->IsFaturar());
    TQueryDataSet& passageiros = *dm->Passageiros()->cds;
    ASSERT_EQ(passageiros.RecordCount(), 1);
    EXPECT_EQ(dm->Passageiros()->NOME->AsString(), u"ANA SOUZA"_s);
    // Just total_taxas: adding taxa_du and taxa_rav, 5 and 2, would give 17.
    EXPECT_EQ(dm->Passageiros()->TAXAS->AsCurrency(), moeda("10"));

    // No items: no passengers either.
    std::unique_ptr<TDmFaturaFornecedorClient> vazio(TCustomDM::Criar<TDmFaturaFornecedorClient>());
    vazio->setMostrarPassageiros(true);
    // A fresh id matches no item. The passenger dataset must still be open, merely empty, so that
    // code reading it needs no special case.
    vazio->cds->AddCondition(vazio->FINANCEIRO_ITEM_ID, QStringList{GerarGUID()});
    vazio->cds->Open();
    EXPECT_TRUE(vazio->Passageiros()->cds->Active());
    EXPECT_EQ(vazio->Passageiros()->cds->RecordCount(), 0);
}

TEST_F(FaturaFornecedor, VencimentoDaFaturaPeloItemMaisCedoHojeContaComoData)
{
    // The server lists the items by due date (none last); an extra item of the run comes after
    // them, which gives the reverse order.
    constexpr int SemData = 1000;
    struct Caso
    {
        const char* nome;
        std::vector<int> dias; // due date of each listed item, days from today
        int adicional;         // due date of an extra item, SemData for none
        int esperado;
    };
    // The earliest date wins, and an item without a date counts as due today. So 9 days ahead plus
    // none gives 0, while 3 days ago plus none gives -3, since that is earlier than today. The
    // first two cases hold the same dates in both orders, because the result must not depend on
    // which item comes first.
    const Caso casos[] = {
        {"today, then later", {0, 9}, SemData, 0},
        {"later, then today", {9}, 0, 0},
        {"later, then none", {9, SemData}, SemData, 0},
        {"none only", {SemData}, SemData, 0},
        {"past and none", {-3, SemData}, SemData, -3},
        {"two later dates", {9, 4}, SemData, 4},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QStringList itens;
        for (int dias : c.dias) {
            // The helper takes a number of days and cannot express a missing date, so such an item
            // is created as due today and its date is then cleared by SQL.
            itens << NovoItem(Imobiliaria, "10", "F", "BRL", dias == SemData ? 0 : dias);
            if (dias == SemData)
                executarDemo("UPDATE financeiro_item SET vencimento = NULL WHERE financeiro_item_id = '" +
                             itens.last().toUtf8() + "'");
        }
        auto dm = abrir(itens);
        // SemData here means that no extra item is added at all, not that one without a date is.
        if (c.adicional != SemData)
            dm->AdicionarItem(adicional("5", QDate::currentDate().addDays(c.adicional)));
        ASSERT_TRUE(dm->GerarFaturas());
        // All items of a case share person and currency, so a single invoice, and thus a single
        // row, is expected.
        EXPECT_EQ(Consultar("SELECT vencimento - current_date FROM financeiro WHERE financeiro_id IN " +
                            Lista(dm->FaturasGeradas())),
                  QStringList{QString::number(c.esperado)});
    }
}
