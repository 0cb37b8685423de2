#include "data/ValidationError.h"
#include "nfse/CidadesNFE.h"
#include "nfse/NFEBase.h"
#include "nfse/NFEManager.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFSeEnderecos.h"
#include "nfse/RegistrarNFSe.h"
#include "data/ParamManager.h"
#include "shell/GanchosShell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

class TProvedorCidadeTeste : public TNFEBase
{
};

class TCidadeTesteFactory : public TNFEBaseFactory
{
public:
    TCidadeTesteFactory(const QString& id, const QString& nome)
    {
        FNFEClass = Classe<TProvedorCidadeTeste>();
        FFrameConfigClass = u"TFrameNFEBaseExportacaoWebServiceConfig"_s;
        FID = id;
        FNomeCidade = nome;
    }
};

QString falhaDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.message();
    }
    return {};
}

TEST(NFEManager, RegistraObtemEListaNaOrdem)
{
    TNFEManager m;
    QList<QPair<QString, TNFEBaseFactory*>> lista{{u"sobra"_s, nullptr}};
    m.PreencherLista(lista);
    EXPECT_TRUE(lista.isEmpty());
    m.Registrar(std::make_unique<TCidadeTesteFactory>(u"{A1}"_s, u"Macaé, RJ"_s));
    m.Registrar(std::make_unique<TCidadeTesteFactory>(u"{B2}"_s, u"Anápolis, GO"_s));
    m.PreencherLista(lista);
    ASSERT_EQ(lista.size(), 2);
    EXPECT_EQ(lista[0].first, u"Macaé, RJ"_s);
    EXPECT_EQ(lista[1].second->ID(), u"{B2}"_s);
    EXPECT_EQ(&m.Obter(u"{B2}"_s), lista[1].second);
    const std::unique_ptr<TNFEBase> nfe = m.Obter(u"{A1}"_s).NFEClass()();
    EXPECT_TRUE(nfe->Parametros().Contem(u"NFENumeroUltimoLote"_s));
}

TEST(NFEManager, DuplicadosEIdsDesconhecidosSaoRecusados)
{
    TNFEManager m;
    m.Registrar(std::make_unique<TCidadeTesteFactory>(u"{C3D4}"_s, u"Goiânia, GO"_s));
    EXPECT_EQ(falhaDe([&] { m.Registrar(std::make_unique<TCidadeTesteFactory>(u"{OUTRO}"_s, u"Goiânia, GO"_s)); }),
              u"Nota fiscal para a Cidade Goiânia, GO já cadastrada."_s);
    EXPECT_EQ(falhaDe([&] { m.Registrar(std::make_unique<TCidadeTesteFactory>(u"{C3D4}"_s, u"Curitiba, PR"_s)); }),
              u"Item {C3D4} já registrado."_s);
    EXPECT_EQ(m.Count(), 1);
    EXPECT_EQ(m.Obter(u"{C3D4}"_s).NomeCidade(), u"Goiânia, GO"_s);
    // The id is matched as written; an empty one (no city set) is a message for the user.
    EXPECT_EQ(falhaDe([&] { m.Obter(u"{c3d4}"_s); }), u"Item {c3d4} não encontrado."_s);
    try {
        m.Obter(QString());
        FAIL();
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Item  não encontrado."_s);
    }
}

