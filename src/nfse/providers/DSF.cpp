/*
 * Issues service invoices for cities on the DSF platform by writing the request XML, signing it
 * and calling the LoteRps SOAP service. The provider class validates the data and names the
 * classes for each stage. The generator first asks the city for the last RPS number, then numbers
 * and writes each note while updating the note objects. The exporter sends the batch, the return
 * class queries it later by batch number, and cancellation builds and signs its own request.
 * Replies are handed to TNFEDSFWebResposta, which puts the results on the notes or returns the
 * error. Teresina differs from the other cities only in its generator's defaults for an
 * unidentified customer.
 */
#include "nfse/providers/DSF.h"

#include "data/StringUtils.h"
#include "data/ValidationError.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEPessoa.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/NFEValidacao.h"
#include "nfse/NFSeEnderecos.h"
#include "nfse/WebServiceUtils.h"
#include "nfse/providers/Bindings.h"

#include <QCryptographicHash>

using namespace Qt::StringLiterals;

namespace {

// Key for both the address lookups and the SOAP binding, so the two have to use the same value.
const QString kFamiliaDSF = u"DSF"_s;
// Id of the Lote element in the batch and in the cancellation alike. Lote is the element signed by
// its Id, so this attribute has to be present in both documents.
const QString kIdLoteDSF = u"lote1ABCDZ"_s;

QString somenteDigitosDSF(const QString& Texto) { return TStringUtils::SomenteNumeros(Texto); }

// "-" for a value the city requires and the register leaves empty.
QString ouTracoDSF(const QString& Valor) { return Valor.trimmed().isEmpty() ? u"-"_s : Valor.trimmed(); }

} // namespace

// --- the provider ---

void TNFEDSFWeb::CriarParametros(TNFEParametroConfig& P)
{
    TNFEBase::CriarParametros(P);
    // Optional, because ConsultarWebservice treats a missing test setting as production.
    P.CriarAmbienteTeste().Requerido = false;
    P.CriarCodigoServicoFederal();
    P.CriarSimplesNacional();
    P.CriarTipoTributacao();
    P.CriarURLWebService();
    P.CriarCodigoServico().Requerido = false;
}

// Problems are added to the note rather than thrown, so one bad note does not stop the checking of
// the others here. A foreign customer needs only e-mail and city: GerarRPS later replaces the
// SIAFI code and the CEP with fixed values, which is why the code check is skipped too.
void TNFEDSFWeb::ValidarNotaFiscal(TNFENotaFiscal& NF)
{
    TNFEBase::ValidarNotaFiscal(NF);
    const TNFETomador& t = NF.Tomador();
    TCampos campos = cEmail | cCidade;
    if (!t.Estrangeiro)
        campos |= cCPF_CNPJ | cEndereco | cEnderecoNumero | cBairro | cCEP;
    TNFEValidacaoTomador::Validar(NF, campos);
    if (!t.Estrangeiro && !TNFEDSFWebUtils::CodigoSIAFValido(t.Codigo_SIAFI()))
        NF.AdicionarErro(u"O código SIAFI da cidade %1 é inválido."_s.arg(t.Cidade()));
}

// Unlike the check of a note, a bad provider code throws: CodigoCidadePrestador goes into the
// header of every request, so no note could be sent with it.
void TNFEDSFWeb::ValidarDadosPrestador(const TNFEPrestador& Prestador)
{
    TNFEBase::ValidarDadosPrestador(Prestador);
    if (!Prestador.Estrangeiro && !TNFEDSFWebUtils::CodigoSIAFValido(Prestador.Codigo_SIAFI()))
        throw EValidationError(u"Código SIAF da Cidade do Prestador é inválido."_s);
}

TClasseGeradorLote TNFEDSFWeb::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFEDSFWebGeradorLote>(); }
TClasseExportacao TNFEDSFWeb::ClasseExportacao() const { return TClasseExportacao::De<TNFEDSFWebExportacao>(); }
TClasseRetorno TNFEDSFWeb::ClasseRetorno() const { return TClasseRetorno::De<TNFEDSFWebRetorno>(); }
TClasseAssinadorLote TNFEDSFWeb::ClasseAssinadorLote() const { return TClasseAssinadorLote::De<TNFEDSFWebAssinadorLote>(); }
TClasseCancelamento TNFEDSFWeb::ClasseCancelamento() const { return TClasseCancelamento::De<TNFEDSFWebCancelamento>(); }

