/*
 * Checks, writes and sends one RPS per call to Goiânia and reads the resulting NFS-e from the same
 * answer. The document is built in three steps that depend on their order: GerarInicioLote opens
 * three nested elements, GerarRPS fills the innermost, GerarFimLote closes them. Accents are then
 * stripped line by line, which changes the text and so has to precede signing. The switch for the
 * total service value is read in two places, by the provider for validation and by the writer for
 * the amounts, and both must use the same parameter.
 */
#include "nfse/providers/NFEGoiania.h"

#include "data/StringUtils.h"
#include "data/ValidationError.h"
#include "nfse/NFEAbrasfUtils.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEPessoa.h"
#include "nfse/NFERespostaXML.h"
#include "nfse/NFSeEnderecos.h"
#include "nfse/NFEValidacaoValorTotalServico.h"
#include "nfse/WebServiceUtils.h"
#include "nfse/providers/GoianiaWSClient.h"

using namespace Qt::StringLiterals;

namespace {

// Length of the code as registered; CodigoSETEC widens it to seven for the XML.
constexpr int kDigitosSETEC = 6;

// The two SETEC rules; the error text, empty when the code is right.
QString erroSETEC(const TNFEPessoa& Pessoa)
{
    // Tested before the length, so a blank code is reported as missing and not as having the wrong
    // size.
    if (Pessoa.Codigo_SETEC.trimmed().isEmpty())
        return u"O código SETEC da cidade %1 é obrigatório."_s.arg(Pessoa.Cidade());
    // Counted after trimming, so spaces around a six-digit code do no harm; CodigoSETEC trims it
    // again when writing.
    if (Pessoa.Codigo_SETEC.trimmed().size() != kDigitosSETEC)
        return u"Código SETEC da cidade %1 é inválido. Deveria possuir %2 dígitos."_s.arg(Pessoa.Cidade()).arg(kDigitosSETEC);
    return {};
}

} // namespace

// --- provider ---

void TNFEGoiania::ParametrosCarregados(TNFEParametroConfig& P)
{
    TNFEBaseAbrasf::ParametrosCarregados(P);
    // Copied once when the parameters are loaded; ValidarNotaFiscalAbrasf uses this copy for each
    // note.
    FUtilizarValorTotalServico = P.GetParametro(u"NFEUtilizarValorTotalServico"_s).Valor.toBool();
}

TClasseGeradorLote TNFEGoiania::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFEGoianiaGeradorLote>(); }
TClasseExportacao TNFEGoiania::ClasseExportacao() const { return TClasseExportacao::De<TNFEGoianiaExportacao>(); }
TClasseAssinadorLote TNFEGoiania::ClasseAssinadorLote() const { return TClasseAssinadorLote::De<TNFEGoianiaAssinadorLote>(); }

void TNFEGoiania::ValidarCodigoMunicipioTomador(TNFENotaFiscal& NF)
{
    // Recorded on the note instead of thrown, so the error stays with the one customer it
    // concerns.
    if (const QString erro = erroSETEC(NF.Tomador()); !erro.isEmpty())
        NF.AdicionarErro(erro);
}

void TNFEGoiania::ValidarCodigoMunicipioPrestador(const TNFEPrestador& Prestador)
{
    // Thrown, because the company's code goes into every RPS as the CodigoMunicipio of the
    // service: without it no note can be sent.
    if (const QString erro = erroSETEC(Prestador); !erro.isEmpty())
        throw EValidationError(erro);
}

void TNFEGoiania::ValidarNotaFiscalAbrasf(TNFENotaFiscal& NF)
{
    // A number made only of spaces counts as missing.
    if (NF.Tomador().EnderecoNro().trimmed().isEmpty())
        NF.AdicionarErro(u"Número do endereço é obrigatório."_s);
    TNFEValidacaoValorTotalServico::Validar(FUtilizarValorTotalServico, NF);
}

// --- the document ---

TNFEGoianiaGeradorLote::TNFEGoianiaGeradorLote(TNFEParametroConfig& Parametros, TNFEPrestador& Prestador)
    : TNFEBaseGeradorLote(Parametros, Prestador)
{
    // Set in the constructor, before the first element is opened, so one rule for blank values
    // holds for the whole document.
    FXML->AdicionarValoresEmBranco = false;
}

// "123456" becomes "0123456". An empty code would come out as seven zeros, so the SETEC checks
// have to run before the document is built.
QString TNFEGoianiaGeradorLote::CodigoSETEC(const QString& Codigo) { return Codigo.trimmed().rightJustified(7, u'0'); }