TEST(NFEManager, RegistroDasCidadesRodaUmaVezDepoisDoLogin)
{
    TGanchosShell::Limpar();
    RegistrarNFSe(GetParamManager());
    RegistrarNFSe(GetParamManager());
    EXPECT_EQ(TGanchosShell::Quantidade(TGanchosShell::grRegistrarProvedoresCidade), 1);
    EXPECT_EQ(TGanchosShell::Quantidade(TGanchosShell::grLimparCertificado), 1);
    TGanchosShell::Executar(TGanchosShell::grRegistrarProvedoresCidade);
    const int depoisDaPrimeira = ObterNFEManager().Count();
    TGanchosShell::Executar(TGanchosShell::grRegistrarProvedoresCidade);
    EXPECT_EQ(ObterNFEManager().Count(), depoisDaPrimeira);
    // The table's cities, each under its id.
    const std::pair<const char16_t*, const char16_t*> cidades[] = {
        {u"{B9644D26-67ED-4C3A-8E63-3643E586FFA0}", u"São Caetano do Sul, SP"},
        {u"{1728B965-1F17-4609-A21B-FD4090610790}", u"São Bernardo do Campo, SP"},
        {u"{1AC55326-3CDE-4E0A-9924-C9E3985A78CE}", u"Campos dos Goytacazes, RJ"}};
    for (const auto& [id, nome] : cidades) {
        const TNFEBaseFactory& f = ObterNFEManager().Obter(QString::fromUtf16(id));
        EXPECT_EQ(f.NomeCidade(), QString::fromUtf16(nome));
        EXPECT_EQ(f.FrameConfigClass(), u"TFrameNFEGinfesConfig"_s);
    }
    // The upload-file cities with their pages, in the order the settings list the cities (other
    // cities may come between them).
    const std::tuple<const char16_t*, const char16_t*, const char16_t*> arquivos[] = {
        {u"{B9644D26-67ED-4C3A-8E63-3643E586FFA0}", u"São Caetano do Sul, SP", u"TFrameNFEGinfesConfig"},
        {u"{941ED6CE-9A0D-4FF4-8F36-9D14FFC2CFBF}", u"Macaé, RJ", u"TFrameNFETiplanConfig"},
        {u"{0ACA89CD-3805-4455-BB8A-B44795C186C2}", u"Osasco, SP", u"TFrameNFEOsascoConfig"},
        {u"{70AEE473-AD3C-479D-B080-A07A5AC1430D}", u"Santa Bárbara d'Oeste, SP", u"TFrameNFESIGISSWebConfig"},
        {u"{C4062B68-D178-4CD6-865E-D6539B250820}", u"Americana, SP", u"TFrameNFETiplanConfig"},
        {u"{C00A317A-6A6E-41BF-8C77-36691BE33148}", u"Curitiba, PR", u"TFrameNFEAbrasfConfig"},
        {u"{1728B965-1F17-4609-A21B-FD4090610790}", u"São Bernardo do Campo, SP", u"TFrameNFEGinfesConfig"},
        {u"{1AC55326-3CDE-4E0A-9924-C9E3985A78CE}", u"Campos dos Goytacazes, RJ", u"TFrameNFEGinfesConfig"},
        {u"{C027240C-047A-4E46-9BFC-748CB4D93ABE}", u"São Paulo, SP", u"TFrameNFESaoPauloConfig"}};
    QList<QPair<QString, TNFEBaseFactory*>> lista;
    ObterNFEManager().PreencherLista(lista);
    qsizetype anterior = -1;
    for (const auto& [id, nome, frame] : arquivos) {
        const auto it = std::find_if(lista.begin(), lista.end(), [id](const auto& e) { return e.second->ID() == QString::fromUtf16(id); });
        ASSERT_NE(it, lista.end()) << QString::fromUtf16(nome).toStdString();
        EXPECT_EQ(it->first, QString::fromUtf16(nome));
        EXPECT_EQ(it->second->FrameConfigClass(), QString::fromUtf16(frame));
        EXPECT_GT(it - lista.begin(), anterior) << QString::fromUtf16(nome).toStdString();
        anterior = it - lista.begin();
    }
    // The cities served by web service, with their pages.
    const std::tuple<const char16_t*, const char16_t*, const char16_t*> servicos[] = {
        {u"{F0151579-2B92-4A13-B544-041DE25D815A}", u"Contagem, MG", u"TFrameNFEAbrasfConfigWebservice"},
        {u"{21E634AF-EF0A-410E-A7C9-2CDBEC93786E}", u"São Leopoldo, RS", u"TFrameNFEThemaConfig"}};
    for (const auto& [id, nome, frame] : servicos) {
        const TNFEBaseFactory& f = ObterNFEManager().Obter(QString::fromUtf16(id));
        EXPECT_EQ(f.NomeCidade(), QString::fromUtf16(nome));
        EXPECT_EQ(f.FrameConfigClass(), QString::fromUtf16(frame));
    }
    TGanchosShell::Limpar();
}

TEST(NFSeEnderecos, TabelaArquivoEEntradaVazia)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(u"NFSeEnderecos.ini"_s);
    NFSeEnderecos::DefinirArquivoIni(ini);
    EXPECT_EQ(NFSeEnderecos::Obter(u"ABRASF"_s, u"Namespace2.02"_s), u"http://www.abrasf.org.br/nfse.xsd"_s);
    EXPECT_EQ(falhaDe([] { NFSeEnderecos::Obter(u"Ginfes"_s, u"Servico"_s); }),
              u"Configuração do provedor Ginfes incompleta: Servico."_s);
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Ginfes]\r\nServico=https://127.0.0.1:4443/ginfes\r\n[ABRASF]\r\nNamespace2.02=urn:teste\r\n");
    f.close();
    EXPECT_EQ(NFSeEnderecos::Obter(u"Ginfes"_s, u"Servico"_s), u"https://127.0.0.1:4443/ginfes"_s);
    EXPECT_EQ(NFSeEnderecos::Obter(u"ABRASF"_s, u"Namespace2.02"_s), u"urn:teste"_s);
    EXPECT_EQ(NFSeEnderecos::Padrao(u"ABRASF"_s, u"Namespace2.02"_s), u"http://www.abrasf.org.br/nfse.xsd"_s);
    NFSeEnderecos::DefinirArquivoIni(QString());
}

} // namespace
