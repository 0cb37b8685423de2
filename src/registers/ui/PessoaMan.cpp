/*
 * Edits one person, individual or company, in a tabbed form. The constructor builds the widgets
 * without a record; SetDataSet then binds them once to the data module kept in FPessoa, which
 * nearly all other methods read. IniciarEdicao or IniciarInclusao start a session and call
 * ajustarTipo, which shows or hides parts by person type, permissions and installed hooks. Detail
 * datasets stay closed until their tab is opened, when abaAlterada fetches them through
 * abrirDetalhe. ValidarEntradas checks documents, e-mail and access data, and passes a new
 * password on to the user row.
 */
#include "registers/ui/PessoaMan.h"

#include "data/Analytics.h"
#include "data/AutorizacaoIntf.h"
#include "data/FieldHelper.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/DataSource.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/GridTableView.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/EditItemCheckBox.h"
#include "forms/ui/EditItemImageComboBox.h"
#include "forms/ui/FrameImagemSelecao.h"
#include "forms/ui/Grid.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/Pergunta.h"
#include "forms/ui/SelecaoForm.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/ValidadorNumeroTelefone.h"
#include "platform/ClientDataSet.h"
#include "platform/DataSetTypes.h"
#include "platform/Field.h"
#include "registers/CEPUtils.h"
#include "registers/CNPJUtils.h"
#include "registers/CPFUtils.h"
#include "registers/CartaoCreditoDataClient.h"
#include "registers/CelularUtils.h"
#include "registers/CidadeDataClient.h"
#include "registers/DmAnexo.h"
#include "registers/DmVendedor.h"
#include "registers/EmailUtils.h"
#include "registers/EmpresaLookupDataClient.h"
#include "registers/MarcadorDataClient.h"
#include "registers/PessoaContato.h"
#include "registers/PessoaDataClient.h"
#include "registers/PessoaPorMarcadorDataClient.h"
#include "registers/PessoaProdutoImpostoDataClient.h"
#include "registers/PessoaUsuarioDataClient.h"
#include "registers/PessoaVendasRelacionadasDataClient.h"
#include "registers/UsuarioIntegracaoDataClient.h"
#include "registers/ui/CidadeModule.h"
#include "registers/ui/ConfiguradorEditUsuarioSenha.h"
#include "registers/ui/FrameAnexoS3.h"
#include "registers/ui/FrameLookupV2.h"
#include "registers/ui/FrameSelecaoCliente.h"
#include "registers/ui/MarcadorModule.h"
#include "registers/ui/PesquisarCEP.h"
#include "registers/ui/PessoaModuleBase.h"
#include "registers/ui/PessoaProdutoImpostoFrame.h"
#include "registers/ui/PessoaRepositorio.h"
#include "registers/ui/TarefaFrame.h"
#include "shell/AutorizacaoDataClient.h"
#include "shell/ModuleManager.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A fixed list of (code, text) in memory, the list source of a lookup combo.
TClientDataSet* listaFixa(QObject* dono, const std::vector<std::pair<QString, QString>>& itens)
{
    // The dataset has no parent; the destroyed signal of the owner frees it. For a widget owner,
    // Qt deletes the child widgets before that signal, so the child combos that use the list are
    // gone before the list is.
    auto* ds = new TClientDataSet;
    QObject::connect(dono, &QObject::destroyed, [ds] { delete ds; });
    // The field definitions must be in place before CreateDataSet, which builds the columns from
    // them. CODIGO is the key the combos store and DESCRICAO the text they show.
    ds->FieldDefs().Add(u"CODIGO"_s, TFieldType::ftString, 36);
    ds->FieldDefs().Add(u"DESCRICAO"_s, TFieldType::ftString, 60);
    ds->CreateDataSet();
    for (const auto& [codigo, texto] : itens) {
        ds->Append();
        ds->FieldByName(u"CODIGO"_s).setAsString(codigo);
        ds->FieldByName(u"DESCRICAO"_s).setAsString(texto);
        ds->Post();
    }
    return ds;
}

// Builds a combo over a list made by listaFixa, so the column names here must match the ones
// defined there. Recarregar comes last because it needs the properties. For the salesperson combo
// the list is still empty at this point, and carregarVendedores reloads it later.
TLookupComboBox* comboFixo(QWidget* pai, const char* nome, TDataSet* lista)
{
    auto* combo = new TLookupComboBox(pai);
    combo->setObjectName(QString::fromLatin1(nome));
    TLookupComboBoxProperties& p = combo->Properties();
    p.ListSource = lista;
    p.KeyFieldName = u"CODIGO"_s;
    p.ListFieldNames = {u"DESCRICAO"_s};
    p.CaseInsensitiveSearch = true;
    p.ClearWithDelete = true;
    combo->Recarregar();
    return combo;
}

// A length of 0 keeps the default limit of QLineEdit. EditCEP, EditCPF and EditCNPJ are created
// that way, since they later take a mask from their field in vincularMascara.
QLineEdit* edit(QWidget* pai, const char* nome, int tamanho = 0)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (tamanho > 0)
        e->setMaxLength(tamanho);
    return e;
}

TDateEditNulo* editData(QWidget* pai, const char* nome)
{
    auto* d = new TDateEditNulo(pai);
    d->setObjectName(QString::fromLatin1(nome));
    return d;
}

QGroupBox* grupo(QWidget* pai, const QString& titulo, const char* nome)
{
    auto* g = new QGroupBox(titulo, pai);
    g->setObjectName(QString::fromLatin1(nome));
    return g;
}

// A group that only shows and hides its rows together: no frame of its own.
QGroupBox* grupoSemMoldura(QWidget* pai, const char* nome)
{
    QGroupBox* g = grupo(pai, QString(), nome);
    g->setFlat(true);
    // The object name in the selector limits the style to this one group; a plain QGroupBox rule
    // would also strip the frame from groups nested inside it.
    g->setStyleSheet(u"QGroupBox#%1 { border: 0; margin: 0; padding: 0; }"_s.arg(QString::fromLatin1(nome)));
    return g;
}

// Editors side by side in one form row.
QWidget* lado(QWidget* pai, std::initializer_list<std::pair<QString, QWidget*>> itens)
{
    // Wraps the editors in a widget of their own, so their parent is no longer the form row's
    // owner. With an address and a number, the first gets stretch 2 and the second 1, two thirds
    // and one third of the width as far as size limits allow. An empty label text adds no label.
    auto* w = new QWidget(pai);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    bool primeiro = true;
    for (const auto& [rotulo, editor] : itens) {
        if (!rotulo.isEmpty()) {
            auto* r = new QLabel(rotulo, w);
            // Besides giving keyboard access, the buddy link is how ajustarTipo finds the label
            // that belongs to ComboSexo.
            r->setBuddy(editor);
            l->addWidget(r);
        }
        editor->setParent(w);
        l->addWidget(editor, primeiro ? 2 : 1);
        primeiro = false;
    }
    return w;
}

// Starts each grid as read-only and without the grouping box; a caller that needs more turns it on
// afterwards, as the contacts grid does. The view is returned, and the grid widget itself goes out
// through Grade when the caller has to place it in a layout.
TGridTableView* gradeSimples(QWidget* pai, const char* nome, TGrid** Grade = nullptr)
{
    auto* g = new TGrid(pai);
    g->setObjectName(QString::fromLatin1(nome));
    auto* v = g->CreateView<TGridTableView>();
    g->CreateLevel()->SetGridView(v);
    v->OptionsData.Editing = false;
    v->OptionsData.Inserting = false;
    v->OptionsData.Deleting = false;
    v->OptionsView.GroupByBox = false;
    v->OptionsView.ColumnAutoWidth = true;
    if (Grade)
        *Grade = g;
    return v;
}

TGridColumn* coluna(TGridTableView* v, const QString& campo, const QString& titulo)
{
    TGridColumn* c = v->CreateColumn();
    c->SetFieldName(campo);
    c->SetCaption(titulo);
    return c;
}

// Hides an editor together with its label when it sits directly in a form layout. An editor placed
// by lado has a horizontal box as its parent's layout, so the cast gives null and just the editor
// itself changes. A null editor is ignored.
void linhaVisivel(QWidget* Editor, bool Visivel)
{
    if (!Editor)
        return;
    if (auto* form = qobject_cast<QFormLayout*>(Editor->parentWidget() ? Editor->parentWidget()->layout() : nullptr))
        if (form->indexOf(Editor) >= 0) {
            // setRowVisible needs a widget that is really in this layout, which the indexOf test
            // has just made certain.
            form->setRowVisible(Editor, Visivel);
            return;
        }
    Editor->setVisible(Visivel);
}

} // namespace

