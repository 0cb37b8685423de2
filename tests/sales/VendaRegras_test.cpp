/*
 * Drives the rules a sale applies to its header, product lines, passengers, flight segments,
 * commissions, payments and payer. A typical test builds a sale, brings it to the needed situation
 * and rights, edits fields and posts, then compares the message caught by vrErro and the state the
 * dataset is left in. Larger rule sets are tables of cases run in a loop, with SCOPED_TRACE naming
 * the case that failed. The register modules handed to GetLookup() and the company held by
 * GetParamManager() outlive the test that sets them, so tests that register a module empty it or
 * remove it before they end.
 */
#include "ErroTeste.h"
#include "VendaMemoria.h"

#include "data/DataSetHelper.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/ValidationError.h"
#include "registers/DmProduto.h"
#include "registers/DmVendedor.h"
#include "registers/FornecedorDataClient.h"
#include "registers/PessoaDataClient.h"
#include "sales/ComissoesVendasDataClient.h"
#include "sales/DmAeroporto.h"
#include "sales/TrechoAereoDataClient.h"
#include "sales/ValidacaoPaganteVenda.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Must equal the id of the user that the sale code sees as current: PadroesDaNovaVenda registers a
// salesperson under this id and expects a new sale to pick that person up.
const char* const UsuarioDoTeste = "5b0c6a7e-1d2f-4a3b-8c9d-0e1f2a3b4c99";
// Must match the company of the sale built by TVendaMemoria, since the rights below are keyed on
// it and ComissaoSoEmVendaFechada expects commissions to carry it.
const char* const EmpresaDaVenda = "c0000000-0000-4000-8000-000000000001";

// The rights "permission|company" of the sale's company.
std::shared_ptr<TAutorizacaoFalsa> vrDireitos(std::initializer_list<const char*> permissoes)
{
    auto d = std::make_shared<TAutorizacaoFalsa>();
    for (const char* p : permissoes)
        d->direitos << QString::fromLatin1(p) + u'|' + QString::fromLatin1(EmpresaDaVenda);
    return d;
}

// Leaving out the receipt argument sets "0", not printed; cases about a printed receipt pass "1".
void vrSituacao(TVendaMemoria& t, const char* situacao, const char* recibo = "0") { t.situacao(situacao, recibo); }

} // namespace

// Each case changes an existing header and posts it. What decides the outcome is the combination
// of situation, printed receipt, rights held and the fields that were changed.
TEST(VendaRegras, GravacaoDoCabecalho)
{
    using D = TDmBaseVendaClient;
    struct TCaso
    {
        const char* nome;
        const char* situacao;
        const char* recibo;
        std::initializer_list<const char*> direitos;
        // Runs between Edit and Post, outside vrErro, so an exception thrown while a field is
        // being set fails the test instead of counting as the expected refusal.
        std::function<void(TVendaMemoria&)> alterar;
        const char* erro; // nullptr: accepted
    };
    // Captures name and value by copy, because the returned function runs in the loop below, long
    // after the arguments of this call are gone.
    const auto campo = [](const char* nome, QVariant valor) {
        return [nome, valor](TVendaMemoria& t) { t.cab(nome).setValue(valor); };
    };
    // The array behind this initializer_list lives as long as the variable itself, so the copies
    // of the list held in casos stay valid through the loop. A list built inside a helper function
    // and returned would not.
    const auto outros = {D::PermissaoEditarVendasOutrosVendedores, D::PermissaoAlterarDataVenda};
    const TCaso casos[] = {
        {"fechada: observação aceita", "F", "0", outros, campo("OBSERVACOES", u"Cliente ligou"_s), nullptr},
        {"fechada: data da venda recusada", "F", "0", outros, campo("DATA_VENDA", QDate(2027, 1, 5)),
         "Não é possível alterar vendas fechadas."},
        {"aberta: data da venda aceita", "A", "0", outros, campo("DATA_VENDA", QDate(2027, 1, 5)), nullptr},
        {"outro vendedor sem direito", "A", "0", {D::PermissaoAlterarDataVenda}, campo("DATA_VENDA", QDate(2027, 1, 5)),
         "Sem permissão"},
        {"recibo impresso sem direito", "A", "1", outros, campo("DATA_VENDA", QDate(2027, 1, 5)), "Sem permissão"},
        {"recibo impresso com direito", "A", "1",
         {D::PermissaoEditarVendasOutrosVendedores, D::PermissaoAlterarDataVenda, D::PermissaoAlterarVendaReciboImpresso},
         campo("DATA_VENDA", QDate(2027, 1, 5)), nullptr},
        {"retorno antes do embarque", "A", "0", outros,
         [](TVendaMemoria& t) {
             // Returns on 9 March, one day before boarding on the 10th. DATA_VENDA is changed as
             // well, because that is what makes the post look at the two dates; the next case has
             // the same dates without it.
             t.cab("DATA_EMBARQUE").setAsDate(QDate(2027, 3, 10));
             t.cab("DATA_RETORNO").setAsDate(QDate(2027, 3, 9));
             t.cab("DATA_VENDA").setAsDate(QDate(2027, 1, 5));
         },
         "Data retorno não pode ser menor que data de embarque."},
        // The dates alone are not checked: a sale is never refused for them alone.
        {"retorno e embarque sozinhos", "A", "0", {},
         [](TVendaMemoria& t) {
             // The same reversed dates as above and no rights whatever, yet the post is accepted,
             // because neither field counts among the changes that are checked.
             t.cab("DATA_EMBARQUE").setAsDate(QDate(2027, 3, 10));
             t.cab("DATA_RETORNO").setAsDate(QDate(2027, 3, 9));
         },
         nullptr},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The sale is built with the right to edit other salespeople's sales, whatever the case
        // grants, so that the preparation does not depend on the rights being tested.
        TVendaMemoria t(vrDireitos({D::PermissaoEditarVendasOutrosVendedores}));
        vrSituacao(t, c.situacao, c.recibo);
        // The case's rights take over after the situation is set. They are given to the module and
        // to the header dataset separately, as each holds its own authorization.
        auto direitos = vrDireitos(c.direitos);
        t.v().setAutorizacao(direitos);
        t.v().cdsVendas->setAutorizacao(direitos);
        t.v().cdsVendas->Edit();
        c.alterar(t);
        const auto erro = vrErro([&] { t.v().cdsVendas->Post(); });
        if (!c.erro) {
            EXPECT_FALSE(erro.has_value()) << erro.value_or(QString()).toStdString();
            continue;
        }
        // Guards the dereference below. A failed ASSERT returns from the whole test, so the
        // remaining cases do not run.
        ASSERT_TRUE(erro.has_value());
        // Compares the beginning alone, so that "Sem permissão" matches whatever detail follows
        // it.
        EXPECT_TRUE(erro->startsWith(QString::fromUtf8(c.erro))) << erro->toStdString();
        // A refused post keeps the record in edit with what was typed.
        EXPECT_EQ(t.v().cdsVendas->State(), TDataSetState::dsEdit);
    }
    // A closed sale may still be changed by the operation that lifts the check.
    TVendaMemoria t;
    vrSituacao(t, "F");
    // Set before the post, where the check is made. The date written below is the one that the
    // table's second case is refused for on a closed sale.
    t.v().PermitirAlterarVendaFechada = true;
    t.v().cdsVendas->Edit();
    t.cab("DATA_VENDA").setAsDate(QDate(2027, 1, 5));
    EXPECT_NO_THROW(t.v().cdsVendas->Post());
}

