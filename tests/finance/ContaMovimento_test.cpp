/*
 * Exercises the payments of a financial entry through the client data modules and checks the
 * results in the database. Most tests build an entry with one category line, add payments to its
 * movement dataset, post them, then post the entry and send everything with ApplyUpdates. Field
 * changes ripple between the datasets: a payment's amount, rate, fee and method recompute each
 * other, a card fee becomes a category line, and lines and payments together decide whether the
 * entry may be settled. Transfers between accounts use the same movement module without an entry.
 * Permissions, company parameters and the shared currency list live outside a single test, so the
 * tests that change them rely on cleanup.
 */
#include "FinanceServerTest.h"
#include "MensagemErroFinanceiro.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "data/ZinvoLib.h"
#include "finance/BloqueioFinanceiro.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/FormaPagamentoDataClient.h"
#include "finance/MoedaDataClient.h"
#include "shell/ModulePermissionManager.h"
#include "shell/PermissionCatalogue.h"
#include "support/QtPrinters.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace financedemo;

namespace {

// The parse result is dereferenced unchecked, so the text must be a valid amount written with a
// decimal point, such as "40.5".
Currency cmValor(const char* texto) { return *Currency::parse(QString::fromLatin1(texto)); }

// Inserts a new person under a unique name for each call, so entries of different tests never
// share a payer.
QString cmPessoa()
{
    return valorDemo("INSERT INTO pessoa (nome, tipo) VALUES (" + TSQLUtils::FormatarTexto(nomeUnico("Pagante")).toUtf8() +
                     ", 'F') RETURNING pessoa_id");
}

const QString cmCategoriaReceita = u"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701"_s;
const QString cmCategoriaDespesa = u"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a704"_s;
const QString cmDinheiro = QString::fromLatin1(TDmFormaPagamento::Dinheiro);
const QString cmCheque = QString::fromLatin1(TDmFormaPagamento::Cheque);
const QString cmCredito = QString::fromLatin1(TDmFormaPagamento::CartaoCredito);
const QString cmDebito = QString::fromLatin1(TDmFormaPagamento::CartaoDebito);

// An entry of the head office with one category line, in insert state until posted.
struct TLancamentoTeste
{
    // The movement "C" makes a receivable, any other text a payable. The constructor leaves the
    // entry unposted, with its value equal to its single line, ready for a test to add payments or
    // change fields.
    explicit TLancamentoTeste(const char* movimento, const char* valor, const QString& moeda = u"BRL"_s)
    {
        dm.reset(TCustomDM::Criar<TDmFinanceiro>());
        // Stands in for the permission lookup: whatever is asked, the head office is the only
        // company allowed.
        dm->EmpresasComPermissao = [](const QString&) { return QStringList{EmpresaCentral}; };
        dm->setTipoLancamento(qstrcmp(movimento, "C") == 0 ? tlReceber : tlPagar);
        TDmFinanceiro& f = *dm;
        f.cdsFinanceiro->OpenEmpty();
        f.cdsFinanceiro->Append();
        f.PESSOA_ID->setAsString(cmPessoa());
        f.DESCRICAO->setAsString(u"Pagamentos"_s);
        f.VENCIMENTO->setAsDate(QDate::currentDate());
        f.MOEDA->setAsString(moeda);
        // Attaches the category and movement datasets to the new entry before the first line is
        // added to them.
        f.cdsFinanceiro->FetchDetails({cat().cds, mov().cds});
        // The category follows the direction set above, so the line adds to the entry's value
        // instead of reducing it.
        cat().Adicionar(f.IsContaReceber() ? cmCategoriaReceita : cmCategoriaDespesa, QString(), coManual, cmValor(valor));
        cat().cds->Post();
        f.VALOR->setAsCurrency(cmValor(valor));
    }
    TDmFinanceiroCategoriaClient& cat() { return *dm->Categorias(); }
    TDmFinanceiroContaMovimento& mov() { return *dm->Movimentacoes(); }

