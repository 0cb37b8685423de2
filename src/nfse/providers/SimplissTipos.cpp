/*
 * Describes the XML shape of the service's requests and answers, one Visitar per type. Each passes
 * its attributes and elements to the visitor by name, and a nested type is described by its own
 * Visitar, so a whole document is walked from its root. The order of the calls is the order of the
 * elements, whatever order the fields were filled in, and the texts are the names used in the XML.
 * A new field therefore needs a line here, at its schema position.
 */
#include "nfse/providers/SimplissTipos.h"

// Every type's elements in schema order: attributes first, then the elements.

void SignatureMethodType::Visitar(TVisitanteSimpliss& V)
{
    V.Atributo("Algorithm", Algorithm);
    V.Campo("HMACOutputLength", HMACOutputLength);
}

// The signature types up to DSAKeyValueType follow the XML Signature standard, including its
// capital Id, where the service's own types use a lowercase id.
void ReferenceType::Visitar(TVisitanteSimpliss& V)
{
    V.Atributo("Id", Id);
    V.Atributo("URI", URI);
    V.Atributo("Type", Type);
    V.Campo("Transforms", Transforms);
    V.Campo("DigestMethod", DigestMethod);
    V.Campo("DigestValue", DigestValue);
}

void SignedInfoType::Visitar(TVisitanteSimpliss& V)
{
    V.Atributo("Id", Id);
    V.Campo("CanonicalizationMethod", CanonicalizationMethod);
    V.Campo("SignatureMethod", SignatureMethod);
    V.Campo("Reference", Reference);
}

void SignatureValueType::Visitar(TVisitanteSimpliss& V)
{
    V.Atributo("Id", Id);
    // The value is the element's own text, not a child, so it is passed without a name.
    V.Conteudo(Valor);
}

// SignedInfo comes before SignatureValue because the signature is computed over SignedInfo.
void SignatureType::Visitar(TVisitanteSimpliss& V)
{
    V.Atributo("Id", Id);
    V.Campo("SignedInfo", SignedInfo);
    V.Campo("SignatureValue", SignatureValue);
    V.Campo("KeyInfo", KeyInfo);
    V.Campo("Object", Object);
}

void X509IssuerSerialType::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("X509IssuerName", X509IssuerName);
    V.Campo("X509SerialNumber", X509SerialNumber);
}

// The issuer and serial pair is a nested type of its own; the other entries are direct fields.
void X509DataType::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("X509IssuerSerial", X509IssuerSerial);
    V.Campo("X509SKI", X509SKI);
    V.Campo("X509SubjectName", X509SubjectName);
    V.Campo("X509Certificate", X509Certificate);
    V.Campo("X509CRL", X509CRL);
}

void RetrievalMethodType::Visitar(TVisitanteSimpliss& V)
{
    V.Atributo("URI", URI);
    V.Atributo("Type", Type);
    V.Campo("Transforms", Transforms);
}

void PGPDataType::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("PGPKeyID", PGPKeyID);
    V.Campo("PGPKeyPacket", PGPKeyPacket);
}

void RSAKeyValueType::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("Modulus", Modulus);
    V.Campo("Exponent", Exponent);
}

void DSAKeyValueType::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("P", P);
    V.Campo("Q", Q);
    V.Campo("G", G);
    V.Campo("Y", Y);
    V.Campo("J", J);
    V.Campo("Seed", Seed);
    V.Campo("PgenCounter", PgenCounter);
}

// autenticacaoSimpliss puts the company's document in P1 and the password in P2; nothing in the
// names guards against swapping them.
void ddDuasStrings::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("P1", P1);
    V.Campo("P2", P2);
}

// GerarRPS fills one of the two, Cpf for a person or a foreign taker and Cnpj for a company, and
// leaves the other unassigned.
void tcCpfCnpj::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("Cnpj", Cnpj);
    V.Campo("Cpf", Cpf);
}

