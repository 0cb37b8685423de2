// A client invoice settled in part against the local server: what it keeps, what goes into the
// new invoice, the copies of an invoice of zero items and a save the server refuses.
#include "BillingServerTest.h"

#include "billing/SaldoPendenteFatura.h"
#include "data/AppRegistry.h"
#include "data/EmpresaDisponiveisIntf.h"
#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "finance/FaturaItemDataClient.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroConsts.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/FormaPagamentoDataClient.h"
#include "platform/Field.h"
#include "registers/EmpresaDisponiveis.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace financedemo;

namespace {

// Settles invoices in part through TDmFinanceiro and compares what the database and the module
// hold afterwards. A test writes its invoice and items with SQL, then liquidarEmParte loads them,
// adds one payment and saves, and the query helpers read back the paid invoice and the new one.
// Each test gets its own person, and the queries that look for the new invoice and the items
// filter by it, so rows of other tests stay out. texto turns a value into an SQL text literal for
// these statements.
QByteArray texto(const QString& s) { return TSQLUtils::FormatarTexto(s).toUtf8(); }

// The order of calls matters: fatura and item must come before liquidarEmParte, which reads the
// invoice from the server when it opens the module.
class SaldoPendenteFatura : public TBillingServerTest
{
protected:
    void SetUp() override
    {
        TBillingServerTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to stop by
        // itself before it touches the server.
        if (IsSkipped())
            return;
        // The registry is shared by the whole process, so the company list is installed just when
        // no earlier test has done it.
        if (!TAppRegistry::Instance().TryGet<IEmpresaDisponiveis>())
            TEmpresasDisponiveis::Instalar();
        pessoa = valorDemo("INSERT INTO pessoa (nome, tipo) VALUES (" + texto(nomeUnico("Cliente")) +
                           ", 'F') RETURNING pessoa_id");
    }

    // A client invoice made by hand, receivable, of valor with these lines ("categoria valor origem").
    // A supplier invoice is payable, its lines debits.
    QString fatura(const char* numero, const char* valor, const QList<QByteArray>& linhas,
                   const char* tipo = "fatura_cliente")
    {
        // The type decides both signs of the entry: a client invoice has movement C and lines R,
        // any other has D for both.
        const bool cliente = QByteArray(tipo) == "fatura_cliente";
        // valor and valor_final start equal, and the due date of 15 days ahead is what lancamento
        // later checks on both invoices.
        const QString id = valorDemo("INSERT INTO financeiro (empresa_id, descricao, numero, vencimento, valor, valor_final, "
                                     "movimento, pessoa_id, tipo, gerado_sistema, moeda) VALUES (" +
                                     texto(EmpresaCentral) + ", 'Fatura de viagem', '" + numero +
                                     "', current_date + 15, " + valor + ", " + valor + ", '" + (cliente ? "C" : "D") +
                                     "', " + texto(pessoa) + ", '" + tipo + "', false, 'BRL') RETURNING financeiro_id");
        for (const QByteArray& l : linhas) {
            // The split is on single spaces, so a line must have exactly three words; the second
            // goes into the SQL unquoted, as a number.
            const QList<QByteArray> c = l.split(' ');
            executarDemo("INSERT INTO financeiro_categoria (financeiro_categoria_id, financeiro_id, categoria_financeiro_id, "
                         "tipo, valor, origem) VALUES (gen_random_uuid()::text, " + texto(id) + ", '" + c[0] + "', '" +
                         (cliente ? "R" : "D") + "', " + c[1] + ", '" + c[2] + "')");
        }
        return id;
    }
    // Adds one item without touching the invoice's total, so a test must choose amounts that agree
    // with it, or zero on purpose. The amount is used as given: supplier items are passed
    // negative, with side F.
    void item(const QString& fatura, const char* tipo, const char* valor, const char* lado = "C")
    {
        executarDemo("INSERT INTO financeiro_item (financeiro_id, empresa_id, pessoa_id, descricao, cliente_fornecedor, "
                     "tipo, moeda, valor) VALUES (" + texto(fatura) + ", " + texto(EmpresaCentral) + ", " + texto(pessoa) +
                     ", 'Item " + tipo + "', '" + lado + "', '" + tipo + "', 'BRL', " + valor + ")");
    }
    // The invoice settled today with one cash payment of pago and the "Saldo" dialog's partial
    // option, posted as the editor does; the module is kept for a look at what it holds.
    QString liquidarEmParte(const QString& id, const char* pago)
    {
        f.reset(TCustomDM::Criar<TDmFinanceiro>());
        // The one permitted company is the one fatura and item write to.
        f->EmpresasComPermissao = [](const QString&) { return QStringList{EmpresaCentral}; };
        f->AbrirComCategoriasEMovimentacoes(id);
        f->cdsFinanceiro->Edit();
        f->LIQUIDACAO->setAsDate(QDate::currentDate());
        f->AdicionarMovimentacao(ContaCaixaMatriz, QString::fromLatin1(TDmFormaPagamento::Dinheiro));
        // The payment's amount is set after the movement is added, replacing whatever it started
        // with. The parsed value is used unchecked, so pago must be a valid amount such as
        // "100.01".
        f->Movimentacoes()->VALOR_ORIGEM->setAsCurrency(*Currency::parse(QString::fromLatin1(pago)));
        f->Movimentacoes()->cds->Post();
        // This status asks for the unpaid balance to go to a new invoice; it has to be set before
        // the Post below.
        f->STATUS_PAGAMENTO->setAsInteger(spParcialGerar);
        // Post and ApplyUpdates run in one call so that an error from either comes back as text. A
        // plain false from ApplyUpdates is turned into an error, since otherwise it would look
        // like success, which is the empty string.
        return mensagemFinanceira([&] {
            f->cdsFinanceiro->Post();
            if (!f->ApplyUpdates())
                throw EValidationError(u"recusado"_s);
        });
    }
    // The person's invoices other than the first, their ids.
    QString novaFatura(const QString& original)
    {
        // With no other invoice the result is empty; with more than one it contains a comma, which
        // tells a test that the balance was spread too far.
        return valorDemo("SELECT string_agg(financeiro_id, ',') FROM financeiro WHERE pessoa_id = " + texto(pessoa) +
                         " AND financeiro_id <> " + texto(original));
    }
    // Joins the rows with "; "; the columns of a row come separated by "|".
    QString consultar(const QByteArray& sql) { return Consultar(sql).join(u"; "_s); }
    QString linhas(const QString& id)
    {
        // Lines are ordered by category id, so the expected text must list the categories in that
        // order.
        return consultar("SELECT categoria_financeiro_id, valor::numeric(10,2), origem FROM financeiro_categoria WHERE "
                         "financeiro_id = " + texto(id) + " ORDER BY categoria_financeiro_id");
    }
    QString lancamento(const QString& id)
    {
        // Dates are returned as comparisons with today, giving t or f, so the expected text is the
        // same every day. The coalesce makes an invoice with no settlement date read f instead of
        // null. Tests that need part of the row cut it by position, where 0 is the number and 4 is
        // the settlement.
        return consultar("SELECT numero, valor::numeric(10,2), valor_final::numeric(10,2), status_pagamento, "
                         "coalesce(liquidacao = current_date, false), vencimento = current_date + 15, tipo, movimento, "
                         "pessoa_id = " + texto(pessoa) + " FROM financeiro WHERE financeiro_id = " + texto(id));
    }