    std::unique_ptr<TDmFinanceiro> dm;
};

class ContaMovimento : public TFinanceCadastrosServerTest
{
protected:
    void TearDown() override
    {
        // A skipped test changed nothing, so there is nothing to put back.
        if (IsSkipped())
            return;
        // The parameter and the rights are shared by the whole process. Without this reset, the
        // tests that follow would run with the date lock on or without permissions.
        GetParamManager()
            .ParamByName(QString::fromLatin1(TBloqueioFinanceiro::BloquearDiasMovimentacao))
            .SetValueByCompany(EmpresaCentral, false);
        DmAutorizacao().SetFullAccess(true);
    }
    // The user's rights replaced, in memory, by none.
    static void semDireitos()
    {
        TDmAutorizacao& d = DmAutorizacao();
        d.SetFullAccess(false);
        TQueryDataSet& ds = d.cdsDireitos();
        // Deletes from the front until the set is empty, so no row is passed over as the cursor
        // moves.
        while (!ds.IsEmpty()) {
            ds.First();
            ds.Delete();
        }
        // Folds the deletions into the base data. They are no longer pending changes and cannot be
        // sent to the server later.
        ds.MergeChangeLog();
        // No refresh took place, so the handler is run by hand to let whatever depends on the
        // rights see the empty set.
        if (ds.AfterRefresh)
            ds.AfterRefresh(ds);
    }
};

TEST_F(ContaMovimento, ValorDigitadoTemOSinalDoMovimento)
{
    struct Caso
    {
        const char* movimento;
        bool absoluto; // typed into VALOR_ABSOLUTO, else into VALOR
        const char* digitado;
        const char* valor;
        const char* absolutoEsperado;
    };
    // The sign comes from the movement and the absolute field never shows it: 100 typed into
    // VALOR_ABSOLUTO of a "D" entry is stored as -100, while "C" keeps 100. Typing the signed
    // value works in the other direction.
    for (const Caso& c : {Caso{"D", true, "100", "-100", "100"}, Caso{"C", true, "100", "100", "100"},
                          Caso{"D", false, "-100", "-100", "100"}, Caso{"C", false, "40.5", "40.5", "40.5"}}) {
        SCOPED_TRACE(std::string(c.movimento) + " " + c.digitado);
        TLancamentoTeste l(c.movimento, "100.00");
        l.mov().Adicionar(ContaBBMatriz, cmDinheiro);
        (c.absoluto ? l.mov().VALOR_ABSOLUTO : l.mov().VALOR)->setAsCurrency(cmValor(c.digitado));
        EXPECT_EQ(l.mov().VALOR->AsCurrency(), cmValor(c.valor));
        EXPECT_EQ(l.mov().VALOR_ABSOLUTO->AsCurrency(), cmValor(c.absolutoEsperado));
        // One currency: the origin value follows with the same sign.
        EXPECT_EQ(l.mov().VALOR_ORIGEM->AsCurrency(), cmValor(c.valor));
        // Four fields describe one amount, and an edit of either must leave all of them in
        // agreement.
        EXPECT_EQ(l.mov().VALOR_ORIGEM_ABSOLUTO->AsCurrency(), cmValor(c.absolutoEsperado));
    }
}

TEST_F(ContaMovimento, NovaMovimentacaoTrazOSaldoEOsPadroes)
{
    TLancamentoTeste l("C", "250.00");
    l.dm->LIQUIDACAO->setAsDate(QDate(2026, 3, 10));
    TDmFinanceiroContaMovimento& m = l.mov();
    m.Adicionar(ContaBBMatriz, cmDinheiro);
    // The payment date is taken from the settlement date set on the entry, not from today.
    EXPECT_EQ(m.DATA->AsDate(), QDate(2026, 3, 10));
    EXPECT_EQ(m.VALOR_ORIGEM_ABSOLUTO->AsCurrency(), cmValor("250"));
    EXPECT_EQ(m.VALOR->AsCurrency(), cmValor("250"));
    EXPECT_TRUE(m.PRIMEIRO_MOVIMENTO->AsBoolean());
    EXPECT_EQ(m.CAMBIO->AsCurrency(), cmValor("1"));
    EXPECT_EQ(m.MOEDA_CONTA->AsString(), u"BRL"_s);
    EXPECT_EQ(m.PARCELAS->AsInteger(), 1);
    // 36 characters is a UUID with hyphens and without braces; it must also be in lower case.
    EXPECT_EQ(m.PAGAMENTO_ID->AsString().size(), 36);
    EXPECT_EQ(m.PAGAMENTO_ID->AsString(), m.PAGAMENTO_ID->AsString().toLower());
    EXPECT_EQ(m.CARTAO_CREDITO->AsString(), u"0"_s);
    EXPECT_EQ(m.CONTA_DESCRICAO->AsString(), u"Banco do Brasil - Matriz"_s);
    EXPECT_EQ(m.FORMA_PAGAMENTO_NOME->AsString(), u"Dinheiro"_s);
    // Paying 100 of the 250 leaves 150, which is the amount the next payment must propose.
    m.VALOR_ABSOLUTO->setAsCurrency(cmValor("100"));
    m.cds->Post();
    // The second one brings what is still open.
    m.Adicionar(ContaCaixaMatriz, cmDinheiro);
    // The proposal counts posted payments only, which is why the first one was posted before this
    // row was added.
    EXPECT_EQ(m.VALOR_ORIGEM_ABSOLUTO->AsCurrency(), cmValor("150"));
    EXPECT_FALSE(m.PRIMEIRO_MOVIMENTO->AsBoolean());
    // Discards the second payment so that the count below covers only the first.
    m.cds->Cancel();
    // An account the company may not use is refused before anything is appended.
    EXPECT_EQ(mensagemErroFinanceiro([&] { m.Adicionar(ContaItauPraia); }),
              u"A conta selecionada está inativa ou não está disponível para esta empresa."_s);
    EXPECT_EQ(m.cds->RecordCount(), 1);
}

TEST_F(ContaMovimento, CambioEntreAMoedaDoLancamentoEADaConta)
{
    // The upsert resets the rate if the rows already exist from an interrupted run. XTU has a
    // rate; XTV has none, for the refusal at the end.
    executarDemo("INSERT INTO moeda (codigo, descricao, simbolo, ativa, data_cambio, valor_cambio) VALUES "
                 "('XTU', 'Moeda de teste U', 'U', '1', '2026-01-01', 5.1234), "
                 "('XTV', 'Moeda sem câmbio', 'V', '1', NULL, NULL) "
                 "ON CONFLICT (codigo) DO UPDATE SET valor_cambio = EXCLUDED.valor_cambio");
    // The currency list is shared and may already be loaded. Discarding it forces a new read that
    // includes the two rows just inserted.
    descartarCompartilhado<TDmMoedaClient>();
    // The other tests see the demo currencies only.
    const auto semMoedasDeTeste = qScopeGuard([] {
        executarDemo("DELETE FROM moeda WHERE codigo IN ('XTU', 'XTV')");
        descartarCompartilhado<TDmMoedaClient>();
    });
    TLancamentoTeste l("C", "10.00", u"XTU"_s);
    TDmFinanceiroContaMovimento& m = l.mov();
    m.Adicionar(ContaBBMatriz, cmDinheiro);
    // The entry is in XTU and the account in BRL, so the payment takes the entry currency's stored
    // rate.
    EXPECT_EQ(m.CAMBIO->AsCurrency(), cmValor("5.1234"));
    EXPECT_EQ(m.MOEDA_CONTA->AsString(), u"BRL"_s);
    EXPECT_EQ(m.MOEDA_FINANCEIRO->AsString(), u"XTU"_s);
    EXPECT_DOUBLE_EQ(m.CAMBIO_REFERENCIA->AsFloat(), 1.0);
    // Origin → account: not rounded; account → origin: rounded to cents.
    m.VALOR_ORIGEM_ABSOLUTO->setAsCurrency(cmValor("10.00"));
    // 10.00 × 5.1234 = 51.234, and the third decimal is kept.
    EXPECT_EQ(m.VALOR_ABSOLUTO->AsCurrency(), cmValor("51.234"));
    m.VALOR_ABSOLUTO->setAsCurrency(cmValor("51.23"));
    // 51.23 / 5.1234 is about 9.9992, which rounds to 10.00. The rounding is what lets an account
    // value typed in cents land on the exact debt.
    EXPECT_EQ(m.VALOR_ORIGEM_ABSOLUTO->AsCurrency(), cmValor("10.00"));
    EXPECT_EQ(m.VALOR_ORIGEM->AsCurrency(), cmValor("10.00"));
    // A new rate recomputes the account value.
    m.CAMBIO->setAsCurrency(cmValor("5"));
    // The origin amount is the fixed side when the rate changes: 10.00 × 5 = 50.
    EXPECT_EQ(m.VALOR_ABSOLUTO->AsCurrency(), cmValor("50"));
    m.cds->Post();
    EXPECT_TRUE(m.TemMovimentacaoComMoedaDiferente());

    TLancamentoTeste semCambio("C", "10.00", u"XTV"_s);
    semCambio.mov().Adicionar(ContaBBMatriz, cmDinheiro);
    // A currency without a rate does not stop the payment from being added. The empty rate is
    // refused only on posting, and the row stays in insert state so the user can fill it in.
    EXPECT_TRUE(semCambio.mov().CAMBIO->IsNull());
    EXPECT_EQ(mensagemErroFinanceiro([&] { semCambio.mov().cds->Post(); }), u"Câmbio inválido."_s);
    EXPECT_EQ(semCambio.mov().cds->State(), TDataSetState::dsInsert);
}

TEST_F(ContaMovimento, TaxaDeCartaoDeUmRecebimentoEmContaCorrente)
{
    TLancamentoTeste l("C", "100.00");
    TDmFinanceiroContaMovimento& m = l.mov();
    m.Adicionar(ContaBBMatriz, cmCredito);
    ASSERT_EQ(m.FORMA_PAGAMENTO_ID->AsString(), cmCredito);
    // This field is the gross amount and VALOR_ABSOLUTO the net one: 100 less a fee of 5 gives 95,
    // and the percentage is taken on the gross.
    m.VALOR_ORIGINAL_TAXA_CARTAO->setAsCurrency(cmValor("100"));
    m.VALOR_TAXA_CARTAO->setAsCurrency(cmValor("5"));
    EXPECT_EQ(m.VALOR_ABSOLUTO->AsCurrency(), cmValor("95"));
    EXPECT_EQ(m.VALOR_ORIGINAL_TAXA_CARTAO->AsCurrency(), cmValor("100"));
    EXPECT_EQ(m.PERCENTUAL_TAXA_CARTAO->AsCurrency(), cmValor("5"));
    // Fee and percentage drive each other. The 3 % applies to the gross 100, not to the current
    // net 95, so the fee is 3 and the net 97.
    m.PERCENTUAL_TAXA_CARTAO->setAsCurrency(cmValor("3"));
    EXPECT_EQ(m.VALOR_TAXA_CARTAO->AsCurrency(), cmValor("3"));
    EXPECT_EQ(m.VALOR_ABSOLUTO->AsCurrency(), cmValor("97"));
    EXPECT_EQ(m.VALOR_ORIGEM_ABSOLUTO->AsCurrency(), cmValor("97"));
    m.cds->Post();
    // The entry keeps the fee as a card-fee line.
    ASSERT_TRUE(l.cat().Localizar(u"126eb6aa-9a3c-43a6-ae22-c98b4ea9dbc2"_s));
    // The line holds the last fee, 3, not the 5 typed first; posting the payment is what brings it
    // up to date.
    EXPECT_EQ(l.cat().VALOR->AsCurrency(), cmValor("3"));
    EXPECT_EQ(l.cat().ORIGEM->AsString(), u"taxa_cartao"_s);

    // A stored net value and fee give the gross amount and the percentage back on edit.
    m.cds->Edit();
    // 97 net plus the fee of 3 is 100 gross, and 3 of 100 is 3 %.
    EXPECT_EQ(m.VALOR_ORIGINAL_TAXA_CARTAO->AsCurrency(), cmValor("100"));
    EXPECT_EQ(m.PERCENTUAL_TAXA_CARTAO->AsCurrency(), cmValor("3"));
    // Leaving the card gives the fee back.
    m.FORMA_PAGAMENTO_ID->setAsString(cmDinheiro);
    // The fee of 3 returns to the net 97 when the method is no longer a card.
    EXPECT_EQ(m.VALOR_ABSOLUTO->AsCurrency(), cmValor("100"));
    EXPECT_TRUE(m.PERCENTUAL_TAXA_CARTAO->IsNull() || m.PERCENTUAL_TAXA_CARTAO->AsCurrency().isZero());
    // Abandons the change to cash, leaving the posted card payment as it was.
    m.cds->Cancel();

    // On a payable no fee is taken from the value.
    TLancamentoTeste pagar("D", "100.00");
    // A payable with the same method and fee keeps its full 100, and the gross field stays at
    // zero.
    pagar.mov().Adicionar(ContaBBMatriz, cmCredito);
    pagar.mov().VALOR_TAXA_CARTAO->setAsCurrency(cmValor("5"));
    EXPECT_EQ(pagar.mov().VALOR_ABSOLUTO->AsCurrency(), cmValor("100"));
    EXPECT_EQ(pagar.mov().VALOR_ORIGINAL_TAXA_CARTAO->AsCurrency(), Currency());
}

TEST_F(ContaMovimento, ChequeEFormaDePagamentoPelaConta)
{
    {
        TLancamentoTeste l("D", "80.00");
        TDmFinanceiroContaMovimento& m = l.mov();
        m.Adicionar(ContaChequesMatriz, cmCheque);
        // The refusal leaves the new row in insert state, so the number can be set and the same
        // row posted again.
        EXPECT_EQ(mensagemErroFinanceiro([&] { m.cds->Post(); }), u"Informe o número do cheque."_s);
        m.CHEQUE_NUMERO->setAsInteger(1001);
        m.cds->Post();
        // No method is passed this time, yet the posted row must come out as a cheque and keep its
        // own number.
        m.Adicionar(ContaBBMatriz);
        m.CHEQUE_NUMERO->setAsInteger(1002);
        m.cds->Post();
        EXPECT_EQ(m.FORMA_PAGAMENTO_ID->AsString(), cmCheque);
        EXPECT_EQ(m.CHEQUE_NUMERO->AsInteger(), 1002);
        // Another method drops the cheque's data.
        m.cds->Edit();
        // Fills a second cheque field, so that changing the method is shown to clear more than the
        // number.
        m.BANCO->setAsString(u"001"_s);
        m.FORMA_PAGAMENTO_ID->setAsString(cmDinheiro);
        EXPECT_TRUE(m.CHEQUE_NUMERO->IsNull());
        EXPECT_TRUE(m.BANCO->IsNull());
        m.cds->Cancel();
    }
    struct Caso
    {
        QString conta, forma, esperada, cartaoCredito;
    };
    // The account limits the method. The cash account drops both card methods and leaves the field
    // empty, the bank account accepts debit, and the corporate card account imposes credit
    // whatever is asked, even nothing, and is the only one to set CARTAO_CREDITO to "1".
    for (const Caso& c : {Caso{ContaCaixaMatriz, cmDebito, QString(), u"0"_s}, Caso{ContaCaixaMatriz, cmCredito, QString(), u"0"_s},
                          Caso{ContaBBMatriz, cmDebito, cmDebito, u"0"_s},
                          Caso{ContaCartaoCorporativo, cmDinheiro, cmCredito, u"1"_s},
                          Caso{ContaCartaoCorporativo, QString(), cmCredito, u"1"_s}}) {
        SCOPED_TRACE(QString(c.conta + u' ' + c.forma).toStdString());
        TLancamentoTeste l("D", "10.00");
        l.mov().Adicionar(c.conta, c.forma);
        EXPECT_EQ(l.mov().FORMA_PAGAMENTO_ID->AsString(), c.esperada);
        EXPECT_EQ(l.mov().CARTAO_CREDITO->AsString(), c.cartaoCredito);
    }
}

TEST_F(ContaMovimento, FaturaDeCartaoLiquidadaRecusaEdicaoDoMovimento)
{
    // The demo card purchases: last month's invoice is settled, this month's is open.
    const QString compras = valorDemo("SELECT md5('financeiro-demo-compras-cartao')::uuid::text");
    // The demo ids are the md5 of a fixed text read as a UUID, so the rows can be addressed
    // without searching for them.
    const QString liquidada = valorDemo("SELECT md5('financeiro-demo-cartao-movimento--1')::uuid::text");
    const QString aberta = valorDemo("SELECT md5('financeiro-demo-cartao-movimento-0')::uuid::text");
    std::unique_ptr<TDmFinanceiro> dm(TCustomDM::Criar<TDmFinanceiro>());
    dm->AbrirComCategoriasEMovimentacoes(compras);
    TDmFinanceiroContaMovimento& m = *dm->Movimentacoes();
    ASSERT_GE(m.cds->RecordCount(), 2);
    m.cds->FindRecordByPK(liquidada);
    m.cds->Edit();
    m.DESCRICAO->setAsString(u"Compra alterada"_s);
    EXPECT_EQ(mensagemErroFinanceiro([&] { m.cds->Post(); }),
              u"Não é possível alterar este lançamento pois a fatura correspondente já está liquidada."_s);
    // The refused post leaves the row in edit. It has to be cancelled before the cursor moves to
    // the other movement.
    m.cds->Cancel();
    m.cds->FindRecordByPK(aberta);
    m.cds->Edit();
    m.DESCRICAO->setAsString(u"Compra alterada"_s);
    EXPECT_EQ(mensagemErroFinanceiro([&] { m.cds->Post(); }), QString());
    // The accepted change was posted only in memory. Undoing it here keeps the demo data as other
    // tests expect it.
    m.cds->CancelUpdates();
}

TEST_F(ContaMovimento, BloqueioDaDataDeMovimentacaoDeUmRecebimento)
{
    TParamManager& p = GetParamManager();
    // Switches the lock on for the head office with a limit of two days. The teardown switches it
    // off again.
    p.ParamByName(QString::fromLatin1(TBloqueioFinanceiro::BloquearDiasMovimentacao)).SetValueByCompany(EmpresaCentral, true);
    p.ParamByName(QString::fromLatin1(TBloqueioFinanceiro::BloquearDiasMovimentacaoValor)).SetValueByCompany(EmpresaCentral, 2);
    semDireitos();
    // The server's date is the reference, so a client clock on another day cannot shift the
    // boundary cases.
    const QDate hoje = connection().ServerDateTime().date();
    struct Caso
    {
        const char* movimento;
        int dias;
        bool recusado;
    };
    // Three days back exceeds the limit of 2; two days ahead sits exactly on it and passes. A
    // payable is not bound by the lock, so even 30 days back is accepted.
    for (const Caso& c : {Caso{"C", -3, true}, Caso{"C", 2, false}, Caso{"D", -30, false}}) {
        SCOPED_TRACE(std::string(c.movimento) + " " + std::to_string(c.dias));
        TLancamentoTeste l(c.movimento, "10.00");
        l.mov().Adicionar(ContaBBMatriz, cmDinheiro);
        l.mov().DATA->setAsDate(hoje.addDays(c.dias));
        EXPECT_EQ(mensagemErroFinanceiro([&] { l.mov().cds->Post(); }),
                  c.recusado ? u"Não é permitido alterar a data de movimentação em mais de 2 dias."_s : QString());
    }
}

} // namespace

