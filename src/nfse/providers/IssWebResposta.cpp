#include "data/ValidationError.h"
#include "nfse/NFEAbrasfUtils.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/NFEXml.h"
#include "nfse/NFSeEnderecos.h"
#include "nfse/providers/IssWeb.h"

using namespace Qt::StringLiterals;

QString TIssWebServico::Namespace() { return NFSeEnderecos::Obter(u"IssWeb"_s, u"Namespace"_s); }

QString TIssWebServico::Envelope(const QString& Operacao, const QString& Documento, const QString& Usuario, const QString& Senha)
{
    return u"<?xml version=\"1.0\" encoding=\"utf-8\"?><soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           u"xmlns:ws=\"%1\" xmlns:xd=\"%2\"> <soapenv:Header/><soapenv:Body><ws:%3>%4<username>%5</username><password>%6</password>"
           u"</ws:%3></soapenv:Body></soapenv:Envelope>"_s
        .arg(Namespace(), NFSeEnderecos::Obter(u"XMLDSig"_s, u"Namespace"_s), Operacao, Documento, TNFEXml::Escapar(Usuario),
             TNFEXml::Escapar(Senha));
}

QString TIssWebServico::Resposta(const QString& Envelope, const char* Elemento)
{
    const TNFERespostaXML doc(Envelope);
    xmlNodePtr operacao = TNFERespostaXML::PrimeiroElemento(TNFERespostaXML::Filho(doc.Raiz(), "Body"));
    xmlNodePtr resposta = TNFERespostaXML::Filho(operacao, Elemento);
    if (!resposta)
        throw EValidationError(u"Retorno da prefeitura inválido: %1"_s.arg(QString::fromLatin1(Elemento) + u" não encontrado."_s));
    return TNFERespostaXML::XMLExterno(resposta);
}

void TIssWebServico::Mensagens(const TNFERespostaXML& Resposta, xmlNodePtr& Retorno, xmlNodePtr& RetornoLote)
{
    Retorno = TNFERespostaXML::Filho(TNFERespostaXML::Filho(Resposta.Raiz(), "ListaMensagemRetorno"), "MensagemRetorno");
    RetornoLote = TNFERespostaXML::Filho(TNFERespostaXML::Filho(Resposta.Raiz(), "ListaMensagemRetornoLote"), "MensagemRetorno");
}

QString TIssWebServico::Erro(xmlNodePtr Retorno, xmlNodePtr RetornoLote)
{
    if (!Retorno)
        return RetornoLote ? TNFEAbrasfUtils::ObterMensagemErroRetorno(RetornoLote) : QString();
    QString erro = TNFEAbrasfUtils::ObterMensagemErroRetorno(Retorno);
    if (RetornoLote)
        erro += u"\r\n"_s + TNFEAbrasfUtils::ObterMensagemErroRetorno(RetornoLote);
    return erro;
}
