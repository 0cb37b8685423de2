/*
 * Lists the products and gives the "Novo" button a menu that fixes the kind of product to be
 * created. Both menu entries set the type on the entity module and then call ActionNovoExecute, in
 * that order, so that the insert finds the type already chosen. SetDataSet makes the TIPO column
 * show descriptions in place of stored codes.
 */
#include "registers/ui/FormProdutoCon.h"

#include "data/QueryDataSet.h"
#include "forms/GridColumn.h"
#include "forms/GridTableView.h"
#include "forms/ui/EditItemImageComboBox.h"
#include "registers/ui/ProdutoModule.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Code in the TIPO field and the text shown for it: a row with "PA" reads "Passagem Aérea".
const std::pair<const char*, const char*> TiposProduto[] = {
    {"LV", "Locação de Veículos"}, {"DH", "Diárias de hospedagem"}, {"CM", "Cruzeiro"},
    {"PT", "Pacote Turístico"},    {"SV", "Seguro Viagem"},         {"CV", "Produto CVC"},
    {"OU", "Outros"},              {"PA", "Passagem Aérea"},        {"OP", "Operação Própria"},
};

} // namespace

TFormProdutoCon::TFormProdutoCon(QWidget* parent) : TFormBaseConsultaCadastro(parent)
{
    setWindowTitle(u"Produtos"_s);
    ActionNovoProduto = new QAction(u"Produto"_s, this);
    ActionNovoProduto->setToolTip(u"Novo Produto"_s);
    ActionNovaOperacaoPropria = new QAction(u"Operação Própria"_s, this);
    ActionNovaOperacaoPropria->setToolTip(u"Nova Operação Própria"_s);
    MenuNovo = new QMenu(this);
    MenuNovo->setToolTipsVisible(true);
    MenuNovo->addAction(ActionNovoProduto);
    MenuNovo->addAction(ActionNovaOperacaoPropria);
    dxBarButton1->setMenu(MenuNovo);
    // In this mode only the arrow opens the menu; a click on the button itself still triggers the
    // button's own action.
    dxBarButton1->setPopupMode(QToolButton::MenuButtonPopup);
    connect(ActionNovoProduto, &QAction::triggered, this, [this] { Executar([this] { NovoProduto(); }); });
    connect(ActionNovaOperacaoPropria, &QAction::triggered, this, [this] { Executar([this] { NovaOperacaoPropria(); }); });
}

void TFormProdutoCon::SetDataSet(TQueryDataSet* Value)
{
    TFormBaseConsultaCadastro::SetDataSet(Value);
    // Looked up after the base has taken the dataset. Without a grid view or a TIPO column the
    // list is left as it is.
    if (TGridColumn* tipo = GridView ? GridView->GetColumnByFieldName(u"TIPO"_s) : nullptr) {
        auto* item = new TEditItemImageComboBox(tipo);
        for (const auto& [codigo, descricao] : TiposProduto)
            item->AddItem(QString::fromLatin1(codigo), QString::fromUtf8(descricao));
        tipo->SetProperties(item);
    }
}

void TFormProdutoCon::NovoProduto()
{
    // Set even for the ordinary product, so that a type chosen in an earlier insert is not carried
    // over. With another kind of module the insert goes ahead without a type being set.
    if (auto* modulo = dynamic_cast<TProdutoModule*>(EntityModule()))
        modulo->SetTipoProduto(tpOutros);
    ActionNovoExecute();
}

void TFormProdutoCon::NovaOperacaoPropria()
{
    if (auto* modulo = dynamic_cast<TProdutoModule*>(EntityModule()))
        modulo->SetTipoProduto(tpOperacaoPropria);
    ActionNovoExecute();
}