namespace {

TEST_F(ContaMovimento, PagamentoGravadoComOLancamentoERelidoPeloLancamento)
{
    TLancamentoTeste l("C", "100.00");
    TDmFinanceiro& f = *l.dm;
    f.LIQUIDACAO->setAsDate(QDate::currentDate());
    f.AdicionarMovimentacao(ContaBBMatriz, cmDebito);
    TDmFinanceiroContaMovimento& m = l.mov();
    m.CARTAO_NUMERO->setAsString(u"4111111111111111"_s);
    m.CARTAO_ULTIMOS_DIGITOS->setAsString(u"1111"_s);
    // The order matters: payment first, then the entry, then one ApplyUpdates that writes both.
    // The ids read afterwards are used to look the rows up in the database.
    m.cds->Post();
    f.cdsFinanceiro->Post();
    ASSERT_TRUE(f.ApplyUpdates());
    const QString id = f.FINANCEIRO_ID->AsString();
    const QString movimento = m.CONTA_MOVIMENTO_ID->AsString();
    // Reads the row behind the client's back. The amounts come out with the column's four
    // decimals, and the last expression tells whether the card number begins with a PGP header.
    const auto linha = linhasDemo("SELECT valor::text, valor_origem::text, cambio::text, moeda_financeiro, "
                                  "cartao_numero LIKE '-----BEGIN PGP%' FROM conta_movimento WHERE financeiro_id = '" +
                                  id.toUtf8() + "'");
    ASSERT_EQ(linha.size(), 1);
    EXPECT_EQ(linha[0], (QStringList{u"100.0000"_s, u"100.0000"_s, u"1.0000"_s, u"BRL"_s, u"t"_s}))
        << "the card number is kept encrypted";

    // A reader of the entry's payments needs only its id.
    std::unique_ptr<TDmFinanceiroContaMovimento> leitor(TDmFinanceiroContaMovimento::Criar(nullptr, nullptr, nullptr));
    // Created without an entry or the other modules, the reader still has to bring descriptions
    // and currencies, which belong to other records.
    leitor->AbrirPorFinanceiro(id);
    ASSERT_EQ(leitor->cds->RecordCount(), 1);
    EXPECT_EQ(leitor->CONTA_MOVIMENTO_ID->AsString(), movimento);
    // The number stored encrypted comes back in clear through the module.
    EXPECT_EQ(leitor->CARTAO_NUMERO->AsString(), u"4111111111111111"_s);
    EXPECT_EQ(leitor->CONTA_DESCRICAO->AsString(), u"Banco do Brasil - Matriz"_s);
    EXPECT_EQ(leitor->FORMA_PAGAMENTO_NOME->AsString(), u"Cartão de Débito"_s);
    EXPECT_EQ(leitor->MOEDA_CONTA->AsString(), u"BRL"_s);
    EXPECT_EQ(leitor->VALOR_ABSOLUTO->AsCurrency(), cmValor("100"));
    EXPECT_EQ(leitor->VALOR_ORIGEM_ABSOLUTO->AsCurrency(), cmValor("100"));
    EXPECT_EQ(leitor->DATA->AsDate(), QDate::currentDate());
    EXPECT_EQ(leitor->CARTAO_CREDITO->AsString(), u"0"_s);

    // The entry opens with it.
    TLancamentoTeste outro("C", "1.00");
    // Drops the unsaved entry made by the constructor before another one is opened in the same
    // module.
    outro.dm->cdsFinanceiro->Cancel();
    outro.dm->AbrirFinanceiroEMovimentacao(id, movimento);
    EXPECT_EQ(outro.mov().cds->RecordCount(), 1);
    // The total and the latest date are computed from the opened rows, here the single payment of
    // 100 dated today.
    EXPECT_EQ(outro.mov().ValorAdicionadoPagamentos(), cmValor("100"));
    EXPECT_EQ(outro.mov().MaiorDataDeMovimentacao(), QDate::currentDate());
}

} // namespace

