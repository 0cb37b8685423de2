/*
 * Compares what the program's module catalogue registers with a fixed table of 85 rows, covering
 * order, menu texts, images, toolbar places and permission flags. The fixture owns a set manager
 * and a module manager and fills them through the catalogue's three registration calls. One test
 * registers with every condition on and compares row by row; another narrows the conditions and
 * checks which modules drop out while the rest keep their order. The remaining tests look at ids,
 * at a module with no class behind it and at a repeated registration. Permission state shared by
 * the whole process is cleared around each test.
 */
#include "data/AppRegistry.h"
#include "platform/Exception.h"
#include "shell/DataModulePermissionManager.h"
#include "shell/ModulePermission.h"
#include "shell/ModuleManager.h"
#include "shell/ModulePermissionManager.h"
#include "shell/ui/CatalogoModulos.h"
#include "shell/ui/ModuloCatalogo.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The module list as the menus rely on it, in registration order with every conditional module.
struct TEsperadoCatalogo
{
    // Counted from 1, so the row at index i carries i + 1. The conditional test uses it to prove
    // order when rows are missing.
    int Posicao;
    // Classe is the name catalogoClasse returns. The two texts are compared as written, with
    // accents and the ampersand of the menu shortcut.
    QString Classe, Categoria, Caption;
    // Barra is the place in the toolbar, with -1 for a module that is not on it. Imagem is
    // compared directly with ImageIndex(), so its -1 must come from the module itself.
    int Imagem, Barra;
    // NoMenu is true when the module does appear in the menu: it is compared with InMenu().
    // Permissao is compared with RequirePermission().
    bool NoMenu, Permissao;
};

