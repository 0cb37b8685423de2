// The Lemontech descriptor: its values, its extra configuration fields and its place in the
// integration registry after the suppliers' start-up.
#include "data/ParamManager.h"
#include "imports/IntegracaoManager.h"
#include "suppliers/LemontechIntegracao.h"
#include "suppliers/RegistrarSuppliers.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(LemontechIntegracao, DescritorCamposERegistro)
{
    // The values come from construction alone: this object is never registered, so nothing checked
    // on it depends on the start-up.
    const TLemontechIntegracao d;
    EXPECT_EQ(d.FornecedorID(), u"002a2245-2df1-4f18-9edb-9509d9238b7c"_s);
    EXPECT_EQ(d.Fornecedor->CNPJ, u"12615075000328"_s);
    EXPECT_EQ(d.Nome(), u"Lemontech"_s);
    EXPECT_EQ(d.FormClass, u"TFormLemontechIntegracaoVendaCon"_s);
    EXPECT_EQ(d.DmIntegracaoClass, u"TDmLemontechIntegracao"_s);
    EXPECT_EQ(d.Importacao.ConsultaVendas.URIAjuda, u"455-integracao-lemontech"_s);
    EXPECT_EQ(d.TelaCadastroIntegracao.URIAjuda, u"455-integracao-lemontech"_s);
    EXPECT_TRUE(d.Importacao.AutenticacaoPorUsuario);
    EXPECT_EQ(d.TelaCadastroUsuario.UsuarioDescricao, u"Usuário"_s);
    EXPECT_EQ(d.InformacaoFaltanteIntegracao(), QString());
    // ASSERT because the two index accesses below would read past the end if a field were missing.
    ASSERT_EQ(d.TelaCadastroIntegracao.CamposAdicionais.size(), 2u);
    const TCampoAdicional& url = d.TelaCadastroIntegracao.CamposAdicionais[0];
    EXPECT_EQ(url.Nome, u"url_ws"_s);
    EXPECT_EQ(url.Descricao, u"URL Webservice"_s);
    // Just the scheme and the path are pinned, so the host between them can change without
    // touching this test.
    EXPECT_TRUE(url.ValorPadrao.startsWith(u"https://"_s));
    EXPECT_TRUE(url.ValorPadrao.endsWith(u"/wsselfbooking/WsSelfBookingService"_s));
    const TCampoAdicional& chave = d.TelaCadastroIntegracao.CamposAdicionais[1];
    EXPECT_EQ(chave.Nome, u"api_key"_s);
    EXPECT_EQ(chave.Descricao, u"API Key"_s);
    EXPECT_EQ(chave.ValorPadrao, QString());
    EXPECT_EQ(chave.Tipo, TTipoCampo::tcTexto);

    // Registered once, whatever the number of start-ups.
    TParamManager params;
    RegistrarSuppliers(params);
    TIntegracaoZinvo* registrado = TIntegracaoManager::Instance().Item(u"002a2245-2df1-4f18-9edb-9509d9238b7c"_s);
    // The cast gives null both for an ID that found nothing and for an entry of another class, so
    // one assertion covers the two.
    ASSERT_NE(dynamic_cast<TLemontechIntegracao*>(registrado), nullptr);
    RegistrarSuppliers(params);
    // Addresses are compared, not values: a second start-up that replaced the entry by an equal
    // new object would fail here, and a pointer taken earlier would no longer be the current
    // entry.
    EXPECT_EQ(TIntegracaoManager::Instance().Item(u"002a2245-2df1-4f18-9edb-9509d9238b7c"_s), registrado);
    EXPECT_TRUE(TIntegracaoManager::Instance().FornecedoresComAutenticacaoPorUsuario().contains(
        u"002a2245-2df1-4f18-9edb-9509d9238b7c"_s));
}