// The only override for this city; validation, sending, return, signing and cancellation stay
// those of TNFEDSFWeb.
TClasseGeradorLote TNFETeresina::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFETeresinaGeradorLote>(); }

// --- the batch ---

QString TNFEDSFWebGeradorLote::CodigoCidadePrestador() const
{
    // The code passes through an int, so leading zeros are lost: a code ending in "0123" is
    // written as "123". ValidarDadosPrestador has to accept the code first.
    return QString::number(TNFEDSFWebUtils::ObterCodigoSIAFSemEstado(FPrestador.Codigo_SIAFI()));
}

QString TNFEDSFWebGeradorLote::NamespaceConsultaSequencial() const { return TNFEDSFWebUtils::Namespaces(u"ConsultaSeqRps.xsd"_s); }

// The series asked about is the same fixed "99" that GerarRPS writes in SeriePrestacao; change
// both together, or the number obtained would belong to another series.
void TNFEDSFWebGeradorLote::AdicionarTagsConsultaSequencial() { XML().AbrirFecharTag(u"SeriePrestacao"_s, u"99"_s); }

// Called by GerarRPS only when the customer has no CPF or CNPJ. A foreign customer keeps the
// registered name, and a Brazilian one becomes "Consumidor".
QString TNFEDSFWebGeradorLote::RazaoSocialTomadorPadrao(const TNFENotaFiscal& NF) const
{
    return NF.Tomador().Estrangeiro ? NF.Tomador().RazaoSocial() : u"Consumidor"_s;
}

// Keeps the registered name even for a Brazilian customer without a document, so here only the CPF
// is replaced.
QString TNFETeresinaGeradorLote::RazaoSocialTomadorPadrao(const TNFENotaFiscal& NF) const { return NF.Tomador().RazaoSocial(); }

QString TNFEDSFWebGeradorLote::GerarXMLConsultaSequencial()
{
    // A scratch text of its own: the batch is written after it.
    QStringList consulta;
    // The XML writer appends to whatever list Arquivo points to. The batch's list is kept here and
    // put back before returning, because the scratch list is local and ceases to exist with this
    // method.
    QStringList* lote = XML().Arquivo;
    XML().Arquivo = &consulta;
    // The trailing space separates the element name from the attributes that Namespaces returns;
    // the closing tag takes the bare name.
    XML().AbrirTag(u"ns1:ConsultaSeqRps "_s + NamespaceConsultaSequencial());
    XML().AbrirTag(u"Cabecalho"_s);
    XML().AbrirFecharTag(u"CodCid"_s, CodigoCidadePrestador());
    XML().AbrirFecharTag(u"IMPrestador"_s, somenteDigitosDSF(FPrestador.InscricaoMunicipal()));
    XML().AbrirFecharTag(u"CPFCNPJRemetente"_s, FPrestador.CPF_CNPJ());
    AdicionarTagsConsultaSequencial();
    XML().AbrirFecharTag(u"Versao"_s, u"1"_s);
    XML().FecharTag(u"Cabecalho"_s);
    XML().FecharTag(u"ns1:ConsultaSeqRps"_s);
    XML().Arquivo = lote;
    return consulta.join(u'\n');
}

// Uses the configured address directly, with a new HTTP object for this one call. The reply is
// captured by reference, so it is filled in by the time the protected call returns.
QString TNFEDSFWebGeradorLote::ConsultarUltimoNumeroLote(const QString& XML)
{
    QString resposta;
    const QString url = FParametros.GetParametro(u"NFEWebServiceURL"_s).Valor.toString();
    TWebServiceUtils::ProtegerChamadaWS(
        [&] { resposta = ObterLoteRps(false, url, TWebServiceUtils::ObterHTTPRIO())->consultarSequencialRps(XML); });
    return resposta;
}

// Obtains the starting number before any RPS is written. The counter lives in the generator and
// GerarRPS advances it, so later batches continue the sequence without asking again. If the city
// answers 0, the first RPS becomes 1.
void TNFEDSFWebGeradorLote::LoteCriado()
{
    // A positive counter means the sequence is already known. Asking again could return a number
    // that does not yet count the RPS generated here but not yet sent, and so repeat numbers.
    if (FNumeroUltimoRps > 0)
        return;
    const QString consulta = GerarXMLConsultaSequencial();
    TWebServiceUtils::Registrar(u"XML Consulta Sequenciar RPS: "_s, consulta);
    const QString resposta = ConsultarUltimoNumeroLote(consulta);
    TWebServiceUtils::Registrar(u"XML Resposta Sequenciar RPS Resposta: "_s, resposta);
    FNumeroUltimoRps = TNFEDSFWebResposta::LerSequencial(resposta);
}

