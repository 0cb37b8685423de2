// Pictures of the integration configurations: the list, the integration picker, a configuration
// editor with grouped fields and the web-API access token editor; every record in memory.
#include "ConexaoTelaDireitos.h"
#include "EmpresasTela.h"
#include "ScreenshotRegistry.h"

#include "data/AppRegistry.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "forms/ui/ImageComboBox.h"
#include "imports/DmIntegracaoDataClient.h"
#include "imports/IntegracaoManager.h"
#include "imports/IntegracaoZinvo.h"
#include "imports/ui/FormBaseIntegracaoMan.h"
#include "imports/ui/FormIntegracaoCon.h"
#include "imports/ui/FormSelecaoIntegracao.h"
#include "imports/ui/FormTokenAcessoAPIZinvoMan.h"
#include "platform/Field.h"
#include "shell/ZinvoWeb.h"
#include "shell/ui/FormTabSheet.h"

#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// Builds the configuration screens from records in memory over a setup shared by the whole
// process. Every picture first calls prepararTelasIntegracoes, which puts the connection, the
// companies and the integration descriptors in program-wide registries; records then refer to a
// descriptor by its supplier id. The data modules belong to their forms, and each is filled before
// it is bound. The two editors share a wrapper that starts the insertion once the module is in
// place. This id repeats that of the first descriptor below, and the two must stay equal.
const QString FornecedorAereoTela = u"3f0c2a6e-5b1d-4c8e-9a7f-2d6b1e4c8a01"_s;

void prepararTelasIntegracoes()
{
    // The flag is raised before the work starts, so the setup is attempted once per process: a
    // first run that throws is not repeated by the next picture.
    static bool pronto = false;
    if (pronto)
        return;
    pronto = true;
    // A connection that other code has already registered is kept.
    if (!TAppRegistry::Instance().TryGet<IClientConnection>())
        TAppRegistry::Instance().Add<IClientConnection>(std::make_shared<TConexaoTelaDireitos>(), true);
    registrarEmpresasTela();
    // The current company is chosen only after the sample companies are registered.
    GetParamManager().SetCompanyID(EmpresaTelaCentral);
    TZinvoWeb::SetFonteEndereco([] { return u"https://web.agencia.exemplo.com.br"_s; });
    struct Descritor
    {
        const char* id;
        const char* descricao;
        TTipoIntegracao tipo;
        bool depreciado;
    };
    // The list rows further down repeat the second and third ids as plain text, so an id changed
    // here must be changed there too. The deprecated descriptor is used by none of those rows.
    const Descritor descritores[] = {
        {"3f0c2a6e-5b1d-4c8e-9a7f-2d6b1e4c8a01", "Consolidadora Aérea", TTipoIntegracao::tpRepresentanteVendas, false},
        {"7a1e4d2c-8b3f-4e6a-9c5d-1f2e3a4b5c02", "buscador de Hotéis", TTipoIntegracao::tpBuscador, false},
        {"9c2b5e1a-4d6f-4a8b-8e3c-6d1f2a3b4c03", "Operadora de Cruzeiros", TTipoIntegracao::tpFornecedor, false},
        {"1d3c6f2b-5e7a-4b9c-9f4d-7e2a3b4c5d04", "Agenda Antiga", TTipoIntegracao::tpBuscador, true},
    };
    for (const Descritor& d : descritores) {
        // A descriptor already registered under the same id wins over the sample one.
        if (TIntegracaoManager::Instance().Contem(QString::fromLatin1(d.id)))
            continue;
        auto i = std::make_unique<TIntegracaoZinvo>();
        i->Fornecedor->setID(QString::fromLatin1(d.id));
        i->Fornecedor->Descricao = QString::fromUtf8(d.descricao);
        i->Fornecedor->Tipo = d.tipo;
        i->Fornecedor->Depreciado = d.depreciado;
        i->Importacao.ConsultaVendas.URIAjuda = u"integracao-consulta"_s;
        // The manager takes ownership and i is empty afterwards, so every field is filled before
        // this call.
        TIntegracaoManager::Instance().RegisterIntegracao(std::move(i));
    }
}

