/*
 * Issues boletos through a REST service and turns its answers into rows of the boleto dataset. A
 * run opens the payers, checks the permission, builds one request from all the entries, sends it,
 * and then matches each answer to its entry by id. Numbers that came back are written to the
 * entries and saved together, even when other items failed; the first failure is thrown only at
 * the end. Most steps read the current record of the finance, person and account datasets, so the
 * cursors must be placed before each of them.
 */
#include "billing/BaseCobrancaBoletoZinvoBancos.h"

#include "billing/BoletoCarneReportData.h"
#include "billing/CobrancaBoletoPJBank.h"
#include "billing/ConfiguradorBoleto.h"
#include "billing/FormatadorDadosBoleto.h"
#include "billing/ZinvoBancosRESTClient.h"
#include "data/Analytics.h"
#include "data/AutorizacaoIntf.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/BancoDataClient.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"
#include "registers/PessoaDataClient.h"
#include "shell/AutorizacaoDataClient.h"

#include <QScopeGuard>
#include <QSet>

using namespace Qt::StringLiterals;

TBaseCobrancaBoletoZinvoBancos::TBaseCobrancaBoletoZinvoBancos(TDmFinanceiro& Financeiro, TTipoImpressaoCobranca Tipo,
                                                               TDmContaCobrancaClient& ContaCobranca, TDmBoleto& Boletos)
    : TBaseCobrancaBancos(Financeiro, Tipo, ContaCobranca, Boletos),
      FZinvoBancosRESTClient(std::make_unique<TZinvoBancosRESTClient>())
{
    // Installs the client's own error check as its error handler.
    FZinvoBancosRESTClient->SetOnErro(&TZinvoBancosRESTClient::VerificarErros);
}

TBaseCobrancaBoletoZinvoBancos::~TBaseCobrancaBoletoZinvoBancos() = default;