// A new sale takes its salesperson from the register when the current user is found there as
// active. The two passes differ in that flag alone, so any difference in the result comes from it.
TEST(VendaRegras, PadroesDaNovaVenda)
{
    // Declared before the sale modules created in the loop, so it is destroyed after them.
    TServicosVendaTeste servicos;
    auto vendedores = std::unique_ptr<TDmVendedor>(TCustomDM::Criar<TDmVendedor>());
    const auto livre = std::make_shared<TAutorizacaoLivre>();
    vendedores->setAutorizacao(livre);
    vendedores->cds->setAutorizacao(livre);
    vendedores->cds->OpenEmpty();
    // Taken before the move, which leaves the unique_ptr empty. The lookup owns the module from
    // then on, and this pointer is how the test still reaches the register.
    TDmVendedor* compartilhado = vendedores.get();
    GetLookup().Registrar(std::move(vendedores));
    // An earlier test may have set the company already, so it is filled in only when missing. The
    // expected value is then read back instead of being assumed to be EmpresaDaVenda.
    if (!GetParamManager().CompanyID().isValid())
        GetParamManager().SetCompanyID(QString::fromLatin1(EmpresaDaVenda));
    const QString empresa = GetParamManager().CompanyID().toString();

    for (const bool ativo : {true, false}) {
        SCOPED_TRACE(ativo ? "usuário é vendedor ativo" : "usuário é vendedor inativo");
        TQueryDataSet& cv = *compartilhado->cds;
        // Drops the row of the previous pass; otherwise the active and the inactive entry would
        // stand side by side under the same id.
        cv.Close();
        cv.OpenEmpty();
        cv.Append();
        compartilhado->VENDEDOR_ID->setAsString(QString::fromLatin1(UsuarioDoTeste));
        compartilhado->NOME->setAsString(u"Clara Balcão"_s);
        compartilhado->ATIVO->setValue(ativo ? u"1"_s : u"0"_s);
        TDataSetHelper::PostSemEventos(cv);

        std::unique_ptr<TDmBaseVendaClient> venda(TCustomDM::Criar<TDmBaseVendaClient>());
        venda->setAutorizacao(livre);
        venda->NovaVenda();
        venda->cdsVendas->Append();
        // An inactive user leaves both the id and the name empty: the sale is still created, but
        // without a salesperson.
        EXPECT_EQ(venda->VENDEDOR_ID->AsString(), ativo ? QString::fromLatin1(UsuarioDoTeste) : QString());
        EXPECT_EQ(venda->cdsVendas->FieldByName(u"VENDEDOR_NOME"_s).AsString(), ativo ? u"Clara Balcão"_s : QString());
        EXPECT_EQ(venda->EMPRESA_ID->AsString(), empresa);
        EXPECT_EQ(venda->SITUACAO->AsString(), u"A"_s);
        EXPECT_EQ(venda->RECIBO_IMPRESSO->AsString(), u"0"_s);
        EXPECT_EQ(venda->DATA_VENDA->AsDate(), QDate::currentDate());
        for (const char* nome : {"TOTAL_PRODUTOS", "VALOR_FINAL", "SALDO", "PAGAMENTOS", "RETENCAO_ISS", "TAXA_RAV"}) {
            // Null is tested apart from the value, because a new sale must hold a real zero in its
            // totals and not an unset field that happens to read as zero.
            TField& f = venda->cdsVendas->FieldByName(QString::fromLatin1(nome));
            EXPECT_FALSE(f.IsNull()) << nome;
            EXPECT_EQ(f.AsCurrency(), Currency()) << nome;
        }
        // The stored codes stay "A" and "0"; the words come from the display text, so code that
        // compares these fields must use the codes.
        EXPECT_EQ(venda->SITUACAO->DisplayText(), u"Aberta"_s);
        EXPECT_EQ(venda->RECIBO_IMPRESSO->DisplayText(), u"Não impresso"_s);
        // The sale is dropped without being posted, as the defaults are already complete after
        // Append.
        venda->cdsVendas->Cancel();
    }
    // Left shared and empty: later tests find no salesperson rather than a server lookup.
    compartilhado->cds->Close();
    compartilhado->cds->OpenEmpty();
}

