/*
 * Tries the salesperson data module first in memory, where filters, rows added for missing people,
 * deactivation and validation need no server, and then against the demo server, where the
 * salesperson is saved as the detail of a person. The in-memory tests start from three rows merged
 * as already saved, which lets later checks tell a new row from an old one. The server tests
 * insert the person by SQL, read it into a master dataset with the module's dataset under it, and
 * save through that master, since salesperson and person share one id.
 */
#include "RegistersServerTest.h"

#include "data/AppRegistry.h"
#include "data/QueryDataSet.h"
#include "data/UsuarioAtualIntf.h"
#include "data/SQLUtils.h"
#include "registers/DmVendedor.h"
#include "support/AutorizacaoFalsa.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Pads n with zeros to twelve decimal digits, so the text keeps the 36 characters of a GUID: 5
// ends in 000000000005. The same n gives the same id, which lets a test name a row by its number.
QString guidVendedor(int n) { return u"00000000-0000-4000-9000-%1"_s.arg(n, 12, 10, QLatin1Char('0')); }

// New rows name who registered them: a stand-in user until a test logs in.
class TUsuarioVendedorTeste : public IUsuarioAtual
{
public:
    TDadosUsuario Dados() override { return {u"00000000-0000-4000-9000-000000000000"_s, u"teste"_s, QString()}; }
};

// Salespeople in memory: 1 and 3 active, 2 inactive, as saved.
std::unique_ptr<TDmVendedor> vendedoresEmMemoria()
{
    // The registry outlives a single test, so a user already registered there is kept and a second
    // call adds nothing.
    if (!TAppRegistry::Instance().TryGet<IUsuarioAtual>(QString::fromLatin1(IUsuarioAtual::IID)))
        TAppRegistry::Instance().Add<IUsuarioAtual>(std::make_shared<TUsuarioVendedorTeste>());
    std::unique_ptr<TDmVendedor> dm(TCustomDM::Criar<TDmVendedor>());
    dm->setAutorizacao(std::make_shared<TAutorizacaoFalsa>());
    dm->cds->OpenEmpty();
    for (const auto& [n, nome, ativo] : {std::tuple{1, u"Ana"_s, true}, std::tuple{2, u"Bruno"_s, false}, std::tuple{3, u"Carla"_s, true}}) {
        dm->cds->Append();
        dm->VENDEDOR_ID->setAsString(guidVendedor(n));
        dm->NOME->setAsString(nome);
        dm->ATIVO->setAsBoolean(ativo);
        dm->cds->Post();
    }
    // Turns the three inserts into saved rows. Without it the change count would start above zero,
    // and Desativar would meet rows still new to the session, which it removes instead of marking
    // inactive.
    dm->cds->MergeChangeLog();
    return dm;
}

// Walks the rows that the current filter lets through, in dataset order, and leaves the cursor at
// the end. A caller that needs a certain row afterwards has to locate it.
QStringList nomesVisiveis(TDmVendedor& dm)
{
    QStringList nomes;
    for (dm.cds->First(); !dm.cds->Eof(); dm.cds->Next())
        nomes << dm.NOME->AsString();
    return nomes;
}

TEST(Vendedor, SituacaoInativosExcluidosEDescricao)
{
    auto dm = vendedoresEmMemoria();
    dm->FiltrarSituacao(TSituacaoVendedor::svAtivo);
    EXPECT_EQ(nomesVisiveis(*dm), (QStringList{u"Ana"_s, u"Carla"_s}));

    // An active one changes nothing; the inactive one shows among the active.
    dm->AdicionarVendedorInativo(guidVendedor(1));
    EXPECT_EQ(dm->cds->ChangeCount(), 0);
    EXPECT_EQ(nomesVisiveis(*dm), (QStringList{u"Ana"_s, u"Carla"_s})) << "back to the active filter";
    dm->AdicionarVendedorInativo(guidVendedor(2));
    EXPECT_EQ(nomesVisiveis(*dm), (QStringList{u"Ana"_s, u"Bruno"_s, u"Carla"_s}));

    // Id 3 is already there, so the other name is ignored. Id 4 is absent and gets a row with the
    // name given, while an empty id is refused by an assertion.
    dm->AdicionarVendedorExcluido(guidVendedor(3), u"Outro nome"_s);
    EXPECT_EQ(nomesVisiveis(*dm), (QStringList{u"Ana"_s, u"Bruno"_s, u"Carla"_s})) << "present: nothing";
    dm->AdicionarVendedorExcluido(guidVendedor(4), u"Diego"_s);
    EXPECT_EQ(nomesVisiveis(*dm), (QStringList{u"Ana"_s, u"Bruno"_s, u"Carla"_s, u"Diego"_s}));
    EXPECT_THROW(dm->AdicionarVendedorExcluido(QString(), u"X"_s), EAssertionFailed);

    // The suffix goes once, however often the names are described.
    auto outro = vendedoresEmMemoria();
    outro->AdicionarDescricaoSituacao();
    outro->AdicionarDescricaoSituacao();
    EXPECT_EQ(nomesVisiveis(*outro), (QStringList{u"Ana"_s, u"Bruno (inativo)"_s, u"Carla"_s}));
}