void TNFEGoianiaGeradorLote::GerarInicioLote()
{
    // Set for the root element alone and cleared right after it is opened; the inner elements
    // inherit the default namespace and need no xmlns of their own.
    XML().Namespace = u"xmlns=\"%1\""_s.arg(NFSeEnderecos::Obter(u"Goiania"_s, u"Namespace"_s));
    XML().AbrirTag(u"GerarNfseEnvio"_s);
    XML().Namespace.clear();
    XML().AbrirTag(u"Rps"_s);
    XML().AbrirTag(u"InfDeclaracaoPrestacaoServico"_s);
}

void TNFEGoianiaGeradorLote::gerarCpfCnpj(const TNFEPessoa& Pessoa)
{
    XML().AbrirTag(u"CpfCnpj"_s);
    XML().AbrirFecharTag(Pessoa.IsPessoaFisica() ? u"Cpf"_s : u"Cnpj"_s, Pessoa.CPF_CNPJ());
    XML().FecharTag(u"CpfCnpj"_s);
}

void TNFEGoianiaGeradorLote::gerarValores(const TNFENotaFiscal& NF)
{
    // With ValorTotalServico 1000.00 and ValorTotal 900.00, the switch on gives services 1000.00
    // and deductions 100.00; off, it gives 900.00 and zero.
    const bool total = FParametros.GetParametro(u"NFEUtilizarValorTotalServico"_s).Valor.toBool();
    const Currency servicos = total ? NF.ValorTotalServico : NF.ValorTotal;
    const Currency deducoes = total ? NF.ValorTotalServico - NF.ValorTotal : Currency();
    XML().AbrirTag(u"Valores"_s);
    XML().AbrirFecharTag(u"ValorServicos"_s, FormatarValor(servicos));
    XML().AbrirFecharTag(u"ValorDeducoes"_s, FormatarValor(deducoes));
    // The rate is a percentage taken on the services before deductions: 1000.00 at 0.65 gives
    // 6.50. Each tax is rounded to the cent on its own.
    XML().AbrirFecharTag(u"ValorPis"_s, FormatarValor((servicos * FPrestador.AliquotaPIS / 100).roundToCents()));
    XML().AbrirFecharTag(u"ValorCofins"_s, FormatarValor((servicos * FPrestador.AliquotaCOFINS / 100).roundToCents()));
    XML().AbrirFecharTag(u"ValorInss"_s, u"0.00"_s);
    XML().AbrirFecharTag(u"ValorCsll"_s, u"0.00"_s);
    // The ISS rate is written only for a company under Simples Nacional; otherwise the element is
    // absent.
    if (FParametros.GetParametro(u"NFESimplesNacional"_s).Valor.toBool())
        XML().AbrirFecharTag(u"Aliquota"_s, FormatarAliquota(FPrestador.AliquotaISS));
    XML().AbrirFecharTag(u"DescontoIncondicionado"_s, u"0.00"_s);
    XML().FecharTag(u"Valores"_s);
}

void TNFEGoianiaGeradorLote::gerarDiscriminacao(const TNFENotaFiscal& NF)
{
    QString texto;
    for (const auto& item : NF.Items())
        texto += item->Descricao() + u"\r\n"_s;
    // Empty only when the note has no items, since even an item with a blank description adds its
    // line break. Below, Limpar runs before the CR is replaced, so the "&" of the inserted
    // reference doesn't pass through it.
    if (texto.isEmpty())
        return;
    // The layout pass would turn a raw CR into LF: it goes as a character reference, which
    // libxml2 writes back the same way.
    XML().Arquivo->append(u"<Discriminacao>%1</Discriminacao>"_s.arg(XML().Limpar(texto).replace(u'\r', u"&#13;"_s)));
}

