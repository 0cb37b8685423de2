#include "VendaMemoria.h"

#include "data/DataSetHelper.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroItemFornecedorDataClient.h"
#include "sales/FinanceiroItemClienteDataClient.h"
#include "sales/ProdutosComSaldoDivergente.h"
#include "sales/VendaCancelamento.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Every right but one.
class TAutorizacaoSemUma : public IAutorizacao
{
public:
    explicit TAutorizacaoSemUma(const char* negada) : FNegada(QString::fromLatin1(negada)) {}
    bool HasPermission(const QString& p, const QString&) override { return p != FNegada; }
    void CheckPermission(const QString& p, const QString& empresa) override
    {
        if (p == FNegada)
            throw EValidationError(u"Sem permissão: %1|%2"_s.arg(p, empresa));
    }

private:
    QString FNegada;
};

const char* const FornecedorPessoa = "e0000000-0000-4000-8000-000000000001";

Currency cvC(const char* v) { return vmMoeda(v); }

// An in-memory sale whose lines have a supplier, so both sides get their automatic items.
struct TCiclo
{
    explicit TCiclo(std::shared_ptr<IAutorizacao> direitos = nullptr) : t(std::move(direitos)) {}
    QString linha(const char* total, const char* tipo = "OU", const char* documento = "")
    {
        t.novaLinha(tipo);
        t.definir("FORNECEDOR_ID", FornecedorPessoa);
        t.definir("PRODUTO", "Hotel");
        t.definir("DOCUMENTO", documento);
        t.definir("TOTAL_PRODUTOS", total);
        t.v().cdsVendasProdutos->Post();
        return t.v().VP_VENDAS_PRODUTOS_ID->AsString();
    }
    TDmFinanceiroItemCliente& ic() { return *t.v().ItensCliente(); }
    TDmFinanceiroItemFornecedor& fo() { return *t.v().ItensFornecedor(); }
    Currency soma(TDmFinanceiroItemClient& m, const char* tipo)
    {
        return TDataSetHelper::SumCondicional(*m.cds, *m.VALOR,
                                              [&] { return m.TIPO->AsString() == QLatin1String(tipo); });
    }
    int conta(TDmFinanceiroItemClient& m, const char* tipo)
    {
        int n = 0;
        TDataSetHelper::ForEach(*m.cds, [&] { n += m.TIPO->AsString() == QLatin1String(tipo) ? 1 : 0; });
        return n;
    }
    // A supplier item written by hand (paid straight to the supplier or invoiced to it).
    void itemFornecedor(const char* tipo, const char* valor, bool pagoDireto, bool faturado = false)
    {
        fo().cds->Append();
        fo().VENDA_ID->setAsString(t.v().ID->AsString());
        fo().EMPRESA_ID->setAsString(t.v().EMPRESA_ID->AsString());
        fo().CLIENTE_FORNECEDOR->setAsString(u"F"_s);
        fo().MOEDA->setAsString(u"BRL"_s);
        fo().PESSOA_ID->setAsString(QString::fromLatin1(FornecedorPessoa));
        fo().TIPO->setAsString(QString::fromLatin1(tipo));
        fo().VALOR->setAsCurrency(cvC(valor));
        if (pagoDireto)
            fo().FINANCEIRO_ITEM_PAGAMENTO_ID->setAsString(u"registro-F"_s);
        if (faturado)
            fo().FINANCEIRO_ID->setAsString(u"fatura-1"_s);
        fo().cds->Post();
    }
    void editar(const std::function<void()>& f)
    {
        t.v().cdsVendasProdutos->Edit();
        f();
        t.v().cdsVendasProdutos->Post();
    }
    TVendaMemoria t;
};

} // namespace

