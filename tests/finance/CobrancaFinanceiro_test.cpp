/*
 * Checks how a billing slip moves through its states when a receivable is edited, deleted,
 * restored, issued again or sent again, and how the account lookups follow the entry being edited.
 * Entries are inserted straight into the database in a chosen state, opened through the finance
 * module, changed through its fields, and then checked on the module's own fields or, after a
 * save, by reading the table again. Many cases run against both a bank wallet and a PJBank
 * account, because the two follow different rules. The last two tests switch a wallet off inside
 * the lookup shared through GetLookup, so they must cancel that change before they end.
 */
#include "FinanceServerTest.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/SQLUtils.h"
#include "data/LookupData.h"
#include "finance/CobrancaConsts.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/ContaDataClient.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "support/AutorizacaoFalsa.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace financedemo;

namespace {

using S = TCobrancaSituacao;

// The demo billing accounts: a registered wallet of the head office, a PJBank account of the branch.
const QString cobCarteiraMatriz = u"d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e01"_s;
// cobLancamento compares against this id to place an entry in the branch, so the account and the
// company of a test entry agree.
const QString cobPJBankPraia = u"d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e02"_s;

// The parsed result is dereferenced without a check, so the text must be a valid amount with a
// point as decimal separator, such as "33.333".
Currency cobValor(const char* texto) { return *Currency::parse(QString::fromLatin1(texto)); }

// A stored receivable of 100.00 with one category line and its slip in the given states.
QString cobLancamento(S situacao, S anterior, const QString& contaBoleto, const char* nossoNumero = nullptr)
{
    // An empty account also falls to the head office, which the lookup tests rely on when they
    // filter by EmpresaCentral.
    const QString empresa = contaBoleto == cobPJBankPraia ? EmpresaPraia : EmpresaCentral;
    // An empty account becomes NULL through nullif, and a null nossoNumero is written as the
    // keyword NULL without quotes. Each entry carries a rejection text whatever its state, so a
    // test that later finds REGISTRO_REJEICAO null knows that the module cleared it.
    const QByteArray sql =
        "INSERT INTO financeiro (empresa_id, descricao, vencimento, valor, valor_final, movimento, pessoa_id, "
        "conta_boleto_id, cobranca_situacao, cobranca_situacao_anterior, registro_rejeicao, boleto_nosso_numero) "
        "VALUES (" +
        TSQLUtils::FormatarTexto(empresa).toUtf8() + ", 'Boleto', current_date + 15, 100, 100, 'C', " +
        "md5('cliente-financeiro-marina')::uuid::text, nullif(" + TSQLUtils::FormatarTexto(contaBoleto).toUtf8() + ", ''), " +
        QByteArray::number(int(situacao)) + ", " + QByteArray::number(int(anterior)) + ", 'Recusado pelo banco', " +
        (nossoNumero ? "'" + QByteArray(nossoNumero) + "'" : QByteArray("NULL")) + ") RETURNING financeiro_id";
    // The insert is committed to the table before any module opens it, and the id that comes from
    // RETURNING is the key for the category line and for the tests.
    const QString id = valorDemo(sql);
    // The single category line carries the same 100 as the entry, so the two agree when a test
    // edits and posts it.
    valorDemo("INSERT INTO financeiro_categoria (financeiro_id, categoria_financeiro_id, tipo, valor) VALUES ('" +
              id.toUtf8() + "', '2a1b3c4d-5e6f-4a70-8b81-c3d4e5f6a701', 'R', 100) RETURNING financeiro_id");
    return id;
}

// Adds to the finance fixture the helpers that open a module on one entry, read a state back from
// the table and switch off a wallet in the shared lookup.
class CobrancaFinanceiro : public TFinanceCadastrosServerTest
{
protected:
    static std::unique_ptr<TDmFinanceiro> modulo() { return moduloFinanceiro(); }
    // Gives every caller its own module loaded with the entry, its categories and its movements,
    // so edits left pending in one module don't reach the next.
    std::unique_ptr<TDmFinanceiro> aberto(const QString& id)
    {
        std::unique_ptr<TDmFinanceiro> dm = modulo();
        dm->AbrirComCategoriasEMovimentacoes(id);
        return dm;
    }
    // The billing accounts' lookup with the head office's wallet switched off (not saved: the
    // caller cancels it); null when the wallet is missing.
    static TDmContaCobrancaClient* carteiraMatrizDesativada()
    {
        // This lookup is shared, so the switched-off wallet stays visible to whoever uses it next
        // until CancelUpdates is called on its dataset.
        TDmContaCobrancaClient* cobrancas = GetLookup().Obter<TDmContaCobrancaClient>();
        cobrancas->OpenLookups();
        if (!cobrancas->cds->LocateRecordByPk(cobCarteiraMatriz))
            return nullptr;
        // Post keeps the change in the dataset's pending changes and nothing is applied to the
        // server. That is why CancelUpdates is enough to bring the wallet back.
        cobrancas->cds->Edit();
        cobrancas->ATIVA->setAsBoolean(false);
        cobrancas->cds->Post();
        return cobrancas;
    }
    // Reads the state from the table and not from the module, so it proves what was really saved.
    // An id that matches no row would give an empty text and so state 0.
    static S gravada(const QString& id)
    {
        return S(valorDemo("SELECT cobranca_situacao FROM financeiro WHERE financeiro_id = '" + id.toUtf8() + "'").toInt());
    }
};

// The entry's final value, the exchange rate and the slip value depend on each other: a new final
// value or rate recalculates the slip, and a new slip recalculates the rate.
TEST_F(CobrancaFinanceiro, ValorECambioDoBoletoEmCentavosSemEncadear)
{
    std::unique_ptr<TDmFinanceiro> dm = modulo();
    TDmFinanceiro& f = *dm;
    // The record is new and is cancelled at the end, so this test works on fields alone and saves
    // nothing.
    f.cdsFinanceiro->OpenEmpty();
    f.cdsFinanceiro->Append();
    struct Passo
    {
        const char* descricao;
        std::function<void()> alterar;
        const char* valorBoleto;
        double cambio;
    };
    // The steps share one record and each starts from the values left by the one before, so their
    // order matters. With a final value of 100.00, a slip of 150 gives the rate 1.5; then 33.333
    // at 1.5 is 49.9995, rounded to 50.00. Were that rounded slip to recalculate the rate, it
    // would become about 1.500015 and no longer 1.5. In the last step a slip of -1 over 0.005
    // leaves the rate at 0, not at -200.
    const Passo passos[] = {
        {"final 100.00", [&] { f.VALOR_FINAL->setAsCurrency(cobValor("100.00")); }, "100.00", 1},
        {"rate 2", [&] { f.BOLETO_CAMBIO->setAsFloat(2); }, "200.00", 2},
        {"slip 150", [&] { f.BOLETO_VALOR->setAsCurrency(cobValor("150")); }, "150.00", 1.5},
        {"final 33.333", [&] { f.VALOR_FINAL->setAsCurrency(cobValor("33.333")); }, "50.00", 1.5},
        {"rate 3", [&] { f.BOLETO_CAMBIO->setAsFloat(3); }, "100.00", 3},
        // The bank takes cents: 99.9999 goes as 100.00.
        {"final 33.3333", [&] { f.VALOR_FINAL->setAsCurrency(cobValor("33.3333")); }, "100.00", 3},
        {"final 0.005 at 1", [&] { f.BOLETO_CAMBIO->setAsFloat(1); f.VALOR_FINAL->setAsCurrency(cobValor("0.005")); },
         "0.01", 1},
        {"rate 0", [&] { f.BOLETO_CAMBIO->setAsFloat(0); }, "0", 0},
        {"slip negative", [&] { f.BOLETO_VALOR->setAsCurrency(cobValor("-1")); }, "-1", 0},
    };
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.descricao);
        p.alterar();
        // Both fields are checked after every step, since a chained recalculation would show in
        // the field that the step did not set.
        EXPECT_EQ(f.BOLETO_VALOR->AsCurrency(), cobValor(p.valorBoleto));
        EXPECT_DOUBLE_EQ(f.BOLETO_CAMBIO->AsFloat(), p.cambio);
    }
    f.cdsFinanceiro->Cancel();
}