// The number of rows is also the expected module count, so a new module needs a row at its place
// and new positions for those after it. Toolbar places run from 0 to 4 and do not follow the
// registration order: place 4 belongs to row 5 and place 1 to row 13. Image numbers may repeat, as
// 29 does in rows 62 and 63.
const TEsperadoCatalogo CatalogoEsperado[] = {
    {1, u"TPessoaModule"_s, u"&Cadastros"_s, u"&Pessoas"_s, 0, 0, true, true},
    {2, u"TGrupoUsuarioModule"_s, u"F&uncionários"_s, u"&Permissões de Acesso"_s, 14, -1, true, false},
    {3, u"TCidadeModule"_s, u"&Cadastros"_s, u"C&idades"_s, -1, -1, true, true},
    {4, u"TContaModule"_s, u"&Cadastros"_s, u"C&ontas e Cartões"_s, -1, -1, true, true},
    {5, u"TFinanceiroModule"_s, u"&Financeiro"_s, u"&Contas a Pagar/Receber"_s, 3, 4, true, true},
    {6, u"TProcessarRetornoModule"_s, u"&Financeiro"_s, u"Processar Retorno"_s, -1, -1, true, true},
    {7, u"TFormaPagamentoModule"_s, u"&Cadastros"_s, u"&Formas de Pagamento"_s, -1, -1, true, true},
    {8, u"TRegraFaturamentoModule"_s, u"&Cadastros"_s, u"&Regras de Faturamento"_s, -1, -1, true, true},
    {9, u"TMarcadorModule"_s, u"&Cadastros"_s, u"Marcadores"_s, -1, -1, false, true},
    {10, u"TCentroCustoModule"_s, u"&Cadastros"_s, u"Centros de Custo"_s, -1, -1, true, true},
    {11, u"TPacoteModule"_s, u"&Cadastros"_s, u"&Pacotes"_s, -1, -1, false, true},
    {12, u"TNavioModule"_s, u"&Cadastros"_s, u"&Navios"_s, -1, -1, true, true},
    {13, u"TTarefaModule"_s, u"&Cadastros"_s, u"Tarefas"_s, 4, 1, true, true},
    {14, u"TEnviarEmailModule"_s, u"F&erramentas"_s, u"Enviar e-mail"_s, 19, -1, true, true},
    {15, u"TVendasPorProdutoModule"_s, u"&Relatórios"_s, u"Vendas Por &Produto"_s, 24, -1, true, true},
    {16, u"TTransferenciaModule"_s, u"&Financeiro"_s, u"Transferência entre Contas"_s, -1, -1, true, true},
    {17, u"TExtratoCartaoCreditoModule"_s, u"&Financeiro"_s, u"Extrato Cartão de Crédito"_s, -1, -1, true, true},
    {18, u"TExtratoContaModule"_s, u"&Financeiro"_s, u"&Extrato de Conta"_s, 26, -1, true, true},
    {19, u"TListaPassageirosModule"_s, u"&Relatórios"_s, u"Lista de &Passageiros"_s, 12, -1, true, true},
    {20, u"TCategoriaModule"_s, u"&Cadastros"_s, u"&Categorias"_s, -1, -1, true, true},
    {21, u"TBancoModule"_s, u"&Cadastros"_s, u"Bancos"_s, -1, -1, true, true},
    {22, u"TMovimentacoesModule"_s, u"&Financeiro"_s, u"Movimentações"_s, -1, -1, true, true},
    {23, u"TConfigModuleZinvo"_s, u"F&erramentas"_s, u"&Configurações"_s, 15, -1, true, false},
    {24, u"TAeroportoModule"_s, u"&Cadastros"_s, u"&Aeroportos"_s, -1, -1, true, true},
    {25, u"TBoletoModule"_s, u"&Ajuda"_s, u"&Boletos Zinvo"_s, 8, -1, true, false},
    {26, u"TEmailPorClienteModule"_s, u"&Marketing"_s, u"E-mail por &Cliente"_s, -1, -1, true, true},
    {27, u"TEmailPorPessoaModule"_s, u"&Marketing"_s, u"E-&mail por Pessoa"_s, -1, -1, true, true},
    {28, u"TEtiquetasPorClienteModule"_s, u"&Marketing"_s, u"&Etiquetas por Cliente"_s, -1, -1, true, true},
    {29, u"TProdutoModule"_s, u"&Cadastros"_s, u"P&rodutos"_s, -1, -1, true, true},
    {30, u"TSuporteModule"_s, u"&Ajuda"_s, u"&Obter Suporte"_s, 10, -1, true, false},
    {31, u"TAcessoRemotoModule"_s, u"&Ajuda"_s, u"&Acesso Remoto"_s, 6, -1, true, false},
    {32, u"TAlterarSenhaModule"_s, u"F&erramentas"_s, u"&Alterar Senha"_s, -1, -1, true, false},
    {33, u"TGerarRemessaModule"_s, u"&Financeiro"_s, u"Gerar Remessa"_s, -1, -1, true, true},
    {34, u"TAniversariantesModule"_s, u"&Marketing"_s, u"&Aniversariantes"_s, 25, -1, true, true},
    {35, u"TEtiquetaPessoaModule"_s, u"&Marketing"_s, u"Etiquetas por &Pessoa"_s, -1, -1, true, true},
    {36, u"TCategoriaTarefaModule"_s, u"&Cadastros"_s, u"Categoria de Tarefas"_s, -1, -1, false, true},
    {37, u"TMoedaModule"_s, u"&Cadastros"_s, u"Moedas"_s, -1, -1, true, true},
    {38, u"TLancamentosCategoriaModule"_s, u"&Financeiro"_s, u"Lançamentos por C&ategoria"_s, -1, -1, true, true},
    {39, u"TFaturaFornecedorModule"_s, u"&Financeiro"_s, u"Gerar Fatura Fornecedor"_s, 30, -1, true, true},
    {40, u"TAjudaModule"_s, u"&Ajuda"_s, u"&Ajuda Online"_s, 7, -1, true, false},
    {41, u"TCondicoesUsoModule"_s, u"&Ajuda"_s, u"&Termos e Condições de Uso"_s, 17, -1, true, false},
    {42, u"TCabineModule"_s, u"&Cadastros"_s, u"&Cabines"_s, -1, -1, true, true},
    {43, u"TRankingClientesModule"_s, u"&Relatórios"_s, u"Ranking de Clientes"_s, -1, -1, true, true},
    {44, u"TTabelaDinamicaVendasModule"_s, u"&Relatórios"_s, u"Tabela Dinâmica de Vendas"_s, -1, -1, true, true},
    {45, u"TAssistenteConfiguracaoConvidarUsuarioModule"_s, u"F&uncionários"_s, u"Convidar Novos Usuários"_s, -1, -1, true, false},
    {46, u"TLogSmartInspectModule"_s, u"&Ajuda"_s, u"Salvar &Log"_s, 22, -1, true, false},
    {47, u"TVendedorModule"_s, u"&Cadastros"_s, u"Vendedores"_s, -1, -1, true, true},
    {48, u"TNotificacoesModule"_s, u"F&erramentas"_s, u"Notificações"_s, -1, -1, false, false},
    {49, u"TFormaPagamentoGenericaModule"_s, u"&Cadastros"_s, u"Informações das Formas de Pagamento"_s, -1, -1, false, true},
    {50, u"TGrupoCategoriaFinanceiroModule"_s, u"&Cadastros"_s, u"Grupo de Categorias"_s, -1, -1, false, false},
    {51, u"TOperacaoPropriaModule"_s, u"&Relatórios"_s, u"Análise de Operações"_s, -1, -1, true, true},
    {52, u"TOrcamentosModule"_s, u"&Cadastros"_s, u"Orçamentos"_s, 31, 2, true, false},
    {53, u"TFaturaClienteModule"_s, u"&Financeiro"_s, u"Fatura Cliente"_s, -1, -1, false, true},
    {54, u"TExportarDadosModule"_s, u"F&erramentas"_s, u"Exportar Dados"_s, -1, -1, true, false},
    {55, u"TLogsModule"_s, u"F&uncionários"_s, u"Consulta Global de Log"_s, -1, -1, true, false},
    {56, u"TAssistenteConfiguracaoUsuarioModule"_s, u"F&erramentas"_s, u"Meu Cadastro"_s, 20, -1, true, false},
    {57, u"TAssistenteConfiguracaoAgenciaModule"_s, u"F&erramentas"_s, u"Cadastro da Agência"_s, 18, -1, true, false},
    {58, u"TVendaModule"_s, u"&Cadastros"_s, u"&Vendas"_s, 1, 3, true, true},
    {59, u"TCVCExtratoModule"_s, u"CVC"_s, u"Extrato"_s, -1, -1, true, true},
    {60, u"TCVCExtratoMasterModule"_s, u"CVC"_s, u"Master - Extrato"_s, -1, -1, true, true},
    {61, u"TCVCImportacaoModule"_s, u"CVC"_s, u"Importação de Extratos"_s, 28, -1, true, true},
    {62, u"TFechamentoExtratoCVCModule"_s, u"CVC"_s, u"Fechamento de Extrato"_s, 29, -1, true, true},
    {63, u"TFechamentoExtratoMasterModule"_s, u"CVC"_s, u"Master - Fechamento de Extrato"_s, 29, -1, true, true},
    {64, u"TConferenciaDepositoModule"_s, u"CVC"_s, u"Conferência Depósito"_s, -1, -1, true, true},
    {65, u"TDemonstrativoPorCategoriasModule"_s, u"&Financeiro"_s, u"&Demonstrativo por Categorias"_s, -1, -1, true, true},
    {66, u"TDemonstrativoResultadoModule"_s, u"&Financeiro"_s, u"D&emonstrativo de Resultado"_s, -1, -1, true, true},
    {67, u"TReembolsoModule"_s, u"&Financeiro"_s, u"&Reembolsos"_s, -1, -1, true, true},
    {68, u"TLancamentosRateioModule"_s, u"&Financeiro"_s, u"Lançamentos por &Rateio"_s, -1, -1, true, true},
    {69, u"TLancamentosCentroCustoModule"_s, u"&Financeiro"_s, u"Lançamentos por &Centro de Custo"_s, -1, -1, true, true},
    {70, u"TVendasPorFormaPagamentoModule"_s, u"&Relatórios"_s, u"Vendas Por &Forma de Pagamento"_s, -1, -1, true, true},
    {71, u"TVendasPorVendedorModule"_s, u"&Relatórios"_s, u"Vendas Por &Vendedor"_s, -1, -1, true, true},
    {72, u"TFluxoCaixaModule"_s, u"&Financeiro"_s, u"&Fluxo de Caixa"_s, -1, -1, true, true},
    {73, u"TVendasPorEmpresaModule"_s, u"&Relatórios"_s, u"Vendas Por &Empresa"_s, -1, -1, true, true},
    {74, u"TRegraNotaFiscalModule"_s, u"&Cadastros"_s, u"Regras da &Nota Fiscal"_s, -1, -1, true, true},
    {75, u"TGerarNotasFiscaisModule"_s, u"&Financeiro"_s, u"Gerar Notas Fiscais"_s, -1, -1, true, true},
    {76, u"TNotaFiscalModule"_s, u"&Financeiro"_s, u"Notas Fiscais"_s, 27, -1, true, true},
    {77, u"TFecharComissoesModule"_s, u"F&uncionários"_s, u"&Fechar Comissões"_s, 13, -1, true, true},
    {78, u"TFuncaoPessoaModule"_s, u"F&uncionários"_s, u"Funções"_s, -1, -1, true, true},
    {79, u"TMetasModule"_s, u"F&uncionários"_s, u"&Metas"_s, -1, -1, true, true},
    {80, u"TPagarComissoesModule"_s, u"F&uncionários"_s, u"Pagar Comissões"_s, -1, -1, true, true},
    {81, u"TPlanoComissaoModule"_s, u"F&uncionários"_s, u"Planos de Comissão"_s, -1, -1, true, true},
    {82, u"TCartaoPassagemExportacaoModule"_s, u"&Financeiro"_s, u"&Exportação Cartão Passagem"_s, -1, -1, true, true},
    {83, u"TNovidadesModule"_s, u"&Ajuda"_s, u"&Novidades"_s, 9, -1, true, false},
    {84, u"TIntegracaoModule"_s, u"&Cadastros"_s, u"&Integrações"_s, -1, -1, true, true},
    {85, u"TAtualizarCambioModule"_s, u"F&erramentas"_s, u"&Atualizar Câmbios"_s, -1, -1, true, true},
};

