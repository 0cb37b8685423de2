/*
 * Turns the current entry into one boleto request item. It refuses an entry that lacks a number,
 * an account or a payer, places the payer and account cursors on that entry's records, reads the
 * holder and guarantor, charges the fee if due and only then copies the values. The copy reads
 * whatever records the cursors stand on, so the positioning must stay ahead of it. Holder and
 * guarantor clients are kept between calls, which spares queries when entries share an account.
 */
#include "billing/ConfiguradorBoleto.h"

#include "billing/FinanceiroBoleto.h"
#include "billing/ZinvoBancosUtils.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/CobrancaConsts.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "platform/Field.h"
#include "registers/PessoaDataClient.h"

#include <cstdlib>

using namespace Qt::StringLiterals;

// Without an account client the shared lookup is used, and ObterBoleto then moves that lookup's
// cursor.
TConfiguradorBoleto::TConfiguradorBoleto(TDmFinanceiro& Financeiro, TDmPessoaClient& Sacado,
                                         TDmContaCobrancaClient* ContaCobranca)
    : FFinanceiro(Financeiro),
      FContaCobranca(ContaCobranca ? *ContaCobranca : *GetLookup().Obter<TDmContaCobrancaClient>()),
      FSacado(Sacado)
{
}

TConfiguradorBoleto::~TConfiguradorBoleto() = default;

TConfiguradorBoleto::TPessoa TConfiguradorBoleto::pessoa(std::unique_ptr<TDmPessoaClient>& Cliente, const QString& Id)
{
    // An account may have no guarantor: an empty id gives a blank person without a query.
    if (Id.isEmpty())
        return {};
    // The client is replaced only when the id changes: for accounts whose holders are A, A, B, two
    // queries are made. Holder and guarantor have separate clients, so neither pushes the other
    // out.
    if (!Cliente || Cliente->PESSOA_ID->AsString() != Id) {
        Cliente.reset(TCustomDM::Criar<TDmPessoaClient>());
        TQueryDataSet& p = *Cliente->cdsPessoa;
        p.AddCondition(Cliente->PESSOA_ID, QStringList{Id});
        p.Open();
    }
    // An id that finds nobody gives blank texts, not an error.
    if (Cliente->cdsPessoa->IsEmpty())
        return {};
    return {Cliente->RazaoSocialOuNome().trimmed(), Cliente->Documento().trimmed(), Cliente->EnderecoCompleto()};
}

