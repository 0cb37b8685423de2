/*
 * Checks the catalogue of cities: how the manager stores and finds factories, how the real cities
 * are registered, and which provider, settings page and required parameters each tested city gets.
 * The first tests use managers of their own with invented cities, while the later ones work on the
 * shared manager, which keeps its registrations from test to test. For a city, the path is id,
 * factory, class reference and then a new provider, whose parameters are inspected without
 * contacting a service. The last test covers the lookup of service addresses, where an INI file
 * takes precedence over the built-in table.
 */
#include "data/ValidationError.h"
#include "nfse/CidadesNFE.h"
#include "nfse/NFEBase.h"
#include "nfse/NFEManager.h"
#include "nfse/NFEParametroConfig.h"
#include "nfse/NFSeEnderecos.h"
#include "nfse/RegistrarNFSe.h"
#include "nfse/providers/Centi.h"
#include "nfse/providers/GovDigital.h"
#include "nfse/providers/IssWeb.h"
#include "nfse/providers/Infisc.h"
#include "nfse/providers/Maringa.h"
#include "nfse/providers/WebISS.h"
#include "data/ParamManager.h"
#include "shell/GanchosShell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Adds nothing to TNFEBase, so what it shows is the behaviour and the parameters that a provider
// inherits.
class TProvedorCidadeTeste : public TNFEBase
{
};

class TCidadeTesteFactory : public TNFEBaseFactory
{
public:
    // A factory is described by four fields: the provider's class, the name of its settings page,
    // the id and the city name. Taking the last two as arguments lets a test cause a clash in one
    // of them alone.
    TCidadeTesteFactory(const QString& id, const QString& nome)
    {
        FNFEClass = Classe<TProvedorCidadeTeste>();
        FFrameConfigClass = u"TFrameNFEBaseExportacaoWebServiceConfig"_s;
        FID = id;
        FNomeCidade = nome;
    }
};

// Returns the message of the exception thrown by the call, or an empty text when it ends normally.
// Comparing with an expected message therefore also fails when nothing was thrown.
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
    // The list starts with a leftover entry, so the empty result proves that PreencherLista clears
    // what it receives and does not append to it.
    QList<QPair<QString, TNFEBaseFactory*>> lista{{u"sobra"_s, nullptr}};
    m.PreencherLista(lista);
    EXPECT_TRUE(lista.isEmpty());
    m.Registrar(std::make_unique<TCidadeTesteFactory>(u"{A1}"_s, u"Macaé, RJ"_s));
    m.Registrar(std::make_unique<TCidadeTesteFactory>(u"{B2}"_s, u"Anápolis, GO"_s));
    m.PreencherLista(lista);
    ASSERT_EQ(lista.size(), 2);
    // Macaé was registered before Anápolis and stays first: the order is that of registration, not
    // the alphabet.
    EXPECT_EQ(lista[0].first, u"Macaé, RJ"_s);
    EXPECT_EQ(lista[1].second->ID(), u"{B2}"_s);
    // The manager owns the factories; the list and Obter give access to the same object, not to
    // copies.
    EXPECT_EQ(&m.Obter(u"{B2}"_s), lista[1].second);
    // The first pair of parentheses gets the class reference from the factory and the second
    // creates the provider, which the caller owns. Its parameters are ready at once, here with the
    // last batch number among them.
    const std::unique_ptr<TNFEBase> nfe = m.Obter(u"{A1}"_s).NFEClass()();
    EXPECT_TRUE(nfe->Parametros().Contem(u"NFENumeroUltimoLote"_s));
}

