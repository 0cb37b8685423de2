// Pictures of the pickers: lookup over a dataset, the all-entry, check and image combos.
#include "Flutuantes.h"
#include "ScreenshotRegistry.h"

#include "data/QueryDataSet.h"
#include "forms/ui/CheckComboBox.h"
#include "forms/ui/CheckComboHelper.h"
#include "forms/ui/ConfiguradorComboBox.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "forms/ui/ImageComboBox.h"
#include "forms/ui/LookupComboBox.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFormLayout>
#include <QLineEdit>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {

// Builds small screens that show combo boxes, all but the last with a list open. Each screen
// carries its own dataset, which the lookup combos go on reading after the builder has returned.
// Usually telaComVendedores fills it, the builder configures one combo, and comListaAberta adds
// the caption and opens the list once the screen is shown. The search picker does that last part
// itself, because a completer's popup opens there and not the combo's own list. The final builder
// lays out five closed pickers with a shorter dataset.
class TCheckComboTipos : public TCheckComboHelper
{
public:
    using TCheckComboHelper::TCheckComboHelper;

protected:
    void CarregarCodigos() override { FCodigos = {u"A"_s, u"H"_s, u"P"_s, u"C"_s}; }
    QString DescricaoCodigo(const QString& codigo) const override
    {
        if (codigo == u"A")
            return u"Aéreo"_s;
        if (codigo == u"H")
            return u"Hospedagem"_s;
        if (codigo == u"P")
            return u"Pacote"_s;
        // The fallback serves code C. A code added to CarregarCodigos without a test of its own
        // here would also read "Cruzeiro".
        return u"Cruzeiro"_s;
    }
};

// Widgets outlive the screen's builder, so the dataset hangs on the screen.
class TTelaSeletores : public QWidget
{
public:
    // Held by value, so it lives inside the screen. Moving the screen's unique_ptr does not move
    // the object, and pointers to the dataset and its fields stay valid.
    TQueryDataSet vendedores;
};

// Salespeople in no particular order, with the city they work in.
std::unique_ptr<TTelaSeletores> telaComVendedores()
{
    auto tela = std::make_unique<TTelaSeletores>();
    TQueryDataSet& ds = tela->vendedores;
    // The definitions have to be complete before CreateDataSet, which makes the fields from them;
    // FieldByName is used only after that.
    ds.FieldDefs().Add(u"VENDEDOR_ID"_s, TFieldType::ftInteger);
    ds.FieldDefs().Add(u"NOME"_s, TFieldType::ftString, 60);
    ds.FieldDefs().Add(u"CIDADE"_s, TFieldType::ftString, 60);
    ds.CreateDataSet();
    // The configurator is given no key name, so the key is marked on the dataset. The values
    // passed to setValue are these ids.
    ds.setPKField(&ds.FieldByName(u"VENDEDOR_ID"_s));
    // The order is mixed so that sorting shows. By plain character code, "ana Paula Freitas" and
    // "Édson Nascimento" would both fall after "Mariana Lopes", because of the small letter and
    // the accent.
    const std::pair<const char16_t*, const char16_t*> linhas[] = {
        {u"Mariana Lopes", u"São Paulo"}, {u"João Araújo", u"Recife"}, {u"Beatriz Conceição", u"Curitiba"},
        {u"ana Paula Freitas", u"Salvador"}, {u"Édson Nascimento", u"Belo Horizonte"}, {u"Fernanda Antunes", u"Porto Alegre"},
    };
    int id = 0;
    for (const auto& [nome, cidade] : linhas) {
        ds.Append();
        // Ids follow the order of the list from 1: Mariana is 1, João 2, Beatriz 3 and Fernanda 6.
        ds.FieldByName(u"VENDEDOR_ID"_s).setAsInteger(++id);
        ds.FieldByName(u"NOME"_s).setAsString(QString::fromUtf16(nome));
        ds.FieldByName(u"CIDADE"_s).setAsString(QString::fromUtf16(cidade));
        ds.Post();
    }
    return tela;
}

// A screen with one picker under its caption, its list opened once the screen is up.
template <class Combo>
std::unique_ptr<QWidget> comListaAberta(std::unique_ptr<TTelaSeletores> tela, const QString& legenda, Combo* combo)
{
    auto* layout = new QFormLayout(tela.get());
    layout->addRow(legenda, combo);
    tela->resize(380, 60);
    // The callback keeps plain pointers. Returning tela passes on ownership only, so both still
    // point to the same widgets when the screen is shown.
    DepoisDeExibir(tela.get(), [t = tela.get(), combo] { FixarListaAberta(t, combo); });
    return tela;
}

} // namespace

