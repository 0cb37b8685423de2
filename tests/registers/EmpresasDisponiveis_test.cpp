/*
 * Checks which companies a user may see, how the current one is chosen, and the company records
 * behind them, against a logged-in test server with two demo companies. The fixture installs
 * TEmpresasDisponiveis as the provider behind TServicosCadastro and TTotalEmpresas, so some tests
 * ask those classes and expect the same answers. Rights are rewritten in memory on the shared
 * authorization module, and the current and remembered companies live in the shared parameter
 * manager. For that reason TearDown clears the services and puts both parameters back.
 */
#include "RegistersServerTest.h"

#include "data/AppRegistry.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "registers/EmpresaDataClient.h"
#include "registers/EmpresaDisponiveis.h"
#include "registers/EmpresaLookupDataClient.h"
#include "registers/PessoaDataClient.h"
#include "shell/AutorizacaoDataClient.h"
#include "forms/TotalEmpresas.h"
#include "shell/ServicosCadastro.h"
#include "shell/UsuarioAtual.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The two ids are in ascending order, A before B, which is the order the expected lists rely on.
const QString EmpresaA = u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s;
const QString EmpresaB = u"9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22"_s;
const QString PermissaoPessoas = u"b1c96ce9-2acd-438e-9f6c-d038bf6df411"_s;
const QString PermissaoOutra = u"0a0a0a0a-1111-4222-8333-444444444444"_s;

class EmpresasDisponiveis : public TLoggedInServerTest
{
protected:
    void SetUp() override
    {
        TLoggedInServerTest::SetUp();
        // A skip in the base SetUp returns from that method alone, so this one has to stop by
        // itself.
        if (IsSkipped())
            return;
        TParamManager& p = GetParamManager();
        // Registered when absent, since the parameter manager outlives the test and may already
        // hold the name.
        if (!p.HasParam(u"UserCompany"_s))
            p.RegisterParam(u"UserCompany"_s, QString(), TParamSystemScope::ssUser, TParamPersistenceScope::psSession);
        m_empresaAntes = p.CompanyID();
        m_lembradaAntes = p.GetParamValue(u"UserCompany"_s);
        TEmpresasDisponiveis::Instalar();
        registrarUsuarioDemo(connection());
    }
    void TearDown() override
    {
        // TearDown runs after a skip too, and then the saved values were not read, so restoring
        // them would write empty ones.
        if (IsSkipped())
            return;
        TServicosCadastro::Limpar();
        TTotalEmpresas::SetProvedor({});
        // Drops the authorization module, whose rows and full access flag a test may have
        // replaced.
        LiberarDmAutorizacao();
        GetParamManager().SetParamValue(u"UserCompany"_s, m_lembradaAntes);
        GetParamManager().SetCompanyID(m_empresaAntes);
    }
    // The user's rights rows replaced, in memory, by rows of these companies (empty: every one).
    static void direitosEmMemoria(const QStringList& empresas, const QString& direito = PermissaoPessoas)
    {
        TDmAutorizacao& d = DmAutorizacao();
        // The user id and the flag come first: with full access still on, the user would see both
        // companies whatever the rows say.
        const QString eu = d.UsuarioID();
        d.SetFullAccess(false);
        TQueryDataSet& ds = d.cdsDireitos();
        while (!ds.IsEmpty()) {
            ds.First();
            ds.Delete();
        }
        for (const QString& e : empresas) {
            ds.Append();
            ds.FieldByName(u"USUARIO_ID"_s).setAsString(eu);
            // The column stays null for an empty id, which is how a right that is not tied to a
            // company is stored.
            if (!e.isEmpty())
                ds.FieldByName(u"EMPRESA_ID"_s).setAsString(e);
            ds.FieldByName(u"DIREITO_ID"_s).setAsString(direito);
            ds.FieldByName(u"ACESSO_TOTAL"_s).setAsString(u"0"_s);
            ds.Post();
        }
        // The new rows become the unchanged state, so they do not stay in the dataset as pending
        // changes.
        ds.MergeChangeLog();
        // The rights are indexed again as after a refresh.
        if (ds.AfterRefresh)
            ds.AfterRefresh(ds);
    }
    QVariant m_empresaAntes, m_lembradaAntes;
};

