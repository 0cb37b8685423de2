// The DSF answers, apart from the provider: the answer fuzz target builds them alone.
#include "data/ValidationError.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/providers/DSF.h"

using namespace Qt::StringLiterals;

// Each child element becomes one line, "Codigo Descricao", and the lines are joined by CRLF. A
// list with no child elements gives an empty text, which the callers read as "no message". The
// space between the two parts is added unconditionally, so a child with neither text still yields
// a non-empty result.
QString TNFEDSFWebUtils::LerMensagemRetorno(xmlNodePtr No)
{
    QStringList linhas;
    for (xmlNodePtr c = TNFERespostaXML::PrimeiroElemento(No); c; c = TNFERespostaXML::ProximoElemento(c))
        linhas << TNFERespostaXML::TextoFilho(c, "Codigo") + u' ' + TNFERespostaXML::TextoFilho(c, "Descricao");
    return linhas.join(u"\r\n"_s);
}

// Success is "True" or "S" in any letter case, after trimming; whatever else stands there counts
// as a refusal. LerConsulta doesn't use this test: it has its own, which takes "1" as well.
bool TNFEDSFWebUtils::LoteProcessadoComSucesso(xmlNodePtr Cabecalho)
{
    const QString s = TNFERespostaXML::TextoFilho(Cabecalho, "Sucesso").trimmed();
    return s.compare(u"True"_s, Qt::CaseInsensitive) == 0 || s.compare(u"S"_s, Qt::CaseInsensitive) == 0;
}

// Only the last four characters are parsed, so a longer code may carry a prefix: "00007145" is
// judged by "7145". A shorter text is parsed whole, and an empty one is not valid.
bool TNFEDSFWebUtils::CodigoSIAFValido(const QString& Codigo)
{
    bool ok = false;
    Codigo.right(4).toInt(&ok);
    return ok;
}

// Parses the same four characters as CodigoSIAFValido, but throws where that one returns false.
// The result is a number, so leading zeros are lost: "0012" gives 12.
int TNFEDSFWebUtils::ObterCodigoSIAFSemEstado(const QString& Codigo)
{
    bool ok = false;
    const int n = Codigo.right(4).toInt(&ok);
    if (!ok)
        throw EValidationError(u"\"%1\" não é um código SIAF válido."_s.arg(Codigo));
    return n;
}

// Throws instead of returning null, so callers use the node without a check. The node points into
// the tree held by Resposta, which has to outlive it.
xmlNodePtr TNFEDSFWebUtils::Cabecalho(const TNFERespostaXML& Resposta)
{
    xmlNodePtr c = TNFERespostaXML::Filho(Resposta.Raiz(), "Cabecalho");
    if (!c)
        throw EValidationError(u"Retorno da prefeitura inválido: a resposta não contém Cabecalho."_s);
    return c;
}

// Both the errors and the number are looked for inside the root's first child element, whatever
// its name. Errors win and leave by exception; a NroUltimoRps that is not a number gives 0, as a
// failed toInt does.
int TNFEDSFWebResposta::LerSequencial(const QString& Resposta)
{
    const TNFERespostaXML doc(Resposta);
    xmlNodePtr primeiro = TNFERespostaXML::PrimeiroElemento(doc.Raiz());
    if (xmlNodePtr erros = TNFERespostaXML::Filho(primeiro, "Erros")) {
        // Only the first entry of Erros is reported. The "dados não encontrados" answer, matched
        // with its exact case, is replaced by a message that tells the user what to sort out with
        // the city.
        const QString texto = TNFERespostaXML::Texto(TNFERespostaXML::PrimeiroElemento(erros));
        throw EValidationError(texto.contains(u"dados não encontrados"_s) ? u"CNPJ do prestador não credenciado junto a prefeitura."_s
                                                                          : texto);
    }
    return TNFERespostaXML::TextoFilho(primeiro, "NroUltimoRps").trimmed().toInt();
}

// On success every note loses its earlier errors and receives the same batch number. On a refusal
// NFELote is left alone and the messages go to the list as errors. An answer without Cabecalho
// throws before any note is touched.
void TNFEDSFWebResposta::LerEnvio(const QString& Resposta, TListaNotasFiscais& NFs)
{
    const TNFERespostaXML doc(Resposta);
    xmlNodePtr cabecalho = TNFEDSFWebUtils::Cabecalho(doc);
    if (TNFEDSFWebUtils::LoteProcessadoComSucesso(cabecalho)) {
        const QString lote = TNFERespostaXML::TextoFilho(cabecalho, "NumeroLote").trimmed();
        for (TNFENotaFiscal* nf : NFs) {
            nf->LimparErros();
            nf->NFELote = lote;
        }
        return;
    }
    QStringList mensagens;
    // Errors may come inside the header or directly under the root, and alerts under the root.
    // Each of the three places adds at most one text, which may itself hold several lines.
    for (xmlNodePtr no : {TNFERespostaXML::Filho(cabecalho, "Erros"), TNFERespostaXML::Filho(doc.Raiz(), "Erros"),
                          TNFERespostaXML::Filho(doc.Raiz(), "Alertas")})
        if (const QString t = TNFEDSFWebUtils::LerMensagemRetorno(no); !t.isEmpty())
            mensagens << t;
    // A refusal with no message would read as a success.
    if (mensagens.isEmpty())
        mensagens << u"A prefeitura não informou o protocolo do lote."_s;
    for (const QString& m : std::as_const(mensagens))
        NFs.AdicionarErro(m);
}

