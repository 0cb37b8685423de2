/*
 * Fills the boleto dataset from entries that already hold their number, typeable line and QR code,
 * so little is worked out here beyond the bar code taken from the line and the instruction text.
 * GerarBoletos checks permissions and finds the bank's name before the first row is added. It then
 * makes each entry and its account current and calls adicionarBoleto, which relies on both. The
 * entries are only read, so no save follows.
 */
#include "billing/CobrancaBoletoPJBank.h"

#include "billing/BoletoCarneReportData.h"
#include "billing/BoletoUtils.h"
#include "billing/ImagemBoletoData.h"
#include "data/AutorizacaoIntf.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/StringHelperEx.h"
#include "data/ValidationError.h"
#include "finance/BancoDataClient.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"
#include "registers/PessoaDataClient.h"

#include <QDate>

using namespace Qt::StringLiterals;

TCobrancaBoletoPJBank::TCobrancaBoletoPJBank(TDmFinanceiro& Financeiro, TTipoImpressaoCobranca Tipo,
                                             TDmContaCobrancaClient& ContaCobranca, TDmBoleto& Boletos)
    : TBaseCobrancaBancos(Financeiro, Tipo, ContaCobranca, Boletos)
{
    // Only the dataset keeps this module, so it stays usable there after the back-end is gone.
    FBoleto.FImagemBoleto = std::make_shared<TDmImagemBoleto>();
}

// Worked example: for 200.00 with a fine of 2 and interest of 3, the fine is 200 * 2 / 100 = 4.00,
// the daily rate 3 / 30 = 0.100% and the daily charge 200 * 3 / 3000 = 0.2000. The divisor 3000 is
// 30 days times 100 for the percentage.
QString TCobrancaBoletoPJBank::Instrucao(Currency Valor, Currency Multa, Currency Juros)
{
    QString apos;
    if (!Multa.isZero())
        apos = TStringHelperEx::Format(u"Após vencimento: Multa %.2f%% = %m"_s, Multa, (Valor * Multa) / 100);
    if (!Juros.isZero()) {
        // A month's interest charged by the day.
        const QString juros =
            TStringHelperEx::Format(u"Juros %.3f%% a.d.= R$ %.4f/dia"_s, Juros / 30, (Valor * Juros) / 3000);
        // The "Após vencimento" heading appears once: the interest brings it only when there is no
        // fine before it.
        apos += apos.isEmpty() ? u"Após vencimento: "_s + juros : u". "_s + juros;
    }
    QString r = u"Intermediado por: PJBank Pagamentos SA CNPJ: 18.191.228/0001-71"_s;
    // With fine and interest both zero the text stays a single line.
    if (!apos.isEmpty())
        r += u"\r\n"_s + apos;
    return r;
}

bool TCobrancaBoletoPJBank::GerarBoletos(const QStringList& KeyList)
{
    TBaseCobrancaBancos::GerarBoletos(KeyList);
    TQueryDataSet& cds = *FFinanceiro.cdsFinanceiro;
    // A first issue needs "Gerar boletos" in the entries' companies.
    bool primeira = false;
    QStringList empresas;
    for (const QString& id : KeyList) {
        cds.Locate(u"FINANCEIRO_ID"_s, id);
        // Stays true once set, so one first issue among reprints makes the permission needed in
        // the companies of the whole run.
        primeira = primeira || FFinanceiro.BOLETO_EMITIDO->AsString() != u"1"_s;
        if (!empresas.contains(FFinanceiro.EMPRESA_ID->AsString()))
            empresas << FFinanceiro.EMPRESA_ID->AsString();
    }
    // A run of reprints alone skips this check.
    if (primeira)
        for (const QString& empresa : empresas)
            if (!FFinanceiro.Autorizacao()->HasPermission(QString::fromLatin1(PermissaoGerarBoletos), empresa))
                throw EValidationError(u"Você não tem permissão para gerar boletos."_s);

    TDmBanco& bancos = *GetLookup().Obter<TDmBanco>();
    bancos.OpenLookups();
    // The bank must be in the bank table, since its name is printed; a missing one stops the run
    // before any row exists.
    if (!bancos.cdsBanco->Locate(u"NUMERO"_s, QString::fromLatin1(BancoPJBank)))
        throw EValidationError(u"Registro não encontrado: %1"_s.arg(QString::fromLatin1(BancoPJBank)));
    const QString nomeBanco = bancos.NOME->AsString();
    for (const QString& id : KeyList) {
        cds.Locate(u"FINANCEIRO_ID"_s, id);
        // Entries of one run may belong to different accounts, so the account is moved along with
        // each entry.
        FContaCobranca.cds->FindRecordByPK(FFinanceiro.CONTA_BOLETO_ID->AsString());
        adicionarBoleto(nomeBanco);
    }
    return !FBoleto.cdsBoletos->IsEmpty();
}

