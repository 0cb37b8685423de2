// Pictures of the selection dialog, a card grid (the notifications' cards) and a pivot grid with
// its totals.
#include "Flutuantes.h"
#include "ScreenshotRegistry.h"

#include "data/CustomDataModule.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "forms/GridCardView.h"
#include "forms/GridDataController.h"
#include "forms/ui/AppImages.h"
#include "forms/ui/GridCard.h"
#include "forms/ui/LookupComboBox.h"
#include "forms/ui/PivotGrid.h"
#include "forms/ui/SelecaoForm.h"
#include "platform/ClientDataSet.h"
#include "platform/Currency.h"

#include <QDateTime>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Customers of an agency, as the registry's lookup holds them.
class TDmClientesTela : public TCustomDM
{
    Q_OBJECT

public:
    // Q_INVOKABLE lets the module be constructed through its QMetaObject, which is how the dialogs
    // below refer to it.
    Q_INVOKABLE explicit TDmClientesTela(QObject* owner = nullptr) : TCustomDM(owner)
    {
        cds = AddDataSet(u"cds"_s);
        cds->CreateField(u"CLIENTE_ID"_s, TFieldType::ftInteger);
        cds->CreateField(u"NOME"_s, TFieldType::ftString, 60);
        SetDataSet(cds);
    }
    // Fills the set with customers numbered 1 to 7 in the order of the names. Carlos Eduardo Lima
    // becomes 3, the one both dialogs hide, so inserting a name before his changes who is left
    // out.
    void OpenLookups() override
    {
        cds->OpenEmpty();
        int id = 0;
        for (const char* nome : {"Ana Souza", "Beatriz Conceição", "Carlos Eduardo Lima", "Daniela Araújo",
                                 "Eduardo Nascimento", "Fernanda Antunes", "Gustavo Henrique Prado"}) {
            cds->Append();
            cds->FieldByName(u"CLIENTE_ID"_s).setAsInteger(++id);
            cds->FieldByName(u"NOME"_s).setAsString(QString::fromUtf8(nome));
            cds->Post();
        }
        // Makes the rows count as loaded data instead of pending inserts.
        cds->MergeChangeLog();
        cds->setPKField(&cds->FieldByName(u"CLIENTE_ID"_s));
    }
    // Set by the constructor from AddDataSet, which creates the set inside the module. It is not
    // deleted here.
    TQueryDataSet* cds;
};

namespace {

// Widgets outlive the screen's builder, so the data hang on the screen.
class TTelaComDados : public QWidget
{
public:
    // The grids receive its address and the callbacks of the card grid capture it by reference, so
    // it cannot be a local variable of the builder.
    TClientDataSet Dados;
};

} // namespace

// The record that receives a duplicate's references: OK without a choice is refused.
ZINVO_SCREENSHOT(DialogoSelecao, "dialogo-selecao")
{
    // The dialog is given the meta-object and not a module, so the class has to be registered
    // before the dialog is created.
    GetLookup().Registrar<TDmClientesTela>();
    auto dialogo = std::make_unique<TFormSelecao>(nullptr, TDmClientesTela::staticMetaObject);
    // The id is passed as text although CLIENTE_ID is an integer field.
    dialogo->SetItemOcultarID(u"3"_s);
    // Presses OK with nothing chosen once the dialog is on screen. The callback holds a plain
    // pointer because the owning one is returned to the caller.
    DepoisDeExibir(dialogo.get(), [d = dialogo.get()] { d->ActionOKExecute(); });
    return dialogo;
}

// Its list as the clerk first opens it: the duplicate itself (customer 3) is not offered.
ZINVO_SCREENSHOT(DialogoSelecaoLista, "dialogo-selecao-lista")
{
    GetLookup().Registrar<TDmClientesTela>();
    auto dialogo = std::make_unique<TFormSelecao>(nullptr, TDmClientesTela::staticMetaObject);
    dialogo->SetItemOcultarID(u"3"_s);
    DepoisDeExibir(dialogo.get(), [d = dialogo.get()] { FixarListaAberta(d, d->Combo()); });
    return dialogo;
}

