/*
 * Issues NFS-e at the Londrina service, one note per call. The generator fills a request object
 * kept in the batch: GerarInicioLote creates it with the provider's data and sets FRps, through
 * which GerarRPS then adds the note, so that order is required. Exportar takes the object back
 * from the batch and passes it to a port, which writes the SOAP body, sends it and reads the
 * answer. Host, namespace and default address all come from hostLondrina, which throws when it
 * finds no host.
 */
#include "nfse/providers/Londrina.h"

#include "data/ValidationError.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEPessoa.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/NFEValidacao.h"
#include "nfse/NFSeEnderecos.h"
#include "nfse/WebServiceUtils.h"

#include <QUrl>

using namespace Qt::StringLiterals;
using namespace NFELondrina;

namespace {

constexpr char16_t kCodigoLondrina[] = u"4113700";

QString parametroLondrina(const TNFEParametroConfig& P, const char16_t* Chave)
{
    return P.GetParametro(QString::fromUtf16(Chave)).Valor.toString().trimmed();
}

// The table's host, else the scheme and authority of the company's service address: the
// service's namespace lives on the host that serves it.
QString hostLondrina(const QString& Endereco)
{
    QString host = NFSeEnderecos::Ler(u"Londrina"_s, u"Host"_s);
    if (host.isEmpty()) {
        const QUrl url(Endereco.trimmed());
        // An address typed without its scheme has no host for QUrl and counts as not given.
        // Otherwise scheme, host and port remain, and path, query, fragment and user info are cut.
        if (url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty())
            host = url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
                       .toString();
    }
    if (host.isEmpty())
        throw EValidationError(u"Informe a URL do Webservice nas configurações da Nota Fiscal: o provedor de Londrina "
                               "não tem endereço padrão."_s);
    // The callers append a path that begins with a slash, so one left here would be doubled, and
    // the namespace would no longer be the same text.
    while (host.endsWith(u'/'))
        host.chop(1);
    return host;
}

TNamespacesSimpliss namespacesLondrina(const QString& Namespace)
{
    TNamespacesSimpliss ns;
    // The writer distinguishes three namespaces; this service uses one for all of them.
    ns.Servico = ns.Dados = ns.Parametros = Namespace.toUtf8();
    return ns;
}

class TPortaLondrina final : public ModuloEmissorNFSePortType
{
public:
    explicit TPortaLondrina(std::unique_ptr<THTTPRIO> Rio) : rio(std::move(Rio)) {}

    // The body is written with the namespace held in the binding, so the binding must be filled
    // first, as GetModuloEmissorNFSePortType does. The envelope is encoded only after the body is
    // in it, so that the whole message goes out in one character set.
    std::unique_ptr<GerarNotaResponse> GerarNota(const tcDescricaoRps& DescricaoRps) override
    {
        const QString corpo = QString::fromUtf8(CorpoGerarNota(DescricaoRps, rio->Binding.Namespace));
        return LerGerarNota(rio->Executar(rio->CodificarEnvelope(rio->Envelope(corpo)), rio->Binding.Acao(u"GerarNota"_s)));
    }

private:
    std::unique_ptr<THTTPRIO> rio;
};

} // namespace

// --- the port ---

QString ModuloEmissorNFSePortType::Namespace(const QString& Endereco) { return hostLondrina(Endereco) + u"/ws/v1_03"_s; }

// Asks with an empty address, so only the host from the table can serve; without one it throws.
QString ModuloEmissorNFSePortType::EnderecoPadrao() { return hostLondrina(QString()) + u"/ws/v1_03/sigiss_ws.php"_s; }

QByteArray ModuloEmissorNFSePortType::CorpoGerarNota(const tcDescricaoRps& DescricaoRps, const QString& Namespace)
{
    const TNamespacesSimpliss ns = namespacesLondrina(Namespace);
    TEscritorSimpliss w(ns);
    w.Abrir("GerarNota", ns.Servico);
    w.Escrever("DescricaoRps", DescricaoRps);
    return w.Texto();
}