TEST_F(EmpresasDisponiveis, AcessoTotalVeTodasComNomesEAInterfaceRegistrada)
{
    ASSERT_TRUE(DmAutorizacao().FullAccess());
    EXPECT_EQ(TEmpresasDisponiveis::ListaMenu(), (QStringList{EmpresaA, EmpresaB}));
    EXPECT_EQ(TServicosCadastro::TotalEmpresas(), 2);
    EXPECT_EQ(TTotalEmpresas::TotalEmpresas(), 2) << "the lists' count";
    EXPECT_EQ(TEmpresasDisponiveis::Nomes(), (QStringList{u"Agência Central"_s, u"Filial Praia"_s}));
    // The name lookup ignores letter case, and an unknown id gives an empty name instead of an
    // exception.
    EXPECT_EQ(TEmpresasDisponiveis::Nome(EmpresaB.toUpper()), u"Filial Praia"_s);
    EXPECT_EQ(TEmpresasDisponiveis::Nome(u"00000000-0000-0000-0000-000000000000"_s), QString());
    EXPECT_EQ(TEmpresasDisponiveis::Lista(PermissaoPessoas), (QStringList{EmpresaA, EmpresaB}));
    // An empty permission id is a programming error here, not a request for all companies.
    EXPECT_THROW(TEmpresasDisponiveis::Lista(QString()), EAssertionFailed);
    auto intf = TAppRegistry::Instance().TryGet<IEmpresaDisponiveis>(QString::fromLatin1(IEmpresaDisponiveis::IID));
    ASSERT_TRUE(intf);
    EXPECT_TRUE(intf->Disponivel(EmpresaA));
    EXPECT_FALSE(intf->Disponivel(u"00000000-0000-0000-0000-000000000000"_s));
    // The user's own name, from the person record made with the user.
    EXPECT_FALSE(TServicosCadastro::NomeUsuario().isEmpty());
}

TEST_F(EmpresasDisponiveis, ListaMenuPelosDireitosDoUsuario)
{
    // Several rows per company: each company once, in id order.
    direitosEmMemoria({EmpresaB, EmpresaA, EmpresaB, EmpresaA});
    EXPECT_EQ(TEmpresasDisponiveis::EmpresasQueTemAlgumDireito().size(), 4) << "duplicates stay in the raw list";
    EXPECT_EQ(TEmpresasDisponiveis::ListaMenu(), (QStringList{EmpresaA, EmpresaB}));
    EXPECT_FALSE(TEmpresasDisponiveis::PossuiDireitoSemEmpresa());

    direitosEmMemoria({EmpresaB});
    EXPECT_EQ(TEmpresasDisponiveis::ListaMenu(), (QStringList{EmpresaB}));
    EXPECT_TRUE(TTotalEmpresas::EmpresaUnica());
    EXPECT_EQ(TEmpresasDisponiveis::Lista(PermissaoPessoas), (QStringList{EmpresaB}));
    // Available in general, not for the permission.
    EXPECT_TRUE(TEmpresasDisponiveis().Disponivel(EmpresaA));
    EXPECT_FALSE(TEmpresasDisponiveis::Disponivel(PermissaoPessoas, EmpresaA));
    EXPECT_TRUE(TEmpresasDisponiveis::Disponivel(PermissaoPessoas, EmpresaB));
    EXPECT_EQ(TEmpresasDisponiveis::ObterIDPrimeiraEmpresa(PermissaoPessoas), EmpresaB);
    // No row carries this permission, so there is no first company and the result is an empty
    // string.
    EXPECT_EQ(TEmpresasDisponiveis::ObterIDPrimeiraEmpresa(PermissaoOutra), QString());

    // A right without a company opens every company.
    direitosEmMemoria({QString()});
    EXPECT_TRUE(TEmpresasDisponiveis::PossuiDireitoSemEmpresa());
    EXPECT_EQ(TEmpresasDisponiveis::ListaMenu(), (QStringList{EmpresaA, EmpresaB}));
    EXPECT_EQ(TEmpresasDisponiveis::Lista(PermissaoPessoas), (QStringList{EmpresaA, EmpresaB}));
}

TEST_F(EmpresasDisponiveis, EmpresaAtualEALembradaQuandoDaListaSenaoAPrimeira)
{
    // The remembered company is kept when it matches a list entry exactly; otherwise the first
    // entry, A, is taken. Either way UserCompany is rewritten with the company chosen.
    struct
    {
        QString lembrada, atual;
    } casos[] = {
        {EmpresaB, EmpresaB},
        // Another letter case is another text: not kept.
        {EmpresaB.toUpper(), EmpresaA},
        {u"00000000-0000-0000-0000-000000000000"_s, EmpresaA},
        {QString(), EmpresaA},
    };
    TParamManager& p = GetParamManager();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.lembrada.toStdString());
        p.SetParamValue(u"UserCompany"_s, c.lembrada);
        TEmpresasDisponiveis::DefinirEmpresaAtual(TEmpresasDisponiveis::ListaMenu());
        EXPECT_EQ(p.CompanyID().toString(), c.atual);
        EXPECT_EQ(p.GetParamValue(u"UserCompany"_s).toString(), c.atual);
        EXPECT_EQ(TEmpresasDisponiveis::NomeEmpresaAtual(), c.atual == EmpresaA ? u"Agência Central"_s : u"Filial Praia"_s);
    }
    // An empty list changes nothing.
    p.SetParamValue(u"UserCompany"_s, EmpresaB);
    TEmpresasDisponiveis::DefinirEmpresaAtual({});
    // A is still current from the last case of the loop, and B was remembered just before the
    // call; both staying put shows that neither parameter was written.
    EXPECT_EQ(p.CompanyID().toString(), EmpresaA);
    EXPECT_EQ(p.GetParamValue(u"UserCompany"_s).toString(), EmpresaB);
    p.SetCompanyID(QString());
    EXPECT_EQ(TEmpresasDisponiveis::NomeEmpresaAtual(), QString());
}

