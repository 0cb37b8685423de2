#include "nfse/NFEBaseGeradorLote.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFEPessoa.h"
#include "nfse/NFEXml.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <libxml/parser.h>

using namespace Qt::StringLiterals;

namespace {

bool nfeBemFormado(const QStringList& linhas)
{
    const QByteArray t = linhas.join(u'\n').toUtf8();
    xmlDocPtr doc = xmlReadMemory(t.constData(), int(t.size()), nullptr, "UTF-8", XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    const bool ok = doc != nullptr;
    xmlFreeDoc(doc);
    return ok;
}

TEST(NFEXml, LimpaEscapaEOmiteVazios)
{
    QStringList linhas;
    TNFEXml x;
    x.Arquivo = &linhas;
    x.RemoverAcentos = true;
    x.CaracteresInvalidos = u"|"_s;
    x.AbrirFecharTag(u"Discriminacao"_s, u"Serviço & <hotel> \"Ilhéus\" d'Ávila | ✈"_s);
    EXPECT_EQ(linhas.last(), u"<Discriminacao>Servico &amp; &lt;hotel&gt; &quot;Ilheus&quot; d'Avila  </Discriminacao>"_s);
    x.AbrirFecharTag(u"Vazio"_s, QString());
    EXPECT_EQ(linhas.last(), u"<Vazio></Vazio>"_s);
    x.AdicionarValoresEmBranco = false;
    const int antes = int(linhas.size());
    x.AbrirFecharTag(u"Vazio"_s, QString());
    EXPECT_EQ(linhas.size(), antes);
    x.PrefixoTag = u"ns1:"_s;
    x.Namespace = u"xmlns:ns1=\"http://www.abrasf.org.br/nfse.xsd\""_s;
    x.AbrirTag(u"LoteRps"_s + TNFEXml::Atributo(u"Id"_s, u"A&1"_s));
    x.FecharTag(u"LoteRps"_s);
    EXPECT_EQ(linhas.at(linhas.size() - 2),
              u"<ns1:LoteRps Id=\"A&amp;1\" xmlns:ns1=\"http://www.abrasf.org.br/nfse.xsd\">"_s);
    EXPECT_EQ(linhas.last(), u"</ns1:LoteRps>"_s);
    EXPECT_EQ(TNFEXml::DataHoraPadraoXML(QDateTime(QDate(2027, 3, 5), QTime(7, 8, 9))), u"2027-03-05T07:08:09"_s);
}

TEST(NFEXml, IndentarReorganizaSemInventarDeclaracao)
{
    QStringList linhas{u"<a>"_s, u"<b>1</b><c><d>x</d></c>"_s, u"</a>"_s};
    TNFEXml x;
    x.Arquivo = &linhas;
    x.Indentar();
    EXPECT_EQ(linhas, (QStringList{u"<a>"_s, u"  <b>1</b>"_s, u"  <c>"_s, u"    <d>x</d>"_s, u"  </c>"_s, u"</a>"_s}));
    QStringList quebrado{u"<a>"_s, u"<b>"_s};
    x.Arquivo = &quebrado;
    x.Indentar();
    EXPECT_EQ(quebrado, (QStringList{u"<a>"_s, u"<b>"_s}));
}

// A generator that writes one element per RPS.
class TGeradorTeste : public TNFEBaseGeradorLote
{
public:
    using TNFEBaseGeradorLote::TNFEBaseGeradorLote;
    QStringList eventos;
    using TNFEBaseGeradorLote::DeveCalcularISS;
    using TNFEBaseGeradorLote::FormatarAliquota;
    using TNFEBaseGeradorLote::FormatarValor;

protected:
    void LoteCriado() override { eventos << u"criado " + FLoteAtual->NumeroLote; }
    void GerarInicioLote() override
    {
        eventos << u"inicio total "_s + FormatarValor(FLoteAtual->ValorTotal());
        XML().AbrirTag(u"Lote"_s + TNFEXml::Atributo(u"numero"_s, FLoteAtual->NumeroLote));
    }
    bool GerarRPS(TNFENotaFiscal& NF) override
    {
        TNFEBaseGeradorLote::GerarRPS(NF);
        XML().AbrirFecharTag(u"Rps"_s, QString::number(NF.NumeroNF));
        return FISSRetidoNaFonte;
    }
    void GerarFimLote() override
    {
        eventos << u"fim total "_s + FormatarValor(FLoteAtual->ValorTotal());
        XML().FecharTag(u"Lote"_s);
    }
    void AposGerarLote() override { eventos << u"apos"_s; }
};

TEST(NFEBaseGeradorLote, LotesNumeradosSeguidosComDatasETotais)
{
    TNFEParametroConfig parametros;
    parametros.CriarNumeroUltimoLote().Valor = u"41"_s;
    parametros.CriarSimplesNacional().Valor = true;
    parametros.GetParametro(u"NFELimitePorLote"_s).Valor = 2;
    TNFEPrestador prestador;
    TListaNotasFiscais notas;
    const QDate datas[] = {QDate(2027, 3, 5), QDate(2027, 3, 1), QDate(2027, 3, 9)};
    for (int i = 0; i < 3; ++i) {
        TNFENotaFiscal* nf = notas.Add();
        nf->NumeroNF = 100 + i;
        nf->DataEmissao = QDateTime(datas[i], QTime(10, 0));
        nf->ValorTotal = Currency::fromCents(10050);
    }
    TNFELotes lotes(TTipoLote::tlEmissao);
    TGeradorTeste gerador(parametros, prestador);
    gerador.Gerar(notas, lotes);
    ASSERT_EQ(lotes.Count(), 2);
    EXPECT_EQ(lotes.ObterLote(0).NumeroLote, u"42"_s);
    EXPECT_EQ(lotes.ObterLote(1).NumeroLote, u"43"_s);
    EXPECT_EQ(parametros.GetParametro(u"NFENumeroUltimoLote"_s).Valor.toInt(), 43);
    EXPECT_EQ(notas[0]->NFELote, u"42"_s);
    EXPECT_EQ(notas[1]->NFELote, u"42"_s);
    EXPECT_EQ(notas[2]->NFELote, u"43"_s);
    EXPECT_EQ(lotes.ObterLote(0).DataInicio, QDate(2027, 3, 1));
    EXPECT_EQ(lotes.ObterLote(0).DataFim, QDate(2027, 3, 5));
    EXPECT_EQ(lotes.ObterLote(1).DataInicio, lotes.ObterLote(1).DataFim);
    EXPECT_EQ(gerador.eventos, (QStringList{u"criado 42"_s, u"inicio total 0.00"_s, u"fim total 201.00"_s, u"apos"_s,
                                             u"criado 43"_s, u"inicio total 0.00"_s, u"fim total 100.50"_s, u"apos"_s}));
    EXPECT_EQ(lotes.ObterLote(0).Lote(),
              (QStringList{u"<Lote numero=\"42\">"_s, u"  <Rps>100</Rps>"_s, u"  <Rps>101</Rps>"_s, u"</Lote>"_s}));
    EXPECT_TRUE(nfeBemFormado(lotes.ObterLote(1).Lote()));
    EXPECT_FALSE(gerador.DeveCalcularISS()); // Simples Nacional, ISS not withheld
    EXPECT_EQ(gerador.FormatarAliquota(Currency::fromUnits(2)), u"2.0000"_s);
    EXPECT_EQ(gerador.FormatarValor(*Currency::parse(u"1234.5")), u"1234.50"_s);
}

TEST(NFEBaseGeradorLote, LimitePorLoteEOffsetDaHora)
{
    TNFEParametroConfig parametros;
    TNFEPrestador prestador;
    TGeradorTeste gerador(parametros, prestador);
    for (const QVariant& v : {QVariant(), QVariant(u""_s), QVariant(0), QVariant(-5), QVariant(u"abc"_s)}) {
        parametros.GetParametro(u"NFELimitePorLote"_s).Valor = v;
        EXPECT_EQ(gerador.LimitePorLote(), 50) << v.toString().toStdString();
    }
    parametros.GetParametro(u"NFELimitePorLote"_s).Valor = u"7"_s;
    EXPECT_EQ(gerador.LimitePorLote(), 7);
    const QDateTime utc(QDate(2027, 3, 5), QTime(7, 8, 9), QTimeZone(0));
    EXPECT_EQ(TNFEBaseGeradorLote::DataHoraComOffset(utc), u"2027-03-05T07:08:09+00:00"_s);
    const QDateTime brasilia(QDate(2027, 3, 5), QTime(7, 8, 9), QTimeZone(-3 * 3600));
    EXPECT_EQ(TNFEBaseGeradorLote::DataHoraComOffset(brasilia), u"2027-03-05T07:08:09-03:00"_s);
}

TEST(NFEParametroConfig, ValidaOsRequeridosNaOrdemDeCriacao)
{
    TNFEParametroConfig p;
    EXPECT_NO_THROW(p.Validar()); // the batch limit is not required
    p.CriarSimplesNacional().Valor = false;
    p.CriarURLWebService();
    p.CriarSenhaWebService();
    try {
        p.Validar();
        ADD_FAILURE() << "sem URL aceito";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), u"É necessário informar URL Webservice nas configurações da nota fiscal eletrônica."_s);
    }
    p.GetParametro(u"NFEWebServiceURL"_s).Valor = u"https://nfse.exemplo.gov.br"_s;
    p.GetParametro(u"NFESenha"_s).Requerido = false;
    EXPECT_NO_THROW(p.Validar());
    try {
        p.GetParametro(u"NFECMC"_s);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), u"Parâmetro NFECMC não foi criado."_s);
    }
    EXPECT_EQ(p.Chaves(), (QStringList{u"NFELimitePorLote"_s, u"NFESimplesNacional"_s, u"NFEWebServiceURL"_s, u"NFESenha"_s}));
    EXPECT_THROW(p.Adicionar(u"NFESenha"_s), EAssertionFailed);
}

} // namespace
