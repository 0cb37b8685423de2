/*
 * Checks a table cache by counting how often a fake connection is asked for the provider: an
 * unchanged count means the rows came from the file on disk. The fixture feeds the cache its
 * version, server stamp and server address through static hooks, so a test changes a member, opens
 * again and compares the count. The hooks belong to the classes and not to the fixture, so they
 * must be released when it ends.
 */
#include "data/ControleCache.h"

#include "ParamTestEnvironment.h"
#include "ServicosTestSupport.h"
#include "data/ControleInstalacao.h"
#include "data/QueryDataSet.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QDateTime Antigo(QDate(2024, 5, 1), QTime(10, 0, 0, 123));
const QDateTime Novo(QDate(2024, 5, 2), QTime(8, 30, 0, 7));

class ControleCacheTest : public testing::Test
{
protected:
    ControleCacheTest()
    {
        TControleInstalacao::SetEnderecoServidor([] { return u"servidor.exemplo:8080"_s; });
        // The lambdas read the members at call time, so assigning versao or carimbo later in a
        // test takes effect at the next opening.
        TControleCache::VersaoAtual = [this] { return versao; };
        TControleCache::UltimaAtualizacaoTabela = [this](const QString& t) {
            EXPECT_EQ(t, u"CIDADE"_s);
            return carimbo;
        };
        conexao->Linha(1, u"Curitiba"_s, Antigo);
        conexao->Linha(2, u"Recife"_s, Novo);
        conexao->Linha(3, u"Natal"_s);
    }
    ~ControleCacheTest() override
    {
        // The hooks would otherwise outlive the fixture and keep a dangling this.
        TControleCache::VersaoAtual = {};
        TControleCache::UltimaAtualizacaoTabela = {};
        TControleInstalacao::SetEnderecoServidor({});
    }

    // A data client's dataset, opened through the cache.
    int abrir()
    {
        // A new dataset for each opening, so its rows can only come from the file or the
        // connection.
        TQueryDataSet ds;
        ds.setProviderName(u"dspCidade"_s);
        ds.setClientConnection(conexao);
        TControleCache cache(ds, u"CIDADE"_s);
        cache.Executar();
        ultimoErro = cache.UltimoErro();
        EXPECT_EQ(ds.RecordCount(), conexao->tabela.RecordCount());
        return conexao->buscas.value(u"dspCidade"_s);
    }
    QString arquivo() const { return TControleCache::PastaCache() + u"/cidade_"_s + versao + u".dat"_s; }

    TParamTestEnvironment ambiente;
    std::shared_ptr<TConexaoFalsa> conexao = std::make_shared<TConexaoFalsa>();
    QString versao = u"25.2.3.1"_s;
    // Equals Novo once cut to milliseconds: .007412 becomes .007.
    QString carimbo = u"2024-05-02T08:30:00.007412"_s;
    QString ultimoErro;
};

TEST_F(ControleCacheTest, FetchedOnlyWhenTheServerStampDiffers)
{
    EXPECT_EQ(abrir(), 1) << "first run";
    EXPECT_TRUE(QFile::exists(arquivo()));
    EXPECT_TRUE(arquivo().startsWith(ambiente.Path())) << arquivo().toStdString();
    EXPECT_EQ(abrir(), 1) << "stamp equals the newest row, to the millisecond";

    conexao->Linha(4, u"Belém"_s, Novo.addMSecs(1));
    // A blank instead of the T is accepted, and .008 is the new row's stamp, 1 ms after Novo.
    carimbo = u"2024-05-02 08:30:00.008"_s;
    EXPECT_EQ(abrir(), 2);
    EXPECT_EQ(abrir(), 2) << "the new file holds the new row";

    // A stamp that cannot be read does not count as equal, so even a good file is fetched again.
    carimbo = u"texto que não é data"_s;
    EXPECT_EQ(abrir(), 3);
}

TEST_F(ControleCacheTest, BrokenFileIsFetchedAgain)
{
    ASSERT_EQ(abrir(), 1);
    // The null array is a marker for cutting the real file to half its length; the other entry
    // replaces the content outright.
    for (const QByteArray& conteudo : {QByteArray("lixo"), QByteArray()}) {
        QFile f(arquivo());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray inteiro = f.readAll();
        f.resize(0);
        f.write(conteudo.isNull() ? inteiro.left(inteiro.size() / 2) : conteudo);
        f.close();
        const int antes = conexao->buscas.value(u"dspCidade"_s);
        EXPECT_EQ(abrir(), antes + 1);
        // The opening still delivers the full row count; the unreadable file only shows up in this
        // message.
        EXPECT_FALSE(ultimoErro.isEmpty());
        EXPECT_EQ(abrir(), antes + 1) << "rewritten whole";
    }
}

TEST_F(ControleCacheTest, EmptyTableIsCurrentWhileTheServerHasNoStamp)
{
    conexao->tabela.EmptyDataSet();
    // No rows and no stamp agree, so the second opening uses the file.
    carimbo.clear();
    EXPECT_EQ(abrir(), 1);
    EXPECT_EQ(abrir(), 1);
}

TEST_F(ControleCacheTest, OtherVersionsFilesGoAtStartUp)
{
    ASSERT_EQ(abrir(), 1);
    const QString pasta = TControleCache::PastaCache() + u'/';
    for (const char* nome : {"cidade_25.2.3.10.dat", "cidade_25.2.2.0.dat", "aeroporto_25.2.3.1.dat"}) {
        QFile f(pasta + QString::fromLatin1(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TControleCache::ExcluirCacheVersaoAnterior();
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files), (QStringList{u"aeroporto_25.2.3.1.dat"_s, u"cidade_25.2.3.1.dat"_s}));

    versao = u"25.2.4.0"_s;
    TControleCache::ExcluirCacheVersaoAnterior();
    EXPECT_TRUE(QDir(pasta).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(abrir(), 2) << "a new version fetches again";
}

TEST_F(ControleCacheTest, InstallationFolderFollowsTheServer)
{
    const QString primeira = TControleCache::PastaCache();
    EXPECT_EQ(TControleInstalacao::Identificador(), TControleInstalacao::Identificador());
    TControleInstalacao::SetEnderecoServidor([] { return u"outro.exemplo:8080"_s; });
    EXPECT_NE(TControleCache::PastaCache(), primeira);
    EXPECT_NE(TControleInstalacao::Calcular(u"/opt/zinvo/zinvo"_s, u"a:1"_s),
              TControleInstalacao::Calcular(u"/opt/zinvo/zinvo"_s, u"b:1"_s));
}

TEST(ControleCacheCarimbo, ServerStampTexts)
{
    // Fractions are cut, not rounded: .999999 gives 999 ms. An invalid QDateTime stands for text
    // that must be refused, such as 30 February or hour 25.
    const struct
    {
        const char* texto;
        QDateTime esperado;
    } casos[] = {
        {"2024-05-01T10:00:00.123456", QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0, 123))},
        {"2024-05-01T10:00:00.999999", QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0, 999))},
        {"2024-05-01 10:00:00.5", QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0, 500))},
        {"2024-05-01T10:00:00", QDateTime(QDate(2024, 5, 1), QTime(10, 0))},
        {"", {}},
        {"01/05/2024 10:00:00", {}},
        {"2024-02-30T10:00:00", {}},
        {"2024-05-01T25:00:00", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        const auto lido = TControleCache::LerCarimbo(QString::fromLatin1(c.texto));
        EXPECT_EQ(lido.has_value(), c.esperado.isValid());
        if (lido) {
            EXPECT_EQ(*lido, c.esperado);
        }
    }
}

} // namespace
