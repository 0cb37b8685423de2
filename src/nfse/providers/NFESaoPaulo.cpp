/*
 * Writes a batch of service notes as positional text lines for São Paulo. The exporter adds the
 * service code setting and names the batch writer, which appends a header, one detail per GerarRPS
 * call and a trailer to the shared FLote. The trailer counts the lines already in FLote, so the
 * three steps have to run in that order. The factory ties the exporter to its city name,
 * identifier and settings frame.
 */
#include "nfse/providers/NFESaoPaulo.h"

#include "data/StringHelperEx.h"
#include "data/StringUtils.h"
#include "nfse/NFEArquivoTexto.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEPessoa.h"

using namespace Qt::StringLiterals;

namespace {

using T = TNFEArquivoTexto;

// Kind and number of the taker's document, fifteen characters in every detail line: a taker with
// no document, a foreign one, and one of neither person kind all go as "3" with the number blank.
QString saoPauloDocumento(const TNFETomador& t)
{
    const QString doc = t.CPF_CNPJ();
    if (doc.isEmpty() || doc == u"ESTRANGEIRO"_s || (!t.IsPessoaFisica() && !t.IsPessoaJuridica()))
        return u'3' + QString(14, u' ');
    // The guard above has left just the two person kinds, so not being a Pessoa Física is enough
    // to mean "2" here.
    return (t.IsPessoaFisica() ? u'1' : u'2') + T::Esquerda(doc, 14);
}

} // namespace

void TNFESaoPauloExportacao::CriarParametros(TNFEParametroConfig& Parametros)
{
    TNFEBase::CriarParametros(Parametros);
    Parametros.CriarCodigoServico();
}

TClasseGeradorLote TNFESaoPauloExportacao::ClasseGeradorLote() const { return TClasseGeradorLote::De<TNFESaoPauloGeradorLote>(); }

void TNFESaoPauloGeradorLote::GerarInicioLote()
{
    TNFEBaseGeradorLote::GerarInicioLote();
    FLote->append(u"1001"_s + FPrestador.InscricaoMunicipal().left(8) + T::DataAnoMesDia(FLoteAtual->DataInicio) +
                  T::DataAnoMesDia(FLoteAtual->DataFim));
}

bool TNFESaoPauloGeradorLote::GerarRPS(TNFENotaFiscal& NF)
{
    const bool retido = TNFEBaseGeradorLote::GerarRPS(NF);
    const TNFETomador& t = NF.Tomador();
    QString linha;
    linha.reserve(700);
    linha += u"2RPS  "_s;
    linha += QString(5, u' ');
    linha += T::Numero(NF.NumeroNF, 12);
    linha += T::DataAnoMesDia(NF.DataEmissao.date());
    linha += NF.Cancelada ? u'C' : u'T';
    linha += T::Numero(T::Centavos(NF.ValorTotal), 15);
    linha += QString(15, u'0');
    linha += TStringUtils::SomenteNumeros(FParametros.GetParametro(u"NFECodigoServico"_s).Valor.toString());
    linha += T::Numero(T::Centavos(FPrestador.AliquotaISS), 4);
    linha += u'2';
    linha += saoPauloDocumento(t);
    linha += QString(8, u'0');
    linha += QString(12, u'0');
    linha += T::Esquerda(t.RazaoSocial(), 75);
    linha += QString(3, u' ');
    linha += T::Esquerda(t.Endereco(), 50);
    linha += T::Esquerda(t.EnderecoNro(), 10);
    linha += T::Esquerda(t.Complemento(), 30);
    linha += T::Esquerda(t.Bairro(), 30);
    linha += T::Esquerda(t.Cidade(), 50);
    linha += T::Esquerda(t.UF, 2);
    linha += T::Esquerda(t.CEP(), 8);
    linha += T::Esquerda(t.Email(), 75);
    for (const auto& item : NF.Items()) {
        // The amount passed on is the item's service total less the commission in Valor: 1000.00
        // and 100.00 give 900.00. An item with no service total yields zero instead of minus
        // 100.00.
        const Currency repasse = item->ValorTotalServico > Currency() ? item->ValorTotalServico - item->Valor : Currency();
        linha += TStringHelperEx::Format(u"%s - valor do repasse %m // comissão %m|"_s, item->Descricao(), repasse, item->Valor);
    }
    linha += NF.TextoValorAproxTributos();
    // The free-length text closes the line, after the item descriptions, so that it cannot shift
    // the positional fields before it.
    FLote->append(linha);
    return retido;
}

void TNFESaoPauloGeradorLote::GerarFimLote()
{
    TNFEBaseGeradorLote::GerarFimLote();
    // The size is taken before the trailer itself is appended, and the one subtracted is the
    // header: a header and three details make 4 - 1 = 3.
    FLote->append(u'9' + T::Numero(FLote->size() - 1, 7) + T::Numero(T::Centavos(FLoteAtual->ValorTotal()), 15) +
                  QString(15, u'0'));
}

TNFESaoPauloFactory::TNFESaoPauloFactory()
{
    FNFEClass = Classe<TNFESaoPauloExportacao>();
    FFrameConfigClass = u"TFrameNFESaoPauloConfig"_s;
    FID = u"{C027240C-047A-4E46-9BFC-748CB4D93ABE}"_s;
    FNomeCidade = u"São Paulo, SP"_s;
}
