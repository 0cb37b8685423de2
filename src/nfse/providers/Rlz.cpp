/*
 * Sends service notes to an rpc/encoded SOAP service, one note per call. GerarInicioLote creates
 * the batch object and puts the provider's identification in its request, GerarRPS completes that
 * same request through FParams with the note, one service line and the customer, and Exportar
 * posts it and passes the answer to LerResposta. CorpoGravaNota writes the body both for the call
 * and for the batch's text, so the text shows what is sent. The request has room for a single
 * note, so ValidarConfiguracao refuses a larger batch limit.
 */
#include "nfse/providers/Rlz.h"

#include "data/ValidationError.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEPessoa.h"
#include "nfse/NFEValidacao.h"
#include "nfse/WebServiceUtils.h"
#include "nfse/providers/Bindings.h"
#include "nfse/providers/SimplissXml.h"

using namespace Qt::StringLiterals;
using namespace NFERlz;

namespace {

// Key of the binding in TRegistroSOAP. CorpoGravaNota takes the namespace from it and
// GetWebservice_PrefeituraPortType binds with it, so the body and the transport stay on the same
// entry.
constexpr char16_t kPortaRlz[] = u"Webservice PrefeituraPortType";
constexpr char16_t kFamiliaRlz[] = u"RLZ";

QString parametroRlz(const TNFEParametroConfig& P, const char16_t* Chave)
{
    return P.GetParametro(QString::fromUtf16(Chave)).Valor.toString().trimmed();
}

// A foreign person is known by a passport, not by a CPF.
bool pessoaEstrangeira(const TNFETomador& T) { return T.Estrangeiro && !T.IsPessoaJuridica(); }

class TPortaRlz final : public Webservice_PrefeituraPortType
{
public:
    explicit TPortaRlz(std::unique_ptr<THTTPRIO> Rio) : rio(std::move(Rio)) {}

    // Needs a transport already bound by TRegistroSOAP::Vincular, because the SOAPAction comes
    // from rio->Binding. The body arrives as UTF-8 bytes and is turned into text for the envelope;
    // CodificarEnvelope produces the final bytes only after the envelope is complete.
    std::unique_ptr<Nota> gravaNota(const paramsGravaNota& params) override
    {
        const QString corpo = QString::fromUtf8(CorpoGravaNota(params));
        return LerGravaNota(rio->Executar(rio->CodificarEnvelope(rio->Envelope(corpo)), rio->Binding.Acao(u"gravaNota"_s)));
    }

private:
    std::unique_ptr<THTTPRIO> rio;
};

} // namespace

// --- the port ---

QByteArray Webservice_PrefeituraPortType::CorpoGravaNota(const paramsGravaNota& params)
{
    TNamespacesSimpliss ns;
    // The writer tells three namespaces apart, but this service has one, so all three get the same
    // URI.
    ns.Servico = ns.Dados = ns.Parametros = TRegistroSOAP::Interface(QString::fromUtf16(kPortaRlz)).Namespace().toUtf8();
    TEscritorSimpliss w(ns);
    w.Codificar("xsd:double");
    w.Abrir("gravaNota", ns.Servico);
    w.Escrever("params", params);
    return w.Texto();
}

std::unique_ptr<Webservice_PrefeituraPortType> GetWebservice_PrefeituraPortType(bool UseWSDL, const QString& Addr,
                                                                                std::unique_ptr<THTTPRIO> HTTPRIO)
{
    // Takes over the caller's transport or obtains a new one. It is bound before TPortaRlz
    // receives it, since the port does no binding of its own.
    std::unique_ptr<THTTPRIO> rio = HTTPRIO ? std::move(HTTPRIO) : TWebServiceUtils::ObterHTTPRIO();
    TRegistroSOAP::Vincular(*rio, QString::fromUtf16(kPortaRlz), UseWSDL, Addr.trimmed(), QString::fromUtf16(kFamiliaRlz));
    return std::make_unique<TPortaRlz>(std::move(rio));
}

// --- the provider ---