TEST(NFEManager, DuplicadosEIdsDesconhecidosSaoRecusados)
{
    TNFEManager m;
    m.Registrar(std::make_unique<TCidadeTesteFactory>(u"{C3D4}"_s, u"Goiânia, GO"_s));
    // The same name under another id is refused, and below, the same id under another name. Each
    // clash is tested alone to show that both keys are checked.
    EXPECT_EQ(falhaDe([&] { m.Registrar(std::make_unique<TCidadeTesteFactory>(u"{OUTRO}"_s, u"Goiânia, GO"_s)); }),
              u"Nota fiscal para a Cidade Goiânia, GO já cadastrada."_s);
    EXPECT_EQ(falhaDe([&] { m.Registrar(std::make_unique<TCidadeTesteFactory>(u"{C3D4}"_s, u"Curitiba, PR"_s)); }),
              u"Item {C3D4} já registrado."_s);
    // The refused factories leave no trace: the count is still 1 and the id still leads to the
    // first city.
    EXPECT_EQ(m.Count(), 1);
    EXPECT_EQ(m.Obter(u"{C3D4}"_s).NomeCidade(), u"Goiânia, GO"_s);
    // The id is matched as written; an empty one (no city set) is a message for the user.
    EXPECT_EQ(falhaDe([&] { m.Obter(u"{c3d4}"_s); }), u"Item {c3d4} não encontrado."_s);
    try {
        // The id is inserted in the message as it is, so an empty one leaves two spaces in a row.
        // The type matters too: EValidationError is what marks a message meant for the user.
        m.Obter(QString());
        FAIL();
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Item  não encontrado."_s);
    }
}

