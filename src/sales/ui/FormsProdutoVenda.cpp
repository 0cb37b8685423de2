/*
 * Builds the product editing forms of a sale, one class per kind of product, on grids and rows
 * that the base forms create. The constructors rename inherited rows and add new ones, chiefly
 * through Linha, which ties a row to a dataset field by name. PrepararTipo then supplies what
 * depends on the lookup's data modules or on the current line, such as combo items and the
 * destination list chosen by the TIPO field. Where a form overrides ValidarEntradas, the base
 * checks run first and its own failures are thrown as EValidationError.
 */
#include "sales/ui/FormsProdutoVenda.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "data/DataSetHelper.h"
#include "forms/FormatoNumero.h"
#include "forms/ui/ConfiguradorComboBox.h"
#include "forms/ui/EditItemComboBox.h"
#include "forms/ui/EditItemMemo.h"
#include "forms/ui/EditItemMoeda.h"
#include "forms/ui/EditItemTexto.h"
#include "forms/ui/VerticalGrid.h"
#include "forms/ui/VerticalGridRow.h"
#include "platform/Field.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/DmCabine.h"
#include "sales/DmPacote.h"
#include "sales/ui/ConfiguradorComboBoxPacote.h"
#include "sales/ui/DmNavioRepositorio.h"
#include "sales/ui/DmVendaRepositorio.h"
#include "sales/ui/FormPassageiroMan.h"
#include "sales/ui/ProdutoVendaDestino.h"

#include <QLabel>
#include <QSpinBox>

using namespace Qt::StringLiterals;
using namespace produtovenda;

// Creates the row through the grid and gives it an object name, so it can be found by that name as
// well as by the returned pointer. A null Categoria is passed for rows that belong to no category.
// A null Item leaves the editor to be assigned later through Cells(0).Properties, which is what
// the PrepararTipo methods do for lists that come from a data module.
TVerticalGridRow* produtovenda::Linha(TVerticalGrid* Grade, TVerticalGridRow* Categoria, const char* Nome,
                                      const QString& Caption, const QString& Campo, TEditItem* Item, bool SomenteLeitura)
{
    TVerticalGridRow* r = Grade->AddEditorRow(Caption, Campo, Item, Categoria);
    r->setObjectName(QString::fromLatin1(Nome));
    // Both settings are applied together: cell 0 refuses edits and the row refuses focus, so
    // keyboard movement has no reason to stop on a spacer or on the nights.
    if (SomenteLeitura) {
        r->Cells(0).ReadOnly = true;
        r->SetFocusing(false);
    }
    return r;
}

int produtovenda::Indice(const TVerticalGridRow* Linha)
{
    // A nested row is counted among its parent's children only. The comparison is by pointer, so
    // two rows with the same caption are still told apart.
    if (const TVerticalGridRow* pai = Linha->ParentRow()) {
        for (int i = 0; i < pai->ChildCount(); ++i)
            if (pai->Children(i) == Linha)
                return i;
        return -1;
    }
    // For a row without a parent, i counts only the parentless rows passed so far, while k walks
    // the grid's whole list. If the list holds A, then B nested in A, then C, the index of C is 1:
    // A raises i to 1, B is skipped, and C matches before i moves again.
    int i = 0;
    for (int k = 0; k < Linha->Grid()->RowCount(); ++k) {
        const TVerticalGridRow* r = Linha->Grid()->Rows(k);
        if (r->ParentRow())
            continue;
        if (r == Linha)
            return i;
        ++i;
    }
    // Reached only when the grid's list does not hold the row; callers get -1, as in the nested
    // case.
    return -1;
}

// The caption is kept on the row and on its cells separately, so both are written; changing only
// one would leave the old word on the other.
void produtovenda::Renomear(TVerticalGridRow* Linha, const QString& Caption)
{
    Linha->SetCaption(Caption);
    for (int i = 0; i < Linha->CellCount(); ++i)
        Linha->Cells(i).Caption = Caption;
}