// Writes the header and leaves Lote and the root element open: GerarRPS adds the notes inside them
// and GerarFimLote closes both.
void TNFEDSFWebGeradorLote::GerarInicioLote()
{
    // The list is emptied first, so that nothing from an earlier batch precedes the root element.
    FLote->clear();
    XML().AbrirTag(u"ns1:ReqEnvioLoteRPS "_s + TNFEDSFWebUtils::Namespaces(u"ReqEnvioLoteRPS.xsd"_s));
    XML().AbrirTag(u"Cabecalho"_s);
    AdicionarTagsCabecalho();
    XML().AbrirFecharTag(u"CodCidade"_s, CodigoCidadePrestador());
    XML().AbrirFecharTag(u"CPFCNPJRemetente"_s, FPrestador.CPF_CNPJ());
    XML().AbrirFecharTag(u"RazaoSocialRemetente"_s, FPrestador.RazaoSocial());
    XML().AbrirFecharTag(u"transacao"_s, u"true"_s);
    XML().AbrirFecharTag(u"dtInicio"_s, FDataInicio.date().toString(u"yyyy-MM-dd"_s));
    XML().AbrirFecharTag(u"dtFim"_s, FDataFim.date().toString(u"yyyy-MM-dd"_s));
    Currency total;
    // Both indices are inclusive, here and in the count below: notes 50 to 99 give 99 - 50 + 1 =
    // 50 RPS. The sum has to cover the same range as the count.
    for (int i = FLoteAtual->IndicePrimeiraNF; i <= FLoteAtual->IndiceUltimaNF; ++i)
        total += (*FNFs)[i]->ValorTotal;
    XML().AbrirFecharTag(u"QtdRPS"_s, QString::number(FLoteAtual->IndiceUltimaNF - FLoteAtual->IndicePrimeiraNF + 1));
    XML().AbrirFecharTag(u"ValorTotalServicos"_s, FormatarValor(total));
    // Deductions are fixed at zero, matching the zero deduction that GerarRPS passes to the
    // signature.
    XML().AbrirFecharTag(u"ValorTotalDeducoes"_s, u"0.00"_s);
    XML().AbrirFecharTag(u"Versao"_s, u"1"_s);
    XML().AbrirFecharTag(u"MetodoEnvio"_s, u"WS"_s);
    XML().FecharTag(u"Cabecalho"_s);
    XML().AbrirTag(u"Lote"_s + TNFEXml::Atributo(u"Id"_s, kIdLoteDSF));
}

