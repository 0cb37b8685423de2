/*
 * Formats the issue date, the error texts and the message lookup that ABRASF steps have in common.
 * The functions take what they need as arguments; the one state kept is the last formatted date,
 * held per thread.
 */
#include "nfse/NFEAbrasfUtils.h"

#include "nfse/NFERespostaXML.h"

using namespace Qt::StringLiterals;

QString TNFEAbrasfUtils::ObterDataHoraEmissao(const QDateTime& DataEmissao)
{
    // A batch's RPS mostly share one date, and local-time arithmetic reads the zone every call.
    thread_local QDateTime ultima;
    thread_local QString texto;
    // Equality compares instants, so the same moment in UTC and in local time would share a text
    // without the timeSpec test. The empty text forces the first formatting.
    if (DataEmissao != ultima || DataEmissao.timeSpec() != ultima.timeSpec() || texto.isEmpty()) {
        // Nine hours are added to whatever time the value holds: midnight gives 09:00.
        texto = DataEmissao.addSecs(540 * 60).toString(u"yyyy-MM-dd'T'HH:mm:ss"_s);
        ultima = DataEmissao;
    }
    return texto;
}

QString TNFEAbrasfUtils::ObterMensagemErroRetorno(xmlNodePtr MensagemRetorno)
{
    const QString codigo = TNFERespostaXML::TextoFilho(MensagemRetorno, "Codigo");
    const QString mensagem = TNFERespostaXML::TextoFilho(MensagemRetorno, "Mensagem");
    const QString correcao = TNFERespostaXML::TextoFilho(MensagemRetorno, "Correcao");
    QString r = codigo;
    // Code "E10", message "Inválido" and correction "Corrija" give "E10 - Inválido Corrija".
    if (!mensagem.isEmpty())
        r += u" - "_s + mensagem;
    if (!correcao.isEmpty())
        r += u' ' + correcao;
    return r;
}

xmlNodePtr TNFEAbrasfUtils::NoMensagemRetorno(const TNFERespostaXML& Resposta)
{
    return TNFERespostaXML::Filho(TNFERespostaXML::PrimeiroElemento(Resposta.Raiz()), "MensagemRetorno");
}

QString TNFEAbrasfUtils::ErroEnvioRPS(const QString& Detalhe)
{
    return u"Erro ao enviar RPS para a prefeitura.\r\nVerifique no site da prefeitura se o RPS foi emitido. Caso tenha sido "
           u"emitido, utilize a opção \"Informar emissão manual de NFS-e\" e informe o número da NF gerado pela prefeitura.\r\n%1"_s
        .arg(Detalhe);
}