bool TBaseCobrancaBoletoZinvoBancos::GerarBoletos(const QStringList& KeyList)
{
    // The answer is ignored: the base is called for the payers and beneficiaries it opens.
    TBaseCobrancaBancos::GerarBoletos(KeyList);
    TDmFinanceiro& f = FFinanceiro;
    TQueryDataSet& cds = *f.cdsFinanceiro;
    // Also stops an empty KeyList, which yields no payers, before back() is called on it.
    if (!FSacado)
        throw EValidationError(u"Não é possível emitir o boleto de %1: pagador não encontrado."_s.arg(
            f.PESSOA_NOME->AsString()));
    // The run stands on the entry of the last id; a first issue needs "Gerar boletos".
    cds.Locate(u"FINANCEIRO_ID"_s, KeyList.back());
    if (f.BOLETO_EMITIDO->AsString() != u"1"_s) {
        // Each company is asked about once: entries of companies A, B and A check A and B. The
        // loop ends on the last id, so the cursor is back where it was.
        QStringList empresas;
        for (const QString& id : KeyList) {
            cds.Locate(u"FINANCEIRO_ID"_s, id);
            if (!empresas.contains(f.EMPRESA_ID->AsString()))
                empresas << f.EMPRESA_ID->AsString();
        }
        for (const QString& empresa : empresas)
            if (!f.Autorizacao()->HasPermission(QString::fromLatin1(TCobrancaBoletoPJBank::PermissaoGerarBoletos), empresa))
                throw EValidationError(u"Você não tem permissão para gerar boletos."_s);
    }

    QString falha;
    // Full access starts only after the permission check above, which has to judge the user's own
    // rights.
    DmAutorizacao().ExecuteWithFullAccess([&] {
        // The request: the run's entries in the dataset's order.
        FListaBoletos.boletos.clear();
        {
            const QVariant atual = f.FINANCEIRO_ID->Value();
            // Puts the cursor back however the block ends. The exception is swallowed because one
            // leaving a scope guard's destructor would end the program.
            const auto voltar = qScopeGuard([&] {
                try {
                    cds.Locate(u"FINANCEIRO_ID"_s, atual);
                } catch (const std::exception&) {
                }
            });
            // A set makes the lookup quick and drops repeated ids, so no entry is requested twice.
            const QSet<QString> ids(KeyList.begin(), KeyList.end());
            TConfiguradorBoleto configurador(f, *FSacado, &FContaCobranca);
            // The ids are collected before any boleto is built, so the walk is over when the
            // cursor starts to move. With dataset order 3, 5, 7 and KeyList 7, 3, the request
            // holds 3 and then 7.
            QStringList ordem;
            for (cds.First(); !cds.Eof(); cds.Next())
                if (ids.contains(f.FINANCEIRO_ID->AsString()))
                    ordem << f.FINANCEIRO_ID->AsString();
            // Charging a fee applies the entry and may move the cursor: each is located anew.
            for (const QString& id : ordem) {
                cds.Locate(u"FINANCEIRO_ID"_s, id);
                FListaBoletos.boletos.append(configurador.ObterBoleto());
            }
        }

        FRetornos = FZinvoBancosRESTClient->EmitirBoletos(FListaBoletos);
        // Leaves only the lambda: no entry is written, falha stays empty and the method still
        // answers from the issued counter.
        if (!FRetornos)
            return;
        // What the service registered is kept even when another item of the answer failed: it
        // is not registered (nor charged) twice on the next try.
        for (const TBoletoVO& pedido : FListaBoletos.boletos) {
            // Places the entry, its payer and its billing account together, because the two calls
            // at the end of the loop read all three as current records.
            cds.Locate(u"FINANCEIRO_ID"_s, pedido.id);
            FSacado->cdsPessoa->Locate(u"PESSOA_ID"_s, f.PESSOA_ID->AsString());
            FContaCobranca.cds->FindRecordByPK(f.CONTA_BOLETO_ID->AsString());
            // Matched by id, not by position, so the service may answer in another order. The
            // pointer stays valid because FRetornos is a member and is not changed in the loop.
            const TRetornoBoletoVO* retorno = nullptr;
            for (const TRetornoBoletoVO& r : FRetornos->boletos)
                if (r.id == pedido.id) {
                    retorno = &r;
                    break;
                }
            // Three cases count as failure: no answer for the id, an answer with an error text,
            // and an answer without boleto data.
            QString erro;
            if (!retorno)
                erro = u"O retorno referente ao boleto %1 não foi encontrado."_s.arg(pedido.boleto_numero);
            else if (!retorno->error.isEmpty())
                erro = u"Erro ao emitir boletos.|"_s + retorno->error;
            else if (!retorno->boleto)
                erro = u"O retorno referente ao boleto %1 não foi encontrado."_s.arg(pedido.boleto_numero);
            // Only the first error is kept, and the loop goes on. If the second of three items
            // fails, the first and third are still numbered and get their rows.
            if (!erro.isEmpty()) {
                if (falha.isEmpty())
                    falha = erro;
                continue;
            }
            AtualizarDadosBoletoFinanceiro(retorno->boleto->nosso_numero_boleto);
            adicionarLinha(*retorno->boleto);
        }
        // Reprints with unchanged numbers leave no changes, so nothing is applied. When the save
        // fails, the pending edits and the new rows are both discarded, so no boleto is printed
        // with a number its entry does not hold.
        if (cds.ChangeCount() > 0 && !f.ApplyUpdates()) {
            cds.CancelUpdates();
            FBoleto.cdsBoletos->EmptyDataSet();
            throw EValidationError(u"Erro ao gravar o nosso número do boleto."_s);
        }
    });

    // Reprints alone are not tracked, since the counter only rises on a first issue.
    if (FQtBoletosEmitidos > 0 && !FBoleto.cdsBoletos->IsEmpty()) {
        TClientDataSet& b = *FBoleto.cdsBoletos;
        // Bank and portfolio are taken from the last row, although the count covers every first
        // issue.
        b.Last();
        const QString detalhes = u"Banco: %1 Carteira: %2"_s.arg(b.FieldByName(u"BANCO_CONTA"_s).AsString(),
                                                                 b.FieldByName(u"CARTEIRA"_s).AsString());
        if (OnTrackEvent)
            OnTrackEvent(u"Boletos Emitidos"_s, u"Zinvo Bancos"_s, FQtBoletosEmitidos, detalhes);
        else
            GetAnalytics().TrackEvent(u"Boletos Emitidos"_s, u"Zinvo Bancos"_s, FQtBoletosEmitidos, detalhes);
    }
    // Thrown after the save and the tracking, so the caller gets an exception although the
    // successful items are already stored.
    if (!falha.isEmpty())
        throw EValidationError(falha);
    return ExistemBoletosEmitidos();
}

