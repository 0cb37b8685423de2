/*
 * Lists stored credit cards in a grid and lets the user add, edit and delete them, or pick one by
 * double click in selection mode. Nothing works until Cartao hands over the data module; it fills
 * the grid's columns and sets how numbers, dates and expired cards look. The toolbar actions go
 * through executar, which handles exceptions and then refreshes which actions are enabled. Whether
 * a change is written at once or waits for the person's save is decided by aplicar.
 */
#include "payments/ui/FrameCartaoCredito.h"

#include "data/QueryDataSet.h"
#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridLevel.h"
#include "forms/GridTableView.h"
#include "forms/ui/AppImages.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/Grid.h"
#include "forms/ui/Pergunta.h"
#include "forms/ui/TratamentoExcecao.h"
#include "forms/ui/cxGridUtils.h"
#include "payments/ui/FormCartaoCreditoMan.h"
#include "platform/Field.h"
#include "registers/CartaoCreditoDataClient.h"
#include "registers/ui/PessoaMan.h"
#include "sales/FormatadorNumeroCartaoCredito.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrameCartaoCredito::TFrameCartaoCredito(QWidget* parent) : TFrame(parent)
{
    setObjectName(u"FrameCartaoCredito"_s);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    BarraFerramentas = new QToolBar(this);
    BarraFerramentas->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ActionAdicionar = BarraFerramentas->addAction(TAppImages::Icone(u"list-add"_s), u"Adicionar"_s);
    ActionEditar = BarraFerramentas->addAction(TAppImages::Icone(u"document-properties"_s), u"Editar"_s);
    ActionExcluir = BarraFerramentas->addAction(TAppImages::Icone(u"edit-delete"_s), u"Excluir"_s);
    ActionExcluir->setShortcut(QKeySequence::Delete);
    ActionExcluir->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The shortcut's context covers the widgets an action was added to and their children. Adding
    // it to the frame as well lets Delete work while the focus is in the grid, which is outside
    // the toolbar.
    addAction(ActionExcluir);
    l->addWidget(BarraFerramentas);

    Grid = new TGrid(this);
    Grid->setObjectName(u"GridCartoes"_s);
    GridView = Grid->CreateView<TGridTableView>();
    GridView->setObjectName(u"GridViewCartoes"_s);
    Grid->CreateLevel()->SetGridView(GridView);
    GridView->OptionsData.Editing = false;
    GridView->OptionsData.Inserting = false;
    GridView->OptionsData.Deleting = false;
    // Excluir takes all the selected rows, while CartaoSelecionadoID answers only for a single
    // one.
    GridView->OptionsSelection.MultiSelect = true;
    GridView->OptionsView.GroupByBox = false;
    GridView->OptionsView.ColumnAutoWidth = true;
    l->addWidget(Grid, 1);

    GridView->OnCellDblClick = [this](TGridTableView*, const TGridRowInfo& r, TGridColumn*, bool& tratado) {
        if (!r.IsData())
            return;
        // Marked as handled in selection mode too, even when no OnCartaoSelecionado is set, so a
        // double click there never opens the editor.
        tratado = true;
        if (FSelecionando) {
            if (OnCartaoSelecionado)
                OnCartaoSelecionado();
            return;
        }
        executar([this] { Editar(); });
    };
    GridView->OnFocusedRecordChanged = [this](TGridTableView*, int, int) { AtualizarActions(); };
    connect(ActionAdicionar, &QAction::triggered, this, [this] { executar([this] { Adicionar(); }); });
    connect(ActionEditar, &QAction::triggered, this, [this] { executar([this] { Editar(); }); });
    connect(ActionExcluir, &QAction::triggered, this, [this] { executar([this] { Excluir(); }); });
    // No data module is set yet, so all three actions start disabled.
    AtualizarActions();
}

TFrameCartaoCredito::~TFrameCartaoCredito() = default;

void TFrameCartaoCredito::Registrar()
{
    // The person editor creates its cards frame through this function pointer, so it needs no
    // knowledge of this class. The frame belongs to Parent.
    TFormPessoaMan::CriarFrameCartoes = [](QWidget* Parent, TDmCartaoCredito* Cartoes) -> QWidget* {
        auto* frame = new TFrameCartaoCredito(Parent);
        frame->Cartao(Cartoes);
        return frame;
    };
}