// The order matters: the lists come first because the combos take them on creation, then the tabs
// and editors, and last the connections, which use actions and boxes made by the three build
// methods.
TFormPessoaMan::TFormPessoaMan(QWidget* parent) : TFormBaseEditDx(parent)
{
    setWindowTitle(u"Pessoa"_s);
    SetDataModuleClass(&TDmPessoaClient::staticMetaObject);
    FListaSexo = listaFixa(this, {{u"F"_s, u"Feminino"_s}, {u"M"_s, u"Masculino"_s}});
    std::vector<std::pair<QString, QString>> estados;
    // Marital states come from the shared repository when it is registered, otherwise from a
    // temporary one. Values and texts are copied into a list owned by this form, so the temporary
    // repository can go at the end of its block.
    if (GetLookup().ClassesRegistradas().contains(&TDmPessoaRepositorio::staticMetaObject)) {
        for (const auto& item : GetLookup().Obter<TDmPessoaRepositorio>()->cxEditRepositoryPessoaImageComboBoxItemEstadoCivil->Items())
            estados.emplace_back(item.Value.toString(), item.Description);
    } else {
        TDmPessoaRepositorio repositorio;
        for (const auto& item : repositorio.cxEditRepositoryPessoaImageComboBoxItemEstadoCivil->Items())
            estados.emplace_back(item.Value.toString(), item.Description);
    }
    FListaEstadoCivil = listaFixa(this, estados);
    // Starts empty; the salespeople are filled in by carregarVendedores once a person is loaded.
    FListaVendedores = listaFixa(this, {});
    criarDetalhes();
    criarDadosAdicionais();
    criarAbas();

    ActionCopiar = new QAction(u"Copiar"_s, this);
    ActionCopiar->setToolTip(u"Copia os dados do cadastro para a área de transferência."_s);
    ActionOkFamilia = new QAction(u"OK && Família"_s, this);
    ActionOkFamilia->setToolTip(u"Cria uma cópia deste cadastro mantendo os dados residenciais."_s);
    ButtonCopiar = new QPushButton(u"Copiar"_s, this);
    ButtonCopiar->setObjectName(u"ButtonCopiar"_s);
    ButtonCopiar->setToolTip(ActionCopiar->toolTip());
    // A doubled ampersand shows as one on a button.
    ButtonOkFamilia = new QPushButton(u"OK && Família"_s, this);
    ButtonOkFamilia->setObjectName(u"ButtonOkFamilia"_s);
    ButtonOkFamilia->setToolTip(ActionOkFamilia->toolTip());
    LayoutGroupFooter()->insertWidget(0, ButtonCopiar);
    // Looks up the place of the OK button after the first insertion has shifted it, so the family
    // button lands directly before it.
    LayoutGroupFooter()->insertWidget(LayoutGroupFooter()->indexOf(ButtonOk()), ButtonOkFamilia);
    // Wraps an action so that an exception it throws goes to the common handler instead of
    // escaping into Qt's event loop, which does not support exceptions passing through it.
    auto executar = [this](const std::function<void()>& acao) {
        return [this, acao] { ExecutarTratandoExcecao(this, acao); };
    };
    connect(ButtonCopiar, &QPushButton::clicked, this, executar([this] { Copiar(); }));
    connect(ActionCopiar, &QAction::triggered, this, executar([this] { Copiar(); }));
    connect(ButtonOkFamilia, &QPushButton::clicked, this, executar([this] { OkFamilia(); }));
    connect(ActionOkFamilia, &QAction::triggered, this, executar([this] { OkFamilia(); }));
    connect(ActionCEP, &QAction::triggered, this, executar([this] { AtualizarCEP(); }));
    connect(ActionWhatsApp, &QAction::triggered, this, executar([this] { EnviarWhatsApp(); }));
    // clicked is sent for user clicks and not for setChecked, so mostrarUsuario and the rollback
    // in UsuarioSistemaAlterado can set the box without starting another activation or
    // deactivation.
    connect(CheckUsuarioSistema, &QCheckBox::clicked, this,
            [this, executar](bool marcado) { executar([this, marcado] { UsuarioSistemaAlterado(marcado); })(); });
    // Connected after the tabs exist, so adding them does not reach abaAlterada. A change before
    // the record is bound is also ignored there, because FPessoa is still null.
    connect(cxPageControl(), &QTabWidget::currentChanged, this, [this, executar](int i) { executar([this, i] { abaAlterada(i); })(); });
    resize(900, 640);
}

// The callback set in SetDataSet captures this form. Clearing it keeps the data module from
// calling into a form that no longer exists.
TFormPessoaMan::~TFormPessoaMan()
{
    if (FPessoa)
        FPessoa->OnSelecionarEmpresaImportarConfiguracoes = nullptr;
}

// Creates an empty page and puts it in front of the custom fields tab. Since each call inserts
// directly before that same tab, the pages appear in the order of the calls. If the tab is not
// found, indexOf gives -1 and the page goes to the end.
QWidget* TFormPessoaMan::novaAba(const QString& Caption, const char* Nome)
{
    auto* aba = new QWidget;
    aba->setObjectName(QString::fromLatin1(Nome));
    // Before the inherited "Campos Personalizados" and "Log".
    const int posicao = cxPageControl()->indexOf(TabCamposPersonalizaveis());
    cxPageControl()->insertTab(posicao >= 0 ? posicao : cxPageControl()->count(), aba, Caption);
    return aba;
}

// Works in two passes: first it creates the editors under the details area, then it places them in
// rows, which gives them their final parents. The maximum lengths passed to edit limit what can be
// typed. Nothing is bound to data here; SetDataSet does that.
void TFormPessoaMan::criarDetalhes()
{
    QWidget* area = dxLayoutControlDetalhes();
    LabelCodigo = new QLabel(area);
    LabelCodigo->setObjectName(u"LabelCodigo"_s);
    EditNome = edit(area, "EditNome", 50);
    EditRazaoSocial = edit(area, "EditRazaoSocial", 100);
    EditCEP = edit(area, "EditCEP");
    ActionCEP = EditCEP->addAction(QApplication::style()->standardIcon(QStyle::SP_BrowserReload), QLineEdit::TrailingPosition);
    ActionCEP->setObjectName(u"ActionCEP"_s);
    ActionCEP->setToolTip(u"Atualizar endereço"_s);
    // Off until the text holds a valid postal code; the textChanged connection at the end of this
    // method switches it.
    ActionCEP->setEnabled(false);
    EditEndereco = edit(area, "EditEndereco", 50);
    EditNumero = edit(area, "EditNumero", 10);
    EditNumero->setMaximumWidth(90);
    EditComplemento = edit(area, "EditComplemento", 20);
    EditBairro = edit(area, "EditBairro", 30);
    FrameCidade = new TFrameLookupV2(area);
    FrameCidade->setObjectName(u"FrameCidade"_s);
    EditNascimento = editData(area, "EditNascimento");
    LabelIdade = new QLabel(area);
    LabelIdade->setObjectName(u"LabelIdade"_s);
    LabelIdade->setMinimumWidth(60);
    ComboSexo = comboFixo(area, "ComboSexo", FListaSexo);
    EditCPF = edit(area, "EditCPF");
    EditRG = edit(area, "EditRG", 20);
    EditCNPJ = edit(area, "EditCNPJ");
    EditIE = edit(area, "EditIE", 20);
    EditIM = edit(area, "EditIM", 15);
    EditPassaporte = edit(area, "EditPassaporte", 20);
    EditValidadePassaporte = editData(area, "EditValidadePassaporte");
    EditIdentificacaoFiscal = edit(area, "EditIdentificacaoFiscal", 20);
    CheckEstrangeiro = new QCheckBox(u"Estrangeiro"_s, area);
    CheckEstrangeiro->setObjectName(u"CheckEstrangeiro"_s);
    EditTelefone = edit(area, "EditTelefone", 20);
    EditCelular = edit(area, "EditCelular", 20);
    ActionWhatsApp = EditCelular->addAction(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation),
                                            QLineEdit::TrailingPosition);
    ActionWhatsApp->setObjectName(u"ActionWhatsApp"_s);
    ActionWhatsApp->setToolTip(u"Enviar mensagem via WhatsApp"_s);
    EditTelefoneComercial = edit(area, "EditTelefoneComercial", 20);
    EditEmail = edit(area, "EditEmail", 200);
    EditWebsite = edit(area, "EditWebsite", 50);
    MemoObservacoes = new QPlainTextEdit(area);
    MemoObservacoes->setObjectName(u"MemoObservacoes"_s);
    MemoObservacoes->setMaximumHeight(80);
    CheckCobrarTaxaBoleto = new QCheckBox(u"Cobrar taxa de boleto"_s, area);
    CheckCobrarTaxaBoleto->setObjectName(u"CheckCobrarTaxaBoleto"_s);
    ComboVendedor = comboFixo(area, "ComboVendedor", FListaVendedores);
    LabelCadastradoPor = new QLabel(area);
    LabelCadastradoPor->setObjectName(u"LabelCadastradoPor"_s);
    LabelCadastradoEm = new QLabel(area);
    LabelCadastradoEm->setObjectName(u"LabelCadastradoEm"_s);
    FrameImagem = new TFrameImagemSelecao(area);
    FrameImagem->setObjectName(u"FrameImagem"_s);
    FrameImagem->setFixedSize(130, 150);

    // Left: who and where; right: picture, phones and the agency's own data.
    auto* colunas = new QWidget(area);
    colunas->setObjectName(u"LayoutColunas"_s);
    auto* hl = new QHBoxLayout(colunas);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setSpacing(16);
    auto* esquerda = new QWidget(colunas);
    auto* fe = new QFormLayout(esquerda);
    fe->setContentsMargins(0, 0, 0, 0);
    auto* direita = new QWidget(colunas);
    auto* fd = new QFormLayout(direita);
    fd->setContentsMargins(0, 0, 0, 0);
    hl->addWidget(esquerda, 3);
    hl->addWidget(direita, 2);

    fe->addRow(u"Código:"_s, LabelCodigo);
    fe->addRow(u"&Nome:"_s, EditNome);
    fe->addRow(u"&Razão Social:"_s, EditRazaoSocial);
    fe->addRow(u"CE&P:"_s, EditCEP);
    fe->addRow(u"&Endereço:"_s, lado(esquerda, {{QString(), EditEndereco}, {u"Nº:"_s, EditNumero}}));
    fe->addRow(u"Complemento:"_s, lado(esquerda, {{QString(), EditComplemento}, {u"Bairro:"_s, EditBairro}}));
    fe->addRow(u"&Cidade:"_s, FrameCidade);
    // The label is created separately and kept, because ajustarTipo changes its text for
    // companies, where the date is that of foundation.
    LabelNascimento = new QLabel(u"Nascimento:"_s, esquerda);
    LabelNascimento->setBuddy(EditNascimento);
    auto* linhaNascimento = lado(esquerda, {{QString(), EditNascimento}, {QString(), LabelIdade}, {u"Sexo:"_s, ComboSexo}});
    fe->addRow(LabelNascimento, linhaNascimento);

    // CPF and RG share a group so that ajustarTipo and ajustarEstrangeiro can show or hide them in
    // one call. The company and passport rows below follow the same pattern.
    GroupPessoaFisica = grupoSemMoldura(esquerda, "GroupPessoaFisica");
    auto* lf = new QFormLayout(GroupPessoaFisica);
    lf->setContentsMargins(0, 0, 0, 0);
    lf->addRow(u"CP&F:"_s, lado(GroupPessoaFisica, {{QString(), EditCPF}, {u"RG:"_s, EditRG}}));
    fe->addRow(GroupPessoaFisica);
    GroupPessoaJuridica = grupoSemMoldura(esquerda, "GroupPessoaJuridica");
    auto* lj = new QFormLayout(GroupPessoaJuridica);
    lj->setContentsMargins(0, 0, 0, 0);
    lj->addRow(u"CNP&J:"_s, EditCNPJ);
    lj->addRow(u"Inscrição Estadual:"_s, lado(GroupPessoaJuridica, {{QString(), EditIE}, {u"Municipal:"_s, EditIM}}));
    fe->addRow(GroupPessoaJuridica);
    GroupPassaporte = grupoSemMoldura(esquerda, "GroupPassaporte");
    auto* lp = new QFormLayout(GroupPassaporte);
    lp->setContentsMargins(0, 0, 0, 0);
    lp->addRow(u"Passaporte:"_s, lado(GroupPassaporte, {{QString(), EditPassaporte}, {u"Validade:"_s, EditValidadePassaporte}}));
    fe->addRow(GroupPassaporte);
    // The editor stands for its whole row: linhaVisivel finds the row, label included, from the
    // editor.
    LayoutItemIdentificacaoFiscal = EditIdentificacaoFiscal;
    fe->addRow(u"Identificação Fiscal (Estrangeiro):"_s, EditIdentificacaoFiscal);
    fe->addRow(QString(), CheckEstrangeiro);

    auto* linhaImagem = new QWidget(direita);
    auto* li = new QHBoxLayout(linhaImagem);
    li->setContentsMargins(0, 0, 0, 0);
    li->addStretch(1);
    FrameImagem->setParent(linhaImagem);
    li->addWidget(FrameImagem);
    fd->addRow(linhaImagem);
    GroupTelefones = grupoSemMoldura(direita, "GroupTelefones");
    auto* lt = new QFormLayout(GroupTelefones);
    lt->setContentsMargins(0, 0, 0, 0);
    lt->addRow(u"&Telefone:"_s, EditTelefone);
    lt->addRow(u"Ce&lular:"_s, EditCelular);
    fd->addRow(GroupTelefones);
    fd->addRow(u"Telefone Comercial:"_s, EditTelefoneComercial);
    fd->addRow(u"E-&mail:"_s, EditEmail);
    LayoutItemWebsite = EditWebsite;
    fd->addRow(u"Website:"_s, EditWebsite);
    fd->addRow(u"&Vendedor:"_s, ComboVendedor);
    fd->addRow(QString(), CheckCobrarTaxaBoleto);
    fd->addRow(u"Cadastrado por:"_s, lado(direita, {{QString(), LabelCadastradoPor}, {u"em:"_s, LabelCadastradoEm}}));

    QFormLayout* l = LayoutDetalhes();
    l->addRow(colunas);
    l->addRow(u"&Observações:"_s, MemoObservacoes);

    // Both trailing icons follow the text while it is typed: the address lookup needs a valid
    // postal code, the message icon just needs text that is more than blanks.
    connect(EditCEP, &QLineEdit::textChanged, this, [this] { ActionCEP->setEnabled(TCEPUtils::Valido(EditCEP->text())); });
    connect(EditCelular, &QLineEdit::textChanged, this, [this] { ActionWhatsApp->setEnabled(!EditCelular->text().trimmed().isEmpty()); });
    // toggled also fires when code changes the box, so the dependent rows follow a loaded value as
    // well as a click.
    connect(CheckEstrangeiro, &QCheckBox::toggled, this, [this] { ajustarEstrangeiro(); });
    connect(EditNascimento, &TDateEditNulo::dataAlterada, this, [this] { LabelIdade->setText(TextoIdade()); });
}

