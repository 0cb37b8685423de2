/*
 * Pins the permission sets the catalogue builds: their ids, captions, "id=text" lines, messages
 * and order. Sets are made by class name through TPermissionCatalogue::Criar, whose second
 * argument switches between automatic and manual supplier invoicing. The last test registers the
 * whole catalogue in a manager, then checks the totals, the messages passed on and the entries
 * found by data module. Ids and texts are compared as literals, so changing one in the catalogue
 * must be matched here.
 */
#include "shell/DataModulePermissionManager.h"
#include "shell/EntityModulePermission.h"
#include "shell/ModulePermissionManager.h"
#include "shell/PermissionCatalogue.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Creates a set and names the class in the failure when there is none. EXPECT is used because the
// ASSERT macros need a function returning void, so null can still reach the caller.
std::unique_ptr<TModulePermission> criar(const QString& classe, bool automatica = false)
{
    auto s = TPermissionCatalogue::Criar(classe, automatica);
    EXPECT_NE(s, nullptr) << classe.toStdString();
    return s;
}

TEST(PermissionCatalogue, ConjuntosComIdsCaptionsEQuantidades)
{
    // Where linhas is a sum, the first number counts the standard lines and the second the set's
    // own. Sales has 6 standard ones (edit, restore, delete, export, print, log) and 32 of its
    // own, 38 in all; persons have 5, lacking restore.
    const struct
    {
        QString classe, modulo, caption;
        int linhas, mensagens;
        // Whether the set must be a TEntityModulePermission, checked on the runtime type and not
        // on the class name.
        bool entidade;
    } casos[] = {
        {u"TVendaPermissionModule"_s, u"86847829-6ac9-4fbc-84d5-ef0093dee800"_s, u"Vendas"_s, 6 + 32, 15, true},
        {u"TPessoaPermissionModule"_s, u"b1c96ce9-2acd-438e-9f6c-d038bf6df411"_s, u"Pessoas"_s, 5 + 15, 6, true},
        {u"TFinanceiroPermissionModule"_s, u"368984f6-14da-4b88-b81d-baea6550734c"_s, u"Contas a Pagar/Receber"_s, 6 + 12, 8, true},
        {u"TContaPermissionModule"_s, u"ab65687f-e64e-406c-946f-ec3f9d922861"_s, u"Contas e Cartões"_s, 5 + 1, 0, true},
        {u"TGrupoUsuarioPermissionModule"_s, u"35edd3ed-f380-41ff-b97b-9872fc365d66"_s, u"Permissões de Acesso"_s, 1, 0, true},
        {u"TMoedaPermissionModule"_s, u"1eb6fc40-59f4-4fe1-a11e-5d0ea133d18c"_s, u"Moedas"_s, 2, 0, true},
        {u"TTransferenciaPermissionModule"_s, u"b906f734-15f2-4821-8bd9-c0dd9296729d"_s, u"Transferência entre Contas"_s, 3 + 2, 2, false},
        {u"TFaturaClientePermissionModule"_s, u"a594caf2-c47e-4f02-926f-4728068eaa88"_s, u"Fatura Cliente"_s, 3, 2, false},
        {u"TCartaoPassagemExportacaoPermissionModule"_s, u"2153f106-cb33-4b3a-91a6-1a430b49de55"_s, u"Exportação Cartão Passagem"_s, 2, 0, false},
        {u"TVendasPorEmpresaPermissionModule"_s, u"69e4793d-d48f-4211-81a6-898569a71f3d"_s, u"Vendas Por Empresa"_s, 1, 0, false},
        {u"TVendedorPermissionModule"_s, u"f111b295-8cff-4bb5-9c1d-c098e792f6c6"_s, u"Vendedores"_s, 5, 0, true},
    };
    for (const auto& c : casos) {
        // Adds the class name to each failure in the loop, since the line number alone would not
        // tell the rows apart.
        SCOPED_TRACE(c.classe.toStdString());
        auto s = criar(c.classe);
        // Stops the test here, because the checks below dereference the pointer.
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->ClassName(), c.classe);
        EXPECT_EQ(s->ModuleID(), c.modulo);
        EXPECT_EQ(s->MenuCaption(), c.caption);
        EXPECT_EQ(s->Permissions().size(), c.linhas);
        EXPECT_EQ(s->Messages().size(), c.mensagens);
        EXPECT_EQ(dynamic_cast<TEntityModulePermission*>(s.get()) != nullptr, c.entidade);
    }
    // The same 64 is expected from the manager after registration, so adding a set means changing
    // both places.
    EXPECT_EQ(TPermissionCatalogue::Count(), 64);
    const QStringList nomes = TPermissionCatalogue::ClassNames();
    // Order is part of the contract: the first, thirteenth (index 12) and last names are fixed.
    EXPECT_EQ(nomes.first(), u"TVendaPermissionModule"_s);
    EXPECT_EQ(nomes[12], u"TFaturaFornecedorPermissionModule"_s);
    EXPECT_EQ(nomes.last(), u"TVendedorPermissionModule"_s);
    // Calls the catalogue directly, as criar would report the expected null as a failure.
    EXPECT_EQ(TPermissionCatalogue::Criar(u"TNaoExistePermissionModule"_s, false), nullptr);
}