// Two list fields: header and grid lines, sorted by the first field ignoring case and accents.
ZINVO_SCREENSHOT(SeletorLookupLista, "seletor-lookup-lista")
{
    auto tela = telaComVendedores();
    tela->setWindowTitle(u"Vendedor"_s);
    tela->vendedores.FieldByName(u"NOME"_s).setDisplayLabel(u"Nome"_s);
    tela->vendedores.FieldByName(u"CIDADE"_s).setDisplayLabel(u"Cidade"_s);
    // Set before Executar, which receives only the combo, the dataset and the options and so has
    // to learn the list columns from the dataset.
    tela->vendedores.CamposLookup() << &tela->vendedores.FieldByName(u"NOME"_s)
                                    << &tela->vendedores.FieldByName(u"CIDADE"_s);
    auto* combo = new TLookupComboBox(tela.get());
    TConfiguradorLookupComboBox::Executar(combo, &tela->vendedores, ocComboListaFixa);
    // Id 3 is Beatriz Conceição, the third row appended, wherever sorting places her in the list.
    combo->setValue(3);
    return comListaAberta(std::move(tela), u"Vendedor:"_s, combo);
}

// An editable picker searching on any part of the name: "an" typed.
ZINVO_SCREENSHOT(SeletorLookupPesquisa, "seletor-lookup-pesquisa")
{
    auto tela = telaComVendedores();
    tela->setWindowTitle(u"Vendedor"_s);
    auto* combo = new TLookupComboBox(tela.get());
    TConfiguradorLookupComboBox::Executar(combo, &tela->vendedores, ocComboListaEditavel);
    auto* layout = new QFormLayout(tela.get());
    layout->addRow(u"Vendedor:"_s, combo);
    tela->resize(380, 60);
    DepoisDeExibir(tela.get(), [t = tela.get(), combo] {
        combo->setFocus();
        // QLineEdit::setText does not count as typing and does not start the completer, so the
        // prefix is set and complete() called by hand. Three names contain "an": Mariana Lopes,
        // ana Paula Freitas and Fernanda Antunes.
        combo->lineEdit()->setText(u"an"_s);
        combo->completer()->setCompletionPrefix(u"an"_s);
        combo->completer()->complete();
        FixarJanelaAberta(t, combo->completer()->popup());
        // Hidden only after FixarJanelaAberta has had it open. The popup is a window of its own
        // and would otherwise stay up over the screen.
        combo->completer()->popup()->hide();
    });
    return tela;
}

// The all-entry of a display-empty picker heads its list.
ZINVO_SCREENSHOT(SeletorTodosLista, "seletor-todos-lista")
{
    auto tela = telaComVendedores();
    tela->setWindowTitle(u"Filtros"_s);
    auto* combo = new TDisplayEmptyLookupComboBox(tela.get());
    // No options are passed and no value is set, so the configurator's defaults apply and the
    // picker starts with nobody chosen.
    TConfiguradorLookupComboBox::Executar(combo, &tela->vendedores);
    return comListaAberta(std::move(tela), u"Emissor:"_s, combo);
}

// Ticks two of the four codes, H and C, which read "Hospedagem" and "Cruzeiro". The salespeople
// are not used by this combo; telaComVendedores just provides a screen of the type comListaAberta
// takes.
ZINVO_SCREENSHOT(SeletorCheckLista, "seletor-check-lista")
{
    auto tela = telaComVendedores();
    tela->setWindowTitle(u"Filtros"_s);
    auto* combo = new TCheckComboBox(tela.get());
    auto* helper = TCheckComboHelper::Criar<TCheckComboTipos>(combo);
    // Empties the selection first, so only the codes selected below are ticked whatever the helper
    // starts with.
    helper->Limpar();
    helper->Selecionar(u"H"_s);
    helper->Selecionar(u"C"_s);
    return comListaAberta(std::move(tela), u"Tipos de venda:"_s, combo);
}

ZINVO_SCREENSHOT(SeletorImagemLista, "seletor-imagem-lista")
{
    auto tela = telaComVendedores();
    tela->setWindowTitle(u"Filtros"_s);
    auto* combo = new TImageComboBox(tela.get());
    TConfiguradorImageComboBox::Configurar(combo);
    const QStyle* estilo = tela->style();
    TConfiguradorImageComboBox::Adicionar(combo, 2, u"Pago"_s, estilo->standardIcon(QStyle::SP_DialogApplyButton));
    // The small first letter puts the sort to the test: by character code this entry would follow
    // "Pago", while ignoring case it belongs between "Cancelado" and "Estornado".
    TConfiguradorImageComboBox::Adicionar(combo, 1, u"em aberto"_s, estilo->standardIcon(QStyle::SP_MessageBoxInformation));
    TConfiguradorImageComboBox::Adicionar(combo, 3, u"Cancelado"_s, estilo->standardIcon(QStyle::SP_DialogCancelButton));
    TConfiguradorImageComboBox::Adicionar(combo, 4, u"Estornado"_s, estilo->standardIcon(QStyle::SP_BrowserReload));
    // Sorting and the line count come after the last Adicionar, since both depend on the entries
    // already in the combo.
    TConfiguradorImageComboBox::OrdenarItens(combo);
    TConfiguradorImageComboBox::AjustarQuantidadeLinhas(combo);
    // This is the number given to Adicionar and not a position, so it means "Pago" even after the
    // sort.
    combo->setValue(2);
    return comListaAberta(std::move(tela), u"Situação:"_s, combo);
}

