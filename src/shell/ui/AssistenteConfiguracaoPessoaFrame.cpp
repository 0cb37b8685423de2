/*
 * Shows one person record for editing and saves it. The constructor creates the rows for natural
 * persons and companies alike; SetDataModule then binds them to the person it is given and hides
 * the rows of the other kind. The frame keeps a plain pointer and does not own that person, so the
 * caller must keep it alive while the frame uses it. Most editors follow the data set through
 * bindings, but the sex combo is kept in step by hand. SetDataModule has to run before Salvar,
 * which validates, drops unsaved login data, posts, applies and then refreshes shared data.
 */
#include "shell/ui/AssistenteConfiguracaoPessoaFrame.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/DataSource.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/FrameImagemSelecao.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/ValidacaoVisual.h"
#include "platform/Field.h"
#include "shell/LookupPorNome.h"
#include "shell/PessoaCadastroIntf.h"
#include "shell/ServicosConvite.h"
#include "data/CustomDataModule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The object name is built from the argument, "Nome" giving "EditNome". CamposRequeridos lists
// these names and Salvar compares against them, so renaming an editor silently drops its required
// check. A size of zero or less keeps Qt's own limit.
QLineEdit* acpEdit(QWidget* parent, const QString& nome, int tamanho)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(u"Edit"_s + nome);
    if (tamanho > 0)
        e->setMaxLength(tamanho);
    return e;
}

} // namespace