TEST(PermissionCatalogue, PermissoesPadraoEProprias)
{
    // Sales: edit, restore, delete, then export, print, change log, then its own.
    auto venda = criar(u"TVendaPermissionModule"_s);
    // A reference into the set, valid only as long as venda lives.
    const QStringList& v = venda->Permissions();
    // Seven lines: the six standard ones in their fixed order, then the first of the module's own.
    EXPECT_EQ(v.mid(0, 7), (QStringList{
        u"8d1c9efd-4ca0-45e2-98fc-2a2133772d6e=Editar"_s, u"ed3d9b42-2adf-449f-a60b-b990695e3ad9=Restaurar"_s,
        u"0fe2afb4-e6be-4b0f-b6df-fa8149083321=Excluir"_s, u"c08ea1a7-4d31-46d0-afd0-dfaaffc42199=Exportar Dados"_s,
        u"b91d92a2-263f-4425-9558-7fc2b4993831=Imprimir Consulta"_s,
        u"86aaf7a5-92e4-41d3-80cd-9b092fe3ad27=Visualizar Log"_s, u"5626dbae-27c3-41c8-a56f-eacd48bd7671=Fechar venda"_s}));
    // Valor finds the text after "=" by the id before it, so this check does not depend on the
    // line's place.
    EXPECT_EQ(TModulePermission::Valor(venda->Messages(), u"203b17e7-eff1-44da-b979-df24c3db80e0"_s),
              u"Você não tem permissão para restaurar anexos."_s);
    EXPECT_EQ(v.last(), u"d4f35db1-4326-448d-8c53-0c18aaa7a25f=Configurações - Vendas"_s);

    // Persons have no restore id: no such permission and no such default message.
    auto pessoa = criar(u"TPessoaPermissionModule"_s);
    for (const QString& l : pessoa->Permissions())
        EXPECT_FALSE(l.endsWith(u"=Restaurar"_s)) << l.toStdString();
    // Five default messages, as many as the standard lines counted for persons in the first test
    // (5 + 15).
    EXPECT_EQ(pessoa->GetMensagensPadrao().size(), 5);

    // Roles give some ids already normalised; they come out the same.
    auto funcao = criar(u"TFuncaoPessoaPermissionModule"_s);
    // Comparing the whole list also proves that the restore and log lines are absent.
    EXPECT_EQ(funcao->Permissions(), (QStringList{u"bab33574-c8fc-468f-8c50-ed9165125d75=Editar"_s,
                                                  u"40830cbf-3cdc-4ebc-80b9-8e126812bc09=Excluir"_s,
                                                  u"8602cab9-40e2-4848-b09f-2a3bf9e60936=Exportar Dados"_s,
                                                  u"d7be4bed-3d06-4313-bc52-545f431a947b=Imprimir Consulta"_s}));

    // Products: no edit id, but an own "Editar" without a default message.
    auto produto = criar(u"TProdutoPermissionModule"_s);
    EXPECT_EQ(TModulePermission::Valor(produto->Permissions(), u"40102014-4516-4c3d-be38-c6c4d5e8bd8f"_s), u"Editar"_s);
    // EditPermissionID and DataModuleClass are reached through the entity type, hence the cast.
    auto* e = dynamic_cast<TEntityModulePermission*>(produto.get());
    ASSERT_NE(e, nullptr);
    // A line captioned "Editar" does not make an edit permission: the id stays empty, and the loop
    // below finds no default message for it.
    EXPECT_TRUE(e->EditPermissionID().isEmpty());
    EXPECT_EQ(e->DataModuleClass(), u"TDmProduto"_s);
    for (const QString& l : produto->GetMensagensPadrao())
        EXPECT_FALSE(l.startsWith(u"40102014"_s)) << l.toStdString();
}