// Numbers the note, fills in the customer's missing data and writes the RPS. The changes are made
// on the note itself, so they remain visible after generation. Returns the base method's result,
// which also decides the rate below.
bool TNFEDSFWebGeradorLote::GerarRPS(TNFENotaFiscal& NF)
{
    const bool retido = TNFEBaseGeradorLote::GerarRPS(NF);
    // Incremented before use: if the city reported 41 as the last number, this note gets 42. The
    // same number goes into the Id, the signature and NumeroRPS.
    NF.NumeroNF = ++FNumeroUltimoRps;
    TNFETomador& t = NF.Tomador();
    // This has to come before the signature, which includes the customer's document; otherwise the
    // signed document and the CPFCNPJTomador tag would differ. The name is replaced only together
    // with the document.
    if (t.CPF_CNPJ().isEmpty()) {
        t.setCPF_CNPJ(CPFCNPJTomadorPadrao());
        t.setRazaoSocial(RazaoSocialTomadorPadrao(NF));
    }
    // A foreign customer has no Brazilian city code or CEP, so fixed values take their place and
    // the country is sent as the city. The cleared municipal registration is later padded to
    // eleven zeros.
    if (t.Estrangeiro) {
        t.setCodigo_SIAFI(u"9999"_s);
        t.setCidade(t.Pais());
        t.setCEP(u"99999999"_s);
        t.setInscricaoMunicipal(QString());
    }
    const QString tributacao = FParametros.GetParametro(u"NFETributacao"_s).Valor.toString().trimmed();
    const QString atividade = FParametros.GetParametro(u"NFEGeralCodigoFederal"_s).Valor.toString().trimmed();
    const QString numero = QString::number(NF.NumeroNF);
    XML().AbrirTag(u"RPS"_s + TNFEXml::Atributo(u"Id"_s, u"rps"_s + numero));
    // The signature repeats values also sent as tags: registration, series "NF", number, taxation,
    // collection type "A", activity, customer document, amount and issue date. Changing one of
    // those tags below means changing its argument here as well.
    XML().AbrirFecharTag(u"Assinatura"_s,
                         TNFEDSFWebUtils::Calcular(FPrestador.InscricaoMunicipal(), u"NF"_s, numero, tributacao, u"A"_s, atividade,
                                                   t.CPF_CNPJ(), NF.ValorTotal, Currency(), NF.DataEmissao.date()));
    XML().AbrirFecharTag(u"InscricaoMunicipalPrestador"_s, somenteDigitosDSF(FPrestador.InscricaoMunicipal()));
    XML().AbrirFecharTag(u"RazaoSocialPrestador"_s, FPrestador.RazaoSocial());
    XML().AbrirFecharTag(u"TipoRPS"_s, u"RPS"_s);
    XML().AbrirFecharTag(u"SerieRPS"_s, u"NF"_s);
    XML().AbrirFecharTag(u"NumeroRPS"_s, numero);
    // Only the date comes from the note; the time and offset are constants. The signature uses the
    // date alone.
    XML().AbrirFecharTag(u"DataEmissaoRPS"_s, NF.DataEmissao.date().toString(u"yyyy-MM-dd"_s) + u"T09:00:00-03:00"_s);
    XML().AbrirFecharTag(u"SituacaoRPS"_s, NF.Cancelada ? u"C"_s : u"N"_s);
    XML().AbrirFecharTag(u"DataEmissaoNFSeSubstituida"_s, u"1900-01-01"_s);
    XML().AbrirFecharTag(u"SeriePrestacao"_s, u"99"_s);
    // Padded on the left to eleven digits: "12345" becomes "00000012345", and an empty
    // registration becomes all zeros.
    XML().AbrirFecharTag(u"InscricaoMunicipalTomador"_s, somenteDigitosDSF(t.InscricaoMunicipal()).rightJustified(11, u'0'));
    XML().AbrirFecharTag(u"CPFCNPJTomador"_s, t.CPF_CNPJ());
    XML().AbrirFecharTag(u"RazaoSocialTomador"_s, t.RazaoSocial());
    if (t.Estrangeiro)
        XML().AbrirFecharTag(u"DocTomadorEstrangeiro"_s, t.DocumentoEstrangeiro);
    XML().AbrirFecharTag(u"TipoLogradouroTomador"_s, u"Rua"_s);
    XML().AbrirFecharTag(u"LogradouroTomador"_s, ouTracoDSF(t.Endereco()));
    XML().AbrirFecharTag(u"NumeroEnderecoTomador"_s, t.EnderecoNro());
    XML().AbrirFecharTag(u"ComplementoEnderecoTomador"_s, ouTracoDSF(t.Complemento()));
    XML().AbrirFecharTag(u"TipoBairroTomador"_s, u"Bairro"_s);
    XML().AbrirFecharTag(u"BairroTomador"_s, ouTracoDSF(t.Bairro()));
    // For a foreign customer this is the 9999 set above; for others, the code already checked by
    // ValidarNotaFiscal.
    XML().AbrirFecharTag(u"CidadeTomador"_s, QString::number(TNFEDSFWebUtils::ObterCodigoSIAFSemEstado(t.Codigo_SIAFI())));
    XML().AbrirFecharTag(u"CidadeTomadorDescricao"_s, t.Cidade());
    XML().AbrirFecharTag(u"CEPTomador"_s, t.CEP());
    XML().AbrirFecharTag(u"EmailTomador"_s, ouTracoDSF(t.Email()));
    XML().AbrirFecharTag(u"CodigoAtividade"_s, atividade);
    // Hook for a city's extra service tags, placed between the activity and the rate; it writes
    // nothing unless overridden.
    AdicionarTagsServico(NF);
    const bool simples = FParametros.GetParametro(u"NFESimplesNacional"_s).Valor.toBool();
    // The rate is zero only when the provider is in Simples Nacional and retido is false. With
    // retido true, or outside Simples, the provider's ISS rate is sent.
    XML().AbrirFecharTag(u"AliquotaAtividade"_s, retido || !simples ? FormatarAliquota(FPrestador.AliquotaISS) : u"0.0000"_s);
    XML().AbrirFecharTag(u"TipoRecolhimento"_s, u"A"_s);
    XML().AbrirFecharTag(u"MunicipioPrestacao"_s, CodigoCidadePrestador());
    XML().AbrirFecharTag(u"MunicipioPrestacaoDescricao"_s, FPrestador.Cidade());
    XML().AbrirFecharTag(u"Operacao"_s, u"A"_s);
    XML().AbrirFecharTag(u"Tributacao"_s, tributacao);
    // The federal taxes and their rates are sent as constants, amounts with two decimals and rates
    // with four; nothing is read from the note.
    for (const char16_t* v : {u"ValorPIS", u"ValorCOFINS", u"ValorINSS", u"ValorIR", u"ValorCSLL"})
        XML().AbrirFecharTag(QString::fromUtf16(v), u"0.00"_s);
    for (const char16_t* a : {u"AliquotaPIS", u"AliquotaCOFINS", u"AliquotaINSS", u"AliquotaIR", u"AliquotaCSLL"})
        XML().AbrirFecharTag(QString::fromUtf16(a), u"0.0000"_s);
    XML().AbrirFecharTag(u"DescricaoRPS"_s, u" "_s);
    for (const char16_t* e : {u"DDDPrestador", u"TelefonePrestador", u"DDDTomador", u"TelefoneTomador", u"MotCancelamento", u"Deducoes"})
        XML().AbrirFecharTag(QString::fromUtf16(e), QString());
    XML().AbrirTag(u"Itens"_s);
    for (const auto& item : NF.Items()) {
        XML().AbrirTag(u"Item"_s);
        XML().AbrirFecharTag(u"DiscriminacaoServico"_s, item->Descricao());
        XML().AbrirFecharTag(u"Quantidade"_s, u"1"_s);
        // Quantity is fixed at 1, so the unit value and the total are the same item value.
        XML().AbrirFecharTag(u"ValorUnitario"_s, FormatarValor(item->Valor));
        XML().AbrirFecharTag(u"ValorTotal"_s, FormatarValor(item->Valor));
        XML().AbrirFecharTag(u"Tributavel"_s, u"S"_s);
        XML().FecharTag(u"Item"_s);
    }
    XML().FecharTag(u"Itens"_s);
    XML().FecharTag(u"RPS"_s);
    return retido;
}