TEST(Vendedor, DesativarUmNovoORemoveEAPessoaNaoMuda)
{
    auto dm = vendedoresEmMemoria();
    // With an id given, Novo needs no master. It takes the count from 3 to 4 and Desativar brings
    // it back to 3.
    dm->Novo(guidVendedor(5));
    EXPECT_TRUE(dm->ATIVO->AsBoolean());
    dm->Desativar();
    EXPECT_EQ(dm->cds->RecordCount(), 3) << "added in this session: removed";
    EXPECT_FALSE(dm->cds->Locate(u"VENDEDOR_ID"_s, guidVendedor(5)));

    // Desativar works on the current row, so the cursor must first stand on a saved one. That row
    // stays in the dataset and only its ATIVO changes.
    ASSERT_TRUE(dm->cds->Locate(u"VENDEDOR_ID"_s, guidVendedor(1)));
    dm->Desativar();
    EXPECT_EQ(dm->cds->RecordCount(), 3);
    EXPECT_FALSE(dm->ATIVO->AsBoolean());
    dm->Ativar();
    EXPECT_TRUE(dm->ATIVO->AsBoolean());

    // The edit buffer takes the new id and the refusal comes at Post. Cancel then drops the
    // pending edit, so the Novo that follows fails for its own reason.
    dm->cds->Edit();
    dm->VENDEDOR_ID->setAsString(guidVendedor(9));
    try {
        dm->cds->Post();
        FAIL() << "the person of a salesperson changed";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Não é possível alterar a pessoa de um vendedor."_s);
    }
    dm->cds->Cancel();
    EXPECT_THROW(dm->Novo(), EAssertionFailed) << "not the detail of a person";
}

class VendedorServidor : public TLoggedInServerTest
{
protected:
    void SetUp() override
    {
        TLoggedInServerTest::SetUp();
        // A skip in the base SetUp returns only from there, so it has to be asked for here before
        // the connection is used.
        if (IsSkipped())
            return;
        registrarUsuarioDemo(connection());
    }
    // The salesperson as the detail of its person, read into pessoas.
    static std::unique_ptr<TDmVendedor> detalheDaPessoa(TQueryDataSet& pessoas, const QString& pessoa)
    {
        pessoas.setProviderName(u"dspPessoa"_s);
        TField* id = pessoas.CreateField(u"PESSOA_ID"_s, TFieldType::ftFixedChar, 36);
        pessoas.CreateField(u"NOME"_s, TFieldType::ftString, 50);
        pessoas.setPKField(id);
        std::unique_ptr<TDmVendedor> dm(TCustomDM::Criar<TDmVendedor>());
        // The link on VENDEDOR_ID is made before the person is read, because FetchDetails can fill
        // only details already attached.
        pessoas.AddDetail(dm->cds, dm->VENDEDOR_ID);
        pessoas.GetRecordByPK(pessoa);
        pessoas.FetchDetails();
        return dm;
    }
};

TEST_F(VendedorServidor, VendedorDaPessoaGravadoUmaVez)
{
    const QString nome = nomeUnico("Vendedora");
    const QString pessoa = valorDemo("INSERT INTO pessoa (nome, tipo) VALUES (" + TSQLUtils::FormatarTexto(nome).toUtf8() +
                                     ", 'F') RETURNING pessoa_id");
    TQueryDataSet pessoas;
    std::unique_ptr<TDmVendedor> dm = detalheDaPessoa(pessoas, pessoa);
    // Without an argument Novo takes the id from the master's current person. The update is
    // applied through the master, which carries the detail's new row along.
    EXPECT_EQ(dm->Novo(), pessoa);
    ASSERT_EQ(pessoas.ApplyUpdates(0), 0);
    EXPECT_EQ(valorDemo("SELECT ativo::text || ' ' || cadastrado_por FROM vendedor WHERE vendedor_id = '" + pessoa.toUtf8() + "'"),
              u"true "_s + LocalTestServer::instance().demoUserId());

    // The lookup reads the person's name; a second salesperson of the person is refused.
    std::unique_ptr<TDmVendedor> lookup(TCustomDM::Criar<TDmVendedor>());
    lookup->OpenLookups();
    ASSERT_TRUE(lookup->cds->Locate(u"VENDEDOR_ID"_s, pessoa));
    EXPECT_EQ(lookup->NOME->AsString(), nome);
    // This module has no master, so the id is passed in. The duplicate is accepted locally and
    // refused only when applied, which is why Novo stands outside the try.
    lookup->Novo(pessoa);
    try {
        lookup->cds->ApplyUpdates(0);
        FAIL() << "a second salesperson of the person was saved";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Vendedor já cadastrado."_s);
    }
}

// A salesperson just saved is changed at once through the same detail: the record holds what the
// server stamped on it, so the change is not refused as made by another user.
TEST_F(VendedorServidor, VendedorNovoAlteradoEmSeguida)
{
    const QString pessoa = valorDemo("INSERT INTO pessoa (nome, tipo) VALUES (" +
                                     TSQLUtils::FormatarTexto(nomeUnico("Vendedor revisto")).toUtf8() +
                                     ", 'F') RETURNING pessoa_id");
    TQueryDataSet pessoas;
    std::unique_ptr<TDmVendedor> dm = detalheDaPessoa(pessoas, pessoa);
    dm->Novo();
    ASSERT_EQ(pessoas.ApplyUpdates(0), 0);
    // Nothing is read again between the two updates: the edit starts from the record as the first
    // one left it.
    dm->cds->Edit();
    dm->ATIVO->setAsBoolean(false);
    dm->cds->Post();
    EXPECT_NO_THROW(EXPECT_EQ(pessoas.ApplyUpdates(0), 0));
    EXPECT_EQ(valorDemo("SELECT ativo::text FROM vendedor WHERE vendedor_id = '" + pessoa.toUtf8() + "'"), u"false"_s);
}

} // namespace
