/*
 * Lets the billing engine compute the documents of a run and copies the results into the boleto
 * dataset. The order matters: permissions are checked, a document is added for each entry, the
 * engine calculates them all at once, and only then are numbers written back and rows made. Each
 * document carries its entry's id, which leads back to the entry and from there to its account.
 * FEmail is set once for the run and read by each row.
 */
#include "billing/CobrancaBoletoCobreBem.h"

#include "billing/BoletoCarneReportData.h"
#include "billing/CobrancaBoletoPJBank.h"
#include "billing/FormatadorDadosBoleto.h"
#include "billing/ImagemBoletoData.h"
#include "billing/cobranca/ContaCorrente.h"
#include "data/Analytics.h"
#include "data/AutorizacaoIntf.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"
#include "registers/PessoaDataClient.h"
#include "shell/AutorizacaoDataClient.h"

#include <QDate>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

TCobrancaBoletoCobreBem::TCobrancaBoletoCobreBem(TDmFinanceiro& Financeiro, TTipoImpressaoCobranca Tipo,
                                                 TDmContaCobrancaClient& ContaCobranca, TDmBoleto& Boletos)
    : TBaseCobrancaCobreBem(Financeiro, Tipo, ContaCobranca, Boletos), FImagemBoleto(std::make_shared<TDmImagemBoleto>())
{
    // The back-end and the dataset share ownership of the image module, so it lives until the last
    // of them lets go.
    FBoleto.FImagemBoleto = FImagemBoleto;
}

QString TCobrancaBoletoCobreBem::ObterEnderecoCedente()
{
    const QString titular = FContaCobranca.TITULAR_ID->AsString();
    // Reads the account that is current at the call and moves the person dataset to its holder.
    if (!FCedente || titular.isEmpty() || !FCedente->cdsPessoa->Locate(u"PESSOA_ID"_s, titular))
        return {};
    return FCedente->EnderecoCompleto();
}

