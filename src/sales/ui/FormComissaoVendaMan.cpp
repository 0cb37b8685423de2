/*
 * Edits one commission of a sale, letting the user give it as a percentage or as a value. The
 * stored figure is VALOR; the percentage is worked out from it against the sale's products total
 * less its rebates. Changing either field recalculates the other, and each handler disconnects its
 * counterpart while it writes, so rounding cannot travel back to the field just typed.
 */
#include "sales/ui/FormComissaoVendaMan.h"

#include "data/QueryDataSet.h"
#include "forms/ui/ConfiguradorEdit.h"
#include "forms/ui/CurrencyEdit.h"
#include "forms/ui/DataBinding.h"
#include "platform/Field.h"
#include "registers/ui/FrameSelecaoCliente.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/ComissoesVendasDataClient.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QScopeGuard>
#include <QTabBar>

using namespace Qt::StringLiterals;

TFormComissaoVendaMan::TFormComissaoVendaMan(QWidget* parent) : TFormBaseEditDx(parent)
{
    setObjectName(u"FormComissaoVendaMan"_s);
    setWindowTitle(u"Adicionar"_s);
    SetMostrarExcluirRestaurar(false);
    cxPageControl()->tabBar()->hide();
    QWidget* area = dxLayoutControlDetalhes();
    FFramePessoa = new TFrameSelecaoCliente(area);
    FFramePessoa->setObjectName(u"FramePessoa"_s);
    FFramePessoa->show();
    FEditDescricao = new QLineEdit(area);
    FEditDescricao->setObjectName(u"EditDescricao"_s);
    FEditPercentual = new TCurrencyEdit(area);
    FEditPercentual->setObjectName(u"EditPercentual"_s);
    TConfiguradorEdit::PercentualDuasDecimais(FEditPercentual);
    FEditPercentual->setMaximumWidth(Escalar(110));
    FEditValor = new TCurrencyEdit(area);
    FEditValor->setObjectName(u"EditValor"_s);
    FEditValor->setMaximumWidth(Escalar(130));
    auto* sobre = new QLabel(u"Sobre: (Total Produtos - Abatimentos)"_s, area);
    sobre->setObjectName(u"LabelSobre"_s);
    LayoutDetalhes()->addRow(u"Pessoa:"_s, FFramePessoa);
    LayoutDetalhes()->addRow(u"Descrição:"_s, FEditDescricao);
    LayoutDetalhes()->addRow(u"Percentual:"_s, FEditPercentual);
    LayoutDetalhes()->addRow(QString(), sobre);
    LayoutDetalhes()->addRow(u"Valor:"_s, FEditValor);
    ligarPercentual();
    ligarValor();
    resize(Escalar(480), Escalar(250));
}

TFormComissaoVendaMan::~TFormComissaoVendaMan() = default;

void TFormComissaoVendaMan::ligarPercentual()
{
    // The handle is kept for the other handler to disconnect. Each call adds a connection, so
    // linking again without disconnecting first would run the handler twice per change.
    FConexaoPercentual = connect(FEditPercentual, &TCurrencyEdit::valueChanged, this,
                                 [this] { EditPercentualPropertiesEditValueChanged(); });
}

void TFormComissaoVendaMan::ligarValor()
{
    FConexaoValor =
        connect(FEditValor, &TCurrencyEdit::valueChanged, this, [this] { EditValorPropertiesEditValueChanged(); });
}

void TFormComissaoVendaMan::SetDataSet(TQueryDataSet* ADataSet)
{
    TFormBaseEditDx::SetDataSet(ADataSet);
    // The bindings are made once; a later data set reaches them through the shared data source.
    // The percentage gets none, being derived. PESSOA may be missing from the data set, PESSOA_ID
    // may not.
    if (TDataBinding::De(FEditDescricao))
        return;
    new TDataBinding(FEditDescricao, DataSource(), u"DESCRICAO"_s);
    new TDataBinding(FEditValor, DataSource(), u"VALOR"_s);
    FFramePessoa->Configurar(&ADataSet->FieldByName(u"PESSOA_ID"_s), ADataSet->FindField(u"PESSOA"_s));
}