// Builds the second tab from three groups: personal data, last contacts and tax retentions.
// ajustarTipo later shows the personal group for individuals and the retentions for companies,
// while the contacts group stays for both.
void TFormPessoaMan::criarDadosAdicionais()
{
    TabDadosAdicionais = novaAba(u"Dados Adicionais"_s, "TabDadosAdicionais");
    auto* v = new QVBoxLayout(TabDadosAdicionais);
    GroupDadosPessoaFisica = grupo(TabDadosAdicionais, u"Dados Pessoais"_s, "GroupDadosPessoaFisica");
    auto* f = new QFormLayout(GroupDadosPessoaFisica);
    ComboEstadoCivil = comboFixo(GroupDadosPessoaFisica, "ComboEstadoCivil", FListaEstadoCivil);
    FrameLocalNascimento = new TFrameLookupV2(GroupDadosPessoaFisica);
    FrameLocalNascimento->setObjectName(u"FrameLocalNascimento"_s);
    EditOrgaoEmissor = edit(GroupDadosPessoaFisica, "EditOrgaoEmissor", 10);
    EditDataEmissaoRG = editData(GroupDadosPessoaFisica, "EditDataEmissaoRG");
    EditCertidao = edit(GroupDadosPessoaFisica, "EditCertidao", 50);
    EditMae = edit(GroupDadosPessoaFisica, "EditMae", 50);
    f->addRow(u"Estado Civil:"_s, ComboEstadoCivil);
    f->addRow(u"Local de Nascimento:"_s, FrameLocalNascimento);
    f->addRow(u"Orgão Emissor RG:"_s, lado(GroupDadosPessoaFisica, {{QString(), EditOrgaoEmissor}, {u"Data Emissão RG:"_s, EditDataEmissaoRG}}));
    f->addRow(u"Certidão de Nascimento:"_s, EditCertidao);
    f->addRow(u"Filiação (Mãe):"_s, EditMae);
    v->addWidget(GroupDadosPessoaFisica);

    GroupUltimosContatos = grupo(TabDadosAdicionais, u"Últimos Contatos"_s, "GroupUltimosContatos");
    auto* u = new QFormLayout(GroupUltimosContatos);
    // The second text of each pair is the object name by which atualizarRotulos finds the label.
    // The names must match in both places, or the label stays empty without any error.
    const std::pair<const char*, const char*> contatos[] = {
        {"Primeira Venda:", "LabelPrimeiraVenda"}, {"Última Venda:", "LabelUltimaVenda"},
        {"Último Embarque:", "LabelUltimoEmbarque"}, {"Último Retorno:", "LabelUltimoRetorno"},
        {"Última Atualização Tarefa:", "LabelUltimaTarefa"}};
    for (const auto& [rotulo, nome] : contatos) {
        auto* valor = new QLabel(GroupUltimosContatos);
        valor->setObjectName(QString::fromLatin1(nome));
        // The captions hold accented letters and are read as UTF-8; the object names are plain
        // ASCII, for which Latin-1 is enough.
        u->addRow(QString::fromUtf8(rotulo), valor);
    }
    v->addWidget(GroupUltimosContatos);

    GroupRetencoes = grupo(TabDadosAdicionais, u"Retenções"_s, "GroupRetencoes");
    auto* r = new QHBoxLayout(GroupRetencoes);
    CheckReterISS = new QCheckBox(u"Reter ISS"_s, GroupRetencoes);
    CheckReterISS->setObjectName(u"CheckReterISS"_s);
    CheckReterPIS = new QCheckBox(u"Reter PIS/COFINS/CSLL"_s, GroupRetencoes);
    CheckReterPIS->setObjectName(u"CheckReterPIS"_s);
    CheckReterIR = new QCheckBox(u"Reter IR"_s, GroupRetencoes);
    CheckReterIR->setObjectName(u"CheckReterIR"_s);
    r->addWidget(CheckReterISS);
    r->addWidget(CheckReterPIS);
    r->addWidget(CheckReterIR);
    r->addStretch(1);
    v->addWidget(GroupRetencoes);
    v->addStretch(1);
}

