/*
 * Asks which optional parts an operation order should print, then opens its preview with the
 * answers. The saved choices reach the boxes when the dialog is first shown, and confirming copies
 * them to the members and to the ini file. Executar reads those members after the dialog closes,
 * and ImprimirOP passes them to the report.
 */
#include "payments/ConfigImpressaoOP.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "payments/OPReportData.h"
#include "platform/IniFile.h"
#include "sales/BaseVendaDataClient.h"

#include <QCheckBox>
#include <QFormLayout>

using namespace Qt::StringLiterals;

namespace {
const QString Secao = u"Selecao"_s;
}

TConfigImpressaoOP::TConfigImpressaoOP(QWidget* parent) : TFormBaseDialog(parent)
{
    setObjectName(u"ConfigImpressaoOP"_s);
    setWindowTitle(u"Incluir na Impressão"_s);
    QWidget* area = TabDetalhes();
    FcbServicos = new QCheckBox(u"Serviços Inclusos"_s, area);
    FcbServicos->setObjectName(u"cbImprimirServicosInclusos"_s);
    FcbObservacoes = new QCheckBox(u"Observações"_s, area);
    FcbObservacoes->setObjectName(u"cbImprimirObservacoes"_s);
    LayoutDetalhes()->addRow(FcbServicos);
    LayoutDetalhes()->addRow(FcbObservacoes);
    // Two boxes: the dialog stays small.
    resize(Escalar(300), Escalar(130));
}

void TConfigImpressaoOP::showEvent(QShowEvent* event)
{
    // A show event can come more than once in a dialog's life; the flag keeps a later one from
    // replacing ticks the user has already changed with the saved values.
    if (!FLido) {
        FLido = true;
        FcbServicos->setChecked(GetIni().ReadBool(Secao, u"DeveImprimirServicos"_s, false));
        FcbObservacoes->setChecked(GetIni().ReadBool(Secao, u"DeveImprimirObservacoes"_s, false));
    }
    TFormBaseDialog::showEvent(event);
}

void TConfigImpressaoOP::AoConfirmar()
{
    // The getters return these members, not the boxes, so they hold the user's choice only once
    // the dialog has been confirmed.
    FDeveImprimirServicos = FcbServicos->isChecked();
    FDeveImprimirObservacoes = FcbObservacoes->isChecked();
    GetIni().WriteBool(Secao, u"DeveImprimirServicos"_s, FDeveImprimirServicos);
    GetIni().WriteBool(Secao, u"DeveImprimirObservacoes"_s, FDeveImprimirObservacoes);
    GetIni().UpdateFile();
}

bool TConfigImpressaoOP::Executar(bool& ImprimirServicos, bool& ImprimirObservacoes, QWidget* parent)
{
    const std::unique_ptr<TConfigImpressaoOP> d(Criar<TConfigImpressaoOP>(parent));
    // On any other result the caller's two variables keep the values they came with.
    if (d->exec() != QDialog::Accepted)
        return false;
    ImprimirServicos = d->DeveImprimirServicos();
    ImprimirObservacoes = d->DeveImprimirObservacoes();
    return true;
}

void TConfigImpressaoOP::ImprimirOP(TDmBaseVendaClient& Venda, QWidget* parent)
{
    if (Venda.cdsVendasProdutos->State() == TDataSetState::dsInsert)
        throw EValidationError(u"É necessário gravar a venda antes de imprimir a OP!"_s);
    bool servicos = false, observacoes = false;
    if (!Executar(servicos, observacoes, parent))
        return;
    std::unique_ptr<TDmOPReport> r(TCustomDM::Criar<TDmOPReport>());
    // The report works on the caller's own sale through a pointer, so the sale must outlive the
    // preview.
    r->setVenda(&Venda);
    r->DeveImprimirServicosInclusos = servicos;
    r->DeveImprimirObservacoes = observacoes;
    r->Visualizar();
}
