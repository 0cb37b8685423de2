/*
 * Keeps a table of the SOAP interfaces of several city services and uses it to set up and make
 * calls. An entry is found by interface name and family; Vincular copies its settings into the
 * binding of a THTTPRIO and gives it its address, and Chamar then pairs the values with the
 * registered part names and sends them. Vincular has to come first, because Chamar changes nothing
 * in the binding except the result name. The table is built once and not changed afterwards, while
 * namespaces and addresses are looked up through NFSeEnderecos when they are needed.
 */
#include "nfse/providers/Bindings.h"

#include "nfse/NFSeEnderecos.h"
#include "nfse/WebServiceUtils.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Stands for the operation name in the action patterns below; Acao replaces it with "%s".
const QString kMarcaOperacaoSOAP = u"%operationName%"_s;

// Operations that share their parts and result.
QList<TOperacaoSOAP> operacoesSOAP(const QStringList& Nomes, const QStringList& Parametros, const QString& Resultado)
{
    QList<TOperacaoSOAP> r;
    for (const QString& n : Nomes)
        r.append({n, Parametros, Resultado});
    return r;
}

QList<TOperacaoSOAP> operacoesSOAPResult(const QStringList& Nomes, const QString& Parametro)
{
    // For services that name the result after the operation: "GerarNfse" gets the result
    // "GerarNfseResult". Each operation has exactly one part.
    QList<TOperacaoSOAP> r;
    for (const QString& n : Nomes)
        r.append({n, {Parametro}, n + u"Result"_s});
    return r;
}