// Gives the name under which the table lists a module. A TModuloCatalogo is asked for the class
// name in its entry, other modules for their own.
QString catalogoClasse(const TModule& m)
{
    // The cast is made on a pointer because a failed one then gives null and falls through to the
    // other case, where a reference cast would throw.
    if (const auto* c = dynamic_cast<const TModuloCatalogo*>(&m))
        return c->Entrada().ClassName;
    return m.ClassName();
}

class CatalogoModulos : public testing::Test
{
protected:
    // The conditional test also calls this by hand between its cases, so it has to work on a
    // fixture already used once, after TearDown.
    void SetUp() override
    {
        DataModulePermissionManager().Clear();
        // The permission messages go to the session's permissions, which have no login here.
        m_sets.SetReceptorMensagens([](const QString&) {});
        // m_sets is a member of the fixture, so the shared pointer gets a deleter that does
        // nothing. With the default one, the registry would delete an object that was never
        // allocated on its own.
        TAppRegistry::Instance().Add<IModulePermissionSets>(
            std::shared_ptr<IModulePermissionSets>(&m_sets, [](IModulePermissionSets*) {}), true);
    }
    // The modules go first, while the sets they can point to still exist. The registry entry must
    // be gone before the fixture dies, or it would keep a pointer to a destroyed m_sets. The sets
    // in m_sets itself are not cleared here.
    void TearDown() override
    {
        m_modulos.Clear();
        TAppRegistry::Instance().Remove<IModulePermissionSets>();
        DataModulePermissionManager().Clear();
    }