// GerarRPS sets Cep before the city and state, yet it is visited last: this order counts, not the
// order of assignment. Cep stays unassigned when the taker has no postal code.
void tcEndereco::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("Endereco", Endereco);
    V.Campo("Numero", Numero);
    V.Campo("Complemento", Complemento);
    V.Campo("Bairro", Bairro);
    V.Campo("CodigoMunicipio", CodigoMunicipio);
    V.Campo("Uf", Uf);
    V.Campo("Cep", Cep);
}

void tcContato::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("Telefone", Telefone);
    V.Campo("Email", Email);
}

// Numero is the key by which LerLote finds the note that an answer entry belongs to.
void tcIdentificacaoRps::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("Numero", Numero);
    V.Campo("Serie", Serie);
    V.Campo("Tipo", Tipo);
}

// Used in each RPS and in the queries, where it names the issuer by document and municipal
// registration.
void tcIdentificacaoPrestador::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("Cnpj", Cnpj);
    V.Campo("InscricaoMunicipal", InscricaoMunicipal);
}

// The document is a nested part, so CpfCnpj must exist before its Cpf or Cnpj is set; AdicionarRPS
// creates it.
void tcIdentificacaoTomador::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("CpfCnpj", CpfCnpj);
    V.Campo("InscricaoMunicipal", InscricaoMunicipal);
    V.Campo("InscricaoEstadual", InscricaoEstadual);
}

void tcDadosTomador::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("IdentificacaoTomador", IdentificacaoTomador);
    V.Campo("RazaoSocial", RazaoSocial);
    V.Campo("Endereco", Endereco);
    V.Campo("Contato", Contato);
}

// Flatter than the taker: name, document and registration sit side by side instead of under an
// identification part.
void tcIdentificacaoIntermediarioServico::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("RazaoSocial", RazaoSocial);
    V.Campo("CpfCnpj", CpfCnpj);
    V.Campo("InscricaoMunicipal", InscricaoMunicipal);
}

void tcDadosConstrucaoCivil::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("CodigoObra", CodigoObra);
    V.Campo("Art", Art);
}

// The issuer in full, with names, address and contact; an RPS carries only the identification
// part.
void tcDadosPrestador::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("IdentificacaoPrestador", IdentificacaoPrestador);
    V.Campo("RazaoSocial", RazaoSocial);
    V.Campo("NomeFantasia", NomeFantasia);
    V.Campo("Endereco", Endereco);
    V.Campo("Contato", Contato);
}

// GerarRPS assigns all of these fields, sending 0.00 for amounts it does not use. Flag, rate and
// amounts are interleaved, so take care to keep the positions when adding one.
void tcValores::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("ValorServicos", ValorServicos);
    V.Campo("ValorDeducoes", ValorDeducoes);
    V.Campo("ValorPis", ValorPis);
    V.Campo("ValorCofins", ValorCofins);
    V.Campo("ValorInss", ValorInss);
    V.Campo("ValorIr", ValorIr);
    V.Campo("ValorCsll", ValorCsll);
    // A yes/no code, not money; ValorIssRetido below is the amount. A note of 1000.00 at 3 percent
    // with the tax withheld has 1 here and 30.00 in both ValorIss and ValorIssRetido.
    V.Campo("IssRetido", IssRetido);
    V.Campo("ValorIss", ValorIss);
    V.Campo("ValorIssRetido", ValorIssRetido);
    V.Campo("OutrasRetencoes", OutrasRetencoes);
    V.Campo("BaseCalculo", BaseCalculo);
    V.Campo("Aliquota", Aliquota);
    V.Campo("ValorLiquidoNfse", ValorLiquidoNfse);
    V.Campo("DescontoIncondicionado", DescontoIncondicionado);
    V.Campo("DescontoCondicionado", DescontoCondicionado);
}

// GerarRPS fills the first three fields and leaves IssTributavel unassigned.
void tcItemServico::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("Descricao", Descricao);
    V.Campo("Quantidade", Quantidade);
    V.Campo("ValorUnitario", ValorUnitario);
    V.Campo("IssTributavel", IssTributavel);
}