bool TCobrancaBoletoCobreBem::GerarBoletos(const QStringList& KeyList)
{
    TBaseCobrancaBancos::GerarBoletos(KeyList);
    TQueryDataSet& cds = *FFinanceiro.cdsFinanceiro;
    // AdicionarDocumento takes the payer data by reference, so a run without it must stop before
    // the first document.
    if (!FSacado)
        throw EValidationError(u"Não é possível emitir o boleto de %1: pagador não encontrado."_s.arg(
            FFinanceiro.PESSOA_NOME->AsString()));

    // One payer for the whole run gets the slips by e-mail.
    QStringList pessoas, empresas;
    // Collects distinct ids: two entries of payer A count as one person, entries of A and B as
    // two. Each company is likewise listed once, so its permission is asked once.
    for (const QString& id : KeyList) {
        cds.Locate(u"FINANCEIRO_ID"_s, id);
        if (!pessoas.contains(FFinanceiro.PESSOA_ID->AsString()))
            pessoas << FFinanceiro.PESSOA_ID->AsString();
        if (!empresas.contains(FFinanceiro.EMPRESA_ID->AsString()))
            empresas << FFinanceiro.EMPRESA_ID->AsString();
    }
    // Cleared first, so that an address from an earlier run cannot reach the slips of a run with
    // several payers.
    FEmail.clear();
    if (pessoas.size() == 1 && FSacado->cdsPessoa->Locate(u"PESSOA_ID"_s, pessoas.front()))
        FEmail = FSacado->EMAIL->AsString();

    // A first issue needs "Gerar boletos" in the entries' companies, before any fee is charged.
    if (FFinanceiro.BOLETO_EMITIDO->AsString() != u"1"_s)
        for (const QString& empresa : empresas)
            if (!FFinanceiro.Autorizacao()->HasPermission(QString::fromLatin1(TCobrancaBoletoPJBank::PermissaoGerarBoletos),
                                                          empresa))
                throw EValidationError(u"Você não tem permissão para gerar boletos."_s);

    DmAutorizacao().ExecuteWithFullAccess([&] {
        // Each first issue saves its entry (the fee) on its own; what the server wrote on them is
        // read back once for all before their numbers are saved, also when one of them fails.
        {
            FFinanceiro.setReleituraAposGravar(false);
            // Turns the re-read back on however the block is left, also when an entry throws.
            const auto religar = qScopeGuard([this] { FFinanceiro.setReleituraAposGravar(true); });
            QStringList gravados;
            try {
                for (const QString& id : KeyList) {
                    cds.Locate(u"FINANCEIRO_ID"_s, id);
                    FContaCobranca.cds->FindRecordByPK(FFinanceiro.CONTA_BOLETO_ID->AsString());
                    // Taken before AdicionarDocumento, so it tells the state the entry came with
                    // and not what the issue made of it.
                    const bool primeira = FFinanceiro.BOLETO_EMITIDO->AsString() != u"1"_s;
                    AdicionarDocumento(*FSacado);
                    // Added only once AdicionarDocumento has returned, so an entry that failed is
                    // not in the list.
                    if (primeira)
                        gravados << id;
                }
            } catch (...) {
                try {
                    // Entries before the failing one are already saved. With first issues 1, 2 and
                    // 3 and a failure at 3, entries 1 and 2 are re-read here.
                    if (!gravados.isEmpty())
                        FFinanceiro.RelerLancamentos(gravados);
                } catch (...) {
                    // The run's own failure is the one to report.
                }
                // The inner handler has ended, so the bare throw passes on the failure of the run
                // and not that of the re-read.
                throw;
            }
            if (!gravados.isEmpty())
                FFinanceiro.RelerLancamentos(gravados);
        }
        IContaCorrente& a = *FCobreBem;
        // Called once, after the documents of the whole run are in; the loop below reads its
        // results from Documentos.
        a.CalcularDadosBoletos();
        const QString enderecoCedente = ObterEnderecoCedente();
        for (const TDocumentoCobranca& d : a.Documentos) {
            // An empty bar code, or one with a space inside, counts as a failed calculation and
            // ends the run.
            if (d.CodigoBarras.trimmed().isEmpty() || d.CodigoBarras.contains(u' ')) {
                QString mensagem = u"Erro ao gerar os boletos, verifique a configuração da conta."_s;
                // The engine's own text follows the general message after a '|', and is left out
                // when there is none.
                if (!a.ErroTexto.isEmpty())
                    mensagem += u'|' + a.ErroTexto;
                throw EValidationError(mensagem);
            }
            // The loop that added the documents left its last entry current, so entry and account
            // are found again for each document; adicionarLinha reads from both.
            cds.Locate(u"FINANCEIRO_ID"_s, d.Id);
            FContaCobranca.cds->FindRecordByPK(FFinanceiro.CONTA_BOLETO_ID->AsString());
            AtualizarDadosBoletoFinanceiro(d.NossoNumero);
            adicionarLinha(d, enderecoCedente);
        }
        if (cds.ChangeCount() > 0 && !FFinanceiro.ApplyUpdates()) {
            cds.CancelUpdates();
            // The rows are already in the dataset, so a refused save must empty it or slips with
            // unsaved numbers could be printed.
            FBoleto.cdsBoletos->EmptyDataSet();
            throw EValidationError(u"Erro ao gravar o nosso número do boleto."_s);
        }
    });
    // Reached only when the save did not throw, so a failed run sends no usage event.
    if (FQtBoletosEmitidos > 0) {
        const QString detalhes = u"Banco: %1 Carteira: %2"_s.arg(FCobreBem->CodigoBanco(), FCobreBem->Carteira);
        if (OnTrackEvent)
            OnTrackEvent(u"Boletos Emitidos"_s, u"CobreBem"_s, FQtBoletosEmitidos, detalhes);
        else
            GetAnalytics().TrackEvent(u"Boletos Emitidos"_s, u"CobreBem"_s, FQtBoletosEmitidos, detalhes);
    }
    return ExistemBoletosEmitidos();
}

