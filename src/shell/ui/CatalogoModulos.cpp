/*
 * Holds the application's module catalogue as data and turns it into registered modules. Entradas
 * builds the entries for a given set of conditions, CriarModulo picks a concrete class for one
 * entry, and RegistrarModulos joins the two and hands each module to the manager. CondicoesAtuais
 * takes one snapshot of the user's rights, the number of companies and two parameters; the other
 * methods receive it as an argument and do not read the session for it. Permission sets go to the
 * permission manager through two separate methods.
 */
#include "shell/ui/CatalogoModulos.h"

#include "data/ParamManager.h"
#include "shell/AutorizacaoDataClient.h"
#include "shell/ModuleManager.h"
#include "shell/ModulePermissionManager.h"
#include "shell/PermissionCatalogue.h"
#include "shell/ServicosCadastro.h"
#include "shell/VisualModulePermission.h"
#include "shell/ui/AlterarSenhaModule.h"
#include "shell/ui/AssistenteConfiguracaoAgenciaModuleClient.h"
#include "shell/ui/AssistenteConfiguracaoUsuarioModuleClient.h"
#include "shell/ui/ExportarDadosModule.h"
#include "shell/ui/FaturaClienteModule.h"
#include "shell/ui/GrupousuarioModuleClient.h"
#include "shell/ui/ModuloCatalogo.h"
#include "shell/ui/NotificacoesModule.h"
#include "shell/ui/OperacaoPropriaModule.h"
#include "shell/ui/OrcamentosModule.h"

#include <QHash>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using T = TEntradaCatalogo;
// Short names for the access kinds of the settings pages in the tables below; modules use
// RequerPermissao instead. One module can mix them: of the two pages of TEnviarEmailModule, the
// general one is Req and the user's own is Livre. Total is used by TFrameCVCConfig alone.
constexpr auto Req = TPermissionKind::pkRequirePermission;
constexpr auto Livre = TPermissionKind::pkDoesntRequirePermission;
constexpr auto Total = TPermissionKind::pkRequireFullAccess;

// Menu categories shared by the entries, with the ampersand before the shortcut letter as part of
// the text. TAssistenteConfiguracaoUsuarioModule sets the same Ferramentas text in its own
// constructor, so a change here has to be repeated there to keep the two equal.
const QString Cadastros = u"&Cadastros"_s;
const QString Financeiro = u"&Financeiro"_s;
const QString Relatorios = u"&Relatórios"_s;
const QString Marketing = u"&Marketing"_s;
const QString Funcionarios = u"F&uncionários"_s;
const QString CVC = u"CVC"_s;
const QString Ferramentas = u"F&erramentas"_s;
const QString Ajuda = u"&Ajuda"_s;

// The same id as the TPessoaModule entry and as the one EditarPessoa looks up; the three have to
// stay equal, or the condition would test a permission other than that of the module being opened.
const QString PermissaoPessoas = u"{B1C96CE9-2ACD-438E-9F6C-D038BF6DF411}"_s;

// Base of the other builders. Fields that are not set here keep the defaults of TEntradaCatalogo,
// and an image of -1 is what an entry gets when the caller names none.
T entrada(T::TTipo tipo, const QString& classe, const QString& id, const QString& categoria, const QString& caption,
          int imagem = -1)
{
    T e;
    e.ClassName = classe;
    e.Tipo = tipo;
    e.ID = id;
    e.Categoria = categoria;
    e.Caption = caption;
    e.Imagem = imagem;
    return e;
}

// A register: list form (empty: the generic list) and data module.
T entidade(const QString& classe, const QString& id, const QString& categoria, const QString& caption,
           const QString& form, const QString& dm, int imagem = -1, int barra = -1)
{
    // The two trailing numbers are the image and the tool bar value, in that order:
    // TFinanceiroModule ends in 3, 4, so Imagem is 3 and BarraFerramentas is 4. An entry that
    // gives only one number, such as TNotaFiscalModule with 27, sets the image and leaves the tool
    // bar at -1.
    T e = entrada(T::tcEntidade, classe, id, categoria, caption, imagem);
    e.FormClass = form;
    e.DataModuleClass = dm;
    e.BarraFerramentas = barra;
    return e;
}

T visual(const QString& classe, const QString& id, const QString& categoria, const QString& caption,
         const QString& form, int imagem = -1)
{
    T e = entrada(T::tcVisual, classe, id, categoria, caption, imagem);
    e.FormClass = form;
    return e;
}

// The help menu's and the assistants' actions: no permission of their own.
T acao(const QString& classe, const QString& id, const QString& categoria, const QString& caption, int imagem)
{
    T e = entrada(T::tcAcao, classe, id, categoria, caption, imagem);
    e.RequerPermissao = false;
    return e;
}

// The shell's own modules: their classes hold the values; the entry names them for the list.
T propria(const QString& classe, T::TTipo tipo, const QString& id, const QString& categoria, const QString& caption)
{
    // Sets no form, data module or image. The id normally comes from the class's own ModuleID, so
    // it is written in one place only.
    return entrada(tipo, classe, id, categoria, caption);
}

// This and the next wrappers take the entry by value and return the changed copy, so they can be
// nested in any order: livre(semMenu(entidade(...))) applies both changes to one entry.
T semMenu(T e)
{
    e.NoMenu = false;
    return e;
}