namespace {

TEST_F(ContaMovimento, PagamentoParceladoMesAMesGravadoNumaChamada)
{
    TLancamentoTeste l("D", "100.00");
    TConexaoDemoContada conexao;
    // Routes the saving through a connection that counts writes; the test object keeps ownership
    // of it.
    l.dm->cdsFinanceiro->setClientConnection(conexao.semPosse());
    TDmFinanceiro& f = *l.dm;
    TDmFinanceiroContaMovimento& m = l.mov();
    // The 31st is chosen because February has no such day, which makes the month steps visible in
    // the dates below.
    f.LIQUIDACAO->setAsDate(QDate(2027, 1, 31));
    f.AdicionarMovimentacao(ContaBBMatriz, cmDinheiro);
    // Posting a row with more than one instalment splits it: the dataset goes from one row to
    // three.
    m.PARCELAS->setAsInteger(3);
    m.cds->Post();
    ASSERT_EQ(m.cds->RecordCount(), 3);
    QStringList pagamentos;
    TDataSetHelper::ForEach(*m.cds, [&] { pagamentos << m.PAGAMENTO_ID->AsString(); });
    // Three ids go in and one must remain, as the instalments are one payment.
    pagamentos.removeDuplicates();
    EXPECT_EQ(pagamentos.size(), 1) << "one payment id";
    EXPECT_EQ(m.ValorAdicionadoPagamentos(), cmValor("100"));
    f.cdsFinanceiro->Post();
    ASSERT_TRUE(f.ApplyUpdates());
    // Entry, category line and the three instalments travel in a single write.
    EXPECT_EQ(conexao.gravacoes, 1);

    std::unique_ptr<TDmFinanceiroContaMovimento> r(TDmFinanceiroContaMovimento::Criar(nullptr, nullptr, nullptr));
    r->AbrirPorFinanceiro(f.FINANCEIRO_ID->AsString());
    ASSERT_EQ(r->cds->RecordCount(), 3);
    const struct
    {
        // 100.00 / 3 gives 33.33 twice, and the last instalment takes the leftover cent, 33.34.
        // Each date is a month after the one before it, so 31 January becomes 28 February and then
        // 28 March, not 31 March.
        QDate data;
        const char* valor;
        QString descricao;
    } esperado[] = {{QDate(2027, 1, 31), "33.33", u"Parcela 1/3"_s},
                    {QDate(2027, 2, 28), "33.33", u"Parcela 2/3"_s},
                    {QDate(2027, 3, 28), "33.34", u"Parcela 3/3"_s}};
    r->cds->First();
    for (const auto& e : esperado) {
        SCOPED_TRACE(e.descricao.toStdString());
        EXPECT_EQ(r->DATA->AsDate(), e.data);
        EXPECT_EQ(r->VALOR_ABSOLUTO->AsCurrency(), cmValor(e.valor));
        // The expected amounts are unsigned; a payable stores them as negative in both currencies.
        EXPECT_EQ(r->VALOR->AsCurrency(), -cmValor(e.valor));
        EXPECT_EQ(r->VALOR_ORIGEM->AsCurrency(), -cmValor(e.valor));
        EXPECT_EQ(r->DESCRICAO->AsString(), e.descricao);
        r->cds->Next();
    }
}

// The transfer permission set's messages, as the program registers them after login.
void cmRegistrarMensagensPermissao()
{
    // A static initialised by a lambda runs once per process, so calling this again does not
    // register the messages twice.
    static const bool registrado = [] {
        TModulePermissionManager manager;
        manager.SetReceptorMensagens([](const QString& linha) { DmAutorizacao().AddPermissionMessage(linha); });
        TPermissionCatalogue::RegistrarTodos(manager, false);
        return true;
    }();
    Q_UNUSED(registrado);
}

TEST_F(ContaMovimento, TransferenciaCriadaEditadaEExcluidaComSeuLog)
{
    TConexaoDemoContada conexao;
    std::unique_ptr<TDmFinanceiroContaMovimento> t(TDmFinanceiroContaMovimento::Criar(nullptr, nullptr, nullptr));
    // Counts writes, to show that both halves of a transfer go together and that an unchanged one
    // sends nothing.
    t->cds->setClientConnection(conexao.semPosse());
    QStringList eventos;
    t->RegistrarEvento = [&](const QString& e) { eventos << e; };
    const QDate hoje = QDate::currentDate();
    TDadosTransferencia d;
    d.ContaOrigemID = ContaBBMatriz;
    d.ContaDestinoID = ContaCaixaMatriz;
    d.Data = hoje;
    d.Valor = cmValor("250");
    // The unique description is the key by which the queries below find the two halves.
    d.Descricao = nomeUnico("Reforço de caixa");
    t->Transferir(d);
    EXPECT_EQ(conexao.gravacoes, 1);
    EXPECT_EQ(eventos, QStringList{u"Transferência entre contas cadastrada"_s});

    const QByteArray chave = TSQLUtils::FormatarTexto(d.Descricao).toUtf8();
    // The outgoing half is negative, so ordering by value puts it first. The ids come in column 0
    // and are cut off by mid(1) in the comparisons.
    const auto metades = linhasDemo("SELECT conta_movimento_id, conta_id, forma_pagamento_id, valor::text, "
                                    "coalesce(transferencia_id, ''), coalesce(financeiro_id, '') FROM conta_movimento "
                                    "WHERE descricao = " + chave + " ORDER BY valor");
    ASSERT_EQ(metades.size(), 2);
    const QString saida = metades[0][0];
    const QString entrada = metades[1][0];
    EXPECT_EQ(metades[0].mid(1), (QStringList{ContaBBMatriz, QString::fromLatin1(TDmFormaPagamento::TransferenciaSaida),
                                              u"-250.0000"_s, QString(), QString()}));
    // The link goes one way: the incoming half carries the outgoing id in transferencia_id, and
    // the outgoing one has none. Neither belongs to an entry, so financeiro_id is empty on both.
    EXPECT_EQ(metades[1].mid(1), (QStringList{ContaCaixaMatriz, QString::fromLatin1(TDmFormaPagamento::Deposito),
                                              u"250.0000"_s, saida, QString()}));
    // The log is kept under the outgoing half's id only, one record per operation, read in order
    // of time.
    const QByteArray logDe = "SELECT log_acao, descricao, origem FROM log WHERE log_id = '" + saida.toUtf8() +
                             "' ORDER BY data_hora, log_registro_id";
    auto log = linhasDemo(logDe);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0][0], u"Inserção"_s);
    EXPECT_EQ(log[0][1], u"Data: \"%1\"\r\nValor: \"250,00\"\r\nDescrição: \"%2\"\r\nConta Origem: \"Banco do Brasil - "
                         u"Matriz\"\r\nConta Destino: \"Caixa Matriz\""_s
                             .arg(hoje.toString(u"dd/MM/yyyy"_s), d.Descricao));
    EXPECT_EQ(log[0][2], u"conta_movimento"_s);

    // Either half tells the whole transfer.
    for (const QString& metade : {saida, entrada}) {
        const TDadosTransferencia i = t->InformacoesTransferencia(metade);
        EXPECT_EQ(i.MovimentoOrigemID, saida);
        EXPECT_EQ(i.MovimentoDestinoID, entrada);
        EXPECT_EQ(i.ContaOrigemID, ContaBBMatriz);
        EXPECT_EQ(i.ContaDestinoID, ContaCaixaMatriz);
        EXPECT_EQ(i.Valor, cmValor("250"));
        // -1 stands for no cheque; zero is not used for that.
        EXPECT_EQ(i.ChequeNumero, -1);
        EXPECT_EQ(i.Descricao, d.Descricao);
    }

    // The same data again: nothing sent, nothing tracked.
    TDadosTransferencia e = t->InformacoesTransferencia(entrada);
    t->AtualizarTransferencia(e);
    EXPECT_EQ(conexao.gravacoes, 1);
    EXPECT_EQ(eventos.size(), 1);
    // Writing equal values must not leave a pending change either, or a later save would send it.
    EXPECT_EQ(t->cds->ChangeCount(), 0);

    // Value, destination and cheque change together while origin, date and description stay, so
    // the log can be checked for naming only what changed.
    e.Valor = cmValor("300");
    e.ContaDestinoID = ContaChequesMatriz;
    e.ChequeNumero = 77;
    t->AtualizarTransferencia(e);
    EXPECT_EQ(conexao.gravacoes, 2);
    EXPECT_EQ(eventos.last(), u"Transferência entre contas editada"_s);
    // Both halves take the new value with opposite signs and the same cheque number, and the
    // incoming one moves to the other account.
    EXPECT_EQ(valorDemo("SELECT string_agg(conta_id || ' ' || valor::text || ' ' || cheque_numero, ',' ORDER BY valor) "
                        "FROM conta_movimento WHERE descricao = " + chave),
              u"%1 -300.0000 77,%2 300.0000 77"_s.arg(ContaBBMatriz, ContaChequesMatriz));
    log = linhasDemo(logDe);
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[1][0], u"Edição"_s);
    // An edit is logged as old and new value per changed field. The cheque goes from empty, not
    // from -1, to 77.
    EXPECT_EQ(log[1][1], u"Valor de \"250,00\" para \"300,00\" \r\nConta Destino de \"Caixa Matriz\" para \"Cheques "
                         u"Matriz\" \r\nCheque Nº de \"\" para \"77\" "_s);

    // Given the incoming half, the deletion still removes both rows.
    EXPECT_TRUE(t->ExcluirTransferencia(entrada));
    EXPECT_EQ(eventos.last(), u"Transferência entre contas excluída"_s);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM conta_movimento WHERE descricao = " + chave), u"0"_s);
}