void TCobrancaBoletoPJBank::adicionarBoleto(const QString& NomeBanco)
{
    TDmFinanceiro& f = FFinanceiro;
    TClientDataSet& b = *FBoleto.cdsBoletos;
    const auto set = [&b](const char* campo, const QVariant& v) { b.FieldByName(QString::fromLatin1(campo)).setValue(v); };
    b.Append();
    set("BANCO", NomeBanco);
    set("BANCO_CONTA", QString::fromLatin1(BancoPJBank));
    set("BANCO_COM_DIGITO", u"%1-%2"_s.arg(QString::fromLatin1(BancoPJBank), u"2"_s));
    set("CODIGO_CEDENTE", FContaCobranca.CEDENTE_CODIGO->AsString());
    const QString titular = FContaCobranca.TITULAR_ID->AsString();
    // PreencherCedente must run first, as the guarantor is copied from the fields it fills in this
    // same row. Without a holder the guarantor fields are not set.
    if (FCedente && !titular.isEmpty() && FCedente->cdsPessoa->Locate(u"PESSOA_ID"_s, titular)) {
        FBoleto.PreencherCedente(*FCedente);
        // The holder stands as guarantor too.
        set("AVALISTA", b.FieldByName(u"CEDENTE"_s).AsString());
        set("AVALISTA_DOCUMENTO", b.FieldByName(u"CPF_CNPJ_CEDENTE"_s).AsString());
    }
    set("NOME_SACADO", f.PESSOA_NOME->AsString());
    if (FSacado && FSacado->cdsPessoa->Locate(u"PESSOA_ID"_s, f.PESSOA_ID->AsString()))
        FBoleto.PreencherSacado(*FSacado);
    set("EMAIL", f.PESSOA_EMAIL->AsString());
    set("VENCIMENTO", f.VENCIMENTO->AsDate());
    set("EMISSAO", f.EMISSAO->IsNull() ? QDate::currentDate() : f.EMISSAO->AsDate());
    // The same amount goes into VALOR and into the instructions, so the fine and interest printed
    // match the slip's value.
    const Currency valor = ValorBoleto();
    b.FieldByName(u"VALOR"_s).setAsCurrency(valor);
    set("MENSAGEM", f.BOLETO_DEMONSTRATIVO->AsString());
    set("NOSSO_NUMERO", f.BOLETO_NOSSO_NUMERO->AsString());
    set("NUMERO_DOCUMENTO", f.BOLETO_NUMERO->IsNull() ? QString() : QString::number(f.BOLETO_NUMERO->AsInteger()));
    // Only the payment place has a default here; ESPECIE_DOC, ACEITE and CARTEIRA are copied from
    // the account even when empty.
    const QString local = FContaCobranca.LOCAL_PAGAMENTO->AsString();
    set("LOCAL_PAGAMENTO", local.isEmpty() ? TDmBoleto::LocalPagamentoPadrao : local);
    set("ESPECIE_DOC", FContaCobranca.ESPECIE_DOCUMENTO->AsString());
    set("ACEITE", FContaCobranca.ACEITE->AsString());
    set("CARTEIRA", FContaCobranca.CARTEIRA->AsString());
    set("ESPECIE", u"R$"_s);
    // The bar code is derived from this line, so the two cannot disagree on the slip.
    const QString linha = f.BOLETO_LINHA_DIGITAVEL->AsString();
    set("LINHA_DIGITAVEL", linha);
    set("CODIGO_BARRAS", TBoletoUtils::ExtrairNumeroCodigoBarras(linha));
    set("INSTRUCAO", Instrucao(valor, FContaCobranca.MULTA_ATRASO->AsCurrency(), FContaCobranca.JUROS_ATRASO->AsCurrency()));
    set("QRCODE", f.QRCODE->AsString());
    b.Post();
}
