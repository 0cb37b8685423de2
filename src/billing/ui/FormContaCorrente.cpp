/*
 * Edits a current account: its bank data, the number of its next boleto and, on a tab of their
 * own, its billing accounts. The constructor builds the editors, SetDataSet binds them once, and
 * the insert, edit and show hooks decide which rows appear. The billing tab is built at once but
 * gets its dataset and columns on first use, which FCobrancaCarregada records. Creating and
 * editing a billing account pass through one shared check that ends by saving the account.
 * Changing the boleto number goes through a small dialog that refuses to go below the starting
 * value.
 */
#include "billing/ui/FormContaCorrente.h"

#include "billing/ui/FormContaCorrenteCobrancaMan.h"
#include "data/CursorEspera.h"
#include "data/QueryDataSet.h"
#include "data/ShellUtils.h"
#include "data/ValidationError.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/ContaDataClient.h"
#include "finance/Fintech.h"
#include "forms/DataSource.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/GridTableView.h"
#include "forms/ui/Grid.h"
#include "forms/ui/HintUtils.h"
#include "forms/ui/cxGridUtils.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/Mensagem.h"
#include "forms/ui/TratamentoExcecao.h"
#include "platform/Field.h"
#include "registers/ui/FrameSelecaoCliente.h"
#include "platform/DataSetTypes.h"
#include "shell/AutorizacaoDataClient.h"
#include "shell/ZinvoApiAutenticacao.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

QLineEdit* campoTexto(const QString& nome, int tamanho, int largura, QWidget* pai)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setMaxLength(tamanho);
    // A width of zero or less sets no limit, so the layout may stretch the editor.
    if (largura > 0)
        e->setMaximumWidth(largura);
    return e;
}

} // namespace

TFormNumeracaoBoletos::TFormNumeracaoBoletos(QWidget* parent) : TFormBaseDialog(parent)
{
    setWindowTitle(u"Atenção"_s);
    auto* linha = new QHBoxLayout;
    auto* icone = new QLabel(TabDetalhes());
    icone->setObjectName(u"ImageAviso"_s);
    icone->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    auto* texto = new QLabel(u"Após esta alteração, caso seja emitido um boleto, não será mais possível voltar a numeração."_s,
                             TabDetalhes());
    texto->setObjectName(u"LabelAviso"_s);
    texto->setWordWrap(true);
    linha->addWidget(icone, 0, Qt::AlignTop);
    linha->addWidget(texto, 1);
    LayoutDetalhes()->addRow(linha);
    EditNumero = new QSpinBox(TabDetalhes());
    EditNumero->setObjectName(u"EditNumero"_s);
    // The editor works with int while the number is kept as qint64, hence the upper limit of int.
    EditNumero->setRange(0, std::numeric_limits<int>::max());
    EditNumero->setMinimumWidth(120);
    LayoutDetalhes()->addRow(u"Número do próximo boleto:"_s, EditNumero);
}

void TFormNumeracaoBoletos::SetNumero(qint64 Valor)
{
    // The value becomes both the result and the floor that ValidarEntradas compares with. Starting
    // from 150, an entry of 149 is refused, while 150 and 151 pass.
    FNumero = FInicial = Valor;
    EditNumero->setValue(int(qBound<qint64>(0, Valor, qint64(std::numeric_limits<int>::max()))));
}

void TFormNumeracaoBoletos::ValidarEntradas()
{
    TFormBaseDialog::ValidarEntradas();
    if (EditNumero->value() < FInicial)
        throw EValidationError(u"Não é possível voltar a numeração dos boletos."_s, EditNumero);
}

// Until this runs, Numero() still returns the starting value, so a caller reads it after the
// dialog has been accepted.
void TFormNumeracaoBoletos::AoConfirmar() { FNumero = EditNumero->value(); }

