/*
 * Checks and writes service notes in the positional text format shared by the Tiplan cities. The
 * exporter creates the settings, validates provider and notes, and hands the work to the batch
 * writer. GerarInicioLote must run first there, because it loads the settings that GerarRPS and
 * GerarFimLote use, and the trailer counts the lines already in FLote. The setting for the total
 * service value steers both validation and the amounts written. City classes supply the expected
 * city and state, and their factories supply the identification.
 */
#include "nfse/providers/NFETiplan.h"

#include "data/StringUtils.h"
#include "data/ValidationError.h"
#include "nfse/NFEArquivoTexto.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEPessoa.h"
#include "nfse/NFEValidacaoValorTotalServico.h"

using namespace Qt::StringLiterals;

namespace {

using T = TNFEArquivoTexto;

// Eleven values of fifteen digits: the service value and what is passed on, or the note's total.
QString tiplanValores(bool UtilizarValorTotalServico, Currency ValorTotalServico, Currency ValorTotal, int Campos)
{
    // The width of the whole block, 15 per value: 11 values in a detail make 165 characters, 4 in
    // the trailer make 60.
    const int largura = Campos * 15;
    QString valores;
    valores.reserve(largura);
    if (UtilizarValorTotalServico) {
        T::AcrescentarNumero(valores, T::Centavos(ValorTotalServico), 15);
        // With a service total of 1000.00 and a note total of 100.00, the first value is 1000.00
        // and this one 900.00.
        T::AcrescentarNumero(valores, T::Centavos(ValorTotalServico - ValorTotal), 15);
    } else {
        T::AcrescentarNumero(valores, T::Centavos(ValorTotal), 15);
    }
    // The fill is worked out from what was written, so both branches end at the same width: of 165
    // characters, two values leave 135 zeros and one value leaves 150.
    T::AcrescentarRepetido(valores, u'0', int(largura - valores.size()));
    return valores;
}

} // namespace

void TNFEBaseExportacaoTiplan::ParametrosCarregados(TNFEParametroConfig& Parametros)
{
    TNFEBase::ParametrosCarregados(Parametros);
    // Kept for ValidarNotaFiscal, which runs on the exporter. The batch writer does not see this
    // field and reads the same setting again in GerarInicioLote.
    FUtilizarValorTotalServico = Parametros.GetParametro(u"NFEUtilizarValorTotalServico"_s).Valor.toBool();
}

void TNFEBaseExportacaoTiplan::CriarParametros(TNFEParametroConfig& Parametros)
{
    // Several of the settings created from here on are read by name in GerarInicioLote, so a
    // setting removed here has to go there too.
    TNFEBase::CriarParametros(Parametros);
    Parametros.CriarSimplesNacional();
    Parametros.CriarCodigoServico();
    Parametros.CriarCodigoServicoFederal();
    Parametros.CriarRegimeEspecialTributacao();
    Parametros.CriarIncentivoCultural();
    Parametros.CriarUtilizarValorTotalServico();
}

void TNFEBaseExportacaoTiplan::ValidarNotaFiscal(TNFENotaFiscal& NF)
{
    // Problems are added to the note instead of thrown, so a taker lacking both Bairro and Cidade
    // gets both messages in one pass.
    TNFEBase::ValidarNotaFiscal(NF);
    if (NF.Tomador().Bairro().isEmpty())
        NF.AdicionarErro(u"Bairro é obrigatório."_s);
    if (NF.Tomador().Cidade().isEmpty())
        NF.AdicionarErro(u"Cidade é obrigatória."_s);
    TNFEValidacaoValorTotalServico::Validar(FUtilizarValorTotalServico, NF);
}

void TNFEBaseExportacaoTiplan::ValidarDadosPrestador(const TNFEPrestador& Prestador)
{
    TNFEBase::ValidarDadosPrestador(Prestador);
    // Unlike the note checks, a wrong city throws and so stops at once. The comparison is exact,
    // accents and case included: "Macae" or "MACAÉ" does not match "Macaé".
    const QString cidade = CidadePrestador();
    if (!cidade.isEmpty() && cidade != Prestador.Cidade())
        throw EValidationError(u"Cidade do Prestador inválida: %1"_s.arg(Prestador.Cidade()));
}

TClasseGeradorLote TNFEBaseExportacaoTiplan::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFETiplanGeradorLote>(); }

QString TNFEMacae::CidadePrestador() const { return u"Macaé"_s; }

// --- file writer ---

bool TNFETiplanGeradorLote::parametroLigado(const QString& Nome) const { return FParametros.GetParametro(Nome).Valor.toBool(); }

QString TNFETiplanGeradorLote::parametroTexto(const QString& Nome) const
{
    return FParametros.GetParametro(Nome).Valor.toString();
}

bool TNFETiplanGeradorLote::utilizarValorTotalServico() const { return parametroLigado(u"NFEUtilizarValorTotalServico"_s); }

void TNFETiplanGeradorLote::GerarInicioLote()
{
    // The settings below are copied into fields before the header is written, so that the details
    // and the trailer of one batch all follow the same values.
    TNFEBaseGeradorLote::GerarInicioLote();
    FUtilizarValorTotalServico = utilizarValorTotalServico();
    FSimplesNacional = parametroLigado(u"NFESimplesNacional"_s);
    FIncentivoCultural = parametroLigado(u"NFEGeralIncentivoCultural"_s);
    FRegime = parametroTexto(u"NFERegime"_s);
    // Punctuation is removed once here, so a code typed as 12.34 reaches the details as 1234.
    FCodigoFederal = TStringUtils::SomenteNumeros(parametroTexto(u"NFEGeralCodigoFederal"_s));
    FCodigoServico = TStringUtils::SomenteNumeros(parametroTexto(u"NFECodigoServico"_s));
    FLote->append(u"10003"_s + (FPrestador.IsPessoaFisica() ? u"1"_s : u"2"_s) + T::Zeros(FPrestador.CPF_CNPJ(), 14) +
                  T::Zeros(FPrestador.InscricaoMunicipal(), 15) + T::DataAnoMesDia(FLoteAtual->DataInicio) +
                  T::DataAnoMesDia(FLoteAtual->DataFim));
}