// Notification cards: an image by kind, the title (bold while unseen), the description
// word-wrapped and the date right-aligned in grey.
ZINVO_SCREENSHOT(GridCartoes, "grid-cartoes")
{
    auto tela = std::make_unique<TTelaComDados>();
    tela->setWindowTitle(u"Notificações"_s);
    // The reference stays valid after the return: ownership of the screen moves to the caller, but
    // the object itself stays where it is.
    TClientDataSet& ds = tela->Dados;
    ds.FieldDefs().Add(u"notificacao_id"_s, TFieldType::ftInteger);
    ds.FieldDefs().Add(u"tipo"_s, TFieldType::ftSmallint);
    ds.FieldDefs().Add(u"titulo"_s, TFieldType::ftString, 200);
    ds.FieldDefs().Add(u"descricao"_s, TFieldType::ftString, 1000);
    ds.FieldDefs().Add(u"visualizada"_s, TFieldType::ftBoolean);
    ds.FieldDefs().Add(u"cadastrada_em"_s, TFieldType::ftDateTime);
    ds.CreateDataSet();
    struct TLinha { int tipo; const char* titulo; const char* descricao; bool vista; QDateTime em; };
    // The first number selects the icon and the flag selects the weight of the title. The first
    // two cards are unseen and so bold, the third is seen and plain.
    const TLinha linhas[] = {
        {1, "Falha ao enviar e-mail da tarefa",
         "Não foi possível enviar o e-mail da tarefa \"Emitir vouchers do grupo Orlando\" para Mariana Lopes: "
         "o servidor de e-mail recusou o endereço.", false, QDateTime(QDate(2026, 3, 12), QTime(9, 41, 7))},
        {2, "Novidades da versão 4.12",
         "Exportação das consultas para planilhas com valores e datas, e tabela dinâmica de vendas com totais "
         "por vendedor e produto.", false, QDateTime(QDate(2026, 3, 10), QTime(8, 0, 0))},
        {0, "Faturas geradas", "As 18 faturas de fevereiro foram geradas e enviadas aos clientes.", true,
         QDateTime(QDate(2026, 3, 1), QTime(18, 22, 45))},
    };
    int id = 0;
    for (const TLinha& l : linhas) {
        ds.Append();
        ds.FieldByName(u"notificacao_id"_s).setAsInteger(++id);
        ds.FieldByName(u"tipo"_s).setAsInteger(l.tipo);
        ds.FieldByName(u"titulo"_s).setAsString(QString::fromUtf8(l.titulo));
        ds.FieldByName(u"descricao"_s).setAsString(QString::fromUtf8(l.descricao));
        ds.FieldByName(u"visualizada"_s).setAsBoolean(l.vista);
        ds.FieldByName(u"cadastrada_em"_s).setAsDateTime(l.em);
        ds.Post();
    }
    auto* layout = new QVBoxLayout(tela.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* grid = new TGridCard(tela.get());
    layout->addWidget(grid);
    TGridCardView* v = grid->CardView();
    // Turns the value of the image row's field into an icon: 1 gives the error icon, 2 the
    // information icon and any other value the OK icon, as for "Faturas geradas" with 0.
    v->Images = [](int tipo) {
        return TAppImages::Icone(tipo == 1 ? u"dialog-error"_s : tipo == 2 ? u"dialog-information"_s : u"dialog-ok"_s);
    };
    TGridCardViewRow* imagem = v->CreateRow();
    imagem->SetFieldName(u"tipo"_s);
    // As an image row it shows the icon that Images returns for tipo instead of the number.
    imagem->SetKind(crImagem);
    imagem->SetWidth(22);
    TGridCardViewRow* titulo = v->CreateRow();
    titulo->SetFieldName(u"titulo"_s);
    titulo->SetCaptionVisible(false);
    titulo->SetWordWrap(true);
    TGridCardViewRow* descricao = v->CreateRow();
    descricao->SetFieldName(u"descricao"_s);
    descricao->SetCaptionVisible(false);
    descricao->SetWordWrap(true);
    TGridCardViewRow* data = v->CreateRow();
    data->SetFieldName(u"cadastrada_em"_s);
    data->SetCaptionVisible(false);
    data->SetAlignment(Qt::AlignRight);
    data->Style().SetTextColor(QColor(0x80, 0x80, 0x80));
    // Reads the value by record index and not from the current record, since the grid draws cards
    // the cursor is not on. The field is looked up when the callback runs, because the data set is
    // attached later. The locale is fixed, so the first card reads "12 de março de 2026 às
    // 09:41:07" whatever the machine's language.
    data->OnGetDisplayText = [&ds, data](TGridColumn*, int registro, QString& texto) {
        const QDateTime em = ds.valueAt(registro, *data->Field()).toDateTime();
        texto = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(em, u"dd 'de' MMMM 'de' yyyy 'às' hh:mm:ss"_s);
    };
    TGridCardViewRow* vista = v->CreateRow();
    vista->SetFieldName(u"visualizada"_s);
    // The row is hidden but must exist: the style callback below reads the seen flag through its
    // field.
    vista->SetVisible(false);
    // Static because the callback hands out its address, which the grid uses after this function
    // has returned. A later build sets the font again on the same object.
    static TGridStyle negrito;
    QFont fonte = grid->font();
    fonte.setBold(true);
    negrito.SetFont(fonte);
    // Changes the style for the title of an unseen record. In other cases estilo keeps the value
    // the grid passed in.
    v->Styles.OnGetContentStyle = [&ds, titulo, vista](TGridTableView*, const TGridRowInfo& r, TGridColumn* item,
                                                       const TGridStyle*& estilo) {
        if (item == titulo && !ds.valueAt(r.RecordIndex, *vista->Field()).toBool())
            estilo = &negrito;
    };
    // Attached last, when the rows have their field names and the callbacks are in place.
    v->DataController()->SetDataSet(&ds);
    tela->resize(340, 330);
    return tela;
}

// Sales by salesperson and product over two years: the tree of rows with its group totals, the
// column totals of each year and the grand totals.
ZINVO_SCREENSHOT(PivotGridTotais, "pivot-grid-totais")
{
    auto tela = std::make_unique<TTelaComDados>();
    tela->setWindowTitle(u"Tabela Dinâmica de Vendas"_s);
    TClientDataSet& ds = tela->Dados;
    ds.FieldDefs().Add(u"VENDEDOR"_s, TFieldType::ftString, 60);
    ds.FieldDefs().Add(u"PRODUTO"_s, TFieldType::ftString, 40);
    ds.FieldDefs().Add(u"DATA_VENDA"_s, TFieldType::ftDate);
    ds.FieldDefs().Add(u"VALOR"_s, TFieldType::ftBCD);
    ds.FieldDefs().Add(u"FORNECEDOR"_s, TFieldType::ftString, 60);
    ds.CreateDataSet();
    const char* vendedores[] = {"Mariana Lopes", "João Araújo", "Beatriz Conceição"};
    const char* produtos[] = {"Aéreo", "Hospedagem", "Pacote", "Seguro"};
    // The salesperson changes with each row and the product after each round of three, which is
    // what i / 3 does. Row 4 is João Araújo with 4 / 3 = 1, "Hospedagem"; row 5 is Beatriz, whose
    // product is fixed. Each salesperson gets 40 rows, and the two who vary get 10 of each
    // product.
    for (int i = 0; i < 120; ++i) {
        ds.Append();
        ds.FieldByName(u"VENDEDOR"_s).setAsString(QString::fromUtf8(vendedores[i % 3]));
        // Beatriz sells packages only.
        ds.FieldByName(u"PRODUTO"_s).setAsString(QString::fromUtf8(i % 3 == 2 ? "Pacote" : produtos[(i / 3) % 4]));
        // Steps of six days cover two calendar years: row 60 falls on 27 December 2025, row 61 on
        // 2 January 2026 and row 119 on 16 December 2026.
        ds.FieldByName(u"DATA_VENDA"_s).setAsDate(QDate(2025, 1, 1).addDays(i * 6));
        // Spreads the amounts without a random generator, so the totals are the same in each run.
        // The remainder is below 250000 cents, which keeps values between 150.00 and 2,649.99. Row
        // 1 gives 7919 + 15000 = 22919 cents, or 229.19; row 32 wraps to 3408 and gives 184.08.
        ds.FieldByName(u"VALOR"_s).setAsCurrency(Currency::fromCents(((i * 7919) % 250000) + 15000));
        ds.FieldByName(u"FORNECEDOR"_s).setAsString(i % 2 ? u"Operadora Sol"_s : u"Operadora Mar"_s);
        ds.Post();
    }
    auto* layout = new QVBoxLayout(tela.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* pivot = new TPivotGrid(tela.get());
    layout->addWidget(pivot);
    // Creates a field and places it by area and by position within that area. It returns the field
    // so that the width, format or grouping can be set on it.
    auto campo = [pivot](const QString& nome, const QString& legenda, TPivotGridFieldArea area, int indice) {
        TPivotGridField* f = pivot->CreateField();
        f->SetFieldName(nome);
        f->SetCaption(legenda);
        f->SetArea(area);
        f->SetAreaIndex(indice);
        return f;
    };
    campo(u"VENDEDOR"_s, u"Vendedor"_s, faRow, 0)->SetWidth(150);
    campo(u"PRODUTO"_s, u"Produto"_s, faRow, 1);
    campo(u"DATA_VENDA"_s, u"Ano"_s, faColumn, 0)->SetGroupInterval(giDateYear);
    // Holds quarters despite its name. It is the same date field as the year above, and index 1
    // nests the quarters under their year.
    TPivotGridField* mes = campo(u"DATA_VENDA"_s, u"Trimestre"_s, faColumn, 1);
    mes->SetGroupInterval(giDateQuarter);
    campo(u"VALOR"_s, u"Valor Total"_s, faData, 0)->SetDisplayFormat(u"R$ ,0.00"_s);
    campo(u"FORNECEDOR"_s, u"Fornecedor"_s, faFilter, 0);
    pivot->SetDataSet(&ds);
    // The column tree has to be built before the year 2026 can be looked up in it below.
    pivot->LayoutChanged();
    // The second year collapsed to its total.
    TPivotGridData& d = pivot->Data();
    // Finds the column node with the value 2026 directly under node 0 and collapses it; false
    // means not expanded. The sales dates above must reach 2026 for that node to exist. The layout
    // is then computed again to take in the change.
    d.Expandir(TPivotGridData::eColunas, d.Filho(TPivotGridData::eColunas, 0, 2026), false);
    pivot->LayoutChanged();
    pivot->SetFocusedCell(1, 0);
    tela->resize(1040, 400);
    return tela;
}

#include "TelasPivotCartoes.moc"