TFormContaCorrente::TFormContaCorrente(QWidget* parent) : TFormBaseContaComMoedaMan(parent)
{
    setWindowTitle(u"Conta Corrente"_s);
    FrameTitular->MensagemValidacao = u"Informe o titular da conta."_s;
    QWidget* area = dxLayoutControlDetalhes();
    // The banks come from a private copy of the accounts lookup, as a fixed list.
    FBancos = TDmConta::Clonar(this);
    // The clone may come with its banks already open; they must be open before the picker takes
    // them as its list.
    if (!FBancos->cdsBanco->Active())
        FBancos->cdsBanco->Open();
    ComboBanco = new TLookupComboBox(area);
    ComboBanco->setObjectName(u"ComboBanco"_s);
    TConfiguradorLookupComboBox::Executar(ComboBanco, FBancos->cdsBanco, ocComboListaFixa);

    EditAgencia = campoTexto(u"EditAgencia"_s, 10, 110, area);
    EditAgenciaDigito = campoTexto(u"EditAgenciaDigito"_s, 2, 40, area);
    EditNumero = campoTexto(u"EditNumero"_s, 20, 160, area);
    EditDigito = campoTexto(u"EditDigito"_s, 2, 40, area);
    EditOperacao = campoTexto(u"EditOperacao"_s, 5, 70, area);

    // Places a number and its check digit in one form row. The layout makes both editors children
    // of the new widget, so the form knows the row by this container and not by the editor.
    auto comDigito = [area](QLineEdit* numero, QLineEdit* digito) {
        auto* w = new QWidget(area);
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(numero);
        l->addWidget(new QLabel(u"Dígito:"_s, w));
        l->addWidget(digito);
        l->addStretch();
        return w;
    };

    // This container is the field of its row, so hiding the row means passing it, and not
    // EditProximoBoleto, to setRowVisible.
    LinhaProximoBoleto = new QWidget(area);
    LinhaProximoBoleto->setObjectName(u"LinhaProximoBoleto"_s);
    auto* lb = new QHBoxLayout(LinhaProximoBoleto);
    lb->setContentsMargins(0, 0, 0, 0);
    EditProximoBoleto = campoTexto(u"EditProximoBoleto"_s, 20, 120, LinhaProximoBoleto);
    EditProximoBoleto->setReadOnly(true);
    ActionAlterarNumeracao = new QAction(u"Alterar numeração dos boletos"_s, this);
    ActionAlterarNumeracao->setToolTip(u"Alterar número do próximo boleto"_s);
    ButtonAlterarNumeracao = new QPushButton(u"Alterar"_s, LinhaProximoBoleto);
    ButtonAlterarNumeracao->setObjectName(u"ButtonAlterarNumeracao"_s);
    ButtonAlterarNumeracao->setToolTip(ActionAlterarNumeracao->toolTip());
    lb->addWidget(EditProximoBoleto);
    lb->addWidget(ButtonAlterarNumeracao);
    lb->addStretch();
    // The click is passed on to the action, so the button and the action share one handler with
    // one treatment of exceptions.
    connect(ButtonAlterarNumeracao, &QPushButton::clicked, ActionAlterarNumeracao, &QAction::trigger);
    connect(ActionAlterarNumeracao, &QAction::triggered, this,
            [this] { ExecutarTratandoExcecao(this, [this] { AlterarNumeracaoBoletos(); }); });

    QFormLayout* l = Layout();
    int linha = -1;
    QFormLayout::ItemRole papel;
    // The new rows go in just above the opening balance. With the balance at row 3, the bank takes
    // 3, the agency 4, the account 5, the operation 6 and the next boleto 7, and the balance ends
    // at 8. The index rises after each insert to keep that order.
    l->getWidgetPosition(EditSaldoInicial, &linha, &papel);
    l->insertRow(linha++, u"Banco:"_s, ComboBanco);
    l->insertRow(linha++, u"Agência:"_s, comDigito(EditAgencia, EditAgenciaDigito));
    l->insertRow(linha++, u"Conta:"_s, comDigito(EditNumero, EditDigito));
    l->insertRow(linha++, u"Operação:"_s, EditOperacao);
    l->insertRow(linha, u"Próximo boleto:"_s, LinhaProximoBoleto);
    criarAbaCobranca();
}

TFormContaCorrente::~TFormContaCorrente()
{
    // The columns are created in TabCobrancaShow. Without this test a tab that was not opened
    // would store the layout of a grid that has no columns.
    if (FCobrancaCarregada)
        StoreToIniFile(GridViewCobranca);
}

