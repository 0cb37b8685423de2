// The EBTA and Cielo files read back field by field: the submission number and when it moves on,
// the positions of the EBTA record, the cost-centre limit, and the Cielo XML parsed by libxml2.
#include "CartaoPassagemTeste.h"
#include "support/PastasTeste.h"

#include "commissions/CartaoPassagemExportacaoCielo.h"
#include "commissions/CartaoPassagemExportacaoEBTA.h"
#include "commissions/DmCartaoPassagemCielo.h"
#include "commissions/DmCartaoPassagemEBTA.h"
#include "commissions/RegistrarCommissions.h"
#include "data/ParamManager.h"
#include "data/ValidationError.h"
#include "sales/TrechoAereoDataClient.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;
using namespace cartao_teste;

namespace {

// A missing fixture marks the test as failed but still returns, with an empty object, so later
// checks may fail as well.
QJsonObject lerEntrada(const QString& caso)
{
    QFile f(PastaDadosTeste() + u"/cartao-passagem/"_s + caso + u"/input.json"_s);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caso.toStdString();
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Reads the setting afresh at each call, which lets a test watch it before and after the
// exporter's steps.
QString submissao()
{
    return GetParamManager().GetParamValue(u"EBTASubmissao"_s).toString();
}

// Prepares the three fixture rows and an exporter dated 19 December 2026, but generates nothing: a
// test may first add or replace rows and then choose when to generate or validate.
class ArquivoEBTA : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegistrarCommissions();
        const QJsonObject entrada = lerEntrada(u"EBTA/tres-linhas"_s);
        definirParametros(entrada[u"parametros"_s].toObject());
        dm = moduloVazio(u"EBTA"_s);
        padrao = entrada[u"padrao"_s].toObject();
        for (const QJsonValue linha : entrada[u"linhas"_s].toArray())
            adicionar(*dm->DataSet(), mesclar(padrao, linha.toObject()));
        exportador = CriarExportacaoCartaoPassagem(u"EBTA"_s, dm.get());
        exportador->ObterDataAtual = [] { return QDate(2026, 12, 19); };
    }

    std::unique_ptr<TDmBaseCartaoPassagem> dm;
    // Holds a plain pointer to dm, so it has to come after it and be destroyed first.
    std::unique_ptr<TBaseCartaoPassagemExportacao> exportador;
    // Kept for the tests that build further rows: they lay a few values over these common ones.
    QJsonObject padrao;
};

// The number moves in two steps: GerarArquivo writes the current one into the header and
// ArquivoGravado advances the setting. One generation can advance it once at most, and a failed
// one not at all.
TEST_F(ArquivoEBTA, TheSubmissionNumberMovesOnOnlyOnceTheFileWasSaved)
{
    exportador->GerarArquivo();
    // The setting's 7 filled with zeros to nine digits, right after the 14 characters that open
    // the header.
    EXPECT_EQ(exportador->Arquivo().first().mid(14, 9), u"000000007"_s);
    // Generated but not saved (folder dialog cancelled): the number is still free.
    EXPECT_EQ(submissao(), u"7"_s);
    // The first call after a generation takes 7 to 8; the repeated call below finds that
    // generation already counted.
    exportador->ArquivoGravado();
    EXPECT_EQ(submissao(), u"8"_s);
    // The same lines saved again do not use up another number.
    exportador->ArquivoGravado();
    EXPECT_EQ(submissao(), u"8"_s);
    exportador->GerarArquivo();
    EXPECT_EQ(exportador->Arquivo().first().mid(14, 9), u"000000008"_s);

    // A generation refused for an invalid row leaves it too.
    GetParamManager().SetParamValue(u"EBTASubmissao"_s, u"7"_s);
    // A fourth row without its ticket number makes the whole generation fail, although the other
    // three are valid.
    adicionar(*dm->DataSet(), mesclar(padrao, {{u"VENDA_ID"_s, u"venda-z"_s}, {u"BILHETE"_s, QJsonValue::Null}}));
    EXPECT_THROW(exportador->GerarArquivo(), EValidationError);
    // The last attempt threw, so there is no new file to count and the setting stays at the 7 put
    // back above.
    exportador->ArquivoGravado();
    EXPECT_EQ(submissao(), u"7"_s);
}