// Builds the remaining pages with empty grids and frames. Their datasets are attached in
// SetDataSet, except for sales, whose data module and columns are created by mostrarVendas on the
// first visit.
void TFormPessoaMan::criarAbas()
{
    TabVendas = novaAba(u"Vendas"_s, "TabVendas");
    auto* lv = new QVBoxLayout(TabVendas);
    GridViewVendas = gradeSimples(TabVendas, "GridVendas", &GridVendas);
    lv->addWidget(GridVendas);
    GridViewVendas->OnCellDblClick = [this](TGridTableView*, const TGridRowInfo&, TGridColumn*, bool& tratado) {
        // Marks the double click as handled, so the grid does not go on with its own reaction to
        // it.
        tratado = true;
        ExecutarTratandoExcecao(this, [this] { AbrirVendaSelecionada(); });
    };

    TabMarcadores = novaAba(u"Marcadores"_s, "TabMarcadores");
    auto* lm = new QVBoxLayout(TabMarcadores);
    auto* fm = new QFormLayout();
    FrameMarcador = new TFrameLookupV2(TabMarcadores);
    FrameMarcador->setObjectName(u"FrameMarcador"_s);
    FrameMarcador->ConfigureInMemoryDataSource();
    fm->addRow(u"Marcador:"_s, FrameMarcador);
    lm->addLayout(fm);
    TGrid* gradeMarcadores = nullptr;
    GridViewMarcadores = gradeSimples(TabMarcadores, "GridMarcadores", &gradeMarcadores);
    coluna(GridViewMarcadores, u"MARCADOR"_s, u"Marcador"_s);
    lm->addWidget(gradeMarcadores);

    TabFinanceiro = novaAba(u"Dados Financeiros"_s, "TabFinanceiro");
    auto* lfi = new QVBoxLayout(TabFinanceiro);
    GroupCartoes = grupo(TabFinanceiro, u"Cartões de Crédito"_s, "GroupCartoes");
    // No pointer is kept: the layout belongs to the group, and SetDataSet reaches it through
    // GroupCartoes->layout() to add the card frame. Without it that call would get null.
    new QVBoxLayout(GroupCartoes);
    GroupLeiKandir = grupo(TabFinanceiro, u"Retenção da Lei Kandir (Lei 9430 - Art. 64)"_s, "GroupLeiKandir");
    auto* lk = new QVBoxLayout(GroupLeiKandir);
    FrameProdutoImposto = new TPessoaProdutoImpostoFrame(GroupLeiKandir);
    FrameProdutoImposto->setObjectName(u"FrameProdutoImposto"_s);
    lk->addWidget(FrameProdutoImposto);
    lfi->addWidget(GroupCartoes);
    lfi->addWidget(GroupLeiKandir);

    TabContatos = novaAba(u"Contatos"_s, "TabContatos");
    auto* lc = new QVBoxLayout(TabContatos);
    auto* fc = new QFormLayout();
    FrameAdicionarContato = new TFrameSelecaoCliente(TabContatos);
    FrameAdicionarContato->setObjectName(u"FrameAdicionarContato"_s);
    // The frame starts hidden: without it the tab offers no way to add a contact.
    FrameAdicionarContato->show();
    fc->addRow(u"Adicionar contato:"_s, FrameAdicionarContato);
    lc->addLayout(fc);
    TGrid* gradeContatos = nullptr;
    GridViewContatos = gradeSimples(TabContatos, "GridContatos", &gradeContatos);
    // Contacts are the exception among these grids: rows can be deleted and the role can be typed
    // in place. The name stays locked because it belongs to the other person's record.
    GridViewContatos->OptionsData.Editing = true;
    GridViewContatos->OptionsData.Deleting = true;
    coluna(GridViewContatos, u"NOME"_s, u"Nome"_s)->SetEditing(false);
    coluna(GridViewContatos, u"FUNCAO"_s, u"Função"_s);
    lc->addWidget(gradeContatos);
    GridViewContatos->OnCellDblClick = [this](TGridTableView*, const TGridRowInfo&, TGridColumn* c, bool& tratado) {
        // A double click on the role column is left to the grid for editing in place; on another
        // column it opens the contact's own record.
        if (c && c->FieldName() == u"FUNCAO"_s)
            return;
        tratado = true;
        ExecutarTratandoExcecao(this, [this] { EditarContato(); });
    };
    FrameAdicionarContato->OnPessoaIDChanged = [this] {
        const QString id = FrameAdicionarContato->PessoaID();
        // Clearing the frame at the end of this callback may raise it again; the empty id then
        // stops here.
        if (id.isEmpty() || !FPessoa)
            return;
        ExecutarTratandoExcecao(this, [this, id] {
            // The contacts dataset must be open before a row can be added, and it may still be
            // closed at this moment.
            abrirDetalhe(FPessoa->cdsContatos);
            TPessoaContato::Adicionar(*FPessoa, id);
        });
        FrameAdicionarContato->SetPessoaID(QString());
    };

    TabUsuario = novaAba(u"Usuário"_s, "TabUsuario");
    auto* lu = new QVBoxLayout(TabUsuario);
    CheckUsuarioSistema = new QCheckBox(u"Esta pessoa é usuária do sistema"_s, TabUsuario);
    CheckUsuarioSistema->setObjectName(u"CheckUsuarioSistema"_s);
    lu->addWidget(CheckUsuarioSistema);
    GroupDadosAcesso = grupo(TabUsuario, u"Dados de acesso"_s, "GroupDadosAcesso");
    auto* fa = new QFormLayout(GroupDadosAcesso);
    EditLogin = edit(GroupDadosAcesso, "EditLogin", 50);
    EditNovaSenha = edit(GroupDadosAcesso, "EditNovaSenha", 50);
    EditNovaSenha->setEchoMode(QLineEdit::Password);
    fa->addRow(u"Usuário:"_s, EditLogin);
    fa->addRow(u"Nova senha:"_s, EditNovaSenha);
    // Ties the password and login editors to the shared rules; ValidarEntradas calls it to check
    // both before saving.
    FConfiguradorSenha = new TConfiguradorEditUsuarioSenha(EditNovaSenha, EditLogin);
    lu->addWidget(GroupDadosAcesso);
    GroupIntegracao = grupo(TabUsuario, u"Integração"_s, "GroupIntegracao");
    auto* li = new QVBoxLayout(GroupIntegracao);
    auto* fi = new QFormLayout();
    ComboIntegracoes = new QComboBox(GroupIntegracao);
    ComboIntegracoes->setObjectName(u"ComboIntegracoes"_s);
    fi->addRow(u"Adicionar:"_s, ComboIntegracoes);
    li->addLayout(fi);
    TGrid* gradeIntegracoes = nullptr;
    GridViewIntegracoes = gradeSimples(GroupIntegracao, "GridIntegracoes", &gradeIntegracoes);
    coluna(GridViewIntegracoes, u"INTEGRACAO_NOME"_s, u"Integração"_s);
    coluna(GridViewIntegracoes, u"LOGIN"_s, u"Login"_s);
    li->addWidget(gradeIntegracoes);
    lu->addWidget(GroupIntegracao, 1);
    lu->addStretch(1);
    // The combo works as a menu. The chosen id is read first, then the selection goes back to
    // none, and the login editor opens for that integration. activated reports user choices and
    // not the reset, so the reset does not call this again. Without the EditarLoginIntegracao hook
    // nothing happens.
    connect(ComboIntegracoes, &QComboBox::activated, this, [this](int i) {
        const QString id = ComboIntegracoes->itemData(i).toString();
        ComboIntegracoes->setCurrentIndex(-1);
        if (!id.isEmpty() && FPessoa && EditarLoginIntegracao)
            ExecutarTratandoExcecao(this, [this, id] { EditarLoginIntegracao(*FPessoa, id); });
    });

    TabAnexos = novaAba(u"Anexos"_s, "TabAnexos");
    auto* lan = new QVBoxLayout(TabAnexos);
    FrameAnexos = new TFrameAnexoS3(TabAnexos);
    FrameAnexos->setObjectName(u"FrameAnexos"_s);
    lan->addWidget(FrameAnexos);

    TabTarefas = novaAba(u"Tarefas"_s, "TabTarefas");
    auto* lta = new QVBoxLayout(TabTarefas);
    FrameTarefas = new TTarefaFrame(TabTarefas);
    FrameTarefas->setObjectName(u"FrameTarefas"_s);
    lta->addWidget(FrameTarefas);
    // A person being inserted is saved first: the task needs it.
    disconnect(FrameTarefas->ActionNovo, &QAction::triggered, nullptr, nullptr);
    connect(FrameTarefas->ActionNovo, &QAction::triggered, this, [this] { ExecutarTratandoExcecao(this, [this] { NovaTarefa(); }); });

    // After the inherited tabs.
    TabFornecedor = new QWidget;
    TabFornecedor->setObjectName(u"TabFornecedor"_s);
    cxPageControl()->addTab(TabFornecedor, u"Fornecedor"_s);
    auto* lfo = new QVBoxLayout(TabFornecedor);
    auto* cia = grupo(TabFornecedor, u"Cia Aérea"_s, "GroupCiaAerea");
    auto* fcia = new QFormLayout(cia);
    EditCodigoCiaAerea = edit(cia, "EditCodigoCiaAerea", 3);
    EditNumeroCiaAerea = edit(cia, "EditNumeroCiaAerea", 3);
    fcia->addRow(u"Código:"_s, EditCodigoCiaAerea);
    fcia->addRow(u"Número:"_s, EditNumeroCiaAerea);
    lfo->addWidget(cia);
    lfo->addStretch(1);
}

// The pointer is not kept here: code that needs the binding later asks TDataBinding::De with the
// editor, as carregarVendedores does.
void TFormPessoaMan::vincular(QWidget* Editor, const QString& Campo) { new TDataBinding(Editor, DataSource(), Campo); }

void TFormPessoaMan::vincularMascara(QLineEdit* Edit, const QString& Campo)
{
    (new TDataBinding(Edit, DataSource(), Campo))->UsarMascara(FPessoa->cdsPessoa->FieldByName(Campo).EditMask());
}

