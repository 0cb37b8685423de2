/*
 * Lays out pages of category pickers and keeps each one tied to a parameter name. The derived
 * constructors call Adicionar once per setting, which records the parameter, its error text and
 * its picker in FSeletores. Loading, saving and validating then walk that list, so a new setting
 * needs only another Adicionar call.
 */
#include "sales/ui/FrameConfigCategorias.h"

#include "data/ParamManager.h"
#include "data/ValidationError.h"
#include "finance/ui/FrameCategoriaSelecao.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString Receita = u"R"_s;
const QString Despesa = u"D"_s;

} // namespace

TFrameConfigCategorias::TFrameConfigCategorias(const QString& TituloGrupo, QWidget* owner) : TFrameBaseConfig(owner)
{
    auto* grupo = new QGroupBox(TituloGrupo, this);
    grupo->setObjectName(u"GroupCategorias"_s);
    auto* layout = new QVBoxLayout(grupo);
    // Created without a parent; addLayout below attaches it to the group, which makes parentWidget
    // in Adicionar return the group.
    FLayoutCategorias = new QFormLayout;
    layout->addLayout(FLayoutCategorias);
    auto* reembolso = new QGroupBox(u"Reembolso"_s, grupo);
    reembolso->setObjectName(u"GroupReembolso"_s);
    FLayoutReembolso = new QFormLayout(reembolso);
    layout->addWidget(reembolso);
    dxLayoutControlGeral()->addWidget(grupo);
    dxLayoutControlGeral()->addStretch(1);
}

TFrameCategoriaSelecao* TFrameConfigCategorias::Adicionar(QFormLayout* Layout, const QString& Rotulo,
                                                          const QString& Param, const QString& Tipo,
                                                          const QString& Mensagem)
{
    // The layout must already be attached to a widget, because that widget becomes the picker's
    // parent and so its owner. FSeletores keeps plain pointers that rely on this.
    auto* frame = new TFrameCategoriaSelecao(Layout->parentWidget());
    frame->setObjectName(u"Frame"_s + Param);
    frame->FiltrarTipo(Tipo);
    frame->setMinimumWidth(320);
    Layout->addRow(Rotulo, frame);
    // The order of these entries is the order in which Validar looks for an empty picker.
    FSeletores.push_back({Param, Mensagem, frame});
    return frame;
}

TFrameCategoriaSelecao* TFrameConfigCategorias::Seletor(const QString& Param) const
{
    // Letter case is ignored, so "categoriareembolso" finds CategoriaReembolso. With a repeated
    // name, the first one added would be returned.
    for (const TSeletor& s : FSeletores)
        if (s.Param.compare(Param, Qt::CaseInsensitive) == 0)
            return s.Frame;
    return nullptr;
}

void TFrameConfigCategorias::LerParametros()
{
    TFrameBaseConfig::LerParametros();
    const TParamManager& p = GetParamManager();
    // A parameter without a value reaches the picker as an empty text.
    for (const TSeletor& s : FSeletores)
        s.Frame->SetCategoriaID(p.GetParamValue(s.Param).toString());
}

void TFrameConfigCategorias::GravarParametros()
{
    TFrameBaseConfig::GravarParametros();
    TParamManager& p = GetParamManager();
    // Writes what the pickers hold without checking it, so empty ones are stored as empty;
    // refusing them is the task of Validar.
    for (const TSeletor& s : FSeletores)
        p.SetParamValue(s.Param, s.Frame->CategoriaID());
}

void TFrameConfigCategorias::Validar()
{
    TFrameBaseConfig::Validar();
    // Throws at the first empty picker, so one message appears at a time.
    for (const TSeletor& s : FSeletores)
        if (s.Frame->CategoriaID().isEmpty())
            throw EValidationError(s.Mensagem, s.Frame->ComboCategoria());
}

TFrameConfigRecebimento::TFrameConfigRecebimento(QWidget* owner) : TFrameConfigCategorias(u"Categorias"_s, owner)
{
    setObjectName(u"FrameConfigRecebimento"_s);
    Adicionar(LayoutCategorias(), u"Recebimento:"_s, u"CategoriaFinanceiroPadrao"_s, Receita,
              u"Selecione a categoria padrão de recebimento."_s);
    Adicionar(LayoutCategorias(), u"Pagamento:"_s, u"CategoriaPagamentoCliente"_s, Despesa,
              u"Selecione a categoria padrão de pagamento."_s);
    Adicionar(LayoutReembolso(), u"Recebimento:"_s, u"CategoriaReembolsoCliReceber"_s, Receita,
              u"Selecione a categoria padrão de reembolso a receber."_s);
    Adicionar(LayoutReembolso(), u"Pagamento:"_s, u"CategoriaReembolso"_s, Despesa,
              u"Selecione a categoria padrão de reembolso a pagar."_s);
}

TFrameConfigFechamentoFornecedor::TFrameConfigFechamentoFornecedor(QWidget* owner)
    : TFrameConfigCategorias(u"Categorias padrão"_s, owner)
{
    setObjectName(u"FrameConfigFechamentoFornecedor"_s);
    Adicionar(LayoutCategorias(), u"Recebimento:"_s, u"CategoriaPadraoRbtoFornecedor"_s, Receita,
              u"Selecione a categoria padrão de recebimento."_s);
    Adicionar(LayoutCategorias(), u"Pagamento:"_s, u"CategoriaPadraoPgtoFornecedor"_s, Despesa,
              u"Selecione a categoria padrão de pagamento."_s);
    Adicionar(LayoutReembolso(), u"Recebimento:"_s, u"CategoriaReembolsoFornecedor"_s, Receita,
              u"Selecione a categoria padrão de reembolso a receber."_s);
    Adicionar(LayoutReembolso(), u"Pagamento:"_s, u"CategoriaReembolsoForPagar"_s, Despesa,
              u"Selecione a categoria padrão de reembolso a pagar."_s);
    // Below the refund group, as the page shows it.
    auto* layout = new QFormLayout;
    // The group's own layout is the QVBoxLayout made in the base constructor, which is what the
    // cast relies on. Since the refund group is already in it, the new rows land beneath. The
    // layout has to be attached before Adicionar asks it for its parent widget.
    static_cast<QVBoxLayout*>(LayoutCategorias()->parentWidget()->layout())->addLayout(layout);
    Adicionar(layout, u"Restituição Lei Kandir:"_s, u"CategoriaPadraoLeiKandir"_s, Receita,
              u"Selecione a categoria padrão para lei Kandir"_s);
}
