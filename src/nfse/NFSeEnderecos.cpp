#include "nfse/NFSeEnderecos.h"

#include "data/ValidationError.h"
#include "platform/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <mutex>

using namespace Qt::StringLiterals;

namespace {

struct TEnderecoNFSe
{
    const char16_t* Familia;
    const char16_t* Papel;
    const char16_t* Valor;
};

// Namespaces from ABRASF's published schemas (docs/nfse.md). Addresses of services are settings
// of each company (NFEWebServiceURL) unless a family has a fixed one; those are added with the
// family.
const TEnderecoNFSe kEnderecos[] = {
    {u"ABRASF", u"Namespace1.00", u"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd"},
    {u"ABRASF", u"Namespace2.02", u"http://www.abrasf.org.br/nfse.xsd"},
    {u"XMLDSig", u"Namespace", u"http://www.w3.org/2000/09/xmldsig#"},
    {u"XMLSchema", u"Namespace", u"http://www.w3.org/2001/XMLSchema"},
    {u"XMLSchema", u"NamespaceInstancia", u"http://www.w3.org/2001/XMLSchema-instance"},
    // Simpliss: the host of its namespaces ("http://host/") and the service's default address
    // come from the file until the table has the published ones.
    {u"Simpliss", u"Host", u""},
    {u"Simpliss", u"Endereco", u""},
    // The Ginfes version-3 schemas and its service (docs/nfse.md).
    {u"Ginfes", u"NamespaceEnvioLote", u"http://www.ginfes.com.br/servico_enviar_lote_rps_envio_v03.xsd"},
    {u"Ginfes", u"NamespaceTipos", u"http://www.ginfes.com.br/tipos_v03.xsd"},
    {u"Ginfes", u"NamespaceCabecalho", u"http://www.ginfes.com.br/cabecalho_v03.xsd"},
    {u"Ginfes", u"NamespaceConsultaLote", u"http://www.ginfes.com.br/servico_consultar_lote_rps_envio_v03.xsd"},
    {u"Ginfes", u"NamespaceConsultaSituacao", u"http://www.ginfes.com.br/servico_consultar_situacao_lote_rps_envio_v03.xsd"},
    {u"Ginfes", u"NamespaceServico", u"http://producao.ginfes.com.br"},
    {u"Ginfes", u"EnderecoServico", u"https://producao.ginfes.com.br/ServiceGinfesImpl"},
    // Betha and Abaco: the namespaces of their services come from the file until the table has
    // the published ones.
    {u"Betha", u"Namespace", u""},
    {u"Abaco", u"Namespace", u""},
    // Thema: the namespace of its two services, from the file like Betha's. Contagem: the
    // placeholder namespace its services declare and their fixed addresses (no setting holds
    // them), also from the file until the table has the published ones.
    {u"Thema", u"Namespace", u""},
    {u"Contagem", u"Namespace", u"http://tempuri.org/"},
    {u"Contagem", u"EnderecoGeracao", u""},
    {u"Contagem", u"EnderecoConsultas", u""},
    // The web-service namespace of ABRASF's published 2.0x WSDL (the header/data message pair),
    // that GovDigital's port declares too; Maringá's service URI comes from the file until the
    // table has the published one.
    {u"ABRASF", u"NamespaceServico2.02", u"http://nfse.abrasf.org.br"},
    {u"GovDigital", u"NamespaceServico", u"http://nfse.abrasf.org.br"},
    {u"Maringa", u"Servico", u""},
    // ISSNet: its schemas share one folder ("<Esquemas>tipos_complexos.xsd"); the service's
    // operations live in NamespaceServico, the homologation endpoint is the default address.
    {u"ISSNet", u"Esquemas", u"http://www.issnetonline.com.br/webserviceabrasf/vsd/"},
    {u"ISSNet", u"NamespaceServico", u"http://www.issnetonline.com.br/webservice/nfd"},
    {u"ISSNet", u"EnderecoServico", u"https://www.issnetonline.com.br/webserviceabrasf/homologacao/servicos.asmx"},
    // BHISS (Belo Horizonte).
    {u"BHISS", u"NamespaceServico", u"http://ws.bhiss.pbh.gov.br"},
    {u"BHISS", u"EnderecoServico", u"https://bhissdigital.pbh.gov.br/bhiss-ws/nfse"},
    // Goiânia: its own schema and its one service; the provider always calls the default address.
    {u"Goiania", u"Namespace", u"http://nfse.goiania.go.gov.br/xsd/nfse_gyn_v02.xsd"},
    {u"Goiania", u"NamespaceServico", u"http://nfse.goiania.go.gov.br/ws/"},
    {u"Goiania", u"EnderecoServico", u"https://nfse.goiania.go.gov.br/ws/nfse.asmx"},
    // IssWeb: its service namespace, from the file until the table has the published one. Centi:
    // the placeholder namespace its service declares, and its schema's, from the file too.
    {u"IssWeb", u"Namespace", u""},
    {u"Centi", u"NamespaceServico", u"http://tempuri.org/"},
    {u"Centi", u"Namespace", u""},
    // Caxias do Sul: the Servicos port's namespace and the host of the city's test server (the
    // provider appends "/portal/Servicos"); empty until the table has the published ones.
    {u"Infisc", u"Namespace", u""},
    {u"Infisc", u"Endereco", u""},
    // Limeira: the host of the Conam service's default address (the provider appends the city's
    // path); the companies' NFEWebServiceURL is what the calls use.
    {u"Conam", u"Host", u""},
    // Cabo Frio: the namespace its service description publishes; Fortaleza: its service's
    // namespace. The hosts of both services' default addresses (scheme and name; the bindings add
    // port and path) come from the file, as the providers always call NFEWebServiceURL.
    {u"CaboFrio", u"NamespaceServico", u"urn:uWebServiceIssDigitalIntf-IuWebServiceIssDigital"},
    {u"CaboFrio", u"Host", u""},
    {u"Fortaleza", u"NamespaceServico", u""},
    {u"Fortaleza", u"Host", u""},
    // DSF: the namespaces and schema folder of the published WsNFe2 schemas; the service's
    // namespace and default host come from the file.
    {u"DSF", u"NamespaceLote", u"http://localhost:8080/WsNFe2/lote"},
    {u"DSF", u"NamespaceTipos", u"http://localhost:8080/WsNFe2/tp"},
    {u"DSF", u"Esquemas", u"http://localhost:8080/WsNFe2/xsd/"},
    {u"DSF", u"NamespaceServico", u""},
    {u"DSF", u"Host", u""},
    // São Luís: its service's namespace, default host and the address its settings page offers.
    {u"SaoLuis", u"NamespaceServico", u""},
    {u"SaoLuis", u"Host", u""},
    {u"SaoLuis", u"EnderecoServico", u""},
    // Londrina: the host of its service (the provider appends "/ws/v1_03" for the namespace and
    // "/ws/v1_03/sigiss_ws.php" for the default address); empty until the published one is set.
    {u"Londrina", u"Host", u""},
    // RLZ (Jales): the namespace its service publishes and the host of its default address (the
    // binding adds the path).
    {u"RLZ", u"Namespace", u"urn:server.issqn"},
    {u"RLZ", u"Host", u""},
};

std::mutex g_m;
QString g_arquivo;

} // namespace

