/*
 * Checks the session's company list, names and current company, asked through TServicosCadastro
 * after TEmpresasSessao has been installed as its provider. The fixture forgets what the session
 * class holds before installing it and again at the end, so each test starts from a new load. The
 * current and remembered companies are kept in the shared parameter manager, which is why they are
 * saved in SetUp and written back in TearDown.
 */
#include "RegistersServerTest.h"

#include "data/ParamManager.h"
#include "registers/EmpresasSessao.h"
#include "shell/AutorizacaoDataClient.h"
#include "shell/ServicosCadastro.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString SessaoEmpresaA = u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s;
const QString SessaoEmpresaB = u"9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22"_s;

class EmpresasSessao : public TLoggedInServerTest
{
protected:
    void SetUp() override
    {
        TLoggedInServerTest::SetUp();
        if (IsSkipped())
            return;
        TParamManager& p = GetParamManager();
        if (!p.HasParam(u"UserCompany"_s))
            p.RegisterParam(u"UserCompany"_s, QString(), TParamSystemScope::ssUser, TParamPersistenceScope::psSession);
        m_empresaAntes = p.CompanyID();
        m_lembradaAntes = p.GetParamValue(u"UserCompany"_s);
        // Forgetting comes before installing, so that companies loaded by an earlier test are not
        // served to this one.
        TEmpresasSessao::Esquecer();
        TEmpresasSessao::Instalar();
    }
    void TearDown() override
    {
        // Nothing was saved or installed when the base setup skipped, so there is nothing to undo.
        if (IsSkipped())
            return;
        TServicosCadastro::Limpar();
        TEmpresasSessao::Esquecer();
        GetParamManager().SetParamValue(u"UserCompany"_s, m_lembradaAntes);
        GetParamManager().SetCompanyID(m_empresaAntes);
    }
    QVariant m_empresaAntes, m_lembradaAntes;
};

TEST_F(EmpresasSessao, AcessoTotalVeTodasAsEmpresasComSeusNomesEONomeDoUsuario)
{
    ASSERT_TRUE(DmAutorizacao().FullAccess());
    EXPECT_EQ(TServicosCadastro::ListaMenu(), (QStringList{SessaoEmpresaA, SessaoEmpresaB}));
    EXPECT_EQ(TServicosCadastro::TotalEmpresas(), 2);
    EXPECT_EQ(TServicosCadastro::NomesEmpresas(), (QStringList{u"Agência Central"_s, u"Filial Praia"_s}));
    EXPECT_EQ(TServicosCadastro::NomeEmpresa(SessaoEmpresaB.toUpper()), u"Filial Praia"_s);
    EXPECT_EQ(TServicosCadastro::NomeEmpresa(u"00000000-0000-0000-0000-000000000000"_s), QString());
    // The user's person record, made with the user.
    EXPECT_EQ(TServicosCadastro::NomeUsuario(),
              valorDemo("SELECT nome FROM pessoa WHERE pessoa_id = '" + LocalTestServer::instance().demoUserId().toUtf8() + "'"));
    EXPECT_FALSE(TServicosCadastro::NomeUsuario().isEmpty());
}

TEST_F(EmpresasSessao, EmpresaAtualEALembradaQuandoDaListaSenaoAPrimeira)
{
    // Letter case is ignored when looking for the remembered company, and the list's own spelling
    // is what gets set: B in upper case makes the lower-case B current. An id outside the list or
    // an empty one falls back to the first entry.
    struct
    {
        QString lembrada, atual;
    } casos[] = {
        {SessaoEmpresaB, SessaoEmpresaB},
        {SessaoEmpresaB.toUpper(), SessaoEmpresaB},
        {u"00000000-0000-0000-0000-000000000000"_s, SessaoEmpresaA},
        {QString(), SessaoEmpresaA},
    };
    TParamManager& p = GetParamManager();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.lembrada.toStdString());
        p.SetParamValue(u"UserCompany"_s, c.lembrada);
        TServicosCadastro::DefinirEmpresaAtual(TServicosCadastro::ListaMenu());
        EXPECT_EQ(p.CompanyID().toString(), c.atual);
        EXPECT_EQ(TServicosCadastro::NomeEmpresaAtual(), c.atual == SessaoEmpresaA ? u"Agência Central"_s : u"Filial Praia"_s);
    }
    // An empty list changes nothing.
    TServicosCadastro::DefinirEmpresaAtual({});
    // A is left over from the last case of the loop, so the empty list kept the current company.
    EXPECT_EQ(p.CompanyID().toString(), SessaoEmpresaA);
}

} // namespace
