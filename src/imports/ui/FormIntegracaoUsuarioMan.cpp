/*
 * Login and password editor that takes its captions, visible rows and help link from the
 * integration, together with the TUsuarioIntegracao functions that open it. CriarFormulario runs
 * Configurar before the form is shown, because DoAfterShow turns the visibility flags set there
 * into required fields. The AdicionarUsuario that takes only an id creates its own data module and
 * applies the new login; the other overload and AlterarUsuario work on the caller's module and
 * leave applying to the caller.
 */
#include "imports/ui/FormIntegracaoUsuarioMan.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "forms/ui/ConfiguradorLabelLink.h"
#include "forms/ui/DataBinding.h"
#include "imports/IntegracaoDados.h"
#include "imports/IntegracaoManager.h"
#include "platform/Field.h"
#include "registers/DmUsuario.h"
#include "registers/UsuarioIntegracaoDataClient.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

TFormIntegracaoUsuarioMan::TFormIntegracaoUsuarioMan(QWidget* parent) : TFormBaseEditDx(parent)
{
    setObjectName(u"FormIntegracaoUsuarioMan"_s);
    setWindowTitle(u"Usuário Integração"_s);
    QWidget* area = dxLayoutControlDetalhes();
    FEditUsuario = new QLineEdit(area);
    FEditUsuario->setObjectName(u"EditUsuario"_s);
    FEditUsuario->setMaxLength(100);
    FEditSenha = new QLineEdit(area);
    FEditSenha->setObjectName(u"EditSenha"_s);
    FEditSenha->setMaxLength(50);
    FEditSenha->setEchoMode(QLineEdit::Password);
    QFormLayout* l = LayoutDetalhes();
    l->addRow(u"Usuário:"_s, FEditUsuario);
    l->addRow(u"Senha:"_s, FEditSenha);
    // Both rows stay hidden until Configurar supplies a caption for them.
    l->setRowVisible(FEditUsuario, false);
    l->setRowVisible(FEditSenha, false);
    FLabelAjuda = new QLabel(this);
    FLabelAjuda->setObjectName(u"LabelAjuda"_s);
    FLabelAjuda->setVisible(false);
    LayoutGroupFooter()->insertWidget(0, FLabelAjuda);
    resize(420, 260);
}

TFormIntegracaoUsuarioMan::~TFormIntegracaoUsuarioMan() = default;

void TFormIntegracaoUsuarioMan::SetDataSet(TQueryDataSet* ADataSet)
{
    TFormBaseEditDx::SetDataSet(ADataSet);
    // SetDataSet may be called more than once: an existing binding on the login edit means both
    // edits are already bound, and a null dataset leaves nothing to bind.
    if (!ADataSet || TDataBinding::De(FEditUsuario))
        return;
    new TDataBinding(FEditUsuario, DataSource(), u"LOGIN"_s);
    new TDataBinding(FEditSenha, DataSource(), u"SENHA"_s);
}

void TFormIntegracaoUsuarioMan::Configurar(const TInfoTelaCadastroUsuario& Info)
{
    QFormLayout* l = LayoutDetalhes();
    // An empty caption means the integration does not use that field. A caption "Token" gives the
    // label "Token:" and a visible row, while an empty one hides the row and sets its flag to
    // false.
    const auto item = [l](QLineEdit* Edit, const QString& Caption, bool& Visivel) {
        Visivel = !Caption.isEmpty();
        if (auto* rotulo = qobject_cast<QLabel*>(l->labelForField(Edit)))
            rotulo->setText(Caption + u':');
        l->setRowVisible(Edit, Visivel);
    };
    item(FEditUsuario, Info.UsuarioDescricao, FUsuarioVisivel);
    item(FEditSenha, Info.SenhaDescricao, FSenhaVisivel);
    // Either a link or a description is enough for the help label to appear.
    FLinkVisivel = !Info.URIAjuda.isEmpty() || !Info.DescricaoAjuda.isEmpty();
    FLabelAjuda->setVisible(FLinkVisivel);
    if (FLinkVisivel) {
        FLabelAjuda->setText(Info.DescricaoAjuda);
        TConfiguradorLabelLink::ConfigurarAjuda(FLabelAjuda, Info.URIAjuda, Info.DescricaoAjuda);
    }
}

