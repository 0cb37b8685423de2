/*
 * Covers general helpers: money arithmetic, running a function with exceptions filtered by type,
 * variant conversion, GUIDs and files. The file tests touch the real file system, in a temporary
 * folder of their own or in the one the library reports.
 */
#include "data/ValidationError.h"
#include "data/ZinvoLib.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {
// Dereferences the parse result unchecked, so callers must pass valid numbers with a dot as the
// decimal separator.
Currency dinheiro(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }
} // namespace

TEST(ZinvoLib, DividirEmParcelas)
{
    const struct
    {
        int n;
        const char* valor;
        const char* parcela;
        const char* diferenca;
    } cases[] = {
        {3, "100.00", "33.33", "0.01"},
        {3, "200.00", "66.67", "-0.01"},
        {1, "12.34", "12.34", "0"},
        {4, "10.00", "2.50", "0"},
        {2, "0.05", "0.03", "-0.01"},   // 0.025 rounds half away from zero
        {2, "-0.05", "-0.03", "0.01"},
        {3, "0.01", "0", "0.01"},
        // 0.0149 / 1 is 0.01, not 0.02 from rounding 0.015 a second time
        {1, "0.0149", "0.01", "0.0049"},
        {7, "0.0349", "0", "0.0349"},   // 0.004985...: one rounding gives 0.00
    };
    // The instalment is rounded to cents and the difference is what remains: 200.00 in 3 gives
    // 66.67, which adds up to 200.01, so the difference is -0.01.
    for (const auto& c : cases) {
        Currency parcela, diferenca;
        DividirEmParcelas(c.n, parcela, diferenca, dinheiro(c.valor));
        EXPECT_EQ(parcela, dinheiro(c.parcela)) << c.valor << "/" << c.n;
        EXPECT_EQ(diferenca, dinheiro(c.diferenca)) << c.valor << "/" << c.n;
        // Whatever the rounding did, instalments plus difference must add up to the original
        // amount exactly.
        EXPECT_EQ(parcela * c.n + diferenca, dinheiro(c.valor));
    }
    // No count of instalments is refused in every build, the values left alone; in release the
    // old assert was gone and the division ended the process.
    for (int n : {0, -1, -3}) {
        Currency parcela = dinheiro("1"), diferenca = dinheiro("2");
        EXPECT_THROW(DividirEmParcelas(n, parcela, diferenca, dinheiro("100.00")), EAssertionFailed) << n;
        EXPECT_EQ(parcela, dinheiro("1"));
        EXPECT_EQ(diferenca, dinheiro("2"));
    }
}

TEST(ZinvoLib, TruncarDuasCasas)
{
    // Digits are cut towards zero, so -2.999 becomes -2.99 and not -3.00.
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {{"2.999", "2.99"}, {"-2.999", "-2.99"}, {"2.0099", "2"}, {"-0.0099", "0"}, {"7.5", "7.5"}};
    for (const auto& c : cases)
        EXPECT_EQ(TruncarDuasCasas(dinheiro(c.in)), dinheiro(c.out)) << c.in;
}

TEST(ZinvoLib, ExecutarIgnorandoExcecao)
{
    // The template argument also covers derived classes: an alert is swallowed as an EValidation.
    // An EValidationError is not an EValidationAlert, so the next call lets it through.
    EXPECT_NO_THROW(ExecutarIgnorandoExcecao<EValidation>([] { throw EValidationAlert(u"x"_s); }));
    EXPECT_THROW(ExecutarIgnorandoExcecao<EValidationAlert>([] { throw EValidationError(u"x"_s); }),
                 EValidationError);
    bool ran = false;
    ExecutarIgnorandoExcecao<Exception>([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(ZinvoLib, ExecutarComCursorEsperaRunsAndPropagates)
{
    bool ran = false;
    ExecutarComCursorEspera([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_THROW(ExecutarComCursorEspera([] { throw EValidationError(u"x"_s); }), EValidationError);
}

TEST(ZinvoLib, VariantConversions)
{
    EXPECT_EQ(VarNuloParaZero(QVariant()).toInt(), 0);
    // toInt() gives 0 for an invalid variant as well, so only this check proves that a real zero
    // was returned.
    EXPECT_TRUE(VarNuloParaZero(QVariant()).isValid());
    EXPECT_EQ(VarNuloParaZero(QVariant(u"a"_s)), QVariant(u"a"_s));

    EXPECT_EQ(VarToIntDef(QVariant(u"42"_s), -1), 42);
    EXPECT_EQ(VarToIntDef(QVariant(7), -1), 7);
    // The whole text has to be an integer; "4x" is not read as 4.
    EXPECT_EQ(VarToIntDef(QVariant(u"4x"_s), -1), -1);
    EXPECT_EQ(VarToIntDef(QVariant(u"1.5"_s), -1), -1);
    EXPECT_EQ(VarToIntDef(QVariant(), -1), -1);
}

TEST(ZinvoLib, GuidAndPaths)
{
    // Braces and hyphens both go, leaving 32 hex digits. A generated GUID has 36 characters: the
    // digits and four hyphens, without braces.
    EXPECT_EQ(RemoverFormatacaoGUID(u"{B1C96CE9-2ACD-438E-9F6C-D038BF6DF411}"_s),
              u"B1C96CE92ACD438E9F6CD038BF6DF411"_s);
    EXPECT_EQ(GerarGUID().size(), 36);
    EXPECT_TRUE(PastaTemporaria().endsWith(u'/'));
    EXPECT_TRUE(QFileInfo(NomeArquivoModulo()).isExecutable());
}

TEST(ZinvoLib, CriarArquivoTemporario)
{
    const QString a = CriarArquivoTemporario(u"zvt"_s);
    const QString b = CriarArquivoTemporario(u"zvt"_s);
    EXPECT_NE(a, b);
    for (const QString& f : {a, b}) {
        const QFileInfo fi(f);
        EXPECT_TRUE(fi.exists());
        EXPECT_EQ(fi.size(), 0);
        EXPECT_TRUE(fi.fileName().startsWith(u"zvt"_s));
        EXPECT_EQ(fi.absolutePath() + u'/', QDir(PastaTemporaria()).absolutePath() + u'/');
        // The function leaves the file on disk, so the caller has to delete it.
        QFile::remove(f);
    }
    try {
        // The prefix points into a folder that does not exist, so the file cannot be created.
        CriarArquivoTemporario(u"pasta-que-nao-existe/x"_s);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.message().startsWith(u"Win32 Error 2: "_s)) << e.what();
    }
}

TEST(ZinvoLib, ListarArquivos)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Created out of alphabetical order, so the expected order below does not simply mirror
    // creation.
    for (const QString& name : {u"b.ini"_s, u"a.ini"_s, u"c.txt"_s}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList lista{u"antes"_s};
    ListarArquivos(dir.filePath(u"*.ini"_s), lista);
    // Matches are appended with their full path after what the list already held. The extra
    // parentheses keep the macro from splitting the braces at their commas.
    EXPECT_EQ(lista, (QStringList{u"antes"_s, dir.filePath(u"a.ini"_s), dir.filePath(u"b.ini"_s)}));
}
