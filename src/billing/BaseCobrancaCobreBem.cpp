/*
 * Turns the current finance entry into one document of the boleto engine's account object, which
 * is created with the instance and kept for its whole life. AdicionarDocumento first refuses
 * unusable entries, then sets up the account once, issues the boleto if that is still due, and
 * finally copies title, payer, charges and instructions into the new document. The billing account
 * is read from its current record, while the payer record is located here by the entry's
 * PESSOA_ID.
 */
#include "billing/BaseCobrancaCobreBem.h"

#include "billing/CobreBemHelpers.h"
#include "billing/FinanceiroBoleto.h"
#include "billing/cobranca/ContaCorrente.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/PropriedadeValor.h"
#include "platform/Field.h"
#include "registers/PessoaDataClient.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace {

// "%f" of the instruction lines: two decimals and the comma of the user's locale.
QString decimalInstrucao(Currency Valor) { return Valor.roundTo(2).toString(2, u','); }

// Null and zero both mean that the charge is not configured, so neither gives an instruction line
// nor a calculated amount.
bool positivo(const TField* Campo) { return !Campo->IsNull() && Campo->AsCurrency() > Currency(); }

QString dataTexto(const QDate& Data) { return Data.isValid() ? Data.toString(u"dd/MM/yyyy"_s) : QString(); }

} // namespace

TBaseCobrancaCobreBem::TBaseCobrancaCobreBem(TDmFinanceiro& Financeiro, TTipoImpressaoCobranca Tipo,
                                             TDmContaCobrancaClient& ContaCobranca, TDmBoleto& Boletos)
    : TBaseCobrancaBancos(Financeiro, Tipo, ContaCobranca, Boletos)
{
    // Standard exceptions of the engine become EValidationError, so callers meet the same type
    // here as for refused entries.
    try {
        FCobreBem = CoContaCorrente::Create();
    } catch (const std::exception& e) {
        throw EValidationError(u"Erro ao inicializar a cobrança.\r\n\r\n"_s + QString::fromUtf8(e.what()));
    }
}

// Defined here because the header only forward-declares IContaCorrente, and unique_ptr needs the
// complete type to delete it.
TBaseCobrancaCobreBem::~TBaseCobrancaCobreBem() = default;

// A charge of zero or less gives no line. With a fee of 2.5 charged and a fine of 2, the text is
// "Taxa de Cobrança: R$ 2,50" and "Após vencimento cobrar multa de 2,00%", each on its own line.
// The account's text is joined as it is and never passes through arg(), so a percent sign in it
// stays untouched.
QString TBaseCobrancaCobreBem::Instrucoes(bool CobrarTaxa, Currency Taxa, Currency Multa, Currency Juros, int DiasProtesto,
                                          const QString& InstrucoesConta)
{
    QString r;
    if (CobrarTaxa && Taxa > Currency())
        r = u"Taxa de Cobrança: R$ %1\r\n"_s.arg(decimalInstrucao(Taxa));
    if (Multa > Currency())
        r += u"Após vencimento cobrar multa de %1%\r\n"_s.arg(decimalInstrucao(Multa));
    if (Juros > Currency())
        r += u"Juros de %1% ao mês\r\n"_s.arg(decimalInstrucao(Juros));
    if (DiasProtesto > 0)
        r += u"Protestar %1 dias úteis após o vencimento\r\n"_s.arg(DiasProtesto);
    if (!InstrucoesConta.isEmpty())
        r += InstrucoesConta + u"\r\n"_s;
    return r;
}