// Modulo must not be null, as it is dereferenced at once. The dataset's view is created before the
// columns, which are then configured from it. The key field set here supplies the record IDs that
// Editar and Excluir use to locate cards.
void TFrameCartaoCredito::Cartao(TDmCartaoCredito* Modulo)
{
    FCartao = Modulo;
    TDmCartaoCredito& c = *Modulo;
    c.cdsCartaoCredito->CreateView(u"Padrão"_s, {c.NOME, c.NUMERO, c.VALIDADE, c.OPERADORA}, true);
    GridView->DataController()->SetDataSet(c.cdsCartaoCredito);
    GridView->DataController()->SetKeyFieldNames(c.ID->FieldName());
    CriarColunas(GridView);
    ConfigurarColunasPelaVisao(GridView);
    TGridDataController* dc = GridView->DataController();
    if (TGridColumn* numero = GridView->GetColumnByFieldName(c.NUMERO->FieldName())) {
        // Never the whole number on screen.
        numero->OnGetDisplayText = [this, dc](TGridColumn*, int registro, QString& texto) {
            if (!FCartao)
                return;
            // The number's format depends on the brand, so the cell stays blank when either of
            // them is missing.
            const QString operadora = dc->Value(registro, FCartao->OPERADORA).toString().trimmed();
            const QString n = dc->Value(registro, FCartao->NUMERO).toString().trimmed();
            texto = operadora.isEmpty() || n.isEmpty() ? QString()
                                                       : TFormatadorNumeroCartaoCredito::FormatarOcultandoDigitos(operadora, n);
        };
    }
    if (TGridColumn* validade = GridView->GetColumnByFieldName(c.VALIDADE->FieldName()))
        validade->OnGetDisplayText = [this, dc](TGridColumn*, int registro, QString& texto) {
            if (!FCartao)
                return;
            // A validity of 31/08/2027 is shown as 08/2027; a missing date gives a blank cell.
            const QDate v = dc->Value(registro, FCartao->VALIDADE).toDate();
            texto = v.isValid() ? v.toString(u"MM/yyyy"_s) : QString();
        };
    GridView->Styles.OnGetContentStyle = [this, dc](TGridTableView*, const TGridRowInfo& r, TGridColumn*,
                                                    const TGridStyle*& s) {
        if (!r.IsData() || !FCartao)
            return;
        const QDate v = dc->Value(r.RecordIndex, FCartao->VALIDADE).toDate();
        // Hoje, when set, replaces the system date. A card valid until 31/08 keeps its normal
        // style on that day and turns grey on 01/09; one without a date is never grey.
        const QDate hoje = FCartao->Hoje ? FCartao->Hoje() : QDate::currentDate();
        if (v.isValid() && v < hoje)
            s = &TDmRepositorioDx::Instance().cxStyleCinza;
    };
    AtualizarActions();
}

void TFrameCartaoCredito::executar(const std::function<void()>& acao)
{
    ExecutarTratandoExcecao(this, acao);
    // An action may add the first card or delete the last one, which changes what Editar and
    // Excluir can work on.
    AtualizarActions();
}

// True for a dataset that stands alone, whose changes are applied as part of each operation; false
// for a detail dataset or when there is none.
bool TFrameCartaoCredito::aplicar() const
{
    // Inside the person editor the cards go with the person's save.
    return FCartao && !FCartao->cdsCartaoCredito->IsDetalhe();
}

bool TFrameCartaoCredito::temCartaoAtual() const
{
    return FCartao && FCartao->cdsCartaoCredito->Active() && !FCartao->cdsCartaoCredito->IsEmpty();
}

void TFrameCartaoCredito::AtualizarActions()
{
    const bool atual = temCartaoAtual();
    ActionAdicionar->setEnabled(bool(FCartao));
    ActionEditar->setEnabled(atual);
    ActionExcluir->setEnabled(atual);
}

// Gives an ID only when exactly one card is meant. With no row selected the focused one counts;
// with two or more selected the result is empty.
QString TFrameCartaoCredito::CartaoSelecionadoID() const
{
    if (!temCartaoAtual())
        return {};
    const TGridDataController* dc = GridView->DataController();
    std::vector<int> registros = dc->SelectedRecordIndexes();
    if (registros.empty() && dc->FocusedRecordIndex() >= 0)
        registros.push_back(dc->FocusedRecordIndex());
    return registros.size() == 1 ? dc->GetRecordId(registros.front()).toString() : QString();
}

void TFrameCartaoCredito::Adicionar()
{
    if (!FCartao)
        return;
    TQueryDataSet* ds = FCartao->cdsCartaoCredito;
    // A closed dataset is opened without records, which is enough to insert a card into it.
    if (!ds->Active())
        ds->OpenEmpty();
    TFormBaseEditDx::Novo<TFormCartaoCreditoMan>(ds, aplicar());
}

void TFrameCartaoCredito::Editar()
{
    if (!temCartaoAtual())
        return;
    const QString id = CartaoSelecionadoID();
    // Brings the dataset to the row selected in the grid. With several rows selected the ID is
    // empty, and the dataset's current record is the one edited.
    if (!id.isEmpty())
        FCartao->cdsCartaoCredito->LocateRecordByPk(id);
    TFormBaseEditDx::Editar<TFormCartaoCreditoMan>(FCartao->cdsCartaoCredito, aplicar());
}

void TFrameCartaoCredito::Excluir()
{
    if (!temCartaoAtual())
        return;
    if (!TPergunta::Perguntar(u"Confirma a exclusão deste(s) registro(s)?"_s, u"Excluir"_s, ipAviso))
        return;
    TGridDataController* dc = GridView->DataController();
    std::vector<int> registros = dc->SelectedRecordIndexes();
    if (registros.empty() && dc->FocusedRecordIndex() >= 0)
        registros.push_back(dc->FocusedRecordIndex());
    // The keys are gathered before anything is deleted, because record indexes shift: with rows 1
    // and 2 selected, deleting row 1 turns the old row 2 into row 1.
    QStringList chaves;
    for (int r : registros)
        chaves << dc->GetRecordId(r).toString();
    TQueryDataSet* ds = FCartao->cdsCartaoCredito;
    // A key that can no longer be located is skipped, so the record that happens to be current is
    // not deleted in its place.
    for (const QString& chave : chaves)
        if (ds->LocateRecordByPk(chave))
            ds->Delete();
    // Zero errors are tolerated: if any deletion is refused, the pending changes are cancelled and
    // the cards return to the list. In a detail dataset the deletions stay pending until the
    // person is saved.
    if (aplicar() && ds->ApplyUpdates(0) != 0)
        ds->CancelUpdates();
}
