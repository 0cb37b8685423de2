/*
 * Writes the notes as positional text, where a field is known by its column alone, so each piece
 * must keep its exact width. ValidarNotaFiscal reports the values that would overflow, because the
 * padding does not cut. The generator's three methods append to the same FLote, and the trailer
 * comes last because it counts the lines before it.
 */
#include "nfse/providers/Itaguai.h"

#include "data/StringUtils.h"
#include "nfse/NFEArquivoTexto.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEPessoa.h"
#include "nfse/NFEValidacao.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kSerieItaguai = 5;
constexpr int kInscricaoItaguai = 15;

// Padded behind with the character to n; a longer text stays whole.
QString direitaItaguai(const QString& Texto, int n, QChar c = u' ')
{
    // With n = 5, "AB" gets three characters behind it; a text of six would push every later
    // column by one.
    return Texto.size() >= n ? Texto : Texto + QString(n - Texto.size(), c);
}

QString zeroUmItaguai(const TNFEParametroConfig& P, const char16_t* Chave)
{
    return P.GetParametro(QString::fromUtf16(Chave)).Valor.toBool() ? u"1"_s : u"0"_s;
}

} // namespace

void TNFEItaguaiExportacao::CriarParametros(TNFEParametroConfig& P)
{
    TNFEBase::CriarParametros(P);
    // Service code, cultural incentive and Simples Nacional are written on each note's line by
    // GerarRPS.
    P.CriarCodigoServico().Requerido = true;
    P.CriarIncentivoCultural().Requerido = true;
    P.CriarSimplesNacional().Requerido = true;
    P.CriarCodigoServicoFederal().Requerido = true;
}

void TNFEItaguaiExportacao::ValidarNotaFiscal(TNFENotaFiscal& NF)
{
    TNFEValidacaoRPS::ValidarTamanhoCampo(NF, u"Série do RPS"_s, NF.SerieNF, kSerieItaguai);
    // Measured in digits only, the form in which the header writes it: 12.345-6 counts as six.
    TNFEValidacaoRPS::ValidarTamanhoCampo(NF, u"Inscrição Municipal do prestador"_s,
                                          TStringUtils::SomenteNumeros(FPrestador->InscricaoMunicipal()), kInscricaoItaguai);
}

TClasseGeradorLote TNFEItaguaiExportacao::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFEItaguaiGeradorLote>(); }

void TNFEItaguaiGeradorLote::GerarInicioLote()
{
    FLote->append(u"10003"_s + (FPrestador.IsPessoaFisica() ? u"1"_s : u"2"_s) + TNFEArquivoTexto::Zeros(FPrestador.CPF_CNPJ(), 14) +
                  TNFEArquivoTexto::Zeros(TStringUtils::SomenteNumeros(FPrestador.InscricaoMunicipal()), kInscricaoItaguai) +
                  TNFEArquivoTexto::DataAnoMesDia(FDataInicio.date()) + TNFEArquivoTexto::DataAnoMesDia(FDataFim.date()));
}

bool TNFEItaguaiGeradorLote::GerarRPS(TNFENotaFiscal& NF)
{
    // The base's result is handed back at the end as it came; the line itself does not carry it.
    const bool retido = TNFEBaseGeradorLote::GerarRPS(NF);
    using A = TNFEArquivoTexto;
    const TNFETomador& t = NF.Tomador();
    QString l;
    l += u"200"_s;
    l += direitaItaguai(NF.SerieNF, kSerieItaguai);
    A::AcrescentarNumero(l, NF.NumeroNF, 15);
    l += A::DataAnoMesDia(NF.DataEmissao.date());
    l += u'1';
    // Only a company gets 2; a taker that is neither company nor individual falls to 1.
    l += t.IsPessoaJuridica() ? u'2' : u'1';
    A::AcrescentarZeros(l, t.CPF_CNPJ(), 14);
    A::AcrescentarRepetido(l, u' ', 30);
    A::AcrescentarEsquerda(l, t.RazaoSocial(), 115);
    A::AcrescentarRepetido(l, u' ', 3);
    A::AcrescentarEsquerda(l, t.Endereco(), 125);
    A::AcrescentarEsquerda(l, t.EnderecoNro(), 10);
    A::AcrescentarEsquerda(l, t.Complemento(), 60);
    A::AcrescentarEsquerda(l, t.Bairro(), 72);
    A::AcrescentarEsquerda(l, t.Cidade(), 50);
    l += direitaItaguai(t.UF, 2);
    // Zeros go behind, not in front: 23815 becomes 23815000.
    l += direitaItaguai(t.CEP(), 8, u'0');
    A::AcrescentarEsquerda(l, TStringUtils::SomenteNumeros(t.Telefone()), 11);
    A::AcrescentarEsquerda(l, t.Email(), 80);
    l += u"01"_s;
    A::AcrescentarEsquerda(l, FPrestador.Cidade(), 50);
    l += direitaItaguai(FPrestador.UF, 2);
    l += u"00"_s;
    l += zeroUmItaguai(FParametros, u"NFESimplesNacional");
    l += zeroUmItaguai(FParametros, u"NFEGeralIncentivoCultural");
    l += u"0000"_s;
    A::AcrescentarEsquerda(l, FParametros.GetParametro(u"NFECodigoServico"_s).Valor.toString(), 22);
    // Turns the rate into hundredths: 2.5 gives 250 in a field of four, and further decimals are
    // cut by the integer division.
    A::AcrescentarNumero(l, FPrestador.AliquotaISS.raw() / (Currency::Scale / 100), 4);
    A::AcrescentarNumero(l, A::Centavos(NF.ValorTotal), 14);
    // Fixed filler that holds the following columns in place.
    A::AcrescentarRepetido(l, u'0', 151);
    l += u'1';
    A::AcrescentarRepetido(l, u' ', 90);
    QStringList descricoes;
    for (const auto& item : NF.Items())
        descricoes << item->Descricao();
    // The descriptions have no fixed width, so they must stay at the end of the line.
    l += descricoes.join(u'|');
    FLote->append(l);
    return retido;
}

void TNFEItaguaiGeradorLote::GerarFimLote()
{
    QString l = u"90"_s;
    // The trailer is not in the list yet, so only the header is discounted: with three notes the
    // size is 4 and the count 3.
    TNFEArquivoTexto::AcrescentarNumero(l, FLote->size() - 1, 8);
    // The total goes in cents: 150.00 is written as 15000.
    TNFEArquivoTexto::AcrescentarNumero(l, TNFEArquivoTexto::Centavos(FLoteAtual->ValorTotal()), 15);
    TNFEArquivoTexto::AcrescentarRepetido(l, u'0', 45);
    FLote->append(l);
}

TNFEItaguaiFactory::TNFEItaguaiFactory()
{
    FNFEClass = Classe<TNFEItaguaiExportacao>();
    FFrameConfigClass = u"TFrameNFEItaguaiConfig"_s;
    FID = u"{F11C2F51-B969-4D73-B264-CBA4FA798758}"_s;
    FNomeCidade = u"Itaguaí, RJ"_s;
}