TEST(NFEManager, RegistroDasCidadesRodaUmaVezDepoisDoLogin)
{
    // The hooks are shared by the whole process, so leftovers from elsewhere would spoil the
    // counts below.
    TGanchosShell::Limpar();
    RegistrarNFSe(GetParamManager());
    // The second call must not add hooks again; the counts of 1 for each kind prove it.
    RegistrarNFSe(GetParamManager());
    EXPECT_EQ(TGanchosShell::Quantidade(TGanchosShell::grRegistrarProvedoresCidade), 1);
    EXPECT_EQ(TGanchosShell::Quantidade(TGanchosShell::grLimparCertificado), 1);
    TGanchosShell::Executar(TGanchosShell::grRegistrarProvedoresCidade);
    const int depoisDaPrimeira = ObterNFEManager().Count();
    // Running the hook again has to leave the count unchanged. The manager throws on a duplicate,
    // so the registration must notice that it has already been done.
    TGanchosShell::Executar(TGanchosShell::grRegistrarProvedoresCidade);
    EXPECT_EQ(ObterNFEManager().Count(), depoisDaPrimeira);
    // The table's cities, each under its id.
    const std::pair<const char16_t*, const char16_t*> cidades[] = {
        {u"{B9644D26-67ED-4C3A-8E63-3643E586FFA0}", u"São Caetano do Sul, SP"},
        {u"{1728B965-1F17-4609-A21B-FD4090610790}", u"São Bernardo do Campo, SP"},
        {u"{1AC55326-3CDE-4E0A-9924-C9E3985A78CE}", u"Campos dos Goytacazes, RJ"}};
    for (const auto& [id, nome] : cidades) {
        // Obter throws for an unknown id, so a city absent from the catalogue ends the test here.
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
    // Starts below the first valid index so that the first city may sit at position 0. Each city
    // must then be found at a higher index than the one before it, while gaps are accepted:
    // positions 0, 3 and 4 pass, 0, 4 and 3 do not.
    qsizetype anterior = -1;
    for (const auto& [id, nome, frame] : arquivos) {
        const auto it = std::find_if(lista.begin(), lista.end(), [id](const auto& e) { return e.second->ID() == QString::fromUtf16(id); });
        // Stops the test before the iterator is used, since an id that was not found leaves
        // nothing to read.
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
    // Removes the hooks registered here so that they do not remain for the tests that follow.
    TGanchosShell::Limpar();
}

// The synchronous ABRASF 2.0x cities: each id gives its family's provider with its page, issued
// at once ("EM"), the cancellation where the family has one and the settings it requires.
TEST(NFEManager, CidadesSincronasAbrasfCriamOProvedorDaFamilia)
{
    // The tests by family register the cities directly, without the login hook, so each of them
    // can run alone. In a full run the shared manager already holds the cities, and the repeated
    // call has to be harmless.
    RegistrarNotasFiscaisEletronicas(ObterNFEManager());
    // Local names for the three provider families. The expectations in the loop are derived from
    // this value, so a new city needs just one line in the table.
    enum TFamilia { WebISS, GovDigital, Maringa };
    struct TLinha
    {
        const char16_t *ID, *Nome;
        TFamilia Familia;
    };
    const TLinha linhas[] = {
        {u"{DF526A73-F1FA-479A-A334-2EEA24DB9FD5}", u"Aracaju, SE", WebISS},
        {u"{617888F8-2A23-4BEC-891E-99B5F5F03E7F}", u"Niterói, RJ", WebISS},
        {u"{385CAE01-ECF8-43DB-B530-61F2E6C9FE09}", u"Maringá, PR", Maringa},
        {u"{13151BC0-6E92-4917-A5CE-4ECCD83339AB}", u"Guaxupé, MG", GovDigital},
        {u"{5C00289D-61C2-4C30-AA52-C562CCC9200B}", u"Itajubá, MG", GovDigital},
        {u"{67DCAF69-561A-4F02-B273-852F30FE3EA7}", u"Poços de Caldas, MG", GovDigital},
        {u"{E7AA1A66-0993-4789-B28E-32A6BC082AE3}", u"Paracatu, MG", GovDigital},
        {u"{AAF63AE0-91E3-4EA8-B427-777D97953ADD}", u"Divinópolis, MG", GovDigital},
        {u"{ADD0DE11-2BEB-4AF1-9FE8-C98C2730A30F}", u"Prata, MG", GovDigital},
        {u"{5B19E344-102C-4C51-A84F-7307E922B817}", u"São José da Lapa, MG", GovDigital},
        {u"{DC372958-721A-4100-98D1-F107B52A3C81}", u"Pedro Leopoldo, MG", GovDigital},
        {u"{06342951-F2C7-4A0E-A8EA-EEA546FC58C8}", u"Teixeira de Freitas, BA", GovDigital},
        {u"{13920F65-821B-4B5E-AC1F-D10A8D74B065}", u"Teófilo Otoni, MG", GovDigital},
        {u"{F7A66D4C-B7FC-42C0-B1C7-E731129A23A8}", u"Belo Oriente, MG", GovDigital},
        {u"{31780BFD-4967-4EC7-9787-CEE7F7C63368}", u"Araguari, MG", GovDigital},
        {u"{82917A7F-5DA7-4D5D-83E9-F6D9BECC61D1}", u"Bragança Paulista, SP", GovDigital},
        {u"{5A13471D-7AF9-4333-A657-494AAFD242D3}", u"Unaí, MG", GovDigital},
        {u"{2DAB2967-A873-4E6A-864D-5A58BC96ACC0}", u"Lavras, MG", GovDigital},
        {u"{9DDFE068-2021-4645-8878-EA55119892E3}", u"Vargem Grande Paulista, SP", GovDigital},
    };
    for (const TLinha& l : linhas) {
        const QString nome = QString::fromUtf16(l.Nome);
        // Adds the city's name to any failure in this pass of the loop, as the checks themselves
        // do not mention it.
        SCOPED_TRACE(nome.toStdString());
        const TNFEBaseFactory& f = ObterNFEManager().Obter(QString::fromUtf16(l.ID));
        EXPECT_EQ(f.NomeCidade(), nome);
        // Every one of them requires the service's address: the page has its field.
        EXPECT_EQ(f.FrameConfigClass(), u"TFrameNFEAbrasfConfigWebservice"_s);
        const std::unique_ptr<TNFEBase> p = f.NFEClass()();
        // Picks the cast that matches the expected family. dynamic_cast also accepts a derived
        // class, so a city may have a specialised provider and still belong to the family.
        const bool daFamilia = l.Familia == WebISS       ? dynamic_cast<TNFEBaseWebISS202*>(p.get()) != nullptr
                               : l.Familia == GovDigital ? dynamic_cast<TNFEGovDigital*>(p.get()) != nullptr
                                                         : dynamic_cast<TNFEMaringa*>(p.get()) != nullptr;
        EXPECT_TRUE(daFamilia);
        EXPECT_EQ(p->ObterSituacaoAposExportacao(), u"EM"_s);
        EXPECT_EQ(p->PossuiCancelmento(), l.Familia != Maringa);
        const TNFEParametroConfig& c = p->Parametros();
        // The address is required in the three families, while the other codes depend on the
        // family: WebISS wants the CNAE and the activity code, GovDigital the activity code, and
        // Maringa the service code.
        EXPECT_TRUE(c.GetParametro(u"NFEWebServiceURL"_s).Requerido);
        EXPECT_EQ(c.GetParametro(u"NFECodigoCNAE"_s).Requerido, l.Familia == WebISS);
        EXPECT_EQ(c.GetParametro(u"NFECodigoServico"_s).Requerido, l.Familia == Maringa);
        EXPECT_EQ(c.GetParametro(u"NFECodigoAtividade"_s).Requerido, l.Familia != Maringa);
    }
}

// The cities whose calls carry the user and password: both required, the page with their fields,
// issued at once; Centi also requires its three codes and cancels nothing.
TEST(NFEManager, CidadesComUsuarioESenhaCriamOProvedorDaFamilia)
{
    RegistrarNotasFiscaisEletronicas(ObterNFEManager());
    // One flag is enough for the two families: it selects the provider type, whether cancellation
    // exists and whether the service and CNAE codes are required.
    struct TLinha
    {
        const char16_t *ID, *Nome, *Frame;
        bool Centi;
    };
    const TLinha linhas[] = {
        {u"{96AF8C6D-13CF-41D7-B7B3-0901054D1E40}", u"Fernandópolis, SP", u"TFrameNFEIssWebConfig", false},
        {u"{EE57FDAD-F484-45A9-A294-7F9606146EC0}", u"José Bonifácio - SP", u"TFrameNFEIssWebConfig", false},
        {u"{606BC372-3FC3-4E0D-BF32-A7572AECD69E}", u"Águas Lindas de Goiás, GO", u"TFrameNFECentiConfig", true},
    };
    for (const TLinha& l : linhas) {
        const QString nome = QString::fromUtf16(l.Nome);
        SCOPED_TRACE(nome.toStdString());
        const TNFEBaseFactory& f = ObterNFEManager().Obter(QString::fromUtf16(l.ID));
        EXPECT_EQ(f.NomeCidade(), nome);
        EXPECT_EQ(f.FrameConfigClass(), QString::fromUtf16(l.Frame));
        const std::unique_ptr<TNFEBase> p = f.NFEClass()();
        // Each branch casts to its own class, so a provider of the other family gives a null
        // pointer and fails the check.
        EXPECT_TRUE(l.Centi ? dynamic_cast<TNFECenti*>(p.get()) != nullptr : dynamic_cast<TNFEIssWeb*>(p.get()) != nullptr);
        EXPECT_EQ(p->ObterSituacaoAposExportacao(), u"EM"_s);
        // IssWeb offers cancellation and Centi does not, hence the negated flag.
        EXPECT_EQ(p->PossuiCancelmento(), !l.Centi);
        const TNFEParametroConfig& c = p->Parametros();
        for (const char16_t* chave : {u"NFEWebServiceURL", u"NFEUsuario", u"NFESenha"})
            EXPECT_TRUE(c.GetParametro(QString::fromUtf16(chave)).Requerido) << QString::fromUtf16(chave).toStdString();
        // These two codes are required by Centi and optional for IssWeb; the activity code checked
        // after the loop is required by both.
        for (const char16_t* chave : {u"NFECodigoServico", u"NFECodigoCNAE"})
            EXPECT_EQ(c.GetParametro(QString::fromUtf16(chave)).Requerido, l.Centi) << QString::fromUtf16(chave).toStdString();
        EXPECT_TRUE(c.GetParametro(u"NFECodigoAtividade"_s).Requerido);
    }
}

// Caxias do Sul: the Infisc provider on the ABRASF page with the address, its return asked later
// ("AR"), no cancellation, the taker's withholding offered, the settings in their order.
TEST(NFEManager, CaxiasDoSulCriaOProvedorInfisc)
{
    RegistrarNotasFiscaisEletronicas(ObterNFEManager());
    const TNFEBaseFactory& f = ObterNFEManager().Obter(u"{B8CDF43D-7A92-4793-A1EB-42CFE4FAD047}"_s);
    EXPECT_EQ(f.NomeCidade(), u"Caxias Do Sul, RS"_s);
    EXPECT_EQ(f.FrameConfigClass(), u"TFrameNFEAbrasfConfigWebservice"_s);
    const std::unique_ptr<TNFEBase> p = f.NFEClass()();
    // The type is asserted first, because the expectations that follow make sense just for this
    // provider.
    ASSERT_NE(dynamic_cast<TNFEInfisc*>(p.get()), nullptr);
    EXPECT_EQ(p->ObterSituacaoAposExportacao(), u"AR"_s);
    EXPECT_FALSE(p->PossuiCancelmento());
    EXPECT_TRUE(p->ReterISS());
    EXPECT_TRUE(p->ExisteProcessamentoRetornoAutomatico());
    const TNFEParametroConfig& c = p->Parametros();
    // The engine's batch limit comes first in every catalogue.
    EXPECT_EQ(c.Chaves().join(u" "_s).toStdString(), "NFELimitePorLote NFENumeroUltimoLote NFECodigoCNAE NFESimplesNacional NFEAmbienteDeTeste NFECodigoServico "
                                        "NFECodigoAtividade NFEWebServiceURL NFEOutrasInformacoes NFEGeralIncentivoCultural NFERegime");
    // Collects the keys that are not required, in catalogue order. Five of the eleven are
    // optional, which leaves six that must be filled in: the last batch number, the Simples
    // Nacional choice, the test environment, the service and activity codes and the address.
    QStringList opcionais;
    for (const QString& k : c.Chaves())
        if (!c.GetParametro(k).Requerido)
            opcionais << k;
    EXPECT_EQ(opcionais.join(u" "_s).toStdString(), "NFELimitePorLote NFECodigoCNAE NFEOutrasInformacoes NFEGeralIncentivoCultural NFERegime");
}

TEST(NFSeEnderecos, TabelaArquivoEEntradaVazia)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(u"NFSeEnderecos.ini"_s);
    // The file does not exist yet at this point. The ABRASF namespace then comes from the built-in
    // table, while the Ginfes service has no entry there and raises a message naming the provider
    // and the key.
    NFSeEnderecos::DefinirArquivoIni(ini);
    EXPECT_EQ(NFSeEnderecos::Obter(u"ABRASF"_s, u"Namespace2.02"_s), u"http://www.abrasf.org.br/nfse.xsd"_s);
    EXPECT_EQ(falhaDe([] { NFSeEnderecos::Obter(u"Ginfes"_s, u"Servico"_s); }),
              u"Configuração do provedor Ginfes incompleta: Servico."_s);
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Ginfes]\r\nServico=https://127.0.0.1:4443/ginfes\r\n[ABRASF]\r\nNamespace2.02=urn:teste\r\n");
    // Closing writes the buffered text to disk; before that, the lookups below could read an
    // incomplete file.
    f.close();
    // The path is not set again after the file is created, so the lookup has to notice the new
    // content and not hold on to its earlier result.
    EXPECT_EQ(NFSeEnderecos::Obter(u"Ginfes"_s, u"Servico"_s), u"https://127.0.0.1:4443/ginfes"_s);
    EXPECT_EQ(NFSeEnderecos::Obter(u"ABRASF"_s, u"Namespace2.02"_s), u"urn:teste"_s);
    // Padrao ignores the file and still gives the built-in value, even though Obter now returns
    // the one from the INI.
    EXPECT_EQ(NFSeEnderecos::Padrao(u"ABRASF"_s, u"Namespace2.02"_s), u"http://www.abrasf.org.br/nfse.xsd"_s);
    // The path is shared by the process and points into a temporary folder that is deleted when
    // the test ends, so it is reset here.
    NFSeEnderecos::DefinirArquivoIni(QString());
}

} // namespace