QString NFSeEnderecos::ArquivoIni()
{
    {
        std::lock_guard lock(g_m);
        if (!g_arquivo.isEmpty())
            return g_arquivo;
    }
    return QDir(QCoreApplication::applicationDirPath()).filePath(u"NFSeEnderecos.ini"_s);
}

void NFSeEnderecos::DefinirArquivoIni(const QString& Arquivo)
{
    std::lock_guard lock(g_m);
    g_arquivo = Arquivo;
}

QString NFSeEnderecos::Padrao(const QString& Familia, const QString& Papel)
{
    for (const TEnderecoNFSe& e : kEnderecos)
        if (Familia.compare(QStringView(e.Familia), Qt::CaseInsensitive) == 0 &&
            Papel.compare(QStringView(e.Papel), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(e.Valor);
    return {};
}

QString NFSeEnderecos::Ler(const QString& Familia, const QString& Papel)
{
    QString valor;
    const QString arquivo = ArquivoIni();
    if (QFileInfo::exists(arquivo))
        valor = TIniFile(arquivo).ReadString(Familia, Papel).trimmed();
    return valor.isEmpty() ? Padrao(Familia, Papel) : valor;
}

QString NFSeEnderecos::Obter(const QString& Familia, const QString& Papel)
{
    const QString valor = Ler(Familia, Papel);
    if (valor.isEmpty())
        throw EValidationError(u"Configuração do provedor %1 incompleta: %2."_s.arg(Familia, Papel));
    return valor;
}