std::unique_ptr<ModuloEmissorNFSePortType> GetModuloEmissorNFSePortType(bool UseWSDL, const QString& Addr,
                                                                        std::unique_ptr<THTTPRIO> HTTPRIO)
{
    // Takes over the caller's HTTPRIO or obtains one when none is given; the port returned owns it
    // from then on.
    std::unique_ptr<THTTPRIO> rio = HTTPRIO ? std::move(HTTPRIO) : TWebServiceUtils::ObterHTTPRIO();
    TSOAPBinding& b = rio->Binding;
    const QString endereco = Addr.trimmed();
    b.Namespace = ModuloEmissorNFSePortType::Namespace(endereco);
    // The "%s" is the place of the operation's name, which the port supplies as GerarNota.
    b.SOAPAction = b.Namespace + u"#%s"_s;
    b.RPC = true;
    b.Codificado = false;
    b.Resultado.clear();
    b.Codificacao = u"ISO-8859-1"_s;
    // EnderecoPadrao knows only the table's host, so calling it when an address was given could
    // throw for nothing.
    if (endereco.isEmpty())
        b.EnderecoPadrao = ModuloEmissorNFSePortType::EnderecoPadrao() + (UseWSDL ? u"?wsdl"_s : QString());
    rio->DefinirEndereco(UseWSDL, endereco, u"ModuloEmissorNFSe"_s, u"ModuloEmissorNFSePort"_s);
    return std::make_unique<TPortaLondrina>(std::move(rio));
}

// --- the provider ---

void TNFELondrina::CriarParametros(TNFEParametroConfig& P)
{
    TNFEBase::CriarParametros(P);
    // CMC, CPF, password and service address feed the start of the request in GerarInicioLote; the
    // service code is read in GerarRPS.
    P.CriarAmbienteTeste();
    P.CriarCodigoServico();
    P.CriarCPF();
    P.CriarCMC();
    P.CriarSimplesNacional();
    P.CriarURLWebService();
    P.CriarSenhaWebService();
}

void TNFELondrina::ValidarNotaFiscal(TNFENotaFiscal& NF)
{
    const TNFETomador& t = NF.Tomador();
    // A taker who is neither individual nor company is sent without data, so there is nothing to
    // check.
    if (!t.IsPessoaFisica() && !t.IsPessoaJuridica())
        return;
    // A foreign taker needs only the municipal registration; the document and address fields are
    // not demanded.
    if (t.Estrangeiro) {
        if (t.InscricaoMunicipal().isEmpty())
            NF.AdicionarErro(u"Inscrição Municipal é obrigatório."_s);
        return;
    }
    TCampos campos = cRazaoSocial | cCPF_CNPJ | cEndereco | cEnderecoNumero | cBairro | cCodigoIBGE;
    // The CEP is optional, but is checked once it is filled in.
    if (!t.CEP().isEmpty())
        campos |= cCEP;
    TNFEValidacaoTomador::Validar(NF, campos);
}

TClasseGeradorLote TNFELondrina::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFELondrinaGeradorLote>(); }
TClasseExportacao TNFELondrina::ClasseExportacao() const { return TClasseExportacao::De<TNFELondrinaExportacao>(); }

// Uses the same body writer as the port, with the namespace kept in the batch, so the text can be
// produced without a connection.
QString TNFELondrinaLote::Texto() const { return QString::fromUtf8(ModuloEmissorNFSePortType::CorpoGerarNota(Requisicao, Namespace)); }

// --- the batch ---

QString TNFELondrinaGeradorLote::FormatarValor(Currency Valor) const { return Valor.toString(2, u','); }

// The order of the tests matters: individual 2, no document type 1, then company of this city 3,
// and only after that foreign 5 or any other 4. A company with this city's code gets 3 even when
// marked foreign.
int TNFELondrinaGeradorLote::TipoTomador(const TNFETomador& T)
{
    if (T.IsPessoaFisica())
        return 2;
    if (!T.IsPessoaJuridica())
        return 1;
    if (T.Codigo_IBGE() == QStringView(kCodigoLondrina))
        return 3;
    return T.Estrangeiro ? 5 : 4;
}

void TNFELondrinaGeradorLote::GerarInicioLote()
{
    auto lote = std::make_unique<TNFELondrinaLote>();
    // Worked out at the first batch and reused for the next ones; it throws when no host can be
    // found, before the batch gets its object.
    if (FNamespace.isEmpty())
        FNamespace = ModuloEmissorNFSePortType::Namespace(parametroLondrina(FParametros, u"NFEWebServiceURL"));
    lote->Namespace = FNamespace;
    tcDescricaoRps& r = lote->Requisicao;
    // An empty or non-numeric registration becomes 0.
    r.ccm = parametroLondrina(FParametros, u"NFECMC").toInt();
    r.cnpj = FPrestador.CPF_CNPJ();
    r.cpf = parametroLondrina(FParametros, u"NFECPF");
    r.senha = FParametros.GetParametro(u"NFESenha"_s).Valor.toString();
    r.rps_tipo = 1;
    // Points into the object that the next line hands to the batch. Moving the unique_ptr does not
    // move the object, so FRps stays valid as long as the batch keeps it.
    FRps = &r;
    FLoteAtual->Objeto = std::move(lote);
}

