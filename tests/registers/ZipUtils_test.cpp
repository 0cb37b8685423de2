/*
 * Checks the gzip and 7-Zip helpers by their results. Compressed bytes must come back unchanged,
 * foreign or damaged input must give false without an exception, and a blob field is restored in
 * place only while it holds gzip data. The archive test writes files to a temporary folder, packs
 * them with Zipar and reads the archive back through libarchive as a map of name to content, so a
 * missing, extra or altered entry shows in one comparison.
 */
#include "platform/ClientDataSet.h"
#include "platform/ZipUtils.h"

#include "platform/Exception.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <map>

using namespace Qt::StringLiterals;

TEST(ZipUtils, IdaEVolta)
{
    // The fixed seed repeats the same data on each run. The size of 3145745 bytes gives 786436
    // whole words, so the fill stops at byte 3145744, inside the buffer, and the odd last byte
    // goes through the round trip as it is.
    QByteArray aleatorio(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(aleatorio.data()), aleatorio.size() / 4);
    for (const QByteArray& dados : {QByteArray(), QByteArray("a"), QByteArray(1 << 20, 'x'), aleatorio}) {
        const QByteArray gz = TZipUtils::Compactar(dados);
        // A gzip header takes 10 bytes and the trailer 8, so even empty input gives at least 18.
        // The assertion also guards the two reads of the signature bytes below.
        ASSERT_GE(gz.size(), 18);
        EXPECT_EQ(quint8(gz[0]), 0x1f);
        EXPECT_EQ(quint8(gz[1]), 0x8b);
        QByteArray volta;
        ASSERT_TRUE(TZipUtils::Descompactar(gz, volta));
        EXPECT_EQ(volta, dados);
    }
}

TEST(ZipUtils, QualquerOutraCoisaEFalsoSemExcecao)
{
    const QByteArray gz = TZipUtils::Compactar(QByteArray("conteúdo do anexo"));
    // The cut takes 4 of the 8 trailer bytes, leaving the checksum but not the length. The
    // replacement starts at offset 12, past the 10-byte header, so it damages the compressed data
    // and not the signature.
    const QByteArray casos[] = {
        QByteArray(),
        QByteArray("texto simples, não é gzip"),
        gz.left(gz.size() - 4),        // cut before its trailer
        gz + QByteArray("lixo"),       // bytes after the one stream
        QByteArray(gz).replace(12, 3, "zzz"), // corrupt data
    };
    for (const QByteArray& c : casos) {
        QByteArray volta;
        EXPECT_FALSE(TZipUtils::Descompactar(c, volta)) << c.toHex().left(40).toStdString();
    }
}

TEST(ZipUtils, BlobSoMudaQuandoEGzip)
{
    TClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("ARQUIVO"), TFieldType::ftBlob);
    ds.CreateDataSet();
    // The row is left in insertion, without Post, because the blob helpers write their result back
    // through the field.
    ds.Append();
    TField& blob = ds.FieldByName(QStringLiteral("ARQUIVO"));
    blob.setAsBytes("conteúdo");
    TZipUtils::CompactarBlob(blob);
    EXPECT_NE(blob.AsBytes(), QByteArray("conteúdo"));
    TZipUtils::DescompactarBlob(blob);
    EXPECT_EQ(blob.AsBytes(), QByteArray("conteúdo"));
    TZipUtils::DescompactarBlob(blob);
    EXPECT_EQ(blob.AsBytes(), QByteArray("conteúdo")) << "content that is no gzip data is kept";
}