// Closes, innermost first, the two elements that GerarInicioLote left open.
void TNFEDSFWebGeradorLote::GerarFimLote()
{
    XML().FecharTag(u"Lote"_s);
    XML().FecharTag(u"ns1:ReqEnvioLoteRPS"_s);
}

// Removes accents line by line in the batch's own list. It has to run before the XML signature is
// calculated, since altering signed text afterwards would invalidate its digest.
void TNFEDSFWebGeradorLote::AposGerarLote()
{
    for (QString& linha : *FLote)
        linha = TStringUtils::RemoverAcentos(linha);
}

// Writes a complete document, opening and closing its own root, so it does not rely on
// GerarInicioLote or GerarFimLote. The note is identified by the number and verification code the
// city gave it, not by the RPS number.
void TNFEDSFWebGeradorLote::GerarCancelamentoNF(TNFENotaFiscal& NF)
{
    XML().AbrirTag(u"ns1:ReqCancelamentoNFSe "_s + TNFEDSFWebUtils::Namespaces(u"ReqCancelamentoNFSe.xsd"_s));
    XML().AbrirTag(u"Cabecalho"_s);
    AdicionarTagsCabecalho();
    XML().AbrirFecharTag(u"CodCidade"_s, CodigoCidadePrestador());
    XML().AbrirFecharTag(u"CPFCNPJRemetente"_s, FPrestador.CPF_CNPJ());
    XML().AbrirFecharTag(u"transacao"_s, u"true"_s);
    XML().AbrirFecharTag(u"Versao"_s, u"1"_s);
    XML().FecharTag(u"Cabecalho"_s);
    // The element must be named Lote, since AssinarLoteCancelamento signs the tag of that name.
    XML().AbrirTag(u"Lote"_s + TNFEXml::Atributo(u"Id"_s, kIdLoteDSF));
    XML().AbrirTag(u"Nota"_s + TNFEXml::Atributo(u"Id"_s, u"nota:"_s + NF.NFENumero));
    XML().AbrirFecharTag(u"InscricaoMunicipalPrestador"_s, somenteDigitosDSF(FPrestador.InscricaoMunicipal()));
    XML().AbrirFecharTag(u"NumeroNota"_s, NF.NFENumero);
    XML().AbrirFecharTag(u"CodigoVerificacao"_s, NF.NFECodigoVerificacao);
    XML().AbrirFecharTag(u"MotivoCancelamento"_s, NF.MotivoCancelamento);
    XML().FecharTag(u"Nota"_s);
    XML().FecharTag(u"Lote"_s);
    XML().FecharTag(u"ns1:ReqCancelamentoNFSe"_s);
}

