/*
 * Checks the MD5 and Base64 text helpers against known results, then the file helpers that hash,
 * write, list and clean up files. The tests that read or hash files create them first, in a
 * temporary folder or through the helper itself. Text encoding matters throughout: MD5 of a string
 * works on Windows-1252 bytes, while Base64 works on UTF-8.
 */
#include "data/FileUtils.h"
#include "data/HashUtils.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

using namespace Qt::StringLiterals;

TEST(HashUtils, MD5)
{
    EXPECT_EQ(THashUtils::MD5Lower(QString()), u"d41d8cd98f00b204e9800998ecf8427e"_s);
    // MD5 gives upper-case digits and MD5Lower the same digest in lower case, so the two can't be
    // swapped where texts are compared exactly.
    EXPECT_EQ(THashUtils::MD5(u"abc"_s), u"900150983CD24FB0D6963F7D28E17F72"_s);
    EXPECT_EQ(THashUtils::MD5Lower(u"abc"_s), u"900150983cd24fb0d6963f7d28e17f72"_s);
    // the bytes hashed are Windows-1252: "é" is the one byte E9, as on the Windows peers
    EXPECT_EQ(THashUtils::MD5Lower(u"é"_s),
              QString::fromLatin1(QCryptographicHash::hash(QByteArray("\xE9"), QCryptographicHash::Md5).toHex()));
}

TEST(HashUtils, Base64LinesOf76)
{
    // Sixty bytes encode to 80 characters. One CR LF after the 76th adds two, giving 82, and
    // decoding has to skip that break.
    const QString sixty(60, u'a');
    const QString encoded = THashUtils::EncodeBase64(sixty);
    EXPECT_EQ(encoded.size(), 82);
    EXPECT_EQ(encoded.indexOf(u"\r\n"_s), 76);
    EXPECT_EQ(encoded.count(u"\r\n"_s), 1);
    EXPECT_EQ(THashUtils::DecodeBase64(encoded), sixty);

    EXPECT_EQ(THashUtils::EncodeBase64(QString(57, u'a')).count(u'\n'), 0); // exactly 76 characters
    // The four letters take six bytes in UTF-8, which gives eight characters without padding.
    EXPECT_EQ(THashUtils::EncodeBase64(u"ação"_s), u"YcOnw6Nv"_s);
    EXPECT_EQ(THashUtils::DecodeBase64(u"YcOn\r\nw6Nv"_s), u"ação"_s);
}

TEST(FileUtils, MD5Hash)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile f(dir.filePath(u"a.bin"_s));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("abc");
    // Closing writes out the buffered bytes, so the helper, which opens the file by name, finds
    // the full content.
    f.close();
    EXPECT_EQ(TFileUtils::MD5Hash(f.fileName()), u"900150983cd24fb0d6963f7d28e17f72"_s);
    EXPECT_THROW(TFileUtils::MD5Hash(dir.filePath(u"nada"_s)), EFOpenError);
}

TEST(FileUtils, SalvarArquivoTextoTemporario)
{
    const QString name = TFileUtils::SalvarArquivoTextoTemporario(u"conteúdo"_s, u"sic"_s, u"log"_s);
    EXPECT_TRUE(name.endsWith(u".tmp.sic"_s)) << name.toStdString();
    EXPECT_TRUE(QFileInfo(name).fileName().startsWith(u"log"_s));
    // Dropping the four characters of ".sic" gives the name reserved first. Both files exist on
    // disk, so both are removed at the end.
    const QString reserved = name.chopped(4);
    EXPECT_TRUE(QFileInfo::exists(reserved)) << "the reserved name stays";
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), u"conteúdo"_s);
    f.close();
    QFile::remove(name);
    QFile::remove(reserved);
}

TEST(FileUtils, TratarErroLeituraArquivo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"config.sic"_s);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    // The order matters, since each call uses the file left by the one before. An open error is
    // swallowed and the file stays, an encoding error is swallowed but deletes it, and an error of
    // another kind reaches the caller.
    EXPECT_NO_THROW(TFileUtils::TratarErroLeituraArquivo([] { throw EFOpenError(u"x"_s); }, path));
    EXPECT_TRUE(QFileInfo::exists(path)) << "an open error keeps the file";
    EXPECT_NO_THROW(TFileUtils::TratarErroLeituraArquivo([] { throw EEncodingError(u"x"_s); }, path));
    EXPECT_FALSE(QFileInfo::exists(path)) << "an encoding error removes the file";
    EXPECT_THROW(TFileUtils::TratarErroLeituraArquivo([] { throw EConvertError(u"x"_s); }, path), EConvertError);
}

TEST(FileUtils, ListarNomesArquivos)
{
    QMimeData data;
    // The web address in the middle is dropped, the local paths keep their order, and the space in
    // a name is not percent-encoded.
    data.setUrls({QUrl::fromLocalFile(u"/tmp/b.txt"_s), QUrl(u"https://exemplo.com/x"_s),
                  QUrl::fromLocalFile(u"/tmp/a b.txt"_s)});
    EXPECT_EQ(TFileUtils::ListarNomesArquivos(&data), (QStringList{u"/tmp/b.txt"_s, u"/tmp/a b.txt"_s}));
    EXPECT_TRUE(TFileUtils::ListarNomesArquivos(nullptr).isEmpty());
}