QList<TInterfaceSOAP> registrarInterfacesSOAP()
{
    // Each entry starts from a fresh TInterfaceSOAP, so fields it does not set keep their defaults
    // and nothing carries over from the entry before. The order of the entries counts when a
    // lookup gives no family, since the first match wins.
    QList<TInterfaceSOAP> r;
    {
        TInterfaceSOAP i;
        i.Nome = u"ServiceGinfesImpl"_s;
        i.Familia = u"Ginfes"_s;
        i.PapelNamespace = u"NamespaceServico"_s;
        // This is the one entry that hands the binding an empty encoding name.
        i.Codificacao.clear();
        i.RPC = true;
        // The plain operations take one part and the V3 ones two, so Chamar accepts one value for
        // "CancelarNfse" but needs two for "CancelarNfseV3".
        i.Operacoes = operacoesSOAP({u"CancelarNfse"_s, u"ConsultarLoteRps"_s, u"ConsultarNfse"_s, u"ConsultarNfsePorRps"_s,
                                 u"ConsultarSituacaoLoteRps"_s, u"RecepcionarLoteRps"_s},
                                {u"arg0"_s}, u"return"_s) +
                      operacoesSOAP({u"CancelarNfseV3"_s, u"ConsultarLoteRpsV3"_s, u"ConsultarNfsePorRpsV3"_s, u"ConsultarNfseV3"_s,
                                 u"ConsultarSituacaoLoteRpsV3"_s, u"RecepcionarLoteRpsV3"_s},
                                {u"arg0"_s, u"arg1"_s}, u"return"_s);
        i.Servico = u"ServiceGinfesImplService"_s;
        i.Porta = u"ServiceGinfesImplPort"_s;
        // An entry with PapelEndereco has one fixed address, and EnderecoPadrao then ignores the
        // port and the two paths.
        i.PapelEndereco = u"EnderecoServico"_s;
        r.append(i);
    }
    {
        TInterfaceSOAP i;
        i.Nome = u"ServicosSoap"_s;
        i.Familia = u"ISSNet"_s;
        i.PapelNamespace = u"NamespaceServico"_s;
        i.Codificacao = u"utf-8"_s;
        i.SOAPAction = u"/"_s + kMarcaOperacaoSOAP;
        i.Codificado = true;
        // Operation names are compared exactly, so the "Consulta" and "Consultar" spellings are
        // separate operations and each needs its own entry.
        i.Operacoes = operacoesSOAPResult({u"RecepcionarLoteRps"_s, u"ConsultaSituacaoLoteRPS"_s, u"ConsultarSituacaoLoteRPS"_s,
                                       u"ConsultaNFSePorRPS"_s, u"ConsultarNFSePorRPS"_s, u"ConsultarLoteRps"_s, u"ConsultarNfse"_s,
                                       u"ConsultarUrlVisualizacaoNfse"_s, u"ConsultarUrlVisualizacaoNfseSerie"_s, u"CancelarNfse"_s},
                                      u"xml"_s);
        i.Servico = u"Servicos"_s;
        i.Porta = u"ServicosSoap"_s;
        i.PapelEndereco = u"EnderecoServico"_s;
        r.append(i);
    }
    {
        TInterfaceSOAP i;
        i.Nome = u"nfse"_s;
        i.Familia = u"BHISS"_s;
        i.PapelNamespace = u"NamespaceServico"_s;
        i.Codificacao = u"UTF-8"_s;
        i.SOAPAction = u"/"_s + kMarcaOperacaoSOAP;
        // The operations share one part, "parameters", and register no result name.
        i.Operacoes = operacoesSOAP({u"CancelarNfse"_s, u"ConsultarLoteRps"_s, u"ConsultarNfse"_s, u"ConsultarNfsePorFaixa"_s,
                                 u"ConsultarNfsePorRps"_s, u"ConsultarSituacaoLoteRps"_s, u"RecepcionarLoteRps"_s, u"GerarNfse"_s},
                                {u"parameters"_s}, QString());
        i.TiposComplexos = {u"RecepcionarLoteRpsRequest"_s, u"input"_s, u"ConsultarSituacaoLoteRpsRequest"_s,
                            u"ConsultarNfsePorRpsRequest"_s, u"GerarNfseRequest"_s, u"ConsultarNfsePorFaixaRequest"_s,
                            u"CancelarNfseRequest"_s, u"output"_s, u"ConsultarNfsePorRpsResponse"_s, u"ConsultarNfsePorFaixaResponse"_s,
                            u"ConsultarSituacaoLoteRpsResponse"_s, u"GerarNfseResponse"_s, u"RecepcionarLoteRpsResponse"_s,
                            u"CancelarNfseResponse"_s, u"ConsultarNfseRequest"_s, u"ConsultarNfseResponse"_s,
                            u"ConsultarLoteRpsRequest"_s, u"ConsultarLoteRpsResponse"_s};
        i.TiposLiterais = {u"input"_s, u"output"_s};
        i.Servico = u"NfseWSService"_s;
        i.Porta = u"nfseSOAP"_s;
        i.PapelEndereco = u"EnderecoServico"_s;
        r.append(i);
    }
    {
        TInterfaceSOAP i;
        i.Nome = u"NFSeSoap"_s;
        i.Familia = u"Goiania"_s;
        i.PapelNamespace = u"NamespaceServico"_s;
        i.Codificacao = u"utf-8"_s;
        // Here the operation name follows the namespace directly, so any separator between them
        // has to come from the namespace itself.
        i.SOAPAction = kMarcaOperacaoSOAP;
        i.Codificado = true;
        i.Operacoes = operacoesSOAPResult({u"GerarNfse"_s, u"ConsultarNfseRps"_s}, u"ArquivoXML"_s);
        i.Servico = u"NFSe"_s;
        i.Porta = u"NFSeSoap"_s;
        i.PapelEndereco = u"EnderecoServico"_s;
        r.append(i);
    }
    {
        TInterfaceSOAP i;
        i.Nome = u"IuWebServiceIssDigital"_s;
        i.Familia = u"CaboFrio"_s;
        i.PapelNamespace = u"NamespaceServico"_s;
        i.Codificacao = u"utf-8"_s;
        // The action becomes the namespace, a "#" and the operation name.
        i.SOAPAction = u"#"_s + kMarcaOperacaoSOAP;
        i.RPC = true;
        i.Codificado = true;
        i.Operacoes = operacoesSOAP({u"RecepcionarLoteRps"_s, u"RecepcionarLoteRpsSincrono"_s, u"GerarNfse"_s, u"CancelarNfse"_s,
                                 u"SubstituirNfse"_s, u"ConsultarLoteRps"_s, u"ConsultarNfsePorRps"_s,
                                 u"ConsultarNfseServicoPrestado"_s, u"ConsultarNfseServicoTomado"_s, u"ConsultarNfseFaixa"_s},
                                {u"Value"_s}, u"return"_s);
        i.Servico = u"IuWebServiceIssDigitalservice"_s;
        i.Porta = u"IuWebServiceIssDigitalPort"_s;
        // Without PapelEndereco the address is put together from the family's host and one of
        // these two paths, depending on whether the WSDL or the endpoint is wanted.
        i.CaminhoWSDL = u"/nfe/snissdigitalsvc.dll/wsdl/IuWebServiceIssDigital"_s;
        i.CaminhoEndpoint = u"/nfe/snissdigitalsvc.dll/soap/IuWebServiceIssDigital"_s;
        r.append(i);
    }
    {
        TInterfaceSOAP i;
        i.Nome = u"ServiceGinfes"_s;
        i.Familia = u"Fortaleza"_s;
        i.PapelNamespace = u"NamespaceServico"_s;
        i.Codificacao = u"UTF-8"_s;
        i.RPC = true;
        // The part names differ by operation, so the list is written out instead of using the
        // helpers. The V3 operations expect the header value first and the request second;
        // "CancelarNfse" takes the request alone.
        i.Operacoes = {{u"ConsultarSituacaoLoteRpsV3"_s, {u"Cabecalho"_s, u"ConsultarSituacaoLoteRpsEnvio"_s}, u"return"_s},
                       {u"CancelarNfse"_s, {u"CancelarNfseEnvio"_s}, u"return"_s},
                       {u"ConsultarLoteRpsV3"_s, {u"Cabecalho"_s, u"ConsultarLoteRpsEnvio"_s}, u"return"_s},
                       {u"ConsultarNfsePorRpsV3"_s, {u"Cabecalho"_s, u"ConsultarNfseRpsEnvio"_s}, u"return"_s},
                       {u"ConsultarNfseV3"_s, {u"Cabecalho"_s, u"ConsultarNfseEnvio"_s}, u"return"_s},
                       {u"RecepcionarLoteRpsV3"_s, {u"Cabecalho"_s, u"EnviarLoteRpsEnvio"_s}, u"return"_s}};
        i.Servico = u"ServiceGinfesImplServiceService"_s;
        i.Porta = u"ServiceGinfes"_s;
        i.PortaPadrao = 8080;
        i.CaminhoWSDL = u"/grpfor-iss/ServiceGinfesImplService?wsdl"_s;
        i.CaminhoEndpoint = u"/grpfor-iss/ServiceGinfesImplService"_s;
        r.append(i);
    }
    // São Luís's binding (rpc/literal) and the DSF family's (rpc with the runtime's default,
    // encoded, use): the same operations, whose answers name the result part after them.
    for (const bool dsf : {false, true}) {
        TInterfaceSOAP i;
        i.Nome = u"LoteRps"_s;
        // The loop adds SaoLuis before DSF under the same interface name, so a lookup of "LoteRps"
        // without a family finds SaoLuis. Callers for DSF have to name the family.
        i.Familia = dsf ? u"DSF"_s : u"SaoLuis"_s;
        i.PapelNamespace = u"NamespaceServico"_s;
        i.Codificacao = u"UTF-8"_s;
        i.RPC = true;
        i.Codificado = dsf;
        // The result name changes with the operation, for example "enviar" with "enviarReturn",
        // which is why Chamar has to set it again for every call.
        for (const QString& o : {u"consultarSequencialRps"_s, u"enviarSincrono"_s, u"testeEnviar"_s, u"enviar"_s, u"consultarLote"_s,
                                 u"consultarNota"_s, u"cancelar"_s, u"consultarNFSeRps"_s})
            i.Operacoes.append({o, {u"mensagemXml"_s}, o + u"Return"_s});
        i.Servico = u"LoteRpsService"_s;
        i.Porta = u"LoteRps"_s;
        // DSF adds no port to the host, while SaoLuis writes ":80" explicitly.
        i.PortaPadrao = dsf ? 0 : 80;
        // The two families use the paths differently: the ".jws" path without a query is the
        // endpoint for DSF but the WSDL for SaoLuis.
        i.CaminhoWSDL = dsf ? u"/WsNFe2/LoteRps.jws?wsdl"_s : u"/WsNFe2/LoteRps.jws"_s;
        i.CaminhoEndpoint = dsf ? u"/WsNFe2/LoteRps.jws"_s : u"/WsNFe2/LoteRps"_s;
        r.append(i);
    }
    // RLZ (Jales): rpc with the runtime's default, encoded, use; its structures typed in the
    // service's namespace.
    {
        TInterfaceSOAP i;
        // The name contains a space and has to be passed exactly like this to be found.
        i.Nome = u"Webservice PrefeituraPortType"_s;
        i.Familia = u"RLZ"_s;
        // This family's namespace is stored under the role "Namespace", unlike the
        // "NamespaceServico" of the other entries.
        i.PapelNamespace = u"Namespace"_s;
        i.Codificacao = u"ISO-8859-1"_s;
        i.SOAPAction = u"#"_s + kMarcaOperacaoSOAP;
        i.RPC = true;
        i.Codificado = true;
        i.Operacoes = operacoesSOAP({u"gravaNota"_s, u"gravaNotaXML"_s, u"listarNotas"_s, u"listarNotasXML"_s}, {u"params"_s},
                                    u"return"_s);
        i.TiposComplexos = {u"paramsGravaNota"_s, u"Servico"_s, u"Contribuinte"_s, u"Nota"_s, u"tipoDeducao"_s, u"paramsListarNotas"_s};
        i.Servico = u"Webservice Prefeitura"_s;
        i.Porta = u"Webservice PrefeituraPort"_s;
        i.CaminhoWSDL = u"/amfphp/services/RLZ/webservice/server.php?wsdl"_s;
        i.CaminhoEndpoint = u"/amfphp/services/RLZ/webservice/server.php"_s;
        r.append(i);
    }
    return r;
}

} // namespace