    QString pessoa;
    // Stays open after the settlement and is replaced by the next call to liquidarEmParte.
    std::unique_ptr<TDmFinanceiro> f;
};

TEST_F(SaldoPendenteFatura, FaturaManualPagaEmParteLevaOQueNaoFoiPagoAUmaNovaFatura)
{
    using namespace billingdemo;
    // The lines match the items by origin: 100 + 80 = 180 as invoice and 40 as refund, 220 in all.
    // Paying 150 leaves 70, made of 30 cut from the item of 100 and the whole refund of 40.
    const QString id = fatura("77", "220", {Receita.toUtf8() + " 180 fatura", ReceitaComissao.toUtf8() + " 40 fatura_reembolso"});
    item(id, "FAT", "100");
    item(id, "FAT", "80");
    item(id, "RMB", "40");
    ASSERT_EQ(liquidarEmParte(id, "150"), QString());

    // Closed with what was paid: 80 whole, 100 cut to 70, the refund left out.
    EXPECT_EQ(lancamento(id), u"77-1|150.00|150.00|2|t|t|fatura_cliente|C|t"_s);
    EXPECT_EQ(valorDemo("SELECT sum(valor)::numeric(10,2) FROM financeiro_categoria WHERE financeiro_id = " + texto(id)),
              u"150.00"_s);
    const QString nova = novaFatura(id);
    ASSERT_FALSE(nova.isEmpty());
    ASSERT_FALSE(nova.contains(u','));
    // The CASE names the invoice that owns each item, and any other owner would show by id or as
    // 'livre'. False sorts before true, so the new invoice's items come first, each group by
    // amount.
    EXPECT_EQ(consultar("SELECT string_agg(valor::numeric(10,2) || ' ' || tipo || ' ' || CASE financeiro_id WHEN " +
                        texto(id) + " THEN 'paga' WHEN " + texto(nova) + " THEN 'nova' ELSE coalesce(financeiro_id, 'livre') "
                        "END, '; ' ORDER BY financeiro_id = " + texto(id) + ", valor) FROM financeiro_item WHERE pessoa_id = " +
                        texto(pessoa)),
              u"30.00 FAT nova; 40.00 RMB nova; 70.00 FAT paga; 80.00 FAT paga"_s);
    // The new invoice: open, the unpaid 70 on the invoice categories of its kinds.
    EXPECT_EQ(lancamento(nova).section(u'|', 1), u"70.00|70.00|2|f|t|fatura_cliente|C|t"_s);
    EXPECT_EQ(linhas(nova), Receita + u"|30.00|fatura; "_s + ReceitaComissao + u"|40.00|fatura_reembolso"_s);
    // The payment is not moved or copied: the new invoice has no movement, and the full 150 stays
    // on the paid one.
    EXPECT_EQ(valorDemo("SELECT count(*) FROM conta_movimento WHERE financeiro_id = " + texto(nova)), u"0"_s);
    EXPECT_EQ(valorDemo("SELECT sum(valor_origem)::numeric(10,2) FROM conta_movimento WHERE financeiro_id = " + texto(id)),
              u"150.00"_s);
    // The module stays on the settled invoice with its own lines and items.
    EXPECT_EQ(f->FINANCEIRO_ID->AsString(), id);
    // Checks the module as well as the database: its totals must have come down from 220 and 180
    // to 150 without opening it again.
    EXPECT_EQ(f->Categorias()->ValorTotalCategorias(), Currency::fromUnits(150));
    EXPECT_EQ(f->FaturaItem()->TotalItensTipoFaturaPositivo(), Currency::fromUnits(150));
}

TEST_F(SaldoPendenteFatura, FaturaDeItensZeradosCopiaOsItensEDivideAsLinhasPeloSaldo)
{
    using namespace billingdemo;
    const QString id = fatura("78", "300", {Receita.toUtf8() + " 200 fatura", ReceitaComissao.toUtf8() + " 100 fatura_reembolso"});
    // Items of zero offer no amounts to choose from, so the balance has to be divided over the
    // category lines instead.
    item(id, "FAT", "0");
    item(id, "FAT", "0");
    ASSERT_EQ(liquidarEmParte(id, "100.01"), QString());

    EXPECT_EQ(lancamento(id).section(u'|', 0, 4), u"78-1|100.01|100.01|2|t"_s);
    const QString nova = novaFatura(id);
    ASSERT_FALSE(nova.isEmpty());
    // Each line's share of the balance of 199,99, to the cent, with its own origin.
    EXPECT_EQ(linhas(nova), Receita + u"|133.33|fatura; "_s + ReceitaComissao + u"|66.66|fatura_reembolso"_s);
    EXPECT_EQ(lancamento(nova).section(u'|', 1, 4), u"199.99|199.99|2|f"_s);
    // The originals stay on the paid invoice, marked; their copies are the new invoice's.
    EXPECT_EQ(consultar("SELECT string_agg(valor::numeric(10,2) || ' ' || CASE financeiro_id WHEN " + texto(id) +
                        " THEN 'paga' WHEN " + texto(nova) + " THEN 'nova' ELSE 'livre' END || ' ' || copiado_zerado, '; ' "
                        "ORDER BY financeiro_id = " + texto(id) + ") FROM financeiro_item WHERE pessoa_id = " + texto(pessoa)),
              u"0.00 nova false; 0.00 nova false; 0.00 paga true; 0.00 paga true"_s);
}

TEST_F(SaldoPendenteFatura, FaturaFornecedorPagaEmParteLevaODebitoAsCategoriasDoFornecedor)
{
    using namespace billingdemo;
    // As a consolidator's supplier invoice settled through the "Saldo" dialog.
    const QString id = fatura("81", "1000", {Despesa.toUtf8() + " 1000 fatura"}, "fatura_fornecedor");
    // Supplier items are negative while the invoice and its lines are positive: -600 and -400
    // stand for the 1000.
    item(id, "FAT", "-600", "F");
    item(id, "FAT", "-400", "F");
    // The payment has the sign of the items. Of the -700, the item of -400 is paid whole and the
    // one of -600 is cut to -300, leaving -300 for the new invoice.
    ASSERT_EQ(liquidarEmParte(id, "-700"), QString());

    EXPECT_EQ(lancamento(id), u"81-1|700.00|700.00|2|t|t|fatura_fornecedor|D|t"_s);
    const QString nova = novaFatura(id);
    ASSERT_FALSE(nova.isEmpty());
    // Within the paid invoice -400 comes before -300, because the order is by signed amount.
    EXPECT_EQ(consultar("SELECT string_agg(valor::numeric(10,2) || ' ' || CASE financeiro_id WHEN " + texto(id) +
                        " THEN 'paga' WHEN " + texto(nova) + " THEN 'nova' ELSE 'livre' END, '; ' ORDER BY financeiro_id = " +
                        texto(id) + ", valor) FROM financeiro_item WHERE pessoa_id = " + texto(pessoa)),
              u"-300.00 nova; -400.00 paga; -300.00 paga"_s);
    EXPECT_EQ(lancamento(nova).section(u'|', 1), u"300.00|300.00|2|f|t|fatura_fornecedor|D|t"_s);
    EXPECT_EQ(linhas(nova), Despesa + u"|300.00|fatura"_s);
}

TEST_F(SaldoPendenteFatura, GravacaoRecusadaDeixaOLancamentoComoOUsuarioGravouENadaNoServidor)
{
    using namespace billingdemo;
    const QString id = fatura("79", "180", {Receita.toUtf8() + " 180 fatura"});
    item(id, "FAT", "100");
    item(id, "FAT", "80");
    // The server refuses every new invoice of this person.
    executarDemo("CREATE OR REPLACE FUNCTION recusar_fatura_teste() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                 "IF NEW.pessoa_id = " + texto(pessoa) + " THEN RAISE EXCEPTION 'Fatura recusada pelo teste'; END IF; "
                 "RETURN NEW; END $$; DROP TRIGGER IF EXISTS recusar_fatura_teste ON financeiro; CREATE TRIGGER recusar_fatura_teste BEFORE INSERT ON financeiro FOR EACH ROW "
                 "EXECUTE FUNCTION recusar_fatura_teste();");
    // The trigger acts on inserts alone, so changing the existing invoice is not what fails; the
    // refusal comes when the new one is inserted.
    const QString erro = liquidarEmParte(id, "100");
    // The trigger is dropped before the first check, so a failed expectation cannot leave it in
    // the database for other tests.
    executarDemo("DROP TRIGGER recusar_fatura_teste ON financeiro; DROP FUNCTION recusar_fatura_teste();");

    EXPECT_TRUE(erro.startsWith(QString::fromUtf8(TSaldoPendenteFatura::MensagemFalhaGravacao))) << erro.toStdString();
    EXPECT_TRUE(erro.contains(u"Fatura recusada pelo teste"_s)) << erro.toStdString();
    // The number has no "-1" and the status is still 0, so the changes to the original were undone
    // together with the refused insert.
    EXPECT_EQ(lancamento(id).section(u'|', 0, 4), u"79|180.00|180.00|0|f"_s);
    EXPECT_EQ(novaFatura(id), QString());
    EXPECT_EQ(valorDemo("SELECT string_agg(valor::numeric(10,2)::text, ' ' ORDER BY valor) FROM financeiro_item WHERE "
                        "financeiro_id = " + texto(id)),
              u"80.00 100.00"_s);
    // The module holds the entry as it was posted, its items untouched, to be saved again.
    EXPECT_EQ(f->STATUS_PAGAMENTO->AsInteger(), spParcialGerar);
    EXPECT_EQ(f->VALOR_FINAL->AsCurrency(), Currency::fromUnits(180));
    EXPECT_EQ(f->NUMERO->AsString(), u"79"_s);
    EXPECT_EQ(f->FaturaItem()->TotalItensTipoFaturaPositivo(), Currency::fromUnits(180));
    // Still two records: no item made by the split remains in the module.
    EXPECT_EQ(f->FaturaItem()->cds->RecordCount(), 2);
}

TEST_F(SaldoPendenteFatura, SemOMovedorRegistradoORecusaPeloNome)
{
    const QString id = fatura("80", "100", {billingdemo::Receita.toUtf8() + " 100 fatura"});
    item(id, "FAT", "100");
    // Takes the class out of the registry, through which the save finds it by name; the settlement
    // must then stop with an error rather than save without moving the balance.
    TAppRegistry::Instance().RemoveClass(TSaldoPendenteFatura::staticMetaObject);
    const QString erro = liquidarEmParte(id, "60");
    // Put back before the checks, since the registry is shared with the tests that follow.
    TAppRegistry::Instance().AddClass<TSaldoPendenteFatura>();
    EXPECT_EQ(erro, u"Classe TSaldoPendenteFatura não registrada."_s);
    // The invoice keeps its number, value and open settlement, so the error came before anything
    // was saved for good.
    EXPECT_EQ(lancamento(id).section(u'|', 0, 4), u"80|100.00|100.00|0|f"_s);
}

} // namespace