TBoletoVO TConfiguradorBoleto::ObterBoleto()
{
    TDmFinanceiro& f = FFinanceiro;
    TDmContaCobrancaClient& c = FContaCobranca;
    // Always throws, so the code after each call can rely on the condition just tested.
    const auto recusar = [&f](const QString& Falta) {
        throw EValidationError(u"Não é possível emitir o boleto de %1: %2."_s.arg(f.PESSOA_NOME->AsString(), Falta));
    };
    if (f.NUMERO->AsString().trimmed().isEmpty())
        recusar(u"lançamento sem número"_s);
    if (f.CONTA_BOLETO_ID->AsString().isEmpty())
        recusar(u"sem conta para boleto"_s);
    // Active is tested first, so that Locate is not tried on a closed dataset; the cursor stays on
    // the payer for the fee test below.
    if (!FSacado.cdsPessoa->Active() || !FSacado.cdsPessoa->Locate(u"PESSOA_ID"_s, f.PESSOA_ID->AsString()))
        recusar(u"pagador não encontrado"_s);
    // The shared lookup may not have been opened yet by anyone else.
    if (!c.cds->Active())
        c.OpenLookups();
    c.cds->FindRecordByPK(f.CONTA_BOLETO_ID->AsString());

    const TPessoa titular = pessoa(FTitular, c.TITULAR_ID->AsString());
    const TPessoa avalista = pessoa(FAvalista, c.AVALISTA_ID->AsString());

    // The fee goes on once, before the first issue of a boleto the bank has not registered.
    if (f.BOLETO_EMITIDO->AsString() != u"1"_s && !f.BoletoRegistrado() && FSacado.CobrarTaxaBoleto())
        TFinanceiroBoleto::ConfigurarBoleto(f, c.TAXA_BOLETO->AsCurrency(),
                                            TFinanceiroBoleto::oeCobrarTaxaBoleto | TFinanceiroBoleto::oeApplyUpdates);
    // A number of zero counts as no number; this is tested after the fee step.
    if (f.BOLETO_NUMERO->AsInteger() == 0)
        recusar(u"boleto sem número"_s);
    // The fee's apply may have moved the payers; the item is read from the entry's own.
    FSacado.cdsPessoa->Locate(u"PESSOA_ID"_s, f.PESSOA_ID->AsString());

    // These flags travel as the letters S and N, not as booleans.
    const auto sn = [](TField* Campo) { return Campo->AsBoolean() ? u"S"_s : u"N"_s; };
    TBoletoVO b;
    b.id = f.FINANCEIRO_ID->AsString();
    b.codigo_banco = c.BANCO_NUMERO->AsString().trimmed();
    b.codigo_ceb = c.CODIGO_CEB->AsString().trimmed();
    b.cedente = titular.Nome;
    b.cedente_endereco = titular.Endereco;
    b.documento_cedente = titular.Documento;
    b.sacado = FSacado.RazaoSocialOuNome().trimmed();
    b.sacado_documento = FSacado.Documento().trimmed();
    b.sacado_endereco = FSacado.EnderecoCompleto();
    // An entry with no value set apart for its boleto charges its final value.
    b.valor = f.BOLETO_VALOR->AsCurrency() > Currency() ? f.BOLETO_VALOR->AsCurrency() : f.VALOR_FINAL->AsCurrency();
    b.agencia = c.AGENCIA->AsString().trimmed();
    b.conta_corrente = c.CONTA_NUMERO->AsString().trimmed();
    b.carteira = c.CARTEIRA->AsString().trimmed();
    b.convenio = c.CONVENIO->AsString().trimmed();
    b.variacao = c.VARIACAO->AsString().trimmed();
    b.especie_documento = c.ESPECIE_DOCUMENTO->AsString().trimmed();
    // The sign is dropped: -1234 and 1234 both give "1234". Widening to 64 bits first keeps the
    // absolute value in range even for the lowest 32-bit number.
    b.boleto_numero = QString::number(std::llabs(qint64(f.BOLETO_NUMERO->AsInteger())));
    b.data_documento = f.EMISSAO->AsDate();
    b.data_vencimento = f.VENCIMENTO->AsDate();
    b.instrucoes_boleto = c.INSTRUCOES_BOLETO->AsString().trimmed();
    b.local_pagamento = c.LOCAL_PAGAMENTO->AsString().trimmed();
    b.multa_atraso = c.MULTA_ATRASO->AsCurrency();
    b.juros_dia_mes = c.JUROS_ATRASO->AsCurrency();
    b.dias_protesto = QString::number(c.DIAS_PROTESTO->AsInteger());
    b.banco_emite_boleto = sn(c.BANCO_EMITE_BOLETO);
    b.banco_gera_nosso_numero = sn(c.BANCO_GERA_NUMERO);
    b.aceite = c.ACEITE->AsString().trimmed();
    // The account's number is sent as it stands; nothing here raises it.
    b.numero_ultima_remessa = QString::number(c.ULTIMA_REMESSA->AsInteger());
    b.outras_configuracoes = TZinvoBancosUtils::FormatarConfiguracao(c.OUTRAS_CONFIGURACOES->AsString());
    // Both guarantor fields are empty when the account names none.
    b.avalista = avalista.Nome;
    b.avalista_documento = avalista.Documento;
    b.documento = f.DocumentoBoletoRemessa();
    b.demonstrativo = f.BOLETO_DEMONSTRATIVO->AsString();
    return b;
}