const TOperacaoSOAP* TInterfaceSOAP::Operacao(const QString& NomeOperacao) const
{
    // The pointer leads into this interface's own list, so it is valid only as long as the
    // interface is; entries of the registry last until the program ends. An unknown name gives
    // nullptr, which callers must check.
    for (const TOperacaoSOAP& o : Operacoes)
        if (o.Nome == NomeOperacao)
            return &o;
    return nullptr;
}

QString TInterfaceSOAP::Namespace() const { return NFSeEnderecos::Obter(Familia, PapelNamespace); }

QString TInterfaceSOAP::EnderecoPadrao(bool WSDL) const
{
    // A fixed address is the same for WSDL and endpoint, so the flag makes no difference here.
    if (!PapelEndereco.isEmpty())
        return NFSeEnderecos::Obter(Familia, PapelEndereco);
    QString host = NFSeEnderecos::Obter(Familia, u"Host"_s);
    // Trailing slashes have to go because the port must follow the host name and the paths bring
    // their own leading slash. Host "servidor/" with port 8080 gives "servidor:8080" followed by
    // the path.
    while (host.endsWith(u'/'))
        host.chop(1);
    if (PortaPadrao > 0)
        host += u':' + QString::number(PortaPadrao);
    return host + (WSDL ? CaminhoWSDL : CaminhoEndpoint);
}