namespace {

// The result is dereferenced at once, so the lookup must be able to supply a TDmVendaRepositorio
// before any PrepararTipo that uses it runs.
TDmVendaRepositorio& repositorio() { return *GetLookup().Obter<TDmVendaRepositorio>(); }

// Compares meta-objects, so a class can be tested for without asking the lookup for an instance.
// It guards the modules a form can do without: cabins, packages and ships.
template <class T> bool registrado() { return GetLookup().ClassesRegistradas().contains(&T::staticMetaObject); }

// A combo of its own with the shared item's texts.
TEditItemComboBox* copia(QObject* dono, const TEditItemComboBox* origem, bool ordenado = false)
{
    // The new item belongs to dono, and its list and fixed-list setting are taken from the shared
    // one. Sorting works on a separate string list, so the order seen by other users of the shared
    // item does not change. Case is ignored: "b" comes after "A" and before "C".
    auto* c = new TEditItemComboBox(origem->Items(), dono);
    c->SetFixedList(origem->FixedList());
    if (ordenado) {
        QStringList itens = origem->Items();
        itens.sort(Qt::CaseInsensitive);
        c->SetItems(itens);
    }
    return c;
}

// The height is given in lines and scaled by the included-services grid's default row height: with
// rows of 20, 3 lines give 60.
void alturaMemo(TFormBaseProdutoVendaMan& f, int linhas)
{
    f.MemoDetalhesServicosInclusos->SetHeight(linhas * f.cxDBVerticalGridServicosInclusos->DefaultRowHeight());
}

// Falls back to an empty string when there is no dataset or it has no TIPO field, so the
// destination combos can still be configured without a current type.
QString tipoDaLinha(TFormBaseProdutoVendaMan& f)
{
    return f.DataSet() && f.DataSet()->FindField(u"TIPO"_s) ? f.DataSet()->FieldByName(u"TIPO"_s).AsString() : QString();
}

// Hands each row its editor item by setting the properties of cell 0, replacing whatever item the
// row had. The pointers are passed on as given, so a shared repository item stays shared between
// the forms that use it.
void camposDeTexto(TFormBaseProdutoVendaMan& f, std::initializer_list<std::pair<TVerticalGridRow*, TEditItemComboBox*>> linhas)
{
    for (const auto& [linha, item] : linhas)
        linha->Cells(0).Properties = item;
    Q_UNUSED(f)
}

// The destination row at the end of the product grid, its combo filled on show.
TVerticalGridRow* linhaDestino(TFormBaseProdutoVendaMan& f)
{
    TVerticalGrid* g = f.cxDBVerticalGridProduto;
    // The combo starts empty because its content depends on the line's type, which is read in
    // PrepararTipo.
    return Linha(g, nullptr, "EditDestino", u"Destino"_s, u"DESTINO"_s, new TEditItemComboBox({}, g));
}

// Lodging and car rental: a second spacer, the nights (read-only) and the destination.
void linhasDiarias(TFormBaseProdutoVendaMan& f, TVerticalGridRow*& Espacador2, TVerticalGridRow*& Diarias,
                   TVerticalGridRow*& Destino)
{
    // The three references are the calling form's own members, filled here so that
    // AjustarEspacador and PrepararTipo can reach the rows later. The order of the calls is the
    // order in which the rows are added.
    TVerticalGrid* g = f.cxDBVerticalGridProduto;
    Espacador2 = Linha(g, nullptr, "Espacador2", QString(), QString(), nullptr, true);
    Diarias = Linha(g, nullptr, "EditDiarias", u"Diárias"_s, u"DIARIAS"_s, nullptr, true);
    Destino = linhaDestino(f);
}

// The quantity's spin editor: never below one.
class TEditItemQuantidade : public TEditItem
{
public:
    using TEditItem::TEditItem;
    // The other overrides cast their editor argument to QSpinBox without a test, so the widget
    // made here must stay a QSpinBox or a subclass of it.
    QWidget* CreateEditor(QWidget* parent) const override
    {
        auto* s = new QSpinBox(parent);
        s->setRange(1, 999999);
        s->setFrame(false);
        return s;
    }
    void SetEditorValue(QWidget* editor, const QVariant& value) const override
    {
        // A null or non-numeric value converts to 0 and is shown as 1, as is a negative one. A
        // value above 999999 is held at the top of the range by the spin box itself.
        static_cast<QSpinBox*>(editor)->setValue(std::max(1, value.toInt()));
    }
    QVariant EditorValue(QWidget* editor) const override { return static_cast<QSpinBox*>(editor)->value(); }
    void ConnectEditorChanged(QWidget* editor, const std::function<void()>& changed) const override
    {
        // The editor is also the context object of the connection, so Qt drops the callback when
        // the editor is destroyed. The lambda discards the new number because the listener takes
        // no argument and can read it through EditorValue.
        QObject::connect(static_cast<QSpinBox*>(editor), &QSpinBox::valueChanged, editor, [changed](int) { changed(); });
    }
};

} // namespace