// A posted line owes its total to the client side and its supplier value to the supplier; a
// second recomputation writes nothing new; the payer is required for the client balance.
TEST(VendaCicloVida, ItensAutomaticosDaLinha)
{
    TCiclo c;
    c.linha("300");
    EXPECT_EQ(c.soma(c.ic(), "SAL"), cvC("300"));
    EXPECT_EQ(c.soma(c.fo(), "FAT"), cvC("-300"));
    c.t.v().FecharProdutoAtual();
    EXPECT_EQ(c.conta(c.ic(), "SAL"), 1);
    EXPECT_EQ(c.conta(c.fo(), "FAT"), 1);

    // A fine follows MULTA_FORNECEDOR, merged into one item.
    c.editar([&] { c.t.p("MULTA_FORNECEDOR").setAsCurrency(cvC("-150")); });
    c.editar([&] { c.t.p("MULTA_FORNECEDOR").setAsCurrency(cvC("-100")); });
    EXPECT_EQ(c.conta(c.fo(), "MUL"), 1);
    EXPECT_EQ(c.soma(c.fo(), "MUL"), cvC("-100"));

    // 100 paid straight to the supplier leaves an open balance of -200.
    c.itemFornecedor("FAT", "-100", true);
    c.t.v().FecharProdutoAtual();
    TDmFinanceiroItemFornecedor& fo = c.fo();
    ASSERT_TRUE(fo.LocalizarSaldo());
    EXPECT_EQ(fo.VALOR->AsCurrency(), cvC("-200"));
    EXPECT_EQ(fo.Saldo(), cvC("-200"));

    c.t.v().cdsVendas->Edit();
    c.t.v().PAGANTE_ID->setRequired(false);
    c.t.v().PAGANTE_ID->Clear();
    c.t.v().cdsVendas->Post();
    // A new balance item needs the payer (an open one only takes the difference).
    while (!c.ic().cds->IsEmpty())
        c.ic().cds->Delete();
    try {
        c.t.v().FecharProdutoAtual();
        ADD_FAILURE() << "a balance without payer";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"É necessário informar o Pagante da venda."_s);
    }
}

// The Lei Kandir item follows the retention by new rows; a cancelled line that drops the
// supplier balance loses its open "FAT" and its "LEI" item, invoiced items stay.
TEST(VendaCicloVida, LeiKandirECancelamentoComSaldoExcluido)
{
    TCiclo c;
    c.linha("1000");
    TField& retencao = c.t.p("RETENCAO_SOBRE_VALOR");
    const auto reter = [&](const char* v) {
        c.t.v().cdsVendasProdutos->Edit();
        retencao.setAsCurrency(cvC(v));
        c.t.v().FecharProdutoAtual();
    };
    reter("100");
    EXPECT_EQ(c.soma(c.fo(), "LEI"), cvC("100"));
    reter("150");
    EXPECT_EQ(c.soma(c.fo(), "LEI"), cvC("150"));
    EXPECT_EQ(c.conta(c.fo(), "LEI"), 2);
    reter("150");
    EXPECT_EQ(c.conta(c.fo(), "LEI"), 2) << "a second pass adds nothing";
    reter("0");
    EXPECT_EQ(c.soma(c.fo(), "LEI"), cvC("150")) << "a retention of 0 leaves them";

    c.t.v().cdsVendasProdutos->MergeChangeLog();
    c.itemFornecedor("FAT", "-50", false, true);
    c.t.v().cdsVendasProdutos->CheckBrowseMode();
    c.t.v().PermitirAlterarProduto = true;
    c.editar([&] {
        c.t.p("STATUS").setAsInteger(VendaConsts::StatusProdutoCancelado);
        c.t.p("DATA_CANCELAMENTO").setAsDate(QDate(2027, 3, 1));
        c.t.p("EXCLUIR_SALDO_FORNECEDOR").setAsBoolean(true);
    });
    EXPECT_FALSE(c.fo().LocalizarSaldo());
    EXPECT_EQ(c.conta(c.fo(), "FAT"), 1) << "the invoiced item stays";
    EXPECT_EQ(c.soma(c.fo(), "FAT"), cvC("-50"));
    EXPECT_EQ(c.conta(c.fo(), "LEI"), 1) << "the first Lei Kandir item goes at each pass";
}

