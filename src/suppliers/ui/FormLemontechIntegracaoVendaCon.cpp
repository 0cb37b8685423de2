/*
 * Offers two searches in one row, by sale day or by request number, and a combo decides which
 * editor shows. Changing the kind resets the paging but queries nothing; the search button
 * triggers the inherited query action, and Consultar hands the number to the module before the
 * base class queries. The kind is restored in DoAfterShow and stored in AoConfirmar, so a
 * cancelled screen leaves the stored one as it was.
 */
#include "suppliers/ui/FormLemontechIntegracaoVendaCon.h"

#include "data/ParamManager.h"
#include "data/StringUtils.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/Grid.h"
#include "suppliers/DmLemontechIntegracao.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// A caption beside its editor, shown or hidden as one item.
QWidget* itemLemontech(QWidget* Pai, const QString& Nome, const QString& Titulo, QWidget* Editor)
{
    // Setting the parent moves the editor out of its previous container, so hiding the item hides
    // caption and editor together.
    auto* item = new QWidget(Pai);
    item->setObjectName(Nome);
    auto* l = new QHBoxLayout(item);
    l->setContentsMargins(0, 0, 0, 0);
    auto* rotulo = new QLabel(Titulo, item);
    rotulo->setBuddy(Editor);
    Editor->setParent(item);
    l->addWidget(rotulo);
    l->addWidget(Editor, 1);
    return item;
}

} // namespace

TFormLemontechIntegracaoVendaCon::TFormLemontechIntegracaoVendaCon(QWidget* parent)
    : TFormBaseIntegracaoPaginadaVendaCon(parent)
{
    setObjectName(u"FormLemontechIntegracaoVendaCon"_s);
    // The captions of the inherited paging actions say 50 in their text, so this size has to agree
    // with them.
    setQuantidadeRegistros(50);
    QWidget* area = TabDetalhes();
    QFormLayout* layout = LayoutDetalhes();

    // The day leaves the period row for the search row.
    const QFormLayout::TakeRowResult periodo = layout->takeRow(EditData());
    // Deleting the items taken from the layout does not delete their widgets: the date editor
    // lives on and is placed in the new row below.
    delete periodo.labelItem;
    delete periodo.fieldItem;
    LayoutItemConsultaVendas()->hide();

    FButtonConsultar = new QPushButton(u"Pesquisar"_s, area);
    FButtonConsultar->setObjectName(u"ButtonConsultar"_s);
    FButtonConsultar->setAutoDefault(false);
    connect(FButtonConsultar, &QPushButton::clicked, ActionConsultar(), &QAction::trigger);
    FEditNumeroSV = new QLineEdit(area);
    FEditNumeroSV->setObjectName(u"EditNumeroSV"_s);
    FEditNumeroSV->installEventFilter(this);
    FComboPesquisa = new QComboBox(area);
    FComboPesquisa->setObjectName(u"ComboPesquisa"_s);
    // The order must match PesquisaDataVenda (0) and PesquisaNumeroSV (1), because the index is
    // compared with them and stored as the setting.
    FComboPesquisa->addItems({u"Data venda"_s, u"Número SV"_s});
    FComboPesquisa->installEventFilter(this);

    auto* linha = new QWidget(area);
    linha->setObjectName(u"LayoutGroupPesquisa"_s);
    auto* l = new QHBoxLayout(linha);
    l->setContentsMargins(0, 0, 0, 0);
    FLayoutItemData = itemLemontech(linha, u"LayoutItemData"_s, u"Pesquisar:"_s, EditData());
    FLayoutItemNumeroSV = itemLemontech(linha, u"LayoutItemNumeroSV"_s, u"Pesquisar:"_s, FEditNumeroSV);
    QWidget* itemEm = itemLemontech(linha, u"LayoutItemPesquisa"_s, u"em:"_s, FComboPesquisa);
    FButtonConsultar->setParent(linha);
    l->addWidget(FLayoutItemData, 1);
    l->addWidget(FLayoutItemNumeroSV, 1);
    l->addWidget(itemEm);
    l->addWidget(FButtonConsultar);
    // The combo starts at its first entry, the sale day, so the number editor starts hidden.
    FLayoutItemNumeroSV->hide();
    layout->insertRow(0, linha);

    // Connected only after the entries are added, since filling an empty combo already changes its
    // index.
    connect(FComboPesquisa, &QComboBox::currentIndexChanged, this, [this] { AtualizarModoPesquisa(); });
    // Tab follows the row from left to right and then enters the grid; creation order would put
    // the button before the editors.
    setTabOrder(EditData(), FEditNumeroSV);
    setTabOrder(FEditNumeroSV, FComboPesquisa);
    setTabOrder(FComboPesquisa, FButtonConsultar);
    setTabOrder(FButtonConsultar, Grid());
}

TFormLemontechIntegracaoVendaCon::~TFormLemontechIntegracaoVendaCon() = default;