// Connects widgets and data once for a data module. The guard ends early when the dataset is not
// the person's main one or the module is already bound, since a second pass would double the
// bindings and signal connections. FPessoa is set right after it because vincularMascara, the
// callbacks and the postal code search depend on it.
void TFormPessoaMan::SetDataSet(TQueryDataSet* ADataSet)
{
    TFormBaseEditDx::SetDataSet(ADataSet);
    auto* pessoa = qobject_cast<TDmPessoaClient*>(DataModule());
    if (!pessoa || pessoa == FPessoa || ADataSet != pessoa->cdsPessoa)
        return;
    FPessoa = pessoa;
    // 1
    FPessoa->OnSelecionarEmpresaImportarConfiguracoes = [this]() -> QString {
        // Asks which company to copy settings from. Cancelling gives an empty id, which tells the
        // caller that nothing was chosen.
        TFormSelecao selecao(this, TDmEmpresaLookupClient::staticMetaObject);
        selecao.setWindowTitle(u"Selecione uma empresa para copiar as configurações"_s);
        return selecao.exec() == QDialog::Accepted ? selecao.ItemID() : QString();
    };
    // 2
    const std::pair<QWidget*, const char*> editores[] = {
        {EditNome, "NOME"}, {EditRazaoSocial, "RAZAO_SOCIAL"}, {EditEndereco, "ENDERECO"}, {EditNumero, "NUMERO"},
        {EditComplemento, "COMPLEMENTO"}, {EditBairro, "BAIRRO"}, {EditNascimento, "DATA_NASCIMENTO"},
        {ComboSexo, "SEXO"}, {EditRG, "RG"}, {EditIE, "IE"}, {EditIM, "INSCRICAO_MUNICIPAL"},
        {EditPassaporte, "NUMERO_PASSAPORTE"}, {EditValidadePassaporte, "VALIDADE_PASSAPORTE"},
        {EditIdentificacaoFiscal, "NUMERO_IDENTIFICACAO_FISCAL"}, {CheckEstrangeiro, "ESTRANGEIRO"},
        {EditTelefone, "TELEFONE"}, {EditCelular, "TELEFONE_CELULAR"}, {EditTelefoneComercial, "TELEFONE_COMERCIAL"},
        {EditEmail, "EMAIL"}, {EditWebsite, "WEBSITE"}, {MemoObservacoes, "OBSERVACOES"},
        {CheckCobrarTaxaBoleto, "COBRAR_TAXA_BOLETO"}, {ComboVendedor, "VENDEDOR_ID"},
        {ComboEstadoCivil, "ESTADO_CIVIL"}, {EditOrgaoEmissor, "ORGAO_EMISSOR_RG"},
        {EditDataEmissaoRG, "DATA_EMISSAO_RG"}, {EditCertidao, "CERTIDAO_NASCIMENTO"}, {EditMae, "FILIACAO_MAE"},
        {CheckReterISS, "RETER_ISS"}, {CheckReterPIS, "RETER_PIS_COFINS_CSLL"}, {CheckReterIR, "RETER_IR"},
        {EditCodigoCiaAerea, "CODIGO_CIA_AEREA"}, {EditNumeroCiaAerea, "NUMERO_CIA_AEREA"},
        {FrameCidade->Combo, "CIDADE_ID"}, {FrameLocalNascimento->Combo, "LOCAL_NASCIMENTO"}};
    // The field names are looked up in the main person dataset, through DataSource(). Editors for
    // other datasets, such as the login and the image, are bound separately below.
    for (const auto& [editor, campo] : editores)
        vincular(editor, QString::fromLatin1(campo));
    // These boxes write true and false to their fields. CheckCobrarTaxaBoleto is not in the list
    // and keeps the values the binding starts with.
    for (QCheckBox* c : {CheckEstrangeiro, CheckReterISS, CheckReterPIS, CheckReterIR}) {
        TDataBinding::De(c)->ValorMarcado = true;
        TDataBinding::De(c)->ValorDesmarcado = false;
    }
    vincularMascara(EditCEP, u"CEP"_s);
    vincularMascara(EditCPF, u"CPF"_s);
    vincularMascara(EditCNPJ, u"CNPJ"_s);
    FrameImagem->setDataBinding(FPessoa->cdsImagem);
    // The city module is optional. When it is registered, both place frames use it as their entity
    // module; otherwise they stay as created.
    if (ModuleManager().GetModule<TCidadeModule>()) {
        FrameCidade->SetEntityModuleClass<TCidadeModule>();
        FrameLocalNascimento->SetEntityModuleClass<TCidadeModule>();
    }
    if (ModuleManager().GetModule<TMarcadorModule>()) {
        FrameMarcador->SetEntityModuleClass<TMarcadorModule>();
        FrameMarcador->ConfigureInMemoryDataSource();
    }
    // Choosing a marker adds it at once. AdicionarMarcador later clears the combo, and the empty
    // value that results is dropped by the test below instead of being added.
    connect(FrameMarcador->Combo, &TLookupComboBox::valueChanged, this, [this] {
        const QString id = FrameMarcador->Combo->Value().toString();
        if (!id.isEmpty())
            ExecutarTratandoExcecao(this, [this, id] { AdicionarMarcador(id); });
    });
    // The grids are attached while their datasets may still be closed; the rows appear when
    // abrirDetalhe opens them for the visited tab.
    GridViewMarcadores->DataController()->SetDataSet(FPessoa->FMarcadores->cds);
    GridViewContatos->DataController()->SetDataSet(FPessoa->cdsContatos);
    // The login lives in the user dataset and not in the person's, so it needs a data source of
    // its own.
    FDataSourceUsuario = new TDataSource(this);
    FDataSourceUsuario->SetDataSet(FPessoa->FUsuario->cdsUsuario);
    new TDataBinding(EditLogin, FDataSourceUsuario, u"LOGIN"_s);
    if (FPessoa->FUsuario->FUsuarioIntegracao)
        GridViewIntegracoes->DataController()->SetDataSet(FPessoa->FUsuario->FUsuarioIntegracao->cdsUsuarioIntegracao);
    FrameProdutoImposto->SetDataSet(FPessoa->FProdutoImposto->cds);
    // The card frame comes from a hook, which may be unset or return null. When it is unset,
    // ajustarTipo hides the group.
    if (CriarFrameCartoes)
        if (QWidget* cartoes = CriarFrameCartoes(GroupCartoes, FPessoa->FCartaoCredito))
            GroupCartoes->layout()->addWidget(cartoes);
    FrameAnexos->PermissaoDeEdicaoID = QString::fromLatin1(TDmPessoaClient::ModuleIDPessoa);
    FrameAnexos->PermissaoAdicaoAnexoID = QString::fromLatin1(PermissaoAnexoAdicionar);
    FrameAnexos->PermissaoRestaurarAnexoID = QString::fromLatin1(PermissaoAnexoRestaurar);
    FrameAnexos->PermissaoExclusaoAnexoID = QString::fromLatin1(PermissaoAnexoExcluir);
    FrameAnexos->PermissaoExclusaoDefinitivaAnexoID = QString::fromLatin1(PermissaoAnexoExcluirDefinitivo);
    FrameAnexos->SetAnexos(FPessoa->FAnexos);
    // Builds the recipients at the moment of sending, from the current record. A person with two
    // addresses in EMAIL gives two entries with the same name.
    FrameAnexos->OnDestinatarioEmail = [this] {
        QList<TDestinatarioEmail> r;
        for (const QString& email : SepararEmails(FPessoa->EMAIL->AsString()))
            r << TDestinatarioEmail{FPessoa->NOME->AsString(), email};
        return r;
    };
    // 3
    FPesquisarCEP = new TPesquisarCEP(this, EditCEP, EditEndereco, EditNumero, FPessoa);
    // Labels have no binding of their own, so they are refilled when the data source reports a
    // change.
    connect(DataSource(), &TDataSource::DataChanged, this, &TFormPessoaMan::atualizarRotulos);
    if (ListarIntegracoes) {
        for (const auto& [id, nome] : ListarIntegracoes())
            ComboIntegracoes->addItem(nome, id);
    }
    // A combo selects its first item when it is filled; resetting the index keeps an integration
    // from looking already chosen.
    ComboIntegracoes->setCurrentIndex(-1);
    AdicionarValidador<TValidadorNumeroTelefone>(QList<QLineEdit*>{EditTelefone, EditCelular, EditTelefoneComercial});
}

// Anything but "J" counts as an individual, including an empty type and the time before a record
// is bound.
bool TFormPessoaMan::PessoaFisica() const { return !FPessoa || FPessoa->TIPO->AsString() != u"J"_s; }

// Tells whether the edited person is the logged-in user. Ids are compared without regard to case,
// and an empty id never matches, so a new person without a key is not taken for the user.
bool TFormPessoaMan::usuarioLogado() const
{
    return FPessoa && !FPessoa->PESSOA_ID->AsString().isEmpty() &&
           FPessoa->PESSOA_ID->AsString().compare(GetParamManager().UserID().toString(), Qt::CaseInsensitive) == 0;
}

// Counts completed years from the date in the editor, not the stored one, so the age follows what
// is typed. Without a valid date the text is empty.
QString TFormPessoaMan::TextoIdade() const
{
    const QDate nascimento = EditNascimento->data();
    if (!nascimento.isValid())
        return {};
    const QDate hoje = QDate::currentDate();
    int anos = hoje.year() - nascimento.year();
    // One year less while the birthday is still ahead: for 20/08/1990, on 19/08/2024 the
    // difference of 34 becomes 33, and on the 20th it stays 34.
    if (hoje.month() < nascimento.month() || (hoje.month() == nascimento.month() && hoje.day() < nascimento.day()))
        --anos;
    // A birth date in the future gives a negative count, shown as 0.
    return u"%1 anos"_s.arg(std::max(anos, 0));
}

// Refills the labels that show data without being editable. It runs on data changes and at the end
// of ajustarTipo, and leaves the labels alone while the dataset is closed.
void TFormPessoaMan::atualizarRotulos()
{
    if (!FPessoa || !FPessoa->cdsPessoa->Active())
        return;
    LabelCodigo->setText(FPessoa->CODIGO->IsNull() ? QString() : FPessoa->CODIGO->AsString());
    LabelCadastradoPor->setText(FPessoa->CADASTRADO_POR_NOME->AsString());
    LabelCadastradoEm->setText(FPessoa->CADASTRADO_EM->IsNull() ? QString()
                                                                : FPessoa->CADASTRADO_EM->AsDateTime().toString(u"dd/MM/yyyy HH:mm"_s));
    LabelCadastradoEm->setVisible(!FPessoa->CADASTRADO_EM->IsNull());
    LabelIdade->setText(TextoIdade());
    const std::pair<const char*, TField*> contatos[] = {
        {"LabelPrimeiraVenda", FPessoa->DATA_PRIMEIRA_VENDA}, {"LabelUltimaVenda", FPessoa->DATA_ULTIMA_VENDA},
        {"LabelUltimoEmbarque", FPessoa->DATA_ULTIMO_EMBARQUE}, {"LabelUltimoRetorno", FPessoa->DATA_ULTIMO_RETORNO},
        {"LabelUltimaTarefa", FPessoa->DATA_ULTIMA_ATUALIZACAO_TAREFA}};
    // The labels are found by the names given in criarDadosAdicionais. A date that is null shows a
    // dash, so an empty value differs visibly from a label that was not filled.
    for (const auto& [nome, campo] : contatos)
        if (auto* l = GroupUltimosContatos->findChild<QLabel*>(QString::fromLatin1(nome)))
            l->setText(campo->IsNull() ? u"-"_s : campo->AsDateTime().toString(u"dd/MM/yyyy"_s));
    ActionWhatsApp->setEnabled(!FPessoa->TELEFONE_CELULAR->AsString().trimmed().isEmpty());
}

