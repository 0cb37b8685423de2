/*
 * Extends an inherited person list with extra filters, which the user sets in the panel and which
 * become query conditions. The constructor builds the controls, and atualizarPeriodo shows the
 * period and day rows just when the current choice needs them. AdicionarCondicoes adds the base
 * conditions first, then takes the field from campoData and the cutoff from DataLimite and keeps
 * records dated before it. Combo positions are read as enum values, so the order of the items and
 * of the enums must stay the same.
 */
#include "registers/ui/PessoaConZinvo.h"

#include "data/Analytics.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "registers/PessoaDataClient.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

using namespace Qt::StringLiterals;

TFormPessoaConZinvo::TFormPessoaConZinvo(QWidget* parent) : TFormPessoaCon(parent)
{
    // Appended after the inherited types, so its position depends on how many the base form added;
    // it is stored instead of assumed.
    ComboTipo->addItem(u"Vendedor"_s);
    FIndiceVendedor = ComboTipo->count() - 1;

    ComboTipoData = new QComboBox;
    ComboTipoData->setObjectName(u"ComboTipoData"_s);
    ComboTipoData->addItems({TextoTodos(), u"Primeira venda"_s, u"Última venda"_s, u"Último embarque"_s,
                             u"Último retorno"_s, u"Última atualização tarefa"_s});
    ComboTipoData->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ComboPeriodo = new QComboBox;
    ComboPeriodo->setObjectName(u"ComboPeriodo"_s);
    ComboPeriodo->addItems({u"15 dias"_s, u"30 dias"_s, u"3 meses"_s, u"6 meses"_s, u"1 ano"_s, u"Personalizado"_s});
    ComboPeriodo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    SpinDias = new QSpinBox;
    SpinDias->setObjectName(u"SpinDias"_s);
    SpinDias->setRange(1, 36500);
    SpinDias->setValue(1);
    CheckSomentePagante = new QCheckBox(u"Somente pagante"_s);
    CheckSomentePagante->setObjectName(u"CheckSomentePagante"_s);

    AdicionarFiltro(ItemFiltro("LayoutItemTipoData", u"&Clientes com:"_s, ComboTipoData));
    LayoutItemPeriodo = ItemFiltro("LayoutItemPeriodo", u"&há mais de:"_s, ComboPeriodo);
    AdicionarFiltro(LayoutItemPeriodo);
    LayoutItemDias = new QWidget;
    LayoutItemDias->setObjectName(u"LayoutItemDias"_s);
    auto* dias = new QHBoxLayout(LayoutItemDias);
    dias->setContentsMargins(0, 0, 0, 0);
    dias->setSpacing(4);
    SpinDias->setParent(LayoutItemDias);
    dias->addWidget(SpinDias);
    dias->addWidget(new QLabel(u"dias"_s, LayoutItemDias));
    AdicionarFiltro(LayoutItemDias);
    AdicionarFiltro(CheckSomentePagante);
    // Run once by hand so that both dependent rows agree with the initial choices before any
    // signal arrives.
    atualizarPeriodo();

    connect(ComboTipoData, &QComboBox::currentIndexChanged, this, &TFormPessoaConZinvo::atualizarPeriodo);
    connect(ComboPeriodo, &QComboBox::currentIndexChanged, this, [this] {
        atualizarPeriodo();
        if (ComboPeriodo->currentIndex() == pePersonalizado)
            SpinDias->setFocus();
    });
}

void TFormPessoaConZinvo::atualizarPeriodo()
{
    // tdTodos is 0 and a combo without selection gives -1, so both count as no date filter.
    const bool comData = ComboTipoData->currentIndex() > tdTodos;
    LayoutItemPeriodo->setVisible(comData);
    LayoutItemDias->setVisible(comData && ComboPeriodo->currentIndex() == pePersonalizado);
}

void TFormPessoaConZinvo::LimparFiltros()
{
    TFormPessoaCon::LimparFiltros();
    ComboTipoData->setCurrentIndex(tdTodos);
    ComboPeriodo->setCurrentIndex(pe15Dias);
    SpinDias->setValue(1);
    CheckSomentePagante->setChecked(false);
}

QDateTime TFormPessoaConZinvo::DataLimite(const QDateTime& Agora) const
{
    switch (ComboPeriodo->currentIndex()) {
    // 15 days as 360 hours. The month choices step by calendar instead: 31 May less three months
    // lands on the last day of February.
    case pe15Dias: return Agora.addSecs(-360 * 3600);
    case pe30Dias: return Agora.addMonths(-1);
    case pe3Meses: return Agora.addMonths(-3);
    case pe6Meses: return Agora.addMonths(-6);
    case pe1Ano: return Agora.addMonths(-12);
    // 36500 days is 3,153,600,000 seconds, more than a 32-bit int holds, so the value is widened
    // before multiplying.
    case pePersonalizado: return Agora.addSecs(-qint64(SpinDias->value()) * 24 * 3600);
    default: return {};
    }
}

TField* TFormPessoaConZinvo::campoData() const
{
    TDmPessoaClient* p = Pessoa();
    if (!p)
        return nullptr;
    switch (ComboTipoData->currentIndex()) {
    case tdPrimeiraVenda: return p->DATA_PRIMEIRA_VENDA;
    case tdUltimaVenda: return p->DATA_ULTIMA_VENDA;
    case tdUltimoEmbarque: return p->DATA_ULTIMO_EMBARQUE;
    case tdUltimoRetorno: return p->DATA_ULTIMO_RETORNO;
    case tdUltimaTarefa: return p->DATA_ULTIMA_ATUALIZACAO_TAREFA;
    default: return nullptr;
    }
}

void TFormPessoaConZinvo::AdicionarCondicoes()
{
    TFormPessoaCon::AdicionarCondicoes();
    TDmPessoaClient* p = Pessoa();
    if (!p)
        return;
    TQueryDataSet& ds = *p->cdsPessoa;
    if (ComboTipo->currentIndex() == FIndiceVendedor) {
        // Grouped so that both tests act as one unit beside the base conditions.
        ds.StartGroupConditions();
        ds.AddCondition(p->PESSOA_VENDEDOR_ID, qcIsNotNull);
        ds.AddCondition(p->PESSOA_VENDEDOR_ATIVO, qcEqual, true);
        ds.EndGroupConditions();
    }
    // A date kind without a period has no limit: no condition.
    if (TField* campo = campoData()) {
        const QDateTime agora = QDateTime::currentDateTime();
        const QDateTime limite = DataLimite(agora);
        if (limite.isValid()) {
            // A date-only field is compared without time of day: with a limit of 10 May, 9 May is
            // kept and 10 May is left out.
            if (campo->DataType() == TFieldType::ftDate)
                ds.AddCondition(campo, qcLess, limite.date());
            else
                ds.AddCondition(campo, qcLess, limite);
            // Reports the real distance in days: three months back from 31 May gives 92.
            GetAnalytics().TrackEvent(u"Clientes Com"_s, ComboTipoData->currentText(),
                                      1, u"Mais de %1 dias"_s.arg(limite.date().daysTo(agora.date())));
        }
    }
    if (CheckSomentePagante->isChecked()) {
        // Paying means having both a first and a last sale date.
        ds.AddCondition(p->DATA_PRIMEIRA_VENDA, qcIsNotNull);
        ds.AddCondition(p->DATA_ULTIMA_VENDA, qcIsNotNull);
    }
}