void TBaseCobrancaCobreBem::AdicionarDocumento(TDmPessoaClient& Sacados)
{
    TDmFinanceiro& f = FFinanceiro;
    TDmContaCobrancaClient& c = FContaCobranca;
    // Stored data that cannot give a boleto is told, never asserted.
    const auto recusar = [&f](const QString& Falta) {
        throw EValidationError(u"Não é possível emitir o boleto de %1: %2."_s.arg(f.PESSOA_NOME->AsString(), Falta));
    };
    if (f.NUMERO->AsString().trimmed().isEmpty())
        recusar(u"lançamento sem número"_s);
    if (f.CONTA_BOLETO_ID->AsString().isEmpty())
        recusar(u"sem conta para boleto"_s);
    // Locate also moves Sacados to the payer, and every payer field below is read from that
    // position.
    if (!Sacados.cdsPessoa->Active() || Sacados.cdsPessoa->IsEmpty() ||
        !Sacados.cdsPessoa->Locate(u"PESSOA_ID"_s, f.PESSOA_ID->AsString()))
        recusar(u"pagador não encontrado"_s);

    IContaCorrente& a = *FCobreBem;
    // The setup runs for the first document only. Later changes of the account record do not reach
    // the header data of the account object, so one instance serves one billing account. The flag
    // is set last, so a setup that throws is tried again with the next entry.
    if (!FCobreBemConfigurado) {
        ConfigurarContaCobreBem(c, a);
        // The holder of the account is the beneficiary printed.
        if (FCedente && !c.TITULAR_ID->AsString().isEmpty() &&
            FCedente->cdsPessoa->Locate(u"PESSOA_ID"_s, c.TITULAR_ID->AsString())) {
            const TDmPessoaClient& t = *FCedente;
            const bool juridica = t.IsPessoaJuridica();
            // A company without RAZAO_SOCIAL falls back to NOME; the payer's name below follows
            // the same rule.
            a.NomeCedente = juridica && !t.RAZAO_SOCIAL->AsString().isEmpty() ? t.RAZAO_SOCIAL->AsString() : t.NOME->AsString();
            a.CpfCnpjCedente = juridica ? t.CNPJ->AsString() : t.CPF->AsString();
        }
        FCobreBemConfigurado = true;
    }

    const bool cobrarTaxa = Sacados.CobrarTaxaBoleto();
    // An entry already issued is not configured again, so its fee is not charged twice.
    // BOLETO_NUMERO and the boleto value are read only after this call, as it may change the
    // entry.
    if (f.BOLETO_EMITIDO->AsString() != u"1"_s) {
        TFinanceiroBoleto::TOpcoes opcoes = TFinanceiroBoleto::oeApplyUpdates;
        if (cobrarTaxa)
            opcoes |= TFinanceiroBoleto::oeCobrarTaxaBoleto;
        TFinanceiroBoleto::ConfigurarBoleto(f, c.TAXA_BOLETO->AsCurrency(), opcoes);
    }
    if (f.BOLETO_NUMERO->AsInteger() == 0)
        recusar(u"boleto sem número"_s);

    // Widened to 64 bits before abs(), because the smallest 32-bit integer has no positive
    // counterpart in 32 bits.
    const QString numero = QString::number(std::abs(qint64(f.BOLETO_NUMERO->AsInteger())));
    // The refusals above come first, so a refused entry adds no document to the account object.
    TDocumentoCobranca& d = a.AdicionarDocumento();
    d.Id = f.FINANCEIRO_ID->AsString();
    d.NossoNumero = numero;
    // With a CEB code the number is built from two zero-padded parts: code 123 and boleto 45 give
    // 0123000045. Longer parts are not cut.
    if (const QString ceb = c.CODIGO_CEB->AsString().trimmed(); !ceb.isEmpty())
        d.NossoNumero = ceb.rightJustified(4, u'0') + numero.rightJustified(6, u'0');
    d.NumeroBoleto = numero;
    d.NumeroDocumento = f.DocumentoBoletoRemessa();
    d.DataVencimento = dataTexto(f.VENCIMENTO->AsDate());
    d.DataDocumento = dataTexto(f.EMISSAO->AsDate());
    d.DataProcessamento = dataTexto(QDate::currentDate());
    const Currency valor = ValorBoleto();
    d.Valor = valor;
    const TDmPessoaClient& p = Sacados;
    const bool juridica = p.IsPessoaJuridica();
    d.NomeSacado = juridica && !p.RAZAO_SOCIAL->AsString().isEmpty() ? p.RAZAO_SOCIAL->AsString() : p.NOME->AsString();
    d.BancoEmiteBoleto = c.BANCO_EMITE_BOLETO->AsBoolean();
    d.BancoGeraNumero = c.BANCO_GERA_NUMERO->AsBoolean();
    d.Aceite = c.COBRE_BEM_REMESSA_ACEITE->AsString();
    d.Indicador = c.BANCO_NUMERO->AsString() == u"748"_s ? 0 : 1;
    if (const QString tipo = c.COBRE_BEM_TIPO_DOCUMENTO->AsString().trimmed(); !tipo.isEmpty())
        d.EspecieDocumento = tipo;

    // The bank's own properties, read back from the account object, then the title's.
    const QString banco = a.CodigoBanco().left(3);
    if (banco == u"104"_s && a.Carteira == u"CR"_s)
        d.Propriedades.emplace_back(u"DataInicioMulta"_s, d.DataVencimento);
    if (banco == u"001"_s && a.Carteira == u"17-7"_s)
        d.Propriedades.emplace_back(u"DataJurosMora"_s, d.DataVencimento);
    if (banco == u"748"_s && a.Carteira == u"A"_s)
        d.Propriedades.emplace_back(u"CodigoPracaSacado"_s, u"000000"_s);
    // The account's own properties are appended after the fixed ones. A name that occurs in both
    // is kept twice, not replaced.
    for (auto& propriedade : TPropriedadeValor::Propriedades(c.COBRE_BEM_PROP_ESP_TITULO->AsString()))
        d.Propriedades.push_back(std::move(propriedade));

    if (const QString email = p.EMAIL->AsString(); !email.isEmpty())
        d.Emails.push_back({d.NomeSacado, email});
    d.Endereco = p.ENDERECO->AsString();
    if (!p.NUMERO->AsString().isEmpty())
        d.Endereco += u", "_s + p.NUMERO->AsString();
    if (!p.COMPLEMENTO->AsString().isEmpty())
        d.Endereco += u", "_s + p.COMPLEMENTO->AsString();
    d.Bairro = p.BAIRRO->AsString();
    d.Cidade = p.CIDADE_NOME->AsString();
    d.Estado = p.CIDADE_UF->AsString();
    d.Cep = p.CEP->AsString();
    d.CpfCnpjSacado = p.IsPessoaFisica() ? p.CPF->AsString() : p.CNPJ->AsString();
    if (!f.BOLETO_DEMONSTRATIVO->AsString().isEmpty())
        d.TextoDemonstrativo = f.BOLETO_DEMONSTRATIVO->AsString();

    const Currency multa = positivo(c.MULTA_ATRASO) ? c.MULTA_ATRASO->AsCurrency() : Currency();
    const Currency juros = positivo(c.JUROS_ATRASO) ? c.JUROS_ATRASO->AsCurrency() : Currency();
    const int protesto = positivo(c.DIAS_PROTESTO) ? c.DIAS_PROTESTO->AsInteger() : 0;
    d.TextoInstrucao = Instrucoes(cobrarTaxa, c.TAXA_BOLETO->AsCurrency(), multa, juros, protesto,
                                  c.INSTRUCOES_BOLETO->AsString());
    // The fine is a percentage of the boleto value: 2 on 200.00 gives 4.00.
    if (multa > Currency()) {
        d.ValorMulta = valor * multa / Currency::fromUnits(100);
        d.PercentualMulta = multa;
    }
    // The monthly rate is spread over 30 days: 3 per month is 0.1 per day, which on 200.00 makes
    // 0.20 a day.
    if (juros > Currency()) {
        d.PercentualJurosDia = juros / Currency::fromUnits(30);
        d.ValorJurosDia = valor * d.PercentualJurosDia / Currency::fromUnits(100);
    }
    d.DiasProtesto = protesto;
    // Each instruction keeps its own slot, so an empty first one does not move the second up. A
    // null value leaves the document's default in place.
    for (int i = 0; i < 3; ++i) {
        if (c.COBRE_BEM_INSTRUCAO_COBRANCA[i]->AsString().isEmpty())
            continue;
        d.InstrucoesCobranca[i].Codigo = c.COBRE_BEM_INSTRUCAO_COBRANCA[i]->AsString();
        if (!c.COBRE_BEM_INST_COBRANCA_VALOR[i]->IsNull())
            d.InstrucoesCobranca[i].Valor = c.COBRE_BEM_INST_COBRANCA_VALOR[i]->AsInteger();
    }
}