TEST_F(ContaMovimento, TransferenciaSemDireitosRecusada)
{
    std::unique_ptr<TDmFinanceiroContaMovimento> t(TDmFinanceiroContaMovimento::Criar(nullptr, nullptr, nullptr));
    TDadosTransferencia d;
    d.ContaOrigemID = ContaBBMatriz;
    d.ContaDestinoID = ContaCaixaMatriz;
    d.Data = QDate::currentDate();
    d.Valor = cmValor("10");
    d.Descricao = nomeUnico("Sem direitos");
    // The transfer is made while the user still has full access, so there is something to edit and
    // delete once the rights are gone.
    t->Transferir(d);
    const QString saida =
        valorDemo("SELECT conta_movimento_id FROM conta_movimento WHERE valor < 0 AND descricao = " +
                  TSQLUtils::FormatarTexto(d.Descricao).toUtf8());
    d = t->InformacoesTransferencia(saida);
    // The value has to differ, because an unchanged transfer returns without sending anything, as
    // the previous test shows.
    d.Valor = cmValor("20");
    // The refusal texts come from this registration, so it must run before the first refused call.
    cmRegistrarMensagensPermissao();
    semDireitos();
    EXPECT_EQ(mensagemErroFinanceiro([&] { t->AtualizarTransferencia(d); }),
              u"Você não tem permissão para editar transferências."_s);
    EXPECT_EQ(mensagemErroFinanceiro([&] { t->ExcluirTransferencia(saida); }),
              u"Você não tem permissão para excluir transferências."_s);
    // Counts the outgoing half and the one pointing at it: 2 means that the refused deletion
    // removed neither.
    EXPECT_EQ(valorDemo("SELECT count(*) FROM conta_movimento WHERE transferencia_id = '" + saida.toUtf8() + "' OR "
                        "conta_movimento_id = '" + saida.toUtf8() + "'"),
              u"2"_s);
}

} // namespace