void TFormIntegracaoUsuarioMan::DoAfterShow()
{
    TFormBaseEditDx::DoAfterShow();
    if (TQueryDataSet* ds = DataSet()) {
        // A field is required exactly when its row is visible; otherwise the user could be held up
        // by an input that is not on the screen.
        ds->FieldByName(u"LOGIN"_s).setRequired(FUsuarioVisivel);
        ds->FieldByName(u"SENHA"_s).setRequired(FSenhaVisivel);
    }
}

std::unique_ptr<TFormIntegracaoUsuarioMan> TUsuarioIntegracao::CriarFormulario(const QString& FornecedorID)
{
    TIntegracaoZinvo* integracao = TIntegracaoManager::Instance().Item(FornecedorID, TFormaNotificacao::fnValidationError);
    std::unique_ptr<TFormIntegracaoUsuarioMan> f(TFormBaseCore::Criar<TFormIntegracaoUsuarioMan>());
    f->Configurar(integracao->TelaCadastroUsuario);
    return f;
}

bool TUsuarioIntegracao::AdicionarUsuario(const QString& IntegracaoID, TDmUsuarioIntegracao& Usuario)
{
    const TDadosIntegracao config = TIntegracaoDados::Instance().Configuracao(IntegracaoID);
    std::unique_ptr<TFormIntegracaoUsuarioMan> f = CriarFormulario(config.FornecedorID);
    TQueryDataSet& ds = *Usuario.cdsUsuarioIntegracao;
    // A new record is started only when the dataset is merely browsing. An insert the caller has
    // already begun, as in the overload below, is kept along with the values set in it.
    if (ds.State() == TDataSetState::dsBrowse)
        ds.Append();
    Usuario.INTEGRACAO_NOME->setAsString(config.Nome);
    Usuario.INTEGRACAO_ID->setAsString(config.ID);
    return f->NovoRegistro(&Usuario, false, false);
}

bool TUsuarioIntegracao::AdicionarUsuario(const QString& IntegracaoID)
{
    const TDadosIntegracao config = TIntegracaoDados::Instance().Configuracao(IntegracaoID);
    TIntegracaoZinvo* integracao = TIntegracaoManager::Instance().Item(config.FornecedorID, TFormaNotificacao::fnValidationError);
    // True means the import may go on, not that a login was added: it is also returned, without
    // showing a form, when the integration does not authenticate by user or a login is already
    // configured.
    if (!integracao->Importacao.AutenticacaoPorUsuario || TIntegracaoDados::Instance().UsuarioIntegracaoConfigurado(IntegracaoID))
        return true;
    std::unique_ptr<TDmUsuarioIntegracao> dm(TCustomDM::Criar<TDmUsuarioIntegracao>());
    dm->cdsUsuarioIntegracao->OpenEmpty();
    dm->cdsUsuarioIntegracao->Append();
    // The user is set here because the overload called next fills in only the integration's id and
    // name.
    dm->USUARIO_ID->setAsString(DmUsuario().GetUsuarioID());
    const bool ok = AdicionarUsuario(IntegracaoID, *dm);
    // Only an accepted form is applied; otherwise the pending record is dropped with the local
    // data module.
    if (ok) {
        dm->cdsUsuarioIntegracao->ApplyUpdates(0);
        // The shared logins read again at their next use, so the new one counts.
        GetLookup().Obter<TDmUsuarioIntegracao>()->cdsUsuarioIntegracaoLookup->Close();
    }
    return ok;
}

// Edits the caller's current record and returns the form's result; the integration id serves only
// to find which captions and rows to show.
bool TUsuarioIntegracao::AlterarUsuario(const QString& IntegracaoID, TDmUsuarioIntegracao& Usuario)
{
    const TDadosIntegracao config = TIntegracaoDados::Instance().Configuracao(IntegracaoID);
    std::unique_ptr<TFormIntegracaoUsuarioMan> f = CriarFormulario(config.FornecedorID);
    return f->EditarRegistro(&Usuario, false);
}
