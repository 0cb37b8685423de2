/*
 * Builds the remittance request for the bank-billing service and writes the resulting file to
 * disk. The builder checks that there are entries and an account holder, then walks the entries
 * twice: the first pass charges the boleto fee where it is due, the second turns each entry and
 * its payer into a payment, reading the entry as the fee left it. The remittance class hands the
 * builder and the file writer to its base as callbacks, and the base decides when they run.
 */
#include "billing/CobrancaRemessaZinvoBancos.h"

#include "billing/FinanceiroBoleto.h"
#include "billing/ZinvoBancosUtils.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/CobrancaConsts.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "platform/Field.h"
#include "registers/PessoaDataClient.h"

#include <QDir>
#include <QSaveFile>

using namespace Qt::StringLiterals;

TConfiguradorRemessaZinvoBancos::TConfiguradorRemessaZinvoBancos(TDmFinanceiro& Financeiro, TDmPessoaClient& Sacado,
                                                                 TDmContaCobrancaClient& ContaCobranca)
    : FFinanceiro(Financeiro), FContaCobranca(ContaCobranca), FSacado(Sacado)
{
    // The three datasets must be open before the builder is made; Q_ASSERT tests this in debug
    // builds only.
    Q_ASSERT(Financeiro.cdsFinanceiro->Active() && Sacado.cdsPessoa->Active() && ContaCobranca.cds->Active());
}

// Kept in this file, where TDmPessoaClient is a complete type that unique_ptr can delete.
TConfiguradorRemessaZinvoBancos::~TConfiguradorRemessaZinvoBancos() = default;

QString TConfiguradorRemessaZinvoBancos::TipoOcorrencia(int Situacao)
{
    // Only the two pending states have a word of their own; any other number, known or not, gives
    // "entrada".
    if (Situacao == int(TCobrancaSituacao::csBaixaPendente))
        return u"baixa"_s;
    if (Situacao == int(TCobrancaSituacao::csAlteracaoPendente))
        return u"alteracao"_s;
    return u"entrada"_s;
}

// Moves the cursors of both the entries and the payers and does not put them back. Fee changes
// stay pending in the entries' dataset, because oeApplyUpdates is not passed.
TRemessaVO TConfiguradorRemessaZinvoBancos::ConfigurarRemessa()
{
    TDmFinanceiro& f = FFinanceiro;
    TQueryDataSet& cds = *f.cdsFinanceiro;
    TDmContaCobrancaClient& c = FContaCobranca;
    if (cds.IsEmpty())
        throw EValidationError(u"É necessário informar os pagamentos."_s);

    FCedente.reset(TCustomDM::Criar<TDmPessoaClient>());
    const QString titular = c.TITULAR_ID->AsString();
    // Without a holder id the client is never opened, and the test below stops at its first half
    // before asking that dataset whether it is empty.
    if (!titular.isEmpty()) {
        FCedente->cdsPessoa->AddCondition(FCedente->PESSOA_ID, QStringList{titular});
        FCedente->cdsPessoa->Open();
    }
    if (titular.isEmpty() || FCedente->cdsPessoa->IsEmpty())
        throw EValidationError(u"Títular da conta bancária não encontrado."_s);

    // The fee goes on once, before the first issue of a boleto the bank has not registered.
    for (cds.First(); !cds.Eof(); cds.Next())
        if (!f.BoletoEmitido() && !f.BoletoRegistrado() &&
            FSacado.cdsPessoa->Locate(u"PESSOA_ID"_s, f.PESSOA_ID->AsString()) && FSacado.CobrarTaxaBoleto())
            TFinanceiroBoleto::ConfigurarBoleto(f, c.TAXA_BOLETO->AsCurrency(), TFinanceiroBoleto::oeCobrarTaxaBoleto);

    const TDmPessoaClient& t = *FCedente;
    TRemessaVO r;
    // A reference into r: whatever is set or appended through d is part of the returned request.
    TDadosRemessaVO& d = r.remessa;
    d.codigo_banco = c.BANCO_NUMERO->AsString();
    d.cedente = t.RazaoSocialOuNome().trimmed();
    d.agencia = c.AGENCIA->AsString();
    d.digito_agencia = c.AGENCIA_DIGITO->AsString();
    d.conta_corrente = c.CONTA_NUMERO->AsString();
    d.digito_conta = c.CONTA_DIGITO->AsString();
    d.nome_cedente = t.RazaoSocialOuNome();
    d.documento_cedente = t.Documento();
    d.logradouro_cedente = t.ENDERECO->AsString();
    d.numero_cedente = t.NUMERO->AsString();
    d.complemento_cedente = t.COMPLEMENTO->AsString();
    d.bairro_cedente = t.BAIRRO->AsString();
    d.cidade_cedente = t.CIDADE_NOME->AsString();
    d.uf_cedente = t.CIDADE_UF->AsString();
    d.cep_cedente = t.CEP->AsString();
    d.convenio = c.CONVENIO->AsString();
    d.carteira = c.CARTEIRA->AsString();
    d.variacao = c.VARIACAO->AsString();
    // The run increments the sequence after the request is made.
    d.sequencial_remessa = QString::number(c.ULTIMA_REMESSA->AsInteger());
    d.particularidades = TZinvoBancosUtils::FormatarConfiguracao(c.OUTRAS_CONFIGURACOES->AsString());
    d.instrucoes = c.INSTRUCOES_BOLETO->AsString();

    const TDmPessoaClient& s = FSacado;
    for (cds.First(); !cds.Eof(); cds.Next()) {
        // Locate moves the payers' cursor, and the reads through s below depend on that position.
        // If no payer matches, the payment is still added, with its payer fields left as
        // constructed.
        const bool sacado = s.cdsPessoa->Locate(u"PESSOA_ID"_s, f.PESSOA_ID->AsString());
        TPagamentoRemessaVO p;
        p.valor = f.VALOR_FINAL->AsCurrency();
        p.data_emissao = f.EMISSAO->AsDate();
        p.data_vencimento = f.VENCIMENTO->AsDate();
        // A null number is sent as an empty text instead of "0"; 1234 is sent as "1234".
        p.numero_boleto = f.BOLETO_NUMERO->IsNull() ? QString() : QString::number(f.BOLETO_NUMERO->AsLargeInt());
        if (sacado) {
            p.documento_sacado = s.Documento();
            p.nome_sacado = s.NOME->AsString();
            p.logradouro_sacado = s.ENDERECO->AsString();
            p.numero_sacado = s.NUMERO->AsString();
            p.complemento_sacado = s.COMPLEMENTO->AsString();
            p.bairro_sacado = s.BAIRRO->AsString();
            p.cep_sacado = s.CEP->AsString();
            p.cidade_sacado = s.CIDADE_NOME->AsString();
            p.uf_sacado = s.CIDADE_UF->AsString();
        }
        // Interest, protest days and fine come from the account, so they are the same in every
        // payment of the request.
        p.percentual_mora_ao_mes = c.JUROS_ATRASO->AsCurrency();
        p.dias_protesto = QString::number(c.DIAS_PROTESTO->AsInteger());
        p.percentual_multa = c.MULTA_ATRASO->AsCurrency();
        p.documento = f.DocumentoBoletoRemessa();
        // The occurrence is decided per entry, so one request can mix entries, changes and
        // write-offs.
        p.tipo_ocorrencia = TipoOcorrencia(f.COBRANCA_SITUACAO->AsInteger());
        p.especie_titulo = c.ESPECIE_DOCUMENTO->AsString();
        p.instrucoes_boleto = c.INSTRUCOES_BOLETO->AsString();
        d.pagamentos << p;
    }
    return r;
}