    // The program's registrations of one login: the sets of program start, the permission list,
    // then the module list.
    void registrar(const TCatalogoModulos::TCondicoes& c)
    {
        // The same conditions go to the permission list and to the module list, so both are built
        // for the same user. Calling this twice on one fixture repeats the module ids, which the
        // last test shows to throw.
        TCatalogoModulos::RegistrarConjuntosIniciais(m_sets);
        TCatalogoModulos::RegistrarPermissoes(m_sets, c);
        TCatalogoModulos::RegistrarModulos(m_modulos, c);
    }

    // Names in registration order. An index in this list is also the index for GetModules, and the
    // tests use it to get from a class name to its module.
    QStringList classes() const
    {
        QStringList r;
        for (int i = 0; i < m_modulos.ModuleCount(); ++i)
            r << catalogoClasse(*m_modulos.GetModules(i));
        return r;
    }

    // Declared before m_modulos, so it is destroyed after it and the sets outlive the modules that
    // refer to them.
    TModulePermissionManager m_sets;
    TModuleManager m_modulos;
};

TCatalogoModulos::TCondicoes todasAsCondicoes()
{
    TCatalogoModulos::TCondicoes c;
    c.AcessoTotal = true;
    c.PermissaoPessoas = true;
    // Two is enough to count as several companies: in the conditional test the modules for more
    // than one company are missing with 1 and present with 2.
    c.TotalEmpresas = 2;
    return c;
}