// The client balance checks of closing, in order.
TEST(VendaCicloVida, SaldoDoClienteAoFechar)
{
    const QString aberto = u"Não é possível fechar vendas com saldo em aberto|"
                           "É preciso adicionar pagamentos para os produtos com saldo pendente."_s;
    struct TCaso
    {
        const char* nome;
        const char* tipo;
        const char* documento;
        bool divergente;
        QString texto;
    } casos[] = {
        {"saldo positivo", "OU", "LOC1", false, aberto},
        {"produto CV lista as linhas", "CV", "", true, u"Hotel (Sem documento): R$ 120.50"_s},
        {"documento aparado", "CV", " LOC2 ", true, u"Hotel (LOC2): R$ 120.50"_s},
    };
    for (const TCaso& k : casos) {
        SCOPED_TRACE(k.nome);
        TCiclo c;
        c.linha("120,5", k.tipo, k.documento);
        ASSERT_GT(c.t.v().SALDO->AsCurrency(), Currency());
        try {
            c.t.v().ValidarSaldoCliente();
            ADD_FAILURE() << "closing allowed";
        } catch (const EProdutosComSaldoDivergente& e) {
            EXPECT_TRUE(k.divergente);
            EXPECT_EQ(e.message(), k.texto);
        } catch (const EValidationError& e) {
            EXPECT_FALSE(k.divergente);
            EXPECT_EQ(e.message(), k.texto);
        }
    }
    // Two lines with a balance, joined in line order.
    TCiclo c;
    c.linha("10", "CV", "A1");
    c.linha("20", "CV", "");
    try {
        c.t.v().ValidarSaldoCliente();
        ADD_FAILURE();
    } catch (const EProdutosComSaldoDivergente& e) {
        EXPECT_EQ(e.message(), u"Hotel (A1): R$ 10.00\r\nHotel (Sem documento): R$ 20.00"_s);
    }
}

// The products the close asks about: active lines, own operations aside, whose revenue is zero
// or less, in line order, the document trimmed.
TEST(VendaCicloVida, ProdutosSemReceita)
{
    struct TLinha
    {
        const char* tipo;
        const char* documento;
        const char* comissao;
        const char* desconto;
        int status;
        const char* listado;
    } linhas[] = {
        {"OU", "LOC1", "0", "0", 0, "Hotel (LOC1)"},
        {"OU", "LOC2", "15", "0", 0, nullptr},
        {"OU", " LOC3 ", "10", "25", 0, "Hotel (LOC3)"},
        {"OU", "", "0", "0", 0, "Hotel (Sem documento)"},
        {"OP", "LOC5", "0", "0", 0, nullptr},
        {"OU", "LOC6", "0", "0", 1, nullptr},
        {"OU", "LOC7", "0", "0", 2, nullptr},
    };
    TCiclo c;
    EXPECT_TRUE(c.t.v().ProdutosSemReceita().isEmpty());
    QStringList esperados;
    for (const TLinha& l : linhas) {
        c.linha("100", "OU", l.documento);
        c.editar([&] {
            c.t.definir("VALOR_COMISSAO", l.comissao);
            c.t.definir("DESCONTO", l.desconto);
        });
        // Type and state as saved before: the own operation's register is not in memory.
        c.t.v().cdsVendasProdutos->Edit();
        TDataSetHelper::DefinirValorSemEventos({&c.t.p("TIPO")}, QString::fromLatin1(l.tipo));
        TDataSetHelper::DefinirValorSemEventos({c.t.v().VP_STATUS}, l.status);
        TDataSetHelper::PostSemEventos(*c.t.v().cdsVendasProdutos);
        if (l.listado)
            esperados << QString::fromLatin1(l.listado);
    }
    const QString atual = c.t.v().VP_VENDAS_PRODUTOS_ID->AsString();
    EXPECT_EQ(c.t.v().ProdutosSemReceita(), esperados);
    // The walk leaves the current line where it was.
    EXPECT_EQ(c.t.v().VP_VENDAS_PRODUTOS_ID->AsString(), atual);
}