void TFormContaCorrente::SetDataSet(TQueryDataSet* ADataSet)
{
    TFormBaseContaComMoedaMan::SetDataSet(ADataSet);
    TDmConta* conta = Conta();
    // Binding happens once and just for the account's own dataset. A binding already found on
    // ComboBanco means an earlier call did the work; a second pass would bind the editors twice
    // and wrap OnChange around itself.
    if (!ADataSet || !conta || ADataSet != conta->cdsConta || TDataBinding::De(ComboBanco))
        return;
    // The bank's number and name follow the chosen bank from the record's own banks.
    if (!conta->cdsBanco->Active())
        conta->cdsBanco->Open();
    new TDataBinding(ComboBanco, DataSource(), u"BANCO_ID"_s);
    new TDataBinding(EditAgencia, DataSource(), u"AGENCIA"_s);
    new TDataBinding(EditAgenciaDigito, DataSource(), u"AGENCIA_DIGITO"_s);
    new TDataBinding(EditNumero, DataSource(), u"NUMERO"_s);
    new TDataBinding(EditDigito, DataSource(), u"DIGITO"_s);
    new TDataBinding(EditOperacao, DataSource(), u"OPERACAO_CAIXA"_s);
    new TDataBinding(EditProximoBoleto, DataSource(), u"PROXIMO_BOLETO"_s);
    // Assigning OnChange replaces the handler, so the previous one is captured and run first.
    // AtualizarOperacao then works on the record as that handler left it.
    std::function<void(TField&)> anterior = conta->BANCO_ID->OnChange;
    conta->BANCO_ID->OnChange = [this, anterior](TField& f) {
        if (anterior)
            anterior(f);
        AtualizarOperacao();
    };
}

// Looks up the chosen bank in the private bank list and falls back to the record's own
// BANCO_NUMERO when the lookup gives null. The result is empty without an account, with a closed
// dataset or with no bank chosen, and it is trimmed so that padding cannot spoil the comparison in
// AtualizarOperacao.
QString TFormContaCorrente::NumeroBancoEscolhido() const
{
    TDmConta* conta = Conta();
    if (!conta || !conta->cdsConta->Active())
        return {};
    const QString banco = conta->BANCO_ID->AsString();
    if (banco.trimmed().isEmpty())
        return {};
    if (!FBancos->cdsBanco->Active())
        FBancos->cdsBanco->Open();
    const QVariant numero = FBancos->cdsBanco->Lookup(u"BANCO_ID"_s, banco, u"NUMERO"_s);
    return numero.isNull() ? conta->BANCO_NUMERO->AsString().trimmed() : numero.toString().trimmed();
}

void TFormContaCorrente::AtualizarOperacao()
{
    // An empty number, as when no bank is chosen, hides the row too. Hiding it leaves the value of
    // the field as it was.
    Layout()->setRowVisible(EditOperacao, NumeroBancoEscolhido() == u"104"_s);
}

void TFormContaCorrente::DoAfterShow()
{
    TFormBaseContaComMoedaMan::DoAfterShow();
    // Sets the row for the record as it is shown first; later changes of bank arrive through the
    // OnChange handler set in SetDataSet.
    AtualizarOperacao();
}

void TFormContaCorrente::IniciarInclusao()
{
    TFormBaseContaComMoedaMan::IniciarInclusao();
    Layout()->setRowVisible(LinhaProximoBoleto, false);
    AtualizarOperacao();
}

void TFormContaCorrente::IniciarEdicao()
{
    TFormBaseContaComMoedaMan::IniciarEdicao();
    // Changed only through "Alterar", which keeps it from going back.
    EditProximoBoleto->setReadOnly(true);
    // IniciarInclusao hides this row. Asking EmInclusao() keeps it hidden when editing starts on a
    // record that is still being inserted.
    Layout()->setRowVisible(LinhaProximoBoleto, !EmInclusao());
    AtualizarOperacao();
}

void TFormContaCorrente::AlterarNumeracaoBoletos()
{
    TDmConta* conta = Conta();
    if (!conta)
        return;
    TFormNumeracaoBoletos dialogo(this);
    dialogo.SetNumero(conta->PROXIMO_BOLETO->AsLargeInt());
    if (dialogo.exec() != QDialog::Accepted)
        return;
    // A dataset that is just browsing takes no field values, so it is put into edit first. One
    // already editing or inserting is left in its state. Nothing is posted here: the new number
    // waits in the record until the account is saved.
    if (conta->cdsConta->State() == TDataSetState::dsBrowse)
        conta->cdsConta->Edit();
    conta->PROXIMO_BOLETO->setAsLargeInt(dialogo.Numero());
}