namespace {

const QString cmCategoriaAcrescimo = u"2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a702"_s;

// A payment of the value on the account, posted.
void cmPagar(TLancamentoTeste& l, const char* valor, const QDate& data = QDate::currentDate())
{
    // Goes through the entry rather than straight to the movements. The amount is set in the
    // unsigned field, so the same helper serves receivables and payables.
    l.dm->AdicionarMovimentacao(ContaBBMatriz, cmDinheiro);
    l.mov().DATA->setAsDate(data);
    l.mov().VALOR_ORIGEM_ABSOLUTO->setAsCurrency(cmValor(valor));
    l.mov().cds->Post();
}

TEST_F(ContaMovimento, LiquidacaoPagamentosContraValorFinal)
{
    struct Caso
    {
        const char* nome;
        int tratamento; // 0 no handler, 1 a surcharge line, 2 a handler that leaves the difference
        QString mensagem;
    };
    // The entry is worth 98.00 and 100.00 is paid, so 2.00 is left over. Only the case that books
    // this difference as a line may be posted.
    for (const Caso& c : {Caso{"sem tratamento", 0, u"Valor dos pagamentos precisa ser igual ao valor final."_s},
                          Caso{"acréscimo lançado", 1, QString()},
                          Caso{"diferença mantida", 2, u"Valor dos pagamentos precisa ser igual ao valor final."_s}}) {
        SCOPED_TRACE(c.nome);
        TLancamentoTeste l("C", "98.00");
        TDmFinanceiro& f = *l.dm;
        f.LIQUIDACAO->setAsDate(QDate::currentDate());
        cmPagar(l, "100.00");
        int perguntas = 0;
        if (c.tratamento != 0)
            f.OnSaldoPendenteAoLiquidar = [&] {
                // Counts the calls. The handler runs inside Post and may add a line there, but a
                // handler that leaves the difference is not asked again and the post is refused.
                ++perguntas;
                if (c.tratamento == 1)
                    f.LancarAcrescimoDesconto(cmCategoriaAcrescimo);
            };
        EXPECT_EQ(mensagemErroFinanceiro([&] { f.cdsFinanceiro->Post(); }), c.mensagem);
        EXPECT_EQ(perguntas, c.tratamento == 0 ? 0 : 1) << "asked at most once";
        // The refused cases have nothing to save, so the database is checked for the surcharge
        // case only.
        if (!c.mensagem.isEmpty())
            continue;
        // 98 plus the surcharge of 2 raises the final value to what was paid.
        EXPECT_EQ(f.VALOR_FINAL->AsCurrency(), cmValor("100"));
        ASSERT_TRUE(f.ApplyUpdates());
        EXPECT_EQ(valorDemo("SELECT valor_final::text FROM financeiro WHERE financeiro_id = '" +
                            f.FINANCEIRO_ID->AsString().toUtf8() + "'"),
                  u"100.0000"_s);
        EXPECT_EQ(valorDemo("SELECT string_agg(valor::text, ',' ORDER BY ordem) FROM financeiro_categoria WHERE "
                            "financeiro_id = '" + f.FINANCEIRO_ID->AsString().toUtf8() + "'"),
                  u"98.0000,2.0000"_s);
    }
}

TEST_F(ContaMovimento, TipoECategoriaPadraoDaDiferenca)
{
    struct Caso
    {
        const char* movimento;
        const char* pago;
        QString tipo, parametro;
        const char* final = "100.00"; // with interest, fine and discount; the value stays 100.00
    };
    // The type depends on both the direction and the side the difference falls on. A receivable
    // paid short is a discount given, "D", and one paid over is income, "R". For a payable it is
    // reversed: paying over costs, "D", and paying less gains, "R".
    for (const Caso& c : {Caso{"C", "90.00", u"D"_s, u"CategoriaPadraoDesconto"_s},
                          Caso{"C", "110.00", u"R"_s, u"CategoriaPadraoAcrescimo"_s},
                          Caso{"D", "110.00", u"D"_s, u"CategoriaAcrescimoPago"_s},
                          Caso{"D", "90.00", u"R"_s, u"CategoriaDescontoRecebido"_s},
                          // The balance is the final value's: paying the value leaves the interest open.
                          Caso{"C", "100.00", u"D"_s, u"CategoriaPadraoDesconto"_s, "105.00"},
                          Caso{"D", "100.00", u"D"_s, u"CategoriaAcrescimoPago"_s, "95.00"}}) {
        SCOPED_TRACE(std::string(c.movimento) + " " + c.pago + " of " + c.final);
        TLancamentoTeste l(c.movimento, "100.00");
        // Changes the final value alone and leaves the line at 100.00, so the balance is seen to
        // follow the final value.
        l.dm->VALOR_FINAL->setAsCurrency(cmValor(c.final));
        cmPagar(l, c.pago);
        EXPECT_EQ(l.dm->GetTipoCategoriaSaldo(), c.tipo);
        EXPECT_EQ(l.dm->GetParametroCategoriaAcrescimoDesconto(), c.parametro);
        // The balance is signed: 105 with 100 paid leaves 5, and 95 with 100 paid leaves -5. The
        // overpayment check below agrees with a negative balance.
        EXPECT_EQ(l.dm->GetSaldoPagamento(), cmValor(c.final) - cmValor(c.pago));
        EXPECT_EQ(l.dm->PagamentoSuperiorAoTotalLancamento(), cmValor(c.pago) > cmValor(c.final));
    }
}

TEST_F(ContaMovimento, DataDeLiquidacaoControlada)
{
    {
        // Kept as it was and nothing raised while the editor forbids the change.
        TLancamentoTeste l("D", "50.00");
        int eventos = 0;
        l.dm->OnLiquidacaoAlterada = [&] { ++eventos; };
        // The ban holds for one change only: the assignment that it blocks switches the permission
        // back on, and the same assignment then succeeds.
        l.dm->setPermitirAlterarLiquidacao(false);
        l.dm->LIQUIDACAO->setAsDate(QDate::currentDate());
        EXPECT_TRUE(l.dm->LIQUIDACAO->IsNull());
        EXPECT_EQ(eventos, 0);
        EXPECT_TRUE(l.dm->PermitirAlterarLiquidacao());
        l.dm->LIQUIDACAO->setAsDate(QDate::currentDate());
        EXPECT_EQ(eventos, 1);
    }
    // Not after the latest payment.
    const QDate hoje = QDate::currentDate();
    // The settlement date is today in both cases. With the payment dated yesterday it falls after
    // the latest movement and is refused; on the same day it is accepted.
    for (const auto& [data, mensagem] : {std::pair{hoje.addDays(-1), u"Data de liquidação não pode ser maior que a data de movimentação."_s},
                                         std::pair{hoje, QString()}}) {
        TLancamentoTeste l("D", "50.00");
        l.dm->LIQUIDACAO->setAsDate(hoje);
        cmPagar(l, "50.00", data);
        EXPECT_EQ(mensagemErroFinanceiro([&] { l.dm->cdsFinanceiro->Post(); }), mensagem);
    }
    {
        TLancamentoTeste l("D", "50.00");
        l.dm->LIQUIDACAO->setAsDate(hoje);
        // A settlement date with no payment is the state this asks about, and posting in that
        // state is refused.
        EXPECT_TRUE(l.dm->DeveAdicionarMovimentacao());
        EXPECT_EQ(mensagemErroFinanceiro([&] { l.dm->cdsFinanceiro->Post(); }),
                  u"É necessário adicionar os pagamentos para liquidar um lançamento."_s);
    }
}

TEST_F(ContaMovimento, ReabrirDesfazALiquidacaoNoServidor)
{
    // A generated line lowered to 90.00 and paid: reopening gives it its generated value back.
    TLancamentoTeste l("C", "100.00");
    TDmFinanceiro& f = *l.dm;
    // Replaces the hand-made line with one of sale origin, since the test needs a generated line
    // whose value can be lowered and restored.
    l.cat().cds->First();
    l.cat().cds->Delete();
    l.cat().Adicionar(cmCategoriaReceita, QString(), coVenda, cmValor("100"));
    l.cat().cds->Post();
    l.cat().AlterarValorCategoriaGerada(cmValor("90"));
    EXPECT_EQ(f.VALOR_FINAL->AsCurrency(), cmValor("90"));
    f.LIQUIDACAO->setAsDate(QDate::currentDate());
    cmPagar(l, "90.00");
    f.cdsFinanceiro->Post();
    ASSERT_TRUE(f.ApplyUpdates());
    const QString id = f.FINANCEIRO_ID->AsString();

    // A refused reopen shows the stored state again.
    TLancamentoTeste outro("C", "1.00");
    // A second module plays another user: it opens the saved entry, changes its notes and saves,
    // which leaves the copy in f out of date.
    outro.dm->cdsFinanceiro->Cancel();
    outro.dm->AbrirComCategoriasEMovimentacoes(id);
    outro.dm->cdsFinanceiro->Edit();
    outro.dm->OBSERVACOES->setAsString(u"Alterado por outro usuário"_s);
    outro.dm->cdsFinanceiro->Post();
    ASSERT_TRUE(outro.dm->ApplyUpdates());
    // Reopening from the stale copy fails. The date, the payment and the 90.00 shown afterwards
    // are the stored ones, not a half-undone entry.
    EXPECT_FALSE(f.Reabrir());
    EXPECT_EQ(f.LIQUIDACAO->AsDate(), QDate::currentDate());
    EXPECT_EQ(l.mov().cds->RecordCount(), 1);
    EXPECT_EQ(f.VALOR_FINAL->AsCurrency(), cmValor("90"));

    // Reading the entry again brings in the other user's change, and the same call then succeeds.
    f.AbrirComCategoriasEMovimentacoes(id);
    ASSERT_TRUE(f.Reabrir());
    EXPECT_EQ(l.mov().cds->RecordCount(), 0);
    const QByteArray chave = "'" + id.toUtf8() + "'";
    // The missing date is turned into a word so that one string checks both facts: the entry is
    // open, and its value is back from 90 to 100.
    EXPECT_EQ(valorDemo("SELECT coalesce(liquidacao::text, 'aberto') || ' ' || valor_final::text FROM financeiro "
                        "WHERE financeiro_id = " + chave),
              u"aberto 100.0000"_s);
    EXPECT_EQ(valorDemo("SELECT count(*) FROM conta_movimento WHERE financeiro_id = " + chave), u"0"_s);
    EXPECT_EQ(valorDemo("SELECT string_agg(valor::text, ',') FROM financeiro_categoria WHERE financeiro_id = " + chave),
              u"100.0000"_s);
}

TEST_F(ContaMovimento, ParcialDeVendaSemPagamentosENumeroDaParcela)
{
    TLancamentoTeste l("C", "100.00");
    TDmFinanceiro& f = *l.dm;
    // Any id will do here: having a sale is what makes the entry eligible for a partial
    // settlement.
    f.VENDA_ID->setAsString(GerarGUID());
    f.STATUS_PAGAMENTO->setAsInteger(spParcialGerar);
    EXPECT_EQ(mensagemErroFinanceiro([&] { f.cdsFinanceiro->Post(); }), u"Não é possível liquidar parcial com valor 0."_s);
    // The refusal also withdraws the request for a partial, so the next post does not try it
    // again.
    EXPECT_EQ(f.STATUS_PAGAMENTO->AsInteger(), spNormal);
    // The entry stays editable after the refusal, and the number changes below depend on that.
    EXPECT_EQ(f.cdsFinanceiro->State(), TDataSetState::dsEdit);

    // An empty number becomes the base plus "-1"; a number already given is kept.
    for (const auto& [antes, depois] : {std::pair{u""_s, u"123-1"_s}, std::pair{u"123-2"_s, u"123-2"_s}}) {
        f.NUMERO->setAsString(antes);
        f.PreencherNumeroParcela(u"123"_s);
        EXPECT_EQ(f.NUMERO->AsString(), depois);
    }
}

} // namespace