// Rebuilds the salesperson list from scratch: active salespeople first, then the one stored in
// this person. It is called for each record because that last entry depends on the person.
void TFormPessoaMan::carregarVendedores()
{
    if (!FPessoa)
        return;
    FListaVendedores->EmptyDataSet();
    auto adicionar = [this](const QString& id, const QString& nome) {
        // Ids are matched without regard to case, so a stored salesperson who is already among the
        // active ones is not listed twice. An empty id, meaning no salesperson, adds no row.
        if (id.isEmpty() || FListaVendedores->Locate(u"CODIGO"_s, id, loCaseInsensitive))
            return;
        FListaVendedores->Append();
        FListaVendedores->FieldByName(u"CODIGO"_s).setAsString(id);
        FListaVendedores->FieldByName(u"DESCRICAO"_s).setAsString(nome);
        FListaVendedores->Post();
    };
    // The clone is made on the first call and reused afterwards. If the class is not registered or
    // the dataset is closed, the list holds at most the person's own salesperson.
    if (!FVendedores && GetLookup().ClassesRegistradas().contains(&TDmVendedor::staticMetaObject))
        FVendedores = GetLookup().Clonar<TDmVendedor>(this);
    if (FVendedores && FVendedores->cds->Active()) {
        TQueryDataSet* ds = FVendedores->cds;
        for (ds->First(); !ds->Eof(); ds->Next())
            if (FVendedores->ATIVO->AsBoolean())
                adicionar(FVendedores->VENDEDOR_ID->AsString(), FVendedores->NOME->AsString());
    }
    // The person's own salesperson shows even when inactive or deleted.
    adicionar(FPessoa->VENDEDOR_ID->AsString(), FPessoa->VENDEDOR_NOME->AsString());
    // The list is reloaded before the field is read again. In the reverse order the combo would
    // look for the stored id in the old list and could show no name.
    ComboVendedor->Recarregar();
    ComboVendedor->LerCampo();
    if (TDataBinding* b = TDataBinding::De(ComboVendedor))
        b->Ler();
}

// Adapts the whole form to the person type and to what the user may see. It must run after a
// record is loaded, as the type comes from the data. Later steps refine earlier ones:
// ajustarEstrangeiro near the end decides again on the document groups shown here.
void TFormPessoaMan::ajustarTipo()
{
    if (!FPessoa)
        return;
    const bool fisica = PessoaFisica();
    setWindowTitle(fisica ? u"Pessoa Física"_s : u"Pessoa Jurídica"_s);
    linhaVisivel(EditRazaoSocial, !fisica);
    GroupPessoaJuridica->setVisible(!fisica);
    linhaVisivel(EditWebsite, !fisica);
    LabelNascimento->setText(fisica ? u"Nascimento:"_s : u"Nascimento (Fundação):"_s);
    // The sex combo shares its row with the birth date, which companies keep, so the row cannot be
    // hidden as a whole. The combo is hidden by itself and its label is found through the buddy
    // link.
    ComboSexo->setVisible(fisica);
    if (QWidget* linha = ComboSexo->parentWidget())
        for (auto* r : linha->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            if (r->buddy() == ComboSexo)
                r->setVisible(fisica);
    GroupPessoaFisica->setVisible(fisica);
    GroupTelefones->setVisible(fisica);
    GroupDadosPessoaFisica->setVisible(fisica);
    const auto direitos = FPessoa->Autorizacao();
    const bool eu = usuarioLogado();
    // The user tab is for individuals alone, and needs either the permission or that the person is
    // the logged-in user, who may see their own access data.
    const bool verUsuario = fisica && ((direitos && direitos->HasPermission(QString::fromLatin1(PermissaoVerAbaUsuario), QString())) || eu);
    cxPageControl()->setTabVisible(cxPageControl()->indexOf(TabUsuario), verUsuario);
    // Full access is known just to the concrete authorization class. With another class, or
    // without rights at all, the cast gives null and the user counts as having no full access.
    auto* dmDireitos = dynamic_cast<TDmAutorizacao*>(direitos.get());
    const bool acessoTotal = dmDireitos && dmDireitos->FullAccess();
    // Users without full access cannot change their own login or user status, though they can
    // still open the tab and set a new password.
    CheckUsuarioSistema->setEnabled(!(eu && !acessoTotal));
    EditLogin->setEnabled(!(eu && !acessoTotal));
    FrameImagem->ConfigurarTipoPessoa(fisica ? u"F"_s : u"J"_s);
    EditNascimento->setDisplayFormat(u"dd/MM/yyyy"_s);
    EditNome->setToolTip(fisica ? u"Nome completo igual no RG."_s : u"Nome Fantasia"_s);

    // Display step.
    CheckReterISS->setVisible(!fisica);
    // The IR and PIS/COFINS/CSLL boxes need a company and a hook that answers true; an unset hook
    // counts as no. The ISS box needs just a company.
    const bool preCalculados = !fisica && UsaImpostosPreCalculados && UsaImpostosPreCalculados();
    CheckReterIR->setVisible(preCalculados);
    CheckReterPIS->setVisible(preCalculados);
    GroupRetencoes->setVisible(!fisica);
    cxPageControl()->setTabVisible(cxPageControl()->indexOf(TabFornecedor), !fisica);
    ButtonOkFamilia->setVisible(fisica);
    GroupPassaporte->setVisible(fisica);
    const bool cartoes = bool(CriarFrameCartoes);
    GroupCartoes->setVisible(cartoes);
    GroupLeiKandir->setVisible(!fisica);
    const bool verFinanceiro = direitos && direitos->HasPermission(QString::fromLatin1(PermissaoVerAbaFinanceiro), QString());
    // The tab needs the permission and at least one group to show. Cards need the hook and the Lei
    // Kandir group needs a company, so an individual without the card hook gets no financial tab
    // even with the permission.
    cxPageControl()->setTabVisible(cxPageControl()->indexOf(TabFinanceiro), (cartoes || !fisica) && verFinanceiro);
    GroupIntegracao->setVisible(bool(ListarIntegracoes));
    // Must follow the type-based visibility above: it hides the CPF or CNPJ group again for a
    // foreigner.
    ajustarEstrangeiro();
    carregarVendedores();
    atualizarRotulos();
    // Tells DoAfterShow that the form is already adapted, so it does not repeat this work.
    FTipoAjustado = true;
}

// Foreigners have neither CPF nor CNPJ rows, and a foreign company gets the fiscal identification
// instead. For example, a foreign individual sees neither document group nor that row, while a
// local company sees the CNPJ group alone.
void TFormPessoaMan::ajustarEstrangeiro()
{
    const bool estrangeiro = CheckEstrangeiro->isChecked();
    const bool fisica = PessoaFisica();
    const bool identificacao = !fisica && estrangeiro;
    linhaVisivel(EditIdentificacaoFiscal, identificacao);
    // Clears an identification number that no longer applies, so a hidden value is not saved. It
    // acts just while the record is being edited or inserted; in browse state the field is left
    // alone, so showing a record does not alter it.
    if (!identificacao && FPessoa && FPessoa->cdsPessoa->Active() && !FPessoa->NUMERO_IDENTIFICACAO_FISCAL->IsNull() &&
        FPessoa->cdsPessoa->State() != TDataSetState::dsBrowse)
        FPessoa->NUMERO_IDENTIFICACAO_FISCAL->Clear();
    GroupPessoaFisica->setVisible(fisica && !estrangeiro);
    GroupPessoaJuridica->setVisible(!fisica && !estrangeiro);
}

// Starts editing an existing person. The last postal code is set before the search is switched on;
// otherwise the stored code could count as new and start a search that touches the saved address.
void TFormPessoaMan::IniciarEdicao()
{
    TFormBaseEditDx::IniciarEdicao();
    if (!FPessoa)
        return;
    // The stored postal code is not looked up again.
    FPesquisarCEP->SetUltimoCEP(FPessoa->CEP->AsString());
    // The picture is on the first page, so it is fetched at once, while the other details wait for
    // their tab. An image dataset that is already open is kept.
    if (!FPessoa->cdsImagem->Active())
        FPessoa->cdsPessoa->FetchDetail(FPessoa->cdsImagem);
    FrameImagem->LerCampo();
    FPesquisarCEP->SetAtivo(true);
    ajustarTipo();
    cxPageControl()->setCurrentIndex(0);
}

// Starts a new person. Unlike IniciarEdicao it does not set the last postal code; OkFamilia, which
// brings an address with it, does that before calling this method.
void TFormPessoaMan::IniciarInclusao()
{
    TFormBaseEditDx::IniciarInclusao();
    if (!FPessoa)
        return;
    FPesquisarCEP->SetAtivo(true);
    ajustarTipo();
    cxPageControl()->setCurrentIndex(0);
}

// Covers a form that is shown without going through either start method, so it does not appear
// with parts of both person types visible.
void TFormPessoaMan::DoAfterShow()
{
    TFormBaseEditDx::DoAfterShow();
    if (!FTipoAjustado)
        ajustarTipo();
}

// Opens a detail dataset the first time it is needed. One that is already open is left alone,
// because fetching again could discard rows changed but not yet saved. A person being inserted has
// no stored rows, so the detail opens empty and can take new ones; otherwise it is fetched for the
// current person.
void TFormPessoaMan::abrirDetalhe(TQueryDataSet* Detalhe)
{
    if (!FPessoa || !Detalhe || Detalhe->Active())
        return;
    if (FPessoa->cdsPessoa->State() == TDataSetState::dsInsert)
        Detalhe->OpenEmpty();
    else
        FPessoa->cdsPessoa->FetchDetail(Detalhe);
}

// Loads the data of a page when it is first shown, which keeps opening the form quick. The page is
// compared by widget and not by number, so the tab order can change. Pages without details, such
// as the first one, fall through with nothing to do.
void TFormPessoaMan::abaAlterada(int Indice)
{
    if (!FPessoa)
        return;
    QWidget* aba = cxPageControl()->widget(Indice);
    if (aba == TabContatos)
        abrirDetalhe(FPessoa->cdsContatos);
    else if (aba == TabMarcadores)
        abrirDetalhe(FPessoa->FMarcadores->cds);
    else if (aba == TabAnexos)
        abrirDetalhe(FPessoa->FAnexos->cds);
    else if (aba == TabFinanceiro) {
        abrirDetalhe(FPessoa->FCartaoCredito->cdsCartaoCredito);
        abrirDetalhe(FPessoa->FProdutoImposto->cds);
    } else if (aba == TabUsuario)
        mostrarUsuario();
    else if (aba == TabVendas)
        mostrarVendas();
    else if (aba == TabTarefas) {
        // The task frame gets the person on each visit, since name or record may have changed.
        // During an insert its tasks are not loaded, as none can exist yet.
        FrameTarefas->SetPessoaID(FPessoa->PESSOA_ID->AsString());
        FrameTarefas->SetPessoaNome(FPessoa->NOME->AsString());
        if (FPessoa->cdsPessoa->State() != TDataSetState::dsInsert)
            FrameTarefas->AbrirTarefasPessoa();
    }
}

// Brings the user tab in line with the data on each visit. The user row is fetched first because
// the status and the integrations below are read from it.
void TFormPessoaMan::mostrarUsuario()
{
    // The user row, fetched while the person is being edited too.
    if (FPessoa->IsUsuario())
        abrirDetalhe(FPessoa->FUsuario->cdsUsuario);
    const bool ativo = FPessoa->UsuarioDoSistema();
    // Marks the change of the box as coming from code; UsuarioSistemaAlterado returns at once
    // while the flag is set.
    FAtualizandoUsuario = true;
    CheckUsuarioSistema->setChecked(ativo);
    FAtualizandoUsuario = false;
    GroupDadosAcesso->setEnabled(ativo);
    // Integrations are details of the user row, not of the person. They are fetched once, and only
    // when that row is open, present and not newly inserted.
    if (FPessoa->FUsuario->FUsuarioIntegracao && FPessoa->FUsuario->cdsUsuario->Active() &&
        !FPessoa->FUsuario->cdsUsuario->IsEmpty() && !FPessoa->FUsuario->FUsuarioIntegracao->cdsUsuarioIntegracao->Active() &&
        FPessoa->FUsuario->cdsUsuario->State() != TDataSetState::dsInsert)
        FPessoa->FUsuario->cdsUsuario->FetchDetail(FPessoa->FUsuario->FUsuarioIntegracao->cdsUsuarioIntegracao);
}

// Gives or removes system access when the user clicks the box. In both directions a failure puts
// the box and the access group back as they were and throws again, so the caller can show the
// message while the screen still matches the data.
void TFormPessoaMan::UsuarioSistemaAlterado(bool Marcado)
{
    if (FAtualizandoUsuario || !FPessoa)
        return;
    if (Marcado) {
        try {
            GroupDadosAcesso->setEnabled(true);
            // The address is checked before the user dataset is touched, so a refusal leaves
            // nothing to undo there. It is read from the editor and may not have been saved yet.
            FPessoa->FUsuario->ValidarEmail(EditEmail->text().trimmed());
            // A person who is no user yet has no user row fetched: activating adds it.
            abrirDetalhe(FPessoa->FUsuario->cdsUsuario);
            FPessoa->FUsuario->Ativar();
        } catch (...) {
            CheckUsuarioSistema->setChecked(false);
            GroupDadosAcesso->setEnabled(false);
            throw;
        }
    } else {
        try {
            // The check comes before Desativar, so users cannot lock themselves out by removing
            // their own access.
            if (usuarioLogado())
                throw EValidationError(MensagemRemoverProprioAcesso(), CheckUsuarioSistema);
            GroupDadosAcesso->setEnabled(false);
            FPessoa->FUsuario->Desativar();
        } catch (...) {
            CheckUsuarioSistema->setChecked(true);
            GroupDadosAcesso->setEnabled(true);
            throw;
        }
    }
}

// Creates the sales data on the first visit and does nothing on later ones. A fresh fetch happens
// in AbrirVendaSelecionada, after a sale has been opened.
void TFormPessoaMan::mostrarVendas()
{
    if (FVendas)
        return;
    FVendas = TCustomDM::Criar<TDmPessoaVendasRelacionadas>(this);
    // Links the sales to the person by PESSOA_ID. The link has to exist before FetchDetail, which
    // loads the rows for the current person.
    FPessoa->cdsPessoa->AddDetail(FVendas->cds, u"PESSOA_ID"_s);
    // Columns come from the visible fields of the dataset, so a field added or hidden there
    // changes the grid without a change here.
    for (int i = 0; i < FVendas->cds->FieldCount(); ++i)
        if (TField* f = FVendas->cds->Fields(i); f->Visible()) {
            TGridColumn* c = coluna(GridViewVendas, f->FieldName(), f->DisplayLabel());
            if (f->DataType() == TFieldType::ftBoolean) {
                // The hook, when set, takes over the look of yes/no columns completely. Otherwise
                // they get icons, and the texts "Sim" and "Não" are turned off for display.
                if (ConfigurarColunaValido) {
                    ConfigurarColunaValido(c);
                    continue;
                }
                auto* valido = new TEditItemImageComboBox(c);
                valido->AddItem(true, u"Sim"_s, QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton));
                valido->AddItem(false, u"Não"_s, QApplication::style()->standardIcon(QStyle::SP_DialogCancelButton));
                valido->SetShowDescriptions(false);
                c->SetProperties(valido);
            }
        }
    GridViewVendas->DataController()->SetDataSet(FVendas->cds);
    GridViewVendas->Styles.OnGetContentStyle = [this](TGridTableView*, const TGridRowInfo& r, TGridColumn*, const TGridStyle*& estilo) {
        // Sales of a cancelled product appear in grey. The row type is tested first because group
        // rows carry no record to read; other rows keep the style they arrived with.
        if (r.IsData() && GridViewVendas->DataController()->Value(r.RecordIndex, FVendas->PRODUTO_CANCELADO).toBool())
            estilo = &TDmRepositorioDx::Instance().cxStyleCinza;
    };
    if (FPessoa->cdsPessoa->State() == TDataSetState::dsInsert)
        FVendas->cds->OpenEmpty();
    else
        FPessoa->cdsPessoa->FetchDetail(FVendas->cds);
}