TFrameAssistenteConfiguracaoPessoa::TFrameAssistenteConfiguracaoPessoa(QWidget* parent)
    : TFrame(parent), FDataSource(new TDataSource(this)), FDataSourceImagem(new TDataSource(this))
{
    setObjectName(u"FrameAssistenteConfiguracaoPessoa"_s);
    auto* geral = new QVBoxLayout(this);
    geral->setContentsMargins(0, 0, 0, 0);
    FLabelCabecalho = new QLabel(this);
    FLabelCabecalho->setObjectName(u"LabelCabecalho"_s);
    FLabelCabecalho->setWordWrap(true);
    QFont negrito = FLabelCabecalho->font();
    negrito.setBold(true);
    FLabelCabecalho->setFont(negrito);
    geral->addWidget(FLabelCabecalho);

    auto* corpo = new QHBoxLayout;
    auto* campos = new QWidget(this);
    campos->setObjectName(u"LayoutCampos"_s);
    auto* form = new QFormLayout(campos);
    form->setContentsMargins(0, 0, 0, 0);
    // Kept so that whole rows, label included, can be shown or hidden later.
    FLayoutCampos = form;

    FEditNome = acpEdit(campos, u"Nome"_s, 100);
    FLabelNome = new QLabel(u"Nome:"_s, campos);
    form->addRow(FLabelNome, FEditNome);
    FEditEmail = acpEdit(campos, u"Email"_s, 200);
    form->addRow(u"E-mail:"_s, FEditEmail);

    // The rows of each kind of person; SetDataModule shows the ones of the person's kind.
    FEditRazaoSocial = acpEdit(campos, u"RazaoSocial"_s, 100);
    form->addRow(u"Razão Social:"_s, FEditRazaoSocial);
    FEditCNPJ = acpEdit(campos, u"CNPJ"_s, 18);
    form->addRow(u"CNPJ:"_s, FEditCNPJ);
    FCheckEstrangeiro = new QCheckBox(u"Estrangeiro"_s, campos);
    FCheckEstrangeiro->setObjectName(u"CheckEstrangeiro"_s);
    form->addRow(QString(), FCheckEstrangeiro);
    FEditCPF = acpEdit(campos, u"CPF"_s, 14);
    form->addRow(u"CPF:"_s, FEditCPF);
    FEditRG = acpEdit(campos, u"RG"_s, 20);
    form->addRow(u"RG:"_s, FEditRG);
    FComboSexo = new QComboBox(campos);
    FComboSexo->setObjectName(u"ComboSexo"_s);
    // The order is fixed: lerSexo and the index handler below both take 0 as blank, 1 as male and
    // 2 as female.
    FComboSexo->addItems({QString(), u"Masculino"_s, u"Feminino"_s});
    form->addRow(u"Sexo:"_s, FComboSexo);
    FEditDataNascimento = new TDateEditNulo(campos);
    FEditDataNascimento->setObjectName(u"EditDataNascimento"_s);
    form->addRow(u"Data de Nascimento:"_s, FEditDataNascimento);

    FEditCEP = acpEdit(campos, u"CEP"_s, 9);
    form->addRow(u"CEP:"_s, FEditCEP);
    FEditEndereco = acpEdit(campos, u"Endereco"_s, 100);
    form->addRow(u"Endereço:"_s, FEditEndereco);
    FEditNumero = acpEdit(campos, u"Numero"_s, 10);
    form->addRow(u"Número:"_s, FEditNumero);
    FEditBairro = acpEdit(campos, u"Bairro"_s, 50);
    form->addRow(u"Bairro:"_s, FEditBairro);
    FComboCidade = new TLookupComboBox(campos);
    // Named like the line edits although it is a combo, because CamposRequeridos lists it as
    // "EditCidade".
    FComboCidade->setObjectName(u"EditCidade"_s);
    form->addRow(u"Cidade:"_s, FComboCidade);
    FEditTelefone = acpEdit(campos, u"Telefone"_s, 20);
    form->addRow(u"Telefone:"_s, FEditTelefone);
    corpo->addWidget(campos, 1);

    FFrameImagem = new TFrameImagemSelecao(this);
    FFrameImagem->setObjectName(u"FrameImagem"_s);
    FFrameImagem->setFixedSize(160, 160);
    corpo->addWidget(FFrameImagem, 0, Qt::AlignTop);
    geral->addLayout(corpo, 1);

    FLabelRodape = new QLabel(this);
    FLabelRodape->setObjectName(u"LabelRodape"_s);
    FLabelRodape->setWordWrap(true);
    geral->addWidget(FLabelRodape);

    // Pairs each editor with its column. The sex combo is missing because it stores a letter
    // rather than its text, and the city combo because SetDataModule binds it by id.
    const std::pair<QWidget*, const char*> vinculos[] = {
        {FEditNome, "NOME"}, {FEditEmail, "EMAIL"}, {FEditRazaoSocial, "RAZAO_SOCIAL"}, {FEditCNPJ, "CNPJ"},
        {FCheckEstrangeiro, "ESTRANGEIRO"}, {FEditCPF, "CPF"}, {FEditRG, "RG"},
        {FEditDataNascimento, "DATA_NASCIMENTO"}, {FEditCEP, "CEP"}, {FEditEndereco, "ENDERECO"},
        {FEditNumero, "NUMERO"}, {FEditBairro, "BAIRRO"}, {FEditTelefone, "TELEFONE"}};
    for (const auto& [editor, campo] : vinculos)
        new TDataBinding(editor, FDataSource, QString::fromLatin1(campo));
    if (auto* estrangeiro = TDataBinding::De(FCheckEstrangeiro)) {
        estrangeiro->ValorMarcado = true;
        estrangeiro->ValorDesmarcado = false;
    }
    // toggled fires for changes made by code as well as by the user, so the document rows also
    // follow a value loaded by the binding.
    connect(FCheckEstrangeiro, &QCheckBox::toggled, this, [this] { ajustarEstrangeiro(); });
    connect(FDataSource, &TDataSource::DataChanged, this, [this] { lerSexo(); });
    connect(FComboSexo, &QComboBox::currentIndexChanged, this, [this](int indice) {
        // While lerSexo moves the index, nothing may be written back; otherwise merely showing a
        // person would put the data set in edit.
        if (FLendoSexo || !FPessoa)
            return;
        TQueryDataSet& ds = FPessoa->Pessoa();
        if (!ds.Active() || ds.IsEmpty())
            return;
        if (ds.State() == TDataSetState::dsBrowse)
            ds.Edit();
        // Index 2 stores "F", and the blank item stores an empty string. lerSexo does the reverse.
        ds.FieldByName(u"SEXO"_s).setAsString(indice == 1 ? u"M"_s : indice == 2 ? u"F"_s : QString());
    });
}

TFrameAssistenteConfiguracaoPessoa::~TFrameAssistenteConfiguracaoPessoa() = default;

void TFrameAssistenteConfiguracaoPessoa::DefinirCabecalho(const QString& Texto) { FLabelCabecalho->setText(Texto); }

void TFrameAssistenteConfiguracaoPessoa::DefinirRodape(const QString& Texto)
{
    FLabelRodape->setText(Texto);
    // An empty footer is hidden so that it takes no space in the layout.
    FLabelRodape->setVisible(!Texto.isEmpty());
}