bool TNFEGoianiaGeradorLote::GerarRPS(TNFENotaFiscal& NF)
{
    // The base's result is dropped here; the method returns FISSRetidoNaFonte at its end.
    TNFEBaseGeradorLote::GerarRPS(NF);
    // A second Rps, nested in the one opened by GerarInicioLote. It holds only identification,
    // date and status, and must be closed before Servico.
    XML().AbrirTag(u"Rps"_s);
    XML().AbrirTag(u"IdentificacaoRps"_s);
    XML().AbrirFecharTag(u"Numero"_s, QString::number(NF.NumeroNF));
    XML().AbrirFecharTag(u"Serie"_s, NF.SerieNF);
    XML().AbrirFecharTag(u"Tipo"_s, u"1"_s);
    XML().FecharTag(u"IdentificacaoRps"_s);
    XML().AbrirFecharTag(u"DataEmissao"_s, TNFEAbrasfUtils::ObterDataHoraEmissao(NF.DataEmissao));
    XML().AbrirFecharTag(u"Status"_s, NF.Cancelada ? u"2"_s : u"1"_s);
    XML().FecharTag(u"Rps"_s);

    XML().AbrirTag(u"Servico"_s);
    gerarValores(NF);
    XML().AbrirFecharTag(u"CodigoTributacaoMunicipio"_s,
                         TStringUtils::SomenteNumeros(FParametros.GetParametro(u"NFECodigoAtividade"_s).Valor.toString()));
    gerarDiscriminacao(NF);
    XML().AbrirFecharTag(u"CodigoMunicipio"_s, CodigoSETEC(FPrestador.Codigo_SETEC));
    XML().FecharTag(u"Servico"_s);

    XML().AbrirTag(u"Prestador"_s);
    gerarCpfCnpj(FPrestador);
    XML().AbrirFecharTag(u"InscricaoMunicipal"_s, FPrestador.InscricaoMunicipal());
    XML().FecharTag(u"Prestador"_s);

    const TNFETomador& tomador = NF.Tomador();
    XML().AbrirTag(u"Tomador"_s);
    // A customer without CPF or CNPJ loses the whole identification block, municipal registration
    // included; name and address are still written.
    if (!tomador.CPF_CNPJ().isEmpty()) {
        XML().AbrirTag(u"IdentificacaoTomador"_s);
        gerarCpfCnpj(tomador);
        XML().AbrirFecharTag(u"InscricaoMunicipal"_s, tomador.InscricaoMunicipal());
        XML().FecharTag(u"IdentificacaoTomador"_s);
    }
    XML().AbrirFecharTag(u"RazaoSocial"_s, tomador.RazaoSocial());
    XML().AbrirTag(u"Endereco"_s);
    XML().AbrirFecharTag(u"Endereco"_s, tomador.Endereco());
    XML().AbrirFecharTag(u"Numero"_s, tomador.EnderecoNro());
    XML().AbrirFecharTag(u"Complemento"_s, tomador.Complemento());
    XML().AbrirFecharTag(u"Bairro"_s, tomador.Bairro());
    // A foreign customer has no SETEC code: fixed values replace both city and state.
    XML().AbrirFecharTag(u"CodigoMunicipio"_s, tomador.Estrangeiro ? u"9999999"_s : CodigoSETEC(tomador.Codigo_SETEC));
    XML().AbrirFecharTag(u"Uf"_s, tomador.Estrangeiro ? u"EX"_s : tomador.UF);
    XML().AbrirFecharTag(u"Cep"_s, tomador.CEP());
    XML().FecharTag(u"Endereco"_s);
    XML().FecharTag(u"Tomador"_s);

    XML().AbrirFecharTag(u"RegimeEspecialTributacao"_s, FParametros.GetParametro(u"NFERegime"_s).Valor.toString());
    return FISSRetidoNaFonte;
}

void TNFEGoianiaGeradorLote::GerarFimLote()
{
    // Closes, innermost first, what GerarInicioLote opened.
    XML().FecharTag(u"InfDeclaracaoPrestacaoServico"_s);
    XML().FecharTag(u"Rps"_s);
    XML().FecharTag(u"GerarNfseEnvio"_s);
    TWebServiceUtils::Registrar(u"XML Goiania"_s, FLote->join(u'\n'));
}

void TNFEGoianiaGeradorLote::AposGerarLote()
{
    TNFEBaseGeradorLote::AposGerarLote();
    // Iterates by reference, so the lines change inside FLote itself; a copy would leave the batch
    // accented.
    for (QString& linha : *FLote)
        linha = TStringUtils::RemoverAcentos(linha);
}

// --- delivery ---

QString TNFEGoianiaExportacao::EnviarLote(const QString& XML)
{
    // Declared outside the lambda and captured by reference, so the answer survives the protected
    // call.
    QString resposta;
    TWebServiceUtils::ProtegerChamadaWS([&] { resposta = GetNFSeSoap(false, QString(), TWebServiceUtils::ObterHTTPRIO())->GerarNfse(XML); });
    return resposta;
}

void TNFEGoianiaExportacao::LerProtocolo(const TNFERespostaXML& Resposta)
{
    // The answer already carries the NFS-e, so it is read straight into the notes of this sending.
    TNFEGoianiaRetorno::LerEnvio(Resposta, *FNFs);
    // Their NFS-e is written: no batch number or protocol over it.
    FNFsAtualizadas = true;
}

// --- city ---

TNFEGoianiaFactory::TNFEGoianiaFactory()
{
    FNFEClass = Classe<TNFEGoiania>();
    // The settings frame is named by text, so the compiler won't notice if that class is renamed.
    FFrameConfigClass = u"TFrameNFEGoianiaConfig"_s;
    FID = u"{932A89DD-0433-4C85-BFD1-D0FBCE7A9619}"_s;
    FNomeCidade = u"Goiânia, GO"_s;
}