// Appends and posts one row; the dataset must be open already. ativa is passed as text, "1" or
// "0".
void linhaIntegracao(TDmIntegracaoDataClient& dm, const QString& id, const QString& fornecedor, const QString& descricao,
                     const char* ativa, const QString& empresa, const QString& pessoa = {})
{
    dm.cds->Append();
    dm.INTEGRACAO_ID->setAsString(id);
    dm.INTEGRACAO_FORNECEDOR_ID->setAsString(fornecedor);
    dm.DESCRICAO->setAsString(descricao);
    dm.ATIVA->setAsString(QString::fromLatin1(ativa));
    // An empty company or person is not written at all, so the field stays as Append left it
    // instead of getting an empty text. The hotel row, described as valid for all companies,
    // relies on this.
    if (!empresa.isEmpty())
        dm.EMPRESA_ID->setAsString(empresa);
    if (!pessoa.isEmpty())
        dm.PESSOA_NOME->setAsString(pessoa);
    dm.cds->Post();
}

// A list that never goes for data by itself: it does not search when shown, and opening the query
// does nothing, so the rows put in memory stay.
class TFormIntegracaoConTela : public TFormIntegracaoCon
{
public:
    TFormIntegracaoConTela() { SetPesquisarOnShow(false); }
    void AbrirConsulta() override {}
};

// Gives the pictures a public call that starts an insertion on any editor. this-> is needed
// because F is a template parameter and the inherited name is looked up only when F is known.
template <class F> class TEditorIntegracaoTela : public F
{
public:
    void Iniciar() { this->IniciarInclusao(); }
};

} // namespace

ZINVO_SCREENSHOT(IntegracoesLista, "integracoes-lista")
{
    prepararTelasIntegracoes();
    auto abas = std::make_unique<QTabWidget>();
    auto* form = new TFormIntegracaoConTela;
    auto* dm = TCustomDM::Criar<TDmIntegracaoDataClient>(form);
    dm->cds->OpenEmpty();
    linhaIntegracao(*dm, u"00000000-0000-4000-9200-000000000001"_s, FornecedorAereoTela, u"Consolidadora Aérea - Matriz"_s,
                    "1", EmpresaTelaCentral, u"Consolidadora Aérea Ltda"_s);
    linhaIntegracao(*dm, u"00000000-0000-4000-9200-000000000002"_s, FornecedorAereoTela, u"Consolidadora Aérea - Praia"_s,
                    "1", EmpresaTelaPraia);
    linhaIntegracao(*dm, u"00000000-0000-4000-9200-000000000003"_s, u"7a1e4d2c-8b3f-4e6a-9c5d-1f2e3a4b5c02"_s,
                    u"Buscador de Hotéis (todas as empresas)"_s, "1", {});
    linhaIntegracao(*dm, u"00000000-0000-4000-9200-000000000004"_s, u"9c2b5e1a-4d6f-4a8b-8e3c-6d1f2a3b4c03"_s,
                    u"Operadora de Cruzeiros"_s, "0", EmpresaTelaCentral, u"Mares do Sul Turismo S.A."_s);
    // Folds the appended rows into the base data, so they no longer count as pending changes.
    // Appending left the cursor on the last row, hence the return to the first before the form is
    // bound.
    dm->cds->MergeChangeLog();
    dm->cds->First();
    form->SetDataModule(dm);
    // Until this call the form has no parent; here it goes into a tab of abas, the only object
    // returned.
    TFormTabSheet::Criar(form, abas.get());
    abas->resize(1000, 420);
    return abas;
}

ZINVO_SCREENSHOT(IntegracoesSelecao, "integracoes-selecao")
{
    prepararTelasIntegracoes();
    auto tela = std::unique_ptr<TFormSelecaoIntegracao>(TFormBaseCore::Criar<TFormSelecaoIntegracao>());
    // Picks the value by supplier id, so the descriptors must have been registered by the setup
    // above.
    tela->ComboIntegracao->setValue(FornecedorAereoTela);
    return tela;
}

