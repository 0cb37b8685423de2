// Pictures of the access groups: the group editor on its rights and on its accounts, and the
// user-and-companies dialog; users, companies and accounts filled in memory.
#include "ScreenshotRegistry.h"

#include "data/AppRegistry.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "forms/ui/LookupComboBox.h"
#include "platform/Field.h"
#include "shell/ContaGrupoUsuarioDataClient.h"
#include "shell/ContasLookupIntf.h"
#include "shell/DireitoDataClient.h"
#include "shell/GrupoUsuarioDataClient.h"
#include "shell/ModuleManager.h"
#include "shell/ModulePermissionManager.h"
#include "shell/ServicosCadastro.h"
#include "shell/UsuarioPorGrupoDataClient.h"
#include "shell/VisualModule.h"
#include "shell/VisualModulePermission.h"
#include "shell/ui/GrupoUsuarioMan.h"
#include "shell/ui/UsuarioEmpresaSelecao.h"

#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace telasgrupos {

// The registers' users and the finance accounts, as their lookups would hold them.
class TDmUsuarioLookupDataClient : public TCustomDM
{
    Q_OBJECT

public:
    // Q_INVOKABLE lets Qt create the module through its meta-object, knowing only the class, so
    // the constructor has to keep working with just an owner.
    Q_INVOKABLE explicit TDmUsuarioLookupDataClient(QObject* owner = nullptr) : TCustomDM(owner)
    {
        cds = AddDataSet(u"cds"_s);
        cds->setPKField(cds->CreateField(u"USUARIO_ID"_s, TFieldType::ftString, 36));
        cds->CreateField(u"NOME"_s, TFieldType::ftString, 50)->setDisplayLabel(u"Nome"_s);
        // The fields are defined before the dataset is made the module's main one.
        SetDataSet(cds);
    }
    TQueryDataSet* cds;
};

class TDmConta : public TCustomDM, public IContasLookup
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmConta(QObject* owner = nullptr) : TCustomDM(owner)
    {
        m_cds = AddDataSet(u"cdsContaLookup"_s);
        m_cds->setPKField(m_cds->CreateField(u"CONTA_ID"_s, TFieldType::ftString, 36));
        m_cds->CreateField(u"DESCRICAO"_s, TFieldType::ftString, 50)->setDisplayLabel(u"Descrição"_s);
        SetDataSet(m_cds);
    }
    TQueryDataSet* cdsContaLookup() const override { return m_cds; }
    // The company filter does nothing, so all four sample accounts stay listed whichever companies
    // are passed.
    void FiltrarContasEmpresas(const QStringList&) override {}

private:
    TQueryDataSet* m_cds;
};

} // namespace telasgrupos

