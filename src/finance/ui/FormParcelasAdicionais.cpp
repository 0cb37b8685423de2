/*
 * Collects a quantity, a periodicity and a due-date option, and hands them to the caller through a
 * dataset instead of saving a record. The constructor builds the controls and puts Confirmar in
 * place of the inherited OK handling. Confirmar validates, empties the dataset and posts a single
 * row; the dialog then closes with mrOk. The dataset is held by reference, so it must outlive the
 * form.
 */
#include "finance/ui/FormParcelasAdicionais.h"

#include "data/ValidationError.h"
#include "forms/ui/ConfiguradorLabelLink.h"
#include "forms/ui/DmRepositorioDx.h"
#include "forms/ui/EditItemComboBox.h"
#include "forms/ui/TratamentoExcecao.h"
#include "platform/ClientDataSet.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {
// A position in the periodicity list, so it depends on the order of the repository's items.
// Confirmar stores the same kind of index.
constexpr int fpaMensal = 2;
}

TFormParcelasAdicionais::TFormParcelasAdicionais(QWidget* parent, TClientDataSet& Parcelas)
    : TFormBaseEditDx(parent), FParcelas(Parcelas)
{
    setObjectName(u"FormParcelasAdicionais"_s);
    setWindowTitle(u"Parcelas Adicionais"_s);
    SetMostrarExcluirRestaurar(false);
    if (cxPageControl())
        cxPageControl()->tabBar()->hide();
    QWidget* area = dxLayoutControlDetalhes();
    FQuantidade = new QSpinBox(area);
    FQuantidade->setObjectName(u"EditQuantidade"_s);
    // Zero is accepted here so the dialog can open with nothing requested; ValidarEntradas refuses
    // it on OK.
    FQuantidade->setMinimum(0);
    FQuantidade->setMaximum(999);
    FQuantidade->setMaximumWidth(90);
    FPeriodicidade = new QComboBox(area);
    FPeriodicidade->setObjectName(u"ComboPeriodicidade"_s);
    FPeriodicidade->addItems(TDmRepositorioDx::Instance().cxEditRepositoryComboBoxItemPeriodicidade->Items());
    FPeriodicidade->setCurrentIndex(fpaMensal);
    FUsarDataVencimento = new QCheckBox(u"Usar data de vencimento como data de emissão"_s, area);
    FUsarDataVencimento->setObjectName(u"CheckUsarDataVencimento"_s);
    LayoutDetalhes()->addRow(u"Quantidade:"_s, FQuantidade);
    LayoutDetalhes()->addRow(u"Periodicidade:"_s, FPeriodicidade);
    LayoutDetalhes()->addRow(QString(), FUsarDataVencimento);
    // What OK makes: new entries beside this one, each of the same value.
    FExplicacao = new QLabel(area);
    FExplicacao->setObjectName(u"LabelExplicacao"_s);
    FExplicacao->setWordWrap(true);
    LayoutDetalhes()->addRow(QString(), FExplicacao);
    // The total includes the entry itself: a quantity of 3 announces 3 new entries and 4
    // instalments in all.
    const auto explicar = [this] {
        const int n = FQuantidade->value();
        FExplicacao->setText(n <= 0 ? u"Cada parcela adicional é um novo lançamento com o mesmo valor deste."_s
                                    : u"Serão criados %1 novo(s) lançamento(s), cada um com o mesmo valor deste: "
                                      u"%2 parcelas ao todo."_s.arg(n).arg(n + 1));
    };
    connect(FQuantidade, &QSpinBox::valueChanged, this, explicar);
    // valueChanged fires only on a change, so the first text has to be set by hand.
    explicar();
    FAjuda = new QLabel(this);
    FAjuda->setObjectName(u"LabelAjuda"_s);
    TConfiguradorLabelLink::ConfigurarAjuda(FAjuda, AjudaURI(), u"Como gerar parcelas?"_s);
    LayoutGroupFooter()->insertWidget(0, FAjuda);
    // The request is no record of the server: OK checks it and writes the row itself.
    disconnect(ActionOk(), nullptr, this, nullptr);
    // The disconnect must come before this connect, because it drops every connection from the
    // action to this form, the new one included. mrOk is set only if ExecutarTratandoExcecao
    // returns true; otherwise the dialog stays open.
    connect(ActionOk(), &QAction::triggered, this, [this] {
        if (ExecutarTratandoExcecao(this, [this] { Confirmar(); }))
            SetModalResult(mrOk);
    });
    resize(380, 220);
}

bool TFormParcelasAdicionais::Novo(TClientDataSet& Parcelas, QWidget* parent)
{
    TFormParcelasAdicionais form(parent, Parcelas);
    return form.ShowModal() == mrOk;
}

void TFormParcelasAdicionais::showEvent(QShowEvent* event)
{
    TFormBaseEditDx::showEvent(event);
    // A periodicity chosen through ComboPeriodicidade() before the form shows is overwritten here.
    FPeriodicidade->setCurrentIndex(fpaMensal);
}

void TFormParcelasAdicionais::ValidarEntradas()
{
    if (FQuantidade->value() <= 0)
        throw EValidationError(u"Informe a quantidade de parcelas."_s);
}

void TFormParcelasAdicionais::Confirmar()
{
    // Checked before the dataset is touched, so a refused quantity leaves an earlier request as it
    // was.
    ValidarEntradas();
    if (!FParcelas.Active())
        FParcelas.CreateDataSet();
    // One request at most: a new one takes the place of the last.
    while (!FParcelas.IsEmpty()) {
        FParcelas.First();
        FParcelas.Delete();
    }
    FParcelas.Append();
    FParcelas.FieldByName(u"QUANTIDADE"_s).setAsInteger(FQuantidade->value());
    // The list index is stored, not the text, so whoever reads the row must use the same item
    // order.
    FParcelas.FieldByName(u"PERIODICIDADE"_s).setAsInteger(FPeriodicidade->currentIndex());
    FParcelas.FieldByName(u"USARDATAVENCIMENTO"_s).setAsBoolean(FUsarDataVencimento->isChecked());
    FParcelas.Post();
}