// Checks three details, read from fixture rows, at the record's own positions. Most values are
// chosen so that a cut, a filling or a rounding would show.
TEST_F(ArquivoEBTA, TheDetailsCarryTheirFieldsAtTheirPositions)
{
    exportador->GerarArquivo();
    const QStringList& l = exportador->Arquivo();
    ASSERT_EQ(l.size(), 5);
    // Four zeros, the date as day, month and two-digit year, then the agency's code from the
    // settings.
    EXPECT_EQ(l[0].left(14), u"0000191226AG12"_s);
    // Four nines, the same date and the number of details, 3, in six digits. Header and trailer
    // are not counted.
    EXPECT_EQ(l[4].left(16), u"9999191226000003"_s);
    // Takes positions counted from 1 and turns them into mid's offsets from 0, so campo(1, 121, 9)
    // reads offsets 120 to 128.
    const auto campo = [&l](int registro, int inicio, int tamanho) { return l[registro].mid(inicio - 1, tamanho); };
    // Sale-id order: venda-a, venda-b, venda-c.
    EXPECT_EQ(campo(1, 121, 9), u"000000101"_s);
    EXPECT_EQ(campo(3, 121, 9), u"000000303"_s);
    // 16 digits keep their first 15; 14 get a leading zero; the card's blanks go.
    EXPECT_EQ(campo(1, 21, 15), u"411111111111111"_s);
    EXPECT_EQ(campo(2, 21, 15), u"510510510510510"_s);
    EXPECT_EQ(campo(3, 21, 15), u"036259600000004"_s);
    // A six-character authorisation; one of eleven keeps its first nine at 161.
    EXPECT_EQ(campo(2, 161, 9), u"000A1B2C3"_s);
    // The same authorisation is also written left-aligned with blanks in a field of 20, where all
    // eleven characters of the longer one fit.
    EXPECT_EQ(campo(2, 819, 20), u"A1B2C3"_s + QString(14, u' '));
    EXPECT_EQ(campo(3, 161, 9), u"987654321"_s);
    EXPECT_EQ(campo(3, 819, 20), u"98765432101"_s + QString(9, u' '));
    // International, domestic, ship.
    EXPECT_EQ(campo(1, 397, 1), u"I"_s);
    EXPECT_EQ(campo(2, 397, 1), u"D"_s);
    EXPECT_EQ(campo(3, 397, 1), u"D"_s);
    // No name for the ticket: first and last name without accents.
    EXPECT_EQ(campo(1, 52, 20), u"Jose Junior"_s + QString(9, u' '));
    EXPECT_EQ(campo(3, 52, 20), u"PRADO/OTAVIO MR"_s + QString(5, u' '));
    // DU 30 - 2.50 + RAV 20.25 - 0.25, in cents; the fare of 0.009 truncates to 0.
    EXPECT_EQ(campo(1, 268, 14), u"00000000004750"_s);
    EXPECT_EQ(campo(3, 434, 12), u"000000000000"_s);
    EXPECT_EQ(campo(3, 132, 14), u"00000000123456"_s);
    // The boarding tax twice; a 24-character cost centre whole.
    EXPECT_EQ(campo(3, 231, 14), u"00000000001234"_s);
    EXPECT_EQ(campo(3, 372, 14), u"00000000001234"_s);
    EXPECT_EQ(campo(3, 324, 24), u"DIRETORIA EXECUTIVA 2026"_s);
    // Skips header and trailer. Here mid is called directly, so the offsets start at zero: 245 is
    // position 246 in campo's counting.
    for (const QString& r : l.mid(1, 3)) {
        EXPECT_EQ(r.mid(245, 3), u"BRL"_s);
        EXPECT_EQ(r.mid(303, 3), u"307"_s);
        EXPECT_EQ(r.mid(258, 9), u"POSTO0001"_s);
    }
}

TEST_F(ArquivoEBTA, ACostCentreOverTwentyFourCharactersIsRefusedAfterTheMissingFields)
{
    // The limit at both sides, 24 accepted and 25 refused, then a row with both kinds of error to
    // fix the order of the message: the list of missing fields first, the length after it.
    const struct {
        QJsonObject valores;
        QString erros;
    } casos[] = {
        {{{u"CENTRO_CUSTO"_s, QString(24, u'C')}}, {}},
        {{{u"CENTRO_CUSTO"_s, QString(25, u'C')}}, u"O Centro de custo não pode ter mais que 24 caracteres."_s},
        {{{u"CENTRO_CUSTO"_s, QString(30, u'C')}, {u"TIPO_BILHETE"_s, QJsonValue::Null}},
         u"Campos obrigatórios:\r\n- Tipo de Bilhete\r\nO Centro de custo não pode ter mais que 24 caracteres."_s},
    };
    for (const auto& c : casos) {
        // Leaves a single row for each pass, so the error field read below belongs to the row just
        // added.
        dm->DataSet()->EmptyDataSet();
        adicionar(*dm->DataSet(), mesclar(padrao, c.valores));
        // Validation can run without generating. It writes its messages into the row's error
        // field, and an empty field must go together with Valido() being true.
        exportador->ValidarDados();
        EXPECT_EQ(dm->CampoErros()->AsString(), c.erros);
        EXPECT_EQ(exportador->Valido(), c.erros.isEmpty());
    }
}

