// Pictures of the user invitations and the first-run assistant: the invitation form with rows and
// with the companies' check box open, and every page of the assistant; persons, groups and
// companies filled in memory.
#include "Flutuantes.h"
#include "ScreenshotRegistry.h"

#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/Grid.h"
#include "forms/ui/GridSite.h"
#include "platform/Field.h"
#include "shell/ConvidarUsuariosDataClient.h"
#include "shell/GrupoUsuarioDataClient.h"
#include "shell/PessoaCadastroIntf.h"
#include "shell/ServicosCadastro.h"
#include "shell/ServicosConvite.h"
#include "shell/ui/AssistenteConfiguracaoForm.h"
#include "shell/ui/ConvidarUsuariosFrame.h"
#include "shell/ui/ConvidarUsuariosMan.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace {

// Fixed ids tie the helpers together: the company names, the companies of each row and the
// assistant's parameters all use them, and TPessoaTela tells the agency from the user by comparing
// with ConviteCentral.
const QString ConviteCentral = u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s;
const QString ConvitePraia = u"9d4e7b63-3c8f-4e52-8b1f-6a4d9e3c8b22"_s;
const QString ConviteUsuario = u"e3f5a7b9-1d2c-4e6f-8a0b-2c4d6e8f0a01"_s;

// Sets static hooks, so they apply to the whole process and not to one form. The name lookup, the
// permission list and the total must agree: two companies, both named.
void empresasConvite()
{
    TServicosCadastro::SetNomeEmpresa([](const QString& id) {
        // An id other than these two gets an empty name.
        return id == ConviteCentral ? u"Agência Central"_s : id == ConvitePraia ? u"Filial Praia"_s : QString();
    });
    // The argument is ignored: both companies are open to whoever is asked about.
    TServicosCadastro::SetEmpresasComPermissao([](const QString&) { return QStringList{ConviteCentral, ConvitePraia}; });
    TServicosCadastro::SetTotalEmpresas([] { return 2; });
}

// Replaces the frame's groups with three of its own. The ids g2 and g3 are the ones linhasConvite
// stores in GRUPO_ID, so a group dropped here would leave a row without its name.
void gruposConvite(TFrameConvidarUsuarios& frame)
{
    TQueryDataSet& grupos = *frame.Grupos().cdsGrupoUsuario;
    // Closes first because the frame may already have the set open with other groups.
    grupos.Close();
    grupos.OpenEmpty();
    for (const auto& [id, nome] : std::initializer_list<std::pair<QString, QString>>{
             {u"g1"_s, u"Gerência"_s}, {u"g2"_s, u"Vendas"_s}, {u"g3"_s, u"Financeiro"_s}}) {
        grupos.Append();
        grupos.FieldByName(u"GRUPO_USUARIO_ID"_s).setAsString(id);
        grupos.FieldByName(u"NOME"_s).setAsString(nome);
        grupos.Post();
    }
    grupos.MergeChangeLog();
}

// Writes over rows the frame already has instead of adding any, so the dataset must hold at least
// three rows when this runs.
void linhasConvite(TFrameConvidarUsuarios& frame)
{
    TDmConvidarUsuariosClient& dm = frame.DataModule();
    const struct
    {
        // The companies go in one string, their ids parted by semicolons; the first row has both,
        // the others one each.
        QString nome, email, grupo, empresas;
    } linhas[] = {
        {u"Fábio Atendimento"_s, u"fabio@solviagens.com.br"_s, u"g2"_s, ConviteCentral + u';' + ConvitePraia},
        {u"Gabriela Reservas"_s, u"gabriela@solviagens.com.br"_s, u"g2"_s, ConvitePraia},
        {u"Heitor Financeiro"_s, u"heitor@solviagens.com.br"_s, u"g3"_s, ConviteCentral},
    };
    int i = 0;
    for (const auto& l : linhas) {
        // Record numbers start at 1, so the counter goes up before use: the three entries land on
        // records 1, 2 and 3.
        dm.cds->setRecNo(++i);
        dm.cds->Edit();
        dm.NOME->setAsString(l.nome);
        dm.EMAIL->setAsString(l.email);
        dm.GRUPO_ID->setAsString(l.grupo);
        dm.EMPRESAS_SELECIONADAS->setAsString(l.empresas);
        dm.cds->Post();
    }
    // The loop ends on record 3; this puts the cursor back on the first row for the picture.
    dm.cds->First();
}

// The company hooks are set before the form is built, so that they are there for anything it asks
// while starting. The groups come before the rows that refer to them.
std::unique_ptr<TFormConvidarUsuariosMan> formConvite()
{
    empresasConvite();
    auto form = std::make_unique<TFormConvidarUsuariosMan>();
    gruposConvite(*form->Frame());
    linhasConvite(*form->Frame());
    return form;
}