Currency TFormComissaoVendaMan::ValorDoPercentual(Currency Base, Currency Percentual)
{
    if (Percentual.isZero())
        return {};
    // raw × raw carries eight places; a hundredth of the percentage leaves cents.
    const __int128 produto = __int128(Base.raw()) * Percentual.raw();
    // For 2.5% of 1,234.56 the raw product is 12345600 * 25000; divided by 10^8 it is 3086.4, so
    // 30.86. The 128-bit product matters for large sums: 1,000,000,000 at 100% gives 10^19, too
    // much for a signed 64-bit integer.
    return Currency::fromCents(divRoundHalfAway(produto, __int128(Currency::Scale) * Currency::Scale));
}

Currency TFormComissaoVendaMan::PercentualDoValor(Currency Base, Currency Valor)
{
    if (Valor.isZero() || Base.isZero())
        return {};
    // The quotient is the percentage in hundredths: 30.86 of 1,234.56 gives 249.97, rounded to
    // 250, so 2.50. A zero base was turned away above because it would divide by zero.
    return Currency::fromCents(divRoundHalfAway(__int128(Valor.raw()) * Currency::Scale, Base.raw()));
}

Currency TFormComissaoVendaMan::base() const
{
    auto* comissoes = qobject_cast<TDmComissoesVendas*>(DataModule());
    if (!comissoes && DataSet())
        comissoes = qobject_cast<TDmComissoesVendas*>(DataSet()->Owner());
    auto* venda = comissoes ? qobject_cast<TDmBaseVendaClient*>(comissoes->parent()) : nullptr;
    // Without a sale behind the commission the base is zero, so either calculation gives zero.
    if (!venda)
        return {};
    TQueryDataSet& v = *venda->cdsVendas;
    return v.FieldByName(u"TOTAL_PRODUTOS"_s).AsCurrency() - v.FieldByName(u"ABATIMENTOS"_s).AsCurrency();
}

void TFormComissaoVendaMan::EditPercentualPropertiesEditValueChanged()
{
    if (FEditPercentual->isNull() || !DataSet())
        return;
    // With a base of 10.00, 2.55% gives 0.26, and 0.26 would come back as 2.60% over what was
    // typed. The guard reconnects even if a field access throws.
    disconnect(FConexaoValor);
    const auto religar = qScopeGuard([this] { ligarValor(); });
    TField& valor = DataSet()->FieldByName(u"VALOR"_s);
    if (DataSet()->State() != TDataSetState::dsInsert && DataSet()->State() != TDataSetState::dsEdit)
        DataSet()->Edit();
    valor.setAsCurrency(ValorDoPercentual(base(), FEditPercentual->value()));
    FEditValor->setValue(valor.AsCurrency());
}

void TFormComissaoVendaMan::EditValorPropertiesEditValueChanged()
{
    if (!DataSet())
        return;
    // Here 30.87 of 1,234.56 shows as 2.50%, which would turn the typed value into 30.86.
    disconnect(FConexaoPercentual);
    const auto religar = qScopeGuard([this] { ligarPercentual(); });
    const Currency valor = FEditValor->isNull() ? Currency() : FEditValor->value();
    // The value as shown is the commission's, also when it was set and not typed.
    TField& campo = DataSet()->FieldByName(u"VALOR"_s);
    // Unlike the percentage handler, this one does not start an edit, so showing a stored
    // commission leaves its record untouched while the percentage is still filled in. An emptied
    // field counts as zero.
    if (campo.AsCurrency() != valor && (DataSet()->State() == TDataSetState::dsInsert ||
                                        DataSet()->State() == TDataSetState::dsEdit))
        campo.setAsCurrency(valor);
    FEditPercentual->setValue(PercentualDoValor(base(), valor));
}