// --- utilities ---

QString TNFEDSFWebUtils::TextoAssinatura(const QString& IM, const QString& SerieRPS, const QString& NumeroRPS, const QString& Tributacao,
                                         const QString& TipoRecolhimento, const QString& CodigoAtividade, const QString& CpfCnpj,
                                         Currency ValorServico, Currency ValorDeducoes, const QDate& DataEmissao)
{
    // Rounds to cents and then drops the separator, so the last two digits are always the cents:
    // 1234.50 becomes "123450" and, padded to 15, "000000000123450". Without the fixed two
    // decimals, 1234.5 would read as 123.45.
    const auto centavos = [](Currency v) { return somenteDigitosDSF(v.roundToCents().toString(2)); };
    // rightJustified and leftJustified never cut a longer field.
    return somenteDigitosDSF(IM).rightJustified(11, u'0') + SerieRPS.leftJustified(5, u' ') + NumeroRPS.rightJustified(12, u'0') +
           DataEmissao.toString(u"yyyyMMdd"_s) + Tributacao.leftJustified(2, u' ') + u"N"_s +
           (TipoRecolhimento == u"A"_s ? u"N"_s : u"S"_s) + centavos(ValorServico).rightJustified(15, u'0') +
           centavos(ValorDeducoes).rightJustified(15, u'0') + somenteDigitosDSF(CodigoAtividade).rightJustified(10, u'0') +
           somenteDigitosDSF(CpfCnpj).rightJustified(14, u'0');
}

// Hashes the text as Latin-1, one byte per character; another encoding would change the hash of
// any non-ASCII character. With each field within its width the text has
// 11+5+12+8+2+1+1+15+15+10+14 = 94 characters, and the result has 40 hex digits. For example,
// number 42 enters as "000000000042" and series "NF" as "NF" plus three spaces.
QString TNFEDSFWebUtils::Calcular(const QString& IM, const QString& SerieRPS, const QString& NumeroRPS, const QString& Tributacao,
                                  const QString& TipoRecolhimento, const QString& CodigoAtividade, const QString& CpfCnpj,
                                  Currency ValorServico, Currency ValorDeducoes, const QDate& DataEmissao)
{
    const QString texto =
        TextoAssinatura(IM, SerieRPS, NumeroRPS, Tributacao, TipoRecolhimento, CodigoAtividade, CpfCnpj, ValorServico, ValorDeducoes, DataEmissao);
    TWebServiceUtils::Registrar(u"WebIss ValorServico a ser assinado: "_s, texto);
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(texto.toLatin1(), QCryptographicHash::Sha1).toHex());
    TWebServiceUtils::Registrar(u"WebIss hash da assinado: "_s, hash);
    return hash;
}

QString TNFEDSFWebUtils::Namespaces(const QString& Documento)
{
    const QString lote = NFSeEnderecos::Obter(kFamiliaDSF, u"NamespaceLote"_s);
    // The batch namespace fills %1 twice: as ns1 and as the first half of the schemaLocation pair.
    // The schema base and the document name are joined with nothing between them, so the base has
    // to end with its own separator. The text has no leading space; callers supply it.
    return u"xmlns:ns1=\"%1\" xmlns:tipos=\"%2\" xmlns:xsi=\"%3\" xsi:schemaLocation=\"%1 %4%5\""_s.arg(
        lote, NFSeEnderecos::Obter(kFamiliaDSF, u"NamespaceTipos"_s), NFSeEnderecos::Obter(u"XMLSchema"_s, u"NamespaceInstancia"_s),
        NFSeEnderecos::Obter(kFamiliaDSF, u"Esquemas"_s), Documento);
}

// --- the service ---

