#include "platform/ClientDataSet.h"
#include "platform/ZipUtils.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <gtest/gtest.h>

TEST(ZipUtils, IdaEVolta)
{
    QByteArray aleatorio(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(aleatorio.data()), aleatorio.size() / 4);
    for (const QByteArray& dados : {QByteArray(), QByteArray("a"), QByteArray(1 << 20, 'x'), aleatorio}) {
        const QByteArray gz = TZipUtils::Compactar(dados);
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