T livre(T e)
{
    // Gives a register or a window the same RequerPermissao value that acao sets for actions.
    e.RequerPermissao = false;
    return e;
}

T modal(T e)
{
    e.Modal = true;
    return e;
}

T comEditor(T e, const QString& editor)
{
    e.ManFormClass = editor;
    return e;
}

T comPaginas(T e, std::vector<TPaginaCatalogo> paginas)
{
    // Replaces the whole page list, so wrapping an entry twice keeps only the outer call's pages.
    e.Paginas = std::move(paginas);
    return e;
}

TPaginaCatalogo pagina(const QString& frame, const QString& caption, const QString& id, TPermissionKind kind)
{
    // The last value is false because the caption is given here; paginaDoModulo passes true with
    // an empty caption, and the page then takes the module's.
    return {frame, caption, id, kind, false};
}

// A page captioned with the module's menu caption.
TPaginaCatalogo paginaDoModulo(const QString& frame, const QString& id, TPermissionKind kind)
{
    return {frame, QString(), id, kind, true};
}

using TCriarPropria = std::function<std::unique_ptr<TModule>()>;

const QHash<QString, TCriarPropria>& proprias()
{
    // Built on the first call and kept. The key must be exactly the ClassName of the entry,
    // because CriarModulo searches by it; a misspelt key raises no error and the entry falls
    // through to the later choices. The functions receive no entry, so these modules take caption,
    // image and permission from their own constructors, and changing only the table does not
    // change the module.
    static const QHash<QString, TCriarPropria> p = {
        {u"TAlterarSenhaModule"_s, [] { return std::unique_ptr<TModule>(TModule::Criar<TAlterarSenhaModule>()); }},
        {u"TNotificacoesModule"_s, [] { return std::unique_ptr<TModule>(TModule::Criar<TNotificacoesModule>()); }},
        {u"TOperacaoPropriaModule"_s, [] { return std::unique_ptr<TModule>(TModule::Criar<TOperacaoPropriaModule>()); }},
        {u"TExportarDadosModule"_s, [] { return std::unique_ptr<TModule>(TModule::Criar<TExportarDadosModule>()); }},
        {u"TOrcamentosModule"_s, [] { return std::unique_ptr<TModule>(TModule::Criar<TOrcamentosModule>()); }},
        {u"TFaturaClienteModule"_s, [] { return std::unique_ptr<TModule>(TModule::Criar<TFaturaClienteModule>()); }},
        {u"TGrupoUsuarioModule"_s, [] { return std::unique_ptr<TModule>(TModule::Criar<TGrupoUsuarioModule>()); }},
        {u"TAssistenteConfiguracaoUsuarioModule"_s,
         [] { return std::unique_ptr<TModule>(TModule::Criar<TAssistenteConfiguracaoUsuarioModule>()); }},
        {u"TAssistenteConfiguracaoAgenciaModule"_s,
         [] { return std::unique_ptr<TModule>(TModule::Criar<TAssistenteConfiguracaoAgenciaModule>()); }},
    };
    return p;
}

} // namespace

TCatalogoModulos::TCondicoes TCatalogoModulos::CondicoesAtuais()
{
    // Reads everything at once into a plain value. Nothing here follows later changes: after a
    // change of user, company or parameter a new snapshot and a new registration are needed for
    // the catalogue to reflect it.
    TDmAutorizacao& autorizacao = DmAutorizacao();
    const TParamManager& params = GetParamManager();
    TCondicoes c;
    c.AcessoTotal = autorizacao.FullAccess();
    // Decides whether the two assistant entries exist at all, see Entradas.
    c.PermissaoPessoas = autorizacao.HasPermission(PermissaoPessoas, QString());
    c.TotalEmpresas = TServicosCadastro::TotalEmpresas();
    c.FaturaFornecedorAutomatica = Habilitada(params, u"AutomaticVendorInvoice"_s);
    c.AgenciaCVC = Habilitada(params, u"CVC_Agencia"_s);
    return c;
}

bool TCatalogoModulos::Habilitada(const TParamManager& Params, const QString& Nome)
{
    // A parameter that is not there counts as switched off, since false is passed as the default.
    return Params.ValorOuPadrao(Nome, false).toBool();
}

void TCatalogoModulos::RegistrarConjuntosIniciais(TModulePermissionManager& Manager)
{
    // Four of these ids and captions also appear in Entradas: the modules for e-mail, settings,
    // statement import and exchange rates. A change to one of them has to be made in both places,
    // or the permission set and the module no longer share an id.
    const std::pair<const char*, QString> conjuntos[] = {
        {"{4EA47C4A-80DE-44CA-8B2A-25AB57445509}", u"Notificações"_s},
        {"{74598FEF-0352-4748-A65D-1B1452646228}", u"Análise de Operações"_s},
        {"{B82EB00D-E989-47AA-AF95-B31C3EECF670}", u"Enviar e-mail"_s},
        {"{D24DD0FE-EA79-42D8-89E5-83955A4A109C}", u"&Configurações"_s},
        {"{6F9CF282-1FE6-4EDB-9335-C94714CE66AB}", u"Importação de Extratos"_s},
        {"{004D6AA6-8CE7-48BC-AF74-26ED6155B7ED}", u"&Atualizar Câmbios"_s},
    };
    // The ids are plain ASCII, so fromLatin1 keeps them unchanged. Ownership of each set passes to
    // the manager.
    for (const auto& [id, caption] : conjuntos)
        Manager.RegisterModulePermissions(std::make_unique<TVisualModulePermission>(QString::fromLatin1(id), caption));
}

