/*
 * Edits the taxation kind, the service code and the Simples Nacional joining date of the
 * Generativa cities. Values travel between the parameter manager and the widgets in
 * LerParametros() and GravarParametros(), the code passing through one mask both ways. The date
 * row comes and goes with the taxation kind: mostrarDataAdesao() decides it from the current
 * choice and from FDataArmazenada, which loading sets.
 */
#include "nfse/ui/FrameNFEGenerativaConfig.h"

#include "data/ParamManager.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/EditItemMascara.h"
#include "forms/ui/ImageComboBox.h"
#include "nfse/providers/Generativa.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Shared by the edit's setup, the loading and the saving: all three must use the same mask, or the
// text shown and the value kept would stop matching.
const QString mascaraServicoGenerativa = u"99.99;1;_"_s;

} // namespace

TFrameNFEGenerativaConfig::TFrameNFEGenerativaConfig(QWidget* owner) : TFrameBaseConfig(owner)
{
    setObjectName(u"FrameNFEGenerativaConfig"_s);
    auto* form = new QFormLayout;
    dxLayoutControlGeral()->addLayout(form);
    dxLayoutControlGeral()->addStretch();
    ComboTributacao = new TImageComboBox(this);
    ComboTributacao->setObjectName(u"ComboTributacao"_s);
    TConfiguradorImageComboBox::Configurar(ComboTributacao);
    const std::pair<const char16_t*, const char16_t*> tipos[] = {
        {u"1", u"1 - Tributado"},       {u"2", u"2 - Isenção/Imunidade"}, {u"3", u"3 - Suspenção"},
        {u"4", u"4 - Simples Nacional"}, {u"5", u"5 - ISS Fixo"},          {u"6", u"6 - Isenção Parcial"}};
    for (const auto& [valor, descricao] : tipos)
        TConfiguradorImageComboBox::Adicionar(ComboTributacao, QString::fromUtf16(valor), QString::fromUtf16(descricao));
    // Filling and clearing the list come before the signal is connected, so mostrarDataAdesao()
    // cannot run while the label and the date edit are still null.
    ComboTributacao->setCurrentIndex(-1);
    EditCodigoServico = new QLineEdit(this);
    EditCodigoServico->setObjectName(u"EditCodigoServico"_s);
    TEditItemMascara(mascaraServicoGenerativa).Aplicar(EditCodigoServico);
    EditDataAdesao = new TDateEditNulo(this);
    EditDataAdesao->setObjectName(u"EditDataAdesao"_s);
    LabelDataAdesao = new QLabel(u"Data Adesão Simples Nacional:"_s, this);
    form->addRow(u"Tipo de Tributação:"_s, ComboTributacao);
    form->addRow(u"Código de Serviço:"_s, EditCodigoServico);
    form->addRow(LabelDataAdesao, EditDataAdesao);
    // The date is asked of the Simples Nacional: choosing it must leave a way to give the date.
    connect(ComboTributacao, &QComboBox::currentIndexChanged, this, [this] { mostrarDataAdesao(); });
}

// With nothing stored, choosing "4" shows the row and going back to "1" hides it. With a stored
// date the row stays in view for every kind, so the date can still be seen and changed.
void TFrameNFEGenerativaConfig::mostrarDataAdesao()
{
    const bool simples = ComboTributacao->Value().toString() == u"4"_s;
    LabelDataAdesao->setVisible(FDataArmazenada || simples);
    EditDataAdesao->setVisible(FDataArmazenada || simples);
}

void TFrameNFEGenerativaConfig::LerParametros()
{
    TFrameBaseConfig::LerParametros();
    TParamManager& p = GetParamManager();
    ComboTributacao->setValue(p.ValorOuPadrao(u"NFETributacao"_s, QString()).toString());
    EditCodigoServico->setText(
        TEditItemMascara(mascaraServicoGenerativa).TextoDoValor(p.ValorOuPadrao(u"NFECodigoServico"_s, QString()).toString()));
    const QVariant adesao = p.ValorOuPadrao(u"NFEDataAdesaoSimplesNacional"_s, QString());
    // Judged by the stored text, not by the converted date: a text that gives no valid date still
    // keeps the row in view.
    FDataArmazenada = !adesao.toString().trimmed().isEmpty();
    EditDataAdesao->setData(TNFEBaseExportacaoGenerativa::DataAdesao(adesao));
    // Needed even though the combo's signal is connected: a change signalled by setValue() above
    // would have used the old flag, and an unchanged index signals nothing.
    mostrarDataAdesao();
}

void TFrameNFEGenerativaConfig::GravarParametros()
{
    TFrameBaseConfig::GravarParametros();
    TParamManager& p = GetParamManager();
    p.SetParamValue(u"NFETributacao"_s, ComboTributacao->Value().isValid() ? ComboTributacao->Value().toString() : QString());
    p.SetParamValue(u"NFECodigoServico"_s,
                    TEditItemMascara(mascaraServicoGenerativa).ValorDoTexto(EditCodigoServico->text()).trimmed());
    // confirmar() has to stay ahead of data(), so that the date saved is the one that stands after
    // it.
    EditDataAdesao->confirmar();
    const QDate adesao = EditDataAdesao->data();
    // Saved as ISO text (yyyy-MM-dd), or empty without a valid date, whether or not the row is
    // visible.
    p.SetParamValue(u"NFEDataAdesaoSimplesNacional"_s, adesao.isValid() ? adesao.toString(Qt::ISODate) : QString());
}
