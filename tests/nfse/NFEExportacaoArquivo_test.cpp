/*
 * Runs the TXT and XML exporters of RPS batches against a temporary folder and checks the file
 * names, the bytes written and the refusal to write when no folder is given. The fixture prepares
 * one batch of three lines, and its helper builds a fresh exporter per call, sets the period,
 * answers the folder request and returns the path of the file. The remaining tests call the static
 * Codificar without touching the disk and compare its US-ASCII, Windows-1252 and UTF-8 output byte
 * by byte.
 */
#include "data/ValidationError.h"
#include "nfse/NFEBaseExportacao.h"
#include "nfse/NFELote.h"
#include "nfse/NFENotaFiscal.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened gives a marker text instead of an empty array, so a missing file
// cannot pass for an empty one in a comparison.
QByteArray conteudo(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

class ExportacaoArquivo : public testing::Test
{
protected:
    void SetUp() override
    {
        lote.NumeroLote = u"37"_s;
        // The middle line mixes accented letters, which have an ASCII base letter, with a sign
        // that has none, so one export shows both substitutions.
        lote.Lote() = QStringList{u"<Lote>"_s, u"<Rps>Serviço de recepção ✈</Rps>"_s, u"</Lote>"_s};
    }
    template <class T>
    QString exportar(const QString& pasta)
    {
        T envio;
        envio.DataInicio = QDate(2024, 5, 1);
        envio.DataFim = QDate(2024, 5, 5);
        // Counting the requests lets a test prove that the folder is asked for once per export.
        envio.OnSolicitarDiretorioExportacao = [&] {
            ++pedidosPasta;
            return pasta;
        };
        envio.Exportar(lote, nfs);
        return envio.CaminhoCompletoArquivo();
    }
    QTemporaryDir dir;
    TNFELote lote;
    TListaNotasFiscais nfs;
    int pedidosPasta = 0;
};

TEST_F(ExportacaoArquivo, TextoNomeadoPeloPeriodoEPeloLoteSemSobrescrever)
{
    // Neither novas nor rps exists yet in the temporary folder, so the first export also has to
    // create the path.
    const QString pasta = QDir(dir.path()).filePath(u"novas/rps"_s);
    const QString primeiro = exportar<TNFEExportacaoArquivoTXT>(pasta);
    EXPECT_EQ(QFileInfo(primeiro).fileName(), u"RPS 01-05-2024 a 05-05-2024 - Lote 37.txt"_s);
    // Same period and same batch lead to the same name, so the exporter has to add " - 1", then "
    // - 2", before the extension and leave the earlier files alone.
    const QString segundo = exportar<TNFEExportacaoArquivoTXT>(pasta);
    EXPECT_EQ(QFileInfo(segundo).fileName(), u"RPS 01-05-2024 a 05-05-2024 - Lote 37 - 1.txt"_s);
    EXPECT_EQ(QFileInfo(exportar<TNFEExportacaoArquivoTXT>(pasta)).fileName(),
              u"RPS 01-05-2024 a 05-05-2024 - Lote 37 - 2.txt"_s);
    EXPECT_EQ(pedidosPasta, 3);
    // US-ASCII: the accents go, what has no ASCII letter becomes "?", the last line break is cut.
    EXPECT_EQ(conteudo(primeiro), QByteArray("<Lote>\r\n<Rps>Servico de recepcao ?</Rps>\r\n</Lote>"));
    EXPECT_EQ(conteudo(segundo), conteudo(primeiro));
}

TEST_F(ExportacaoArquivo, XmlComMarcaDeOrdemSemQuebraFinal)
{
    const QString arquivo = exportar<TNFEExportacaoArquivoXML>(dir.path());
    EXPECT_EQ(QFileInfo(arquivo).fileName(), u"RPS 01-05-2024 a 05-05-2024 - Lote 37.xml"_s);
    const QByteArray bytes = conteudo(arquivo);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<Lote>\r\n"));
    EXPECT_TRUE(bytes.endsWith("</Lote>"));
    EXPECT_TRUE(QString::fromUtf8(bytes).contains(u"Serviço de recepção ✈"_s));
}

TEST_F(ExportacaoArquivo, PastaNaoEscolhidaNaoGravaNada)
{
    try {
        exportar<TNFEExportacaoArquivoTXT>(QString());
        FAIL() << "no folder, no file";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"É necessário selecionar uma pasta para gravar os arquivos."_s);
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST(CodificacaoArquivo, CadaCodificacaoComoAPaginaDeCodigoEscreve)
{
    // The euro sign separates the code pages: it is byte 0x80 in Windows-1252 but "?" in US-ASCII.
    // The emoji is in neither and takes two UTF-16 units, yet must give a single "?".
    const QString texto = u"Ação Ñ € 😀 fim"_s;
    EXPECT_EQ(TNFEBaseExportacaoArquivo::Codificar(texto, TCodificacaoArquivo::USASCII), QByteArray("Acao N ? ? fim"));
    EXPECT_EQ(TNFEBaseExportacaoArquivo::Codificar(texto, TCodificacaoArquivo::Windows1252),
              QByteArray("A\xE7\xE3o \xD1 \x80 ? fim"));
    EXPECT_EQ(TNFEBaseExportacaoArquivo::Codificar(texto, TCodificacaoArquivo::UTF8), QByteArray("\xEF\xBB\xBF") + texto.toUtf8());
    // Lines encoded one by one give the bytes of the joined text, in every encoding.
    const QStringList linhas{u"10003"_s, texto, QString(), u"90"_s};
    for (const TCodificacaoArquivo c : {TCodificacaoArquivo::USASCII, TCodificacaoArquivo::Windows1252, TCodificacaoArquivo::UTF8})
        for (const bool quebraFinal : {false, true})
            EXPECT_EQ(TNFEBaseExportacaoArquivo::Codificar(linhas, c, quebraFinal),
                      TNFEBaseExportacaoArquivo::Codificar(linhas.join(u"\r\n"_s) + (quebraFinal ? u"\r\n"_s : QString()), c))
                << int(c) << quebraFinal;
}

// Long record lines are narrowed in blocks: a character outside ASCII anywhere in a block, at
// its edges or in the tail, is still written as its own letter or "?", and the rest stays in place.
TEST(CodificacaoArquivo, LinhaLongaComAcentosEmQualquerPosicao)
{
    QString ascii;
    // The remainder by 95 keeps the characters within printable ASCII, from space to "~". Seventy
    // of them end at "e" (32 + 69 = 101), and 0x7F then adds the highest ASCII value as the 71st
    // character.
    for (int i = 0; i < 70; ++i)
        ascii += QChar(u' ' + char16_t(i % 95));
    ascii += QChar(0x7F);
    struct TCaso
    {
        qsizetype posicao;
        QString trecho;
        char esperado;
    };
    // Positions 15, 16, 17, 31, 32 and 47 lie around multiples of 16; 70 is just before the final
    // 0x7F and 71 appends after it.
    const TCaso casos[] = {{0, u"ç"_s, 'c'}, {15, u"É"_s, 'E'}, {16, u"ã"_s, 'a'}, {17, u"€"_s, '?'}, {31, u"😀"_s, '?'},
                           {32, u"Ａ"_s, '?'}, {47, u"ñ"_s, 'n'}, {70, u"ü"_s, 'u'}, {71, u"😀"_s, '?'}};
    for (const TCaso& c : casos) {
        QString texto = ascii;
        texto.insert(c.posicao, c.trecho);
        QByteArray esperado = ascii.toLatin1();
        // The same position serves the text and the bytes because what precedes it is pure ASCII,
        // one byte per UTF-16 unit. A surrogate pair still adds just one byte.
        esperado.insert(c.posicao, c.esperado);
        EXPECT_EQ(TNFEBaseExportacaoArquivo::Codificar(texto, TCodificacaoArquivo::USASCII), esperado) << c.posicao;
        EXPECT_EQ(TNFEBaseExportacaoArquivo::Codificar(QStringList{texto, ascii}, TCodificacaoArquivo::USASCII, true),
                  esperado + "\r\n" + ascii.toLatin1() + "\r\n")
            << c.posicao;
    }
    // Joins the cases into one text with ASCII runs of 0, 15, 16, 17, 11, 12, 7, 10 and 11
    // characters between them, so several substitutions share a line and an error in one shifts
    // what follows.
    QString todos;
    for (const TCaso& c : casos)
        todos += ascii.left(c.posicao % 20) + c.trecho;
    QByteArray esperado;
    for (const TCaso& c : casos)
        esperado += ascii.left(c.posicao % 20).toLatin1() + c.esperado;
    EXPECT_EQ(TNFEBaseExportacaoArquivo::Codificar(todos, TCodificacaoArquivo::USASCII), esperado);
}

} // namespace