void TCatalogoModulos::RegistrarPermissoes(TModulePermissionManager& Manager, const TCondicoes& Condicoes)
{
    // True only for the automatic mode outside a CVC agency, the same case in which Entradas picks
    // TFormFaturaFornecedorInformacao. With both parameters on, or the automatic mode off, it is
    // false.
    TPermissionCatalogue::RegistrarTodos(Manager, Condicoes.FaturaFornecedorAutomatica && !Condicoes.AgenciaCVC);
}

// Builds a new list on each call, from the conditions alone. The order of the list is the order in
// which RegistrarModulos registers the modules, so moving an entry moves its registration. For the
// supplier invoices, the automatic mode off gives TFormFaturaFornecedorCon whatever AgenciaCVC
// says; on with the agency gives TFormFaturaFornecedorCVCCon, and on without it
// TFormFaturaFornecedorInformacao.
std::vector<TEntradaCatalogo> TCatalogoModulos::Entradas(const TCondicoes& Condicoes)
{
    // The supplier invoices' screen follows the automatic mode and the franchise agency.
    const QString formFaturaFornecedor = !Condicoes.FaturaFornecedorAutomatica ? u"TFormFaturaFornecedorCon"_s
                                         : Condicoes.AgenciaCVC               ? u"TFormFaturaFornecedorCVCCon"_s
                                                                              : u"TFormFaturaFornecedorInformacao"_s;
    // Built apart from the table because MenuSomenteAcessoTotal has no builder of its own. livre
    // takes away the permission requirement, and the flag makes RegistrarModulos keep the module
    // out of the menu of users without full access, while it stays registered.
    T grupos = livre(entidade(u"TGrupoUsuarioModule"_s, u"{35EDD3ED-F380-41FF-B97B-9872FC365D66}"_s, Funcionarios,
                              u"&Permissões de Acesso"_s, QString(), u"TDmGrupoUsuario"_s, 14));
    grupos.MenuSomenteAcessoTotal = true;
    T convidar = modal(livre(visual(u"TAssistenteConfiguracaoConvidarUsuarioModule"_s,
                                    u"{EB37D121-9F2F-4FFF-B913-5F98B3A46A4D}"_s, Funcionarios,
                                    u"Convidar Novos Usuários"_s, u"TFormConvidarUsuariosMan"_s)));
    convidar.MenuSomenteAcessoTotal = true;

    // The part that does not depend on rights or on the number of companies; only the supplier
    // invoice form varies in it. The class name selects the implementation and should occur once,
    // whereas a data module may serve several entries: TFinanceiroModule and TGerarRemessaModule
    // both use TDmFinanceiro. An empty form class stands for the generic list, as in
    // TCidadeModule.
    std::vector<T> r = {
        entidade(u"TPessoaModule"_s, u"{B1C96CE9-2ACD-438E-9F6C-D038BF6DF411}"_s, Cadastros, u"&Pessoas"_s,
                 u"TFormPessoaConZinvo"_s, u"TDmPessoaClient"_s, 0, 0),
        grupos,
        entidade(u"TCidadeModule"_s, u"{E6EB94E7-910C-4FFD-B07B-F40C7D0A78DC}"_s, Cadastros, u"C&idades"_s, QString(),
                 u"TDmCidadeClient"_s),
        entidade(u"TContaModule"_s, u"{AB65687F-E64E-406C-946F-EC3F9D922861}"_s, Cadastros, u"C&ontas e Cartões"_s,
                 u"TFormContaCon"_s, u"TDmConta"_s),
        comPaginas(comEditor(entidade(u"TFinanceiroModule"_s, u"{368984F6-14DA-4B88-B81D-BAEA6550734C}"_s, Financeiro,
                                      u"&Contas a Pagar/Receber"_s, u"TFormFinanceiroCon"_s, u"TDmFinanceiro"_s, 3, 4),
                             u"TFormFinanceiroMan"_s),
                   {paginaDoModulo(u"TFrameConfigFinanceiro"_s, u"{61A6BEED-654F-4729-BFF7-C8884B0A7CC9}"_s, Req)}),
        visual(u"TProcessarRetornoModule"_s, u"{CAB6B563-FFFF-4FBE-9BA0-2CF6C5EF71DC}"_s, Financeiro,
               u"Processar Retorno"_s, u"TFormProcessarRetorno"_s),
        entidade(u"TFormaPagamentoModule"_s, u"{79D3FAA1-1F63-4076-87E6-97AE68A128DB}"_s, Cadastros,
                 u"&Formas de Pagamento"_s, u"TFormFormaPagamentoCon"_s, u"TDmFormaPagamento"_s),
        entidade(u"TRegraFaturamentoModule"_s, u"{97BBE810-EB8F-4952-AFF5-D1D212826C80}"_s, Cadastros,
                 u"&Regras de Faturamento"_s, u"TFormRegraFaturamentoCon"_s, u"TDmRegraFaturamentoPessoa"_s),
        semMenu(entidade(u"TMarcadorModule"_s, u"{B33F1FFB-062E-45B0-93A5-ED95D9CDAB26}"_s, Cadastros, u"Marcadores"_s,
                         u"TFormMarcadorCon"_s, u"TDmMarcador"_s)),
        entidade(u"TCentroCustoModule"_s, u"{CD2B7332-5602-4BE8-BCBA-732EF6F86441}"_s, Cadastros,
                 u"Centros de Custo"_s, QString(), u"TDmCentroCusto"_s),
        semMenu(entidade(u"TPacoteModule"_s, u"{E7FEAF75-306B-4B83-B409-8BC119DE2D70}"_s, Cadastros, u"&Pacotes"_s,
                         QString(), u"TDmPacote"_s)),
        entidade(u"TNavioModule"_s, u"{5DC55E13-1955-4DB8-9966-33B161504CAE}"_s, Cadastros, u"&Navios"_s, QString(),
                 u"TDmNavio"_s),
        entidade(u"TTarefaModule"_s, u"{118573DF-B0F8-4D97-ACDD-0156FE707C5E}"_s, Cadastros, u"Tarefas"_s,
                 u"TFormTarefaCon"_s, u"TDmTarefaClient"_s, 4, 1),
        comPaginas(visual(u"TEnviarEmailModule"_s, u"{B82EB00D-E989-47AA-AF95-B31C3EECF670}"_s, Ferramentas,
                          u"Enviar e-mail"_s, u"TFormEnviarEmail"_s, 19),
                   {pagina(u"TFrameConfigEmail"_s, u"E-mail (Geral)"_s, u"{57A1CD66-CE36-44F5-9916-4D0CA77C54D5}"_s, Req),
                    pagina(u"TFrameConfigEmailUsuario"_s, u"E-mail"_s, u"{270277A9-DBC5-438F-8453-92DEA6AB6913}"_s,
                           Livre)}),
        visual(u"TVendasPorProdutoModule"_s, u"{9756AB33-BE62-49BE-A808-83321F756EF0}"_s, Relatorios,
               u"Vendas Por &Produto"_s, u"TFormVendasPorProduto"_s, 24),
        modal(visual(u"TTransferenciaModule"_s, u"{B906F734-15F2-4821-8BD9-C0DD9296729D}"_s, Financeiro,
                     u"Transferência entre Contas"_s, u"TFormTransferencia"_s)),
        visual(u"TExtratoCartaoCreditoModule"_s, u"{3352FF7B-CB71-43E8-9FFC-BEB45177929E}"_s, Financeiro,
               u"Extrato Cartão de Crédito"_s, u"TFormExtratoCartaoCreditoCon"_s),
        visual(u"TExtratoContaModule"_s, u"{8FF6FEF3-D2C9-4251-A20C-1DFADF23B6F2}"_s, Financeiro,
               u"&Extrato de Conta"_s, u"TFormExtratoConta"_s, 26),
        visual(u"TListaPassageirosModule"_s, u"{1EE7C8D9-8A5D-4796-B5E7-9E6EE52946F5}"_s, Relatorios,
               u"Lista de &Passageiros"_s, u"TFormListaPassageiros"_s, 12),
        entidade(u"TCategoriaModule"_s, u"{E1DA6758-B1B0-485D-978F-148790FB4787}"_s, Cadastros, u"&Categorias"_s,
                 u"TFormCategoriaFinanceiroCon"_s, u"TDmCategoriaFinanceiro"_s),
        entidade(u"TBancoModule"_s, u"{C4BB3A03-5502-4BFF-85DC-EA6F7AD33831}"_s, Cadastros, u"Bancos"_s, QString(),
                 u"TDmBanco"_s),
        visual(u"TMovimentacoesModule"_s, u"{82761437-AC7A-466B-8323-7CC2000AAB24}"_s, Financeiro, u"Movimentações"_s,
               u"TFormMovimentacoesCon"_s),
        comPaginas(modal(livre(visual(u"TConfigModuleZinvo"_s, u"{D24DD0FE-EA79-42D8-89E5-83955A4A109C}"_s, Ferramentas,
                                      u"&Configurações"_s, u"TFormConfigZinvo"_s, 15))),
                   {pagina(u"TFrameConfigGeral"_s, u"Geral"_s, u"{35A554C4-9F82-455B-922D-8C058A0E2F14}"_s, Req),
                    pagina(u"TFrameCVCConfig"_s, u"CVC"_s, u"{F94B8354-B49C-4CF1-B388-B37D8E4E319F}"_s, Total)}),
        entidade(u"TAeroportoModule"_s, u"{82BBB605-80B8-4159-BE1B-F4AEE344A0F6}"_s, Cadastros, u"&Aeroportos"_s,
                 QString(), u"TDmAeroporto"_s),
        acao(u"TBoletoModule"_s, u"{8342934D-38E1-42C3-9D9A-33A3256C4E42}"_s, Ajuda, u"&Boletos Zinvo"_s, 8),
        visual(u"TEmailPorClienteModule"_s, u"{DAD23099-1BCF-42D0-A926-2C2BE915EFBD}"_s, Marketing,
               u"E-mail por &Cliente"_s, u"TFormEmailPorCliente"_s),
        visual(u"TEmailPorPessoaModule"_s, u"{1D49AB22-9B5A-44C5-86B4-5B31281F6E5E}"_s, Marketing,
               u"E-&mail por Pessoa"_s, u"TFormEmailPorPessoa"_s),
        visual(u"TEtiquetasPorClienteModule"_s, u"{84442389-A48F-4DBA-A816-4CE7A3CE3C4C}"_s, Marketing,
               u"&Etiquetas por Cliente"_s, u"TFormEtiquetasPorCliente"_s),
        entidade(u"TProdutoModule"_s, u"{A73853B0-9180-453B-9B60-E68CB1FE688F}"_s, Cadastros, u"P&rodutos"_s,
                 u"TFormProdutoCon"_s, u"TDmProduto"_s),
        acao(u"TSuporteModule"_s, u"{770D8E30-3EBF-44F3-8BDE-6DCCF45CE29D}"_s, Ajuda, u"&Obter Suporte"_s, 10),
        acao(u"TAcessoRemotoModule"_s, u"{A222F51D-69E3-47E5-BE67-92C7438045E5}"_s, Ajuda, u"&Acesso Remoto"_s, 6),
        propria(u"TAlterarSenhaModule"_s, T::tcVisual, TAlterarSenhaModule::ModuleID, Ferramentas, u"&Alterar Senha"_s),
        entidade(u"TGerarRemessaModule"_s, u"{1BA7FB32-B305-4543-A573-3829042FAFAA}"_s, Financeiro, u"Gerar Remessa"_s,
                 u"TFormRemessaCon"_s, u"TDmFinanceiro"_s),
        visual(u"TAniversariantesModule"_s, u"{5C14C7A2-51D2-4DFF-BE44-E46913322B8B}"_s, Marketing,
               u"&Aniversariantes"_s, u"TFormAniversariantes"_s, 25),
        visual(u"TEtiquetaPessoaModule"_s, u"{7AF88E90-D489-43C5-9B32-E38EE4ACD982}"_s, Marketing,
               u"Etiquetas por &Pessoa"_s, u"TFormEtiquetaPessoa"_s),
        semMenu(entidade(u"TCategoriaTarefaModule"_s, u"{24AC80ED-3B1B-4911-BDD3-E0CD3FCD1CF2}"_s, Cadastros,
                         u"Categoria de Tarefas"_s, QString(), u"TDmCategoriaTarefa"_s)),
        entidade(u"TMoedaModule"_s, u"{1EB6FC40-59F4-4FE1-A11E-5D0EA133D18C}"_s, Cadastros, u"Moedas"_s, QString(),
                 u"TDmMoedaClient"_s),
        visual(u"TLancamentosCategoriaModule"_s, u"{C94041DB-3C29-40B2-A6E4-585F32FC9432}"_s, Financeiro,
               u"Lançamentos por C&ategoria"_s, u"TFormLancamentosCategoria"_s),
        comPaginas(visual(u"TFaturaFornecedorModule"_s, u"{EE356A82-2C2E-4AE8-8374-E131F69177BF}"_s, Financeiro,
                          u"Gerar Fatura Fornecedor"_s, formFaturaFornecedor, 30),
                   {pagina(u"TFrameConfigFechamentoFornecedor"_s, u"Fatura Fornecedor"_s,
                           u"{4E1F4CDE-AA21-48B7-9FE5-719AE2BF9191}"_s, Req)}),
        acao(u"TAjudaModule"_s, u"{B70EDD88-2CF9-4E7D-A922-5B7C7DE9E166}"_s, Ajuda, u"&Ajuda Online"_s, 7),
        acao(u"TCondicoesUsoModule"_s, u"{60C21601-3521-4C0A-85AB-775CBA8D2AA1}"_s, Ajuda,
             u"&Termos e Condições de Uso"_s, 17),
        entidade(u"TCabineModule"_s, u"{283A1CB8-AA0D-4952-9FEA-90001CA523F0}"_s, Cadastros, u"&Cabines"_s, QString(),
                 u"TDmCabine"_s),
        visual(u"TRankingClientesModule"_s, u"{696F48C8-EA14-48B3-A15B-9F1CB39BF636}"_s, Relatorios,
               u"Ranking de Clientes"_s, u"TFormRankingClientesCon"_s),
        visual(u"TTabelaDinamicaVendasModule"_s, u"{592887ED-BD29-4F87-A47B-234720B718B5}"_s, Relatorios,
               u"Tabela Dinâmica de Vendas"_s, u"TFormTabelaDinamicaVendasCon"_s),
        convidar,
        acao(u"TLogSmartInspectModule"_s, u"{D95247B4-DC01-4392-8761-099FA13A44EB}"_s, Ajuda, u"Salvar &Log"_s, 22),
        entidade(u"TVendedorModule"_s, u"{F111B295-8CFF-4BB5-9C1D-C098E792F6C6}"_s, Cadastros, u"Vendedores"_s,
                 u"TFormVendedorCon"_s, u"TDmVendedor"_s),
        propria(u"TNotificacoesModule"_s, T::tcSimples, QString::fromLatin1(TNotificacoesModule::ModuleID), Ferramentas, u"Notificações"_s),
        semMenu(entidade(u"TFormaPagamentoGenericaModule"_s, u"{8EB986A6-077F-4B2A-8C6F-FF83BFD4B5DD}"_s, Cadastros,
                         u"Informações das Formas de Pagamento"_s, QString(), u"TDmFormaPagamentoGenerica"_s)),
        livre(semMenu(entidade(u"TGrupoCategoriaFinanceiroModule"_s, u"{E10F0A76-42AE-4AC9-9B1B-0ACC2DAB4466}"_s,
                               Cadastros, u"Grupo de Categorias"_s, QString(), u"TDmGrupoCategoriaFinanceiro"_s))),
        propria(u"TOperacaoPropriaModule"_s, T::tcLink, QString::fromLatin1(TOperacaoPropriaModule::ModuleID), Relatorios,
                u"Análise de Operações"_s),
        propria(u"TOrcamentosModule"_s, T::tcLink, QString::fromLatin1(TOrcamentosModule::ModuleID), Cadastros, u"Orçamentos"_s),
        propria(u"TFaturaClienteModule"_s, T::tcSimples, QString::fromLatin1(TFaturaClienteModule::ModuleID), Financeiro, u"Fatura Cliente"_s),
    };
    // Unlike the access groups above, these two are left out of the list altogether for other
    // users, so they are not even registered and FindModule has nothing to return for them.
    if (Condicoes.AcessoTotal) {
        r.push_back(propria(u"TExportarDadosModule"_s, T::tcLink, QString::fromLatin1(TExportarDadosModule::ModuleID), Ferramentas,
                            u"Exportar Dados"_s));
        // Needs no permission of its own because full access is already the condition for being
        // listed.
        r.push_back(livre(visual(u"TLogsModule"_s, u"{D2686DEC-F070-4B6B-AED5-C6716CCDFC50}"_s, Funcionarios,
                                 u"Consulta Global de Log"_s, u"TFormConsultaGlobalLog"_s)));
    }
    // Both entries are actions, which carry no permission requirement, so the right to the persons
    // register has to be tested here. Without it the user would be offered an entry such as Meu
    // Cadastro, which opens an editor of that register.
    if (Condicoes.PermissaoPessoas) {
        // The id is written out and must match ModuleID in the class, which is the one the created
        // module really carries.
        r.push_back(acao(u"TAssistenteConfiguracaoUsuarioModule"_s, u"{61478D4C-FE6F-4B80-8BFD-A6B9771E7675}"_s,
                         Ferramentas, u"Meu Cadastro"_s, 20));
        r.push_back(acao(u"TAssistenteConfiguracaoAgenciaModule"_s, u"{ADF2D634-2CEF-4CB9-A2DE-70E0EFFA867E}"_s,
                         Ferramentas, u"Cadastro da Agência"_s, 18));
    }
    // A separate list, so that its entries come after the conditional ones above. Two CVC
    // statement registers share TDmExtratoCVC here but differ in class, id and form, which is
    // enough to keep them apart.
    const std::vector<T> passo4 = {
        comPaginas(entidade(u"TVendaModule"_s, u"{86847829-6AC9-4FBC-84D5-EF0093DEE800}"_s, Cadastros, u"&Vendas"_s,
                            u"TFormVendaCon"_s, u"TDmBaseVendaClient"_s, 1, 3),
                   {pagina(u"TFrameConfigRecebimento"_s, u"Recebimento"_s, u"{D66DD522-5FBF-409D-8D29-A0AD15CB67D4}"_s, Req),
                    pagina(u"TFrameConfigVendas"_s, u"Vendas"_s, u"{D4F35DB1-4326-448D-8C53-0C18AAA7A25F}"_s, Req)}),
        entidade(u"TCVCExtratoModule"_s, u"{E3EFAC6E-2D68-46A1-B143-C7EBF39BD7F6}"_s, CVC, u"Extrato"_s,
                 u"TFormCVCExtratoCon"_s, u"TDmExtratoCVC"_s),
        entidade(u"TCVCExtratoMasterModule"_s, u"{0A70EBD5-9197-4825-82BA-F93916828198}"_s, CVC, u"Master - Extrato"_s,
                 u"TFormCVCExtratoMasterCon"_s, u"TDmExtratoCVC"_s),
        visual(u"TCVCImportacaoModule"_s, u"{6F9CF282-1FE6-4EDB-9335-C94714CE66AB}"_s, CVC, u"Importação de Extratos"_s,
               u"TFormCVCImportacao"_s, 28),
        visual(u"TFechamentoExtratoCVCModule"_s, u"{DFEC87ED-DD77-40D6-BC80-7C4B24405AC0}"_s, CVC,
               u"Fechamento de Extrato"_s, u"TFormFechamentoExtratoCVC"_s, 29),
        visual(u"TFechamentoExtratoMasterModule"_s, u"{8FC1BCA1-FA69-4BDE-93AE-12E5FEC05DD6}"_s, CVC,
               u"Master - Fechamento de Extrato"_s, u"TFormFechamentoExtratoCVCMaster"_s, 29),
        visual(u"TConferenciaDepositoModule"_s, u"{68534445-99C2-4D69-BB8D-159FF800BD84}"_s, CVC,
               u"Conferência Depósito"_s, u"TFormConferenciaDeposito"_s),
        visual(u"TDemonstrativoPorCategoriasModule"_s, u"{D7ED1697-1317-415B-8BE5-731B2F32BE89}"_s, Financeiro,
               u"&Demonstrativo por Categorias"_s, u"TFormDemonstrativoPorCategorias"_s),
        visual(u"TDemonstrativoResultadoModule"_s, u"{7285C3CA-DC86-45C8-9025-CD0436B14FD7}"_s, Financeiro,
               u"D&emonstrativo de Resultado"_s, u"TFormDemonstrativoResultado"_s),
        visual(u"TReembolsoModule"_s, u"{D505D389-C461-4460-AB49-B8FBAFD5D157}"_s, Financeiro, u"&Reembolsos"_s,
               u"TFormReembolsoConsulta"_s),
        visual(u"TLancamentosRateioModule"_s, u"{6B7CBAB0-DC51-4DEE-A943-62DD587846F5}"_s, Financeiro,
               u"Lançamentos por &Rateio"_s, u"TFormLancamentosRateio"_s),
        visual(u"TLancamentosCentroCustoModule"_s, u"{3D96B3B6-09E6-4BDF-BCC9-E432CA763580}"_s, Financeiro,
               u"Lançamentos por &Centro de Custo"_s, u"TFormLancamentosCentroCusto"_s),
        visual(u"TVendasPorFormaPagamentoModule"_s, u"{FF8DD2DB-583A-4783-ADF7-5F4CE93A9C14}"_s, Relatorios,
               u"Vendas Por &Forma de Pagamento"_s, u"TFormVendasPorFormaPagamento"_s),
        visual(u"TVendasPorVendedorModule"_s, u"{9ED1AE40-0FD6-4403-9AB3-5ECED25864FD}"_s, Relatorios,
               u"Vendas Por &Vendedor"_s, u"TFormVendasPorVendedor"_s),
        visual(u"TFluxoCaixaModule"_s, u"{846ED7CF-81E7-42D4-919B-2C8D0282372C}"_s, Financeiro, u"&Fluxo de Caixa"_s,
               u"TFormFluxoCaixaCon"_s),
    };
    // Must happen before the removal below, because TLancamentosRateioModule comes from this list;
    // appended later, it would stay for users of one company.
    r.insert(r.end(), passo4.begin(), passo4.end());
    // The apportionment among companies means nothing to a user of one company.
    if (Condicoes.TotalEmpresas <= 1)
        std::erase_if(r, [](const T& e) { return e.ClassName == u"TLancamentosRateioModule"_s; });
    // The opposite case of the removal above: with 1 company both the apportionment and the sales
    // by company are missing, with 2 both are present. A count of 0 is treated like 1.
    if (Condicoes.TotalEmpresas > 1)
        r.push_back(visual(u"TVendasPorEmpresaModule"_s, u"{69E4793D-D48F-4211-81A6-898569A71F3D}"_s, Relatorios,
                           u"Vendas Por &Empresa"_s, u"TFormVendasPorEmpresa"_s));
    // Registered last, whatever the conditions. A module caption and its page caption can differ:
    // for TCartaoPassagemExportacaoModule the module's text gets an ampersand in front, while the
    // page shows the same words without it.
    const std::vector<T> passo6 = {
        entidade(u"TRegraNotaFiscalModule"_s, u"{4549E5E9-25B9-4633-B87D-D78DDB2901D8}"_s, Cadastros,
                 u"Regras da &Nota Fiscal"_s, u"TFormRegraNotaFiscalCon"_s, u"TDmRegraNotaFiscal"_s),
        visual(u"TGerarNotasFiscaisModule"_s, u"{BCF5D7FB-709A-407E-8B67-4EC8B112E901}"_s, Financeiro,
               u"Gerar Notas Fiscais"_s, u"TFormGerarNotasFiscaisCon"_s),
        comPaginas(entidade(u"TNotaFiscalModule"_s, u"{C9554AFF-376D-4390-9A8C-39822ACAE052}"_s, Financeiro,
                            u"Notas Fiscais"_s, u"TFormNotaFiscalCon"_s, u"TDmNotaFiscal"_s, 27),
                   {paginaDoModulo(u"TFrameNotaFiscalConfig"_s, u"{A4D4226C-C3FC-48A4-B4FC-2BDE0F2DE192}"_s, Req)}),
        visual(u"TFecharComissoesModule"_s, u"{303F1484-2831-4B26-97DB-C1CE4A07598A}"_s, Funcionarios,
               u"&Fechar Comissões"_s, u"TFormFecharComissoes"_s, 13),
        comEditor(entidade(u"TFuncaoPessoaModule"_s, u"{749E0685-1D44-437E-B465-AAC8F8D748C2}"_s, Funcionarios,
                           u"Funções"_s, QString(), u"TDmFuncaoPessoa"_s),
                  u"TFormFuncaoPessoaMan"_s),
        comPaginas(visual(u"TMetasModule"_s, u"{744D42CE-A3DE-405F-B985-D041FBC7DDAD}"_s, Funcionarios, u"&Metas"_s,
                          u"TFormMetasCon"_s),
                   {pagina(u"TFrameConfigMetas"_s, u"Metas"_s, u"{943E5401-2830-4460-A325-447206224B7E}"_s, Req)}),
        entidade(u"TPagarComissoesModule"_s, u"{52D1C622-3D33-43EA-B194-508BBA124B21}"_s, Funcionarios,
                 u"Pagar Comissões"_s, u"TFormPagarComissoes"_s, u"TDmPagarComissoes"_s),
        comPaginas(comEditor(entidade(u"TPlanoComissaoModule"_s, u"{E70EC801-9315-4606-AD92-6AF4CC87EA94}"_s,
                                      Funcionarios, u"Planos de Comissão"_s, QString(), u"TDmPlanoComissao"_s),
                             u"TFormPlanoComissaoMan"_s),
                   {pagina(u"TFrameConfigComissao"_s, u"Comissão"_s, u"{B3E13B2A-C679-4BCF-BA07-ABF1D047B0DA}"_s, Req)}),
        comPaginas(visual(u"TCartaoPassagemExportacaoModule"_s, u"{2153F106-CB33-4B3A-91A6-1A430B49DE55}"_s, Financeiro,
                          u"&%1"_s.arg(u"Exportação Cartão Passagem"_s), u"TFormCartaoPassagemExportacaoCon"_s),
                   {pagina(u"TFrameConfigCartaoPassagem"_s, u"Exportação Cartão Passagem"_s,
                           u"{1C853F22-AC65-448F-9157-58CC0A103E50}"_s, Req)}),
        acao(u"TNovidadesModule"_s, u"{157A5A76-87AB-429F-A98A-2D218EEF7FA9}"_s, Ajuda, u"&Novidades"_s, 9),
        entidade(u"TIntegracaoModule"_s, u"{E6A6B6BD-0D5D-4671-9A66-F3DDB2EF1E98}"_s, Cadastros, u"&Integrações"_s,
                 u"TFormIntegracaoCon"_s, u"TDmIntegracaoDataClient"_s),
        modal(visual(u"TAtualizarCambioModule"_s, u"{004D6AA6-8CE7-48BC-AF74-26ED6155B7ED}"_s, Ferramentas,
                     u"&Atualizar Câmbios"_s, u"TFormAtualizarCambio"_s)),
    };
    r.insert(r.end(), passo6.begin(), passo6.end());
    return r;
}

