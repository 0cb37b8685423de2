/*
 * Holds the steps shared by the boleto back-ends: opening the persons involved, marking an entry
 * as issued and choosing the boleto's value. The last two work on the current entry of the finance
 * dataset, so the caller must locate it first.
 */
#include "billing/BaseCobrancaBancos.h"

#include "data/QueryDataSet.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "platform/Field.h"
#include "registers/PessoaDataClient.h"
#include "shell/AutorizacaoDataClient.h"

using namespace Qt::StringLiterals;

TBaseCobrancaBancos::TBaseCobrancaBancos(TDmFinanceiro& Financeiro, TTipoImpressaoCobranca Tipo,
                                         TDmContaCobrancaClient& ContaCobranca, TDmBoleto& Boletos)
    : FFinanceiro(Financeiro), FTipo(Tipo), FContaCobranca(ContaCobranca), FBoleto(Boletos)
{
}

TBaseCobrancaBancos::~TBaseCobrancaBancos() = default;

bool TBaseCobrancaBancos::GerarBoletos(const QStringList& KeyList)
{
    AbrirSacadoCedente(KeyList);
    return false;
}

void TBaseCobrancaBancos::AbrirSacadoCedente(const QStringList& KeyList)
{
    // The loop below moves the finance cursor and leaves it where the last id put it.
    TQueryDataSet& cds = *FFinanceiro.cdsFinanceiro;
    QStringList pessoas, titulares;
    // Skips empty and repeated ids, so entries that share a payer ask for that person once.
    const auto juntar = [](QStringList& Lista, const QString& Id) {
        if (!Id.isEmpty() && !Lista.contains(Id))
            Lista << Id;
    };
    for (const QString& id : KeyList) {
        cds.Locate(u"FINANCEIRO_ID"_s, id);
        juntar(pessoas, FFinanceiro.PESSOA_ID->AsString());
        if (FContaCobranca.cds->Locate(u"CONTA_COBRANCA_ID"_s, FFinanceiro.CONTA_BOLETO_ID->AsString()))
            juntar(titulares, FContaCobranca.TITULAR_ID->AsString());
    }
    // The old module is dropped before the empty check, so a run without ids leaves null and not
    // the persons of an earlier run.
    const auto abrir = [](std::unique_ptr<TDmPessoaClient>& Pessoas, const QStringList& Ids) {
        Pessoas.reset();
        if (Ids.isEmpty())
            return;
        Pessoas.reset(TCustomDM::Criar<TDmPessoaClient>());
        TQueryDataSet& p = *Pessoas->cdsPessoa;
        p.AddCondition(Pessoas->PESSOA_ID, Ids);
        p.Open();
    };
    abrir(FSacado, pessoas);
    abrir(FCedente, titulares);
}

void TBaseCobrancaBancos::AtualizarDadosBoletoFinanceiro(const QString& NossoNumero)
{
    TDmFinanceiro& f = FFinanceiro;
    DmAutorizacao().ExecuteWithFullAccess([&] {
        // An issued entry that gets another number is updated but not counted; only a first issue
        // raises the counter.
        const bool emitido = f.BOLETO_EMITIDO->AsString() == u"1"_s;
        if (emitido && f.BOLETO_NOSSO_NUMERO->AsString() == NossoNumero)
            return; // a reprint writes nothing
        f.cdsFinanceiro->Edit();
        f.BOLETO_NOSSO_NUMERO->setAsString(NossoNumero);
        if (!emitido) {
            f.BOLETO_EMITIDO->setAsString(u"1"_s);
            ++FQtBoletosEmitidos;
        }
        // Posts to the dataset only; applying the update is left to the caller.
        f.cdsFinanceiro->Post();
    });
}

Currency TBaseCobrancaBancos::ValorBoleto() const
{
    // A BOLETO_VALOR of 0.00 with a VALOR_FINAL of 150.00 gives 150.00; a BOLETO_VALOR of 120.00
    // gives 120.00.
    const Currency boleto = FFinanceiro.BOLETO_VALOR->AsCurrency();
    return boleto > Currency() ? boleto : FFinanceiro.VALOR_FINAL->AsCurrency();
}
