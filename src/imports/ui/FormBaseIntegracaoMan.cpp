/*
 * Edits one integration's record, with part of the form built from a descriptor. ConfigurarForm
 * has to run before the first show: it sets the person's role and help link, then creates an
 * editor for each extra field. The first show fills the company list and lays the stored JSON
 * values over the defaults; on saving, the editors are validated and BeforePost writes them back.
 * FCamposAdicionais finds an editor by name, while FOrdemCampos keeps the declared order for
 * loading, validating and writing.
 */
#include "imports/ui/FormBaseIntegracaoMan.h"

#include "data/FieldHelper.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/StringHelperEx.h"
#include "data/ValidationError.h"
#include "forms/ui/ConfiguradorLabelLink.h"
#include "forms/ui/ControlHelpers.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/LayoutItemHelper.h"
#include "forms/ui/LookupComboBox.h"
#include "imports/DmIntegracaoDataClient.h"
#include "platform/Field.h"
#include "registers/EmpresaDisponiveis.h"
#include "registers/TipoPessoa.h"
#include "registers/ui/ConfiguradorLookupComboBoxEmpresa.h"
#include "registers/ui/FrameSelecaoCliente.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFormBaseIntegracaoMan::TFormBaseIntegracaoMan(QWidget* parent) : TFormBaseEditDx(parent)
{
    setObjectName(u"FormBaseIntegracaoMan"_s);
    setWindowTitle(u"Integração"_s);
    QWidget* area = dxLayoutControlDetalhes();
    EditDescricao = new QLineEdit(area);
    EditDescricao->setObjectName(u"EditDescricao"_s);
    EditDescricao->setMaxLength(100);
    ComboEmpresa = new TDisplayEmptyLookupComboBox(area);
    ComboEmpresa->setObjectName(u"ComboEmpresa"_s);
    ComboEmpresa->setMinimumWidth(180);
    CheckBoxAtiva = new QCheckBox(u"Ativa"_s, area);
    CheckBoxAtiva->setObjectName(u"CheckBoxAtiva"_s);

    auto* linha = new QWidget(area);
    linha->setObjectName(u"LayoutGroupLinha1"_s);
    auto* ll = new QHBoxLayout(linha);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addWidget(CelulaLegendaAcima(linha, u"Descrição:"_s, EditDescricao), 2);
    // The whole cell is kept so that showEvent can hide the caption and the combo box together.
    FLinhaEmpresa = CelulaLegendaAcima(linha, u"Empresa:"_s, ComboEmpresa);
    FLinhaEmpresa->setObjectName(u"LayoutControlItemEmpresa"_s);
    ll->addWidget(FLinhaEmpresa, 1);
    // Bottom alignment puts the check box level with the editors instead of the captions above
    // them. The description and company cells share the spare width two to one.
    ll->addWidget(CheckBoxAtiva, 0, Qt::AlignBottom);

    LabelPessoa = new QLabel(u"Pessoa:"_s, area);
    LabelPessoa->setObjectName(u"LabelPessoa"_s);
    FramePessoa = new TFrameSelecaoCliente(area);
    FramePessoa->setObjectName(u"FramePessoa"_s);
    FramePessoa->show();
    LabelPessoa->setBuddy(FramePessoa);

    QFormLayout* l = LayoutDetalhes();
    l->addRow(linha);
    l->addRow(LabelPessoa);
    l->addRow(FramePessoa);

    LabelAjuda = new QLabel(this);
    LabelAjuda->setObjectName(u"LabelAjuda"_s);
    LabelAjuda->setVisible(false);
    LayoutGroupFooter()->insertWidget(0, LabelAjuda);
    resize(Escalar(620), Escalar(260));
}

TFormBaseIntegracaoMan::~TFormBaseIntegracaoMan() = default;