// A text list sorted, with its all-entry on top.
ZINVO_SCREENSHOT(SeletorTextoLista, "seletor-texto-lista")
{
    auto tela = telaComVendedores();
    tela->setWindowTitle(u"Filtros"_s);
    auto* combo = new QComboBox(tela.get());
    // The options are flags joined with |: one sorts the four texts, the other adds the all-entry,
    // which makes five lines in the list.
    TConfiguradorComboBox::Executar(combo, {u"Valor"_s, u"Data da venda"_s, u"Cliente"_s, u"Agência emissora"_s},
                                    ocOrdenar | ocIncluirItemTodas, 0);
    return comListaAberta(std::move(tela), u"Agrupar por:"_s, combo);
}

// Shows five pickers closed, each with its value or its empty state. The dataset is made here
// because it has only a key and a name; with no CamposLookup given, the pickers are left to the
// configurator's own choice of column.
ZINVO_SCREENSHOT(Seletores, "seletores")
{
    auto tela = std::make_unique<TTelaSeletores>();
    tela->setWindowTitle(u"Filtros"_s);
    TQueryDataSet& ds = tela->vendedores;
    ds.FieldDefs().Add(u"VENDEDOR_ID"_s, TFieldType::ftInteger);
    ds.FieldDefs().Add(u"NOME"_s, TFieldType::ftString, 60);
    ds.CreateDataSet();
    ds.setPKField(&ds.FieldByName(u"VENDEDOR_ID"_s));
    int id = 0;
    for (const QString& nome : {u"Mariana Lopes"_s, u"João Araújo"_s, u"Beatriz Conceição"_s}) {
        ds.Append();
        ds.FieldByName(u"VENDEDOR_ID"_s).setAsInteger(++id);
        ds.FieldByName(u"NOME"_s).setAsString(nome);
        ds.Post();
    }

    auto* layout = new QFormLayout(tela.get());
    auto* vendedor = new TLookupComboBox(tela.get());
    TConfiguradorLookupComboBox::Executar(vendedor, &ds, ocComboListaFixa);
    // Id 2 is João Araújo, the second name in the loop above.
    vendedor->setValue(2);
    layout->addRow(u"Vendedor:"_s, vendedor);

    auto* todos = new TDisplayEmptyLookupComboBox(tela.get());
    // Both lookup pickers read the same dataset; only the first one is given a value.
    TConfiguradorLookupComboBox::Executar(todos, &ds);
    layout->addRow(u"Emissor:"_s, todos);

    auto* tipos = new TCheckComboBox(tela.get());
    auto* helper = TCheckComboHelper::Criar<TCheckComboTipos>(tipos);
    helper->Limpar();
    helper->Selecionar(u"A"_s);
    helper->Selecionar(u"P"_s);
    layout->addRow(u"Tipos de venda:"_s, tipos);

    auto* situacao = new TImageComboBox(tela.get());
    TConfiguradorImageComboBox::Configurar(situacao);
    const QStyle* estilo = tela->style();
    TConfiguradorImageComboBox::Adicionar(situacao, 2, u"Pago"_s, estilo->standardIcon(QStyle::SP_DialogApplyButton));
    TConfiguradorImageComboBox::Adicionar(situacao, 1, u"Em aberto"_s, estilo->standardIcon(QStyle::SP_MessageBoxInformation));
    TConfiguradorImageComboBox::Adicionar(situacao, 3, u"Cancelado"_s, estilo->standardIcon(QStyle::SP_DialogCancelButton));
    TConfiguradorImageComboBox::OrdenarItens(situacao);
    situacao->setValue(1);
    layout->addRow(u"Situação:"_s, situacao);

    auto* ordem = new QComboBox(tela.get());
    TConfiguradorComboBox::Executar(ordem, {u"Data da venda"_s, u"Cliente"_s, u"Valor"_s},
                                    ocOrdenar | ocIncluirItemTodas, 0);
    layout->addRow(u"Agrupar por:"_s, ordem);
    tela->resize(380, 190);
    return tela;
}
