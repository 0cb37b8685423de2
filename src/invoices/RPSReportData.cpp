/*
 * Prints the provisional receipt of one invoice as two copies on the same sheet. The layout
 * describes a single half-sheet copy; it is prepared twice, with a state field telling the
 * variables which copy is being filled, and the two results are then merged page by page. The
 * invoice module comes from the caller and must be positioned before the data are configured; its
 * datasets stay bound only until the data are finalized.
 */
#include "invoices/RPSReportData.h"

#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "invoices/NotaFiscalDataClient.h"
#include "invoices/NotaFiscalUtils.h"
#include "platform/Exception.h"
#include "platform/Field.h"
#include "platform/RelatorioPagina.h"

using namespace Qt::StringLiterals;

namespace {

// The copies are laid out on half a sheet each.
constexpr double AlturaVia = 148.5;

// A setting that is not registered gives empty text, so its place on the receipt stays blank.
QVariant rpsParametro(const char* nome) { return GetParamManager().ValorOuPadrao(QString::fromLatin1(nome), QString()); }

} // namespace

TDmRPSReportData::TDmRPSReportData(QObject* owner) : TDmBaseRelatorioCabecalho(owner)
{
    frxNotaFiscal = AdicionarDataSetRelatorio(u"NotaFiscal"_s);
    // The invoice dataset may hold several rows; the receipt is for the current one.
    ApenasRegistroAtual(frxNotaFiscal);
    frxNotaFiscalItem = AdicionarDataSetRelatorio(u"NotaFiscalItem"_s);
}

TDmRPSReportData* TDmRPSReportData::Criar(QObject* owner, TDmNotaFiscal* NotaFiscal)
{
    auto* r = TCustomDM::Criar<TDmRPSReportData>(owner);
    // The report keeps just the pointer, so the invoice module must stay alive while the report
    // uses it.
    r->setNotaFiscal(NotaFiscal);
    return r;
}

QString TDmRPSReportData::LayoutPadrao() const { return u":/relatorios/RPS.json"_s; }

void TDmRPSReportData::DataModuleCreate()
{
    TDmBaseRelatorioCabecalho::DataModuleCreate();
    // Overrides whatever height the layout gives its pages, because the merge in PrepararRelatorio
    // relies on each copy filling exactly half a sheet.
    for (const auto& p : Report().Paginas)
        p->Altura = AlturaVia;
}

QString TDmRPSReportData::NomeVia(int Via)
{
    return Via <= 1 ? u"1ª via - Tomador dos serviços"_s : u"2ª via - Emitente/fixa"_s;
}

void TDmRPSReportData::ConfigurarDados()
{
    TDmBaseRelatorioCabecalho::ConfigurarDados();
    // The invoice is needed from here on: its company, items and number are all read below.
    if (!FNotaFiscal || !FNotaFiscal->cdsNotaFiscal->Active() || FNotaFiscal->cdsNotaFiscal->IsEmpty())
        throw EAssertionFailed(u"TDmRPSReportData: nota fiscal não posicionada (RPSReportData.cpp)"_s);
    // The invoice's own company, whichever is current.
    DefinirEmpresa(FNotaFiscal->EMPRESA_ID->AsString());
    if (!FNotaFiscal->cdsNotaFiscalItem->Active())
        FNotaFiscal->cdsNotaFiscal->FetchDetail(FNotaFiscal->cdsNotaFiscalItem);
    frxNotaFiscal->setDataSet(FNotaFiscal->cdsNotaFiscal);
    frxNotaFiscalItem->setDataSet(FNotaFiscal->cdsNotaFiscalItem);
    Report().Nome = u"RPS Nº "_s + FNotaFiscal->NUMERO->AsString();
    Report().OpcoesImpressao.Papel = TRelatorioPagina::PapelA4;
}

void TDmRPSReportData::FinalizarDados()
{
    // The datasets belong to the invoice module, so the report lets go of them before the base
    // class finishes.
    frxNotaFiscal->setDataSet(nullptr);
    frxNotaFiscalItem->setDataSet(nullptr);
    TDmBaseRelatorioCabecalho::FinalizarDados();
}

bool TDmRPSReportData::PrepararRelatorio()
{
    // ReportGetValue reads this field for "CopyName" while the pages are being prepared, so it
    // must be set before each Preparar.
    FVia = 1;
    if (!Report().Preparar())
        return false;
    // Copied, since the second run writes its pages into the same prepared report.
    TRelatorioPreparado primeira = Report().Preparado();
    FVia = 2;
    const bool segunda = Report().Preparar();
    // Back to the first copy, so that "CopyName" asked for after the merge does not keep the
    // second one's name.
    FVia = 1;
    // The second copy's pages are moved out, then the report's own container is emptied and filled
    // again with the merged sheets.
    TRelatorioPreparado vias = std::move(Report().Preparado());
    TRelatorioPreparado& folhas = Report().Preparado();
    folhas.Limpar();
    // Sheet i: page i of the first copy on top, page i of the second below it.
    const int total = std::max(primeira.Count(), segunda ? vias.Count() : 0);
    for (int i = 0; i < total; ++i) {
        // Twice 148.5 gives 297, the height of an A4 sheet 210 wide. If one copy has fewer pages,
        // its half of the remaining sheets stays empty; if the second run failed, the lower halves
        // are all empty.
        TRelatorioPaginaPreparada& folha = folhas.NovaPagina(210, 2 * AlturaVia);
        if (i < primeira.Count())
            folha.Operacoes = primeira.Pagina(i).Operacoes;
        if (segunda && i < vias.Count())
            for (TRelatorioOperacao op : vias.Pagina(i).Operacoes) {
                // Shifts the drawing down by half a sheet: something at 10 from the top of its
                // copy lands at 158.5.
                op.Retangulo.translate(0, AlturaVia);
                folha.Operacoes.push_back(std::move(op));
            }
    }
    return true;
}

void TDmRPSReportData::ReportGetValue(const QString& VarName, QVariant& Value)
{
    if (VarName == u"CopyName"_s) {
        // Depends on the run in progress, while the numbered names below give a fixed copy
        // whichever run asks; 0 and 1 both mean the first.
        Value = NomeVia(FVia);
    } else if (VarName == u"CopyName0"_s || VarName == u"CopyName1"_s) {
        Value = NomeVia(1);
    } else if (VarName == u"CopyName2"_s) {
        Value = NomeVia(2);
    } else if (VarName == u"TextoRPS"_s) {
        Value = rpsParametro("TextoImpressaoRPS");
    } else if (VarName == u"TextoRodapeRPS"_s) {
        Value = rpsParametro("TextoImpressaoRodapeRPS");
    } else if (VarName == u"CodigoServico"_s) {
        Value = rpsParametro("NFECodigoServico");
    } else if (VarName == u"DescricaoCodigoServico"_s) {
        Value = rpsParametro("DescricaoCodigoServicoRPS");
    } else if (VarName == u"AliquotaISS"_s) {
        // Passed on as Currency rather than as the setting's text, so "2,5" and "2.5" reach the
        // layout as the same value.
        Value = QVariant::fromValue(TNotaFiscalUtils::ParametroValor("ISS"));
    } else {
        // Names not handled here are left to the base class.
        TDmBaseRelatorioCabecalho::ReportGetValue(VarName, Value);
    }
}

QString TDmRPSReportData::ObterNomeDocumento() { return u"Nota Fiscal"_s; }
QVariant TDmRPSReportData::ObterDetalheDocumento() { return u"RPS"_s; }
