/*
 * Exercises the XML writer, the batch generator that writes through it and the settings container
 * the generator reads. The writer appends lines to a string list it is pointed at, and Indentar
 * later lays that same list out in place, with libxml2's formatted save as the yardstick. The
 * generator is driven through a small subclass whose hooks log their calls while invoices are
 * split into numbered batches. The closing test covers how the container checks required values
 * and handles unknown or repeated keys.
 */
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
#include <libxml/xmlsave.h>

using namespace Qt::StringLiterals;

namespace {

// A null document means that the text did not parse; xmlFreeDoc accepts null, so both outcomes
// share one exit. Network access and error output are turned off.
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
    // Accented letters lose their accents, and markup characters and double quotes are escaped
    // while the apostrophe stays. The bar is removed as listed above and the aeroplane, which has
    // no plain equivalent, goes too, so the two blanks around the bar are left at the end.
    x.AbrirFecharTag(u"Discriminacao"_s, u"Serviço & <hotel> \"Ilhéus\" d'Ávila | ✈"_s);
    EXPECT_EQ(linhas.last(), u"<Discriminacao>Servico &amp; &lt;hotel&gt; &quot;Ilheus&quot; d'Avila  </Discriminacao>"_s);
    x.AbrirFecharTag(u"Vazio"_s, QString());
    EXPECT_EQ(linhas.last(), u"<Vazio></Vazio>"_s);
    // With this off, an empty value writes no line at all instead of an empty pair of tags.
    x.AdicionarValoresEmBranco = false;
    const int antes = int(linhas.size());
    x.AbrirFecharTag(u"Vazio"_s, QString());
    EXPECT_EQ(linhas.size(), antes);
    // The prefix goes on both the opening and the closing tag; the namespace goes on the opening
    // tag only, after the attributes. Atributo supplies its own leading blank and escapes the
    // value, so its result is simply appended to the tag name.
    x.PrefixoTag = u"ns1:"_s;
    x.Namespace = u"xmlns:ns1=\"http://www.abrasf.org.br/nfse.xsd\""_s;
    x.AbrirTag(u"LoteRps"_s + TNFEXml::Atributo(u"Id"_s, u"A&1"_s));
    x.FecharTag(u"LoteRps"_s);
    EXPECT_EQ(linhas.at(linhas.size() - 2),
              u"<ns1:LoteRps Id=\"A&amp;1\" xmlns:ns1=\"http://www.abrasf.org.br/nfse.xsd\">"_s);
    EXPECT_EQ(linhas.last(), u"</ns1:LoteRps>"_s);
    // This form carries no offset; DataHoraComOffset, tested below, is the one that adds it.
    EXPECT_EQ(TNFEXml::DataHoraPadraoXML(QDateTime(QDate(2027, 3, 5), QTime(7, 8, 9))), u"2027-03-05T07:08:09"_s);
}

TEST(NFEXml, IndentarReorganizaSemInventarDeclaracao)
{
    // The second line holds two elements, one of them nested, so the layout must split lines and
    // not just indent them.
    QStringList linhas{u"<a>"_s, u"<b>1</b><c><d>x</d></c>"_s, u"</a>"_s};
    TNFEXml x;
    x.Arquivo = &linhas;
    x.Indentar();
    EXPECT_EQ(linhas, (QStringList{u"<a>"_s, u"  <b>1</b>"_s, u"  <c>"_s, u"    <d>x</d>"_s, u"  </c>"_s, u"</a>"_s}));
    // Neither tag is closed, so the text does not parse and the lines must come back as they were.
    QStringList quebrado{u"<a>"_s, u"<b>"_s};
    x.Arquivo = &quebrado;
    x.Indentar();
    EXPECT_EQ(quebrado, (QStringList{u"<a>"_s, u"<b>"_s}));
}