void TNFERlz::CriarParametros(TNFEParametroConfig& P)
{
    TNFEBase::CriarParametros(P);
    P.CriarURLWebService();
    P.CriarSenhaWebService();
    // Optional because TNFERlzGeradorLote::Texto leaves the line out when this is blank.
    P.CriarOutrasInformacoes().Requerido = false;
    P.CriarCodigoServico();
    P.CriarDescricaoServico();
    P.CriarSimplesNacional();
}

void TNFERlz::ValidarNotaFiscal(TNFENotaFiscal& NF)
{
    const TNFETomador& t = NF.Tomador();
    // A foreign customer is not asked for state, CPF/CNPJ or postal code; the other fields are the
    // same in both lists.
    if (t.Estrangeiro)
        TNFEValidacaoTomador::Validar(NF, cRazaoSocial | cEndereco | cEnderecoNumero | cBairro | cCidade);
    else
        TNFEValidacaoTomador::Validar(NF, cUF | cRazaoSocial | cCPF_CNPJ | cEndereco | cEnderecoNumero | cBairro | cCidade | cCEP);
    // The service takes the number as an integer: a text there would stop the export halfway.
    if (!t.EnderecoNro().isEmpty()) {
        // A blank number is left to the required-field check above. "120" passes and "12A" adds
        // the error. GerarRPS later converts the same text without looking at the outcome, so it
        // depends on this test.
        bool ok = false;
        (void)t.EnderecoNro().toLongLong(&ok);
        if (!ok)
            NF.AdicionarErro(u"Número do endereço do tomador deve ser numérico."_s);
    }
}

void TNFERlz::ValidarConfiguracao(const TNFEParametroConfig& P)
{
    // A blank or non-numeric limit converts to 0 and passes; 1 passes too, and 2 or more raises
    // the error.
    if (parametroRlz(P, u"NFELimitePorLote").toInt() > 1)
        throw EValidationError(u"Só é permitido enviar uma Nota Fiscal por lote.\r\nVerifique a configuração das Notas Fiscais e ajuste o Limite por lote."_s);
}

TClasseGeradorLote TNFERlz::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFERlzGeradorLote>(); }
TClasseExportacao TNFERlz::ClasseExportacao() const { return TClasseExportacao::De<TNFERlzExportacao>(); }

QString TNFERlzLote::Texto() const { return QString::fromUtf8(Webservice_PrefeituraPortType::CorpoGravaNota(Requisicao)); }

// --- the batch ---

QString TNFERlzGeradorLote::FormatarCEP(const QString& CEP)
{
    // Only the length is tested: "15700000" becomes "15700-000", while "15700-000" has nine
    // characters and comes back unchanged.
    if (CEP.size() != 8)
        return CEP;
    return CEP.left(5) + u'-' + CEP.mid(5);
}

QString TNFERlzGeradorLote::Texto(const TNFENotaFiscal& NF, const QString& OutrasInformacoes)
{
    QStringList descricoes;
    for (const auto& item : NF.Items())
        descricoes << item->Descricao();
    QString texto = descricoes.join(u"\r\n"_s);
    if (const QString tributos = NF.TextoValorAproxTributos(); !tributos.trimmed().isEmpty())
        texto += u"\r\n"_s + tributos;
    if (!OutrasInformacoes.trimmed().isEmpty())
        texto += u"\r\n"_s + OutrasInformacoes;
    // Without items the text would begin with the line break put before the taxes or the other
    // information; the trim removes it.
    return texto.trimmed();
}

// FParams points into the batch object. Moving the unique_ptr hands over ownership without moving
// the object, so the pointer stays valid for as long as FLoteAtual keeps this Objeto.
void TNFERlzGeradorLote::GerarInicioLote()
{
    auto lote = std::make_unique<TNFERlzLote>();
    paramsGravaNota& p = lote->Requisicao;
    p.cpfcnpj = FPrestador.CPF_CNPJ();
    p.inscricao = FPrestador.InscricaoMunicipal();
    p.chave = FParametros.GetParametro(u"NFESenha"_s).Valor.toString();
    FParams = &p;
    FLoteAtual->Objeto = std::move(lote);
}