// Opens the sale of the current row. An empty or unopened list is ignored silently; missing
// permission is checked before the hook, so it is reported first. Afterwards the sales are fetched
// again to pick up changes made in the sale.
void TFormPessoaMan::AbrirVendaSelecionada()
{
    if (!FVendas || !FVendas->cds->Active() || FVendas->cds->IsEmpty())
        return;
    FVendas->VerificarPermissaoAbrirVendas();
    if (!AbrirVenda)
        throw EValidationError(u"Este módulo ainda não está disponível nesta versão."_s);
    AbrirVenda(FVendas->ID->AsString());
    FPessoa->cdsPessoa->FetchDetail(FVendas->cds);
}

// Adds the chosen marker with the text shown in the combo, so the grid has a name to display
// without another query.
void TFormPessoaMan::AdicionarMarcador(const QString& MarcadorID)
{
    abrirDetalhe(FPessoa->FMarcadores->cds);
    const QString texto = FrameMarcador->Combo->currentText();
    FPessoa->FMarcadores->Adicionar(MarcadorID, texto);
    // This runs inside the combo's own valueChanged signal. Queuing the clear lets the combo
    // finish that change first; clearing at once would alter its value in the middle of reporting
    // it.
    QMetaObject::invokeMethod(this, [this] { FrameMarcador->Clear(); }, Qt::QueuedConnection);
}

// Edits the person behind the current contact row in a second form, then copies the possibly
// changed name back into the row.
void TFormPessoaMan::EditarContato()
{
    TQueryDataSet* contatos = FPessoa->cdsContatos;
    if (!contatos->Active() || contatos->IsEmpty())
        return;
    // A contact row holds two person ids, and the CONTATO mark tells which one is to be opened:
    // CONTATO_ID when it is "1", CONTATO_PESSOA_ID otherwise.
    const QString id = FPessoa->CONTATO->AsString() == u"1"_s ? FPessoa->CONTATO_ID->AsString() : FPessoa->CONTATO_PESSOA_ID->AsString();
    TPessoaModuleBase* modulo = TPessoaModuleBase::Registrado();
    if (!modulo || id.isEmpty())
        return;
    // The contact is loaded into a data module of its own, so the person open in this form keeps
    // its position and pending changes. It is released when this method ends.
    std::unique_ptr<TCustomDM> dados = modulo->CriarDadosPessoa();
    if (!dados->DataSet()->TryGetRecordByPK(id))
        return;
    if (modulo->Editar(*dados)) {
        // A row that is already being edited or inserted must not be put into edit again. Just the
        // displayed name changes here, and Post closes the row so the grid shows it.
        if (contatos->State() == TDataSetState::dsBrowse)
            contatos->Edit();
        FPessoa->CONTATO_NOME->setAsString(dados->DataSet()->FieldByName(u"NOME"_s).AsString());
        contatos->Post();
    }
}