namespace {

TEST_F(ContaMovimento, FaturaDeCartaoReabertaVoltaAoSeuValor)
{
    // Inserted directly as a settled invoice whose final value, 100, differs from its value, 120.
    // Reopening must then visibly pick the value.
    const QString id = valorDemo(
        "INSERT INTO financeiro (empresa_id, descricao, vencimento, valor, valor_final, movimento, pessoa_id, tipo, "
        "gerado_sistema, liquidacao) VALUES ('" + EmpresaCentral.toUtf8() + "', 'Fatura do cartão', current_date, 120, "
        "100, 'D', '" + cmPessoa().toUtf8() + "', 'fatura_cartao_credito', true, current_date) RETURNING financeiro_id");
    std::unique_ptr<TDmFinanceiro> dm(TCustomDM::Criar<TDmFinanceiro>());
    dm->AbrirComCategoriasEMovimentacoes(id);
    ASSERT_TRUE(dm->IsFaturaCartao());
    dm->cdsFinanceiro->Edit();
    dm->LIQUIDACAO->Clear();
    // Posting with the date cleared is what reopens the invoice. It raises nothing, and the final
    // value returns to 120.
    EXPECT_EQ(mensagemErroFinanceiro([&] { dm->cdsFinanceiro->Post(); }), QString());
    EXPECT_EQ(dm->VALOR_FINAL->AsCurrency(), cmValor("120"));
}

} // namespace