// The writer's lines laid out directly must be what libxml2's formatted save makes of them; the
// lines the direct layout does not take (reordered namespaces, quotes, blanks, empty elements,
// declarations) go through libxml2 and come out the same.
QStringList salvoPelaLibxml2(const QStringList& linhas)
{
    const QByteArray t = linhas.join(u'\n').toUtf8();
    // Without XML_SAVE_NO_DECL libxml2 writes a declaration by itself, so it is allowed only when
    // the input already had one.
    const bool declaracao = t.trimmed().startsWith("<?xml");
    // Dropping the blank text nodes lets the formatted save set its own indentation. The encoding
    // is passed explicitly because the bytes come from toUtf8, whatever the declaration in the
    // text says.
    xmlDocPtr doc = xmlReadMemory(t.constData(), int(t.size()), nullptr, "UTF-8",
                                  XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // Text that does not parse is returned unchanged, the same outcome that Indentar must give for
    // the unclosed, two-root and repeated-attribute cases.
    if (!doc)
        return linhas;
    xmlBufferPtr b = xmlBufferCreate();
    xmlSaveCtxtPtr c = xmlSaveToBuffer(b, "UTF-8", XML_SAVE_FORMAT | (declaracao ? 0 : XML_SAVE_NO_DECL));
    xmlSaveDoc(c, doc);
    // Closing the context flushes what is still pending, so the buffer is read only after this.
    xmlSaveClose(c);
    QStringList r = QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(b)), xmlBufferLength(b)).split(u'\n');
    // The saved text ends with a line break, which the split turns into an empty last entry.
    while (!r.isEmpty() && r.last().isEmpty())
        r.removeLast();
    xmlBufferFree(b);
    xmlFreeDoc(doc);
    return r;
}