// Looked up at each use, so another manager has to be set before DoAfterShow to affect the
// restored kind.
TParamManager& TFormLemontechIntegracaoVendaCon::params() const { return FParams ? *FParams : GetParamManager(); }

// Reads the item's own hidden flag; isVisible would also be false while the whole form is not on
// screen.
bool TFormLemontechIntegracaoVendaCon::LayoutItemDataVisivel() const { return !FLayoutItemData->isHidden(); }

bool TFormLemontechIntegracaoVendaCon::LayoutItemNumeroSVVisivel() const { return !FLayoutItemNumeroSV->isHidden(); }

bool TFormLemontechIntegracaoVendaCon::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FEditNumeroSV || watched == FComboPesquisa) {
        if (event->type() == QEvent::FocusIn)
            CampoFiltroEnter();
        else if (event->type() == QEvent::FocusOut)
            CampoFiltroExit();
    }
    return TFormBaseIntegracaoPaginadaVendaCon::eventFilter(watched, event);
}

// Brings paging and editors in line with the combo. A new kind starts again at record 1, and the
// next button works only for the day search. Going back to the day clears the number, so Consultar
// does not send a leftover one. The module may still be missing at this point.
void TFormLemontechIntegracaoVendaCon::AtualizarModoPesquisa()
{
    if (DataModule())
        DataModule()->Pagina = 1;
    ButtonAnterior()->setEnabled(false);
    const bool porData = FComboPesquisa->currentIndex() == PesquisaDataVenda;
    if (porData)
        FEditNumeroSV->clear();
    ButtonProxima()->setEnabled(porData);
    FLayoutItemNumeroSV->setHidden(porData);
    FLayoutItemData->setHidden(!porData);
}

void TFormLemontechIntegracaoVendaCon::DoAfterShow()
{
    TParamManager& p = params();
    if (!p.HasParam(ParametroPesquisaSelecionada))
        p.RegisterParam(ParametroPesquisaSelecionada, 0, TParamSystemScope::ssUser,
                        p.HasRemoteParams() ? TParamPersistenceScope::psRemote : TParamPersistenceScope::psLocal);
    // Keeps a stored value within the two kinds: 7 becomes 1 and -3 becomes 0.
    const int indice = qBound(PesquisaDataVenda, p.GetParamValue(ParametroPesquisaSelecionada).toInt(), PesquisaNumeroSV);
    {
        // The signal would not fire if the index stayed the same, so it is blocked and the update
        // is called once, directly, in either case.
        const QSignalBlocker bloqueio(FComboPesquisa);
        FComboPesquisa->setCurrentIndex(indice);
    }
    AtualizarModoPesquisa();
    TFormBaseIntegracaoPaginadaVendaCon::DoAfterShow();
}

void TFormLemontechIntegracaoVendaCon::Consultar()
{
    bool cabe = false;
    // Text that is empty or too large for an int leaves cabe false and sends 0: 12345 goes through
    // as it is, while 3000000000 does not fit.
    const int numero = TStringUtils::SomenteNumeros(FEditNumeroSV->text()).toInt(&cabe);
    if (auto* dm = qobject_cast<TDmLemontechIntegracao*>(DataModule()))
        dm->NumeroSV = cabe && numero > 0 ? numero : 0;
    TFormBaseIntegracaoPaginadaVendaCon::Consultar();
}

void TFormLemontechIntegracaoVendaCon::AoConfirmar()
{
    // The base class goes first, so an exception there leaves the stored kind unchanged.
    TFormBaseIntegracaoPaginadaVendaCon::AoConfirmar();
    params().SetParamValue(ParametroPesquisaSelecionada, FComboPesquisa->currentIndex());
}

void TFormLemontechIntegracaoVendaCon::CampoFiltroEnter()
{
    TFormBaseIntegracaoPaginadaVendaCon::CampoFiltroEnter();
    // Enter searches while a filter field has the focus; CampoFiltroExit takes this back.
    FButtonConsultar->setDefault(true);
}

void TFormLemontechIntegracaoVendaCon::CampoFiltroExit()
{
    TFormBaseIntegracaoPaginadaVendaCon::CampoFiltroExit();
    FButtonConsultar->setDefault(false);
}

void TFormLemontechIntegracaoVendaCon::FocarFiltro()
{
    // The number search returns even when its editor can't take the focus yet, so the base class
    // never handles focus in this mode.
    if (FComboPesquisa->currentIndex() == PesquisaNumeroSV) {
        if (FEditNumeroSV->isVisible())
            FEditNumeroSV->setFocus();
        return;
    }
    TFormBaseIntegracaoPaginadaVendaCon::FocarFiltro();
}

void TFormLemontechIntegracaoVendaCon::ValidarData()
{
    // In the number search the day is hidden and plays no part, so its check is skipped.
    if (FComboPesquisa->currentIndex() == PesquisaDataVenda)
        TFormBaseIntegracaoPaginadaVendaCon::ValidarData();
}
