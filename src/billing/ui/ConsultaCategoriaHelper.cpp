/*
 * Builds the date-kind and situation filters of the finance reports and keeps the two consistent.
 * The combos are created and filled here; after a change of date kind, the visibility method
 * forces or frees the situation, and the validation method rejects the one contradictory pair.
 * Both rules compare the stored codes, so a renamed code must change in the lists and in the rules
 * together.
 */
#include "billing/ui/ConsultaCategoriaHelper.h"

#include "data/ValidationError.h"
#include "forms/ui/ImageComboBox.h"

#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// Expects a combo that is already configured: the callers do that first, and one of them puts its
// "[ Todas ]" row in before these four. The row count is adjusted last so that it covers that
// extra row too.
void datasFinanceiro(TImageComboBox* Combo)
{
    TConfiguradorImageComboBox::Adicionar(Combo, u"EMISSAO"_s, u"Emissão"_s);
    TConfiguradorImageComboBox::Adicionar(Combo, u"VENCIMENTO"_s, u"Vencimento"_s);
    TConfiguradorImageComboBox::Adicionar(Combo, u"LIQUIDACAO"_s, u"Liquidação"_s);
    TConfiguradorImageComboBox::Adicionar(Combo, u"MOVIMENTACAO"_s, u"Movimentação"_s);
    TConfiguradorImageComboBox::AjustarQuantidadeLinhas(Combo);
}

} // namespace

void TComboPesquisaDataDeFinanceiro::Configurar(TImageComboBox* Combo)
{
    TConfiguradorImageComboBox::Configurar(Combo);
    datasFinanceiro(Combo);
}

void TComboPesquisaDataDeFinanceiroTodas::Configurar(TImageComboBox* Combo)
{
    TConfiguradorImageComboBox::Configurar(Combo);
    TConfiguradorImageComboBox::Adicionar(Combo, u"TODAS"_s, u"[ Todas ]"_s);
    datasFinanceiro(Combo);
}

void TComboPesquisaSituacaoTodas::Configurar(TImageComboBox* Combo)
{
    TConfiguradorImageComboBox::Configurar(Combo);
    TConfiguradorImageComboBox::Adicionar(Combo, QString(), u"[ Todas ]"_s);
    TConfiguradorImageComboBox::Adicionar(Combo, u"A"_s, u"Em Aberto"_s);
    TConfiguradorImageComboBox::Adicionar(Combo, u"L"_s, u"Liquidado"_s);
    TConfiguradorImageComboBox::AjustarQuantidadeLinhas(Combo);
}

void TConsultaCategoriaHelper::ConfigurarVisibilidadeFiltrosData(TImageComboBox* ComboDataDe, TImageComboBox* ComboSituacao,
                                                                 QWidget* LayoutItemSituacao)
{
    const QString data = ComboDataDe->Value().toString();
    // The value is set as well as hidden, because a search still reads the combo: with "A" left
    // behind the hidden item, the filters would contradict each other.
    if (data == u"LIQUIDACAO"_s || data == u"MOVIMENTACAO"_s) {
        ComboSituacao->setValue(u"L"_s);
        LayoutItemSituacao->setVisible(false);
        return;
    }
    // From "LIQUIDACAO" to "EMISSAO" the item was hidden, so the forced "L" is dropped; from
    // "EMISSAO" to "VENCIMENTO" it was not, and the user's choice stays. isHidden is true only for
    // an explicit hide, whereas isVisible would also be false while the window is not yet shown.
    if (LayoutItemSituacao->isHidden())
        ComboSituacao->setValue(QString());
    LayoutItemSituacao->setVisible(true);
}

TImageComboBox* TConsultaCategoriaHelper::NovoComboDataDe(bool Todas)
{
    // Created without a parent: the caller must put it in a layout or otherwise take ownership.
    auto* combo = new TImageComboBox;
    combo->setObjectName(u"ComboDataDe"_s);
    if (Todas)
        TComboPesquisaDataDeFinanceiroTodas::Configurar(combo);
    else
        TComboPesquisaDataDeFinanceiro::Configurar(combo);
    return combo;
}

TImageComboBox* TConsultaCategoriaHelper::NovoComboSituacao()
{
    auto* combo = new TImageComboBox;
    combo->setObjectName(u"ComboSituacao"_s);
    TComboPesquisaSituacaoTodas::Configurar(combo);
    return combo;
}

void TConsultaCategoriaHelper::ValidarSituacao(const QString& DataDe, const QString& Situacao, QObject* ComboSituacao)
{
    // Just "A" is refused; "L" and the empty "[ Todas ]" pass with these dates.
    if ((DataDe == u"LIQUIDACAO"_s || DataDe == u"MOVIMENTACAO"_s) && Situacao == u"A"_s)
        throw EValidationError(u"Não é possível utilizar a situação em aberto para datas de liquidação ou movimentação."_s,
                               ComboSituacao);
}
