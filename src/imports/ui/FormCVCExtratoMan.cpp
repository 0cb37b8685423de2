/*
 * Edits one CVC receipt: its dates, movement type, people and amounts, and its link to a sale. The
 * constructor builds the widgets without data, SetDataModule binds them to the fields of
 * TDmExtratoCVC, and the start of an edit or insertion configures the client frames.
 * AplicarRegrasLayout then derives what is visible from the current record. Actions that may
 * change the record call it again, so visibility rules belong there and not in the single actions.
 */
#include "imports/ui/FormCVCExtratoMan.h"

#include "data/DataSetHelper.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/ui/ConfiguradorLabelLink.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/TratamentoExcecao.h"
#include "imports/DmCVCTipoMovimento.h"
#include "imports/DmExtratoCVC.h"
#include "platform/DataSetTypes.h"
#include "platform/Field.h"
#include "registers/ui/FrameSelecaoCliente.h"
#include "sales/BaseVendaDataClient.h"
#include "shell/EntityModule.h"
#include "shell/ModuleManager.h"
#include "shell/ui/ModuloCatalogo.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Caption and field of each amount, in the statement's order.
const std::pair<const char16_t*, const char*> cvcManValores[] = {
    {u"Total Lançamentos:", "TOTAL_LANCAMENTOS"}, {u"Total Taxas:", "TOTAL_TAXAS"},
    {u"Total Descontos:", "TOTAL_DESCONTOS"},     {u"Total Abatimentos:", "TOTAL_ABATIMENTOS"},
    {u"Comissão Calculada:", "COMISSAO_CALCULADA"}, {u"Comissão Retida:", "COMISSAO_RETIDA"},
    {u"Depósito:", "DEPOSITO"},                   {u"OPFAX:", "OPFAX"},
    {u"Saldo OPFAX:", "SALDO_OPFAX"},             {u"Saldo:", "SALDO"},
    {u"Comissão Intermediário:", "COMISSAO_INTERMEDIARIO"}};

QLabel* cvcManRotulo(QWidget* Pai, const char* Nome, const QString& Texto = {})
{
    auto* l = new QLabel(Texto, Pai);
    l->setObjectName(QString::fromLatin1(Nome));
    return l;
}

} // namespace