TEST_F(EmpresasDisponiveis, RegistroDaEmpresaAtivaEDesativa)
{
    std::unique_ptr<TDmEmpresaClient> dm(TCustomDM::Criar<TDmEmpresaClient>());
    dm->AbrirEmpresasAtivas();
    // Puts the cursor on company A, the row that DesativarEmpresa then acts on.
    ASSERT_TRUE(dm->cds->Locate(u"EMPRESA_ID"_s, EmpresaA));
    GetParamManager().SetCompanyID(EmpresaA);
    try {
        dm->DesativarEmpresa();
        ADD_FAILURE() << "the current company was switched off";
    } catch (const EValidationError& e) {
        EXPECT_EQ(e.message(), u"Não é possível desativar a empresa que você está logado no momento."_s);
    }
    EXPECT_EQ(dm->ATIVA->AsString(), u"1"_s);
    // The refusal comes before the row is edited, so no change is left pending after the
    // exception.
    EXPECT_EQ(dm->cds->ChangeCount(), 0);
    // With B as the current company the same call on the same row is accepted.
    GetParamManager().SetCompanyID(EmpresaB);
    dm->DesativarEmpresa();
    EXPECT_EQ(dm->ATIVA->AsString(), u"0"_s);
    dm->cds->CancelUpdates();

    // An empty detail gets the company row.
    std::unique_ptr<TDmEmpresaClient> vazio(TCustomDM::Criar<TDmEmpresaClient>());
    vazio->DesativarEmpresa();
    vazio->AtivarEmpresa();
    // The first call adds the row and the second reuses it, so switching off and on again leaves
    // one record.
    EXPECT_EQ(vazio->cds->RecordCount(), 1);
    EXPECT_EQ(vazio->ATIVA->AsString(), u"1"_s);
}

TEST_F(EmpresasDisponiveis, LookupEPessoasDasEmpresasComLogos)
{
    auto* lookup = GetLookup().Obter<TDmEmpresaLookupClient>();
    // Frees the company persons held from earlier use, so the checks below work on a new fetch;
    // the call at the end leaves none behind.
    TDmEmpresaLookupClient::LiberarPessoas();
    ASSERT_EQ(lookup->cds->RecordCount(), 2);
    lookup->SelecionarEmpresa(EmpresaB);
    EXPECT_EQ(lookup->NOME->AsString(), u"Filial Praia"_s);
    EXPECT_ANY_THROW(lookup->SelecionarEmpresa(u"00000000-0000-0000-0000-000000000000"_s));
    TDmPessoaClient* pessoa = TDmEmpresaLookupClient::Pessoa(EmpresaA);
    ASSERT_TRUE(pessoa);
    // A company and its person record share the same id.
    EXPECT_EQ(pessoa->PESSOA_ID->AsString(), EmpresaA);
    EXPECT_EQ(pessoa->NOME->AsString(), u"Agência Central"_s);
    EXPECT_TRUE(pessoa->IsPessoaJuridica());
    EXPECT_TRUE(pessoa->cdsImagem->Active()) << "the logos come in one fetch";
    EXPECT_EQ(TDmEmpresaLookupClient::Pessoa(EmpresaB)->NOME->AsString(), u"Filial Praia"_s);
    EXPECT_ANY_THROW(TDmEmpresaLookupClient::Pessoa(u"00000000-0000-0000-0000-000000000000"_s));
    // The analytics read the company's person, logo included.
    const auto dados = TServicosCadastro::PessoaEmpresa(EmpresaA);
    ASSERT_TRUE(dados);
    EXPECT_EQ(dados->Nome, u"Agência Central"_s);
    EXPECT_TRUE(dados->PossuiImagem);
    // An unknown company gives an empty result here, where Pessoa above raises.
    EXPECT_FALSE(TServicosCadastro::PessoaEmpresa(u"00000000-0000-0000-0000-000000000000"_s));
    TDmEmpresaLookupClient::LiberarPessoas();
}

} // namespace