bool TNFELondrinaGeradorLote::GerarRPS(TNFENotaFiscal& NF)
{
    const bool retido = TNFEBaseGeradorLote::GerarRPS(NF);
    // There is one request per batch, so a second note would overwrite the fields of the first.
    tcDescricaoRps& r = *FRps;
    const QString zero = FormatarValor(Currency());
    r.servico = parametroLondrina(FParametros, u"NFECodigoServico").toInt();
    r.situacao = u"tp"_s;
    r.aliquota = FormatarValor(FPrestador.AliquotaISS);
    // Values go as text with two decimals and a comma: 150 becomes 150,00.
    r.valor = FormatarValor(NF.ValorTotal);
    // The base is the full value of the note, with nothing deducted.
    r.base = FormatarValor(NF.ValorTotal);
    // The ISS calculation is reused for PIS and COFINS, with their own rates on the full value.
    const auto imposto = [&](Currency Aliquota) { return ISSDaNota(NF.ValorTotal, Aliquota); };
    r.ir = zero;
    r.pis = FormatarValor(imposto(FPrestador.AliquotaPIS));
    r.cofins = FormatarValor(imposto(FPrestador.AliquotaCOFINS));
    r.csll = zero;
    r.inss = zero;
    r.retencao_iss = zero;
    // Place of service and place of incidence are both fixed to this city, wherever the taker is.
    r.cod_municipio_prestacao_servico = QString::fromUtf16(kCodigoLondrina);
    r.cod_municipio_incidencia = QString::fromUtf16(kCodigoLondrina);
    QStringList descricoes;
    for (const auto& item : NF.Items())
        descricoes << item->Descricao();
    r.descricaoNF = descricoes.join(u"\r\n"_s);
    const TNFETomador& t = NF.Tomador();
    r.tomador_tipo = TipoTomador(t);
    // Mirrors TipoTomador: for type 1 the taker's fields keep their initial values.
    if (t.IsPessoaFisica() || t.IsPessoaJuridica()) {
        r.tomador_cnpj = t.CPF_CNPJ();
        r.tomador_email = t.Email();
        r.tomador_ie = t.IE_RG();
        r.tomador_im = t.InscricaoMunicipal();
        r.tomador_razao = t.RazaoSocial();
        r.tomador_endereco = t.Endereco();
        r.tomador_numero = t.EnderecoNro();
        r.tomador_complemento = t.Complemento();
        r.tomador_bairro = t.Bairro();
        r.tomador_CEP = t.CEP();
        r.tomador_cod_cidade = t.Codigo_IBGE();
        r.tomador_fone = t.Telefone();
    }
    r.rps_num = NF.NumeroNF;
    r.rps_serie = NF.SerieNF;
    const QDate emissao = NF.DataEmissao.date();
    r.rps_dia = emissao.day();
    r.rps_mes = emissao.month();
    r.rps_ano = emissao.year();
    return retido;
}

// --- sending ---

void TNFELondrinaExportacao::Exportar(TNFELote& Lote, TListaNotasFiscais& NFs)
{
    // The cast also gives null when the batch holds no object, so a batch that did not pass
    // through GerarInicioLote stops here, before anything is sent.
    const auto* lote = dynamic_cast<const TNFELondrinaLote*>(Lote.Objeto.get());
    if (!lote)
        throw EAssertionFailed(u"Lote %1 sem a requisição do provedor."_s.arg(Lote.NumeroLote));
    // The service issues one NFS-e per call: a larger limit in the settings must not send the
    // last note's request for all of them.
    if (NFs.Count() != 1)
        throw EValidationError(u"Só é permitido enviar uma Nota Fiscal por lote.\r\nVerifique a configuração das Notas Fiscais e ajuste o Limite por lote."_s);
    std::unique_ptr<GerarNotaResponse> r;
    const QString url = URL();
    // The port lives only for this call, and the answer outlives it in r. The false means the
    // address is used directly, not as a WSDL.
    TWebServiceUtils::ProtegerChamadaWS([&] { r = GetModuloEmissorNFSePortType(false, url, CriarHTTPRIO())->GerarNota(lote->Requisicao); });
    // Stands outside ProtegerChamadaWS, which covers only the call; the count tested above
    // guarantees that the first note exists.
    LerResposta(*r, *NFs[0]);
}

TNFELondrinaFactory::TNFELondrinaFactory()
{
    FNFEClass = Classe<TNFELondrina>();
    FFrameConfigClass = u"TFrameNFELondrinaConfig"_s;
    FID = u"{C23A3ABF-BEB2-48F2-AD3F-F2310D315817}"_s;
    FNomeCidade = u"Londrina, PR"_s;
}
