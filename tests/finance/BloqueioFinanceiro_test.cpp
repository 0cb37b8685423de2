/*
 * Checks that the finance locks refuse a discount, surcharge or date beyond a company limit and
 * pass one within it. Each case writes switches and limits as company parameters, replaces the
 * user's rights in memory, runs the check and compares the refusal text, where an empty text means
 * it passed. Parameters and rights are reached through global accessors, so the fixture turns the
 * locks off and gives full access back after a test. A separate test turns the automatic supplier
 * invoice setting on and off.
 */
#include "FinanceServerTest.h"

#include "data/ParamItem.h"
#include "data/QueryDataSet.h"
#include "finance/BloqueioFinanceiro.h"
#include "finance/ConfiguracaoFaturaFornecedorAutomatica.h"
#include "platform/Field.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace financedemo;

namespace {

class BloqueioFinanceiro : public TFinanceServerTest
{
protected:
    void TearDown() override
    {
        if (IsSkipped())
            return;
        for (const char* p : {TBloqueioFinanceiro::BloquearAcrescimoDesconto, TBloqueioFinanceiro::BloquearDiasMovimentacao,
                              TBloqueioFinanceiro::BloquearDiasVencimento})
            definir(p, false);
        // direitos() takes full access away; without this line later tests in the same run would
        // still work with the restricted user.
        DmAutorizacao().SetFullAccess(true);
    }
    static void definir(const char* parametro, const QVariant& valor)
    {
        GetParamManager().ParamByName(QString::fromLatin1(parametro)).SetValueByCompany(EmpresaCentral, valor);
    }
    // The user's rights replaced, in memory, by none or by "Ignorar bloqueios".
    static void direitos(bool ignorarBloqueios)
    {
        TDmAutorizacao& d = DmAutorizacao();
        d.SetFullAccess(false);
        TQueryDataSet& ds = d.cdsDireitos();
        while (!ds.IsEmpty()) {
            ds.First();
            ds.Delete();
        }
        if (ignorarBloqueios) {
            ds.Append();
            ds.FieldByName(u"USUARIO_ID"_s).setAsString(d.UsuarioID());
            ds.FieldByName(u"DIREITO_ID"_s).setAsString(u"8e1cf530-b44f-43a1-91fa-d42745e86108"_s);
            ds.FieldByName(u"ACESSO_TOTAL"_s).setAsString(u"0"_s);
            ds.Post();
        }
        // The rows are test data and not edits to save, so the change log is merged and no pending
        // change remains. The refresh handler is then called by hand, because editing rows in
        // memory is not a refresh.
        ds.MergeChangeLog();
        if (ds.AfterRefresh)
            ds.AfterRefresh(ds);
    }
    // The refusal's message; empty when the check passes.
    static QString recusa(const std::function<void()>& verificacao)
    {
        // Only a validation error counts as a refusal; another exception type passes through and
        // fails the test.
        try {
            verificacao();
        } catch (const EValidationError& e) {
            return e.message();
        }
        return {};
    }
};

Currency reais(const char* texto) { return *Currency::parse(QString::fromLatin1(texto)); }

TEST_F(BloqueioFinanceiro, LimitesDeDescontoEDeDatasPelaDataDoServidor)
{
    const QDate hoje = connection().ServerDateTime().date();
    struct Caso
    {
        // Null leaves the three locks off, so even a discount of 1000 against a limit of 50 must
        // pass.
        const char* bloqueio;
        QVariant limite;
        std::function<void()> verificacao;
        QString mensagem;
    };
    // These builders delay the call, since the check runs three times per case, after parameters
    // and rights are set. The inner lambdas copy what they use and stay valid once the builder has
    // returned.
    const auto desconto = [](const char* v) { return [v] { TBloqueioFinanceiro::ValidarAcrescimoDesconto(EmpresaCentral, reais(v)); }; };
    const auto movimento = [&](int dias) { return [=] { TBloqueioFinanceiro::ValidarDataMovimentacao(EmpresaCentral, hoje.addDays(dias)); }; };
    const auto vencimento = [&](int dias) { return [=] { TBloqueioFinanceiro::ValidarDataVencimento(EmpresaCentral, hoje.addDays(dias)); }; };
    const QVariant cinquenta = QVariant::fromValue(reais("50"));
    // Limits are inclusive: with 50, a discount of 50.00 passes and 50.01 is refused; with 1 day,
    // yesterday and tomorrow pass and two days ahead is refused. A limit of zero has its own
    // message, without a number.
    const QList<Caso> casos = {
        {TBloqueioFinanceiro::BloquearAcrescimoDesconto, cinquenta, desconto("-50.00"), {}},
        {TBloqueioFinanceiro::BloquearAcrescimoDesconto, cinquenta, desconto("-50.01"), u"Não é permitido desconto maior do que R$ 50,00."_s},
        {TBloqueioFinanceiro::BloquearAcrescimoDesconto, cinquenta, desconto("50.01"), u"Não é permitido acréscimo maior do que R$ 50,00."_s},
        {TBloqueioFinanceiro::BloquearAcrescimoDesconto, QVariant::fromValue(Currency()), desconto("-0.01"), u"Não é permitido alterar o valor final."_s},
        {TBloqueioFinanceiro::BloquearAcrescimoDesconto, QVariant::fromValue(Currency()), desconto("0"), {}},
        {nullptr, cinquenta, desconto("-1000"), {}},
        {TBloqueioFinanceiro::BloquearDiasMovimentacao, 1, movimento(-1), {}},
        {TBloqueioFinanceiro::BloquearDiasMovimentacao, 1, movimento(1), {}},
        {TBloqueioFinanceiro::BloquearDiasMovimentacao, 1, movimento(2), u"Não é permitido alterar a data de movimentação em mais de 1 dia."_s},
        {TBloqueioFinanceiro::BloquearDiasMovimentacao, 3, movimento(-5), u"Não é permitido alterar a data de movimentação em mais de 3 dias."_s},
        {TBloqueioFinanceiro::BloquearDiasMovimentacao, 0, movimento(0), {}},
        {TBloqueioFinanceiro::BloquearDiasMovimentacao, 0, movimento(-1), u"Não é permitido alterar a data de movimentação."_s},
        {TBloqueioFinanceiro::BloquearDiasVencimento, 0, vencimento(1), u"Não é permitido alterar a data de vencimento."_s},
        {TBloqueioFinanceiro::BloquearDiasVencimento, 2, vencimento(2), {}},
        {nullptr, 0, vencimento(30), {}},
    };
    int i = 0;
    for (const Caso& c : casos) {
        // Just the case's own lock is on, so one left on by the previous case cannot answer for
        // it.
        for (const char* p : {TBloqueioFinanceiro::BloquearAcrescimoDesconto, TBloqueioFinanceiro::BloquearDiasMovimentacao,
                              TBloqueioFinanceiro::BloquearDiasVencimento})
            definir(p, c.bloqueio && qstrcmp(p, c.bloqueio) == 0);
        definir(TBloqueioFinanceiro::BloquearAcrescimoDescontoValor,
                c.limite.metaType().id() == qMetaTypeId<Currency>() ? c.limite : QVariant::fromValue(Currency()));
        // The metatype tells an amount limit from a day limit; the kind the case does not use is
        // set to zero, not left over.
        const QVariant dias = c.limite.metaType().id() == qMetaTypeId<Currency>() ? QVariant(0) : c.limite;
        definir(TBloqueioFinanceiro::BloquearDiasMovimentacaoValor, dias);
        definir(TBloqueioFinanceiro::BloquearDiasVencimentoValor, dias);
        direitos(false);
        EXPECT_EQ(recusa(c.verificacao), c.mensagem) << "case " << i;
        // "Ignorar bloqueios" of the user's own passes; the same refusal inside a temporary full
        // access.
        direitos(true);
        EXPECT_EQ(recusa(c.verificacao), QString()) << "case " << i;
        direitos(false);
        QString temporaria;
        DmAutorizacao().ExecuteWithFullAccess([&] { temporaria = recusa(c.verificacao); });
        EXPECT_EQ(temporaria, c.mensagem) << "case " << i;
        ++i;
    }
}

TEST_F(BloqueioFinanceiro, FaturaDeFornecedorAutomaticaLigaEDesliga)
{
    // Switching off comes last, so the setting ends disabled.
    TConfiguracaoFaturaFornecedorAutomatica::Habilitar();
    EXPECT_TRUE(TConfiguracaoFaturaFornecedorAutomatica::Habilitada());
    TConfiguracaoFaturaFornecedorAutomatica::Desabilitar();
    EXPECT_FALSE(TConfiguracaoFaturaFornecedorAutomatica::Habilitada());
}

} // namespace