TEST(NFEXml, IndentarDiretoIgualAoDaLibxml2)
{
    const QList<QStringList> casos = {
        {u"<?xml version=\"1.0\"?>"_s, u"<Envio xmlns=\"urn:a\">"_s, u"<Lote Id=\"58\" versao=\"2.01\">"_s, u"<Numero>58</Numero>"_s,
         u"<Texto>A &amp; B &lt;c&gt;</Texto>"_s, u"<Vazio></Vazio>"_s, u"<Aberto>"_s, u"</Aberto>"_s, u"<Curto/>"_s, u"</Lote>"_s,
         u"</Envio>"_s},
        {u"<?xml version=\"1.0\" encoding=\"utf-8\"?>"_s, u"<r>"_s, u"  <já>ção</já>"_s, u"</r>"_s},
        {u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"_s, u"<r>"_s, u"<a>x</a>"_s, u"</r>"_s},
        {u"<r>"_s, u"<a Id=\"1\" xmlns=\"urn:x\">x</a>"_s, u"</r>"_s},
        {u"<r>"_s, u"<a t=\"&quot;q&quot;\">&quot;q&quot;</a>"_s, u"<b> </b>"_s, u"<c>x > y</c>"_s, u"</r>"_s},
        {u"<tipos:r xmlns:tipos=\"urn:t\">"_s, u""_s, u"<tipos:a>1</tipos:a>"_s, u"<!-- nota -->"_s, u"</tipos:r>"_s},
        {u"<r>"_s, u"<a>1</a><b>2</b>"_s, u"</r>"_s},
        {u"<r>"_s, u"<a>"_s, u"</r>"_s},
        {u"<r/>"_s},
        {u"<r>"_s, u"<a x=\"1\" x=\"2\">v</a>"_s, u"</r>"_s},
        {u"<r>"_s, u"</r>"_s, u"<s/>"_s},
        // Lines laid out in place: blanks around them, one already indented, one indented too far,
        // blank lines between them, an empty element with blanks.
        {u"<r>"_s, u"<a>"_s, u"    <b>1</b>  "_s, u""_s, u"   "_s, u"\t<c></c>"_s, u"      <d x=\"1\">2</d>"_s, u"</a>  "_s, u"</r>"_s},
    };
    for (const QStringList& c : casos) {
        // Indentar overwrites the list it points at, so it works on a copy and the case stays
        // intact for the reference.
        QStringList linhas = c;
        TNFEXml x;
        x.Arquivo = &linhas;
        x.Indentar();
        EXPECT_EQ(linhas, salvoPelaLibxml2(c)) << c.join(u'|').toStdString();
    }
}

// The writer's lines are laid out in their own buffers: a copy of them taken before is left as it was.
TEST(NFEXml, IndentarNaoMexeEmCopiaDasLinhas)
{
    QStringList linhas;
    TNFEXml x;
    x.Arquivo = &linhas;
    // AbrirTag only puts the angle brackets around the text, so the question marks passed here
    // make it a declaration.
    x.AbrirTag(u"?xml version=\"1.0\"?"_s);
    x.AbrirTag(u"Lote"_s + TNFEXml::Atributo(u"Id"_s, u"L1"_s));
    x.AbrirTag(u"Rps"_s);
    x.AbrirFecharTag(u"Numero"_s, u"7"_s);
    x.AbrirFecharTag(u"Vazio"_s, QString());
    x.FecharTag(u"Rps"_s);
    x.FecharTag(u"Lote"_s);
    // Qt strings and lists share their data until one is written to, so a layout that wrote into
    // the buffers without detaching would also change this copy and the single line taken below.
    const QStringList copia = linhas;
    const QString linha = linhas.at(3);
    // Taken before Indentar, which replaces the contents of linhas.
    const QStringList esperado = salvoPelaLibxml2(linhas);
    x.Indentar();
    EXPECT_EQ(linhas, esperado);
    // Numero lies two levels below the root, at two blanks a level, hence four.
    EXPECT_EQ(linhas.at(3), u"    <Numero>7</Numero>"_s);
    EXPECT_EQ(copia, (QStringList{u"<?xml version=\"1.0\"?>"_s, u"<Lote Id=\"L1\">"_s, u"<Rps>"_s, u"<Numero>7</Numero>"_s,
                                  u"<Vazio></Vazio>"_s, u"</Rps>"_s, u"</Lote>"_s}));
    EXPECT_EQ(linha, u"<Numero>7</Numero>"_s);
    // The next batch written by the same writer starts at the root again.
    QStringList outro;
    x.Arquivo = &outro;
    x.AbrirTag(u"r"_s);
    x.AbrirFecharTag(u"a"_s, u"1"_s);
    x.FecharTag(u"r"_s);
    x.Indentar();
    EXPECT_EQ(outro, (QStringList{u"<r>"_s, u"  <a>1</a>"_s, u"</r>"_s}));
}

// A generator that writes one element per RPS.
class TGeradorTeste : public TNFEBaseGeradorLote
{
public:
    using TNFEBaseGeradorLote::TNFEBaseGeradorLote;
    // The log of the hooks, holding both their order and the batch total visible at each moment.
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
    // Numbering continues from the stored value: 41 makes the first batch 42. Three invoices at
    // two a batch give a second one, 43, and that number is written back to the setting.
    parametros.CriarNumeroUltimoLote().Valor = u"41"_s;
    parametros.CriarSimplesNacional().Valor = true;
    parametros.GetParametro(u"NFELimitePorLote"_s).Valor = 2;
    TNFEPrestador prestador;
    TListaNotasFiscais notas;
    // Out of order on purpose: the first batch holds the 5th and the 1st, so its period must come
    // from the earliest and latest dates, not from the first and last invoices.
    const QDate datas[] = {QDate(2027, 3, 5), QDate(2027, 3, 1), QDate(2027, 3, 9)};
    for (int i = 0; i < 3; ++i) {
        TNFENotaFiscal* nf = notas.Add();
        nf->NumeroNF = 100 + i;
        nf->DataEmissao = QDateTime(datas[i], QTime(10, 0));
        // That is 100.50 each, so the batch of two totals 201.00 and the batch of one 100.50.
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
    // Each batch runs through created, start, end and after before the next is created. The total
    // is still 0.00 at the start because its invoices are added later, so a header written there
    // cannot carry it.
    EXPECT_EQ(gerador.eventos, (QStringList{u"criado 42"_s, u"inicio total 0.00"_s, u"fim total 201.00"_s, u"apos"_s,
                                             u"criado 43"_s, u"inicio total 0.00"_s, u"fim total 100.50"_s, u"apos"_s}));
    // The hooks wrote unindented lines; the batch keeps them after the layout.
    EXPECT_EQ(lotes.ObterLote(0).Lote(),
              (QStringList{u"<Lote numero=\"42\">"_s, u"  <Rps>100</Rps>"_s, u"  <Rps>101</Rps>"_s, u"</Lote>"_s}));
    EXPECT_TRUE(nfeBemFormado(lotes.ObterLote(1).Lote()));
    EXPECT_FALSE(gerador.DeveCalcularISS()); // Simples Nacional, ISS not withheld
    // Rates are written with four decimals and amounts with two, both with a point and no
    // thousands separator.
    EXPECT_EQ(gerador.FormatarAliquota(Currency::fromUnits(2)), u"2.0000"_s);
    EXPECT_EQ(gerador.FormatarValor(*Currency::parse(u"1234.5")), u"1234.50"_s);
}

TEST(NFEBaseGeradorLote, LimitePorLoteEOffsetDaHora)
{
    TNFEParametroConfig parametros;
    TNFEPrestador prestador;
    TGeradorTeste gerador(parametros, prestador);
    // A missing, empty, zero, negative or non-numeric limit falls back to 50, while a number held
    // as text, like the 7 below, is accepted.
    for (const QVariant& v : {QVariant(), QVariant(u""_s), QVariant(0), QVariant(-5), QVariant(u"abc"_s)}) {
        parametros.GetParametro(u"NFELimitePorLote"_s).Valor = v;
        EXPECT_EQ(gerador.LimitePorLote(), 50) << v.toString().toStdString();
    }
    parametros.GetParametro(u"NFELimitePorLote"_s).Valor = u"7"_s;
    EXPECT_EQ(gerador.LimitePorLote(), 7);
    // A zero offset is written as +00:00, not as Z.
    const QDateTime utc(QDate(2027, 3, 5), QTime(7, 8, 9), QTimeZone(0));
    EXPECT_EQ(TNFEBaseGeradorLote::DataHoraComOffset(utc), u"2027-03-05T07:08:09+00:00"_s);
    const QDateTime brasilia(QDate(2027, 3, 5), QTime(7, 8, 9), QTimeZone(-3 * 3600));
    EXPECT_EQ(TNFEBaseGeradorLote::DataHoraComOffset(brasilia), u"2027-03-05T07:08:09-03:00"_s);
}

TEST(NFEParametroConfig, ValidaOsRequeridosNaOrdemDeCriacao)
{
    TNFEParametroConfig p;
    EXPECT_NO_THROW(p.Validar()); // the batch limit is not required
    // False is a value, not a gap, so this required setting passes and the first complaint is
    // about the URL.
    p.CriarSimplesNacional().Valor = false;
    // The URL and the password are both empty; the URL was created first, so the message names it
    // alone.
    p.CriarURLWebService();
    p.CriarSenhaWebService();
    try {
        p.Validar();
        ADD_FAILURE() << "sem URL aceito";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), u"É necessário informar URL Webservice nas configurações da nota fiscal eletrônica."_s);
    }
    p.GetParametro(u"NFEWebServiceURL"_s).Valor = u"https://nfse.exemplo.gov.br"_s;
    // Once no longer required, the password may stay empty.
    p.GetParametro(u"NFESenha"_s).Requerido = false;
    EXPECT_NO_THROW(p.Validar());
    try {
        // Reading a key that was not created raises an error instead of adding the key.
        p.GetParametro(u"NFECMC"_s);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), u"Parâmetro NFECMC não foi criado."_s);
    }
    // The keys keep their creation order. The batch limit comes first although this test never
    // created it, because the container starts out with it.
    EXPECT_EQ(p.Chaves(), (QStringList{u"NFELimitePorLote"_s, u"NFESimplesNacional"_s, u"NFEWebServiceURL"_s, u"NFESenha"_s}));
    // Adding a key twice is treated as a programming error and raises an assertion, not an
    // ordinary message.
    EXPECT_THROW(p.Adicionar(u"NFESenha"_s), EAssertionFailed);
}

} // namespace