namespace {

TEST_F(ContaMovimento, ChecagensDaLiquidacao)
{
    const QDate hoje = QDate::currentDate();
    {
        TLancamentoTeste l("C", "10.00");
        // The entry is otherwise complete, with its date and full payment, so the flag alone
        // explains the refusal.
        l.dm->FATURA_INVALIDA->setAsBoolean(true);
        l.dm->LIQUIDACAO->setAsDate(hoje);
        cmPagar(l, "10.00");
        EXPECT_EQ(mensagemErroFinanceiro([&] { l.dm->cdsFinanceiro->Post(); }),
                  u"Não é possível liquidar uma fatura inválida."_s);
    }
    // A sale's line of 100.00 and a hand-added 20.00: a payment of 10.00 does not cover the added
    // line; one of exactly 20.00 does, and leaves nothing for the sale's line.
    struct Caso
    {
        const char* pago;
        bool menorQueAdicionadas;
        const char* menosAdicionadas;
    };
    // The difference to the added 20.00 is given unsigned: 10.00 paid yields 10.00 and the flag
    // tells that it falls short, 20.00 yields 0, and 50.00 yields 30.00.
    for (const Caso& c : {Caso{"10.00", true, "10.00"}, Caso{"20.00", false, "0"}, Caso{"50.00", false, "30.00"}}) {
        SCOPED_TRACE(c.pago);
        TLancamentoTeste l("C", "100.00");
        l.cat().cds->First();
        l.cat().cds->Delete();
        l.cat().Adicionar(cmCategoriaReceita, QString(), coVenda, cmValor("100"));
        l.cat().cds->Post();
        l.cat().Adicionar(cmCategoriaAcrescimo, QString(), coManual, cmValor("20"));
        l.cat().cds->Post();
        EXPECT_EQ(l.dm->VALOR_FINAL->AsCurrency(), cmValor("120"));
        l.dm->LIQUIDACAO->setAsDate(hoje);
        cmPagar(l, c.pago);
        EXPECT_EQ(l.dm->PagamentoMenorQueCategoriasAdicionadas(), c.menorQueAdicionadas);
        EXPECT_EQ(l.dm->GetPagamentosMenosCategoriaAdicionada(), cmValor(c.menosAdicionadas));
        // Only the payment that falls short is posted here; the other two are checked through
        // their figures alone.
        if (c.menorQueAdicionadas) {
            EXPECT_EQ(mensagemErroFinanceiro([&] { l.dm->cdsFinanceiro->Post(); }),
                      u"O valor do pagamento deve ser maior que as categorias adicionadas."_s);
        }
        // The lines against the final value, whichever side is larger.
        EXPECT_EQ(l.dm->GetSaldoCategorias(), Currency());
        // The lines add up to 120: against 110 the balance is 10, and against 125 it is 5, not -5.
        l.dm->VALOR_FINAL->setAsCurrency(cmValor("110"));
        EXPECT_EQ(l.dm->GetSaldoCategorias(), cmValor("10"));
        l.dm->VALOR_FINAL->setAsCurrency(cmValor("125"));
        EXPECT_EQ(l.dm->GetSaldoCategorias(), cmValor("5"));
    }
    {
        // Payments left on an entry whose settlement is removed.
        TLancamentoTeste l("D", "30.00");
        l.dm->LIQUIDACAO->setAsDate(hoje);
        cmPagar(l, "30.00");
        l.dm->cdsFinanceiro->Post();
        ASSERT_TRUE(l.dm->ApplyUpdates());
        l.dm->cdsFinanceiro->Edit();
        l.dm->LIQUIDACAO->Clear();
        EXPECT_FALSE(l.mov().ExisteMovimentacao()) << "clearing the date deletes the payments";
        // Since clearing the date has just removed the payment, a new one is added to reach the
        // state the check refuses, an unsettled entry with payments.
        cmPagar(l, "30.00");
        EXPECT_EQ(mensagemErroFinanceiro([&] { l.dm->cdsFinanceiro->Post(); }),
                  u"É necessário remover os pagamentos para remover a liquidação."_s);
    }
}

// A card receipt whose fee is already a category line: the first payment carries the fee, a
// second card payment of the same settlement does not carry it again.
TEST_F(ContaMovimento, TaxaDaCategoriaSoNoPrimeiroPagamento)
{
    const QString taxaCartao = u"126eb6aa-9a3c-43a6-ae22-c98b4ea9dbc2"_s;
    TLancamentoTeste l("C", "100.00");
    TDmFinanceiro& f = *l.dm;
    // A fee line of 3 against the receipt of 100 leaves 97 to be paid.
    l.cat().Adicionar(taxaCartao, QString(), coTaxaCartao, cmValor("3"));
    l.cat().cds->Post();
    f.LIQUIDACAO->setAsDate(QDate::currentDate());
    TDmFinanceiroContaMovimento& m = l.mov();
    f.AdicionarMovimentacao(ContaBBMatriz, cmCredito);
    // The flag marks a fee taken from the category line instead of typed. The payment takes the
    // whole line: gross 100, fee 3, net 97.
    EXPECT_TRUE(m.TAXA_CARTAO_ORIGEM_CATEGORIA->AsBoolean());
    EXPECT_EQ(m.VALOR_TAXA_CARTAO->AsCurrency(), cmValor("3"));
    EXPECT_EQ(m.VALOR_ORIGINAL_TAXA_CARTAO->AsCurrency(), cmValor("100"));
    EXPECT_EQ(m.VALOR_ABSOLUTO->AsCurrency(), cmValor("97"));
    // Half of the gross amount on this card.
    m.VALOR_ORIGINAL_TAXA_CARTAO->setAsCurrency(cmValor("50"));
    // With the gross cut to 50 and the fee still 3, this payment is worth 47 net.
    m.cds->Post();
    f.AdicionarMovimentacao(ContaBBMatriz, cmCredito);
    // 97 due less 47 paid leaves 50, with no fee taken off it.
    EXPECT_EQ(m.VALOR_ABSOLUTO->AsCurrency(), cmValor("50"));
    EXPECT_FALSE(m.TAXA_CARTAO_ORIGEM_CATEGORIA->AsBoolean());
    EXPECT_EQ(m.VALOR_TAXA_CARTAO->AsCurrency(), Currency());
    m.cds->Post();
    // Posting the second payment must neither double the fee nor rewrite its line: the payments
    // carry 3 in total, and 47 + 50 makes the 97 due.
    EXPECT_EQ(TDataSetHelper::Sum(*m.cds, *m.VALOR_TAXA_CARTAO), cmValor("3"));
    ASSERT_TRUE(l.cat().Localizar(taxaCartao));
    EXPECT_EQ(l.cat().VALOR->AsCurrency(), cmValor("3"));
    EXPECT_EQ(m.ValorAdicionadoPagamentos(), cmValor("97"));
    EXPECT_EQ(f.VALOR_FINAL->AsCurrency(), cmValor("97"));
    f.cdsFinanceiro->Post();
    ASSERT_TRUE(f.ApplyUpdates());
    // The casts to two decimals fix the text, so the stored sums can be compared as a string.
    EXPECT_EQ(valorDemo("SELECT sum(valor_taxa_cartao)::numeric(18,2)::text || ' ' || sum(valor)::numeric(18,2)::text "
                        "FROM conta_movimento WHERE financeiro_id = '" + f.FINANCEIRO_ID->AsString().toUtf8() + "'"),
              u"3.00 97.00"_s);
}

TEST_F(ContaMovimento, LinhaDaTaxaDeCartaoExcluidaZeraATaxaDosMovimentos)
{
    TLancamentoTeste l("C", "100.00");
    TDmFinanceiroContaMovimento& m = l.mov();
    m.Adicionar(ContaBBMatriz, cmCredito);
    m.VALOR_ORIGINAL_TAXA_CARTAO->setAsCurrency(cmValor("100"));
    m.VALOR_TAXA_CARTAO->setAsCurrency(cmValor("5"));
    // Posting the payment creates the fee line that the test then deletes.
    m.cds->Post();
    ASSERT_TRUE(l.cat().Localizar(u"126eb6aa-9a3c-43a6-ae22-c98b4ea9dbc2"_s));
    l.dm->DeletarCategoriaTaxaCartao();
    EXPECT_FALSE(l.cat().Localizar(u"126eb6aa-9a3c-43a6-ae22-c98b4ea9dbc2"_s));
    // The fee is cleared on the posted payment too. Otherwise it would still claim a fee that no
    // line explains.
    EXPECT_EQ(m.VALOR_TAXA_CARTAO->AsCurrency(), Currency());
    // The payment was changed from outside, and its dataset must not be left in edit.
    EXPECT_EQ(m.cds->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(l.dm->VALOR_FINAL->AsCurrency(), cmValor("100"));
}

TEST_F(ContaMovimento, FaturaInvalidaComCreditosMaioresViraOMovimento)
{
    TLancamentoTeste l("C", "100.00");
    TDmFinanceiro& f = *l.dm;
    f.FATURA_INVALIDA->setAsBoolean(true);
    // An expense line of 150 against the receipt of 100 leaves -50. The flagged entry turns into a
    // payable of 50 instead of keeping a negative value, and the flag is cleared.
    l.cat().Adicionar(cmCategoriaDespesa, QString(), coManual, cmValor("150"));
    l.cat().cds->Post();
    EXPECT_EQ(f.MOVIMENTO->AsString(), u"D"_s);
    EXPECT_EQ(f.VALOR_FINAL->AsCurrency(), cmValor("50"));
    EXPECT_EQ(f.VALOR->AsCurrency(), Currency()) << "no invoice items";
    EXPECT_FALSE(f.FATURA_INVALIDA->AsBoolean());
    // A valid entry only follows its lines.
    l.cat().Adicionar(cmCategoriaReceita, u"Ajuste"_s, coManual, cmValor("10"));
    l.cat().cds->Post();
    // With 10 more received the lines stand at 150 against 110, still a payable balance, so the
    // direction holds.
    EXPECT_EQ(f.MOVIMENTO->AsString(), u"D"_s);
}

} // namespace