void tcDadosServico::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("Valores", Valores);
    V.Campo("ItemListaServico", ItemListaServico);
    V.Campo("CodigoCnae", CodigoCnae);
    V.Campo("CodigoTributacaoMunicipio", CodigoTributacaoMunicipio);
    V.Campo("Discriminacao", Discriminacao);
    V.Campo("CodigoMunicipio", CodigoMunicipio);
    // The items are passed under a single name, without the separate item name that ListaRps
    // takes.
    V.Campo("ItensServico", ItensServico);
}

// GerarRPS sets id to the note's number. The replaced RPS, other information, intermediary and
// construction parts are not filled there.
void tcInfRps::Visitar(TVisitanteSimpliss& V)
{
    V.Atributo("id", id);
    V.Campo("IdentificacaoRps", IdentificacaoRps);
    V.Campo("DataEmissao", DataEmissao);
    V.Campo("NaturezaOperacao", NaturezaOperacao);
    V.Campo("RegimeEspecialTributacao", RegimeEspecialTributacao);
    V.Campo("OptanteSimplesNacional", OptanteSimplesNacional);
    V.Campo("IncentivadorCultural", IncentivadorCultural);
    V.Campo("Status", Status);
    V.Campo("RpsSubstituido", RpsSubstituido);
    V.Campo("OutrasInformacoes", OutrasInformacoes);
    V.Campo("Servico", Servico);
    V.Campo("Prestador", Prestador);
    V.Campo("Tomador", Tomador);
    V.Campo("IntermediarioServico", IntermediarioServico);
    // The text is the element's name in the XML, so its spelling is part of the format and cannot
    // be changed as a mere label.
    V.Campo("ContrucaoCivil", ContrucaoCivil);
}

// AdicionarRPS creates InfRps only; Signature stays unset, as batches go unsigned.
void tcRps::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("InfRps", InfRps);
    V.Campo("Signature", Signature);
}

void tcLoteRps::Visitar(TVisitanteSimpliss& V)
{
    V.Atributo("id", id);
    V.Campo("NumeroLote", NumeroLote);
    V.Campo("Cnpj", Cnpj);
    V.Campo("InscricaoMunicipal", InscricaoMunicipal);
    V.Campo("QuantidadeRps", QuantidadeRps);
    // The first name is the container and the second that of each entry: two notes give one
    // ListaRps holding two Rps.
    V.Campo("ListaRps", "Rps", ListaRps);
}

// The root of the sending request. The credentials are not part of it; they travel beside it as a
// ddDuasStrings.
void EnviarLoteRpsEnvio::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("LoteRps", LoteRps);
    V.Campo("Signature", Signature);
}

// prestadorConsultaSimpliss fills both fields. The protocol is the one the service gave when it
// accepted the batch.
void ConsultarSituacaoLoteRpsEnvio::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("Prestador", Prestador);
    V.Campo("Protocolo", Protocolo);
}

// Here the RPS comes before the issuer; the neighbouring queries start with the issuer.
void ConsultarNfseRpsEnvio::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("IdentificacaoRps", IdentificacaoRps);
    V.Campo("Prestador", Prestador);
}

void PeriodoEmissao::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("DataInicial", DataInicial);
    V.Campo("DataFinal", DataFinal);
}

// PeriodoEmissao is both a type and a field of this type; inside this method the name means the
// field.
void ConsultarNfseEnvio::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("Prestador", Prestador);
    V.Campo("NumeroNfse", NumeroNfse);
    V.Campo("PeriodoEmissao", PeriodoEmissao);
    V.Campo("Tomador", Tomador);
    V.Campo("IntermediarioServico", IntermediarioServico);
}

void tcIdentificacaoNfse::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("Numero", Numero);
    V.Campo("Cnpj", Cnpj);
    V.Campo("InscricaoMunicipal", InscricaoMunicipal);
    V.Campo("CodigoMunicipio", CodigoMunicipio);
}