// Values come from the computed document and the engine's account; the billing account gives the
// formats and the payment place, and the current entry gives the QR code.
void TCobrancaBoletoCobreBem::adicionarLinha(const TDocumentoCobranca& d, const QString& EnderecoCedente)
{
    const IContaCorrente& a = *FCobreBem;
    TDmContaCobrancaClient& c = FContaCobranca;
    TClientDataSet& b = *FBoleto.cdsBoletos;
    const auto set = [&b](const char* campo, const QVariant& v) { b.FieldByName(QString::fromLatin1(campo)).setValue(v); };
    const auto ouPadrao = [](const QString& Valor, const QString& Padrao) { return Valor.isEmpty() ? Padrao : Valor; };
    // The document holds its dates as text such as 05/03/2024, parsed here into real dates; text
    // in another form would give an invalid date.
    b.Append();
    set("BANCO", a.NomeBanco());
    set("CEDENTE", a.NomeCedente);
    set("CPF_CNPJ_CEDENTE", a.CpfCnpjCedente);
    set("VENCIMENTO", QDate::fromString(d.DataVencimento, u"dd/MM/yyyy"_s));
    set("EMISSAO", QDate::fromString(d.DataDocumento, u"dd/MM/yyyy"_s));
    b.FieldByName(u"VALOR"_s).setAsCurrency(d.Valor);
    // Without a format the code is the engine's agency and beneficiary code joined as "1234 /
    // 567890".
    if (c.FORMATO_CEDENTE->IsNull())
        set("CODIGO_CEDENTE", QString(a.CodigoAgencia() + u" / "_s + a.CodigoCedente()));
    else
        set("CODIGO_CEDENTE", TFormatadorDadosBoleto::FormatarCedente(
                                  c.FORMATO_CEDENTE->AsString(),
                                  {c.AGENCIA->AsString(), c.AGENCIA_DIGITO->AsString(), c.CONTA_NUMERO->AsString(),
                                   c.CONTA_DIGITO->AsString(), a.Carteira, a.CodigoCedente()}));
    set("ENDERECO_COMPLETO_CEDENTE", EnderecoCedente);
    // Only the printed number is formatted; GerarBoletos has already put the plain one on the
    // entry.
    const QString formatoNosso = c.FORMATO_NOSSO_NUMERO->AsString();
    set("NOSSO_NUMERO", formatoNosso.isEmpty() ? d.NossoNumero
                                               : TFormatadorDadosBoleto::FormatarNossoNumero(formatoNosso,
                                                                                             {d.NossoNumero, a.Carteira}));
    set("NOME_SACADO", d.NomeSacado);
    set("NUMERO_DOCUMENTO", d.NumeroDocumento);
    set("CPF_CNPJ_SACADO", ouPadrao(d.CpfCnpjSacado, d.OutroDocumentoSacado));
    set("ENDERECO_SACADO", d.Endereco);
    set("BAIRRO_SACADO", d.Bairro);
    set("CIDADE_SACADO", d.Cidade);
    set("UF_SACADO", d.Estado);
    set("CEP_SACADO", d.Cep);
    // Ailos prints its code with the digit 1, not the X its remainder gives.
    const QString banco = a.CodigoBanco();
    set("BANCO_COM_DIGITO", banco.startsWith(u"085"_s) ? QString(banco.left(3) + u"-1"_s) : banco);
    set("BANCO_CONTA", banco.left(3));
    set("LINHA_DIGITAVEL", d.LinhaDigitavel);
    set("CODIGO_BARRAS", d.CodigoBarras);
    // The account's own text wins, then the engine's default, then the dataset's.
    QString local = c.LOCAL_PAGAMENTO->AsString();
    if (local.isEmpty())
        local = ouPadrao(a.LocalPagamentoPadrao(), TDmBoleto::LocalPagamentoPadrao);
    set("LOCAL_PAGAMENTO", local);
    set("CARTEIRA", a.Carteira);
    set("ESPECIE_DOC", ouPadrao(d.EspecieDocumento, u"RC"_s));
    set("ACEITE", ouPadrao(d.Aceite, u"N"_s));
    set("ESPECIE", ouPadrao(d.Moeda, u"R$"_s));
    set("MENSAGEM", d.TextoDemonstrativo);
    set("INSTRUCAO", d.TextoInstrucao);
    set("EMAIL", FEmail);
    set("QRCODE", FFinanceiro.QRCODE->AsString());
    b.Post();
}
