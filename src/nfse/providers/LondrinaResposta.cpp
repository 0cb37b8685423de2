/*
 * Names the fields of Londrina's request and answer for the typed serializer, and turns an answer
 * into either an issued note or errors on that note. The Visitar methods hold the one link between
 * members and element names. LerGerarNota parses the raw bytes into a GerarNotaResponse and
 * refuses one without RetornoNota. LerResposta then copies the outcome to the note and relies on
 * that check, so it has to run second.
 */
#include "nfse/providers/Londrina.h"

#include "data/ValidationError.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFERespostaXML.h"

// Londrina's structures and the reading of its answer, apart from the calls (the fuzz target
// links these alone).

using namespace Qt::StringLiterals;
using namespace NFELondrina;

// --- the structures ---

void tcDescricaoRps::Visitar(TVisitanteSimpliss& V)
{
    // The calls keep the order of the structure's declaration, which is the service's order, so a
    // new field belongs at its place in both. The quoted text is the element name: renaming a
    // member must leave it as it is.
    V.Campo("ccm", ccm);
    V.Campo("cnpj", cnpj);
    V.Campo("cpf", cpf);
    V.Campo("senha", senha);
    V.Campo("aliquota", aliquota);
    V.Campo("servico", servico);
    V.Campo("codigo_obra", codigo_obra);
    V.Campo("obra_art", obra_art);
    V.Campo("situacao", situacao);
    V.Campo("valor", valor);
    V.Campo("base", base);
    V.Campo("ir", ir);
    V.Campo("pis", pis);
    V.Campo("cofins", cofins);
    V.Campo("csll", csll);
    V.Campo("inss", inss);
    V.Campo("retencao_iss", retencao_iss);
    V.Campo("incentivo_fiscal", incentivo_fiscal);
    V.Campo("cod_municipio_prestacao_servico", cod_municipio_prestacao_servico);
    V.Campo("cod_pais_prestacao_servico", cod_pais_prestacao_servico);
    V.Campo("cod_municipio_incidencia", cod_municipio_incidencia);
    V.Campo("descricaoNF", descricaoNF);
    V.Campo("tomador_tipo", tomador_tipo);
    V.Campo("tomador_cnpj", tomador_cnpj);
    V.Campo("tomador_email", tomador_email);
    V.Campo("tomador_ie", tomador_ie);
    V.Campo("tomador_im", tomador_im);
    V.Campo("tomador_razao", tomador_razao);
    V.Campo("tomador_endereco", tomador_endereco);
    V.Campo("tomador_numero", tomador_numero);
    V.Campo("tomador_complemento", tomador_complemento);
    V.Campo("tomador_bairro", tomador_bairro);
    V.Campo("tomador_CEP", tomador_CEP);
    V.Campo("tomador_cod_cidade", tomador_cod_cidade);
    V.Campo("tomador_fone", tomador_fone);
    V.Campo("tomador_ramal", tomador_ramal);
    V.Campo("tomador_fax", tomador_fax);
    V.Campo("rps_num", rps_num);
    V.Campo("rps_serie", rps_serie);
    V.Campo("rps_tipo", rps_tipo);
    V.Campo("rps_dia", rps_dia);
    V.Campo("rps_mes", rps_mes);
    V.Campo("rps_ano", rps_ano);
    V.Campo("nfse_substituida", nfse_substituida);
    V.Campo("rps_substituido", rps_substituido);
}

void tcRetornoNota::Visitar(TVisitanteSimpliss& V)
{
    // Resultado starts at 0 and LerResposta takes 1 as success, so a structure never filled in
    // counts as a refusal.
    V.Campo("Resultado", Resultado);
    V.Campo("Nota", Nota);
    V.Campo("autenticidade", autenticidade);
    V.Campo("LinkImpressao", LinkImpressao);
}

void tcEstruturaDescricaoErros::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("id", id);
    V.Campo("DescricaoProcesso", DescricaoProcesso);
    V.Campo("DescricaoErro", DescricaoErro);
}

void GerarNotaResponse::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("RetornoNota", RetornoNota);
    V.Campo("Mensagens", "item", Mensagens);
}

// --- the answer ---

std::unique_ptr<GerarNotaResponse> ModuloEmissorNFSePortType::LerGerarNota(const QByteArray& Resposta)
{
    const TNFERespostaXML doc(Resposta);
    xmlNodePtr no = doc.ElementoDoCorpo("GerarNotaResponse");
    auto r = std::make_unique<GerarNotaResponse>();
    TSimplissXml::Ler(no, *r);
    // RetornoNota is a pointer that stays null when nothing was read into it. Testing it here lets
    // LerResposta dereference it without a test of its own.
    if (!r->RetornoNota)
        throw EValidationError(u"Retorno da prefeitura inválido: a resposta não contém RetornoNota."_s);
    return r;
}

void TNFELondrinaExportacao::LerResposta(const GerarNotaResponse& Resposta, TNFENotaFiscal& NF)
{
    const tcRetornoNota& n = *Resposta.RetornoNota;
    // Success is exactly 1. With Nota 1523 the note gets the number "1523" and the trimmed
    // verification code, and the return leaves any Mensagens unread.
    if (n.Resultado == 1) {
        NF.NFECodigoVerificacao = n.autenticidade.Valor().trimmed();
        NF.NFENumero = QString::number(n.Nota);
        return;
    }
    // A refusal that brings no message still puts an error on the note, so it cannot pass for an
    // issued one.
    if (Resposta.Mensagens.empty()) {
        NF.AdicionarErro(u"Erro não especificado pela prefeitura, nota fiscal não pode ser emitida."_s);
        return;
    }
    for (size_t i = 0; i < Resposta.Mensagens.size(); ++i) {
        const tcEstruturaDescricaoErros& m = Resposta.Mensagens[i];
        // One error per message. Both texts go in through a single arg call, so a "%2" inside the
        // city's own words is not taken for a placeholder.
        NF.AdicionarErro(u"Processo: %1 \r\nErro: %2 \r\n"_s.arg(m.DescricaoProcesso.Valor(), m.DescricaoErro.Valor()));
    }
}