// Each move of the state table under its permission: refused without it, nothing changed.
TEST(VendaCicloVida, PermissoesDasTransicoes)
{
    struct TCaso
    {
        const char* nome;
        const char* permissao;
        const char* situacao;
        std::function<void(TDmBaseVendaClient&)> executar;
    } casos[] = {
        {"fechar", TDmBaseVendaClient::PermissaoFecharVenda, "A", [](TDmBaseVendaClient& v) { v.Fechar(); }},
        {"reabrir", TDmBaseVendaClient::PermissaoReabrirVenda, "F", [](TDmBaseVendaClient& v) { v.Reabrir(); }},
        {"cancelar", TDmBaseVendaClient::PermissaoCancelarProduto, "A",
         [](TDmBaseVendaClient& v) { v.ProcessarCancelamento({QDate(2027, 3, 1), {}, {}, {}}, {}); }},
        {"excluir", TDmBaseVendaClient::PermissaoExcluirProduto, "A",
         [](TDmBaseVendaClient& v) { v.MarcarProdutoComoExcluido(); }},
        {"restaurar", TDmBaseVendaClient::PermissaoRestaurarProduto, "A",
         [](TDmBaseVendaClient& v) { v.RestaurarProduto(); }},
        {"recibo", TDmBaseVendaClient::PermissaoImprimirRecibo, "A",
         [](TDmBaseVendaClient& v) { v.MarcarReciboImpresso(); }},
    };
    for (const TCaso& k : casos) {
        SCOPED_TRACE(k.nome);
        auto direitos = std::make_shared<TAutorizacaoSemUma>(k.permissao);
        TCiclo c(direitos);
        c.linha("0");
        c.t.situacao(k.situacao);
        const int status = c.t.p("STATUS").AsInteger();
        try {
            k.executar(c.t.v());
            ADD_FAILURE() << "allowed without the permission";
        } catch (const EValidationError& e) {
            EXPECT_TRUE(e.message().startsWith(u"Sem permissão: "_s)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(k.permissao)));
        }
        EXPECT_EQ(c.t.cab("SITUACAO").AsString(), QString::fromLatin1(k.situacao));
        EXPECT_EQ(c.t.cab("RECIBO_IMPRESSO").AsString(), u"0"_s);
        EXPECT_EQ(c.t.p("STATUS").AsInteger(), status);
    }
}

// Reopening refuses a deleted sale and lets an open one through (the statement closer does).
TEST(VendaCicloVida, ReabrirVendaExcluidaOuAberta)
{
    TCiclo c;
    c.linha("0");
    c.t.situacao("C");
    try {
        c.t.v().Reabrir();
        ADD_FAILURE();
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Só é possível reabrir vendas fechadas."_s);
    }
    EXPECT_EQ(c.t.cab("SITUACAO").AsString(), u"C"_s);
}

// The checks before a line is deleted, in order.
TEST(VendaCicloVida, ExclusaoDoProduto)
{
    TCiclo c;
    c.linha("0");
    const auto recusa = [&](const QString& texto) {
        try {
            c.t.v().ValidarExclusaoProduto();
            ADD_FAILURE() << texto.toStdString();
        } catch (const EValidationError& e) {
            EXPECT_EQ(e.message(), texto);
        }
    };
    recusa(u"Não é possível excluir todos os produtos da venda|"
           "Adicione um novo produto antes de excluir ou exclua a venda."_s);
    c.linha("0");
    EXPECT_NO_THROW(c.t.v().ValidarExclusaoProduto());
    c.t.v().PermitirAlterarProduto = true;
    c.editar([&] { c.t.p("PASSAGEIRO_CANCELADO").setAsBoolean(true); });
    recusa(u"Não é possível excluir um produto com passageiros cancelados."_s);
    c.t.situacao("F");
    recusa(u"Só é possível excluir produtos em vendas abertas."_s);
}