// A person of the register in memory: the agency (a company) or the user, as the server holds
// them on a customer's first day.
class TPessoaTela : public IPessoaCadastro
{
public:
    // The module owns the three datasets; the plain pointers and the references handed out by the
    // accessors hold only while this object lives.
    TPessoaTela() : FDm(TCustomDM::Criar<TCustomDM>())
    {
        FPessoa = FDm->AddDataSet(u"cdsPessoa"_s);
        // These names must cover those Carregar writes, since it reaches the fields by name.
        for (const char* nome : {"PESSOA_ID", "TIPO", "NOME", "RAZAO_SOCIAL", "EMAIL", "CPF", "RG", "CNPJ", "SEXO", "ENDERECO",
                                 "NUMERO", "BAIRRO", "CIDADE_ID", "CEP", "TELEFONE"})
            FPessoa->CreateField(QString::fromLatin1(nome), TFieldType::ftString, 100);
        FPessoa->CreateField(u"DATA_NASCIMENTO"_s, TFieldType::ftDate);
        FPessoa->CreateField(u"ESTRANGEIRO"_s, TFieldType::ftBoolean);
        FImagem = FDm->AddDataSet(u"cdsImagem"_s);
        FImagem->CreateField(u"IMAGEM"_s, TFieldType::ftBlob);
        FUsuario = FDm->AddDataSet(u"cdsUsuario"_s);
        for (const char* nome : {"USUARIO_ID", "LOGIN", "SENHA", "ATIVO"})
            FUsuario->CreateField(QString::fromLatin1(nome), TFieldType::ftString, 72);
    }
    TCustomDM& DataModule() override { return *FDm; }
    TQueryDataSet& Pessoa() override { return *FPessoa; }
    TQueryDataSet& Imagem() override { return *FImagem; }
    TQueryDataSet& Usuario() override { return *FUsuario; }
    // ConviteCentral loads the agency as a company; any other id loads the same sample user, under
    // the id that was asked for.
    void Carregar(const QString& PessoaID) override
    {
        const bool empresa = PessoaID == ConviteCentral;
        // Empties all three sets, so a second call replaces the earlier person instead of adding
        // to it. The image set stays open with no rows.
        for (TQueryDataSet* ds : {FPessoa, FImagem, FUsuario}) {
            ds->Close();
            ds->OpenEmpty();
        }
        FPessoa->Append();
        // Writes to the row just appended, so it may be used only between Append and the Post
        // further down.
        const auto valor = [this](const char* campo, const QString& v) { FPessoa->FieldByName(QString::fromLatin1(campo)).setAsString(v); };
        valor("PESSOA_ID", PessoaID);
        valor("TIPO", empresa ? u"J"_s : u"F"_s);
        valor("NOME", empresa ? u"Agência Central"_s : u"Carla Gerente"_s);
        valor("EMAIL", empresa ? u"contato@solviagens.com.br"_s : u"carla@solviagens.com.br"_s);
        if (empresa) {
            valor("RAZAO_SOCIAL", u"Sol Viagens e Turismo Ltda."_s);
            valor("CNPJ", u"11.222.333/0001-81"_s);
            valor("ENDERECO", u"Avenida Atlântica"_s);
            valor("NUMERO", u"1702"_s);
            valor("BAIRRO", u"Copacabana"_s);
            valor("CEP", u"22021-001"_s);
            valor("TELEFONE", u"(21) 3333-4444"_s);
        } else {
            valor("CPF", u"529.982.247-25"_s);
            valor("SEXO", u"F"_s);
            FPessoa->FieldByName(u"DATA_NASCIMENTO"_s).setValue(QDate(1986, 4, 12));
            // Only a person gets a login row; for the agency the user set stays empty.
            FUsuario->Append();
            FUsuario->FieldByName(u"USUARIO_ID"_s).setAsString(PessoaID);
            FUsuario->FieldByName(u"LOGIN"_s).setAsString(u"carla.gerente"_s);
            FUsuario->FieldByName(u"ATIVO"_s).setAsString(u"1"_s);
            FUsuario->Post();
        }
        FPessoa->Post();
        FPessoa->MergeChangeLog();
        FUsuario->MergeChangeLog();
        // Remembered for PessoaJuridica, which answers false until a company has been loaded.
        FJuridica = empresa;
    }
    // The picture registers nobody: this gives back an empty id, the next two do nothing, and
    // Aplicar reports 0 without saving.
    QString NovaPessoaFisica(const QString&, const QString&) override { return {}; }
    void TornarUsuario(const QString&, const QString&) override {}
    void CadastrarComoVendedor() override {}
    bool PessoaJuridica() const override { return FJuridica; }
    int Aplicar() override { return 0; }

private:
    std::unique_ptr<TCustomDM> FDm;
    TQueryDataSet* FPessoa = nullptr;
    TQueryDataSet* FImagem = nullptr;
    TQueryDataSet* FUsuario = nullptr;
    bool FJuridica = false;
};