void TFormContaCorrente::AtalhoSecreto()
{
    TDmConta* conta = Conta();
    // The server keeps its own checks; this only spares a full-access user the client's.
    if (!conta || !DmAutorizacao().FullAccess())
        return;
    // The flag is flipped first, so the test below sees the new state. Switching off moves the
    // dataset's BeforePost into FBeforePost and leaves none; switching on puts it back. Nothing
    // else should assign BeforePost in between, because the restore overwrites it.
    FValidacaoDesativada = !FValidacaoDesativada;
    if (FValidacaoDesativada) {
        FBeforePost = conta->cdsConta->BeforePost;
        conta->cdsConta->BeforePost = nullptr;
    } else {
        conta->cdsConta->BeforePost = FBeforePost;
    }
    TMensagem::Informacao(u"Validação dos campos %1."_s.arg(FValidacaoDesativada ? u"desativada"_s : u"ativada"_s),
                          QString());
}

// --- "Cobrança" ---------------------------------------------------------------------------------

TContaCobrancaTipo TFormContaCorrente::TipoContaCobranca(const QString& Codigo)
{
    // Rebuilds the name of the kind from the code. "zinvo_bancos" splits into "zinvo" and "bancos"
    // and becomes "ccZinvoBancos". "pjbank" becomes "ccPjbank", which matches "ccPJBank" because
    // the comparison ignores case. An empty code leaves "cc", which matches no entry and falls
    // through to the default.
    QString nome = u"cc"_s;
    for (const QString& palavra : Codigo.split(u'_', Qt::SkipEmptyParts))
        nome += palavra.left(1).toUpper() + palavra.mid(1);
    const std::pair<const char16_t*, TContaCobrancaTipo> tipos[] = {{u"ccCobreBem", TContaCobrancaTipo::ccCobreBem},
                                                                    {u"ccZinvoBancos", TContaCobrancaTipo::ccZinvoBancos},
                                                                    {u"ccPJBank", TContaCobrancaTipo::ccPJBank}};
    for (const auto& [texto, tipo] : tipos)
        if (nome.compare(QString::fromUtf16(texto), Qt::CaseInsensitive) == 0)
            return tipo;
    return TContaCobrancaTipo::ccCobreBem;
}

void TFormContaCorrente::criarAbaCobranca()
{
    TabCobranca = new QWidget(cxPageControl());
    TabCobranca->setObjectName(u"TabCobranca"_s);
    auto* l = new QVBoxLayout(TabCobranca);
    BarraCobranca = new QToolBar(u"Cobrança"_s, TabCobranca);
    BarraCobranca->setObjectName(u"BarraCobranca"_s);
    BarraCobranca->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The method comes as a member pointer, so one lambda serves the three actions. Running it
    // inside ExecutarTratandoExcecao matters because the methods stop by throwing, as
    // validarBancoCobranca does with EAbort.
    auto acao = [this](const QString& texto, const QString& icone, void (TFormContaCorrente::*metodo)()) {
        auto* a = new QAction(style()->standardIcon(icone == u"novo"_s     ? QStyle::SP_FileIcon
                                                    : icone == u"editar"_s ? QStyle::SP_FileDialogDetailedView
                                                                           : QStyle::SP_TrashIcon),
                              texto, this);
        BarraCobranca->addAction(a);
        connect(a, &QAction::triggered, this, [this, metodo] { ExecutarTratandoExcecao(this, [this, metodo] { (this->*metodo)(); }); });
        return a;
    };
    ActionCobrancaNovo = acao(u"Novo"_s, u"novo"_s, &TFormContaCorrente::NovaCobranca);
    ActionCobrancaEditar = acao(u"Editar"_s, u"editar"_s, &TFormContaCorrente::EditarCobranca);
    ActionCobrancaExcluir = acao(u"Excluir"_s, u"excluir"_s, &TFormContaCorrente::ExcluirCobranca);
    l->addWidget(BarraCobranca);
    GridCobranca = new TGrid(TabCobranca);
    GridCobranca->setObjectName(u"GridCobranca"_s);
    GridViewCobranca = GridCobranca->CreateView<TGridTableView>();
    GridViewCobranca->setObjectName(u"GridViewCobranca"_s);
    GridCobranca->CreateLevel()->SetGridView(GridViewCobranca);
    GridViewCobranca->OptionsView.GroupByBox = false;
    GridViewCobranca->OptionsData.Editing = false;
    // ExcluirCobranca deletes the rows selected here together, while editing works on the current
    // row.
    GridViewCobranca->OptionsSelection.MultiSelect = true;
    GridViewCobranca->OnCellDblClick = [this](TGridTableView*, const TGridRowInfo&, TGridColumn*, bool& tratado) {
        // Marks the double click as handled, so the grid is not left to act on it as well.
        tratado = true;
        ExecutarTratandoExcecao(this, [this] { AbrirCobranca(); });
    };
    GridCobranca->setMinimumSize(Escalar(600), Escalar(220));
    l->addWidget(GridCobranca, 1);
    cxPageControl()->insertTab(1, TabCobranca, u"Cobrança"_s);
    FFonteCobranca = new TDataSource(this);
    connect(FFonteCobranca, &TDataSource::DataChanged, this, [this] { atualizarAcoesCobranca(); });
    // The signal comes with each change of tab; after the first load TabCobrancaShow returns at
    // once.
    connect(cxPageControl(), &QTabWidget::currentChanged, this, [this] {
        if (cxPageControl()->currentWidget() == TabCobranca)
            ExecutarTratandoExcecao(this, [this] { TabCobrancaShow(); });
    });
    atualizarAcoesCobranca();
}