TEST_F(CatalogoModulos, TodasAsCondicoesRegistramOsModulosNaOrdemEComOsValoresDosMenus)
{
    registrar(todasAsCondicoes());
    // Has to be fatal: the loop indexes the table with the module number, and a surplus module
    // would read past its end.
    ASSERT_EQ(m_modulos.ModuleCount(), int(std::size(CatalogoEsperado)));
    for (int i = 0; i < m_modulos.ModuleCount(); ++i) {
        const TEsperadoCatalogo& e = CatalogoEsperado[i];
        const TModule& m = *m_modulos.GetModules(i);
        // Names the row in a failure, for example "#58 TVendaModule", since the comparisons below
        // do not say which module they were about.
        SCOPED_TRACE(u"#%1 %2"_s.arg(e.Posicao).arg(e.Classe).toStdString());
        EXPECT_EQ(catalogoClasse(m), e.Classe);
        EXPECT_EQ(m.MenuCategory(), e.Categoria);
        EXPECT_EQ(m.MenuCaption(), e.Caption);
        EXPECT_EQ(m.ImageIndex(), e.Imagem);
        // A module off the toolbar counts as -1 whatever ToolbarIndex() returns for it, which
        // matches the table's mark.
        EXPECT_EQ(m.InToolbar() ? m.ToolbarIndex() : -1, e.Barra);
        EXPECT_EQ(m.InMenu(), e.NoMenu);
        EXPECT_EQ(m.RequirePermission(), e.Permissao);
        // Every module that needs a permission found its set.
        if (e.Permissao) {
            // Checked in one direction: a row without the permission flag says nothing about
            // whether its module has a set.
            EXPECT_NE(m.ModulePermission(), nullptr);
        }
    }
}