// Defaults of a line are filled at Append, before anything is typed. Most are constants, but the
// issue date comes from the header, which is why the sale date is set and posted first.
TEST(VendaRegras, PadroesDaNovaLinha)
{
    TVendaMemoria t;
    t.cab("DATA_VENDA").DataSet()->Edit();
    t.cab("DATA_VENDA").setAsDate(QDate(2027, 2, 1));
    t.v().cdsVendas->Post();
    t.v().cdsVendasProdutos->Append();
    EXPECT_EQ(t.p("MOEDA_ORIGEM").AsString(), u"BRL"_s);
    EXPECT_EQ(t.p("MOEDA_VENDA").AsString(), u"BRL"_s);
    EXPECT_EQ(t.p("QUANTIDADE").AsInteger(), 1);
    // The expected values are brought to six places before the comparison: the exchange rate
    // starts at 1, which suits a line with BRL on both sides, and OVER_SOBRE starts at 100.
    EXPECT_EQ(t.d("CAMBIO_OPERADORA"), TDecimalFixo(1, 0).comCasas(6));
    EXPECT_EQ(t.d("OVER_SOBRE"), TDecimalFixo(100, 0).comCasas(6));
    EXPECT_EQ(t.p("STATUS").AsInteger(), 0);
    // Repeats the 1 February put into the header above, not the current date.
    EXPECT_EQ(t.p("DATA_EMISSAO").AsDate(), QDate(2027, 2, 1));
    EXPECT_TRUE(t.p("CALCULAR_COMISSAO").AsBoolean());
    EXPECT_FALSE(t.p("IMPORTADO_CVC").AsBoolean());
    for (const char* nome : {"VALOR_TOTAL", "RETENCAO_ISS_MOEDA_ORIGEM", "TAXA_CARTAO_AGENCIA", "REEMBOLSO_FORNECEDOR"})
        EXPECT_EQ(t.c(nome), Currency()) << nome;
    // The pending line has to go before the sale is closed, so that the next Append meets nothing
    // but the closed situation.
    t.v().cdsVendasProdutos->Cancel();

    // Lines only go into open sales.
    vrSituacao(t, "F");
    // The refusal comes from Append itself, not from a later Post, and the dataset returns to
    // browse with no half-made row left behind.
    const auto erro = vrErro([&] { t.v().cdsVendasProdutos->Append(); });
    ASSERT_TRUE(erro.has_value());
    EXPECT_EQ(*erro, u"Só é possível adicionar produtos em vendas abertas."_s);
    EXPECT_EQ(t.v().cdsVendasProdutos->State(), TDataSetState::dsBrowse);
}

// Rules for changing a line that already exists. Each case starts from a posted line with a total
// of 1000, prepares a saved state and then makes one edit that is accepted or refused at Post.
TEST(VendaRegras, GravacaoDaLinha)
{
    using D = TDmBaseVendaClient;
    struct TCaso
    {
        const char* nome;
        std::function<void(TVendaMemoria&)> preparar; // on the posted line, before the edit
        std::function<void(TVendaMemoria&)> alterar;
        const char* erro;
    };
    // Builds a step that edits and posts the line on its own, so the status is in place before the
    // edit under test. The cases show 0 as active, 1 as cancelled and 2 as excluded.
    const auto status = [](int s) {
        return [s](TVendaMemoria& t) {
            t.v().cdsVendasProdutos->Edit();
            t.p("STATUS").setAsInteger(s);
            t.v().cdsVendasProdutos->Post();
        };
    };
    const auto tarifa = [](TVendaMemoria& t) { t.definir("TOTAL_PRODUTOS", "1200"); };
    const auto nada = [](TVendaMemoria&) {};
    const TCaso casos[] = {
        {"cancelado recusa tarifa", status(1), tarifa, "Não é possível alterar produtos cancelados."},
        {"excluído recusa tarifa", status(2), tarifa, "Não é possível alterar produtos excluídos."},
        {"excluído volta a ativo com tarifa", status(2),
         [](TVendaMemoria& t) {
             // Status and fare change in the same edit. The same 1200 is refused while the line
             // stays excluded, so the check has to go by the new status and not by the saved one.
             t.p("STATUS").setAsInteger(0);
             t.definir("TOTAL_PRODUTOS", "1200");
         },
         nullptr},
        {"excluído aceita documento", status(2), [](TVendaMemoria& t) { t.definir("DOCUMENTO", "LOC123"); }, nullptr},
        {"câmbio em moedas iguais", nada, [](TVendaMemoria& t) { t.definir("CAMBIO_OPERADORA", "5,25"); },
         "Câmbio não pode ser modificado para moedas iguais."},
        {"taxa CC RAV maior", nada,
         [](TVendaMemoria& t) {
             // One cent over the limit: 10,01 against a RAV fee of 10. The equal amounts in the DU
             // case further down are accepted, so the limit itself is allowed.
             t.definir("TAXA_RAV", "10");
             t.definir("TAXA_CC_RAV", "10,01");
         },
         "A taxa CC RAV não pode ser maior que a taxa RAV."},
        {"taxa CC DU maior", nada,
         [](TVendaMemoria& t) {
             t.definir("TAXA_DU", "10");
             t.definir("TAXA_CC_DU", "11");
         },
         "A taxa CC DU não pode ser maior que a taxa DU."},
        {"taxas CC iguais às taxas", nada,
         [](TVendaMemoria& t) {
             // Equal to the DU fee, 10 against 10, which is the highest card fee that passes.
             t.definir("TAXA_DU", "10");
             t.definir("TAXA_CC_DU", "10");
         },
         nullptr},
        {"venda fechada sem direito", [](TVendaMemoria& t) { vrSituacao(t, "F"); }, tarifa, "Sem permissão"},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        TVendaMemoria t(vrDireitos({D::PermissaoEditarVendasOutrosVendedores}));
        t.v().cdsVendas->MergeChangeLog();
        t.novaLinha();
        t.definir("TOTAL_PRODUTOS", "1000");
        t.v().cdsVendasProdutos->Post();
        // Has to come before the change logs are merged. That way the status or the closed sale
        // counts as saved, and the edit that follows is the sole pending change the rules see.
        c.preparar(t);
        // As if saved.
        t.v().cdsVendasProdutos->MergeChangeLog();
        t.v().cdsVendas->MergeChangeLog();
        t.v().cdsVendasProdutos->Edit();
        c.alterar(t);
        const auto erro = vrErro([&] { t.v().cdsVendasProdutos->Post(); });
        if (!c.erro) {
            EXPECT_FALSE(erro.has_value()) << erro.value_or(QString()).toStdString();
            continue;
        }
        ASSERT_TRUE(erro.has_value());
        EXPECT_TRUE(erro->startsWith(QString::fromUtf8(c.erro))) << erro->toStdString();
        // The refused line stays in edit, so the user can correct it or cancel.
        EXPECT_EQ(t.v().cdsVendasProdutos->State(), TDataSetState::dsEdit);
    }

    // Closed sale, with the right to change its products: the total itself stays.
    TVendaMemoria t(vrDireitos({D::PermissaoEditarVendasOutrosVendedores, D::PermissaoAlterarProdutoVendaFechada}));
    t.v().cdsVendas->MergeChangeLog();
    t.novaLinha();
    t.definir("TOTAL_PRODUTOS", "1000");
    t.v().cdsVendasProdutos->Post();
    // Closed after the line is posted, because a closed sale takes no new lines.
    vrSituacao(t, "F");
    t.v().cdsVendasProdutos->Edit();
    // With the right to change products of closed sales the document can be changed, while the
    // step below, from 1000 to 1100, is refused: that right does not extend to the total.
    t.definir("DOCUMENTO", "LOC9");
    EXPECT_NO_THROW(t.v().cdsVendasProdutos->Post());
    t.v().cdsVendasProdutos->Edit();
    t.definir("TOTAL_PRODUTOS", "1100");
    const auto erro = vrErro([&] { t.v().cdsVendasProdutos->Post(); });
    ASSERT_TRUE(erro.has_value());
    EXPECT_TRUE(erro->startsWith(u"Valor total não pode ser alterado em vendas fechadas."_s)) << erro->toStdString();
}