// The assistant of a customer's first user on one of its pages.
std::unique_ptr<QWidget> paginaAssistente(TFormAssistenteConfiguracao::TPagina Pagina)
{
    // The hooks, parameters and person factory are all put in place before the assistant is built
    // and prepared, so that it finds them from the start.
    empresasConvite();
    TParamManager& params = GetParamManager();
    // The parameter manager is shared by the pictures, so a parameter is registered only when it
    // is not there yet.
    for (const QString& nome : {TFormAssistenteConfiguracao::ParamPrimeiroAcesso(),
                                TFormAssistenteConfiguracao::ParamPrimeiroAcessoUsuario()})
        if (!params.HasParam(nome))
            params.RegisterParam(nome, true, TParamSystemScope::ssGlobal, TParamPersistenceScope::psSession);
    // Set on every call, since a parameter registered earlier may hold another value by now.
    params.SetParamValue(TFormAssistenteConfiguracao::ParamPrimeiroAcesso(), true);
    // The two ids lead TPessoaTela down its two branches: loading the company id gives the agency,
    // loading the user id gives the sample person.
    params.SetCompanyID(ConviteCentral);
    params.SetUserID(ConviteUsuario);
    // The pointer type is spelled out so that the lambda returns the interface's pointer and not
    // one to TPessoaTela. Each call makes a new person.
    TServicosConvite::SetCriarPessoa([] { return std::unique_ptr<IPessoaCadastro>(new TPessoaTela); });
    auto form = std::make_unique<TFormAssistenteConfiguracao>();
    form->Preparar();
    // Nothing else in the pictures makes persons (the main window's assistant stays away).
    TServicosConvite::Limpar();
    // The frame can be null, in which case there is nothing to fill.
    if (TFrameConvidarUsuarios* convidar = form->FrameConvidarUsuarios()) {
        gruposConvite(*convidar);
        linhasConvite(*convidar);
    }
    // The start page must be chosen before restart, which is what takes the wizard back to its
    // start. The page value serves directly as the wizard's page id.
    form->setStartId(Pagina);
    form->restart();
    return form;
}

} // namespace

ZINVO_SCREENSHOT(ConvidarUsuariosMan, "convidar-usuarios")
{
    return formConvite();
}

// The companies of a row: the check box of the focused cell, open.
ZINVO_SCREENSHOT(ConvidarUsuariosEmpresas, "convidar-usuarios-empresas")
{
    auto form = formConvite();
    TFrameConvidarUsuarios* frame = form->Frame();
    // Put off until the form is shown, as the cell's editor has to open on a visible grid. The
    // captured pointers stay good when the form is returned, because moving the unique_ptr does
    // not move the form itself.
    DepoisDeExibir(form.get(), [t = form.get(), frame] {
        frame->FocarCelula(1, u"EmpresasSelecionadas"_s);
        // The check box is looked for only after this call, because it is the cell's editor; if
        // none is found, the picture is taken without an open list.
        frame->Grid()->Site()->ShowEditor();
        if (auto* combo = frame->Grid()->findChild<TCheckComboBox*>())
            FixarListaAberta(t, combo);
    });
    return form;
}

ZINVO_SCREENSHOT(AssistenteIntroducao, "assistente-introducao")
{
    return paginaAssistente(TFormAssistenteConfiguracao::PaginaIntroducao);
}

ZINVO_SCREENSHOT(AssistenteAgencia, "assistente-agencia")
{
    // Its data is the agency that TPessoaTela loads for ConviteCentral.
    return paginaAssistente(TFormAssistenteConfiguracao::PaginaAgencia);
}

ZINVO_SCREENSHOT(AssistentePessoa, "assistente-pessoa")
{
    return paginaAssistente(TFormAssistenteConfiguracao::PaginaPessoa);
}

ZINVO_SCREENSHOT(AssistenteUsuario, "assistente-usuario")
{
    return paginaAssistente(TFormAssistenteConfiguracao::PaginaUsuario);
}

ZINVO_SCREENSHOT(AssistenteConvidarPessoas, "assistente-convidar-pessoas")
{
    // The page that uses the groups and rows paginaAssistente puts in the invitation frame, the
    // same ones as in the separate form.
    return paginaAssistente(TFormAssistenteConfiguracao::PaginaConvidarPessoas);
}

ZINVO_SCREENSHOT(AssistenteFinal, "assistente-final")
{
    return paginaAssistente(TFormAssistenteConfiguracao::PaginaFinal);
}