void tcInfPedidoCancelamento::Visitar(TVisitanteSimpliss& V)
{
    V.Atributo("id", id);
    V.Campo("IdentificacaoNfse", IdentificacaoNfse);
    V.Campo("CodigoCancelamento", CodigoCancelamento);
}

// The signature stands beside the signed data, not inside it, as in tcRps and tcNfse.
void tcPedidoCancelamento::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("InfPedidoCancelamento", InfPedidoCancelamento);
    V.Campo("Signature", Signature);
}

// The request nests three levels deep: Pedido holds InfPedidoCancelamento, which holds the
// identity of the note to cancel and the cancellation code.
void CancelarNfseEnvio::Visitar(TVisitanteSimpliss& V) { V.Campo("Pedido", Pedido); }

// Close to tcInfRps but not interchangeable: it has no RPS identity, issue date, replaced RPS or
// issuer, and adds Competencia and NfseSubstituida. The issuer stands one level up, in
// GerarNovaNfseEnvio.
void tcInfNovaNfse::Visitar(TVisitanteSimpliss& V)
{
    V.Atributo("id", id);
    V.Campo("NaturezaOperacao", NaturezaOperacao);
    V.Campo("RegimeEspecialTributacao", RegimeEspecialTributacao);
    V.Campo("OptanteSimplesNacional", OptanteSimplesNacional);
    V.Campo("IncentivadorCultural", IncentivadorCultural);
    V.Campo("Status", Status);
    V.Campo("Competencia", Competencia);
    V.Campo("NfseSubstituida", NfseSubstituida);
    V.Campo("OutrasInformacoes", OutrasInformacoes);
    V.Campo("Servico", Servico);
    V.Campo("Tomador", Tomador);
    V.Campo("IntermediarioServico", IntermediarioServico);
    V.Campo("ContrucaoCivil", ContrucaoCivil);
}

void GerarNovaNfseEnvio::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("Prestador", Prestador);
    V.Campo("InformacaoNfse", InformacaoNfse);
    V.Campo("Signature", Signature);
}

// linhaMensagemSimpliss joins the three fields in this same order into one error line.
void tcMensagemRetorno::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("Codigo", Codigo);
    V.Campo("Mensagem", Mensagem);
    V.Campo("Correcao", Correcao);
}

// A list as a type of its own, for answers that may repeat the whole list. Other answers pass the
// container and item names to Campo instead.
void ListaMensagemRetorno::Visitar(TVisitanteSimpliss& V) { V.Campo("MensagemRetorno", MensagemRetorno); }

// LerResposta looks at Protocolo first: present means accepted, absent means the messages tell why
// not.
void EnviarLoteRpsResposta::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("ListaMensagemRetorno", ListaMensagemRetorno);
    V.Campo("Protocolo", Protocolo);
    V.Campo("DataRecebimento", DataRecebimento);
    V.Campo("NumeroLote", NumeroLote);
}

// LerSituacao takes a present Situacao as the answer and reads the messages only without one.
void ConsultarSituacaoLoteRpsResposta::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("NumeroLote", NumeroLote);
    V.Campo("ListaMensagemRetorno", ListaMensagemRetorno);
    V.Campo("Situacao", Situacao);
}

void tcIdentificacaoOrgaoGerador::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("CodigoMunicipio", CodigoMunicipio);
    V.Campo("Uf", Uf);
}