// ---- lodging --------------------------------------------------------------------------------------

TFormProdutoVendaHospedagem::TFormProdutoVendaHospedagem(QWidget* parent) : TFormProdutoVendaComPaxMan(parent)
{
    setObjectName(u"FormProdutoVendaHospedagem"_s);
    setWindowTitle(u"Hospedagem"_s);
    // The inherited rows keep their fields and change only their words; the same words are
    // returned by the title overrides in the header and have to be kept in step.
    Renomear(ComboFornecedor, u"Hotel"_s);
    Renomear(EditDocumento, u"Reserva"_s);
    Renomear(EditDataHoraInicio, u"Check-in"_s);
    Renomear(EditDataHoraFim, u"Check-out"_s);
    // Must come before PrepararTipo and AjustarEspacador, which use the members it fills.
    linhasDiarias(*this, Espacador2, EditDiarias, EditDestino);
    TVerticalGrid* s = cxDBVerticalGridServicosInclusos;
    alturaMemo(*this, 3);
    // These three rows get no editor item yet, because their lists come from the sales repository
    // in PrepararTipo.
    EditTipoAcomodacao = Linha(s, nullptr, "EditTipoAcomodacao", u"Acomodação"_s, u"TIPO_ACOMODACAO"_s);
    EditCategoriaQuarto = Linha(s, nullptr, "EditCategoriaQuarto", u"Categoria"_s, u"CATEGORIA_QUARTO"_s);
    EditRegime = Linha(s, nullptr, "EditRegime", u"Regime"_s, u"REGIME"_s);
    SetDataFimObrigatorio(true);
}

const QMetaObject* TFormProdutoVendaHospedagem::ClassePassageiroMan() const
{
    return &TFormPassageiroManHospedagem::staticMetaObject;
}

void TFormProdutoVendaHospedagem::PrepararTipo()
{
    // Repeated from the constructor, so that the end date is required whenever the type is
    // prepared, even if the setting was changed in between.
    SetDataFimObrigatorio(true);
    TDmVendaRepositorio& r = repositorio();
    // Regime and accommodation use the repository's items directly. The room category gets its own
    // sorted copy, owned by its row, since sorting the shared item would reorder it elsewhere too.
    camposDeTexto(*this, {{EditRegime, r.cxEditRepositoryComboBoxItemRegime},
                          {EditTipoAcomodacao, r.cxEditRepositoryComboBoxItemTipoAcomodacao},
                          {EditCategoriaQuarto, copia(EditCategoriaQuarto, r.cxEditRepositoryComboBoxItemCategoriaQuarto, true)}});
    TConfiguradorComboBoxVendasProdutosDestino::ConfigurarCombo(EditDestino, tipoDaLinha(*this));
}

void TFormProdutoVendaHospedagem::AjustarEspacador()
{
    // Both spacers are shown unconditionally, replacing whatever rule the base form applies to its
    // one spacer.
    Espacador->SetVisible(true);
    Espacador2->SetVisible(true);
}

// ---- car rental -----------------------------------------------------------------------------------

TFormProdutoVendaLocacaoVeiculos::TFormProdutoVendaLocacaoVeiculos(QWidget* parent) : TFormProdutoVendaComPaxMan(parent)
{
    setObjectName(u"FormProdutoVendaLocacaoVeiculos"_s);
    setWindowTitle(u"Locação de Veículos"_s);
    Renomear(EditDataHoraInicio, u"Retirada"_s);
    Renomear(EditDataHoraFim, u"Devolução"_s);
    Renomear(MemoDetalhesServicosInclusos, u"Extras Inclusos"_s);
    alturaMemo(*this, 3);
    linhasDiarias(*this, Espacador2, EditDiarias, EditDestino);
    TVerticalGrid* s = cxDBVerticalGridServicosInclusos;
    auto* categorias = new TEditItemComboBox({u"Econômico"_s, u"Econômico com ar"_s, u"Intermediário"_s, u"Executivo"_s,
                                              u"Utilitário"_s, u"Executivo Luxo"_s, u"Intermediário Wagon"_s, u"Pick-up"_s,
                                              u"4x4 Especial"_s, u"Minivam"_s, u"Intermediário Hatch Especial"_s, u"Furgão"_s},
                                             s);
    // The categories are suggestions: with the list not fixed, another category can be typed. This
    // list is built in the constructor because it needs neither a data module nor the current
    // line.
    categorias->SetFixedList(false);
    EditCategoriaVeiculo = Linha(s, nullptr, "EditCategoriaVeiculo", u"Categoria Veículo"_s, u"CATEGORIA_VEICULO"_s, categorias);
    EditLocalRetirada = Linha(s, nullptr, "EditLocalRetirada", u"Local Retirada"_s, u"LOCAL_RETIRADA"_s, new TEditItemTexto(s));
    EditLocalDevolucao = Linha(s, nullptr, "EditLocalDevolucao", u"Local Devolução"_s, u"LOCAL_DEVOLUCAO"_s, new TEditItemTexto(s));
    SetDataFimObrigatorio(true);
}