LoteRps::LoteRps(std::unique_ptr<THTTPRIO> HTTPRIO, QString Familia) : FHTTPRIO(std::move(HTTPRIO)), FFamilia(std::move(Familia)) {}

// Defined here rather than in the header, where THTTPRIO is only declared: the unique_ptr needs
// the complete type to destroy it.
LoteRps::~LoteRps() = default;

// Common path of all the operations: the method name goes out as the operation name and the XML as
// its single parameter.
QString LoteRps::chamar(const QString& Operacao, const QString& mensagemXml)
{
    return TRegistroSOAP::Chamar(*FHTTPRIO, u"LoteRps"_s, Operacao, {mensagemXml}, FFamilia);
}

QString LoteRps::consultarSequencialRps(const QString& m) { return chamar(u"consultarSequencialRps"_s, m); }
QString LoteRps::enviarSincrono(const QString& m) { return chamar(u"enviarSincrono"_s, m); }
QString LoteRps::testeEnviar(const QString& m) { return chamar(u"testeEnviar"_s, m); }
QString LoteRps::enviar(const QString& m) { return chamar(u"enviar"_s, m); }
QString LoteRps::consultarLote(const QString& m) { return chamar(u"consultarLote"_s, m); }
QString LoteRps::consultarNota(const QString& m) { return chamar(u"consultarNota"_s, m); }
QString LoteRps::cancelar(const QString& m) { return chamar(u"cancelar"_s, m); }
QString LoteRps::consultarNFSeRps(const QString& m) { return chamar(u"consultarNFSeRps"_s, m); }

// Takes ownership of the HTTP object and passes it to the returned service.
std::unique_ptr<LoteRps> ObterLoteRps(bool UseWSDL, const QString& Addr, std::unique_ptr<THTTPRIO> HTTPRIO)
{
    if (!HTTPRIO)
        HTTPRIO = TWebServiceUtils::ObterHTTPRIO();
    // The binding has to come before the move below, which leaves HTTPRIO null.
    TRegistroSOAP::Vincular(*HTTPRIO, u"LoteRps"_s, UseWSDL, Addr, kFamiliaDSF);
    return std::make_unique<LoteRps>(std::move(HTTPRIO), kFamiliaDSF);
}

// --- sending, return and cancellation ---

QString TNFEDSFWebExportacao::ConsultarWebservice(const QString& XML)
{
    // A missing parameter set, a missing setting or a false value all select the production
    // operation, enviar. The test operation is chosen only by an explicit true; the address is the
    // same for both.
    const bool teste = Parametros && Parametros->Contem(u"NFEAmbienteDeTeste"_s) &&
                       Parametros->GetParametro(u"NFEAmbienteDeTeste"_s).Valor.toBool();
    QString resposta;
    TWebServiceUtils::ProtegerChamadaWS([&] {
        auto servico = ObterLoteRps(false, URL(), CriarHTTPRIO());
        resposta = teste ? servico->testeEnviar(XML) : servico->enviar(XML);
    });
    return resposta;
}

// Sends the batch and passes the reply to the reader. Without a reply the outcome is unknown, as
// the city may have issued the notes anyway, so the message asks the user to check before doing
// anything else.
void TNFEDSFWebExportacao::Exportar(TNFELote& Lote, TListaNotasFiscais& NFs)
{
    QString erro;
    const std::optional<QString> resposta =
        Entregar(u"XML Exportado: "_s, Lote.Lote().join(u'\n'), [this](const QString& x) { return ConsultarWebservice(x); },
                 u"Erro ao enviar RPS para a prefeitura.\r\nVerifique no site da prefeitura se o RPS foi emitido. Caso tenha sido "
                 u"emitido, utilize a opção \"Informar emissão manual de NFS-e\" e informe o número da NF gerado pela prefeitura.\r\n%1"_s,
                 erro, u"XML Retornado:"_s);
    // An empty optional means there is no reply to read; the error goes on the list of notes and
    // reading is skipped.
    if (!resposta) {
        NFs.AdicionarErro(erro);
        return;
    }
    TNFEDSFWebResposta::LerEnvio(*resposta, NFs);
}

// The batch number that LerEnvio stored on the note serves as the protocol for the later query.
QString TNFEDSFWebRetorno::ProtocoloNF(const TNFENotaFiscal& NF) const { return NF.NFELote; }

