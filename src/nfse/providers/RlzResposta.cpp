/*
 * Maps the RLZ structures to their XML elements and turns the answer of gravaNota into a result on
 * the note. Each structure has one Visitar that serves for writing as well as reading, so a field
 * is declared to the serializer in one place. LerGravaNota finds the note in the SOAP body and
 * fills it through Visitar; LerResposta then either records the number and the ISS or adds an
 * error.
 */
#include "nfse/providers/Rlz.h"

#include "data/ValidationError.h"
#include "nfse/NFEAbrasfUtils.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/providers/SimplissXml.h"

// The RLZ structures and the reading of its answer, apart from the calls (the fuzz target links
// these alone).

using namespace Qt::StringLiterals;
using namespace NFERlz;

// --- the structures ---

void TTipoDeducao::Visitar(TVisitanteSimpliss& V)
{
    // Works in both directions. When writing, Conteudo emits the text and the last line gives
    // Valor back its own value; when reading, Conteudo replaces the text first. Anything other
    // than "Valor", blank included, reads as Percentual.
    QString texto = Valor == tipoDeducao::Valor ? u"Valor"_s : u"Percentual"_s;
    V.Conteudo(texto);
    Valor = texto.trimmed() == u"Valor"_s ? tipoDeducao::Valor : tipoDeducao::Percentual;
}

// Used for the request's service lines and for those in the answer, so a change here affects both.
// The quoted strings are the XML element names.
void Servico::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("quantidade", quantidade);
    V.Campo("atividade", atividade);
    V.Campo("valor", valor);
    V.Campo("deducao", deducao);
    V.Campo("codigoservico", codigoservico);
    V.Campo("aliquota", aliquota);
    V.Campo("inss", inss);
    V.Campo("total", total);
}

void Contribuinte::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("endereco", endereco);
    V.Campo("numero", numero);
    V.Campo("complemento", complemento);
    V.Campo("bairro", bairro);
    V.Campo("cep", cep);
    V.Campo("cidade", cidade);
    V.Campo("uf", uf);
    V.Campo("pais", pais);
    V.Campo("nome", nome);
    V.Campo("nomefantasia", nomefantasia);
    V.Campo("inscricao", inscricao);
    V.Campo("passaporte", passaporte);
    V.Campo("cpfcnpj", cpfcnpj);
    V.Campo("rgie", rgie);
    V.Campo("nascionalidade", nascionalidade);
    V.Campo("email", email);
    V.Campo("ddd", ddd);
    V.Campo("fone", fone);
}

void paramsGravaNota::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("cpfcnpj", cpfcnpj);
    V.Campo("inscricao", inscricao);
    V.Campo("chave", chave);
    V.Campo("cep", cep);
    V.Campo("data", data);
    V.Campo("modelo", modelo);
    V.Campo("serie", serie);
    V.Campo("fatura", fatura);
    V.Campo("orcamento", orcamento);
    V.Campo("vencimento", vencimento);
    V.Campo("tipo", tipo);
    V.Campo("pis", pis);
    V.Campo("csll", csll);
    V.Campo("cofins", cofins);
    V.Campo("irff", irff);
    V.Campo("situacao", situacao);
    V.Campo("optante", optante);
    V.Campo("aliquota", aliquota);
    V.Campo("texto", texto);
    // The list is an element servicos with one "item" per entry.
    V.Campo("servicos", "item", servicos);
    V.Campo("tomador", tomador);
}

void Nota::Visitar(TVisitanteSimpliss& V)
{
    V.Campo("guia", guia);
    V.Campo("numero", numero);
    V.Campo("mes", mes);
    V.Campo("cidade", cidade);
    V.Campo("uf", uf);
    V.Campo("exercicio", exercicio);
    // Text here, though paramsGravaNota has a typed date under the same name, so the form of the
    // answer's date does not matter to the reading.
    V.Campo("data", data);
    V.Campo("modelo", modelo);
    V.Campo("serie", serie);
    V.Campo("apuracao", apuracao);
    V.Campo("valor", valor);
    V.Campo("valorimposto", valorimposto);
    V.Campo("situacao", situacao);
    V.Campo("deducao", deducao);
    V.Campo("basecalculo", basecalculo);
    V.Campo("servicos", "item", servicos);
    V.Campo("tomador", tomador);
    V.Campo("prestador", prestador);
    V.Campo("url", url);
    V.Campo("codigo", codigo);
    V.Campo("mensagem", mensagem);
}

// --- the answer ---

std::unique_ptr<Nota> Webservice_PrefeituraPortType::LerGravaNota(const QByteArray& Resposta)
{
    // parte points into this document's tree, so doc has to live until Ler has filled the note.
    const TNFERespostaXML doc(Resposta);
    // The part's name is the service's ("return"): the one element of the answer is the note.
    xmlNodePtr parte = TNFERespostaXML::PrimeiroElemento(doc.ElementoDoCorpo("gravaNotaResponse"));
    if (!parte)
        throw EValidationError(u"Retorno da prefeitura inválido: a resposta não contém a Nota."_s);
    auto r = std::make_unique<Nota>();
    TSimplissXml::Ler(parte, *r);
    return r;
}

// Leaves the note either with a number or with at least one error. Code 1 with numero 1234 and
// valorimposto 12.50 stores "1234" and 12.50; code -1 with a message adds that message as it came;
// everything else goes to the general error at the end.
void TNFERlzExportacao::LerResposta(const Nota& Resposta, TNFENotaFiscal& NF)
{
    const qint64 codigo = Resposta.codigo.Valor();
    const QString mensagem = Resposta.mensagem.Valor().trimmed();
    if (codigo == 1) {
        // Errors already on the note are dropped only once the service has accepted it; the other
        // outcomes add to them.
        NF.LimparErros();
        NF.NFENumero = QString::number(Resposta.numero.Valor());
        NF.ValorISS = Resposta.valorimposto.Valor().Valor;
        return;
    }
    // A refusal without its reason, or a code the service does not document, must not leave the
    // note without errors: it would be marked issued without a number.
    if (codigo == -1 && !mensagem.isEmpty()) {
        NF.AdicionarErro(mensagem);
        return;
    }
    // Code -1 without a message gives "Código de retorno -1: sem mensagem". Atribuido separates a
    // code that was really sent from an answer that had none, which gets its own text.
    NF.AdicionarErro(TNFEAbrasfUtils::ErroEnvioRPS(
        Resposta.codigo.Atribuido() ? u"Código de retorno %1: %2"_s.arg(codigo).arg(mensagem.isEmpty() ? u"sem mensagem"_s : mensagem)
                                    : u"A prefeitura não informou o código de retorno."_s));
}