// One class name yields two different sets. The flag changes the caption, the lines (2 or 6) and
// the default messages (none or 2).
TEST(PermissionCatalogue, FaturaFornecedorSegueOModoAutomatico)
{
    auto automatica = criar(u"TFaturaFornecedorPermissionModule"_s, true);
    EXPECT_EQ(automatica->MenuCaption(), u"Fatura Fornecedor"_s);
    EXPECT_EQ(automatica->Permissions(), (QStringList{u"a9ae9e89-620b-49ce-b827-8f77f941c0e4=Alterar taxas CC e comissões"_s,
                                                      u"4e1f4cde-aa21-48b7-9fe5-719ae2bf9191=Fatura Fornecedor"_s}));
    EXPECT_TRUE(automatica->GetMensagensPadrao().isEmpty());

    auto manual = criar(u"TFaturaFornecedorPermissionModule"_s, false);
    EXPECT_EQ(manual->MenuCaption(), u"Gerar Fatura Fornecedor"_s);
    EXPECT_EQ(manual->Permissions().size(), 6);
    // The set's own message and the default ones are separate lists: one entry here, two in
    // GetMensagensPadrao.
    EXPECT_EQ(manual->Messages(), QStringList{u"d42049f6-415c-47e3-8aa3-34ab9c59b46c=Você não tem permissão para gerar fatura fornecedor."_s});
    EXPECT_EQ(manual->GetMensagensPadrao().size(), 2);
}

TEST(PermissionCatalogue, TodosRegistramSemRepeticaoEComOsDataModules)
{
    TModulePermissionManager m;
    QStringList mensagens;
    // Installed before RegistrarTodos, so the lines passed on during registration are collected in
    // order.
    m.SetReceptorMensagens([&](const QString& l) { mensagens << l; });
    TPermissionCatalogue::RegistrarTodos(m, false);
    // Must equal TPermissionCatalogue::Count(); the loop and the lookups below rely on the sets
    // being there.
    ASSERT_EQ(m.ModulePermissions().size(), 64u);
    int linhas = 0;
    for (const auto& s : m.ModulePermissions())
        linhas += int(s->Permissions().size());
    // Holds for manual mode only: the supplier invoice set contributes 6 lines here but would
    // contribute 2 in automatic mode.
    EXPECT_EQ(linhas, 294);
    // Belongs to the sales set, the first in the catalogue, and to the first permission of its
    // own.
    EXPECT_EQ(mensagens.first(), u"5626dbae-27c3-41c8-a56f-eacd48bd7671=Você não tem permissão para fechar vendas."_s);
    // The id is given in braces and upper case, though the catalogue lists ids in lower case
    // without them; the lookup must treat both as equal.
    EXPECT_EQ(m.GetModulePermissionID(u"{1BA7FB32-B305-4543-A573-3829042FAFAA}"_s)->MenuCaption(), u"Gerar Remessa"_s);

    // The key is the data module class together with the module id; the class alone would be
    // ambiguous, as TDmFinanceiro shows below.
    const TDataModulePermissionItem* venda =
        DataModulePermissionManager().Get(u"TDmBaseVendaClient"_s, u"86847829-6ac9-4fbc-84d5-ef0093dee800"_s);
    ASSERT_NE(venda, nullptr);
    // The same id as the sales "Editar" line, 8d1c9efd-..., but held here in braces and upper
    // case. Code comparing the two has to normalise them first.
    EXPECT_EQ(venda->PermissaoEdicaoID, u"{8D1C9EFD-4CA0-45E2-98FC-2A2133772D6E}"_s);
    EXPECT_EQ(venda->PermissaoVisualizarLogID, u"{86AAF7A5-92E4-41D3-80CD-9B092FE3AD27}"_s);
    // One data module serves two modules: finance entries and remittances.
    EXPECT_NE(DataModulePermissionManager().Get(u"TDmFinanceiro"_s, u"1ba7fb32-b305-4543-a573-3829042fafaa"_s), nullptr);
}

} // namespace