// Adding the editor to the cell's layout makes the cell its parent, so the cell's visibility and
// lifetime govern the editor too.
QWidget* TFormBaseIntegracaoMan::CelulaLegendaAcima(QWidget* Pai, const QString& Legenda, QWidget* Editor)
{
    auto* celula = new QWidget(Pai);
    auto* l = new QVBoxLayout(celula);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    auto* rotulo = new QLabel(Legenda, celula);
    rotulo->setBuddy(Editor);
    l->addWidget(rotulo);
    l->addWidget(Editor);
    return celula;
}

void TFormBaseIntegracaoMan::SetDataSet(TQueryDataSet* ADataSet)
{
    TFormBaseEditDx::SetDataSet(ADataSet);
    // Binds once: a later call finds the binding on EditDescricao and stops, so no widget is bound
    // twice. ComboEmpresa is not bound here; showEvent loads it and BeforePost stores it.
    if (!ADataSet || TDataBinding::De(EditDescricao))
        return;
    new TDataBinding(EditDescricao, DataSource(), u"DESCRICAO"_s);
    new TDataBinding(CheckBoxAtiva, DataSource(), u"ATIVA"_s);
}

void TFormBaseIntegracaoMan::ConfigurarCampoPessoa(TTipoIntegracao Tipo)
{
    const QString legenda = u"Pessoa que será vinculada como %1 nos produtos importados:"_s;
    switch (Tipo) {
    case TTipoIntegracao::tpRepresentanteVendas:
        LabelPessoa->setText(legenda.arg(u"representante"_s));
        FCampoPessoaObrigatorio = false;
        break;
    case TTipoIntegracao::tpFornecedor:
        LabelPessoa->setText(legenda.arg(u"fornecedor"_s));
        FCampoPessoaObrigatorio = true;
        break;
    case TTipoIntegracao::tpBuscador:
        // FCampoPessoaObrigatorio keeps its value in this case, so ValidarEntradas has to test
        // FPessoaOculta as well.
        FPessoaOculta = true;
        LabelPessoa->setVisible(false);
        FramePessoa->setVisible(false);
        break;
    }
}

void TFormBaseIntegracaoMan::ConfigurarLinkAjuda(const QString& URIAjuda)
{
    if (URIAjuda.isEmpty())
        return;
    SetDocumentID(URIAjuda);
    LabelAjuda->setText(u"Onde encontro essas informações?"_s);
    TConfiguradorLabelLink::ConfigurarAjuda(LabelAjuda, URIAjuda);
    LabelAjuda->setVisible(true);
}