const QMetaObject* TFormProdutoVendaLocacaoVeiculos::ClassePassageiroMan() const
{
    return &TFormPassageiroLocacaoVeiculos::staticMetaObject;
}

void TFormProdutoVendaLocacaoVeiculos::PrepararTipo()
{
    // Only the destination depends on the line's type; the other rows received their editors in
    // the constructor.
    TConfiguradorComboBoxVendasProdutosDestino::ConfigurarCombo(EditDestino, tipoDaLinha(*this));
}

void TFormProdutoVendaLocacaoVeiculos::AjustarEspacador()
{
    Espacador->SetVisible(true);
    Espacador2->SetVisible(true);
}

// ---- cruise ---------------------------------------------------------------------------------------

TFormProdutoVendaCruzeiro::TFormProdutoVendaCruzeiro(QWidget* parent) : TFormProdutoVendaComPaxMan(parent)
{
    setObjectName(u"FormProdutoVendaCruzeiro"_s);
    setWindowTitle(u"Cruzeiro"_s);
    Renomear(EditDocumento, u"Booking"_s);
    Renomear(EditDataHoraInicio, u"Embarque"_s);
    Renomear(EditDataHoraFim, u"Retorno"_s);
    // The ordinary destination goes in the product grid under DESTINO, while the ship's own
    // destination below goes in the services grid under DESTINO_NAVIO; the two fields are
    // independent.
    EditDestino = linhaDestino(*this);
    TVerticalGrid* s = cxDBVerticalGridServicosInclusos;
    alturaMemo(*this, 9);
    EditDestinoNavio = Linha(s, nullptr, "EditDestinoNavio", u"Destino Navio"_s, u"DESTINO_NAVIO"_s);
    EditAcomodacao = Linha(s, nullptr, "EditAcomodacao", u"Acomodação"_s, u"TIPO_ACOMODACAO"_s);
    EditNumeroCabine = Linha(s, nullptr, "EditNumeroCabine", u"Nº Cabine"_s, u"NUMERO_CABINE"_s, new TEditItemTexto(s));
    EditTipoCabine = Linha(s, nullptr, "EditTipoCabine", u"Tipo Cabine"_s, u"TIPO_CABINE"_s);
    EditCategoriaCabine = Linha(s, nullptr, "EditCategoriaCabine", u"Categoria Cabine"_s, u"CATEGORIA_CABINE"_s, new TEditItemTexto(s));
    EditRegime = Linha(s, nullptr, "EditRegime", u"Regime"_s, u"REGIME"_s);
    EditNavio = Linha(s, nullptr, "EditNavio", u"Navio"_s, u"NOME_NAVIO"_s);
    SetDataFimObrigatorio(true);
}

const QMetaObject* TFormProdutoVendaCruzeiro::ClassePassageiroMan() const
{
    return &TFormPassageiroManCruzeiro::staticMetaObject;
}

