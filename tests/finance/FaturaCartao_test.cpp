/*
 * Checks how card invoices are dated, found and protected. A purchase date is turned into a due
 * date from the card's closing and due days, that due date leads to an open invoice past a settled
 * one, and edits to a stored invoice are refused. The first two cases feed the days in through
 * TVencimentosTeste and need no stored invoices. The last two read the demo customer's invoices
 * from the local server, whose dates move with the current month, so expectations are computed
 * from today.
 */
#include "FinanceServerTest.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/ContaDataClient.h"
#include "finance/FaturaCartaoFaturasDataClient.h"
#include "finance/FaturaCartaoVencimentosDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/ValidadorFaturaCartaoCredito.h"
#include "registers/RegistrarRegisters.h"
#include "support/AutorizacaoFalsa.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace financedemo;

namespace {

QDate fcData(const char* texto) { return QDate::fromString(QString::fromLatin1(texto), u"yyyy-MM-dd"_s); }

// Lets the database compute the md5 of chave as a uuid, the form in which the demo invoices get
// their ids, so a case names a row by its key. The key goes into the SQL text as it is and must
// hold no quote.
QString fcDemo(const char* chave)
{
    return valorDemo("SELECT md5('" + QByteArray(chave) + "')::uuid::text");
}

class FaturaCartao : public TFinanceCadastrosServerTest
{
};

// A due-date client of one card account whose days the case gives.
struct TVencimentosTeste
{
    // The days are captured by value because the callbacks run after the constructor has returned.
    // They ignore the account id, so the same client also answers for a second account.
    TVencimentosTeste(int fechamento, int vencimento) : dm(TCustomDM::Criar<TDmFaturaCartaoVencimentos>())
    {
        dm->DiaFechamento = [fechamento](const QString&) { return fechamento; };
        dm->DiaVencimento = [vencimento](const QString&) { return vencimento; };
    }
    std::unique_ptr<TDmFaturaCartaoVencimentos> dm;
};

TEST_F(FaturaCartao, VencimentoDaCompraPeloFechamentoEVencimentoDoCartao)
{
    struct Caso
    {
        int fechamento, vencimento;
        const char* compra;
        const char* esperado;
    };
    // The closing day still belongs to the cycle it closes. With 25/5, a purchase on 25 March
    // closes that day and falls due on 5 April, while one on 26 March waits for 25 April and falls
    // due on 5 May. With 3/10 the due day comes after the closing day, so 3 March is due in the
    // same month, on the 10th.
    const Caso casos[] = {
        {25, 5, "2025-03-10", "2025-04-05"},  {25, 5, "2025-03-25", "2025-04-05"}, {25, 5, "2025-03-26", "2025-05-05"},
        {3, 10, "2025-03-02", "2025-03-10"},  {3, 10, "2025-03-03", "2025-03-10"}, {3, 10, "2025-03-04", "2025-04-10"},
        {10, 20, "2025-03-05", "2025-03-20"}, {10, 20, "2025-03-15", "2025-04-20"},
        // Due day 31: February's invoice falls due on its last day.
        {20, 31, "2025-02-10", "2025-02-28"}, {20, 31, "2024-02-10", "2024-02-29"}, {20, 31, "2025-01-25", "2025-02-28"},
        {25, 5, "2025-12-26", "2026-02-05"},
    };
    for (const Caso& c : casos) {
        TVencimentosTeste v(c.fechamento, c.vencimento);
        EXPECT_EQ(v.dm->ProximoVencimentoCartao(u"cartao"_s, fcData(c.compra)), fcData(c.esperado))
            << c.fechamento << "/" << c.vencimento << " " << c.compra;
    }
    // Only the month of the given date counts: 2 April gives 30 April, because day 31 is cut to
    // the month's length, and 31 May stays as it is.
    TVencimentosTeste v(20, 31);
    EXPECT_EQ(v.dm->VencimentoFaturaNoMes(u"cartao"_s, fcData("2025-04-02")), fcData("2025-04-30"));
    EXPECT_EQ(v.dm->VencimentoFaturaNoMes(u"cartao"_s, fcData("2025-05-31")), fcData("2025-05-31"));
}

TEST_F(FaturaCartao, ProximaFaturaEmAbertoPulaSoAFaturaDaPropriaCompra)
{
    TVencimentosTeste v(25, 5);
    std::unique_ptr<TDmFaturaCartaoFaturas> faturas(TCustomDM::Criar<TDmFaturaCartaoFaturas>());
    // Opened without rows, so the search knows just the invoices inserted below.
    faturas->cds->OpenEmpty();
    const QString conta = u"cartao"_s;
    // Nothing known yet: the purchase's own invoice, to be created.
    TFatura f = faturas->ProximaFaturaEmAberto(conta, *v.dm, fcData("2025-03-10"));
    EXPECT_TRUE(f.ID.isEmpty());
    EXPECT_EQ(f.Vencimento, fcData("2025-04-05"));

    faturas->InserirFatura(u"abril"_s, conta, fcData("2025-04-05"));
    faturas->InserirFatura(u"maio"_s, conta, fcData("2025-05-05"));
    faturas->InserirFatura(u"abril-outro-cartao"_s, u"outro"_s, fcData("2025-04-05"));
    EXPECT_EQ(faturas->ProximaFaturaEmAberto(conta, *v.dm, fcData("2025-03-10")).ID, u"abril"_s);
    // FaturaID needs both the account and the exact due date to match, and answers an empty id
    // when no invoice does.
    EXPECT_EQ(faturas->FaturaID(conta, fcData("2025-05-05")), u"maio"_s);
    EXPECT_EQ(faturas->FaturaID(conta, fcData("2025-06-05")), QString());

    // Settling leaves the data set read-only, yet the same method must still work on it for the
    // May invoice below.
    faturas->AtualizarLiquidacaoFaturaAtual(u"abril"_s, fcData("2025-04-05"));
    EXPECT_TRUE(faturas->cds->ReadOnly());
    f = faturas->ProximaFaturaEmAberto(conta, *v.dm, fcData("2025-03-10"));
    EXPECT_EQ(f.ID, u"maio"_s);
    EXPECT_EQ(f.Vencimento, fcData("2025-05-05"));
    // Another card's invoice of the same month is no concern of this one.
    EXPECT_EQ(faturas->ProximaFaturaEmAberto(u"outro"_s, *v.dm, fcData("2025-03-10")).ID, u"abril-outro-cartao"_s);

    // Just one settled invoice may be skipped. The March purchase belongs to April, April is
    // settled, and the next one, May, is settled too, so the search raises and names May instead
    // of going on to June.
    faturas->AtualizarLiquidacaoFaturaAtual(u"maio"_s, fcData("2025-05-05"));
    EXPECT_EQ(mensagemFinanceira([&] { faturas->ProximaFaturaEmAberto(conta, *v.dm, fcData("2025-03-10")); }),
              u"A Fatura do mês 05/25 já está liquidada, não é possível incluir parcelas."_s);
    // A purchase of April's cycle whose own (May) invoice is settled goes on to June, not yet made.
    f = faturas->ProximaFaturaEmAberto(conta, *v.dm, fcData("2025-04-10"));
    EXPECT_TRUE(f.ID.isEmpty());
    EXPECT_EQ(f.Vencimento, fcData("2025-06-05"));
    // The settlement stays here: nothing waits to be sent.
    EXPECT_TRUE(mensagemFinanceira([&] { faturas->cds->Append(); }).size() > 0);
}

TEST_F(FaturaCartao, FaturasDoCartaoDeDemonstracaoNoServidor)
{
    // Declared before vencimentos, which receives its raw pointer, so that it is destroyed after
    // it.
    std::unique_ptr<TDmConta> contas(TDmConta::Clonar(nullptr));
    std::unique_ptr<TDmFaturaCartaoVencimentos> vencimentos(TCustomDM::Criar<TDmFaturaCartaoVencimentos>());
    vencimentos->SetContaLookup(contas.get());
    vencimentos->AbrirFaturas(ContaCartaoCorporativo);
    ASSERT_EQ(vencimentos->cds->RecordCount(), 3);
    const QString liquidada = fcDemo("financeiro-demo-fatura-cartao--1");
    const QString atual = fcDemo("financeiro-demo-fatura-cartao-0");
    // First day of the current month; adding 4 days gives the 5th, the card's due day, whatever
    // month the test runs in.
    const QDate inicioMes(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    EXPECT_TRUE(vencimentos->FaturaLiquidada(liquidada));
    EXPECT_FALSE(vencimentos->FaturaLiquidada(atual));
    // An unknown id simply counts as not settled here, whereas VencimentoFatura raises for the
    // same id below.
    EXPECT_FALSE(vencimentos->FaturaLiquidada(u"00000000-0000-0000-0000-000000000000"_s));
    EXPECT_EQ(vencimentos->VencimentoFatura(atual), inicioMes.addDays(4));
    EXPECT_TRUE(vencimentos->FaturaExiste(inicioMes.addMonths(1).addDays(4)));
    EXPECT_FALSE(vencimentos->FaturaExiste(inicioMes.addMonths(2).addDays(4)));
    EXPECT_TRUE(mensagemFinanceira([&] { vencimentos->VencimentoFatura(u"00000000-0000-0000-0000-000000000000"_s); })
                    .startsWith(u"Registro não encontrado"_s));
    // The corporate card closes on the 25th and falls due on the 5th.
    EXPECT_EQ(vencimentos->ProximoVencimentoCartao(ContaCartaoCorporativo, inicioMes.addDays(25)),
              inicioMes.addMonths(2).addDays(4));

    std::unique_ptr<TDmFaturaCartaoFaturas> faturas(TCustomDM::Criar<TDmFaturaCartaoFaturas>());
    // The conditions must be joined by OR: one invoice cannot belong to both accounts, so AND
    // would find nothing.
    faturas->cds->DefaultOperator = qoOR;
    faturas->cds->AddCondition(faturas->CONTA_ID, qcEqual, ContaCartaoCorporativo);
    faturas->cds->AddCondition(faturas->CONTA_ID, qcEqual, ContaCartaoPraia);
    faturas->cds->Open();
    ASSERT_EQ(faturas->cds->RecordCount(), 3);
    EXPECT_EQ(faturas->VENCIMENTO->AsDate(), inicioMes.addMonths(-1).addDays(4));
    // A purchase of the settled invoice's cycle goes to this month's.
    const TFatura f = faturas->ProximaFaturaEmAberto(ContaCartaoCorporativo, *vencimentos, inicioMes.addMonths(-2).addDays(9));
    EXPECT_EQ(f.ID, atual);
    EXPECT_EQ(f.Vencimento, inicioMes.addDays(4));
}

TEST_F(FaturaCartao, FaturaGravadaRecusaAlteracoesAMao)
{
    std::unique_ptr<TDmFinanceiro> dm = moduloFinanceiro();
    dm->AbrirComCategoriasEMovimentacoes(fcDemo("financeiro-demo-fatura-cartao-0"));
    ASSERT_TRUE(dm->IsFaturaCartao());
    // Pairs the expected message with the edit that causes it; an empty message marks an edit that
    // is allowed.
    const std::pair<const char*, std::function<void()>> casos[] = {
        {"Não é possível excluir ou restaurar faturas de cartão de crédito.", [&] { dm->CANCELADO->setAsString(u"1"_s); }},
        {"Não é permitido alterar o vencimento de uma fatura de cartão de crédito.",
         [&] { dm->VENCIMENTO->setAsDate(dm->VENCIMENTO->AsDate().addDays(1)); }},
        {"Não é possível alterar a empresa de uma fatura de cartão de crédito.",
         [&] { dm->EMPRESA_ID->setAsString(EmpresaPraia); }},
        {"Não é possível alterar o valor final de uma fatura de cartão de crédito.\r\nPara efetuar um pagamento parcial, "
         "informe o valor pago adicionando movimentações.",
         [&] { dm->VALOR_FINAL->setAsCurrency(dm->VALOR_FINAL->AsCurrency() + Currency::fromUnits(1)); }},
        {"", [&] { dm->DESCRICAO->setAsString(u"Fatura de março"_s); }},
    };
    // The validator and the entry's full validation must give the same message, which shows that
    // the second applies the card rules too. Cancel restores the stored values, so one case's edit
    // does not reach the next.
    for (const auto& [mensagem, alterar] : casos) {
        dm->cdsFinanceiro->Edit();
        alterar();
        EXPECT_EQ(mensagemFinanceira([&] { TValidadorFaturaCartaoCredito::Validar(*dm); }), QString::fromUtf8(mensagem));
        EXPECT_EQ(mensagemFinanceira([&] { dm->ValidarDadosLancamento(); }), QString::fromUtf8(mensagem));
        dm->cdsFinanceiro->Cancel();
    }
    // A new card invoice takes any due date.
    dm->cdsFinanceiro->Append();
    dm->TIPO->setAsString(u"fatura_cartao_credito"_s);
    dm->VENCIMENTO->setAsDate(fcData("2031-07-31"));
    EXPECT_EQ(mensagemFinanceira([&] { TValidadorFaturaCartaoCredito::Validar(*dm); }), QString());
    dm->cdsFinanceiro->Cancel();
}

} // namespace