// Builds the clipboard text as one "label: value" line for each filled field, with Windows line
// ends. It reads the editors, so unsaved typing is included. Fields that do not belong to the
// person type are passed as empty text, which the helper leaves out.
QString TFormPessoaMan::TextoCopia() const
{
    QString texto;
    auto linha = [&texto](const QString& rotulo, const QString& valor) {
        if (!valor.trimmed().isEmpty())
            texto += rotulo + u": "_s + valor + u"\r\n"_s;
    };
    auto dataTexto = [](const TDateEditNulo* d) { return d->vazio() ? QString() : d->data().toString(u"dd/MM/yyyy"_s); };
    // The combo text is the fallback. When the city lookup is loaded and holds the id, the text
    // becomes the name and the state code joined by a space, as in "Curitiba PR".
    QString cidade = FrameCidade->Combo->currentText();
    if (FPessoa && !FPessoa->CIDADE_ID->IsNull() && GetLookup().ClassesRegistradas().contains(&TDmCidadeClient::staticMetaObject)) {
        TDmCidadeClient* cidades = GetLookup().Obter<TDmCidadeClient>();
        if (cidades->cdsCidade->Active() && cidades->cdsCidade->Locate(u"CIDADE_ID"_s, FPessoa->CIDADE_ID->AsString(), {}))
            cidade = cidades->cdsCidade->FieldByName(u"NOME"_s).AsString() + u' ' + cidades->cdsCidade->FieldByName(u"SIGLA"_s).AsString();
    }
    const bool fisica = PessoaFisica();
    linha(u"Nome"_s, EditNome->text());
    linha(u"Razão Social"_s, fisica ? QString() : EditRazaoSocial->text());
    // With all three parts empty the text is just two blanks; the helper trims before testing, so
    // no address line appears.
    linha(u"Endereço"_s, EditEndereco->text() + u' ' + EditNumero->text() + u' ' + EditComplemento->text());
    linha(u"Bairro"_s, EditBairro->text());
    linha(u"Cidade"_s, cidade);
    // An incomplete postal code is left out instead of being copied half typed.
    linha(u"CEP"_s, TCEPUtils::Valido(EditCEP->text()) ? EditCEP->text() : QString());
    linha(u"E-mail"_s, EditEmail->text());
    linha(u"Nascimento"_s, dataTexto(EditNascimento));
    // The stored field is tested as well, because a masked editor can contain separators even when
    // no number was entered. The CNPJ below is handled the same way.
    linha(u"CPF"_s, fisica && FPessoa && !FPessoa->CPF->IsNull() ? EditCPF->text() : QString());
    linha(u"RG"_s, fisica ? EditRG->text() : QString());
    linha(u"Celular"_s, EditCelular->text());
    linha(u"Telefone Comercial"_s, EditTelefoneComercial->text());
    linha(u"CNPJ"_s, !fisica && FPessoa && !FPessoa->CNPJ->IsNull() ? EditCNPJ->text() : QString());
    linha(u"IE"_s, fisica ? QString() : EditIE->text());
    linha(u"IM"_s, fisica ? QString() : EditIM->text());
    linha(u"Telefone"_s, EditTelefone->text());
    linha(u"Website"_s, fisica ? QString() : EditWebsite->text());
    if (fisica) {
        linha(u"Estado Civil"_s, ComboEstadoCivil->currentText());
        linha(u"Local Nascimento"_s, FrameLocalNascimento->Combo->currentText());
        linha(u"Orgão Emissor RG"_s, EditOrgaoEmissor->text());
        linha(u"Data Emissão RG"_s, dataTexto(EditDataEmissaoRG));
        linha(u"Passaporte"_s, EditPassaporte->text());
        linha(u"Validade Passaporte"_s, dataTexto(EditValidadePassaporte));
    }
    return texto;
}

void TFormPessoaMan::Copiar()
{
    QClipboard* area = QApplication::clipboard();
    area->clear();
    area->setText(TextoCopia());
}

// Saves this individual and starts another at the same address, for entering a family. The values
// are copied before saving, because the same field objects point to the new record after Novo. An
// exception from Salvar ends the method before anything new is started. Companies are ignored.
void TFormPessoaMan::OkFamilia()
{
    if (!FPessoa || !PessoaFisica())
        return;
    TField* campos[] = {FPessoa->ENDERECO, FPessoa->NUMERO, FPessoa->BAIRRO, FPessoa->CEP,
                        FPessoa->CIDADE_ID, FPessoa->COMPLEMENTO, FPessoa->TELEFONE};
    std::vector<QVariant> valores;
    for (TField* f : campos)
        valores.push_back(f->IsNull() ? QVariant() : f->Value());
    // The city's name and state are fields of their own beside CIDADE_ID, so they are carried over
    // too and the new record shows them without a lookup.
    const QString cidadeNome = FPessoa->CIDADE_NOME->AsString();
    const QString cidadeUF = FPessoa->CIDADE_UF->AsString();
    Salvar();
    FPessoa->Novo(tpFisica);
    // Values that were null are skipped, which leaves whatever Novo put into those fields.
    for (size_t i = 0; i < std::size(campos); ++i)
        if (valores[i].isValid() && !valores[i].isNull())
            campos[i]->setValue(valores[i]);
    FPessoa->CIDADE_NOME->setAsString(cidadeNome);
    FPessoa->CIDADE_UF->setAsString(cidadeUF);
    // Must come before IniciarInclusao, which switches the search on: the copied postal code then
    // counts as known and the copied address is kept.
    FPesquisarCEP->SetUltimoCEP(FPessoa->CEP->AsString());
    IniciarInclusao();
    EditNome->setFocus();
}

void TFormPessoaMan::AtualizarCEP()
{
    // Marked as a manual search, to tell it apart from one started by typing in the postal code
    // editor.
    FPesquisarCEP->Pesquisar(tpManual);
    GetAnalytics().TrackEvent(u"Atualização de CEP Efetuada"_s, QString());
}

// Saves first, so that the number read from the field is the one just typed. The form stays open
// and the link goes to the system's default handler. An exception while saving stops the method
// before anything is opened.
void TFormPessoaMan::EnviarWhatsApp()
{
    SalvarEContinuar();
    QDesktopServices::openUrl(QUrl(TCelularUtils::ConfigurarNumeroCelular(FPessoa->TELEFONE_CELULAR->AsString())));
}

// Saving gives a new person a record the task can refer to. The id and name are then handed to the
// frame again, since the values from opening the tab date from before the save. A person already
// stored goes straight to the new task.
void TFormPessoaMan::NovaTarefa()
{
    if (FPessoa->cdsPessoa->State() == TDataSetState::dsInsert) {
        SalvarEContinuar();
        FrameTarefas->SetPessoaID(FPessoa->PESSOA_ID->AsString());
        FrameTarefas->SetPessoaNome(FPessoa->NOME->AsString());
    }
    FrameTarefas->Novo();
}

// Runs the inherited checks, then those for the person type, then the e-mail for both types. The
// first failure throws with the editor concerned, so the user can be taken to it. Empty documents
// pass, except for the CPF of a system user.
void TFormPessoaMan::ValidarEntradas()
{
    TFormBaseEditDx::ValidarEntradas();
    if (!FPessoa)
        return;
    if (PessoaFisica()) {
        const QString cpf = FPessoa->CPF->AsString().trimmed();
        if (!cpf.isEmpty() && !TCPFUtils::Valido(cpf))
            throw EValidationError(u"CPF Inválido."_s, EditCPF);
        // The user tab may never have been visited, so the user row is opened here; the checks
        // that follow read from it.
        if (FPessoa->IsUsuario())
            abrirDetalhe(FPessoa->FUsuario->cdsUsuario);
        if (FPessoa->UsuarioDoSistema()) {
            // Foreigners have no CPF and are exempt; for other system users an empty one is
            // refused once the user row is open.
            if (!CheckEstrangeiro->isChecked() && FPessoa->FUsuario->cdsUsuario->Active() && cpf.isEmpty())
                throw EValidationError(u"CPF é obrigatório para um usuário do sistema!"_s, EditCPF);
            // The login is checked just when it is new or changed, so an untouched login from
            // earlier does not block saving other data.
            if (TFieldHelper::AlteradoOuInserindo(*FPessoa->FUsuario->LOGIN))
                FConfiguradorSenha->ValidarUsuario();
            // An empty box means the password stays as it is. A typed one is written to the user
            // row after it has passed its check.
            if (!EditNovaSenha->text().isEmpty()) {
                FConfiguradorSenha->ValidarSenha();
                TQueryDataSet* u = FPessoa->FUsuario->cdsUsuario;
                // A newly activated user is still in insert state and can take the value directly;
                // a stored row must be put into edit first.
                if (u->State() == TDataSetState::dsBrowse)
                    u->Edit();
                FPessoa->FUsuario->SENHA->setAsString(EditNovaSenha->text());
                u->Post();
            }
        }
    } else {
        const QString cnpj = FPessoa->CNPJ->AsString().trimmed();
        if (!cnpj.isEmpty() && !TCNPJUtils::Valido(cnpj))
            throw EValidationError(u"CNPJ Inválido."_s, EditCNPJ);
    }
    const QString email = FPessoa->EMAIL->AsString().trimmed();
    if (!email.isEmpty() && !EmailsValidos(email))
        throw EValidationError(u"Endereço de e-mail inválido."_s, EditEmail);
}

// Marks or unmarks the person as a company of the system. Answering yes sets the mark at once.
// Answering no to a company that has it asks for confirmation, since that deactivates it, and
// keeps the mark if the user declines. Both questions offer No as the default.
void TFormPessoaMan::AtalhoSecreto()
{
    if (!FPessoa)
        return;
    if (TPergunta::Perguntar(u"Esta é uma empresa do sistema?"_s, u"Sim"_s, u"Não"_s, ipPergunta, bpNao)) {
        FPessoa->SetEmpresaDoSistema(true);
        return;
    }
    if (FPessoa->EmpresaDoSistema()) {
        if (TPergunta::Perguntar(u"Esta empresa será desativada. Continuar?"_s, u"Sim"_s, u"Não"_s, ipAviso, bpNao))
            FPessoa->SetEmpresaDoSistema(false);
        return;
    }
    FPessoa->SetEmpresaDoSistema(false);
}

void TFormPessoaMan::closeEvent(QCloseEvent* event)
{
    // The search thread is ended before the inherited closing, so it cannot deliver a result to
    // editors that are going away. The object is null when no person was ever bound.
    if (FPesquisarCEP)
        FPesquisarCEP->FinalizarThread();
    TFormBaseEditDx::closeEvent(event);
}
