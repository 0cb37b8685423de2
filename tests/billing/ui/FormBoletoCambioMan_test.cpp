// The boleto's exchange rate of an entry in dollars: the form opens with the dollar's latest rate
// and the amount in reais; cancelling puts the entry back, and inside a boleto run it issues
// nothing.
#include "FinanceServerTest.h"
#include "FormsTestSupport.h"

#include "billing/BoletoCarneReportData.h"
#include "billing/CobrancaBoleto.h"
#include "billing/RegistrarBilling.h"
#include "billing/ui/FormBoletoCambioMan.h"
#include "billing/ui/RegistrarTelasBilling.h"
#include "data/QueryDataSet.h"
#include "finance/FinanceiroDataClient.h"
#include "forms/ui/CurrencyEdit.h"
#include "platform/ClientDataSet.h"
#include "platform/DataSetTypes.h"
#include "platform/Field.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// An open receivable of 1 500.00 dollars on the head office's Banco do Brasil wallet (latest
// dollar rate of the demo: 5).
class FormBoletoCambioManServidor : public TFinanceCadastrosServerTest
{
protected:
    // Puts one dollar entry in the database and loads it into a data module of its own, which both
    // tests then use.
    void SetUp() override
    {
        TFinanceCadastrosServerTest::SetUp();
        // The base class may have skipped the test, and then nothing below has a server to work
        // with.
        if (IsSkipped())
            return;
        // The screens are registered as well as the billing itself, because the second test
        // expects a boleto run to open the real form.
        RegistrarBilling(GetParamManager());
        RegistrarTelasBilling();
        // The key is the md5 of a fixed text, so it is the same in each run and a row left by an
        // interrupted one is simply kept. The entry starts with rate 1 and a boleto value equal to
        // its 1500 dollars.
        executarDemo("INSERT INTO financeiro (financeiro_id, empresa_id, descricao, vencimento, emissao, valor, valor_final, "
                     "movimento, pessoa_id, numero, cancelado, moeda, boleto_cambio, boleto_valor, boleto_numero, conta_boleto_id) "
                     "SELECT md5('cambio-boleto')::uuid::text, '6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11', 'Pacote em dólar', "
                     "DATE '2027-03-10', DATE '2026-12-18', 1500, 1500, 'C', pessoa_id, '9700001', '0', 'USD', 1, 1500, 97001, "
                     "'d9e3f5a7-2a4b-4c8d-8e1f-3a4b5c6d7e01' FROM pessoa ORDER BY nome LIMIT 1 ON CONFLICT DO NOTHING");
        id = valorDemo("SELECT md5('cambio-boleto')::uuid::text");
        financeiro = moduloFinanceiro();
        TQueryDataSet& cds = *financeiro->cdsFinanceiro;
        // Added before opening, so that this entry alone is loaded and is the current record.
        cds.AddCondition(financeiro->FINANCEIRO_ID, QStringList{id});
        cds.Open();
        // The insert writes just the financeiro row and gives it no categories, so their
        // validation is switched off.
        financeiro->setNaoValidarCategorias(true);
    }
    void TearDown() override
    {
        // The data module goes first, then the row it had loaded, and the base class last.
        financeiro.reset();
        if (!IsSkipped())
            executarDemo("DELETE FROM financeiro WHERE financeiro_id = md5('cambio-boleto')::uuid::text");
        TFinanceCadastrosServerTest::TearDown();
    }

    QString id;
    std::unique_ptr<TDmFinanceiro> financeiro;
};

} // namespace