// Appends one row that mixes the service's answer with the current entry, account and payer. The
// portfolio gets its variation as a suffix: "17" with "019" becomes "17-019", and with a blank
// variation stays "17".
void TBaseCobrancaBoletoZinvoBancos::adicionarLinha(const TRetornoDadosBoletoVO& r)
{
    TDmFinanceiro& f = FFinanceiro;
    TDmContaCobrancaClient& c = FContaCobranca;
    TClientDataSet& b = *FBoleto.cdsBoletos;
    const auto set = [&b](const char* campo, const QVariant& v) { b.FieldByName(QString::fromLatin1(campo)).setValue(v); };
    TDmBanco& bancos = *GetLookup().Obter<TDmBanco>();
    // Opened on first use; later rows find it active.
    if (!bancos.cdsBanco->Active())
        bancos.OpenLookups();
    b.Append();
    // An unknown bank leaves BANCO and BANCO_CONTA unset, but the row is still made.
    if (bancos.cdsBanco->Locate(u"BANCO_ID"_s, c.BANCO_ID->AsString())) {
        set("BANCO", bancos.NOME->AsString());
        set("BANCO_CONTA", bancos.NUMERO->AsString());
    }
    // A null or blank format takes the beneficiary code from the service; otherwise it is composed
    // from the account's own fields.
    const QString formato = c.FORMATO_CEDENTE->AsString();
    set("CODIGO_CEDENTE", c.FORMATO_CEDENTE->IsNull() || formato.trimmed().isEmpty()
                              ? r.codigo_cedente
                              : TFormatadorDadosBoleto::FormatarCedente(
                                    formato, {c.AGENCIA->AsString(), c.AGENCIA_DIGITO->AsString(), c.CONTA_NUMERO->AsString(),
                                              c.CONTA_DIGITO->AsString(), c.CARTEIRA->AsString(), c.CONVENIO->AsString()}));
    set("CEDENTE", r.cedente);
    set("CPF_CNPJ_CEDENTE", r.documento_cedente);
    set("ENDERECO_COMPLETO_CEDENTE", r.cedente_endereco);
    set("VENCIMENTO", f.VENCIMENTO->AsDate());
    set("EMISSAO", f.EMISSAO->AsDate());
    b.FieldByName(u"VALOR"_s).setAsCurrency(ValorBoleto());
    set("MENSAGEM", f.BOLETO_DEMONSTRATIVO->AsString());
    set("NOSSO_NUMERO", r.nosso_numero_boleto);
    set("NUMERO_DOCUMENTO", r.boleto_numero);
    // The payer's address as the register keeps it; name and document as the service printed them.
    const TDmPessoaClient& p = *FSacado;
    // Has to come before the name and document are set below, so that the service's values are the
    // ones that stay.
    FBoleto.PreencherSacado(p);
    set("NOME_SACADO", r.sacado);
    set("CPF_CNPJ_SACADO", r.sacado_documento);
    set("EMAIL", p.EMAIL->AsString());
    set("BANCO_COM_DIGITO", r.banco);
    set("LINHA_DIGITAVEL", r.linha_digitavel);
    set("LOCAL_PAGAMENTO", r.local_pagamento);
    set("CARTEIRA", r.variacao.trimmed().isEmpty() ? r.carteira : r.carteira + u'-' + r.variacao);
    set("ESPECIE_DOC", r.especie_documento);
    set("ACEITE", r.aceite);
    set("ESPECIE", r.moeda_sigla);
    set("CODIGO_BARRAS", r.codigo_barras);
    set("INSTRUCAO", r.instrucoes_pagamento);
    set("AVALISTA", r.avalista);
    set("AVALISTA_DOCUMENTO", r.avalista_documento);
    set("QRCODE", f.QRCODE->AsString());
    b.Post();
}