TEST_F(CatalogoModulos, IdsDosModulosDoShellEDosConjuntosDoInicio)
{
    registrar(todasAsCondicoes());
    // A selection of ten modules, written with braces and in upper case. Four of them, plus the
    // import module at the end, carry the same id as their permission set in the second table.
    const std::pair<QString, QString> ids[] = {
        {u"TNotificacoesModule"_s, u"{4EA47C4A-80DE-44CA-8B2A-25AB57445509}"_s},
        {u"TOperacaoPropriaModule"_s, u"{74598FEF-0352-4748-A65D-1B1452646228}"_s},
        {u"TExportarDadosModule"_s, u"{78C704E6-7ED5-42C6-B8EC-FFE010D7C1E2}"_s},
        {u"TOrcamentosModule"_s, u"{C2EBA1F6-75AF-41D1-8F04-347CCB6A05D0}"_s},
        {u"TFaturaClienteModule"_s, u"{A594CAF2-C47E-4F02-926F-4728068EAA88}"_s},
        {u"TPessoaModule"_s, u"{B1C96CE9-2ACD-438E-9F6C-D038BF6DF411}"_s},
        {u"TTarefaModule"_s, u"{118573DF-B0F8-4D97-ACDD-0156FE707C5E}"_s},
        {u"TEnviarEmailModule"_s, u"{B82EB00D-E989-47AA-AF95-B31C3EECF670}"_s},
        {u"TConfigModuleZinvo"_s, u"{D24DD0FE-EA79-42D8-89E5-83955A4A109C}"_s},
        {u"TCVCImportacaoModule"_s, u"{6F9CF282-1FE6-4EDB-9335-C94714CE66AB}"_s},
    };
    const QStringList todas = classes();
    for (const auto& [classe, id] : ids) {
        SCOPED_TRACE(classe.toStdString());
        const int i = int(todas.indexOf(classe));
        // indexOf returns -1 for a class that was not registered, and the next line would use that
        // as an index.
        ASSERT_GE(i, 0);
        // The module returns its id without braces, so they are added, and the case is levelled
        // before comparing with the table.
        EXPECT_EQ(u"{"_s + m_modulos.GetModules(i)->ID().toUpper() + u"}"_s, id);
    }
    // The six plain sets of program start: id and caption.
    const std::pair<QString, QString> conjuntos[] = {
        {u"{4EA47C4A-80DE-44CA-8B2A-25AB57445509}"_s, u"Notificações"_s},
        {u"{74598FEF-0352-4748-A65D-1B1452646228}"_s, u"Análise de Operações"_s},
        {u"{B82EB00D-E989-47AA-AF95-B31C3EECF670}"_s, u"Enviar e-mail"_s},
        {u"{D24DD0FE-EA79-42D8-89E5-83955A4A109C}"_s, u"&Configurações"_s},
        {u"{6F9CF282-1FE6-4EDB-9335-C94714CE66AB}"_s, u"Importação de Extratos"_s},
        {u"{004D6AA6-8CE7-48BC-AF74-26ED6155B7ED}"_s, u"&Atualizar Câmbios"_s},
    };
    for (const auto& [id, caption] : conjuntos) {
        SCOPED_TRACE(id.toStdString());
        // The cast gives null both for an id that is not registered and for a set of another type,
        // so one fatal check covers the two before the caption is read.
        const auto* s = dynamic_cast<const TModulePermission*>(m_sets.GetModulePermissionID(id));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->MenuCaption(), caption);
    }
}