// A product of the register that requires passengers refuses a line without them.
TEST(VendaRegras, PassageiroObrigatorio)
{
    const auto livre = std::make_shared<TAutorizacaoLivre>();
    auto produtos = std::unique_ptr<TDmProduto>(TCustomDM::Criar<TDmProduto>());
    // The product module carries a supplier module of its own, whose dataset is opened empty here
    // too, so neither of the two is left closed when the line looks up its product.
    for (TQueryDataSet* ds : {produtos->cdsProduto, produtos->Fornecedor()->cdsFornecedor}) {
        ds->setAutorizacao(livre);
        ds->OpenEmpty();
    }
    produtos->setAutorizacao(livre);
    const QString aereo = u"d0000000-0000-4000-8000-0000000000aa"_s;
    produtos->cdsProduto->Append();
    produtos->ID->setAsString(aereo);
    produtos->NOME->setAsString(u"Aéreo"_s);
    produtos->TIPO->setAsString(u"PA"_s);
    // The flag that makes passengers compulsory. It belongs to the product in the register, not to
    // the line's type "PA"; TrechosAereos posts a "PA" line without any passenger.
    produtos->PASSAGEIROS->setAsString(u"1"_s);
    TDataSetHelper::PostSemEventos(*produtos->cdsProduto);
    TDmProduto* compartilhado = produtos.get();
    GetLookup().Registrar(std::move(produtos));

    TVendaMemoria t;
    t.novaLinha("PA", "d0000000-0000-4000-8000-0000000000aa");
    // The id given to novaLinha is the one registered above. Getting the name back proves that the
    // line found that register row, and so also its passenger flag, before the refusal is tested.
    EXPECT_EQ(t.p("PRODUTO").AsString(), u"Aéreo"_s);
    const auto erro = vrErro([&] { t.v().cdsVendasProdutos->Post(); });
    ASSERT_TRUE(erro.has_value());
    EXPECT_EQ(*erro, u"Passageiro é obrigatório para este produto."_s);
    // The refused line is still pending at this point, and the passenger is added to it in that
    // state.
    t.passageiro().cds->Append();
    t.pas("NOME_EMISSAO").setAsString(u"ANA SOUZA"_s);
    t.passageiro().cds->Post();
    // Posting the passenger may already have posted the line, so it is posted here only if it is
    // still being edited or inserted.
    if (t.v().cdsVendasProdutos->State() != TDataSetState::dsBrowse) {
        EXPECT_NO_THROW(t.v().cdsVendasProdutos->Post());
    }

    // The module stays registered for later tests, so its rows are cleared to keep this product
    // and its passenger rule away from them.
    compartilhado->cdsProduto->Close();
    compartilhado->cdsProduto->OpenEmpty();
}

TEST(VendaRegras, CamposDaLinha)
{
    TVendaMemoria t;
    // Nights of lodging and car rental follow the dates; other types keep theirs.
    t.novaLinha("DH");
    t.p("DATA_INICIO").setAsDate(QDate(2027, 3, 10));
    t.p("DATA_FIM").setAsDate(QDate(2027, 3, 14));
    // 10 to 14 March makes 4 nights: the difference between the dates, with the last day not
    // counted.
    EXPECT_EQ(t.p("DIARIAS").AsInteger(), 4);
    // Clearing the end date clears the count to null instead of leaving the old 4 or writing a
    // zero.
    t.p("DATA_FIM").setValue(QVariant());
    EXPECT_TRUE(t.p("DIARIAS").IsNull());
    t.v().cdsVendasProdutos->Cancel();
    t.novaLinha("LV");
    // No start date is set here. Two days up to 12 March means the result relies on novaLinha
    // starting the line on 10 March.
    t.p("DATA_FIM").setAsDate(QDate(2027, 3, 12));
    EXPECT_EQ(t.p("DIARIAS").AsInteger(), 2);
    t.v().cdsVendasProdutos->Cancel();
    t.novaLinha("OU");
    // The 7 is typed before the end date changes and must survive it, as this type does not derive
    // the count from its dates.
    t.p("DIARIAS").setAsInteger(7);
    t.p("DATA_FIM").setAsDate(QDate(2027, 3, 12));
    EXPECT_EQ(t.p("DIARIAS").AsInteger(), 7);
    // Midnight is no time.
    t.p("HORA_INICIO").setAsTime(QTime(0, 0));
    // One second past midnight is the smallest time that is kept; 00:00:00 exactly is stored as
    // null.
    t.p("HORA_FIM").setAsTime(QTime(0, 0, 1));
    EXPECT_TRUE(t.p("HORA_INICIO").IsNull());
    EXPECT_EQ(t.p("HORA_FIM").AsTime(), QTime(0, 0, 1));
    t.v().cdsVendasProdutos->Cancel();

    // The caption follows the type of the current line, so each type needs a line of its own. "PA"
    // and "OU" share the general caption.
    const std::pair<const char*, const char*> legendas[] = {
        {"CM", "Embarque"}, {"DH", "Check-in"}, {"LV", "Retirada"}, {"PA", "Data Início"}, {"OU", "Data Início"}};
    for (const auto& [tipo, legenda] : legendas) {
        t.novaLinha(tipo);
        EXPECT_EQ(t.v().DataInicioCaption(), QString::fromUtf8(legenda)) << tipo;
        t.v().cdsVendasProdutos->Cancel();
    }
}