// A save that fails after a deletion leaves the line active and its items in place.
TEST(VendaCicloVida, GravacaoFalhaDepoisDaExclusao)
{
    TCiclo c;
    c.linha("100");
    c.linha("200");
    c.t.v().cdsVendasProdutos->MergeChangeLog();
    c.ic().cds->MergeChangeLog();
    c.fo().cds->MergeChangeLog();
    EXPECT_ANY_THROW(c.t.v().MarcarProdutoComoExcluido());
    EXPECT_EQ(c.t.p("STATUS").AsInteger(), VendaConsts::StatusProdutoAtivo);
    EXPECT_FALSE(c.t.v().PermitirAlterarProduto);
    EXPECT_EQ(c.soma(c.ic(), "SAL"), cvC("200"));
}

// The dialog's rows of a line without passengers: one "Produto" row with today's date; the fine
// is kept negative; unchecking clears the date and the amounts; a cancelled row needs a date.
TEST(VendaCicloVida, CancelamentoDeProdutoSemPassageiros)
{
    TCiclo c;
    const QString linha = c.linha("250");
    c.t.v().cdsVendasProdutos->Edit();
    c.t.definir("PASSAGEIROS", "0");
    c.t.v().cdsVendasProdutos->Post();
    TDmVendaCancelamento dm(nullptr, c.t.v());
    dm.Novo(linha);
    ASSERT_EQ(dm.cds->RecordCount(), 1);
    EXPECT_EQ(dm.nome->DisplayLabel(), u"Produto"_s);
    EXPECT_TRUE(dm.cancelado->AsBoolean());
    EXPECT_EQ(dm.data->AsDate(), QDate::currentDate());
    EXPECT_EQ(dm.nome->AsString(), u"Hotel"_s);
    EXPECT_EQ(dm.valor->AsCurrency(), c.t.c("VALOR_TOTAL"));
    dm.setMulta(cvC("150"));
    EXPECT_EQ(dm.Multa(), cvC("-150"));
    TDadosCancelamento d = dm.Dados();
    EXPECT_EQ(d.Data.toDate(), QDate::currentDate());
    EXPECT_TRUE(d.Passageiros.empty());
    EXPECT_EQ(d.Multa.value<Currency>(), cvC("-150"));

    dm.AtualizarCanceladoTodos(false);
    EXPECT_TRUE(dm.data->IsNull());
    EXPECT_EQ(dm.Multa(), Currency());
    EXPECT_FALSE(dm.ExisteCancelado());
    dm.AtualizarData(QDate(2027, 3, 2));
    EXPECT_TRUE(dm.cancelado->AsBoolean()) << "a date marks the row cancelled";
    EXPECT_TRUE(dm.TodosCancelados());
    dm.cds->Edit();
    dm.data->Clear();
    dm.cds->Post();
    try {
        dm.Validar();
        ADD_FAILURE();
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Informe a data de cancelamento."_s);
    }
}

// Closing during an import saves nothing (there is no server here: a save would raise) and still
// writes the closed state and the lines' card-fee marks; the closing flag is cleared after.
TEST(VendaCicloVida, FecharDuranteImportacao)
{
    TCiclo c;
    c.linha("0");
    c.linha("0");
    c.t.v().BeginImport();
    EXPECT_NO_THROW(c.t.v().Fechar());
    c.t.v().EndImport();
    EXPECT_EQ(c.t.cab("SITUACAO").AsString(), u"F"_s);
    EXPECT_GT(c.t.v().cdsVendas->ChangeCount(), 0) << "nothing was saved";
    int linhas = 0;
    TDataSetHelper::ForEach(*c.t.v().cdsVendasProdutos, [&] {
        ++linhas;
        EXPECT_TRUE(c.t.p("TAXA_CC_ALTERADA_PELO_USUARIO").AsBoolean());
    });
    EXPECT_EQ(linhas, 2);
    // A later header change is judged as on any closed sale: the flag did not stay set.
    c.t.v().cdsVendas->Edit();
    try {
        c.t.cab("OBSERVACOES").setAsString(u"depois"_s);
        c.t.v().cdsVendas->Post();
        ADD_FAILURE() << "a closed sale changed";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Não é possível alterar vendas fechadas."_s);
    }
    c.t.v().cdsVendas->Cancel();
}