// Must run after GerarInicioLote, which sets FParams. It assigns the note's fields in place but
// appends to servicos, so a second note in the same batch would overwrite the first one's data and
// leave two service lines.
bool TNFERlzGeradorLote::GerarRPS(TNFENotaFiscal& NF)
{
    const bool retido = TNFEBaseGeradorLote::GerarRPS(NF);
    paramsGravaNota& p = *FParams;
    const TDecimalXS zero(Currency{});
    const TDecimalXS aliquota(FPrestador.AliquotaISS);
    p.cep = FormatarCEP(FPrestador.CEP());
    p.data = NF.DataEmissao.date();
    p.modelo = u"Eletrônica"_s;
    p.serie = NF.SerieNF;
    p.tipo = std::make_unique<TTipoDeducao>();
    p.tipo->Valor = tipoDeducao::Valor;
    // The zeros are assigned on purpose: an amount left unset would not be sent at all.
    p.pis = zero;
    p.csll = zero;
    p.cofins = zero;
    p.irff = zero;
    p.situacao = u"Emitida"_s;
    p.optante = FParametros.GetParametro(u"NFESimplesNacional"_s).Valor.toBool() ? u"Sim"_s : u"Nao"_s;
    p.aliquota = aliquota;
    p.texto = Texto(NF, FParametros.GetParametro(u"NFEOutrasInformacoes"_s).Valor.toString());

    Servico& s = p.servicos.Adicionar();
    // One hundred cents is a quantity of 1.00. The whole note goes as a single line, so a note of
    // 250.00 has valor 250.00 and total 250.00, and quantity times value matches the total.
    s.quantidade = TDecimalXS(Currency::fromCents(100));
    s.atividade = parametroRlz(FParametros, u"NFEDescricaoServico");
    s.valor = TDecimalXS(NF.ValorTotal);
    s.codigoservico = parametroRlz(FParametros, u"NFECodigoServico");
    s.aliquota = aliquota;
    s.inss = zero;
    s.total = TDecimalXS(NF.ValorTotal);

    const TNFETomador& t = NF.Tomador();
    auto c = std::make_unique<Contribuinte>();
    c->endereco = t.Endereco();
    c->numero = t.EnderecoNro().toLongLong();
    c->bairro = t.Bairro();
    c->cep = FormatarCEP(t.CEP());
    c->cidade = t.Cidade();
    c->uf = t.UF;
    c->pais = t.PaisSigla3;
    c->nome = t.RazaoSocial();
    // Only a foreign customer who is not a company goes by passport; a foreign company still sends
    // its CPF_CNPJ.
    if (pessoaEstrangeira(t)) {
        c->passaporte = t.DocumentoEstrangeiro;
        c->cpfcnpj = QString();
    } else {
        c->cpfcnpj = t.CPF_CNPJ();
    }
    p.tomador = std::move(c);
    return retido;
}

// --- sending ---

void TNFERlzExportacao::Exportar(TNFELote& Lote, TListaNotasFiscais& NFs)
{
    // Raises an error before anything is sent when the batch has no object or one built by another
    // provider's generator.
    const auto* lote = dynamic_cast<const TNFERlzLote*>(Lote.Objeto.get());
    if (!lote)
        throw EAssertionFailed(u"Lote %1 sem a requisição do provedor."_s.arg(Lote.NumeroLote));
    std::unique_ptr<Nota> r;
    const QString url = URL();
    // The lambda fills r, which LerGravaNota never returns as null: it gives a note or raises. The
    // answer is interpreted after the guarded call, so only the transport and the parsing run
    // under ProtegerChamadaWS. NFs[0] must be the note the request was built from.
    TWebServiceUtils::ProtegerChamadaWS([&] { r = GetWebservice_PrefeituraPortType(false, url, CriarHTTPRIO())->gravaNota(lote->Requisicao); });
    LerResposta(*r, *NFs[0]);
}

TNFEJalesFactory::TNFEJalesFactory()
{
    FNFEClass = Classe<TNFERlz>();
    FFrameConfigClass = u"TFrameNFERlzConfig"_s;
    FID = u"{7A8323E2-2963-4BD5-97B6-17F7297DEBA1}"_s;
    FNomeCidade = u"Jales, SP"_s;
}