// Covers the refusals of ValidarDadosBoleto, the refusal on Post when a slip is issued without an
// account, and what choosing an account fills in.
TEST_F(CobrancaFinanceiro, ChecagensDoBoletoNaValidacao)
{
    const QString id = cobLancamento(S::csRegistrado, S::csAguardandoRetorno, cobCarteiraMatriz);
    struct Caso
    {
        const char* mensagem;
        std::function<void(TDmFinanceiro&)> alterar;
    };
    // The slip of -2 is set without events, so no recalculation runs on it before the validation
    // sees it. The last case has an empty message: changing the description of a registered slip
    // is accepted.
    const Caso casos[] = {
        {"Informe o câmbio do Boleto.", [](TDmFinanceiro& f) { f.BOLETO_CAMBIO->setAsFloat(0); }},
        {"Valor do Boleto inválido.",
         [](TDmFinanceiro& f) { TDataSetHelper::DefinirValorSemEventos({f.BOLETO_VALOR}, QVariant::fromValue(cobValor("-2"))); }},
        {"Não é possível alterar a conta do boleto após a emissão.",
         [](TDmFinanceiro& f) { f.CONTA_BOLETO_ID->setAsString(cobPJBankPraia); }},
        {"", [](TDmFinanceiro& f) { f.DESCRICAO->setAsString(u"Outra descrição"_s); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        // Each case opens the entry again, because the refused value of the case before is still
        // pending in its own module.
        std::unique_ptr<TDmFinanceiro> dm = aberto(id);
        dm->cdsFinanceiro->Edit();
        c.alterar(*dm);
        EXPECT_EQ(mensagemFinanceira([&] { dm->ValidarDadosBoleto(); }), QString::fromUtf8(c.mensagem));
    }
    // Issuing needs a billing account.
    std::unique_ptr<TDmFinanceiro> dm = aberto(cobLancamento(S::csSemRegistro, S::csSemRegistro, QString()));
    dm->cdsFinanceiro->Edit();
    dm->CONTA_BOLETO_ID->Clear();
    dm->BOLETO_EMITIDO->setAsString(u"1"_s);
    // The refused Post leaves the record in edit, so the lines below can go on changing the same
    // entry.
    EXPECT_EQ(mensagemFinanceira([&] { dm->cdsFinanceiro->Post(); }),
              u"É necessário informar a conta para emissão do boleto."_s);
    // A slip account chosen while nothing was issued sets the account's state and bank account.
    dm->BOLETO_EMITIDO->setAsString(u"0"_s);
    // The entry had no slip account, so this choice moves it from csSemRegistro to
    // csRegistroPendente and also fills CONTA_ID with the wallet's bank account.
    dm->CONTA_BOLETO_ID->setAsString(cobCarteiraMatriz);
    EXPECT_EQ(dm->SituacaoCobranca(), S::csRegistroPendente);
    EXPECT_EQ(dm->CONTA_ID->AsString(), ContaBBMatriz);
    EXPECT_EQ(dm->COBRANCA_SITUACAO->DisplayText(), u"Registro pendente"_s);
}

// Deleting an entry here means setting CANCELADO to 1. A registered slip then waits for its
// write-off and remembers csRegistrado as the earlier state, which is what a later restore goes
// back to.
TEST_F(CobrancaFinanceiro, ExcluirEBaixaRestaurarVoltaAoRegistrado)
{
    for (const QString& conta : {cobCarteiraMatriz, cobPJBankPraia}) {
        const bool pjbank = conta == cobPJBankPraia;
        SCOPED_TRACE(pjbank ? "PJBank" : "carteira");
        const QString id = cobLancamento(S::csRegistrado, S::csAguardandoRetorno, conta);
        std::unique_ptr<TDmFinanceiro> dm = aberto(id);
        TDmFinanceiro& f = *dm;
        f.cdsFinanceiro->Edit();
        f.CANCELADO->setAsString(u"1"_s);
        f.cdsFinanceiro->Post();
        EXPECT_EQ(f.SituacaoCobranca(), S::csBaixaPendente);
        EXPECT_EQ(f.SituacaoCobrancaAnterior(), S::csRegistrado);
        EXPECT_TRUE(f.REGISTRO_REJEICAO->IsNull());
        // The save must reach the table, because the restore below starts from a second module
        // that reads the entry again.
        ASSERT_TRUE(f.ApplyUpdates());
        EXPECT_EQ(gravada(id), S::csBaixaPendente);
        // Restored before the write-off went to the bank.
        std::unique_ptr<TDmFinanceiro> r = aberto(id);
        r->cdsFinanceiro->Edit();
        r->CANCELADO->setAsString(u"0"_s);
        r->cdsFinanceiro->Post();
        // A bank wallet takes the write-off back and returns to csRegistrado, while at PJBank the
        // write-off stays pending even though the entry is restored.
        EXPECT_EQ(r->SituacaoCobranca(), pjbank ? S::csBaixaPendente : S::csRegistrado);
        ASSERT_TRUE(r->ApplyUpdates());
        EXPECT_EQ(gravada(id), pjbank ? S::csBaixaPendente : S::csRegistrado);
    }
}

// Each row gives a starting state, the state before it, one change and the state expected after
// Post. The earlier state matters: a waiting slip that is deleted goes to csBaixaPendente when it
// was waiting for its registration, but stays as it is when it was already waiting for a
// write-off.
TEST_F(CobrancaFinanceiro, TransicoesAoGravar)
{
    struct Caso
    {
        const char* descricao;
        S situacao, anterior;
        QString conta;
        const char* nossoNumero;
        bool processandoRetorno;
        std::function<void(TDmFinanceiro&)> alterar;
        S esperada;
    };
    const auto vencimento = [](TDmFinanceiro& f) { f.VENCIMENTO->setAsDate(f.VENCIMENTO->AsDate().addDays(3)); };
    // The one hand-added line follows the value.
    const auto valor = [](TDmFinanceiro& f) { f.VALOR->setAsCurrency(cobValor("120")); };
    const auto excluir = [](TDmFinanceiro& f) { f.CANCELADO->setAsString(u"1"_s); };
    // The pairs differ in one condition each. A new due date makes a registered slip pending for
    // alteration, except while a return is being processed. A new value does so at PJBank but not
    // at a bank. A deleted slip still pending registration, with number 123, needs a write-off at
    // PJBank and none at a bank.
    const Caso casos[] = {
        {"registered, due date changed", S::csRegistrado, S::csAguardandoRetorno, cobCarteiraMatriz, nullptr, false,
         vencimento, S::csAlteracaoPendente},
        {"registered, due date changed by the return", S::csRegistrado, S::csAguardandoRetorno, cobCarteiraMatriz,
         nullptr, true, vencimento, S::csRegistrado},
        {"registered, value changed at a bank", S::csRegistrado, S::csAguardandoRetorno, cobCarteiraMatriz, nullptr,
         false, valor, S::csRegistrado},
        {"registered, value changed at PJBank", S::csRegistrado, S::csAguardandoRetorno, cobPJBankPraia, nullptr, false,
         valor, S::csAlteracaoPendente},
        {"rejected at PJBank, due date changed", S::csRejeitado, S::csRegistroPendente, cobPJBankPraia, nullptr, false,
         vencimento, S::csRegistroPendente},
        {"waiting after a write-off, deleted", S::csAguardandoRetorno, S::csBaixaPendente, cobCarteiraMatriz, nullptr,
         false, excluir, S::csAguardandoRetorno},
        {"waiting, deleted", S::csAguardandoRetorno, S::csRegistroPendente, cobCarteiraMatriz, nullptr, false, excluir,
         S::csBaixaPendente},
        {"pending registration at a bank, deleted", S::csRegistroPendente, S::csSemRegistro, cobCarteiraMatriz, "123",
         false, excluir, S::csRegistroPendente},
        {"pending registration at PJBank with its number, deleted", S::csRegistroPendente, S::csSemRegistro,
         cobPJBankPraia, "123", false, excluir, S::csBaixaPendente},
        {"written off, deleted", S::csBaixado, S::csBaixaPendente, cobCarteiraMatriz, nullptr, false, excluir,
         S::csBaixado},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descricao);
        std::unique_ptr<TDmFinanceiro> dm = aberto(cobLancamento(c.situacao, c.anterior, c.conta, c.nossoNumero));
        // Has to be set before the edit, so that the change and the Post both run as part of
        // processing a return.
        dm->setProcessandoRetorno(c.processandoRetorno);
        dm->cdsFinanceiro->Edit();
        c.alterar(*dm);
        dm->cdsFinanceiro->Post();
        EXPECT_EQ(dm->SituacaoCobranca(), c.esperada);
    }
}

// The callback is for changes that matter to the slip: a new description raises no notice, and a
// new due date raises exactly one.
TEST_F(CobrancaFinanceiro, DadosAlteradosDeUmBoletoPJBankAvisadosAposGravar)
{
    std::unique_ptr<TDmFinanceiro> dm = aberto(cobLancamento(S::csRegistrado, S::csAguardandoRetorno, cobPJBankPraia));
    int avisos = 0;
    dm->OnDadosBoletoAlterados = [&] { ++avisos; };
    dm->cdsFinanceiro->Edit();
    dm->DESCRICAO->setAsString(u"Outra"_s);
    dm->cdsFinanceiro->Post();
    EXPECT_EQ(avisos, 0);
    dm->cdsFinanceiro->Edit();
    dm->VENCIMENTO->setAsDate(dm->VENCIMENTO->AsDate().addDays(1));
    dm->cdsFinanceiro->Post();
    EXPECT_EQ(dm->SituacaoCobranca(), S::csAlteracaoPendente);
    EXPECT_EQ(avisos, 1);
}

// The sale and invoice numbers are appended as lines to the text the user already typed, "Pacote",
// when the slip is marked as issued.
TEST_F(CobrancaFinanceiro, EmissaoAcrescentaVendaEFaturaAoDemonstrativoUmaVez)
{
    std::unique_ptr<TDmFinanceiro> dm = aberto(cobLancamento(S::csSemRegistro, S::csSemRegistro, cobCarteiraMatriz));
    TDmFinanceiro& f = *dm;
    f.cdsFinanceiro->Edit();
    f.VENDA_ID->setAsString(u"00000000-0000-0000-0000-000000000123"_s);
    f.VENDA_NUMERO->setAsInteger(123);
    f.FATURA_NUMERO->setAsInteger(45);
    f.BOLETO_DEMONSTRATIVO->setAsString(u"Pacote\r\n"_s);
    f.BOLETO_EMITIDO->setAsString(u"1"_s);
    // Setting the same value again must not add the two lines a second time.
    f.BOLETO_EMITIDO->setAsString(u"1"_s);
    EXPECT_EQ(f.BOLETO_DEMONSTRATIVO->AsString(), u"Pacote\r\nVenda Nº: 123\r\nFatura Nº: 45\r\n"_s);
    f.cdsFinanceiro->Cancel();
}

// Crosses state, account, issued and settled against the three questions a screen asks: may the
// slip be printed, sent, or sent again. A rejected slip at a bank can be printed once issued, and
// a settled one that is waiting can no longer be sent again.
TEST_F(CobrancaFinanceiro, ConsultasDosBackEnds)
{
    struct Caso
    {
        S situacao;
        QString conta;
        bool emitido, liquidado;
        bool imprimir, enviar, reenviar;
    };
    const Caso casos[] = {
        {S::csRejeitado, cobCarteiraMatriz, false, false, false, true, false},
        {S::csRegistrado, cobCarteiraMatriz, false, false, true, false, false},
        {S::csRejeitado, cobCarteiraMatriz, true, false, true, true, false},
        {S::csAguardandoRetorno, cobCarteiraMatriz, false, false, false, false, true},
        {S::csAguardandoRetorno, cobCarteiraMatriz, false, true, false, false, false},
        {S::csAlteracaoPendente, cobCarteiraMatriz, false, false, false, true, false},
        // PJBank issues without registration; it sends again what was rejected or written off.
        {S::csRejeitado, cobPJBankPraia, false, false, true, true, true},
        {S::csBaixado, cobPJBankPraia, false, false, true, false, true},
        {S::csAguardandoRetorno, cobPJBankPraia, false, false, true, false, false},
        {S::csSemRegistro, QString(), false, false, false, true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(CobrancaConsts::SituacaoCaption(c.situacao).toStdString() + " " + c.conta.toStdString() +
                     (c.emitido ? " emitido" : "") + (c.liquidado ? " liquidado" : ""));
        std::unique_ptr<TDmFinanceiro> dm = modulo();
        TDmFinanceiro& f = *dm;
        f.cdsFinanceiro->OpenEmpty();
        f.cdsFinanceiro->Append();
        // Choosing an account normally moves the slip to another state, as the validation test
        // shows, so it is set without events and the state under test comes after it.
        TDataSetHelper::DefinirValorSemEventos({f.CONTA_BOLETO_ID}, c.conta.isEmpty() ? QVariant() : QVariant(c.conta));
        f.COBRANCA_SITUACAO->setAsInteger(int(c.situacao));
        f.BOLETO_EMITIDO->setAsString(c.emitido ? u"1"_s : u"0"_s);
        if (c.liquidado)
            TDataSetHelper::DefinirValorSemEventos({f.LIQUIDACAO}, QDate::currentDate());
        EXPECT_EQ(f.PodeImprimirBoleto(), c.imprimir);
        EXPECT_EQ(f.PodeEnviarRemessa(), c.enviar);
        EXPECT_EQ(f.PodeReenviarRemessa(), c.reenviar);
        f.cdsFinanceiro->Cancel();
    }
}

// PrepararCobrancaParaReemissao has two outcomes: a written-off slip starts over as
// csRegistroPendente without its bank number, and a rejected one returns to its earlier state
// without the rejection text.
TEST_F(CobrancaFinanceiro, ReemissaoERestauracaoSemValidacao)
{
    const QString baixado = cobLancamento(S::csBaixado, S::csBaixaPendente, cobCarteiraMatriz, "998877");
    std::unique_ptr<TDmFinanceiro> dm = aberto(baixado);
    TDmFinanceiro& f = *dm;
    // A rate of 0 would be refused by the validation: these posts never run it.
    f.cdsFinanceiro->Edit();
    // With events on, a rate of 0 would also recalculate the slip value to 0.
    TDataSetHelper::DefinirValorSemEventos({f.BOLETO_CAMBIO}, 0.0);
    TDataSetHelper::PostSemEventos(*f.cdsFinanceiro);
    f.PrepararCobrancaParaReemissao();
    EXPECT_EQ(f.SituacaoCobranca(), S::csRegistroPendente);
    EXPECT_TRUE(f.BOLETO_NOSSO_NUMERO->IsNull());
    // The method does its own edit and post, so the caller gets the dataset back in browse.
    EXPECT_EQ(f.cdsFinanceiro->State(), TDataSetState::dsBrowse);

    std::unique_ptr<TDmFinanceiro> r = aberto(cobLancamento(S::csRejeitado, S::csAguardandoRetorno, cobCarteiraMatriz));
    r->PrepararCobrancaParaReemissao();
    EXPECT_EQ(r->SituacaoCobranca(), S::csAguardandoRetorno);
    EXPECT_TRUE(r->REGISTRO_REJEICAO->IsNull());
}

// Of the entries listed, the waiting one goes back to its earlier state and is saved, while the
// registered one is left as it was.
TEST_F(CobrancaFinanceiro, ReenviarRemessaGravaSoOsLancamentos)
{
    const QString aguardando = cobLancamento(S::csAguardandoRetorno, S::csRegistroPendente, cobCarteiraMatriz);
    const QString registrado = cobLancamento(S::csRegistrado, S::csAguardandoRetorno, cobCarteiraMatriz);
    std::unique_ptr<TDmFinanceiro> dm = modulo();
    dm->cdsFinanceiro->AddCondition(dm->FINANCEIRO_ID, QStringList{aguardando, registrado});
    dm->cdsFinanceiro->Open();
    ASSERT_EQ(dm->cdsFinanceiro->RecordCount(), 2);
    dm->ReenviarRemessa();
    EXPECT_EQ(gravada(aguardando), S::csRegistroPendente);
    EXPECT_EQ(gravada(registrado), S::csRegistrado);
    // The categories were not opened by the resend, so the entries are saved without their detail
    // rows.
    EXPECT_FALSE(dm->Categorias()->cds->Active());

    // Refused by the server: the server's message, nothing kept here.
    executarDemo("UPDATE financeiro SET cobranca_situacao = 2, cobranca_situacao_anterior = 1 WHERE financeiro_id = '" + aguardando.toUtf8() + "'");
    // Opening again loads the state just written to the table; the update that follows makes this
    // loaded copy stale.
    dm->cdsFinanceiro->Close();
    dm->cdsFinanceiro->Open();
    // Someone else writes the entry meanwhile: the save is refused.
    executarDemo("UPDATE financeiro SET descricao = 'Outra mão' WHERE financeiro_id = '" + aguardando.toUtf8() + "'");
    EXPECT_FALSE(mensagemFinanceira([&] { dm->ReenviarRemessa(); }).isEmpty());
    // No pending change remains after the refusal, so a later save on this module won't try the
    // resend again.
    EXPECT_EQ(dm->cdsFinanceiro->ChangeCount(), 0);
    EXPECT_EQ(gravada(aguardando), S::csAguardandoRetorno);
}

} // namespace

// An entry whose billing account the slip lookup leaves out (here switched off) gets it back in
// the lookup when its edit starts, so the editor still shows and keeps it.
TEST_F(CobrancaFinanceiro, ContaDeCobrancaForaDoLookupVoltaAoEditar)
{
    const QString id = cobLancamento(S::csSemRegistro, S::csSemRegistro, cobCarteiraMatriz);
    TDmContaCobrancaClient* cobrancas = carteiraMatrizDesativada();
    ASSERT_TRUE(cobrancas);
    std::unique_ptr<TDmFinanceiro> dm = aberto(id);
    TQueryDataSet& boletos = *dm->ContaLookup()->cdsContaBoleto;
    // Lookup gives a null value when no row matches, so a value that isn't null means the wallet
    // is in the list.
    const auto naLista = [&] {
        return !boletos.Lookup(u"CONTA_COBRANCA_ID"_s, cobCarteiraMatriz, u"CONTA_COBRANCA_ID"_s).isNull();
    };
    // Filtering by hand first proves that the switched-off wallet really is left out, so its
    // presence after Edit can come only from the edit.
    dm->ContaLookup()->FiltrarContasEmpresa(EmpresaCentral);
    EXPECT_FALSE(naLista());
    dm->cdsFinanceiro->Edit();
    EXPECT_TRUE(naLista());
    EXPECT_EQ(dm->CONTA_BOLETO_ID->AsString(), cobCarteiraMatriz);
    // Once: a second edit adds no second row.
    dm->cdsFinanceiro->Cancel();
    // Counted after Cancel: the row put back by the first edit is still in the lookup, and the
    // second edit has to find it there.
    const int linhas = boletos.RecordCount();
    dm->cdsFinanceiro->Edit();
    EXPECT_EQ(boletos.RecordCount(), linhas);
    dm->cdsFinanceiro->Cancel();
    // Brings the wallet back in the shared lookup for the tests that follow.
    cobrancas->cds->CancelUpdates();
}

// Edits one after another find the accounts lookups as a full filter of the entry's company
// leaves them, also when the filter of the last edit is kept: a billing account the last edit
// put back, a change of the billing accounts, another filter meanwhile each make it filter again.
TEST_F(CobrancaFinanceiro, EdicoesSeguidasVeemAsContasDaEmpresa)
{
    const QString foraDaLista = cobLancamento(S::csSemRegistro, S::csSemRegistro, cobCarteiraMatriz);
    const QString semBoleto = cobLancamento(S::csSemRegistro, S::csSemRegistro, QString());
    TDmContaCobrancaClient* cobrancas = carteiraMatrizDesativada();
    ASSERT_TRUE(cobrancas);
    std::unique_ptr<TDmFinanceiro> dm = modulo();
    TDmConta& contas = *dm->ContaLookup();
    // The visible rows of every lookup the filter builds.
    const auto estado = [&] {
        // The dataset's name goes in before its rows, so the same rows under another lookup don't
        // compare as equal. Order counts too, since the lists are compared item by item.
        QStringList linhas;
        for (TQueryDataSet* ds : {contas.FCdsContaLookup, contas.cdsContaBoleto, contas.cdsContaCorrente,
                                  contas.cdsContaCaixa, contas.cdsContaCartao, contas.cdsContaCorrenteCaixa}) {
            linhas << ds->Name();
            for (int i = 0; i < ds->RecordCount(); ++i)
                for (int c = 0; c < ds->FieldCount(); ++c)
                    linhas << ds->valueAt(i, *ds->Fields(c)).toString();
        }
        return linhas;
    };
    // Editing the entry without a billing account against a full filter of its company.
    const auto conferirEdicao = [&](const char* caso) {
        dm->AbrirComCategoriasEMovimentacoes(semBoleto);
        dm->cdsFinanceiro->Edit();
        // The snapshot has to be taken before FiltrarContasEmpresa, which rebuilds the very
        // lookups being compared. Afterwards they are left filtered for the head office, and the
        // next case starts from there.
        const QStringList editado = estado();
        dm->cdsFinanceiro->Cancel();
        contas.FiltrarContasEmpresa(EmpresaCentral);
        EXPECT_EQ(editado, estado()) << caso;
    };
    // A new entry, and a change of its company, the same way.
    const auto conferirNovo = [&](const char* caso) {
        dm->cdsFinanceiro->Append();
        const QString empresa = dm->EMPRESA_ID->AsString();
        const QStringList novo = estado();
        // Changing the company on the unsaved record must filter again at once. The closing
        // comparison leaves the lookups on the branch, so an edit of a head office entry after
        // this can't keep that filter.
        dm->EMPRESA_ID->setAsString(EmpresaPraia);
        const QStringList outraEmpresa = estado();
        dm->cdsFinanceiro->Cancel();
        contas.FiltrarContasEmpresa(empresa);
        EXPECT_EQ(novo, estado()) << caso;
        contas.FiltrarContasEmpresa(EmpresaPraia);
        EXPECT_EQ(outraEmpresa, estado()) << caso;
    };
    const auto naLista = [&] {
        return !contas.cdsContaBoleto->Lookup(u"CONTA_COBRANCA_ID"_s, cobCarteiraMatriz, u"CONTA_COBRANCA_ID"_s).isNull();
    };

    dm->AbrirComCategoriasEMovimentacoes(foraDaLista);
    dm->cdsFinanceiro->Edit();
    ASSERT_TRUE(naLista());
    dm->cdsFinanceiro->Cancel();
    conferirNovo("novo depois de uma conta de cobrança devolvida à lista");
    // The wallet is put back in the list once more, because conferirNovo has filtered it away.
    dm->AbrirComCategoriasEMovimentacoes(foraDaLista);
    dm->cdsFinanceiro->Edit();
    ASSERT_TRUE(naLista());
    dm->cdsFinanceiro->Cancel();
    conferirEdicao("depois de uma conta de cobrança devolvida à lista");
    EXPECT_FALSE(naLista());
    // The case before ended on a full filter for this same company with nothing changed since, so
    // here the edit may keep it.
    conferirEdicao("filtro mantido");
    conferirNovo("novo com o filtro mantido");
    conferirNovo("novo depois de outro novo");

    // The company is the same but the billing accounts have changed, so a filter kept from before
    // would still miss the wallet. The two checks below make sure that it is active again first.
    cobrancas->cds->CancelUpdates();
    ASSERT_TRUE(cobrancas->cds->LocateRecordByPk(cobCarteiraMatriz));
    ASSERT_TRUE(cobrancas->ATIVA->AsBoolean());
    dm->AbrirComCategoriasEMovimentacoes(semBoleto);
    dm->cdsFinanceiro->Edit();
    EXPECT_TRUE(naLista()) << "a conta de cobrança ativada de novo";
    dm->cdsFinanceiro->Cancel();

    contas.FiltrarContasEmpresas({EmpresaPraia});
    conferirEdicao("depois de um filtro de outra empresa");
    // Repeated because conferirEdicao ends on the head office filter, which would hide the case
    // under test.
    contas.FiltrarContasEmpresas({EmpresaPraia});
    conferirNovo("novo depois de um filtro de outra empresa");
    // Here neither company nor accounts change, just this option, and it too must make the next
    // edit filter again.
    contas.AdicionarFintechs = false;
    conferirEdicao("sem as contas fintech");
    contas.AdicionarFintechs = true;
}