ZINVO_SCREENSHOT(IntegracaoEditorGrupos, "integracao-editor-grupos")
{
    prepararTelasIntegracoes();
    // Static because the form is given its address and outlives this function. It is separate from
    // the descriptor registered under the same id.
    static TIntegracaoZinvo descritor;
    // An empty id means the first run. Without this test every run would push three more fields
    // into the same descriptor.
    if (descritor.Fornecedor->ID().isEmpty()) {
        descritor.Fornecedor->setID(FornecedorAereoTela);
        descritor.Fornecedor->Descricao = u"Consolidadora Aérea"_s;
        descritor.Fornecedor->Tipo = TTipoIntegracao::tpRepresentanteVendas;
        descritor.TelaCadastroIntegracao.URIAjuda = u"integracao-consolidadora"_s;
        descritor.TelaCadastroIntegracao.AdicionarURLPadrao(u"https://ws.consolidadora.exemplo.com.br/reservas"_s);
        TCampoAdicional agencia;
        agencia.GrupoDescricao = u"Credenciais da agência"_s;
        agencia.GrupoMensagens = {u"Os dados são fornecidos pela consolidadora. "
                                  u"<a href=\"integracao-consolidadora\">Saiba mais</a>"_s};
        agencia.Nome = u"codigo_agencia"_s;
        agencia.Descricao = u"Código da agência"_s;
        // Starting from a copy keeps the group title, so both fields fall in one group. The
        // messages are cleared so that the note is not there twice. chave starts from scratch and
        // has no group.
        TCampoAdicional senha = agencia;
        senha.GrupoMensagens.clear();
        senha.Nome = u"senha_agencia"_s;
        senha.Descricao = u"Senha da agência"_s;
        senha.Tipo = TTipoCampo::tcSenha;
        TCampoAdicional chave;
        chave.Nome = u"api_key"_s;
        chave.Descricao = u"API Key"_s;
        chave.Tipo = TTipoCampo::tcToken;
        for (const TCampoAdicional& c : {agencia, senha, chave})
            descritor.TelaCadastroIntegracao.CamposAdicionais.push_back(c);
    }
    auto form = std::make_unique<TEditorIntegracaoTela<TFormBaseIntegracaoMan>>();
    auto* dm = TCustomDM::Criar<TDmIntegracaoDataClient>(form.get());
    dm->cds->OpenEmpty();
    dm->cds->Append();
    dm->INTEGRACAO_ID->setAsString(u"00000000-0000-4000-9200-000000000011"_s);
    dm->INTEGRACAO_FORNECEDOR_ID->setAsString(FornecedorAereoTela);
    dm->DESCRICAO->setAsString(u"Consolidadora Aérea - Matriz"_s);
    // The keys are the Nome values of the three extra fields above; a field renamed there must be
    // renamed here as well.
    dm->DADOS_ADICIONAIS->setAsString(
        uR"({"codigo_agencia":"AG-0412","senha_agencia":"segredo","api_key":"9f2c7a1e4b8d3f6a0c5e2b7d1a4f8c3e"})"_s);
    form->SetDataModule(dm);
    // The order counts: the module is bound, the descriptor then shapes the form, and the
    // insertion starts last.
    TIntegracaoMan::ConfigurarForm(*form, &descritor);
    form->Iniciar();
    form->resize(640, 620);
    return form;
}

ZINVO_SCREENSHOT(TokenAcessoAPI, "integracao-token-api")
{
    prepararTelasIntegracoes();
    auto form = std::make_unique<TEditorIntegracaoTela<TFormTokenAcessoAPIZinvoMan>>();
    auto* dm = TCustomDM::Criar<TDmIntegracaoDataClient>(form.get());
    dm->cds->OpenEmpty();
    dm->cds->Append();
    dm->INTEGRACAO_ID->setAsString(u"00000000-0000-4000-9200-000000000021"_s);
    // This supplier id is a constant of the data module, not one of the descriptors registered by
    // the setup.
    dm->INTEGRACAO_FORNECEDOR_ID->setAsString(QString::fromLatin1(TDmIntegracaoDataClient::FornecedorTokenAcessoZinvoAPI));
    dm->DESCRICAO->setAsString(u"Portal de reservas do site"_s);
    form->SetDataModule(dm);
    form->Iniciar();
    form->resize(640, 320);
    return form;
}