// Commissions work the opposite way to lines and payments: they need a closed sale.
TEST(VendaRegras, ComissaoSoEmVendaFechada)
{
    TVendaMemoria t;
    // Both ids are empty and the message still speaks of the situation, so the situation is
    // checked before the arguments are.
    const auto erro = vrErro([&] { t.v().AdicionarComissao(QString(), QString()); });
    ASSERT_TRUE(erro.has_value());
    EXPECT_EQ(*erro, u"Só é possível adicionar valores de comissão em vendas fechadas!"_s);

    vrSituacao(t, "F");
    TDmComissoesVendas& c = *t.v().Comissao();
    c.cdsVendasComissao->OpenEmpty();
    // The function id decides the description written to the new row; an id that differs from
    // these two is not covered here.
    const std::pair<const char*, const char*> funcoes[] = {
        {"f453b283-750d-4c5d-a493-a6bf8064090e", "Comissão Vendedor"},
        {"32c878b4-291d-4b4a-9854-47212d172761", "Comissão Intermediário"}};
    for (const auto& [funcao, descricao] : funcoes) {
        t.v().AdicionarComissao(QString::fromLatin1(funcao), u"e0000000-0000-4000-8000-000000000001"_s);
        // AdicionarComissao leaves the row in insert for the caller to complete, so each pass
        // cancels it before the next one is added.
        EXPECT_EQ(c.cdsVendasComissao->State(), TDataSetState::dsInsert);
        EXPECT_EQ(c.DESCRICAO->AsString(), QString::fromUtf8(descricao));
        EXPECT_EQ(c.EMPRESA_ID->AsString(), QString::fromLatin1(EmpresaDaVenda));
        EXPECT_EQ(c.PESSOA_ID->AsString(), u"e0000000-0000-4000-8000-000000000001"_s);
        c.cdsVendasComissao->Cancel();
    }
}

// Payments go into open sales, refunds into any; a printed receipt asks its right.
TEST(VendaRegras, AdicaoDePagamento)
{
    using D = TDmBaseVendaClient;
    struct TCaso
    {
        const char* situacao;
        const char* recibo;
        bool direitoRecibo;
        const char* tipo;
        const char* erro; // nullptr: accepted
    };
    // "FAT" and "SAL" follow the same rule, and "RMB" is the type that passes in a closed sale.
    // The printed receipt is a separate condition: it stops even the refund in a closed sale when
    // the right is missing.
    const TCaso casos[] = {
        {"A", "0", false, "FAT", nullptr},
        {"A", "0", false, "SAL", nullptr},
        {"F", "0", false, "FAT", "Só é possível adicionar pagamentos em vendas abertas."},
        {"C", "0", false, "SAL", "Só é possível adicionar pagamentos em vendas abertas."},
        {"F", "0", false, "RMB", nullptr},
        {"A", "1", false, "FAT", "Sem permissão"},
        {"F", "1", false, "RMB", "Sem permissão"},
        {"A", "1", true, "FAT", nullptr},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(std::string(c.situacao) + " recibo " + c.recibo + " " + c.tipo);
        auto direitos = c.direitoRecibo ? vrDireitos({D::PermissaoEditarVendasOutrosVendedores,
                                                      D::PermissaoAlterarVendaReciboImpresso})
                                        : vrDireitos({D::PermissaoEditarVendasOutrosVendedores});
        TVendaMemoria t(direitos);
        // A sale is deleted with its lines in view; without them they would be read from the server.
        direitos->todos = true;
        // Wrapping one side in std::string makes this compare the text; two const char* would
        // compare addresses.
        if (c.situacao == std::string("C"))
            t.novaLinha();
        vrSituacao(t, c.situacao, c.recibo);
        // Full rights were lent for the preparation. They must be withdrawn before the check, or
        // the cases expecting "Sem permissão" would pass as allowed.
        direitos->todos = false;
        // Asks for the validation alone; no payment row is created, so the sale needs no clean-up.
        const auto erro = vrErro([&] { t.v().ValidarAdicaoPagamento(QString::fromLatin1(c.tipo)); });
        if (!c.erro) {
            EXPECT_FALSE(erro.has_value()) << erro.value_or(QString()).toStdString();
            continue;
        }
        ASSERT_TRUE(erro.has_value());
        EXPECT_TRUE(erro->startsWith(QString::fromUtf8(c.erro))) << erro->toStdString();
    }
}

// A sale is saved with at least one line, and the search conditions take ids only.
TEST(VendaRegras, GravacaoSemProdutoECondicoes)
{
    TVendaMemoria t;
    // The sale has a header but no line, which is enough for ApplyUpdates to refuse it.
    const auto erro = vrErro([&] { t.v().ApplyUpdates(); });
    ASSERT_TRUE(erro.has_value());
    EXPECT_EQ(*erro, u"Adicione ao menos um produto."_s);

    // Three kinds of text that are not an id: one with quotes and an operator, a plain letter and
    // an empty string. Each must raise EValidationError instead of becoming part of the search
    // condition.
    for (const QString& id : {u"1' OR '1'='1"_s, u"x"_s, QString()}) {
        EXPECT_THROW(t.v().AdicionarCondicaoFiltrarPorProduto(id), EValidationError) << id.toStdString();
        EXPECT_THROW(t.v().AdicionarCondicaoFiltrarPorFornecedorRepresentante(id), EValidationError);
        // The added quote makes even the empty entry arrive as text that is not an id, so this
        // call is not tested with an empty salesperson.
        EXPECT_THROW(t.v().AdicionarCondicaoPermissaoDeAcessoVendedorIntermediario(id + u"'"_s, QString()),
                     EValidationError);
        // A group refused is closed again: the next condition is joined by AND.
        EXPECT_EQ(t.v().cdsVendas->DefaultOperator, qoAND);
        EXPECT_FALSE(t.v().cdsVendas->InGroupOperation());
    }
}