void TFormBaseIntegracaoMan::AdicionarCampoAdicional(const TCampoAdicional& Campo)
{
    // Checked before a widget is created, so a rejected field leaves the form as it was. A second
    // insert under the same name would replace the first editor in the hash and list the name
    // twice in the order.
    if (FCamposAdicionais.contains(Campo.Nome))
        throw EValidationError(u"O campo \"%1\" foi declarado mais de uma vez pela integração."_s.arg(Campo.Nome));
    QWidget* area = dxLayoutControlDetalhes();
    QWidget* editor = nullptr;
    // A token gets a multi-line editor of limited height; the other kinds use a single line,
    // masked for a password. Each starts with the default, which carregarCamposAdicionais may
    // replace.
    if (Campo.Tipo == TTipoCampo::tcToken) {
        auto* memo = new QPlainTextEdit(area);
        memo->setMinimumHeight(Escalar(60));
        memo->setMaximumHeight(Escalar(90));
        memo->setPlainText(Campo.ValorPadrao);
        editor = memo;
    } else {
        auto* edit = new QLineEdit(area);
        if (Campo.Tipo == TTipoCampo::tcSenha)
            edit->setEchoMode(QLineEdit::Password);
        edit->setText(Campo.ValorPadrao);
        editor = edit;
    }
    editor->setObjectName(u"EditCampo_"_s + Campo.Nome);
    const QString legenda = Campo.Descricao.isEmpty() ? QString() : Campo.Descricao + u':';
    if (Campo.GrupoDescricao.isEmpty()) {
        QFormLayout* l = LayoutDetalhes();
        if (!legenda.isEmpty()) {
            auto* rotulo = new QLabel(legenda, area);
            rotulo->setBuddy(editor);
            l->addRow(rotulo);
        }
        l->addRow(editor);
    } else {
        // Each field gets a group of its own, even when two name the same group.
        auto* grupo = new QGroupBox(Campo.GrupoDescricao, area);
        grupo->setObjectName(u"LayoutGroup_"_s + Campo.Nome);
        auto* lg = new QVBoxLayout(grupo);
        for (const QString& mensagem : Campo.GrupoMensagens) {
            auto* rotulo = new QLabel(mensagem, grupo);
            rotulo->setWordWrap(true);
            rotulo->setTextFormat(Qt::RichText);
            TConfiguradorLabelLink::CriarLink(rotulo);
            lg->addWidget(rotulo);
        }
        auto* form = new QFormLayout;
        // The editor was created under the details area; it moves into the box so that it is shown
        // and destroyed with it.
        editor->setParent(grupo);
        form->addRow(legenda, editor);
        lg->addLayout(form);
        LayoutDetalhes()->addRow(grupo);
        FGrupos << grupo;
    }
    // The name stands in for a missing description, so the required-field check still has
    // something to call the field: a field "chave" without a description is reported as "chave".
    FCamposAdicionais.insert(Campo.Nome, TItemCampo{editor, Campo.Descricao.isEmpty() ? Campo.Nome : Campo.Descricao});
    FOrdemCampos << Campo.Nome;
}

QWidget* TFormBaseIntegracaoMan::EditorCampo(const QString& Nome) const
{
    const auto it = FCamposAdicionais.constFind(Nome);
    return it == FCamposAdicionais.constEnd() ? nullptr : it->Editor;
}

QString TFormBaseIntegracaoMan::AjudaURI() const { return TFormBase::AjudaURI(); }

bool TFormBaseIntegracaoMan::PessoaVisivel() const { return !FPessoaOculta; }

// False until the first show, since the count starts at 0 and showEvent sets it.
bool TFormBaseIntegracaoMan::EmpresaVisivel() const { return FEmpresasDisponiveis > 1; }

QString TFormBaseIntegracaoMan::textoEditor(const QWidget* Editor) { return TextoDoEditor(Editor); }

void TFormBaseIntegracaoMan::showEvent(QShowEvent* event)
{
    TFormBaseEditDx::showEvent(event);
    auto* dm = qobject_cast<TDmIntegracaoDataClient*>(DataModule());
    // Spontaneous events come from the window system, such as a restore after minimising, and need
    // no setup. Without the data module the flag below stays false, so a later show can still do
    // the work.
    if (event->spontaneous() || !dm)
        return;
    // Runs once for the form; loading again on a later show would overwrite what the user has
    // typed.
    if (!FPessoaConfigurada) {
        FPessoaConfigurada = true;
        FramePessoa->SetTipoPessoa(tpTodos);
        FramePessoa->Configurar(dm->PESSOA_ID, dm->PESSOA_NOME);
        const QString modulo = QString::fromLatin1(TDmIntegracaoDataClient::ModuleIDIntegracao);
        const QStringList empresas = TEmpresasDisponiveis::Lista(modulo);
        FEmpresasDisponiveis = int(empresas.size());
        TConfiguradorLookupComboBoxEmpresa::Executar(ComboEmpresa, empresas,
                                                     TOpcoesConfigurador(ocComboListaFixa | ocExibirItemTodas));
        const QString empresa = dm->EMPRESA_ID->AsString().trimmed();
        ComboEmpresa->setValue(empresa.isEmpty() ? QVariant() : QVariant(empresa));
        carregarCamposAdicionais();
        // With one company its value replaces the stored one and the row is hidden. With three the
        // row shows the stored choice, and with none the row is hidden and the stored value stays
        // in the combo box.
        if (FEmpresasDisponiveis == 1)
            ComboEmpresa->setValue(empresas.first());
        FLinhaEmpresa->setVisible(FEmpresasDisponiveis > 1);
        AjustarAlturaAoLayout(dxLayoutControlDetalhes());
    }
}