namespace {

// The entries of a 7-Zip archive as libarchive reads them: name → content.
std::map<QString, QByteArray> lerSeteZip(const QString& caminho)
{
    std::map<QString, QByteArray> r;
    archive* a = archive_read_new();
    archive_read_support_format_7zip(a);
    // The function returns a value, so a fatal assertion cannot be used here. The failure is
    // recorded, the reader is freed and an empty map goes back to the caller.
    if (archive_read_open_filename(a, QFile::encodeName(caminho).constData(), 10240) != ARCHIVE_OK) {
        ADD_FAILURE() << archive_error_string(a);
        archive_read_free(a);
        return r;
    }
    // Only the 7-Zip reader is on, and the file starts with its signature.
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(6), QByteArray("7z\xBC\xAF\x27\x1C", 6));
    archive_entry* e = nullptr;
    while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
        QByteArray conteudo;
        char bloco[4096];
        // Reads until 0, the end of the entry, or a negative error code. An entry that breaks
        // midway therefore comes out short and fails the caller's comparison, while an empty file
        // still gets its key.
        for (la_ssize_t n; (n = archive_read_data(a, bloco, sizeof bloco)) > 0;)
            conteudo.append(bloco, qsizetype(n));
        r[QString::fromUtf8(archive_entry_pathname_utf8(e))] = conteudo;
    }
    archive_read_free(a);
    return r;
}

// Replaces any earlier content, and the file is closed on return, ready to be packed. A failed
// open ends only this helper, not the test that called it.
void gravar(const QString& caminho, const QByteArray& conteudo)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

} // namespace

TEST(ZipUtils, ZiparUmArquivoOuUmaMascara)
{
    QTemporaryDir pasta;
    const QString relatorio = pasta.filePath(u"relatório.log"_s);
    QByteArray grande(300 * 1024, Qt::Uninitialized);
    QRandomGenerator(3).fillRange(reinterpret_cast<quint32*>(grande.data()), grande.size() / 4);
    gravar(relatorio, grande);

    // One file, no archive name: beside it, ".7z", the file under its bare name.
    const QString sozinho = TZipUtils::Zipar(relatorio);
    EXPECT_EQ(sozinho, pasta.filePath(u"relatório.7z"_s));
    EXPECT_EQ(lerSeteZip(sozinho), (std::map<QString, QByteArray>{{u"relatório.log"_s, grande}}));

    // A mask: the files of its folder that match, each under its bare name.
    QDir(pasta.path()).mkdir(u"logs"_s);
    gravar(pasta.filePath(u"logs/a.txt"_s), "primeiro\n");
    // An empty file must still become an entry.
    gravar(pasta.filePath(u"logs/b.txt"_s), QByteArray());
    gravar(pasta.filePath(u"logs/c.txt"_s), "terceiro\n");
    gravar(pasta.filePath(u"logs/d.csv"_s), "fora da máscara\n");
    const QString destino = pasta.filePath(u"logs.7z"_s);
    // Old content at the destination shows that Zipar replaces the file and does not add to it.
    gravar(destino, "um arquivo antigo");
    EXPECT_EQ(TZipUtils::Zipar(pasta.filePath(u"logs/*.txt"_s), destino), destino);
    EXPECT_EQ(lerSeteZip(destino), (std::map<QString, QByteArray>{
                                       {u"a.txt"_s, "primeiro\n"}, {u"b.txt"_s, QByteArray()}, {u"c.txt"_s, "terceiro\n"}}));

    // A mask without folder: the program's own folder.
    const QString proprio = QDir(QCoreApplication::applicationDirPath()).filePath(u"zipar-teste-%1.tmpz"_s.arg(QCoreApplication::applicationPid()));
    gravar(proprio, "da pasta do programa\n");
    const QString doPrograma = pasta.filePath(u"programa.7z"_s);
    TZipUtils::Zipar(u"zipar-teste-*.tmpz"_s, doPrograma);
    // Removed by hand, since the program's folder does not clean itself up as the temporary one
    // does.
    QFile::remove(proprio);
    EXPECT_EQ(lerSeteZip(doPrograma), (std::map<QString, QByteArray>{{QFileInfo(proprio).fileName(), "da pasta do programa\n"}}));

    // A mask needs the archive's name; a file that cannot be read leaves the old archive whole.
    try {
        TZipUtils::Zipar(pasta.filePath(u"logs/*.txt"_s));
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), u"Informe o nome do arquivo zip"_s);
    }
    // The archive of three entries made above is the one at stake: it must keep all three, with no
    // temporary file left beside it.
    EXPECT_THROW(TZipUtils::Zipar(pasta.filePath(u"nao-existe.txt"_s), destino), Exception);
    EXPECT_EQ(lerSeteZip(destino).size(), 3u);
    EXPECT_FALSE(QFile::exists(destino + u".tmp"_s));
}