void TFormContaCorrente::atualizarAcoesCobranca()
{
    TDmConta* conta = Conta();
    // The order of the tests matters: the billing data is asked for once there is an account, and
    // emptiness once the dataset is open. "Novo" is left alone because it needs no row.
    const bool temLinha = conta && conta->Cobranca()->cds->Active() && !conta->Cobranca()->cds->IsEmpty();
    ActionCobrancaEditar->setEnabled(temLinha);
    ActionCobrancaExcluir->setEnabled(temLinha);
}

void TFormContaCorrente::TabCobrancaShow()
{
    TDmConta* conta = Conta();
    // The tab change, NovaCobranca and EditarCobranca all call this method, so a repeated call
    // must do nothing: a second run would build the columns again.
    if (!conta || FCobrancaCarregada)
        return;
    TDmContaCobrancaClient* cobranca = conta->Cobranca();
    // Details that are already open are used as they stand instead of being fetched again.
    if (!cobranca->cds->Active())
        conta->cdsConta->FetchDetail(cobranca->cds);
    FFonteCobranca->SetDataSet(cobranca->cds);
    // The steps build on each other: the dataset is attached before the columns are created, and
    // the columns must exist before their display handlers are set and the stored layout is
    // restored.
    GridViewCobranca->DataController()->SetDataSet(cobranca->cds);
    GridViewCobranca->DataController()->SetKeyFieldNames(u"CONTA_COBRANCA_ID"_s);
    CriarColunas(GridViewCobranca);
    // CobreBemX keeps its own kind and layouts; the kind column shows the back-end's caption.
    const std::pair<TField*, TField*> proprios[] = {{cobranca->ESPECIE_DOCUMENTO, cobranca->COBRE_BEM_TIPO_DOCUMENTO},
                                                    {cobranca->LAYOUT_REMESSA, cobranca->COBRE_BEM_LAYOUT_REMESSA},
                                                    {cobranca->LAYOUT_RETORNO, cobranca->COBRE_BEM_LAYOUT_RETORNO}};
    TGridDataController* dados = GridViewCobranca->DataController();
    for (const auto& [campo, cobreBem] : proprios) {
        TGridColumn* coluna = GridViewCobranca->GetColumnByFieldName(campo->FieldName());
        if (!coluna)
            continue;
        // Changes the shown text and not the stored value. The kind is read by record index
        // because the grid also draws rows other than the current one. A row with an empty TIPO
        // counts as ccCobreBem, so it shows the COBRE_BEM_ field.
        coluna->OnGetDisplayText = [dados, cobranca, cobreBem](TGridColumn*, int registro, QString& texto) {
            if (TipoContaCobranca(dados->Value(registro, cobranca->TIPO).toString()) == TContaCobrancaTipo::ccCobreBem)
                texto = dados->Value(registro, cobreBem).toString();
        };
    }
    if (TGridColumn* tipo = GridViewCobranca->GetColumnByFieldName(cobranca->TIPO->FieldName()))
        tipo->OnGetDisplayText = [dados, cobranca](TGridColumn*, int registro, QString& texto) {
            texto = ContaConsts::Caption(TipoContaCobranca(dados->Value(registro, cobranca->TIPO).toString()));
        };
    RestoreFromIniFile(GridViewCobranca);
    // Set after the restore, so that it holds whatever the stored layout brought with it.
    GridViewCobranca->OptionsView.ColumnAutoWidth = true;
    // Set near the end on purpose: if the fetch or the column setup throws, the flag stays false
    // and the next show tries again.
    FCobrancaCarregada = true;
    atualizarAcoesCobranca();
}