// LerLote uses IdentificacaoRps to find the note, then copies Numero and CodigoVerificacao into
// it. Numero here is the number of the issued note; the RPS number lies inside IdentificacaoRps.
void tcInfNfse::Visitar(TVisitanteSimpliss& V)
{
    V.Atributo("id", id);
    V.Campo("Numero", Numero);
    V.Campo("CodigoVerificacao", CodigoVerificacao);
    V.Campo("DataEmissao", DataEmissao);
    V.Campo("IdentificacaoRps", IdentificacaoRps);
    V.Campo("DataEmissaoRps", DataEmissaoRps);
    V.Campo("NaturezaOperacao", NaturezaOperacao);
    V.Campo("RegimeEspecialTributacao", RegimeEspecialTributacao);
    V.Campo("OptanteSimplesNacional", OptanteSimplesNacional);
    V.Campo("IncentivadorCultural", IncentivadorCultural);
    V.Campo("Competencia", Competencia);
    V.Campo("NfseSubstituida", NfseSubstituida);
    V.Campo("OutrasInformacoes", OutrasInformacoes);
    V.Campo("Servico", Servico);
    V.Campo("ValorCredito", ValorCredito);
    V.Campo("PrestadorServico", PrestadorServico);
    V.Campo("TomadorServico", TomadorServico);
    V.Campo("IntermediarioServico", IntermediarioServico);
    V.Campo("OrgaoGerador", OrgaoGerador);
    V.Campo("ContrucaoCivil", ContrucaoCivil);
}

// InfNfse is held by pointer and may be null in an answer; LerLote tests it before use.
void tcNfse::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("InfNfse", InfNfse);
    V.Campo("Signature", Signature);
}

// The confirmation carries the cancellation request it answers, together with the time of
// cancellation.
void tcConfirmacaoCancelamento::Visitar(TVisitanteSimpliss& V)
{
    V.Atributo("id", id);
    V.Campo("Pedido", Pedido);
    V.Campo("DataHoraCancelamento", DataHoraCancelamento);
}

void tcCancelamentoNfse::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("Confirmacao", Confirmacao);
    V.Campo("Signature", Signature);
}

void tcInfSubstituicaoNfse::Visitar(TVisitanteSimpliss& V)
{
    V.Atributo("id", id);
    V.Campo("NfseSubstituidora", NfseSubstituidora);
}

// The inner SubstituicaoNfse part is a field of this wrapper, with the signature beside it.
void tcSubstituicaoNfse::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("SubstituicaoNfse", SubstituicaoNfse);
    V.Campo("Signature", Signature);
}

// Groups an issued note with its cancellation and replacement; LerLote reads only the note itself.
void tcCompNfse::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("Nfse", Nfse);
    V.Campo("NfseCancelamento", NfseCancelamento);
    V.Campo("NfseSubstituicao", NfseSubstituicao);
}

// The notes come before the messages here, while ConsultarNfseResposta has them the other way
// round; do not align the two.
void ConsultarLoteRpsResposta::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("ListaNfse", "CompNfse", ListaNfse);
    V.Campo("ListaMensagemRetorno", "MensagemRetorno", ListaMensagemRetorno);
}

void ConsultarNfseResposta::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("ListaMensagemRetorno", "MensagemRetorno", ListaMensagemRetorno);
    V.Campo("ListaNfse", "CompNfse", ListaNfse);
}

// A query by RPS yields a single CompNfse, so there is no list container around it.
void ConsultarNfseRpsResposta::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("ListaMensagemRetorno", "MensagemRetorno", ListaMensagemRetorno);
    V.Campo("CompNfse", CompNfse);
}

void CancelarNfseResposta::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("Cancelamento", Cancelamento);
    V.Campo("ListaMensagemRetorno", "MensagemRetorno", ListaMensagemRetorno);
}

// Identifies a newly generated note, issuer included, and also brings its verification code and a
// link.
void tcIdentNovaNfse::Visitar(TVisitanteSimpliss& V)
{
    V.Atributo("id", id);
    V.Campo("IdentificacaoPrestador", IdentificacaoPrestador);
    V.Campo("Numero", Numero);
    V.Campo("Serie", Serie);
    V.Campo("CodigoVerificacao", CodigoVerificacao);
    V.Campo("DataEmissao", DataEmissao);
    V.Campo("Link", Link);
}

void tcRespostaIdentNovaNfse::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("IdentificacaoNfse", IdentificacaoNfse);
    V.Campo("Signature", Signature);
}

// The messages come first; NovaNfse holds the result.
void GerarNovaNfseResposta::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("ListaMensagemRetorno", "MensagemRetorno", ListaMensagemRetorno);
    V.Campo("NovaNfse", NovaNfse);
}