bool TNFETiplanGeradorLote::GerarRPS(TNFENotaFiscal& NF)
{
    // The base result is held until the line has been appended and is then returned unchanged.
    const bool retido = TNFEBaseGeradorLote::GerarRPS(NF);
    const TNFETomador& t = NF.Tomador();
    const QString emissao = T::DataAnoMesDia(NF.DataEmissao.date());
    // The missing document is tested before the person kind, so a taker without a number gets "3"
    // even if it is a Pessoa Física. A taker with a number that is not a Pessoa Física keeps the
    // "2".
    QString tipoDocumento = u"2"_s;
    if (t.CPF_CNPJ().isEmpty())
        tipoDocumento = u"3"_s;
    else if (t.IsPessoaFisica())
        tipoDocumento = u"1"_s;

    QString linha;
    // This is capacity, not a limit: the descriptions at the end may make the line longer.
    linha.reserve(1100);
    linha += u"200"_s;
    T::AcrescentarDireita(linha, NF.SerieNF, 5);
    T::AcrescentarNumero(linha, NF.NumeroNF, 15);
    linha += emissao;
    linha += u'1';
    linha += tipoDocumento;
    T::AcrescentarZeros(linha, t.CPF_CNPJ(), 14);
    T::AcrescentarRepetido(linha, u'0', 15);
    // The digits are extracted before the zeros are added, so that punctuation does not use up
    // places of the field.
    T::AcrescentarEsquerda(linha, T::Zeros(TStringUtils::SomenteNumeros(t.IE_RG()), 15), 15);
    T::AcrescentarEsquerda(linha, t.RazaoSocial(), 115);
    T::AcrescentarRepetido(linha, u' ', 3);
    T::AcrescentarEsquerda(linha, t.Endereco(), 125);
    T::AcrescentarEsquerda(linha, t.EnderecoNro(), 10);
    T::AcrescentarEsquerda(linha, t.Complemento(), 60);
    T::AcrescentarEsquerda(linha, t.Bairro(), 72);
    T::AcrescentarEsquerda(linha, t.Cidade(), 50);
    T::AcrescentarEsquerda(linha, t.UF, 2);
    T::AcrescentarEsquerda(linha, t.CEP(), 8);
    T::AcrescentarRepetido(linha, u' ', 11);
    T::AcrescentarEsquerda(linha, t.Email(), 80);
    linha += u"01"_s;
    // City and state are now the provider's, whereas the address fields above are the taker's.
    T::AcrescentarEsquerda(linha, FPrestador.Cidade(), 50);
    T::AcrescentarEsquerda(linha, FPrestador.UF, 2);
    T::AcrescentarEsquerda(linha, FRegime, 2);
    linha += FSimplesNacional ? u'1' : u'0';
    linha += FIncentivoCultural ? u'1' : u'0';
    T::AcrescentarEsquerda(linha, FCodigoFederal, 4);
    T::AcrescentarZeros(linha, FCodigoServico, 20);
    T::AcrescentarNumero(linha, T::Centavos(FPrestador.AliquotaISS), 5);
    linha += tiplanValores(FUtilizarValorTotalServico, NF.ValorTotalServico, NF.ValorTotal, 11);
    linha += u'0';
    linha += emissao;
    T::AcrescentarRepetido(linha, u' ', 80);
    // A "|" follows each description, the last one included: items A and B give "A|B|", and the
    // tax text comes right after. These free-length parts come last so that the positions before
    // them stay fixed.
    for (const auto& item : NF.Items()) {
        linha += item->Descricao();
        linha += u'|';
    }
    linha += NF.TextoValorAproxTributos();
    FLote->append(linha);
    return retido;
}

void TNFETiplanGeradorLote::GerarFimLote()
{
    TNFEBaseGeradorLote::GerarFimLote();
    // The size is read before the trailer is appended, so a header and five details give 6 - 1 =
    // 5. The amounts use the same flag as the details, which keeps totals and details of the same
    // kind.
    FLote->append(u"90"_s + T::Numero(FLote->size() - 1, 8) +
                  tiplanValores(FUtilizarValorTotalServico, FLoteAtual->ValorTotalServico(), FLoteAtual->ValorTotal(), 4));
}

// --- cities ---

TNFEMacaeFactory::TNFEMacaeFactory()
{
    FNFEClass = Classe<TNFEMacae>();
    FFrameConfigClass = u"TFrameNFETiplanConfig"_s;
    FID = u"{941ED6CE-9A0D-4FF4-8F36-9D14FFC2CFBF}"_s;
    FNomeCidade = u"Macaé, RJ"_s;
}

TNFEAmericanaFactory::TNFEAmericanaFactory()
{
    // This factory shares the settings frame with Macaé; what sets the city apart is its exporter
    // class, identifier and name.
    FNFEClass = Classe<TNFEAmericanaExportacao>();
    FFrameConfigClass = u"TFrameNFETiplanConfig"_s;
    FID = u"{C4062B68-D178-4CD6-865E-D6539B250820}"_s;
    FNomeCidade = u"Americana, SP"_s;
}