// Returns normally when a bank is chosen, that bank can issue boletos and the save has gone
// through. The refusals for the bank show a hint and then throw EAbort with an empty text, since
// the user has already been told why. Callers can therefore go on without testing a result.
void TFormContaCorrente::validarBancoCobranca()
{
    TDmConta* conta = Conta();
    if (!conta)
        throw EAbort(QString());
    if (conta->BANCO_ID->AsString().trimmed().isEmpty()) {
        THintUtils::MostrarInformacao(ComboBanco, u"É necessário selecionar o banco antes de cadastrar uma cobrança."_s);
        throw EAbort(QString());
    }
    bool disponivel = false;
    {
        // The inner block ends the wait cursor before a hint is shown or the account is saved.
        TCursorEspera espera;
        disponivel = conta->Cobranca()->EmissaoBoletosDisponivelParaBanco();
    }
    if (!disponivel) {
        THintUtils::MostrarInformacao(GridCobranca, u"Emissão de boletos não disponível para este banco.|Para obter ajuda "
                                                    u"sobre emissão de boletos, entre em contato com o suporte."_s);
        throw EAbort(QString());
    }
    SalvarEContinuar();
}

void TFormContaCorrente::NovaCobranca()
{
    TabCobrancaShow();
    validarBancoCobranca();
    // Conta() needs no test here, because validarBancoCobranca throws when there is no account.
    TFormBaseEditDx::Novo<TFormContaCorrenteCobrancaMan>(Conta()->Cobranca(), false);
    atualizarAcoesCobranca();
}

void TFormContaCorrente::EditarCobranca()
{
    // Loads the rows first, since the test below treats a closed dataset as nothing to edit.
    TabCobrancaShow();
    TDmContaCobrancaClient* cobranca = Conta() ? Conta()->Cobranca() : nullptr;
    if (!cobranca || !cobranca->cds->Active() || cobranca->cds->IsEmpty())
        return;
    // Comes after the test for rows, so an empty list returns quietly, with no hint and no save.
    validarBancoCobranca();
    TFormBaseEditDx::Editar<TFormContaCorrenteCobrancaMan>(cobranca, false);
    atualizarAcoesCobranca();
}

void TFormContaCorrente::ExcluirCobranca()
{
    TDmContaCobrancaClient* cobranca = Conta() ? Conta()->Cobranca() : nullptr;
    if (!cobranca || !cobranca->cds->Active() || cobranca->cds->IsEmpty())
        return;
    TGridDataController* dados = GridViewCobranca->DataController();
    QStringList chaves;
    // The keys are gathered before the first deletion because record indexes shift. With rows 0
    // and 1 selected, deleting row 0 would turn the former row 1 into row 0.
    for (int registro : dados->SelectedRecordIndexes())
        chaves << dados->Value(registro, cobranca->CONTA_COBRANCA_ID).toString();
    // With nothing selected, the current row is the one deleted.
    if (chaves.isEmpty())
        chaves << cobranca->CONTA_COBRANCA_ID->AsString();
    // Each key is located anew, since a deletion moves the current record; a key no longer found
    // is skipped.
    for (const QString& chave : chaves)
        if (cobranca->cds->Locate(u"CONTA_COBRANCA_ID"_s, chave, 0))
            cobranca->cds->Delete();
    atualizarAcoesCobranca();
}

void TFormContaCorrente::AbrirCobranca()
{
    TDmContaCobrancaClient* cobranca = Conta() ? Conta()->Cobranca() : nullptr;
    if (!cobranca || !cobranca->cds->Active() || cobranca->cds->IsEmpty())
        return;
    // Accounts outside the fintech kinds take the normal edit path, including its checks on the
    // bank and the save. The web page is opened without them.
    if (!cobranca->IsFintech()) {
        EditarCobranca();
        return;
    }
    const QString caminho = TFintech::GerarURLEditarCobranca(cobranca->Tipo(), cobranca->CONTA_COBRANCA_ID->AsString());
    // A one-time login: the link opens the browser and goes nowhere else, the log included.
    QString link = TZinvoApiAutenticacao::Instance()->MagicLink(caminho);
    const bool aberto = TShellUtils::TryOpenInBrowser(link);
    // Overwritten before the possible throw below, so this variable loses the link on the failure
    // path too.
    link.fill(u' ');
    if (!aberto)
        throw EValidationError(u"Não é possível realizar sua solicitação.\r\n\r\nPor favor, entre em contato com o suporte."_s);
}