QString TInterfaceSOAP::Acao() const
{
    // An entry without a pattern gets an empty action instead of the bare namespace.
    if (SOAPAction.isEmpty())
        return QString();
    // The action patterns start from the namespace ("<namespace>/%operationName%").
    QString r = Namespace() + SOAPAction;
    // The pattern "/%operationName%" yields the namespace followed by "/%s", leaving a place for
    // the operation name.
    return r.replace(kMarcaOperacaoSOAP, u"%s"_s);
}

const QList<TInterfaceSOAP>& TRegistroSOAP::Interfaces()
{
    // Built on the first call and constant from then on, so references and pointers into it stay
    // valid for the rest of the run.
    static const QList<TInterfaceSOAP> registradas = registrarInterfacesSOAP();
    return registradas;
}

const TInterfaceSOAP& TRegistroSOAP::Interface(const QString& Nome, const QString& Familia)
{
    // An empty family accepts any, and the first entry with that name is returned. An unregistered
    // name is treated as a programming error and raises a logic_error, not a validation error.
    for (const TInterfaceSOAP& i : Interfaces())
        if (i.Nome == Nome && (Familia.isEmpty() || i.Familia == Familia))
            return i;
    throw std::logic_error("interface SOAP não registrada: " + Nome.toStdString());
}