QString TNFEDSFWebRetorno::ConsultarWebServiceSituacaoLote(const QString& XML)
{
    QString resposta;
    TWebServiceUtils::ProtegerChamadaWS([&] { resposta = ObterLoteRps(false, URL(), CriarHTTPRIO())->consultarLote(XML); });
    TWebServiceUtils::Registrar(u"XML Retorno Situação Lote: "_s, resposta);
    return resposta;
}

// Builds the batch query and applies the answer to the notes. The base step runs first, and the
// query is then written from the provider's data and FProtocolo.
void TNFEDSFWebRetorno::Processar(TListaNotasFiscais& NFs)
{
    TNFEBaseRetorno::Processar(NFs);
    // The buffer is a member, so it is emptied to keep an earlier query out of this one.
    FArquivo.clear();
    FXML.Arquivo = &FArquivo;
    FXML.AbrirTag(u"ns1:ReqConsultaLote "_s + TNFEDSFWebUtils::Namespaces(u"ReqConsultaLote.xsd"_s));
    FXML.AbrirTag(u"Cabecalho"_s);
    FXML.AbrirFecharTag(u"CodCidade"_s, QString::number(TNFEDSFWebUtils::ObterCodigoSIAFSemEstado(FPrestador.Codigo_SIAFI())));
    FXML.AbrirFecharTag(u"CPFCNPJRemetente"_s, FPrestador.CPF_CNPJ());
    FXML.AbrirFecharTag(u"Versao"_s, u"1"_s);
    FXML.AbrirFecharTag(u"NumeroLote"_s, FProtocolo);
    FXML.FecharTag(u"Cabecalho"_s);
    FXML.FecharTag(u"ns1:ReqConsultaLote"_s);
    // The lines are joined without a separator, unlike the batch, which is sent with line breaks.
    // The query goes out without being signed here.
    TNFEDSFWebResposta::LerConsulta(ConsultarWebServiceSituacaoLote(FArquivo.join(QString())), NFs);
}

QString TNFEDSFWebCancelamento::EnviarCancelamento(const QString& XML)
{
    QString resposta;
    TWebServiceUtils::ProtegerChamadaWS([&] { resposta = ObterLoteRps(false, URL(), CriarHTTPRIO())->cancelar(XML); });
    return resposta;
}

// An empty text means the cancellation succeeded, so ErroRetorno is also cleared in that case.
void TNFEDSFWebCancelamento::ProcessarResposta(const QString& Resposta) { ErroRetorno = TNFEDSFWebResposta::LerCancelamento(Resposta); }

void TNFEDSFWebAssinadorLote::AssinarLoteCancelamento(TNFELote& Lote)
{
    TNFEBaseAssinadorLote::AssinarLoteCancelamento(Lote);
    // The tag is signed in the whole text, so the lines are joined first and the result split
    // again into the list. Exportar joins batches with the same line break; using a different
    // separator after signing would change the signed content.
    Lote.Lote() = AssinarTag(u"Lote"_s, Lote.Lote().join(u'\n')).split(u'\n');
}

// --- cities ---

TNFEDSFWebFactory::TNFEDSFWebFactory(const QString& ID, const QString& NomeCidade, const QString& Frame)
{
    // Default provider class for the DSF cities; a derived factory may replace it in its own
    // constructor body, which runs after this one.
    FNFEClass = Classe<TNFEDSFWeb>();
    FFrameConfigClass = Frame;
    FID = ID;
    FNomeCidade = NomeCidade;
}

TNFECampinasFactory::TNFECampinasFactory()
    : TNFEDSFWebFactory(u"{472CD815-EB9B-416E-B321-BB5C18B25511}"_s, u"Campinas, SP"_s, u"TFrameNFECampinasConfig"_s)
{
}

TNFESorocabaFactory::TNFESorocabaFactory()
    : TNFEDSFWebFactory(u"{A6DC22FE-D674-4A31-9FA0-F04BB078EB63}"_s, u"Sorocaba, SP"_s, u"TFrameNFESorocabaConfig"_s)
{
}

TNFETeresinaFactory::TNFETeresinaFactory()
    : TNFEDSFWebFactory(u"{5DC1D630-009F-4966-B7BA-F30E9257D2D1}"_s, u"Teresina, PI"_s, u"TFrameNFETeresinaConfig"_s)
{
    // Replaces the class set by the base constructor, so that Teresina gets its own generator.
    FNFEClass = Classe<TNFETeresina>();
}
