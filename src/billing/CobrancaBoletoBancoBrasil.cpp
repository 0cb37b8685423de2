/*
 * Builds boleto rows with a bar code and typeable line computed here, for accounts whose bank
 * number starts with 001. A run makes two passes over the entries: the first only looks at each
 * entry's account and can refuse the run, the second charges the fee and then builds the slip.
 * Both private methods work on the current records of the entry and account datasets, so these
 * must be positioned before each call. The changes they leave on the entries are saved together
 * after the last slip.
 */
#include "billing/CobrancaBoletoBancoBrasil.h"

#include "billing/BoletoCarneReportData.h"
#include "billing/BoletoUtils.h"
#include "billing/FinanceiroBoleto.h"
#include "billing/FormatadorDadosBoleto.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"
#include "registers/PessoaDataClient.h"
#include "shell/AutorizacaoDataClient.h"

#include <QDate>

using namespace Qt::StringLiterals;

bool TCobrancaBoletoBancoBrasil::GerarBoletos(const QStringList& KeyList)
{
    // The base's answer is not used; the run's result comes from ExistemBoletosEmitidos at the
    // end.
    TBaseCobrancaBancos::GerarBoletos(KeyList);
    TQueryDataSet& cds = *FFinanceiro.cdsFinanceiro;
    TDmContaCobrancaClient& contas = FContaCobranca;
    // A pass of its own, so that with accounts of banks 001 and 237 in one run the second entry
    // stops it before the first has got a fee or a row.
    for (const QString& id : KeyList) {
        cds.Locate(u"FINANCEIRO_ID"_s, id);
        contas.cds->FindRecordByPK(FFinanceiro.CONTA_BOLETO_ID->AsString());
        // Compares three characters only, so "001" and "001-9" both pass.
        if (contas.BANCO_NUMERO->AsString().left(3) != u"001"_s)
            throw EValidationError(u"A emissão de boletos do banco %1 não está disponível nesta versão."_s.arg(
                contas.BANCO_NUMERO->AsString()));
    }
    DmAutorizacao().ExecuteWithFullAccess([&] {
        for (const QString& id : KeyList) {
            cds.Locate(u"FINANCEIRO_ID"_s, id);
            contas.cds->FindRecordByPK(FFinanceiro.CONTA_BOLETO_ID->AsString());
            // The fee goes first because adicionarBoleto reads the amount and the number from the
            // entry, which must already hold what the fee changed.
            cobrarTaxa(contas);
            adicionarBoleto(contas);
        }
        // The fees and numbers of the run in one apply: a refused one writes none of them.
        if (cds.ChangeCount() > 0 && !FFinanceiro.ApplyUpdates()) {
            // Pending entry changes and finished rows go together, so no slip is left to print
            // with a number that was not saved.
            cds.CancelUpdates();
            FBoleto.cdsBoletos->EmptyDataSet();
            throw EValidationError(u"Erro ao gerar número do boleto de %1"_s.arg(FFinanceiro.PESSOA_NOME->AsString()));
        }
    });
    return ExistemBoletosEmitidos();
}

void TCobrancaBoletoBancoBrasil::cobrarTaxa(TDmContaCobrancaClient& Conta)
{
    // Charged once, on the first issue of a boleto the bank has not registered yet.
    TDmFinanceiro& f = FFinanceiro;
    // A reprint leaves here and is not charged again.
    if (f.BOLETO_EMITIDO->AsString() == u"1"_s)
        return;
    const int situacao = f.COBRANCA_SITUACAO->AsInteger();
    if (situacao != int(TCobrancaSituacao::csSemRegistro) && situacao != int(TCobrancaSituacao::csRegistroPendente))
        return;
    // The Locate also makes the entry's payer current, which is the person CobrarTaxaBoleto then
    // answers for; without payer data or a matching person no fee is charged.
    if (!FSacado || !FSacado->cdsPessoa->Locate(u"PESSOA_ID"_s, f.PESSOA_ID->AsString()) || !FSacado->CobrarTaxaBoleto())
        return;
    TFinanceiroBoleto::ConfigurarBoleto(f, Conta.TAXA_BOLETO->AsCurrency(), TFinanceiroBoleto::oeCobrarTaxaBoleto);
}

