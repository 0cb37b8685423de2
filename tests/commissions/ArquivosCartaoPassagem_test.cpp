// The card-ticket files against fixture folders: data/cartao-passagem/<format>/<case>/ holds the
// rows (input.json: "empresa", "data", "padrao" under every row, "linhas"; the settings the file
// reads in "parametros"; the air segments in "trechos") and the file expected byte for byte
// (expected.txt or expected.xml, with CR LF).
#include "CartaoPassagemTeste.h"
#include "support/PastasTeste.h"

#include "commissions/BaseCartaoPassagemExportacao.h"
#include "commissions/CartaoPassagemExportacaoCielo.h"
#include "commissions/RegistrarCommissions.h"
#include "data/ParamManager.h"
#include "sales/TrechoAereoDataClient.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;
using namespace cartao_teste;

namespace {

// A file that cannot be opened gives empty bytes, the same as an empty file. For the expected file
// the caller asserts on that; for an input file it leads to an empty JSON object.
QByteArray lerArquivo(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

struct TArquivoGerado
{
    // Declared before exportador and therefore destroyed after it: the exporter works on this
    // module through a plain pointer.
    std::unique_ptr<TDmBaseCartaoPassagem> dm;
    std::unique_ptr<TBaseCartaoPassagemExportacao> exportador;
};

// The segments of the case in place of the server's, without the sale editor's airport checks.
void carregarTrechos(TDmTrechoAereoClient& trechos, const QJsonArray& linhas)
{
    TQueryDataSet& ds = *trechos.cds;
    ds.BeforePost = nullptr;
    trechos.ORIGEM->OnChange = nullptr;
    trechos.DESTINO->OnChange = nullptr;
    ds.OpenEmpty();
    // Numbers the segments trecho-1, trecho-2 and so on, so that each row has a key even when the
    // fixture gives none.
    int n = 0;
    for (const QJsonValue linha : linhas)
        adicionar(ds, mesclar(QJsonObject{{u"TRECHO_AEREO_ID"_s, u"trecho-%1"_s.arg(++n)}}, linha.toObject()));
}

// Builds a file from one case folder. Settings come first, then the rows, then the exporter with
// its replaced sources, and GerarArquivo last, since it reads all of them. The result keeps module
// and exporter together for the checks.
TArquivoGerado gerar(const QString& formato, const QString& pastaCaso)
{
    RegistrarCommissions();
    const QJsonObject entrada = QJsonDocument::fromJson(lerArquivo(pastaCaso + u"/input.json"_s)).object();
    definirParametros(entrada[u"parametros"_s].toObject());
    TArquivoGerado g{moduloVazio(formato), nullptr};
    TQueryDataSet& ds = *g.dm->DataSet();
    const QJsonObject padrao = entrada[u"padrao"_s].toObject();
    for (const QJsonValue linha : entrada[u"linhas"_s].toArray())
        adicionar(ds, mesclar(padrao, linha.toObject()));
    // Adding rows leaves the cursor on the last one.
    ds.First();
    g.exportador = CriarExportacaoCartaoPassagem(formato, g.dm.get());
    // The cast gives null for the other formats, which have no segment loader to replace. The
    // array is captured by value because entrada is gone by the time the returned exporter might
    // be used again.
    if (auto* cielo = qobject_cast<TCartaoPassagemExportacaoCielo*>(g.exportador.get()))
        cielo->CarregarTrechos = [trechos = entrada[u"trechos"_s].toArray()](TDmTrechoAereoClient& t) {
            carregarTrechos(t, trechos);
        };
    const QString empresa = entrada[u"empresa"_s].toString();
    const QDate data = QDate::fromString(entrada[u"data"_s].toString(), Qt::ISODate);
    g.exportador->ObterNomeEmpresa = [empresa] { return empresa; };
    // A fixed date in place of today's; otherwise a date written into the file would differ from
    // the expected bytes on another day.
    g.exportador->ObterDataAtual = [data] { return data; };
    g.exportador->GerarArquivo();
    return g;
}

QString pastaCartaoPassagem()
{
    return PastaDadosTeste() + u"/cartao-passagem"_s;
}

TEST(ArquivosCartaoPassagem, EveryFixtureFolderGivesItsExpectedFileByteForByte)
{
    const QDir raiz(pastaCartaoPassagem());
    // Counted so that a wrong or empty fixture path, which would run no comparison at all, fails
    // at the end.
    int casos = 0;
    // The folder's name is the format code handed to the factory, so a new case needs just a
    // folder and no change here.
    for (const QString& formato : raiz.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir pastaFormato(raiz.filePath(formato));
        for (const QString& caso : pastaFormato.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            SCOPED_TRACE(QString(formato + u"/"_s + caso).toStdString());
            ++casos;
            const QString pasta = pastaFormato.filePath(caso);
            const TArquivoGerado g = gerar(formato, pasta);
            // Zero or less stands for a format without a fixed record length, and the width check
            // is skipped.
            const int largura = TamanhoRegistro(formato);
            for (const QString& linha : g.exportador->Arquivo())
                if (largura > 0) {
                    EXPECT_EQ(linha.size(), largura);
                }
            const QByteArray gerado = g.exportador->ConteudoArquivo();
            const QByteArray esperado = lerArquivo(pasta + u"/expected"_s + g.exportador->ObterExtensaoArquivo());
            // Ends the whole test, not just this case: without an expected file there is nothing
            // to compare with.
            ASSERT_FALSE(esperado.isEmpty());
            if (gerado == esperado)
                continue;
            // Split at LF, so the CR stays at the end of each record and a difference in line ends
            // shows up too.
            const QList<QByteArray> a = gerado.split('\n'), b = esperado.split('\n');
            for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
                if (a[i] != b[i]) {
                    // Counts the equal bytes at the start. The message gives the position from 1
                    // and 40 bytes of each side from there, and just the first differing record is
                    // reported.
                    qsizetype c = 0;
                    while (c < std::min(a[i].size(), b[i].size()) && a[i][c] == b[i][c])
                        ++c;
                    ADD_FAILURE() << "record " << i + 1 << " differs from position " << c + 1 << ": got \""
                                  << a[i].mid(c, 40).toStdString() << "\", expected \""
                                  << b[i].mid(c, 40).toStdString() << '"';
                    break;
                }
            // Covers a file that agrees with the expected one as far as it goes but has records
            // missing or added.
            EXPECT_EQ(a.size(), b.size()) << "records";
        }
    }
    EXPECT_GE(casos, 11);
}

// The same facts read straight off the records, apart from the fixture files.
TEST(ArquivosCartaoPassagem, ThreeRowsGiveFiveRecordsWithTruncatedCentsAndCommaAmounts)
{
    const TArquivoGerado g = gerar(u"CPB"_s, pastaCartaoPassagem() + u"/CPB/tres-linhas"_s);
    const QStringList& l = g.exportador->Arquivo();
    // A header, one record for each of the three rows, and a trailer.
    ASSERT_EQ(l.size(), 5);
    // The record type 0, the date in eight digits and the company's 25 characters padded to 30: 1
    // + 8 + 30 = 39.
    EXPECT_EQ(l[0].left(39), u"020261219Agência Modelo de Viagens     "_s);
    // The last six characters number the records from zero: 0 for the header, 1 to 3 for the rows,
    // 4 for the trailer.
    EXPECT_EQ(l[0].right(6), u"000000"_s);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(l[i].right(6), u"%1"_s.arg(i, 6, 10, QChar(u'0')));
    EXPECT_EQ(l[4].left(8), u"90000004"_s);
    EXPECT_EQ(l[4].right(6), u"000004"_s);
    // 1234.567 in cents, truncated; 1234.5 with the decimal comma and 43 blanks.
    EXPECT_EQ(l[1].mid(41, 14), u"00000000123456"_s);
    // Offsets are counted from zero, as mid takes them. The field is 50 wide and left-aligned: 7
    // characters of amount and 43 blanks.
    EXPECT_EQ(l[1].mid(505, 50), u"1234,50"_s + QString(43, u' '));
    EXPECT_EQ(l[1].mid(555, 50).trimmed(), u"50,00"_s);    // boarding tax + other taxes
    EXPECT_EQ(l[1].mid(1305, 50).trimmed(), u"50,25"_s);   // DU + RAV
    EXPECT_EQ(l[1].mid(23, 10), u"1234567890"_s);          // the airline's prefix gone
    EXPECT_EQ(l[2].mid(23, 10), u"9571234567"_s);          // 11 characters: kept, cut to 10
    EXPECT_EQ(l[3].mid(205, 50).trimmed(), u"0"_s);         // no sale number
}

TEST(ArquivosCartaoPassagem, ALongPassengerIsCutToItsHundredCharacters)
{
    const TArquivoGerado g = gerar(u"CPB"_s, pastaCartaoPassagem() + u"/CPB/tres-linhas"_s);
    const QJsonObject entrada =
        QJsonDocument::fromJson(lerArquivo(pastaCartaoPassagem() + u"/CPB/tres-linhas/input.json"_s)).object();
    // Row 1 of the fixture is record 2 of the file, because both count from zero and the header
    // takes record 0.
    const QString nome = entrada[u"linhas"_s].toArray()[1].toObject()[u"PASSAGEIRO"_s].toString();
    // Guards the fixture: with a name of 100 characters or fewer the cut would not be exercised.
    ASSERT_EQ(nome.size(), 120);
    EXPECT_EQ(g.exportador->Arquivo()[2].mid(55, 100), nome.left(100));
}

} // namespace