TCobrancaRemessaZinvoBancos::TCobrancaRemessaZinvoBancos(TDmFinanceiro& Financeiro, TDmContaCobrancaClient& ContaCobranca)
    : TBaseCobrancaRemessaZinvoBancos(Financeiro, ContaCobranca)
{
    // The callback captures this and must not outlive the object. The builder, and the holder's
    // client inside it, last for one call; the request is returned by value.
    FOnConfigurarRemessa = [this](TDmPessoaClient& Sacado) {
        TConfiguradorRemessaZinvoBancos configurador(FFinanceiro, Sacado, FContaCobranca);
        return configurador.ConfigurarRemessa();
    };
    FOnSalvarArquivoRemessa = &TCobrancaRemessaZinvoBancos::SalvarArquivo;
}

void TCobrancaRemessaZinvoBancos::SalvarArquivo(const TInformacaoArquivo& Arquivo)
{
    // mkpath creates missing parent folders too, and succeeds when the folder already exists.
    if (!QDir().mkpath(Arquivo.Diretorio))
        throw EValidationError(u"Ocorreu um erro ao criar o diretório do arquivo de remessa."_s);
    // Lines already ended by CR LF stay so.
    QString conteudo = Arquivo.Conteudo;
    // Done in two steps so that no CR is doubled: "a\r\nb\nc" first becomes "a\nb\nc", then
    // "a\r\nb\r\nc". With the second step alone, the first line end would become CR CR LF.
    conteudo.replace(u"\r\n"_s, u"\n"_s).replace(u'\n', u"\r\n"_s);
    const QByteArray bytes = conteudo.toUtf8();
    // QSaveFile writes to a temporary file and puts it in place only on commit, so a failed write
    // leaves an earlier file of the same name as it was.
    QSaveFile f(QDir(Arquivo.Diretorio).filePath(Arquivo.Nome));
    // The count is compared with the encoded bytes, not the text's length, since an accented
    // letter takes more than one byte in UTF-8. A short write skips the commit.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw EValidationError(u"Não foi possível gravar o arquivo de remessa %1: %2"_s.arg(f.fileName(), f.errorString()));
}