// The checks before the sale itself is deleted, each refusal undoing the pending changes and told
// to the screen; the lines' items are seen whatever line is current, and filtered again after.
TEST(VendaCicloVida, ExclusaoDaVenda)
{
    struct TCaso
    {
        const char* nome;
        const char* tipoLinha;
        std::function<void(TCiclo&)> preparar;
        QString recusa; // empty: allowed
    };
    const auto itemCliente = [](TCiclo& c, const char* tipo, bool liquidado, bool cancelado) {
        TDmFinanceiroItemCliente& ic = c.ic();
        ic.cds->Append();
        ic.VENDA_ID->setAsString(c.t.v().ID->AsString());
        ic.EMPRESA_ID->setAsString(c.t.v().EMPRESA_ID->AsString());
        ic.PESSOA_ID->setAsString(c.t.v().PAGANTE_ID->AsString());
        ic.TIPO->setAsString(QString::fromLatin1(tipo));
        ic.VALOR->setAsCurrency(cvC("10"));
        ic.FINANCEIRO_ID->setAsString(u"lancamento-1"_s);
        for (auto [campo, valor] : {std::pair{ic.FINANCEIRO_LIQUIDADO, liquidado}, std::pair{ic.FINANCEIRO_CANCELADO, cancelado}}) {
            campo->setReadOnly(false);
            campo->setAsBoolean(valor);
        }
        ic.cds->Post();
    };
    const TCaso casos[] = {
        {"sem impedimento", "OU", [](TCiclo&) {}, QString()},
        {"produto cancelado", "OU",
         [](TCiclo& c) {
             c.t.v().PermitirAlterarProduto = true;
             c.editar([&] { c.t.p("STATUS").setAsInteger(VendaConsts::StatusProdutoCancelado); });
             c.t.v().PermitirAlterarProduto = false;
         },
         u"Não é possível excluir vendas com produtos cancelados."_s},
        {"fechada", "OU", [](TCiclo& c) { c.t.situacao("F"); }, u"Não é possível excluir vendas fechadas."_s},
        {"lançamento liquidado", "OU", [&](TCiclo& c) { itemCliente(c, "FAT", true, false); },
         u"Não é possível excluir vendas com lançamentos liquidados."_s},
        {"liquidado e depois cancelado", "OU", [&](TCiclo& c) { itemCliente(c, "FAT", true, true); }, QString()},
        {"faturada ao fornecedor", "OU", [](TCiclo& c) { c.itemFornecedor("FAT", "-50", false, true); },
         u"Não é possível excluir vendas já faturadas para o fornecedor."_s},
        {"faturada num produto CV", "CV", [](TCiclo& c) { c.itemFornecedor("FAT", "-50", false, true); }, QString()},
        {"CVC zerado faturado", "OU", [](TCiclo& c) { c.itemFornecedor("CVC", "0", false, true); }, QString()},
        {"reembolso", "OU", [&](TCiclo& c) { itemCliente(c, "RMB", false, false); },
         u"Não é possível excluir vendas com reembolsos."_s},
        {"reembolso cancelado", "OU", [&](TCiclo& c) { itemCliente(c, "RMB", false, true); }, QString()},
    };
    for (const TCaso& k : casos) {
        SCOPED_TRACE(k.nome);
        TCiclo c;
        const QString primeira = c.linha("0", k.tipoLinha);
        const QString outra = c.linha("0");
        TDmBaseVendaClient& v = c.t.v();
        ASSERT_TRUE(v.cdsVendasProdutos->Locate(u"VENDAS_PRODUTOS_ID"_s, primeira));
        k.preparar(c);
        for (TQueryDataSet* ds : {v.cdsVendas, v.cdsVendasProdutos, c.ic().cds, c.fo().cds})
            ds->MergeChangeLog();
        // The sale is deleted from the other line: the items of the first still count.
        ASSERT_TRUE(v.cdsVendasProdutos->Locate(u"VENDAS_PRODUTOS_ID"_s, outra));
        v.setFechando(true);
        v.cdsVendas->Edit();
        c.t.cab("OBSERVACOES").setAsString(u"antes de excluir"_s);
        v.cdsVendas->Post();
        v.setFechando(false);
        int avisos = 0;
        v.OnErroValidacaoAoExcluir = [&] { ++avisos; };
        const std::optional<QString> erro = [&]() -> std::optional<QString> {
            try {
                v.cdsVendas->OnValidarExclusao(*v.cdsVendas);
            } catch (const EValidationError& e) {
                return e.message();
            }
            return std::nullopt;
        }();
        EXPECT_EQ(erro.value_or(QString()).toStdString(), k.recusa.toStdString());
        EXPECT_EQ(avisos, k.recusa.isEmpty() ? 0 : 1);
        EXPECT_EQ(c.t.cab("OBSERVACOES").AsString().isEmpty(), !k.recusa.isEmpty()) << "a refusal undoes the changes";
        EXPECT_TRUE(v.cdsVendasProdutos->FilterDetails());
        EXPECT_EQ(v.cdsVendasProdutos->RecordCount(), 2);
    }
}

