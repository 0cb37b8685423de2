/*
 * Works out which documents a sale can give, offers them as check boxes and returns the ticked
 * ones in print order. The constructor asks the sale for its payments and payers and passes each
 * candidate to AdicionarImpressao, which drops the kinds not asked for. Each box is tied to its
 * entry in FImpressoes by its object name. CarregarImpressoes is the way in and runs the dialog
 * unless there is exactly one candidate.
 */
#include "payments/ui/VendaImpressaoMultiplaForm.h"

#include "sales/BaseVendaDataClient.h"
#include "sales/VendaConsts.h"
#include "sales/VendaFinanceiroClienteDataClient.h"

#include <QCheckBox>
#include <QPushButton>
#include <QFormLayout>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

TImpressao TImpressao::Create(TTipoImpressao ATipo, const QString& APagamentoID, const QString& APaganteID)
{
    return {ATipo, APagamentoID, APaganteID, OrdemImpressao(ATipo)};
}

// A lower number prints earlier. Both debit authorisations share 2, so the stable sort in
// Selecionadas leaves them in the order offered.
int TImpressao::OrdemImpressao(TTipoImpressao Tipo)
{
    switch (Tipo) {
    case TTipoImpressao::tiReciboComContrato: return 0;
    case TTipoImpressao::tiRecibo: return 1;
    case TTipoImpressao::tiAutorizacaoDebito:
    case TTipoImpressao::tiAutorizacaoDebitoCVC: return 2;
    case TTipoImpressao::tiNotaDebito: return 3;
    case TTipoImpressao::tiBoleto: return 4;
    case TTipoImpressao::tiCarne: return 5;
    case TTipoImpressao::tiVoucher: return 6;
    case TTipoImpressao::tiVenda: return 7;
    case TTipoImpressao::tiVendaDetalhada: return 8;
    case TTipoImpressao::tiTodas: break;
    }
    return 0;
}

TFormVendaImpresssoMultipla::TFormVendaImpresssoMultipla(TDmBaseVendaClient& Venda, TTipoImpressao TipoImpressao,
                                                         QWidget* parent)
    : TFormBaseDialog(parent), FVenda(Venda), FTiposImpressao(TipoImpressao)
{
    setWindowTitle(u"Impressão Múltipla"_s);
    setObjectName(u"FormVendaImpresssoMultipla"_s);
    ButtonOK()->setText(u"Imprimir"_s);
    FDetalhes = new QWidget(TabDetalhes());
    FDetalhes->setObjectName(u"dxLayoutControlDetalhes"_s);
    FGrupo = new QVBoxLayout(FDetalhes);
    LayoutDetalhes()->addRow(FDetalhes);

    // Two loops, so that the plain authorisations come before the CVC ones: payments A and B are
    // offered as A, B, CVC A, CVC B.
    if (FVenda.ExistePagamentoCartao()) {
        const auto pagamentos = FVenda.PagamentosAutorizacaoDebito();
        for (const auto& p : pagamentos)
            AdicionarImpressao(TTipoImpressao::tiAutorizacaoDebito, u"Autorização de Débito: %1"_s.arg(p.Descricao),
                               QString(), p.ID);
        for (const auto& p : pagamentos)
            AdicionarImpressao(TTipoImpressao::tiAutorizacaoDebitoCVC,
                               u"Autorização de Débito CVC: %1"_s.arg(p.Descricao), QString(), p.ID);
    }
    TDmVendaFinanceiroCliente& cliente = *FVenda.PagamentosCliente();
    if (!cliente.BoletoIDs().isEmpty()) {
        AdicionarImpressao(TTipoImpressao::tiBoleto, u"Boleto"_s);
        AdicionarImpressao(TTipoImpressao::tiCarne, u"Carnê"_s);
    }
    if (cliente.ExistePagamentoFaturar())
        AdicionarImpressao(TTipoImpressao::tiNotaDebito, u"Nota de Débito"_s);
    // Two payers give four entries, offered payer by payer. Printing reorders them: the receipts
    // with contract of both payers come first (0), then the plain receipts (1).
    for (const TInformacoesPessoa& p : FVenda.Pagantes()) {
        AdicionarImpressao(TTipoImpressao::tiRecibo, u"%1 - Pagante: %2"_s.arg(u"Recibo"_s, p.Nome), p.ID);
        AdicionarImpressao(TTipoImpressao::tiReciboComContrato,
                           u"%1 - Pagante: %2"_s.arg(u"Recibo com Contrato"_s, p.Nome), p.ID);
    }
    // These three are candidates for every sale, so a request for tiTodas has at least three
    // entries and shows the dialog. Whether a voucher can really be given is checked later, when
    // it is prepared.
    AdicionarImpressao(TTipoImpressao::tiVenda, u"Venda"_s);
    AdicionarImpressao(TTipoImpressao::tiVendaDetalhada, u"Venda Detalhada"_s);
    AdicionarImpressao(TTipoImpressao::tiVoucher, u"Voucher"_s);
}