void TFormProdutoVendaCruzeiro::PrepararTipo()
{
    // The cabins as registered, and any new one typed (the sale registers it when saving).
    QStringList cabines;
    // Names are read only if the cabin module is registered, can be obtained and has its dataset
    // open. Otherwise the list stays empty and the cabin type can still be typed.
    if (registrado<TDmCabine>())
        if (TDmCabine* c = GetLookup().Obter<TDmCabine>(); c && c->cdsCabine->Active())
            cabines = TDataSetHelper::ValoresCampo(*c->cdsCabine, *c->NOME);
    // A new item is built each time the type is prepared, so cabins registered since the last time
    // are included. It is owned by the row it serves.
    auto* tipos = new TEditItemComboBox(TConfiguradorComboBox::Itens(cabines, ocOrdenar | ocListaEditavel), EditTipoCabine);
    tipos->SetFixedList(false);
    EditTipoCabine->Cells(0).Properties = tipos;
    SetDataFimObrigatorio(true);
    TDmVendaRepositorio& r = repositorio();
    camposDeTexto(*this, {{EditAcomodacao, r.cxEditRepositoryComboBoxItemTipoAcomodacao},
                          {EditRegime, r.cxEditRepositoryComboBoxItemRegime},
                          {EditDestinoNavio, r.cxEditRepositoryComboBoxItemDestinoNavio}});
    // With the ship module registered, the row uses that module's shared item. Without it, an
    // empty editable combo takes its place, which matters because ValidarEntradas refuses a line
    // without a ship name.
    if (registrado<TDmNavioRepositorio>())
        EditNavio->Cells(0).Properties = GetLookup().Obter<TDmNavioRepositorio>()->cxEditRepositoryComboBoxItemNavio;
    else {
        auto* navios = new TEditItemComboBox({}, EditNavio);
        navios->SetFixedList(false);
        EditNavio->Cells(0).Properties = navios;
    }
    TConfiguradorComboBoxVendasProdutosDestino::ConfigurarCombo(EditDestino, tipoDaLinha(*this));
}

void TFormProdutoVendaCruzeiro::ValidarEntradas()
{
    // The inherited checks come first, so their errors are reported before a missing ship.
    TFormProdutoVendaComPaxMan::ValidarEntradas();
    // The text is trimmed before the test, so a name made of blanks counts as missing. The error
    // carries the grid that holds the ship row.
    if (DataSet()->FieldByName(u"NOME_NAVIO"_s).AsString().trimmed().isEmpty())
        throw EValidationError(u"Navio é obrigatório!"_s, cxDBVerticalGridServicosInclusos);
}

// ---- package --------------------------------------------------------------------------------------

TFormProdutoVendaPacote::TFormProdutoVendaPacote(QWidget* parent) : TFormProdutoVendaComPaxMan(parent)
{
    setObjectName(u"FormProdutoVendaPacote"_s);
    setWindowTitle(u"Pacote"_s);
    EditDestino = linhaDestino(*this);
    TVerticalGrid* s = cxDBVerticalGridServicosInclusos;
    alturaMemo(*this, 2);
    EditNomePacote = Linha(s, nullptr, "EditNomePacote", u"Nome Pacote"_s, u"NOME_PACOTE"_s);
    EditTransporte = Linha(s, nullptr, "EditTransporte", u"Transporte"_s, u"TRANSPORTE"_s);
}

const QMetaObject* TFormProdutoVendaPacote::ClassePassageiroMan() const
{
    return &TFormPassageiroPacoteTuristico::staticMetaObject;
}

void TFormProdutoVendaPacote::PrepararTipo()
{
    TConfiguradorComboBoxVendasProdutosDestino::ConfigurarCombo(EditDestino, tipoDaLinha(*this));
    EditTransporte->Cells(0).Properties = repositorio().cxEditRepositoryComboBoxItemTransporte;
    // The editable combo is assigned before the module is tested, so a package name can be typed
    // even when TDmPacote is not registered. The configurator, when created, works on this same
    // item.
    auto* pacotes = new TEditItemComboBox({}, EditNomePacote);
    pacotes->SetFixedList(false);
    EditNomePacote->Cells(0).Properties = pacotes;
    if (registrado<TDmPacote>())
        new TConfiguradorComboBoxPacote(EditNomePacote, ocOrdenar | ocListaEditavel, pacotes);
}

void TFormProdutoVendaPacote::ValidarEntradas()
{
    TFormProdutoVendaComPaxMan::ValidarEntradas();
    // The destination is checked on the sale as a whole, not on this line's field, and before the
    // package name; a line failing both reports the destination.
    TValidadorVendasProdutosDestino::Validar(*Venda());
    if (DataSet()->FieldByName(u"NOME_PACOTE"_s).AsString().trimmed().isEmpty())
        throw EValidationError(u"Nome do pacote é obrigatório!"_s, cxDBVerticalGridServicosInclusos);
}

// ---- travel insurance -----------------------------------------------------------------------------