TEST_F(FormBoletoCambioManServidor, CambioPreenchidoConfirmadoOuDesfeito)
{
    // What the entry in memory must hold afterwards. Confirming takes the rate 5 and gives 1500 ×
    // 5 = 7500; cancelling leaves rate 1 and 1500.
    struct Caso
    {
        bool confirmar;
        double cambio;     // in the entry afterwards
        const char* valor; // BOLETO_VALOR afterwards
    };
    // The order matters, since both cases work on the same loaded entry. Cancelling comes first
    // and must put it back, so that confirming starts again from 1 and 1500.
    for (const Caso c : {Caso{false, 1.0, "1500"}, Caso{true, 5.0, "7500"}}) {
        SCOPED_TRACE(c.confirmar);
        QString titulo, cambioMostrado, valorMostrado;
        // The texts are copied out before the form is closed, because it can no longer be asked
        // once the modal call returns.
        AoAbrirModal([&](QWidget* w) {
            auto* f = qobject_cast<TFormBoletoCambioMan*>(w);
            ASSERT_TRUE(f) << w->metaObject()->className();
            titulo = f->windowTitle();
            cambioMostrado = f->EditCambio()->text();
            valorMostrado = f->EditValor()->text();
            if (c.confirmar)
                f->ActionOkExecute();
            else
                f->ActionCancelarExecute();
        });
        EXPECT_EQ(TFormBoletoCambioMan::EditarCambioBoleto(*financeiro), c.confirmar);
        EXPECT_EQ(titulo, u"Câmbio Boleto"_s);
        // Both cases see the filled-in rate and amount, since the form proposes them on opening,
        // before the user decides. The number of decimals shown is left open.
        EXPECT_TRUE(cambioMostrado.startsWith(u"5,"_s)) << cambioMostrado.toStdString();
        EXPECT_TRUE(valorMostrado.contains(u"7.500,00"_s)) << valorMostrado.toStdString();
        EXPECT_DOUBLE_EQ(financeiro->BOLETO_CAMBIO->AsFloat(), c.cambio);
        EXPECT_EQ(financeiro->BOLETO_VALOR->AsCurrency(), *Currency::parse(QString::fromLatin1(c.valor)));
        // The form leaves the apply to the run.
        EXPECT_EQ(valorDemo("SELECT boleto_cambio::numeric(10,2) FROM financeiro WHERE financeiro_id = "
                            "md5('cambio-boleto')::uuid::text"),
                  u"1.00"_s);
    }
}

// Inside a run the form is the screens' own; cancelling it stops the run with nothing issued.
TEST_F(FormBoletoCambioManServidor, CanceladoNaEmissaoNadaEmite)
{
    // The fake authorization grants one permission for one company, written as permission, "|" and
    // company. It is what the run needs to get as far as the exchange form.
    financeiro->setAutorizacao(std::make_shared<TAutorizacaoFalsa>(
        QSet<QString>{QString::fromLatin1(TCobrancaBoleto::PermissaoImprimirBoleto) + u'|' + financedemo::EmpresaCentral}));
    TCobrancaBoleto cobranca;
    cobranca.Configurar(*financeiro, TTipoImpressaoCobranca::ticBoleto);
    bool aberto = false;
    // Notes whether the window was the exchange form, then cancels it. Without that note an abort
    // for some other reason would look like success.
    AoAbrirModal([&](QWidget* w) {
        aberto = qobject_cast<TFormBoletoCambioMan*>(w) != nullptr;
        static_cast<TFormBaseEditDx*>(w)->ActionCancelarExecute();
    });
    // The cancelled form surfaces as EAbort, which ends the run without an error message.
    EXPECT_THROW(cobranca.GerarBoletos({id}), EAbort);
    EXPECT_TRUE(aberto);
    EXPECT_TRUE(cobranca.Boletos().cdsBoletos->IsEmpty());
    // The two columns are joined into one text: "0" for not issued and "1.00" for the untouched
    // rate, so a single comparison covers both.
    EXPECT_EQ(valorDemo("SELECT boleto_emitido || '|' || boleto_cambio::numeric(10,2) FROM financeiro WHERE financeiro_id = "
                        "md5('cambio-boleto')::uuid::text"),
              u"0|1.00"_s);
}