// Passing null detaches the data sources and leaves the rows as they were.
void TFrameAssistenteConfiguracaoPessoa::SetDataModule(IPessoaCadastro* Pessoa)
{
    // Set before the data sources, because a DataChanged raised while they switch runs lerSexo,
    // which must read the new person.
    FPessoa = Pessoa;
    FDataSource->SetDataSet(Pessoa ? &Pessoa->Pessoa() : nullptr);
    FDataSourceImagem->SetDataSet(Pessoa ? &Pessoa->Imagem() : nullptr);
    if (!Pessoa)
        return;
    // The masks belong to the person's fields, so they can only be applied once a person is known.
    // Each editor finds its field through its own binding.
    for (QLineEdit* e : {FEditCPF, FEditCNPJ, FEditCEP})
        if (TDataBinding* vinculo = TDataBinding::De(e))
            vinculo->UsarMascara(Pessoa->Pessoa().FieldByName(vinculo->DataField()).EditMask());
    const bool juridica = Pessoa->PessoaJuridica();
    for (QWidget* e : std::initializer_list<QWidget*>{FCheckEstrangeiro, FEditCPF, FEditRG, FComboSexo, FEditDataNascimento})
        FLayoutCampos->setRowVisible(e, !juridica);
    for (QWidget* e : {FEditRazaoSocial, FEditCNPJ})
        FLayoutCampos->setRowVisible(e, juridica);
    FLabelNome->setText(juridica ? u"Nome Fantasia:"_s : u"Nome:"_s);
    FFrameImagem->ConfigurarTipoPessoa(juridica ? u"J"_s : u"F"_s);
    FFrameImagem->setDataBinding(&Pessoa->Imagem());
    FFrameImagem->LerCampo();
    // The city list is a shared data module. Without it the combo gets no list here but is still
    // bound to CIDADE_ID below.
    if (TCustomDM* cidades = TLookupPorNome::Compartilhado(u"TDmCidadeClient"_s)) {
        FComboCidade->Properties().ListSource = cidades->DataSet();
        FComboCidade->Properties().KeyFieldName = u"CIDADE_ID"_s;
        FComboCidade->Properties().ListFieldNames = {u"NOME"_s, u"UF"_s};
        FComboCidade->Properties().SortColumn = 0;
        FComboCidade->Recarregar();
    }
    FComboCidade->setDataBinding(&Pessoa->Pessoa(), u"CIDADE_ID"_s);
    TServicosConvite::IniciarPesquisaCEP(FEditCEP, *Pessoa, FEditNumero);
    // Both are called directly because the signals may not come: a checkbox that was already
    // unchecked does not emit toggled. ajustarEstrangeiro must follow the row loop above, which
    // shows CPF and RG for every natural person.
    lerSexo();
    ajustarEstrangeiro();
}

// Leaves the data set in edit with the name cleared, so the change is pending until Salvar posts
// it.
void TFrameAssistenteConfiguracaoPessoa::LimparNome()
{
    if (!FPessoa)
        return;
    TQueryDataSet& ds = FPessoa->Pessoa();
    if (ds.State() == TDataSetState::dsBrowse)
        ds.Edit();
    ds.FieldByName(u"NOME"_s).Clear();
}

// A value other than "M" or "F" shows as blank, and the flag keeps the field itself untouched.
void TFrameAssistenteConfiguracaoPessoa::lerSexo()
{
    if (!FPessoa || !FPessoa->Pessoa().Active())
        return;
    const QString sexo = FPessoa->Pessoa().FieldByName(u"SEXO"_s).AsString();
    FLendoSexo = true;
    FComboSexo->setCurrentIndex(sexo == u"M"_s ? 1 : sexo == u"F"_s ? 2 : 0);
    FLendoSexo = false;
}

// Company rows stay hidden whatever the checkbox says. With no person set, the frame behaves as
// for a natural person.
void TFrameAssistenteConfiguracaoPessoa::ajustarEstrangeiro()
{
    // A foreigner has no Brazilian documents.
    const bool fisica = !FPessoa || !FPessoa->PessoaJuridica();
    const bool estrangeiro = FCheckEstrangeiro->isChecked();
    FLayoutCampos->setRowVisible(FEditCPF, fisica && !estrangeiro);
    FLayoutCampos->setRowVisible(FEditRG, fisica && !estrangeiro);
}