void TCobrancaBoletoBancoBrasil::adicionarBoleto(TDmContaCobrancaClient& Conta)
{
    TDmFinanceiro& f = FFinanceiro;
    // A number already on the entry is kept, so a reprint carries the same one; only an empty one
    // is computed from the account's CONVENIO and BOLETO_NUMERO.
    QString nosso = f.BOLETO_NOSSO_NUMERO->AsString();
    if (nosso.isEmpty())
        nosso = TBoletoUtils::NossoNumeroBancoBrasil(Conta.CONVENIO->AsString(), f.BOLETO_NUMERO->AsInteger());
    // Read once, so that the bar code and the printed VALOR hold the same amount.
    const Currency valor = ValorBoleto();
    const QString banco = Conta.BANCO_NUMERO->AsString().left(3);
    const QString codigo = TBoletoUtils::CodigoBarras(
        banco, f.VENCIMENTO->AsDate(), valor,
        TBoletoUtils::CampoLivreBancoBrasil(Conta.CONVENIO->AsString(), nosso, Conta.AGENCIA->AsString(),
                                            Conta.CONTA_NUMERO->AsString(), Conta.CARTEIRA->AsString()));

    TClientDataSet& b = *FBoleto.cdsBoletos;
    const auto set = [&b](const char* campo, const QVariant& v) { b.FieldByName(QString::fromLatin1(campo)).setValue(v); };
    b.Append();
    set("BANCO", u"Banco do Brasil"_s);
    set("CEDENTE", Conta.CONTA_DESCRICAO->AsString());
    set("VENCIMENTO", f.VENCIMENTO->AsDate());
    b.FieldByName(u"VALOR"_s).setAsCurrency(valor);
    set("EMISSAO", f.EMISSAO->IsNull() ? QDate::currentDate() : f.EMISSAO->AsDate());
    // Agency "1234" with digit "5" gives "1234-5"; without a digit it stays "1234", with no dash.
    const QString agencia = Conta.AGENCIA->AsString() +
                            (Conta.AGENCIA_DIGITO->AsString().isEmpty() ? QString() : u"-"_s + Conta.AGENCIA_DIGITO->AsString());
    const QString conta = Conta.CONTA_NUMERO->AsString() +
                          (Conta.CONTA_DIGITO->AsString().isEmpty() ? QString() : u"-"_s + Conta.CONTA_DIGITO->AsString());
    // Trimmed, so a format of blanks counts as none and the plain "1234-5 / 6789-0" form is used.
    const QString formatoCedente = Conta.FORMATO_CEDENTE->AsString().trimmed();
    set("CODIGO_CEDENTE", formatoCedente.isEmpty()
                              ? QString(agencia + u" / "_s + conta)
                              : TFormatadorDadosBoleto::FormatarCedente(
                                    formatoCedente, {Conta.AGENCIA->AsString(), Conta.AGENCIA_DIGITO->AsString(),
                                                     Conta.CONTA_NUMERO->AsString(), Conta.CONTA_DIGITO->AsString(),
                                                     Conta.CARTEIRA->AsString(), Conta.CEDENTE_CODIGO->AsString()}));
    // Formatting touches the printed text only: the bar code above and the number written back
    // below use the plain one.
    const QString formatoNosso = Conta.FORMATO_NOSSO_NUMERO->AsString().trimmed();
    set("NOSSO_NUMERO", formatoNosso.isEmpty() ? nosso
                                               : TFormatadorDadosBoleto::FormatarNossoNumero(
                                                     formatoNosso, {nosso, Conta.CARTEIRA->AsString()}));
    set("NOME_SACADO", f.PESSOA_NOME->AsString());
    // The payer is the entry's person; the beneficiary the billing account's holder.
    if (FSacado && FSacado->cdsPessoa->Locate(u"PESSOA_ID"_s, f.PESSOA_ID->AsString()))
        FBoleto.PreencherSacado(*FSacado);
    // CEDENTE already holds the account's description, which stays when the account has no holder
    // or the holder is not found.
    if (FCedente && !Conta.TITULAR_ID->AsString().isEmpty() &&
        FCedente->cdsPessoa->Locate(u"PESSOA_ID"_s, Conta.TITULAR_ID->AsString()))
        FBoleto.PreencherCedente(*FCedente);
    set("NUMERO_DOCUMENTO", f.BOLETO_NUMERO->AsString());
    set("BANCO_COM_DIGITO", TBoletoUtils::BancoComDigito(banco));
    set("LINHA_DIGITAVEL", TBoletoUtils::LinhaDigitavel(codigo));
    set("CODIGO_BARRAS", codigo);
    const QString local = Conta.LOCAL_PAGAMENTO->AsString();
    set("LOCAL_PAGAMENTO", local.isEmpty() ? TDmBoleto::LocalPagamentoPadrao : local);
    set("CARTEIRA", Conta.CARTEIRA->AsString());
    const QString especie = Conta.ESPECIE_DOCUMENTO->AsString();
    set("ESPECIE_DOC", especie.isEmpty() ? u"RC"_s : especie);
    set("ESPECIE", u"R$"_s);
    const QString aceite = Conta.ACEITE->AsString();
    set("ACEITE", aceite.isEmpty() ? u"N"_s : aceite);
    set("MENSAGEM", f.BOLETO_DEMONSTRATIVO->AsString());
    set("INSTRUCAO", Conta.INSTRUCOES_BOLETO->AsString());
    set("EMAIL", f.PESSOA_EMAIL->AsString());
    set("BANCO_CONTA", banco);
    set("QRCODE", f.QRCODE->AsString());
    b.Post();

    // Puts the number on the current entry; it is saved by the ApplyUpdates of GerarBoletos, not
    // here.
    AtualizarDadosBoletoFinanceiro(nosso);
}