TFormProdutoVendaSeguroViagem::TFormProdutoVendaSeguroViagem(QWidget* parent) : TFormProdutoVendaComPaxMan(parent)
{
    setObjectName(u"FormProdutoVendaSeguroViagem"_s);
    setWindowTitle(u"Seguro Viagem"_s);
    EditDestino = linhaDestino(*this);
    alturaMemo(*this, 4);
    // Required from the constructor on; PrepararTipo does not set it again for this type.
    SetDataFimObrigatorio(true);
}

void TFormProdutoVendaSeguroViagem::PrepararTipo()
{
    TConfiguradorComboBoxVendasProdutosDestino::ConfigurarCombo(EditDestino, tipoDaLinha(*this));
}

void TFormProdutoVendaSeguroViagem::ValidarEntradas()
{
    TFormProdutoVendaComPaxMan::ValidarEntradas();
    // Package and insurance are the two forms here that add this destination check; the others
    // offer the row without demanding it themselves.
    TValidadorVendasProdutosDestino::Validar(*Venda());
}

// ---- other ----------------------------------------------------------------------------------------

TFormProdutoVendaOutros::TFormProdutoVendaOutros(QWidget* parent) : TFormProdutoVendaComPaxMan(parent)
{
    setObjectName(u"FormProdutoVendaOutros"_s);
    setWindowTitle(u"Outros"_s);
    EditDestino = linhaDestino(*this);
}

void TFormProdutoVendaOutros::PrepararTipo()
{
    TConfiguradorComboBoxVendasProdutosDestino::ConfigurarCombo(EditDestino, tipoDaLinha(*this));
}

// ---- without passengers ---------------------------------------------------------------------------

TFormProdutoVendaSemPaxMan::TFormProdutoVendaSemPaxMan(QWidget* parent) : TFormBaseProdutoVendaMan(parent)
{
    setObjectName(u"FormProdutoVendaSemPaxMan"_s);
    setWindowTitle(u"Produto"_s);
    TVerticalGrid* s = cxDBVerticalGridServicosInclusos;
    // Quantity, unit value and taxes hang under this category, so Indice counts them within it and
    // not among the grid's parentless rows.
    CategoriaProduto = s->AddCategory(u"Produto"_s);
    CategoriaProduto->setObjectName(u"CategoriaProduto"_s);
    EditQuantidade = Linha(s, CategoriaProduto, "EditQuantidade", u"Quantidade"_s, u"QUANTIDADE"_s, new TEditItemQuantidade(s));
    EditValorUnitario = Linha(s, CategoriaProduto, "EditValorUnitario", u"Valor Unitário"_s, u"VALOR_UNITARIO"_s,
                              new TEditItemMoeda(TFormatoNumero::Moeda(oeSemSimbolo), s));
    EditTaxas = Linha(s, CategoriaProduto, "EditTaxas", u"Taxas (R$)"_s, u"TAXAS_UNITARIO"_s,
                      new TEditItemMoeda(TFormatoNumero::Moeda(), s));
    TVerticalGrid* v = cxDBVerticalGridValores;
    // A row of two cells: the first edits the fee in the origin currency, without a symbol, and
    // the second the fee in FEE_AGENCIA. Each cell has its own field and its own money editor.
    EditTaxaServicoOculta = v->AddMultiEditorRow(CategoriaValoresAgencia);
    EditTaxaServicoOculta->setObjectName(u"EditTaxaServicoOculta"_s);
    EditTaxaServicoOculta->AddCell(u"Taxa de Serviço Oculta "_s, u"FEE_AGENCIA_MOEDA_ORIGEM"_s,
                                   new TEditItemMoeda(TFormatoNumero::Moeda(oeSemSimbolo), v));
    EditTaxaServicoOculta->AddCell(u"Taxa de Serviço Oculta "_s, u"FEE_AGENCIA"_s, new TEditItemMoeda(TFormatoNumero::Moeda(), v));
    EditTaxaServicoOculta->SetCaption(u"Taxa de Serviço Oculta "_s);
    // Moves the new row to the index that the visible service fee holds among its siblings,
    // instead of leaving it where it was added.
    EditTaxaServicoOculta->SetIndex(Indice(EditTaxaServico));
    EditTaxaCCRAV->SetVisible(false);
}

// Hides the row again at each preparation, in case it was shown after the constructor hid it.
void TFormProdutoVendaSemPaxMan::PrepararTipo() { EditTaxaCCRAV->SetVisible(false); }

// ---- the tour operator's own product --------------------------------------------------------------