// --- Cielo ---------------------------------------------------------------------------------------

TEST(ArquivoCielo, NamesAndAttributeValuesAsTheFileWritesThem)
{
    // The last and first words in capitals without accents, joined by a slash. Words between them
    // are dropped, extra blanks do not count, a single word stands without a slash, and an empty
    // name stays empty.
    const struct { QString entrada, esperado; } nomes[] = {
        {u"José da Silva"_s, u"SILVA/JOSE"_s},
        {u"Maria"_s, u"MARIA"_s},
        {u"  Ângela   Maria Conceição Brandão "_s, u"BRANDAO/ANGELA"_s},
        {u""_s, u""_s},
    };
    for (const auto& n : nomes)
        EXPECT_EQ(TCartaoPassagemExportacaoCielo::NomePassageiro(n.entrada), n.esperado) << n.entrada.toStdString();
    // Ampersand, angle brackets and double quotes become entities, while the apostrophe passes as
    // it is. In the next check the emoji takes two QString units but must give one reference,
    // 128512, and not one for each half.
    EXPECT_EQ(TCartaoPassagemExportacaoCielo::EscaparAtributo(u"P&D <x> \"y\" 'z'"_s),
              u"P&amp;D &lt;x&gt; &quot;y&quot; 'z'"_s);
    // é is ISO-8859-1; the euro sign and a character beyond the basic plane are not.
    EXPECT_EQ(TCartaoPassagemExportacaoCielo::EscaparAtributo(u"é € 😀"_s), u"é &#8364; &#128512;"_s);
}

struct TArquivoCielo
{
    // Destroyed after the exporter that points to it.
    std::unique_ptr<TDmBaseCartaoPassagem> dm;
    std::unique_ptr<TBaseCartaoPassagemExportacao> exportador;
};

// Generates a case's file. A non-empty selecao takes the place of the fixture's rows; an empty one
// means the fixture's own, so a file without rows needs a fixture without rows. An invalid row
// makes GerarArquivo throw, and the exception goes on to the caller.
TArquivoCielo gerarCielo(const QString& caso, const QJsonArray& selecao = {})
{
    RegistrarCommissions();
    const QJsonObject entrada = lerEntrada(u"Cielo/"_s + caso);
    definirParametros(entrada[u"parametros"_s].toObject());
    TArquivoCielo a{moduloVazio(u"Cielo"_s), nullptr};
    const QJsonObject padrao = entrada[u"padrao"_s].toObject();
    for (const QJsonValue linha : selecao.isEmpty() ? entrada[u"linhas"_s].toArray() : selecao)
        adicionar(*a.dm->DataSet(), mesclar(padrao, linha.toObject()));
    a.exportador = CriarExportacaoCartaoPassagem(u"Cielo"_s, a.dm.get());
    // The format is fixed to Cielo here, so the cast needs no check.
    auto* cielo = static_cast<TCartaoPassagemExportacaoCielo*>(a.exportador.get());
    cielo->CarregarTrechos = [trechos = entrada[u"trechos"_s].toArray()](TDmTrechoAereoClient& t) {
        // The post and change handlers are taken off before the rows go in, so the fixture's
        // segments are stored as given.
        t.cds->BeforePost = nullptr;
        t.ORIGEM->OnChange = nullptr;
        t.DESTINO->OnChange = nullptr;
        t.cds->OpenEmpty();
        int n = 0;
        for (const QJsonValue v : trechos)
            adicionar(*t.cds, mesclar(QJsonObject{{u"TRECHO_AEREO_ID"_s, u"t%1"_s.arg(++n)}}, v.toObject()));
    };
    a.exportador->GerarArquivo();
    return a;
}

using TDocumento = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

// Returns an empty pointer when the bytes are not well-formed, which lets a test assert on the
// document directly. XML_PARSE_NONET keeps the parser off the network.
TDocumento analisar(const QByteArray& bytes)
{
    return TDocumento(xmlReadMemory(bytes.constData(), int(bytes.size()), "cielo.xml", nullptr, XML_PARSE_NONET),
                      &xmlFreeDoc);
}

// libxml2 gives the value in UTF-8 with its entities resolved, in memory the caller must free. A
// missing attribute gives null and so an empty string, the same as an attribute written empty.
QString atributo(xmlNode* no, const char* nome)
{
    xmlChar* v = xmlGetProp(no, reinterpret_cast<const xmlChar*>(nome));
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(v));
    xmlFree(v);
    return texto;
}