// The payer's register must be complete, but what complete means depends on natural person or
// company and on Brazilian or foreign. Each case fills in some fields and lists the ones that the
// message must name.
TEST(VendaRegras, CadastroDoPagante)
{
    struct TCaso
    {
        const char* nome;
        const char* tipo;
        bool estrangeiro;
        std::function<void(TDmPessoaClient&)> preencher;
        // Order matters, since the whole message is compared: name and address first, then
        // telephone, CEP, date and documents, as the last case shows with all ten.
        QStringList faltando; // empty: accepted
    };
    // Name and address common to the cases, so that the missing fields of each one come from the
    // telephone, the dates and the documents.
    const auto endereco = [](TDmPessoaClient& p) {
        p.NOME->setAsString(u"Ana Souza"_s);
        p.ENDERECO->setAsString(u"Rua A"_s);
        p.NUMERO->setAsString(u"10"_s);
        p.BAIRRO->setAsString(u"Centro"_s);
        p.CIDADE_ID->setAsString(u"c1000000-0000-4000-8000-000000000001"_s);
    };
    const TCaso casos[] = {
        {"física brasileira sem documentos", "F", false, endereco, {u"Telefone"_s, u"CEP"_s, u"Nascimento (Fundação)"_s, u"CPF"_s, u"RG"_s}},
        {"só celular e CEP em branco", "F", false,
         [&](TDmPessoaClient& p) {
             // A mobile number alone satisfies "Telefone". The CEP of eight spaces counts as not
             // filled in, so it is the one field reported.
             endereco(p);
             p.TELEFONE_CELULAR->setAsString(u"11999990000"_s);
             p.CEP->setAsString(u"        "_s);
             p.DATA_NASCIMENTO->setAsDate(QDate(1990, 1, 1));
             p.CPF->setAsString(u"12345678909"_s);
             p.RG->setAsString(u"1234567"_s);
         },
         {u"CEP"_s}},
        {"física estrangeira", "F", true,
         [&](TDmPessoaClient& p) {
             // No CEP, CPF or RG is given and none is reported: for a foreign person the passport
             // number is asked for in their place.
             endereco(p);
             p.TELEFONE->setAsString(u"+351 21 000 0000"_s);
             p.DATA_NASCIMENTO->setAsDate(QDate(1990, 1, 1));
         },
         {u"Número Passaporte"_s}},
        {"jurídica estrangeira", "J", true,
         [&](TDmPessoaClient& p) {
             // The commercial telephone is accepted like the others. A foreign company is asked
             // for its tax identification and not for CNPJ, IE or CEP.
             endereco(p);
             p.TELEFONE_COMERCIAL->setAsString(u"+1 555 0100"_s);
         },
         {u"Razão Social"_s, u"Identificação Fiscal"_s}},
        {"jurídica brasileira completa", "J", false,
         [&](TDmPessoaClient& p) {
             // No DATA_NASCIMENTO is given, yet nothing is missing: the date labelled "Nascimento
             // (Fundação)" is not demanded of a company.
             endereco(p);
             p.TELEFONE->setAsString(u"1133330000"_s);
             p.CEP->setAsString(u"01001000"_s);
             p.RAZAO_SOCIAL->setAsString(u"Souza Viagens Ltda"_s);
             p.CNPJ->setAsString(u"11222333000181"_s);
             p.IE->setAsString(u"ISENTO"_s);
         },
         {}},
        {"sem nada", "F", false, [](TDmPessoaClient&) {},
         {u"Nome"_s, u"Endereço"_s, u"Número"_s, u"Bairro"_s, u"Cidade"_s, u"Telefone"_s, u"CEP"_s,
          u"Nascimento (Fundação)"_s, u"CPF"_s, u"RG"_s}},
    };
    TServicosVendaTeste servicos;
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        std::unique_ptr<TDmPessoaClient> pessoa(TCustomDM::Criar<TDmPessoaClient>());
        const auto livre = std::make_shared<TAutorizacaoLivre>();
        pessoa->setAutorizacao(livre);
        pessoa->cdsPessoa->setAutorizacao(livre);
        pessoa->cdsPessoa->OpenEmpty();
        // The row is never posted; Validar reads the fields of the record while it is still in
        // insert.
        pessoa->cdsPessoa->Append();
        pessoa->TIPO->setAsString(QString::fromLatin1(c.tipo));
        pessoa->ESTRANGEIRO->setAsBoolean(c.estrangeiro);
        c.preencher(*pessoa);
        TValidacaoPaganteVenda validacao;
        const auto erro = vrErro([&] { validacao.Validar(*pessoa); });
        if (c.faltando.isEmpty()) {
            EXPECT_FALSE(erro.has_value()) << erro.value_or(QString()).toStdString();
            continue;
        }
        QStringList linhas;
        // Rebuilds the list as the message prints it: each field after "- ", CRLF between them and
        // none after the last. The second case gives the single line "- CEP".
        for (const QString& f : c.faltando)
            linhas << u"- "_s + f;
        ASSERT_TRUE(erro.has_value());
        EXPECT_EQ(*erro, u"Os seguintes campos obrigatórios no cadastro do pagante não estão preenchidos: \r\n\r\n"_s +
                             linhas.join(u"\r\n"_s));
    }
}