// Tries four sources in a fixed order and takes the first that yields a module: a class registered
// with the manager, the shell's own classes, the entity factory, and the generic catalogue module.
// It never returns an entry unserved, since the last step accepts every type. Registering a class
// with the manager is therefore enough to replace any of the others without touching the table.
std::unique_ptr<TModule> TCatalogoModulos::CriarModulo(const TModuleManager& Manager, const TEntradaCatalogo& Entrada)
{
    // Null means that the manager has no class of that name, and the search goes on. Pages are
    // added only when the module brought none, so a full module's own pages are neither doubled
    // nor replaced.
    if (std::unique_ptr<TModule> m = Manager.CreateModule(Entrada.ClassName)) {
        // A module standing in for the entry's class (the sales base until the full sales module
        // lands) keeps the entry's settings pages.
        if (m->ConfigFrames().empty())
            TModuloCatalogo::RegistrarPaginas(*m, Entrada.Paginas);
        return m;
    }
    const auto propria = proprias().constFind(Entrada.ClassName);
    // Returns without looking at Entrada.Paginas; none of the entries served from this table has
    // pages, and one that gets them would have to register them in its class.
    if (propria != proprias().cend())
        return propria.value()();
    if (Entrada.Tipo == T::tcEntidade) {
        // Both a factory that was not set and one that returns null for this entry lead on to the
        // generic module, so registers still appear in the catalogue before their implementation
        // is available.
        if (const T::TFabricaEntidade fabrica = T::FabricaEntidade())
            if (std::unique_ptr<TModule> m = fabrica(Entrada))
                return m;
    }
    // Receives the whole entry, because this class has no values of its own: id, caption, category
    // and the rest come from the table.
    return TModule::Criar<TModuloCatalogo>(Entrada);
}

void TCatalogoModulos::RegistrarModulos(TModuleManager& Manager, const TCondicoes& Condicoes)
{
    // Order matters for the caller as well: classes that should replace catalogue entries have to
    // be known to the manager before this loop, since each entry is resolved once and not looked
    // at again.
    for (const TEntradaCatalogo& e : Entradas(Condicoes)) {
        // CriarModulo takes the manager as const and only creates; the registration is left to the
        // end of the loop body, when the menu flag is settled.
        std::unique_ptr<TModule> modulo = CriarModulo(Manager, e);
        // Registered for everybody, offered in the menus to full-access users only.
        if (e.MenuSomenteAcessoTotal && !Condicoes.AcessoTotal)
            modulo->SetInMenu(false);
        // Ownership moves to the manager here, and modulo is null afterwards, so any further
        // setting has to be made above this line.
        Manager.RegisterModule(std::move(modulo));
    }
}