void TRegistroSOAP::Vincular(THTTPRIO& HTTPRIO, const QString& Nome, bool UseWSDL, const QString& Addr, const QString& Familia)
{
    const TInterfaceSOAP& i = Interface(Nome, Familia);
    TSOAPBinding& b = HTTPRIO.Binding;
    b.Namespace = i.Namespace();
    b.SOAPAction = i.Acao();
    b.RPC = i.RPC;
    b.Codificado = i.Codificado;
    b.Codificacao = i.Codificacao;
    // Only a starting value, taken from the first operation; Chamar replaces it with the result
    // name of the operation it calls.
    b.Resultado = i.Operacoes.isEmpty() ? QString() : i.Operacoes.first().Resultado;
    // The fixed addresses of a family are known; a host is read only when no address is given.
    if (!i.PapelEndereco.isEmpty() || Addr.isEmpty())
        b.EnderecoPadrao = i.EnderecoPadrao(UseWSDL);
    // Comes last, when the binding is filled in, and passes Addr on as given, even when it is
    // empty.
    HTTPRIO.DefinirEndereco(UseWSDL, Addr, i.Servico, i.Porta);
}

QString TRegistroSOAP::Chamar(THTTPRIO& HTTPRIO, const QString& Nome, const QString& Operacao, const QStringList& Valores,
                              const QString& Familia)
{
    // Takes the same name and family that were given to Vincular, because the lookup is made anew
    // and is not compared with what HTTPRIO is bound to.
    const TOperacaoSOAP* o = Interface(Nome, Familia).Operacao(Operacao);
    // An unknown operation and a wrong number of values stop here with the same message, before
    // anything is sent. The size check also keeps the index below within both lists.
    if (!o || o->Parametros.size() != Valores.size())
        throw std::logic_error("operação SOAP não registrada: " + Operacao.toStdString());
    QList<QPair<QString, QString>> partes;
    // Values are matched to parts by position: for "ConsultarLoteRpsV3" of Ginfes the first value
    // becomes "arg0" and the second "arg1".
    for (qsizetype i = 0; i < Valores.size(); ++i)
        partes.append({o->Parametros[i], Valores[i]});
    // Has to be set before the call, so that the binding names the result of this operation and
    // not of an earlier one.
    HTTPRIO.Binding.Resultado = o->Resultado;
    return HTTPRIO.ChamarRPC(Operacao, partes);
}