TEST(VendaRegras, TrechosAereos)
{
    TVendaMemoria t;
    t.novaLinha("PA");
    // The line is posted before any segment is added, so the period checked later can come from
    // the segments and not from typing.
    t.v().cdsVendasProdutos->Post();
    TDmTrechoAereoClient& tr = *t.v().TrechoAereo();
    // An invalid arrival leaves CHEGADA unset. When the post is refused, the exception goes to the
    // caller with the row still in insert, and the caller has to cancel it.
    const auto trecho = [&](const QDateTime& saida, const QDateTime& chegada, QVariant voo = 82) {
        tr.cds->Append();
        tr.ORIGEM->setAsString(u"GRU"_s);
        tr.DESTINO->setAsString(u"LIS"_s);
        tr.SAIDA->setAsDateTime(saida);
        if (chegada.isValid())
            tr.CHEGADA->setAsDateTime(chegada);
        tr.CODIGO_CIA_AEREA->setAsString(u"TP"_s);
        tr.VOO_NUMERO->setValue(voo);
        tr.cds->Post();
    };
    // Flight numbers from 0 to 9999.
    for (const int voo : {10000, -1}) {
        const auto erro = vrErro([&] { trecho(QDateTime(QDate(2027, 5, 10), QTime(8, 0)), {}, voo); });
        ASSERT_TRUE(erro.has_value()) << voo;
        EXPECT_EQ(*erro, u"Número do Voo deve ser maior que 0 e menor que 9999."_s);
        EXPECT_EQ(tr.cds->State(), TDataSetState::dsInsert);
        tr.cds->Cancel();
    }
    const int d = 2027;
    // Added out of order on purpose, the 17th before the 10th, so that the earliest and latest
    // times cannot be right merely because of the order of insertion.
    trecho(QDateTime(QDate(d, 5, 17), QTime(9, 0)), QDateTime(QDate(d, 5, 17), QTime(13, 30)), 0);
    trecho(QDateTime(QDate(d, 5, 10), QTime(8, 0)), QDateTime(QDate(d, 5, 10), QTime(11, 0)), 9999);
    trecho(QDateTime(QDate(d, 5, 10), QTime(14, 0)), QDateTime(QDate(d, 5, 10), QTime(18, 0)));
    EXPECT_EQ(tr.MenorDataSaida(), QDateTime(QDate(d, 5, 10), QTime(8, 0)));
    EXPECT_EQ(tr.MaiorDataChegada(), QDateTime(QDate(d, 5, 17), QTime(13, 30)));
    // Kept in departure order.
    tr.cds->First();
    EXPECT_EQ(tr.SAIDA->AsDateTime(), QDateTime(QDate(d, 5, 10), QTime(8, 0)));
    // The segments' posts alone bring the line's period up to date; the line is not posted again
    // before these checks.
    EXPECT_EQ(t.p("DATA_INICIO").AsDate(), QDate(d, 5, 10));
    EXPECT_EQ(t.p("HORA_INICIO").AsTime(), QTime(8, 0));
    EXPECT_EQ(t.p("DATA_FIM").AsDate(), QDate(d, 5, 17));
    EXPECT_EQ(t.p("HORA_FIM").AsTime(), QTime(13, 30));
    // Several segments on the last day: the latest arrival ends the line, whichever row holds it.
    trecho(QDateTime(QDate(d, 5, 17), QTime(15, 0)), QDateTime(QDate(d, 5, 17), QTime(20, 0)));
    // Added last but arriving at 8:00, so the line has to keep the 20:00 of the row before it
    // rather than take the last one posted.
    trecho(QDateTime(QDate(d, 5, 17), QTime(7, 0)), QDateTime(QDate(d, 5, 17), QTime(8, 0)));
    EXPECT_EQ(t.p("DATA_FIM").AsDate(), QDate(d, 5, 17));
    EXPECT_EQ(t.p("HORA_FIM").AsTime(), QTime(20, 0));
    // This segment leaves at 7:00, earlier in the day than 8:00, but on the 17th. The start stays
    // at 8:00 because date and time are compared together, and 10 May comes first.
    EXPECT_EQ(t.p("HORA_INICIO").AsTime(), QTime(8, 0));

    // Without an arrival the line has no end; an empty arrival is never the latest.
    TDataSetHelper::ExcluirTodos(*tr.cds);
    // Deleting every segment empties the line's start too; the dates of the removed rows do not
    // linger.
    EXPECT_TRUE(t.p("DATA_INICIO").IsNull());
    trecho(QDateTime(QDate(d, 6, 1), QTime(10, 0)), {});
    // With no arrival at all the result is an invalid QDateTime, which callers have to test before
    // using it.
    EXPECT_FALSE(tr.MaiorDataChegada().isValid());
    EXPECT_EQ(t.p("DATA_INICIO").AsDate(), QDate(d, 6, 1));
    EXPECT_TRUE(t.p("DATA_FIM").IsNull());
    EXPECT_TRUE(t.p("HORA_FIM").IsNull());
}