TEST_F(CatalogoModulos, ModulosCondicionaisSeguemAcessoTotalPessoasEEmpresas)
{
    // Each case names the three conditions and lists the classes that must and must not be there.
    // A class in neither list is left open: the third case, for instance, says nothing about the
    // two configuration assistants.
    struct
    {
        const char* nome;
        bool acessoTotal, pessoas;
        int empresas;
        QStringList presentes, ausentes;
    } casos[] = {
        {"sem acesso total, uma empresa", false, false, 1, {},
         {u"TExportarDadosModule"_s, u"TLogsModule"_s, u"TVendasPorEmpresaModule"_s,
          u"TAssistenteConfiguracaoUsuarioModule"_s, u"TAssistenteConfiguracaoAgenciaModule"_s,
          u"TLancamentosRateioModule"_s}},
        {"pessoas e duas empresas", false, true, 2,
         {u"TAssistenteConfiguracaoUsuarioModule"_s, u"TAssistenteConfiguracaoAgenciaModule"_s, u"TVendasPorEmpresaModule"_s,
          u"TLancamentosRateioModule"_s},
         {u"TExportarDadosModule"_s, u"TLogsModule"_s}},
        {"acesso total, uma empresa", true, false, 1, {u"TExportarDadosModule"_s, u"TLogsModule"_s},
         {u"TVendasPorEmpresaModule"_s, u"TLancamentosRateioModule"_s}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The cases run in one test, so the fixture is renewed by hand. Module ids left from the
        // previous case would make the next registration throw.
        TearDown();
        // TearDown leaves the sets in place, so they are dropped separately, between their removal
        // from the registry and their return to it in SetUp.
        m_sets.Clear();
        SetUp();
        TCatalogoModulos::TCondicoes cond;
        cond.AcessoTotal = c.acessoTotal;
        cond.PermissaoPessoas = c.pessoas;
        cond.TotalEmpresas = c.empresas;
        registrar(cond);
        const QStringList todas = classes();
        for (const QString& p : c.presentes)
            EXPECT_TRUE(todas.contains(p)) << p.toStdString();
        for (const QString& a : c.ausentes)
            EXPECT_FALSE(todas.contains(a)) << a.toStdString();
        // The access groups are registered for everybody, in the menu for full access only.
        const int grupos = int(todas.indexOf(u"TGrupoUsuarioModule"_s));
        // Index 1 is the second place, right after TPessoaModule, in every case. The check also
        // stops a missing module, index -1, from reaching GetModules.
        ASSERT_EQ(grupos, 1);
        EXPECT_EQ(m_modulos.GetModules(grupos)->InMenu(), c.acessoTotal);
        // What remains keeps the order of the full list.
        int anterior = -1;
        for (const QString& classe : todas) {
            // Finds the table row by class name. A registered class with no row in the table ends
            // the test at the check that follows.
            const auto* e = std::find_if(std::begin(CatalogoEsperado), std::end(CatalogoEsperado),
                                         [&](const TEsperadoCatalogo& x) { return x.Classe == classe; });
            ASSERT_NE(e, std::end(CatalogoEsperado)) << classe.toStdString();
            // The position must grow strictly, but gaps are fine: with TVendasPorEmpresaModule
            // (73) left out, 72 followed by 74 passes. A class registered twice would meet its own
            // position again and fail.
            EXPECT_GT(e->Posicao, anterior) << classe.toStdString();
            anterior = e->Posicao;
        }
    }
}

TEST_F(CatalogoModulos, ModuloSemClasseRegistradaFicaNoMenuEAvisaQueNaoEstaDisponivel)
{
    registrar(todasAsCondicoes());
    // Looked up by id, in braces. The fatal check after it also covers a module that is found but
    // is not a TModuloCatalogo.
    auto* cidades = dynamic_cast<TModuloCatalogo*>(m_modulos.FindModule(u"{E6EB94E7-910C-4FFD-B07B-F40C7D0A78DC}"_s));
    ASSERT_NE(cidades, nullptr);
    EXPECT_FALSE(cidades->Disponivel());
    try {
        cidades->VerificarDisponivel();
        // Reached when no exception came. ADD_FAILURE records the failure and goes on, so the
        // handler below is not involved.
        ADD_FAILURE() << "sem aviso";
    } catch (const Exception& e) {
        // Looks for the notice inside the message, which may therefore carry more text around it.
        EXPECT_TRUE(e.message().contains(TModuloCatalogo::MensagemIndisponivel())) << e.message().toStdString();
    }
}

TEST_F(CatalogoModulos, UmIdRepetidoVaiParaQuemRegistra)
{
    registrar(todasAsCondicoes());
    // The second registration goes to the manager that already holds these ids. The test asks only
    // that the exception reaches the caller and leaves its type open.
    EXPECT_ANY_THROW(TCatalogoModulos::RegistrarModulos(m_modulos, todasAsCondicoes()));
}

} // namespace