TFormCVCExtratoMan::TFormCVCExtratoMan(QWidget* parent) : TFormBaseEditDx(parent)
{
    setWindowTitle(u"Recibo CVC"_s);
    SetDataModuleClass(&TDmExtratoCVC::staticMetaObject);
    QWidget* area = dxLayoutControlDetalhes();
    QFormLayout* f = LayoutDetalhes();

    EditNumeroRecibo = new QLineEdit(area);
    EditNumeroRecibo->setObjectName(u"EditNumeroRecibo"_s);
    EditDataMovimentacao = new TDateEditNulo(area);
    EditDataMovimentacao->setObjectName(u"EditDataMovimentacao"_s);
    EditDataMovimentacao->setCalendarPopup(true);
    EditDataVenda = new TDateEditNulo(area);
    EditDataVenda->setObjectName(u"EditDataVenda"_s);
    EditDataVenda->setCalendarPopup(true);
    ComboTipoMovimento = new TLookupComboBox(area);
    ComboTipoMovimento->setObjectName(u"ComboTipoMovimento"_s);
    CheckBoxImportado = new QCheckBox(u"Importado"_s, area);
    CheckBoxImportado->setObjectName(u"CheckBoxImportado"_s);
    // The binding still shows the value, but the user cannot change it.
    CheckBoxImportado->setEnabled(false);

    auto* linhaRecibo = new QHBoxLayout;
    linhaRecibo->addWidget(EditNumeroRecibo, 1);
    linhaRecibo->addWidget(new QLabel(u"Movimentação:"_s, area));
    linhaRecibo->addWidget(EditDataMovimentacao);
    linhaRecibo->addWidget(new QLabel(u"Venda:"_s, area));
    linhaRecibo->addWidget(EditDataVenda);
    f->addRow(u"Recibo:"_s, linhaRecibo);
    auto* linhaTipo = new QHBoxLayout;
    linhaTipo->addWidget(ComboTipoMovimento, 1);
    linhaTipo->addWidget(CheckBoxImportado);
    f->addRow(u"Tipo de Movimento:"_s, linhaTipo);

    LayoutItemVenda = new QWidget(area);
    LayoutItemVenda->setObjectName(u"LayoutItemVenda"_s);
    auto* lv = new QHBoxLayout(LayoutItemVenda);
    lv->setContentsMargins(0, 0, 0, 0);
    // This caption has to stay the first label created in the row: AplicarRegrasLayout finds it
    // with findChild, without a name.
    lv->addWidget(new QLabel(u"Venda Nº:"_s, LayoutItemVenda));
    LabelVendaNumero = cvcManRotulo(LayoutItemVenda, "LabelVendaNumero");
    TConfiguradorLabelLink::Configurar(LabelVendaNumero, [this] { ExecutarTratandoExcecao(this, [this] { AbrirVenda(); }); });
    lv->addWidget(LabelVendaNumero);
    lv->addStretch(1);
    LabelEditado = cvcManRotulo(area, "LabelEditado", u"Editado pelo usuário!"_s);
    QFont negrito = LabelEditado->font();
    negrito.setBold(true);
    LabelEditado->setFont(negrito);
    LabelEditado->setStyleSheet(u"color: #b00000;"_s);
    // The layout moves this label into the sale row. It must be able to show without a sale, so
    // the rules hide the row's labels one by one and not the row itself.
    lv->addWidget(LabelEditado);
    f->addRow(LayoutItemVenda);

    // The frames stay without fields here, since the module that owns the fields is not known yet;
    // configurarFrames connects them later.
    const auto frame = [area](const char* Nome) {
        auto* fr = new TFrameSelecaoCliente(area);
        fr->setObjectName(QString::fromLatin1(Nome));
        fr->show();
        return fr;
    };
    FrameContratante = frame("FrameContratante");
    FrameVendedor = frame("FrameVendedor");
    FrameIntermediario = frame("FrameIntermediario");
    f->addRow(u"Contratante:"_s, FrameContratante);
    f->addRow(u"Vendedor:"_s, FrameVendedor);
    f->addRow(u"Intermediário:"_s, FrameIntermediario);

    auto* grupoValores = new QGroupBox(u"Valores"_s, area);
    grupoValores->setObjectName(u"GrupoValores"_s);
    auto* grade = new QGridLayout(grupoValores);
    int i = 0;
    for (const auto& [titulo, campo] : cvcManValores) {
        auto* e = new TCurrencyEdit(grupoValores);
        e->setObjectName(u"Edit"_s + QString::fromLatin1(campo));
        // The field name travels with the editor, so SetDataModule can bind the amounts without a
        // second table.
        e->setProperty("campo", QString::fromLatin1(campo));
        EditsValores << e;
        // Two caption and editor pairs share a row. Index 3 lands in row 1 with the caption in
        // column 2 and the editor in column 3; the eleventh amount, index 10, sits alone at the
        // start of row 5.
        grade->addWidget(new QLabel(QString::fromUtf16(titulo), grupoValores), i / 2, (i % 2) * 2);
        grade->addWidget(e, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    f->addRow(grupoValores);

    LabelCadastradoPor = cvcManRotulo(area, "LabelCadastradoPor");
    LabelCadastradoEm = cvcManRotulo(area, "LabelCadastradoEm");
    LayoutItemCadastradoEm = new QWidget(area);
    LayoutItemCadastradoEm->setObjectName(u"LayoutItemCadastradoEm"_s);
    auto* lc = new QHBoxLayout(LayoutItemCadastradoEm);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->addWidget(LabelCadastradoPor);
    lc->addWidget(LabelCadastradoEm);
    lc->addStretch(1);
    f->addRow(LayoutItemCadastradoEm);

    const auto acao = [this](const char* Nome, const QString& Texto) {
        auto* a = new QAction(Texto, this);
        a->setObjectName(QString::fromLatin1(Nome));
        return a;
    };
    ActionBaixaOPFAX = acao("ActionBaixaOPFAX", u"Processar OPFAX"_s);
    ActionVincularDesvincularVenda = acao("ActionVincularDesvincularVenda", u"Vincular Venda"_s);
    ActionSaldoOPFAX = acao("ActionSaldoOPFAX", u"Saldo OPFAX"_s);
    connect(ActionBaixaOPFAX, &QAction::triggered, this,
            [this] { ExecutarTratandoExcecao(this, [this] { ActionBaixaOPFAXExecute(); }); });
    connect(ActionVincularDesvincularVenda, &QAction::triggered, this,
            [this] { ExecutarTratandoExcecao(this, [this] { ActionVincularDesvincularVendaExecute(); }); });
    const auto botao = [this](QAction* a, const char* Nome) {
        auto* b = new QPushButton(a->text(), this);
        b->setObjectName(QString::fromLatin1(Nome));
        // Keeps Enter in an editor from pressing one of these buttons.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        // The button follows its action's text, visibility and enabled state. The layout rules
        // therefore touch only the action, and a change made directly on the button is lost at the
        // next change.
        connect(a, &QAction::changed, b, [a, b] {
            b->setText(a->text());
            b->setVisible(a->isVisible());
            b->setEnabled(a->isEnabled());
        });
        return b;
    };
    ButtonBaixaOPFAX = botao(ActionBaixaOPFAX, "ButtonBaixaOPFAX");
    ButtonVincularDesvincularVenda = botao(ActionVincularDesvincularVenda, "ButtonVincularDesvincularVenda");
    ButtonSaldoOPFAX = botao(ActionSaldoOPFAX, "ButtonSaldoOPFAX");
    QHBoxLayout* rodape = LayoutGroupFooter();
    // The buttons go in after the footer's first item, at positions 1, 2 and 3 in the order of the
    // list.
    int posicao = 1;
    for (QPushButton* b : {ButtonBaixaOPFAX, ButtonVincularDesvincularVenda, ButtonSaldoOPFAX})
        rodape->insertWidget(posicao++, b);

    // Default way to open a sale, held in a member that AbrirVenda checks before calling. It
    // returns false when the editor reports no change, and Situacao is then left untouched.
    EditarVenda = [](const QString& VendaID, QString& Situacao) {
        auto* modulo = dynamic_cast<IEntityModule*>(
            ModuleManager().FindModule(QString::fromLatin1(TDmBaseVendaClient::ModuleIDVendas)));
        if (!modulo)
            throw EValidationError(TModuloCatalogo::MensagemIndisponivel());
        // The editor works on a client made here, so the sale's situation can still be read after
        // it closes. The client is freed on every way out, exceptions included.
        const std::unique_ptr<TDmBaseVendaClient> venda(TCustomDM::Criar<TDmBaseVendaClient>());
        if (!modulo->Editar(venda.get(), VendaID))
            return false;
        Situacao = venda->SITUACAO->AsString();
        return true;
    };
    resize(Escalar(720), Escalar(600));
}

TFormCVCExtratoMan::~TFormCVCExtratoMan() = default;

void TFormCVCExtratoMan::SetDataModule(TCustomDM* ADataModule)
{
    TFormBaseEditDx::SetDataModule(ADataModule);
    auto* e = qobject_cast<TDmExtratoCVC*>(DataModule());
    // A module of another class, or the one already in use, leaves the bindings and frames as they
    // are.
    if (!e || e == FExtrato)
        return;
    FExtrato = e;
    // A new module brings new field objects, so the frames have to be configured again at the next
    // edit or insertion.
    FFramesConfigurados = false;
    const std::pair<QWidget*, const char*> ligacoes[] = {{EditNumeroRecibo, "NUMERO_RECIBO"},
                                                         {EditDataMovimentacao, "DATA_MOVIMENTACAO"},
                                                         {EditDataVenda, "DATA_VENDA"},
                                                         {ComboTipoMovimento, "TIPO_MOVIMENTO_ID"},
                                                         {CheckBoxImportado, "IMPORTADO"}};
    // Editors that already have a binding keep it, so a later change of module does not bind them
    // twice.
    for (const auto& [editor, campo] : ligacoes)
        if (!TDataBinding::De(editor))
            new TDataBinding(editor, DataSource(), QString::fromLatin1(campo));
    for (TCurrencyEdit* edit : EditsValores)
        if (!TDataBinding::De(edit))
            new TDataBinding(edit, DataSource(), edit->property("campo").toString());
    // The list of movement types comes from the module itself, so the combo is set up again for
    // each new one.
    TConfiguradorLookupComboBox::Executar(ComboTipoMovimento, e->TipoMovimentoLookup()->cdsCVCTipoMovimento,
                                          ocComboListaFixa);
}

void TFormCVCExtratoMan::configurarFrames()
{
    // Called at the start of both editing and inserting, but the work is done once per module.
    // Without a module the flag stays off, so a later call can still do it.
    if (!FExtrato || FFramesConfigurados)
        return;
    FFramesConfigurados = true;
    TDmExtratoCVC& e = *FExtrato;
    FrameContratante->Configurar(e.CONTRATANTE_ID, e.CONTRATANTE);
    FrameVendedor->Configurar(e.VENDEDOR_ID, e.VENDEDOR);
    FrameIntermediario->Configurar(e.INTERMEDIARIO_ID, e.INTERMEDIARIO);
}

void TFormCVCExtratoMan::IniciarEdicao()
{
    TFormBaseEditDx::IniciarEdicao();
    configurarFrames();
    // The rules read the current record, so they run after the base has started the edit.
    AplicarRegrasLayout();
}

void TFormCVCExtratoMan::IniciarInclusao()
{
    TFormBaseEditDx::IniciarInclusao();
    configurarFrames();
    AplicarRegrasLayout();
}

void TFormCVCExtratoMan::atualizarRotulos()
{
    // The module is dereferenced without a test; AplicarRegrasLayout, which calls this, has
    // already returned when there is none.
    TDmExtratoCVC& e = *FExtrato;
    LabelVendaNumero->setText(e.VENDA_NUMERO->IsNull() ? QString() : e.VENDA_NUMERO->AsString());
    LabelCadastradoPor->setText(e.CADASTRADO_POR_NOME->IsNull()
                                    ? QString()
                                    : u"Cadastrado por: %1"_s.arg(e.CADASTRADO_POR_NOME->AsString()));
    LabelCadastradoEm->setText(
        e.CADASTRADO_EM->IsNull()
            ? QString()
            : u"em %1"_s.arg(QLocale().toString(e.CADASTRADO_EM->AsDateTime(), QLocale::ShortFormat)));
}

void TFormCVCExtratoMan::AplicarRegrasLayout()
{
    if (!FExtrato)
        return;
    TDmExtratoCVC& e = *FExtrato;
    // An empty id means no sale just as null does. ActionVincularDesvincularVendaExecute uses the
    // same test, so the action does what its caption says.
    const bool comVenda = !e.VENDA_ID->IsNull() && !e.VENDA_ID->AsString().isEmpty();
    const bool comRecibo = !e.NUMERO_RECIBO->AsString().trimmed().isEmpty();
    atualizarRotulos();
    LabelVendaNumero->setVisible(comVenda);
    LayoutItemVenda->findChild<QLabel*>()->setVisible(comVenda);
    // Linking is offered only for a receipt with a number; one made of spaces counts as missing.
    ActionVincularDesvincularVenda->setVisible(comRecibo);
    ActionVincularDesvincularVenda->setText(comVenda ? u"Desvincular Venda"_s : u"Vincular Venda"_s);
    // Offered for movement type 3 as long as no sale is linked: a type 3 record with a sale hides
    // it, and so does any other type.
    ActionBaixaOPFAX->setVisible(!comVenda && e.TIPO_MOVIMENTO_ID->AsInteger() == 3);
    LabelEditado->setVisible(e.EDITADO->AsString() == u"1"_s);
    LayoutItemCadastradoEm->setVisible(!e.CADASTRADO_EM->IsNull());
}

void TFormCVCExtratoMan::ActionBaixaOPFAXExecute()
{
    TDmExtratoCVC& e = *FExtrato;
    e.setImportando(true);
    // The guard clears the importing flag and refreshes the layout on every way out, also when the
    // processing throws. On the normal path it runs after the final Edit, so the rules see the
    // finished state.
    const auto fim = qScopeGuard([&] {
        e.setImportando(false);
        AplicarRegrasLayout();
    });
    if (e.ProcessarOPFAX()) {
        // The id is taken before the refresh, which can leave another record current, and is then
        // used to come back to the same receipt.
        const QString id = e.CVC_EXTRATO_ID->AsString();
        e.cdsCVCExtrato->Refresh();
        e.cdsCVCExtrato->Locate(e.CVC_EXTRATO_ID->FieldName(), id);
    }
    // The form goes on editing after the processing, so a dataset left in browse state is put back
    // into edit; any other state is kept.
    if (e.cdsCVCExtrato->State() == TDataSetState::dsBrowse)
        e.cdsCVCExtrato->Edit();
}

void TFormCVCExtratoMan::ActionVincularDesvincularVendaExecute()
{
    TDmExtratoCVC& e = *FExtrato;
    // One action serves both directions, chosen by the record's present state, and the layout
    // rules afterwards switch its caption to the opposite.
    if (e.VENDA_ID->IsNull() || e.VENDA_ID->AsString().isEmpty())
        e.VincularVenda();
    else
        e.DesvincularVenda();
    AplicarRegrasLayout();
}

void TFormCVCExtratoMan::AbrirVenda()
{
    TDmExtratoCVC& e = *FExtrato;
    if (e.VENDA_ID->IsNull() || !EditarVenda)
        return;
    QString situacao;
    // When the sale's editor reports no change, the receipt is not put into edit and its situation
    // stays as it was.
    if (!EditarVenda(e.VENDA_ID->AsString(), situacao))
        return;
    // A field can be written only while the dataset is editing or inserting. An edit or insertion
    // in progress is kept, and only browse is switched.
    if (e.cdsCVCExtrato->State() == TDataSetState::dsBrowse)
        e.cdsCVCExtrato->Edit();
    // The receipt takes over the situation the sale has after its editor closed, so the two agree
    // without the receipt being loaded again.
    TDataSetHelper::DefinirValorSemEventos({e.SITUACAO}, situacao);
}