// A foreigner needs two editors, name and e-mail; another natural person needs three, with CPF; a
// company needs nine. CNPJ is not among them, so Salvar only checks its digits when something was
// typed.
QStringList TFrameAssistenteConfiguracaoPessoa::CamposRequeridos() const
{
    QStringList campos{u"EditNome"_s, u"EditEmail"_s};
    if (!FPessoa)
        return campos;
    if (FPessoa->PessoaJuridica())
        campos << u"EditRazaoSocial"_s << u"EditEndereco"_s << u"EditNumero"_s << u"EditBairro"_s << u"EditCidade"_s
               << u"EditCEP"_s << u"EditTelefone"_s;
    else if (!FCheckEstrangeiro->isChecked())
        campos << u"EditCPF"_s;
    return campos;
}

void TFrameAssistenteConfiguracaoPessoa::validarEditor(QWidget* Editor)
{
    const QString obrigatoria = u"Informação obrigatória."_s;
    // The city is judged by the stored id, since the combo has no TDataBinding to ask.
    if (Editor == FComboCidade) {
        if (FPessoa->Pessoa().FieldByName(u"CIDADE_ID"_s).AsString().isEmpty())
            throw EValidationError(obrigatoria, Editor);
        return;
    }
    TDataBinding* vinculo = TDataBinding::De(Editor);
    if (!vinculo)
        return;
    // Posted first, so that Vazio judges what was just typed and not the older field value.
    vinculo->PostEditValue();
    if (vinculo->Vazio())
        throw EValidationError(obrigatoria, Editor);
}

bool TFrameAssistenteConfiguracaoPessoa::Salvar()
{
    Q_ASSERT(FPessoa);
    // The marks of the last try go: only what still fails is shown.
    TValidacaoVisual::Limpar(window());
    const QStringList requeridos = CamposRequeridos();
    // The layout's editors in order, nested groups included.
    for (QWidget* editor : findChildren<QWidget*>()) {
        // isVisibleTo asks whether the editor would show if the frame were shown. Rows hidden for
        // this kind of person are skipped, while the check still works when the page itself is not
        // on screen.
        if (requeridos.contains(editor->objectName()) && editor->isVisibleTo(this))
            validarEditor(editor);
    }
    // The document checks answer with a message, and an empty one means the value was accepted.
    const auto falhaDe = [](const QString& mensagem, QWidget* editor) {
        if (!mensagem.isEmpty())
            throw EValidationError(mensagem, editor);
    };
    // A masked editor's text keeps the separators of an empty mask: check what it stores.
    const auto digitado = [](QLineEdit* e) {
        const TDataBinding* vinculo = TDataBinding::De(e);
        return (vinculo && vinculo->ValorDoTexto ? vinculo->ValorDoTexto(e->text()) : e->text()).trimmed();
    };
    // Empty documents pass here because the required check has already dealt with them. A
    // foreigner's CPF is not checked even if text remains in the hidden row.
    if (!FPessoa->PessoaJuridica()) {
        if (!FCheckEstrangeiro->isChecked() && !digitado(FEditCPF).isEmpty())
            falhaDe(TServicosConvite::ValidarCPF(digitado(FEditCPF)), FEditCPF);
    } else if (!digitado(FEditCNPJ).isEmpty()) {
        falhaDe(TServicosConvite::ValidarCNPJ(digitado(FEditCNPJ)), FEditCNPJ);
    }
    if (!TServicosConvite::EmailValido(FEditEmail->text().trimmed()))
        throw EValidationError(u"Endereço de e-mail inválido."_s, FEditEmail);

    // What the user page typed and did not save stays out of this save.
    TQueryDataSet& usuario = FPessoa->Usuario();
    // Aplicar would otherwise send a half-typed login or password that never went through the
    // checks of the user page. The open edit is cancelled first, then the changes already posted.
    if (usuario.Active()) {
        if (usuario.State() != TDataSetState::dsBrowse)
            usuario.Cancel();
        if (usuario.ChangeCount() > 0)
            usuario.CancelUpdates();
    }
    TQueryDataSet& pessoa = FPessoa->Pessoa();
    if (pessoa.State() != TDataSetState::dsBrowse)
        pessoa.Post();
    // The person goes back into edit so the user can correct it and try again. The wizard turns
    // this false into an EAbort and stays on the page.
    if (FPessoa->Aplicar() != 0) {
        pessoa.Edit();
        return false;
    }
    // Reached only after a successful save, and chosen by kind: a company refreshes the companies,
    // a natural person the users.
    if (FPessoa->PessoaJuridica())
        TServicosConvite::AtualizarEmpresas();
    else
        TServicosConvite::AtualizarUsuarios();
    return true;
}