namespace {

// These two IDs stand for the companies throughout: the name function, the company lists and the
// group's memberships all compare or return them, so both must stay distinct.
const QString TelaCentral = u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s;
const QString TelaPraia = u"9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22"_s;

class TModuloTela : public TVisualModule
{
public:
    TModuloTela(const QString& id, const QString& categoria, const QString& titulo)
    {
        SetID(id);
        SetMenuCategory(categoria);
        SetMenuCaption(titulo);
    }
};

// The menus' modules with their permissions, kept for the program's run.
TModuleManager& modulosTela()
{
    // Function statics are destroyed in reverse order, so the permission sets outlive the module
    // manager declared after them.
    static TModulePermissionManager conjuntos;
    static TModuleManager modulos;
    // Both editor pictures call this function; from the second call on, the filled manager is
    // returned and nothing is registered twice.
    if (modulos.ModuleCount() > 0)
        return modulos;
    // The registry wants a shared_ptr, but the object is a static. The empty deleter keeps the
    // last reference from deleting it.
    TAppRegistry::Instance().Add<IModulePermissionSets>(
        std::shared_ptr<IModulePermissionSets>(&conjuntos, [](IModulePermissionSets*) {}), true);
    const struct
    {
        const char* id;
        QString categoria, titulo;
        // The list may be empty: the cities and the tasks have a permission set without detailed
        // rights.
        std::vector<std::pair<const char*, QString>> direitos;
    } lista[] = {
        {"{B1C96CE9-2ACD-438E-9F6C-D038BF6DF411}", u"&Cadastros"_s, u"&Pessoas"_s,
         {{"{6E0C3A10-0000-4000-8000-000000000001}", u"Cadastrar"_s}, {"{6E0C3A10-0000-4000-8000-000000000002}", u"Editar"_s},
          {"{6E0C3A10-0000-4000-8000-000000000003}", u"Excluir"_s}}},
        {"{E6EB94E7-910C-4FFD-B07B-F40C7D0A78DC}", u"&Cadastros"_s, u"C&idades"_s, {}},
        {"{AB65687F-E64E-406C-946F-EC3F9D922861}", u"&Cadastros"_s, u"C&ontas e Cartões"_s,
         {{"{6E0C3A10-0000-4000-8000-000000000004}", u"Ver saldo das contas no Resumo Geral"_s}}},
        {"{368984F6-14DA-4B88-B81D-BAEA6550734C}", u"&Financeiro"_s, u"&Contas a Pagar/Receber"_s,
         {{"{6E0C3A10-0000-4000-8000-000000000005}", u"Baixar lançamentos"_s},
          {"{6E0C3A10-0000-4000-8000-000000000006}", u"Estornar baixas"_s}}},
        {"{86847829-6AC9-4FBC-84D5-EF0093DEE800}", u"&Cadastros"_s, u"&Vendas"_s,
         {{"{6E0C3A10-0000-4000-8000-000000000007}", u"Cancelar venda"_s},
          {"{6E0C3A10-0000-4000-8000-000000000008}", u"Alterar comissão"_s}}},
        {"{118573DF-B0F8-4D97-ACDD-0156FE707C5E}", u"&Cadastros"_s, u"Tarefas"_s, {}},
    };
    for (const auto& m : lista) {
        auto conjunto = std::make_unique<TVisualModulePermission>(QString::fromLatin1(m.id), m.titulo);
        for (const auto& [id, titulo] : m.direitos)
            conjunto->AddPermission(QString::fromLatin1(id), titulo, QString());
        // The set is moved away here, so its permissions have to be added beforehand.
        conjuntos.RegisterModulePermissions(std::move(conjunto));
        // The module takes the same ID and caption as its permission set, and the shared ID is
        // what relates the two.
        modulos.RegisterModule(TModule::Criar<TModuloTela>(QString::fromLatin1(m.id), m.categoria, m.titulo));
    }
    return modulos;
}

// Fills the user and account lookups and installs the company functions, once per run. The guard
// matters because every picture of this group calls it, and a second pass would register the
// lookups again.
void registrarLookupsTela()
{
    static bool feito = false;
    if (feito)
        return;
    feito = true;
    auto usuarios = std::make_unique<telasgrupos::TDmUsuarioLookupDataClient>();
    usuarios->AfterConstruction();
    usuarios->cds->OpenEmpty();
    for (const auto& [id, nome] : std::initializer_list<std::pair<QString, QString>>{
             {u"u1"_s, u"Carla Gerente"_s}, {u"u2"_s, u"Diego Vendedor"_s}, {u"u3"_s, u"Elisa Tesouraria"_s},
             {u"u4"_s, u"Fábio Atendimento"_s}}) {
        usuarios->cds->Append();
        usuarios->cds->FieldByName(u"USUARIO_ID"_s).setAsString(id);
        usuarios->cds->FieldByName(u"NOME"_s).setAsString(nome);
        usuarios->cds->Post();
    }
    usuarios->cds->MergeChangeLog();
    auto contas = std::make_unique<telasgrupos::TDmConta>();
    contas->AfterConstruction();
    contas->cdsContaLookup()->OpenEmpty();
    for (const auto& [id, nome] : std::initializer_list<std::pair<QString, QString>>{
             {u"c1"_s, u"Banco do Brasil - Matriz"_s}, {u"c2"_s, u"Caixa Matriz"_s}, {u"c3"_s, u"Itaú - Filial Praia"_s},
             {u"c4"_s, u"Cartão Corporativo"_s}}) {
        contas->cdsContaLookup()->Append();
        contas->cdsContaLookup()->FieldByName(u"CONTA_ID"_s).setAsString(id);
        contas->cdsContaLookup()->FieldByName(u"DESCRICAO"_s).setAsString(nome);
        contas->cdsContaLookup()->Post();
    }
    contas->cdsContaLookup()->MergeChangeLog();
    // The rows are filled and merged before this point, as both local pointers are empty once
    // moved.
    GetLookup().Registrar(std::move(usuarios));
    GetLookup().Registrar(std::move(contas));
    // An ID other than the two sample companies yields an empty name.
    TServicosCadastro::SetNomeEmpresa([](const QString& id) {
        return id == TelaCentral ? u"Agência Central"_s : id == TelaPraia ? u"Filial Praia"_s : QString();
    });
    TServicosCadastro::SetListaMenu([] { return QStringList{TelaCentral, TelaPraia}; });
    // The user ID is ignored: every user is given both companies.
    TServicosCadastro::SetEmpresasComPermissao([](const QString&) { return QStringList{TelaCentral, TelaPraia}; });
    // This number has to match the length of the two lists above.
    TServicosCadastro::SetTotalEmpresas([] { return 2; });
}

// The editor as EditarRegistro opens it, without the modal loop, its details filled here.
class TFormGrupoUsuarioManTela : public TFormGrupoUsuarioMan
{
public:
    // Gives editorGrupoTela a public way to start the editing, which it does once the data module
    // is attached.
    void Iniciar() { IniciarEdicao(); }

protected:
    void BuscarDetalhes() override {}
};

// Builds the group editor for both pictures; the flag only decides whether the accounts tab is
// brought up. The data module is a child of the form and is completely filled before SetDataModule
// and Iniciar, because the override of BuscarDetalhes loads nothing afterwards.
std::unique_ptr<QWidget> editorGrupoTela(bool contas)
{
    registrarLookupsTela();
    auto form = std::make_unique<TFormGrupoUsuarioManTela>();
    form->SetModulos(modulosTela());
    auto* dm = new TDmGrupoUsuario(form.get());
    dm->AfterConstruction();
    dm->cdsGrupoUsuario->OpenEmpty();
    dm->cdsGrupoUsuario->Append();
    dm->GRUPO_USUARIO_ID->setAsString(u"g1"_s);
    dm->NOME->setAsString(u"Financeiro"_s);
    dm->ACESSO_TOTAL->setAsString(u"0"_s);
    dm->cdsGrupoUsuario->Post();
    TQueryDataSet& direitos = *dm->Direitos()->cdsDireito;
    direitos.OpenEmpty();
    // These are IDs from modulosTela, written in lower case and without braces. They grant three
    // modules and two detailed rights: settling entries, which ends in 5, and seeing account
    // balances, which ends in 4. The reversal right ending in 6 is left out, so the tree shows
    // granted and missing rights side by side.
    for (const char* d : {"368984f6-14da-4b88-b81d-baea6550734c", "6e0c3a10-0000-4000-8000-000000000005",
                          "ab65687f-e64e-406c-946f-ec3f9d922861", "6e0c3a10-0000-4000-8000-000000000004",
                          "b1c96ce9-2acd-438e-9f6c-d038bf6df411"}) {
        direitos.Append();
        dm->Direitos()->DIREITO_ID->setAsString(QString::fromLatin1(d));
        direitos.Post();
    }
    TDmUsuarioPorGrupo& membros = *dm->UsuarioGrupo();
    membros.cdsUsuarioPorGrupo->OpenEmpty();
    // A membership is a pair of company and user, so one user may appear twice: u3 is in both
    // companies, u1 and u4 in one each, and u2 in none.
    membros.Adicionar(TelaCentral, u"u3"_s);
    membros.Adicionar(TelaPraia, u"u3"_s);
    membros.Adicionar(TelaCentral, u"u1"_s);
    membros.Adicionar(TelaPraia, u"u4"_s);
    TDmContaGrupoUsuarioDataClient& c = *dm->Contas();
    c.cds->OpenEmpty();
    // Two of the four registered accounts are granted; c2 and c4 are left out.
    for (const char* conta : {"c1", "c3"}) {
        c.cds->Append();
        c.CONTA_ID->setAsString(QString::fromLatin1(conta));
        c.cds->Post();
    }
    // Merging all four datasets makes the group look like a stored one, without pending changes
    // when the editor starts.
    for (TQueryDataSet* ds : {dm->cdsGrupoUsuario, &direitos, membros.cdsUsuarioPorGrupo, c.cds})
        ds->MergeChangeLog();
    dm->cdsGrupoUsuario->First();
    form->SetDataModule(dm);
    form->Iniciar();
    if (contas) {
        TFormGrupoUsuarioManTela* f = form.get();
        // The tab is switched after display. The captured pointer remains valid because returning
        // the form moves only its owner.
        DepoisDeExibir(f, [f] { f->PageControlDireitos()->setCurrentWidget(f->TabContas()); });
    }
    return form;
}

} // namespace

ZINVO_SCREENSHOT(EditorGrupoUsuarioGerais, "grupo-usuario-gerais")
{
    return editorGrupoTela(false);
}

ZINVO_SCREENSHOT(EditorGrupoUsuarioContas, "grupo-usuario-contas")
{
    return editorGrupoTela(true);
}

ZINVO_SCREENSHOT(DialogoUsuarioEmpresas, "usuario-empresa-selecao")
{
    registrarLookupsTela();
    // The dialog receives a plain pointer to this list and outlives the function, so the list is
    // static. It is filled only when first created, which keeps u2 from being added again by a
    // later call.
    static std::unique_ptr<TDmUsuarioPorGrupo> membros;
    if (!membros) {
        membros.reset(TCustomDM::Criar<TDmUsuarioPorGrupo>());
        membros->Adicionar(TelaPraia, u"u2"_s);
    }
    auto d = std::make_unique<TFormUsuarioEmpresaSelecao>();
    d->SetUsuarioPorGrupo(membros.get());
    // The user is chosen after the list is handed over, so the list is in place when the value
    // changes. It already holds u2 in the beach branch.
    d->ComboUsuario()->setValue(u"u2"_s);
    return d;
}

#include "TelasGruposAcesso.moc"