// An own-operation line comes back only alone and only as the sale's operation.
TEST(VendaCicloVida, RestauracaoDeOperacaoPropria)
{
    const QString maisDeUma = u"Não é possível adicionar mais de uma operação própria na venda."_s;
    const QString outraOperacao = u"Não é possível adicionar um produto de uma operação diferente da selecionada na venda."_s;
    struct TCaso
    {
        const char* nome;
        int statusDaOutra; // -1: no other own-operation line
        const char* produto;
        QString recusa;
    } casos[] = {
        {"outra ativa", VendaConsts::StatusProdutoAtivo, ProdutoConsts::Outros, maisDeUma},
        {"outra cancelada", VendaConsts::StatusProdutoCancelado, ProdutoConsts::Outros, maisDeUma},
        {"outra excluída, operação diferente", VendaConsts::StatusProdutoExcluido, "00000000-0000-4000-9600-00000000000f",
         outraOperacao},
        {"sozinha e da venda", -1, ProdutoConsts::Outros, QString()},
    };
    for (const TCaso& k : casos) {
        SCOPED_TRACE(k.nome);
        TCiclo c;
        TDmBaseVendaClient& v = c.t.v();
        // Only the types matter here: the own operation's register is not in memory.
        const auto operacaoPropria = [&](const char* produto, int status) {
            c.linha("0");
            v.cdsVendasProdutos->Edit();
            TDataSetHelper::DefinirValorSemEventos({&c.t.p("TIPO")}, u"OP"_s);
            TDataSetHelper::DefinirValorSemEventos({&c.t.p("PRODUTO_ID")}, QString::fromLatin1(produto));
            TDataSetHelper::DefinirValorSemEventos({&c.t.p("STATUS")}, status);
            TDataSetHelper::PostSemEventos(*v.cdsVendasProdutos);
            return v.VP_VENDAS_PRODUTOS_ID->AsString();
        };
        v.cdsVendas->Edit();
        TDataSetHelper::DefinirValorSemEventos({v.OPERACAO_PROPRIA_ID}, QString::fromLatin1(ProdutoConsts::Outros));
        TDataSetHelper::PostSemEventos(*v.cdsVendas);
        if (k.statusDaOutra >= 0)
            operacaoPropria(ProdutoConsts::Outros, k.statusDaOutra);
        const QString excluida = operacaoPropria(k.produto, VendaConsts::StatusProdutoExcluido);
        ASSERT_TRUE(v.cdsVendasProdutos->Locate(u"VENDAS_PRODUTOS_ID"_s, excluida));
        QString erro;
        try {
            v.RestaurarProduto();
        } catch (const EValidationError& e) {
            erro = e.message();
        } catch (const Exception&) {
            erro = u"(gravação)"_s; // past the checks, the save has no server here
        }
        EXPECT_EQ(erro.toStdString(), (k.recusa.isEmpty() ? u"(gravação)"_s : k.recusa).toStdString());
    }
}