void TFormBaseIntegracaoMan::carregarCamposAdicionais()
{
    auto* dm = qobject_cast<TDmIntegracaoDataClient*>(DataModule());
    const QString dados = dm ? dm->DADOS_ADICIONAIS->AsString() : QString();
    // The descriptor's fields drive the lookup, so a stored name that has no editor is not loaded.
    for (const QString& nome : FOrdemCampos) {
        const QString valor = TStringHelperEx::JSONValue(dados, nome);
        // An empty value keeps the default.
        if (!valor.isEmpty())
            DefinirTextoDoEditor(FCamposAdicionais.value(nome).Editor, valor);
    }
}

void TFormBaseIntegracaoMan::ValidarEntradas()
{
    TFormBaseEditDx::ValidarEntradas();
    // A hidden frame could not be corrected by the user, so it is not validated. A sales
    // representative may be left blank, because ConfigurarCampoPessoa makes the person optional
    // for that type.
    if (!FPessoaOculta && FCampoPessoaObrigatorio)
        FramePessoa->Validar();
    validarCamposAdicionais();
}

void TFormBaseIntegracaoMan::validarCamposAdicionais()
{
    // Every extra field is required, whatever its kind.
    for (const QString& nome : FOrdemCampos) {
        const TItemCampo& item = FCamposAdicionais[nome];
        ValidarObrigatorio(item.Legenda, item.Editor);
    }
}

void TFormBaseIntegracaoMan::BeforePost()
{
    TFormBaseEditDx::BeforePost();
    auto* dm = qobject_cast<TDmIntegracaoDataClient*>(DataModule());
    if (!dm)
        return;
    const QVariant empresa = ComboEmpresa->Value();
    // A blank choice is stored as null rather than as an empty string; showEvent turns it back
    // into an empty combo value.
    if (empresa.isNull() || empresa.toString().trimmed().isEmpty())
        dm->EMPRESA_ID->Clear();
    else
        dm->EMPRESA_ID->setAsString(empresa.toString());
    // Without its descriptor the editor has no field editors: the stored values stay as they are.
    if (FConfigurado)
        gravarCamposAdicionais();
}

void TFormBaseIntegracaoMan::gravarCamposAdicionais()
{
    // BeforePost has already checked the data module, so the pointer is used here without another
    // test.
    auto* dm = qobject_cast<TDmIntegracaoDataClient*>(DataModule());
    TField& dados = *dm->DADOS_ADICIONAIS;
    // Starting from an empty value drops names the descriptor no longer has: with a and b stored
    // and editors for b and c, the saved object holds b and c.
    dados.Clear();
    for (const QString& nome : FOrdemCampos)
        TFieldHelper::DefinirValorJSON(dados, nome, textoEditor(FCamposAdicionais[nome].Editor));
}

void TIntegracaoMan::ConfigurarForm(TFormBaseIntegracaoMan& Form, const TIntegracaoZinvo* Integracao)
{
    if (!Integracao)
        return;
    // Fornecedor is dereferenced directly, so a descriptor must have one.
    Form.ConfigurarCampoPessoa(Integracao->Fornecedor->Tipo);
    Form.ConfigurarLinkAjuda(Integracao->TelaCadastroIntegracao.URIAjuda);
    // Apply a descriptor once per form: repeating it would add the same names again, which
    // AdicionarCampoAdicional rejects.
    for (const TCampoAdicional& campo : Integracao->TelaCadastroIntegracao.CamposAdicionais)
        Form.AdicionarCampoAdicional(campo);
    // Set last on purpose of order: if a field above throws, the flag stays false and a save
    // leaves the stored JSON untouched.
    Form.SetConfigurado(true);
}