TFormProdutoVendaCVC::TFormProdutoVendaCVC(QWidget* parent) : TFormProdutoVendaSemPaxMan(parent)
{
    setObjectName(u"FormProdutoVendaCVC"_s);
    setWindowTitle(u"Produto CVC"_s);
    Renomear(EditDocumento, u"Recibo Nº"_s);
    Renomear(EditValorUnitario, u"Valor"_s);
    TVerticalGrid* s = cxDBVerticalGridServicosInclusos;
    // The item is made here and found again in PrepararTipo through the row's properties, where
    // the package list is attached to it.
    auto* pacotes = new TEditItemComboBox({}, s);
    pacotes->SetFixedList(false);
    EditNomePacote = Linha(s, nullptr, "EditNomePacote", u"Pacote"_s, u"NOME_PACOTE"_s, pacotes);
    // These rows are hidden, not removed, so base code that holds pointers to them keeps working.
    for (TVerticalGridRow* r : {ComboProduto, EditRepresentante, Espacador, EditQuantidade, CategoriaCambio, EditMoeda,
                                EditCambioOperadora})
        r->SetVisible(false);
    CategoriaValores->SetCaption(u"CVC"_s);
    CategoriaValoresAgencia->SetCaption(u"Filial"_s);
    LabelFinanceiroFornecedor->setText(u"Loja"_s);
}

TFormProdutoVendaCVC::~TFormProdutoVendaCVC()
{
    // Reverses two of the changes made by PrepararTipo. The base form's destructor has not run yet
    // at this point, so its rows can still be reached.
    CategoriaOver->SetVisible(true);
    EditTaxaServicoOculta->SetVisible(true);
}

void TFormProdutoVendaCVC::PrepararTipo()
{
    // The inherited preparation runs first, so the visibility set below has the last word.
    TFormProdutoVendaSemPaxMan::PrepararTipo();
    // Needs the combo item that the constructor placed in the row; the cast gives null if the
    // cell's properties were replaced by another kind of editor.
    if (registrado<TDmPacote>())
        new TConfiguradorComboBoxPacote(EditNomePacote, ocOrdenar | ocListaEditavel,
                                        qobject_cast<TEditItemComboBox*>(EditNomePacote->Cells(0).Properties.data()));
    CategoriaOver->SetVisible(false);
    EditTaxaServicoOculta->SetVisible(false);
    // The line's product name replaces the fixed window title when the field exists and has text;
    // otherwise "Produto CVC" stays.
    if (TField* produto = DataSet()->FindField(u"PRODUTO"_s); produto && !produto->AsString().isEmpty())
        setWindowTitle(produto->AsString());
    // Only the sale currency's values are typed.
    for (TVerticalGridRow* r : {EditAbatimentos, EditTaxaServico, EditDesconto, EditValorFinal}) {
        // Clearing the field name unties cell 0 from the dataset, and read-only stops typing in
        // it; the amount in the other cell is left as it was.
        r->Cells(0).FieldName.clear();
        r->Cells(0).ReadOnly = true;
    }
    // The line is in reais only: no origin column at all, the sale's value spans the row.
    TVerticalGrid* valores = cxDBVerticalGridValores;
    // Only rows with exactly two cells have an origin column to collapse. In a single-cell row,
    // cell 0 is the value itself and must keep its width. EditMoeda is left out of the loop and
    // was already hidden by the constructor.
    for (int i = 0; i < valores->RowCount(); ++i)
        if (TVerticalGridRow* r = valores->Rows(i); r->CellCount() == 2 && r != EditMoeda) {
            r->Cells(0).ReadOnly = true;
            r->Cells(0).Width = 0;
        }
    Espacador->SetVisible(false);
}

// Keeps the spacer hidden whenever an adjustment is asked for, which would otherwise follow the
// base form's rule.
void TFormProdutoVendaCVC::AjustarEspacador() { Espacador->SetVisible(false); }

void TFormProdutoVendaCVC::ValidarEntradas()
{
    TFormProdutoVendaSemPaxMan::ValidarEntradas();
    // FindField is used so that a dataset without the field is treated like an empty receipt
    // number: both end in the same message.
    TField* documento = DataSet()->FindField(u"DOCUMENTO"_s);
    if (!documento || documento->AsString().trimmed().isEmpty())
        throw EValidationError(u"Número do Recibo é obrigatório."_s, cxDBVerticalGridProduto);
}