// Looks at direct children and keeps document order. Text nodes, such as line breaks between the
// elements, are skipped.
std::vector<xmlNode*> filhos(xmlNode* pai, const char* nome)
{
    std::vector<xmlNode*> nos;
    for (xmlNode* n = pai->children; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, reinterpret_cast<const xmlChar*>(nome)))
            nos.push_back(n);
    return nos;
}

TEST(ArquivoCielo, TheFileParsesBackWithItsValuesUnescaped)
{
    const TArquivoCielo a = gerarCielo(u"tres-linhas"_s);
    const TDocumento doc = analisar(a.exportador->ConteudoArquivo());
    ASSERT_TRUE(doc);
    xmlNode* lista = xmlDocGetRootElement(doc.get());
    ASSERT_STREQ(reinterpret_cast<const char*>(lista->name), "reservationlist");
    // The encoding the parser found in the file's declaration. The accented values below come out
    // right only if the bytes agree with it.
    EXPECT_STREQ(reinterpret_cast<const char*>(doc->encoding), "iso-8859-1");
    const auto reservas = filhos(lista, "reservation");
    ASSERT_EQ(reservas.size(), 3u);

    // at(0) throws when the element is missing, so the test fails there instead of reading past an
    // empty vector.
    xmlNode* bilhete = filhos(reservas[0], "ticket").at(0);
    EXPECT_EQ(atributo(bilhete, "ticketamount"), u"1000.00"_s);
    EXPECT_EQ(atributo(bilhete, "triptype"), u"I"_s);
    const auto segmentos = filhos(bilhete, "segment");
    ASSERT_EQ(segmentos.size(), 2u);
    // Departure order, whatever order they were read in.
    EXPECT_EQ(atributo(segmentos[0], "departurecitycode"), u"GRU"_s);
    EXPECT_EQ(atributo(segmentos[1], "number"), u"2"_s);
    EXPECT_EQ(atributo(segmentos[1], "departuretime"), u"14.05"_s);
    EXPECT_EQ(atributo(filhos(bilhete, "creditcard").at(0), "code"), u"MA"_s);
    const auto mis = filhos(reservas[0], "mis");
    ASSERT_EQ(mis.size(), 7u);
    // The text as the user typed it: the entities in the file were undone by the parser.
    EXPECT_EQ(atributo(mis[0], "value"), u"P&D <Sul> \"A\""_s);
    EXPECT_EQ(atributo(mis[4], "code"), u"DiscountAmount"_s);
    EXPECT_EQ(atributo(mis[4], "value"), u"0.00"_s);

    // A ticket without segments; "Mastercard" is not "MasterCard"; the euro sign and Š come back.
    xmlNode* semTrechos = filhos(reservas[1], "ticket").at(0);
    EXPECT_TRUE(filhos(semTrechos, "segment").empty());
    EXPECT_EQ(atributo(filhos(semTrechos, "passenger").at(0), "name"), u"MARIA"_s);
    EXPECT_EQ(atributo(filhos(semTrechos, "creditcard").at(0), "code"), u""_s);
    // These characters can arrive by two ways, as a byte of ISO-8859-1 for ë and as numeric
    // references for the euro sign and Š.
    EXPECT_EQ(atributo(filhos(reservas[1], "mis").at(3), "value"), u"Zoë € Š"_s);
    // "internacional" in other capitals is a domestic trip.
    EXPECT_EQ(atributo(filhos(reservas[2], "ticket").at(0), "triptype"), u"D"_s);
}

TEST(ArquivoCielo, AnEmptySelectionIsThreeLinesOfWellFormedXml)
{
    const TArquivoCielo a = gerarCielo(u"selecao-vazia"_s);
    // The last line closes the root element, so the file stays a complete document even with no
    // reservation in it.
    EXPECT_EQ(a.exportador->Arquivo().size(), 3);
    EXPECT_EQ(a.exportador->Arquivo().last(), u"</reservationlist>"_s);
    EXPECT_TRUE(analisar(a.exportador->ConteudoArquivo()));
}

TEST(ArquivoCielo, ADueDateTheFileDoesNotWriteIsStillRequired)
{
    // A valid row of the fixture with just its due date removed, so nothing else can be the cause
    // of the refusal.
    const QJsonObject linha = lerEntrada(u"Cielo/tres-linhas"_s)[u"linhas"_s].toArray().at(0).toObject();
    try {
        gerarCielo(u"tres-linhas"_s, {mesclar(linha, {{u"VENCIMENTO"_s, QJsonValue::Null}})});
        // Reached only if the generation did not throw.
        FAIL() << "a row without its due date was written";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Não é possível continuar com a exportação. Existem dados inválidos."_s);
    }
}

} // namespace