TFormVendaImpresssoMultipla::~TFormVendaImpresssoMultipla() = default;

void TFormVendaImpresssoMultipla::AdicionarImpressao(TTipoImpressao Tipo, const QString& Texto, const QString& PaganteID,
                                                     const QString& PagamentoID)
{
    // The kind asked for is applied here alone; the constructor offers its candidates without
    // looking at it.
    if (FTiposImpressao != TTipoImpressao::tiTodas && FTiposImpressao != Tipo)
        return;
    auto* item = new QCheckBox(FDetalhes);
    // "&" in a payer's name is shown, not taken as an accelerator.
    item->setText(QString(Texto).replace(u"&"_s, u"&&"_s));
    item->setChecked(false);
    // The name is the key into FImpressoes, so it must be unique. Entries are not removed, so size
    // plus one does not repeat: the first is Item001, the twelfth Item012.
    const QString nome = u"Item%1"_s.arg(FImpressoes.size() + 1, 3, 10, QLatin1Char('0'));
    item->setObjectName(nome);
    FGrupo->addWidget(item);
    // Create takes the payment id before the payer id, the reverse of this method's parameters.
    // Both are strings, so a swap would compile.
    FImpressoes.insert(nome, TImpressao::Create(Tipo, PagamentoID, PaganteID));
}

QList<QCheckBox*> TFormVendaImpresssoMultipla::Itens() const
{
    QList<QCheckBox*> r;
    // Read from the layout, which keeps the order of adding; the map is sorted by name instead.
    for (int i = 0; i < FGrupo->count(); ++i)
        if (auto* c = qobject_cast<QCheckBox*>(FGrupo->itemAt(i)->widget()))
            r << c;
    return r;
}

std::vector<TImpressao> TFormVendaImpresssoMultipla::Selecionadas() const
{
    std::vector<TImpressao> r;
    for (QCheckBox* c : Itens())
        if (c->isChecked())
            r.push_back(FImpressoes.value(c->objectName()));
    // Stable, so entries with the same Index, such as the receipts of several payers, stay in the
    // order offered.
    std::stable_sort(r.begin(), r.end(), [](const TImpressao& a, const TImpressao& b) { return a.Index < b.Index; });
    return r;
}

void TFormVendaImpresssoMultipla::showEvent(QShowEvent* event)
{
    TFormBaseDialog::showEvent(event);
    AjustarTamanhoAoLayout(FDetalhes);
}

std::vector<TImpressao> TFormVendaImpresssoMultipla::CarregarImpressoes(TDmBaseVendaClient& Venda,
                                                                       TTipoImpressao TipoImpressao)
{
    TFormVendaImpresssoMultipla form(Venda, TipoImpressao);
    // A single candidate is returned without being ticked. With none the dialog still runs, and
    // accepting it gives an empty list.
    if (form.FImpressoes.size() == 1)
        return {form.FImpressoes.first()};
    const int r = OnExecutar ? OnExecutar(form) : form.exec();
    if (r != QDialog::Accepted)
        return {};
    return form.Selecionadas();
}