// A successful answer fills in the number and verification code of the notes it names. Otherwise
// the alerts and errors are added to the list, except for a batch still waiting, which throws.
void TNFEDSFWebResposta::LerConsulta(const QString& Resposta, TListaNotasFiscais& NFs)
{
    const TNFERespostaXML doc(Resposta);
    // Read from the root's first element rather than through Cabecalho(), so a header of another
    // name does not throw here.
    const QString sucesso = TNFERespostaXML::TextoFilho(TNFERespostaXML::PrimeiroElemento(doc.Raiz()), "Sucesso").trimmed();
    if (sucesso.compare(u"true"_s, Qt::CaseInsensitive) == 0 || sucesso == u"1"_s ||
        sucesso.compare(u"S"_s, Qt::CaseInsensitive) == 0) {
        xmlNodePtr lista = TNFERespostaXML::Filho(doc.Raiz(), "ListaNFSe");
        if (!lista)
            throw EValidationError(u"Retorno da prefeitura inválido: a resposta não contém ListaNFSe."_s);
        // Read whole before any note changes: an unknown RPS stops with the notes as they were.
        struct TNFSe
        {
            TNFENotaFiscal* Nota;
            QString Numero, Codigo;
        };
        QList<TNFSe> lidas;
        for (xmlNodePtr c = TNFERespostaXML::PrimeiroElemento(lista); c; c = TNFERespostaXML::ProximoElemento(c)) {
            const QString rps = TNFERespostaXML::TextoFilho(c, "NumeroRPS").trimmed();
            TNFENotaFiscal* nota = nullptr;
            // The numbers are compared as text, so note 12 matches "12" but not "012". The loop
            // runs on after a match: with two notes of one number, the last is taken.
            for (TNFENotaFiscal* nf : NFs)
                if (QString::number(nf->NumeroNF) == rps)
                    nota = nf;
            if (!nota)
                throw EValidationError(u"NF %1 não encontrada no retorno."_s.arg(rps));
            lidas.append({nota, TNFERespostaXML::TextoFilho(c, "NumeroNFe").trimmed(),
                          TNFERespostaXML::TextoFilho(c, "CodigoVerificacao").trimmed()});
        }
        // Reached only when each entry has found its note. Notes the answer does not name keep the
        // values they had.
        for (const TNFSe& n : std::as_const(lidas)) {
            n.Nota->NFENumero = n.Numero;
            n.Nota->NFECodigoVerificacao = n.Codigo;
        }
        return;
    }
    const QString alertas = TNFEDSFWebUtils::LerMensagemRetorno(TNFERespostaXML::Filho(doc.Raiz(), "Alertas"));
    // Tested before anything is added to the notes, so that a batch still in the queue can be
    // queried again without leaving errors on them.
    if (alertas.contains(u"203"_s))
        throw EValidationError(u"Lote ainda não foi processado pela prefeitura."_s);
    const QString erros = TNFEDSFWebUtils::LerMensagemRetorno(TNFERespostaXML::Filho(doc.Raiz(), "Erros"));
    if (!alertas.isEmpty())
        NFs.AdicionarErro(alertas);
    if (!erros.isEmpty())
        NFs.AdicionarErro(erros);
}

// An empty result means the note was cancelled; any other text is the reason for the refusal, so a
// refusal must not return empty.
QString TNFEDSFWebResposta::LerCancelamento(const QString& Resposta)
{
    const TNFERespostaXML doc(Resposta);
    if (TNFEDSFWebUtils::LoteProcessadoComSucesso(TNFEDSFWebUtils::Cabecalho(doc)))
        return {};
    // With both lists empty this is still a CRLF, which is why the test below trims first. The
    // two-argument arg fills both places at once, so a "%2" inside an error message is not
    // replaced.
    const QString texto = u"%1\r\n%2"_s.arg(TNFEDSFWebUtils::LerMensagemRetorno(TNFERespostaXML::Filho(doc.Raiz(), "Erros")),
                                            TNFEDSFWebUtils::LerMensagemRetorno(TNFERespostaXML::Filho(doc.Raiz(), "Alertas")));
    // A refusal with no message at all still is one.
    return texto.trimmed().isEmpty() ? u"A prefeitura recusou o cancelamento sem informar o motivo."_s : texto;
}