// A segment moved after the line was totalled: the first and the last one, each way, so that the
// one moved stops or starts being the earliest departure or the latest arrival. The line's period
// and the sale's dates follow every move.
TEST(VendaRegras, TrechoMovidoMudaOPeriodo)
{
    TVendaMemoria t;
    t.novaLinha("PA");
    t.v().cdsVendasProdutos->Post();
    TDmTrechoAereoClient& tr = *t.v().TrechoAereo();
    const QDate d0(2027, 5, 10);
    // Three segments on 10, 12 and 14 May, each from 8:00 to 12:00. No flight number is set, and
    // the post accepts that.
    for (int i = 0; i < 3; ++i) {
        tr.cds->Append();
        tr.ORIGEM->setAsString(u"GRU"_s);
        tr.DESTINO->setAsString(u"LIS"_s);
        tr.SAIDA->setAsDateTime(QDateTime(d0.addDays(2 * i), QTime(8, 0)));
        tr.CHEGADA->setAsDateTime(QDateTime(d0.addDays(2 * i), QTime(12, 0)));
        tr.CODIGO_CIA_AEREA->setAsString(u"TP"_s);
        tr.cds->Post();
    }
    struct TMovimento
    {
        const char* caso;
        bool primeiro; // the earliest departure, else the latest arrival
        int dias;
        QDateTime inicio, fim;
    };
    // The moves build on each other, so their order cannot be changed. In days from d0 the
    // segments start at 0, 2, 4 and become -3, 2, 4; then 0, 2, 4; then 2, 4, 5; then 2, 4, 7; and
    // at last -1, 2, 4. The smallest and largest of each set give the expected start and end.
    const TMovimento movimentos[] = {
        {"primeiro mais cedo", true, -3, QDateTime(d0.addDays(-3), QTime(8, 0)), QDateTime(d0.addDays(4), QTime(12, 0))},
        {"primeiro de volta", true, 3, QDateTime(d0, QTime(8, 0)), QDateTime(d0.addDays(4), QTime(12, 0))},
        // Past the second one: the second becomes the first, the moved one the last.
        {"primeiro depois de todos", true, 5, QDateTime(d0.addDays(2), QTime(8, 0)), QDateTime(d0.addDays(5), QTime(12, 0))},
        {"último mais tarde", false, 2, QDateTime(d0.addDays(2), QTime(8, 0)), QDateTime(d0.addDays(7), QTime(12, 0))},
        // Before every other: the last becomes the first, the one before it the last.
        {"último antes de todos", false, -8, QDateTime(d0.addDays(-1), QTime(8, 0)), QDateTime(d0.addDays(4), QTime(12, 0))},
    };
    for (const TMovimento& m : movimentos) {
        SCOPED_TRACE(m.caso);
        // The segments stay in departure order: the earliest is the first row.
        if (m.primeiro)
            tr.cds->First();
        else
            ASSERT_TRUE(TDataSetHelper::LocalizarPor(*tr.cds, [&] { return tr.CHEGADA->AsDateTime() == tr.MaiorDataChegada(); }));
        tr.cds->Edit();
        // Departure and arrival shift by the same number of days, so the segment keeps its length
        // and its hours.
        tr.SAIDA->setAsDateTime(tr.SAIDA->AsDateTime().addDays(m.dias));
        tr.CHEGADA->setAsDateTime(tr.CHEGADA->AsDateTime().addDays(m.dias));
        tr.cds->Post();
        // The line is posted as well before the comparison, because the checks below also read the
        // boarding and return dates in the sale's header.
        t.v().cdsVendasProdutos->Post();
        EXPECT_EQ(t.p("DATA_INICIO").AsDate(), m.inicio.date());
        EXPECT_EQ(t.p("HORA_INICIO").AsTime(), m.inicio.time());
        EXPECT_EQ(t.p("DATA_FIM").AsDate(), m.fim.date());
        EXPECT_EQ(t.p("HORA_FIM").AsTime(), m.fim.time());
        EXPECT_EQ(t.cab("DATA_EMBARQUE").AsDate(), m.inicio.date());
        EXPECT_EQ(t.cab("DATA_RETORNO").AsDate(), m.fim.date());
    }
}

// Codes of the airports register name the airport; an unknown one is registered with its code.
TEST(VendaRegras, AeroportosDosTrechos)
{
    const auto livre = std::make_shared<TAutorizacaoLivre>();
    auto aeroportos = std::unique_ptr<TDmAeroporto>(TCustomDM::Criar<TDmAeroporto>());
    aeroportos->setAutorizacao(livre);
    aeroportos->cdsAeroporto->setAutorizacao(livre);
    aeroportos->cdsAeroporto->OpenEmpty();
    aeroportos->cdsAeroporto->Append();
    aeroportos->CODIGO_IATA->setAsString(u"GRU"_s);
    aeroportos->NOME->setAsString(u"Aeroporto Internacional de Guarulhos"_s);
    aeroportos->LOCALIZACAO->setAsString(u"Guarulhos, SP, Brasil"_s);
    TDataSetHelper::PostSemEventos(*aeroportos->cdsAeroporto);
    // Makes the Guarulhos row count as already saved, so that the ChangeCount checked at the end
    // reflects nothing but the airport added by the segment.
    aeroportos->cdsAeroporto->MergeChangeLog();
    TDmAeroporto* compartilhado = aeroportos.get();
    GetLookup().Registrar(std::move(aeroportos));

    TVendaMemoria t;
    t.novaLinha("PA");
    t.v().cdsVendasProdutos->Post();
    TDmTrechoAereoClient& tr = *t.v().TrechoAereo();
    tr.cds->Append();
    tr.ORIGEM->setAsString(u"GRU"_s);
    // Name and place are filled as soon as the code is set, before the segment is posted.
    EXPECT_EQ(tr.AEROPORTO_ORIGEM->AsString(), u"Aeroporto Internacional de Guarulhos"_s);
    EXPECT_EQ(tr.LOCAL_ORIGEM->AsString(), u"Guarulhos, SP, Brasil"_s);
    // A known code comes first so that the destination has a name and place to lose; the unknown
    // code after it must clear them instead of leaving those of Guarulhos.
    tr.DESTINO->setAsString(u"GRU"_s);
    tr.DESTINO->setAsString(u"XQZ"_s);
    EXPECT_TRUE(tr.AEROPORTO_DESTINO->IsNull());
    EXPECT_TRUE(tr.LOCAL_DESTINO->IsNull());
    tr.SAIDA->setAsDateTime(QDateTime(QDate(2027, 5, 10), QTime(8, 0)));
    tr.CODIGO_CIA_AEREA->setAsString(u"TP"_s);
    tr.cds->Post();
    TQueryDataSet& a = *compartilhado->cdsAeroporto;
    // One pending change: the unknown XQZ was added to the shared register, while GRU, already
    // there, was not added again.
    EXPECT_EQ(a.ChangeCount(), 1);
    EXPECT_EQ(a.Lookup(u"CODIGO_IATA"_s, u"XQZ"_s, u"CODIGO_IATA"_s).toString(), u"XQZ"_s);
    // The new entry has its code and a null name, as nothing but the code was known when it was
    // registered.
    EXPECT_TRUE(a.Lookup(u"CODIGO_IATA"_s, u"XQZ"_s, u"NOME"_s).isNull());

    // The server's register is found again by the tests that follow.
    GetLookup().Remover(compartilhado);
}
