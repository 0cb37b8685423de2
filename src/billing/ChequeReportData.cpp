/*
 * Lays out a cheque on a character grid and prints it either as drawn pages or as plain text for a
 * dot-matrix printer. The layout is built once when the module is created; each public call then
 * binds the cheque rows under the name "Cheque" and hands over to the inherited report actions.
 * Both outputs come from the same prepared pages, and the text export divides positions by the
 * same cell sizes the layout multiplied by, so the two must change together.
 */
#include "billing/ChequeReportData.h"

#include "billing/ChequeDataClient.h"
#include "data/QueryDataSet.h"
#include "platform/Relatorio.h"
#include "platform/RelatorioBanda.h"
#include "platform/RelatorioExportacaoTexto.h"
#include "platform/RelatorioMemo.h"
#include "platform/RelatorioPagina.h"
#include "platform/RelatorioRenderizador.h"
#include "reports/SaidaRelatorio.h"

using namespace Qt::StringLiterals;

namespace {

// Words of the amount on the first line; the rest goes on the second.
constexpr int chequeCaracteresExtenso = 57;
// Zero-based, so the form has 18 lines: 18 × 25.4 / 6 = 76.2 mm, which fits in the page height of
// 80.96 mm.
constexpr int chequeLinhaFinal = 17;

} // namespace

TDmChequeReport::TDmChequeReport(QObject* owner) : TCustomDmReport(owner) {}

void TDmChequeReport::DataModuleCreate()
{
    TCustomDmReport::DataModuleCreate();
    montarLayout();
}

void TDmChequeReport::montarLayout()
{
    // Starts from an empty report, so building the layout again does not add a second page.
    Report().LimparLayout();
    Report().Nome = u"Cheque"_s;
    TRelatorioPagina* pagina = Report().AdicionarPagina(u"Page1"_s);
    pagina->Largura = LarguraPagina;
    pagina->Altura = AlturaPagina;
    pagina->Margens = QMarginsF(0, 0, 0, 0);
    auto banda = std::make_unique<TRelatorioBanda>(TRelatorioTipoBanda::Dados);
    banda->Nome = u"MasterData1"_s;
    banda->NomeDataSet = u"Cheque"_s;
    banda->Altura = (chequeLinhaFinal + 1) * AlturaCelula;
    banda->NovaPagina = true;
    // Taken before the move below: the band itself stays where it is on the heap, while the
    // unique_ptr is left empty.
    TRelatorioBanda& b = *banda;
    pagina->Dados.push_back(std::move(banda));

    // A fixed-pitch font of 12 points is 10 characters per inch, one line of 6 per inch.
    QFont fonte(u"DejaVu Sans Mono"_s);
    fonte.setStyleHint(QFont::Monospace);
    fonte.setPointSizeF(12);
    // Places one text item by column, line and width in cells. Wrapping and inner margins are off
    // because either would push the text away from its cell, as at column 9: 9 × 2.54 = 22.86 mm.
    const auto item = [&](const char* nome, int coluna, int linha, int largura, const QString& texto,
                          TRelatorioAlinhamentoH alinhamento = TRelatorioAlinhamentoH::Esquerda) {
        auto* m = b.Adicionar<TRelatorioMemo>();
        m->Nome = QString::fromLatin1(nome);
        m->Esquerda = coluna * LarguraCelula;
        m->Topo = linha * AlturaCelula;
        m->Largura = largura * LarguraCelula;
        // A little over one line: the descenders of a 12-point font reach below its cell.
        m->Altura = AlturaCelula * 1.25;
        m->Fonte = fonte;
        m->Monoespacado = true;
        m->QuebraLinha = false;
        m->MargemX = 0;
        m->MargemY = 0;
        m->AlinhamentoH = alinhamento;
        m->setTexto(texto);
    };
    // A report expression, evaluated for each cheque row when the pages are prepared, not here.
    const QString extenso = u"ValorPorExtenso(<Cheque.\"VALOR\">)"_s;
    item("MemoValor", 56, 0, 10, u"[Cheque.\"VALOR\" #n#,##0.00]"_s);
    // Copy counts from 1: this line takes characters 1 to 57 and the next one 58 to 500. Both use
    // the same constant, so no character is lost or printed twice; the cut can fall inside a word.
    item("MemoExtenso1", 9, 2, 57, u"[Copy(%1, 1, %2)]"_s.arg(extenso).arg(chequeCaracteresExtenso));
    item("MemoExtenso2", 3, 3, 63, u"[Copy(%1, %2, 443)]"_s.arg(extenso).arg(chequeCaracteresExtenso + 1));
    item("MemoFavorecido", 3, 5, 63, u"[Cheque.\"FAVORECIDO\"]"_s);
    // Right-aligned to end at column 41, just before the day at column 43, however short the city
    // name is.
    item("MemoCidade", 3, 7, 39, u"[Cheque.\"CIDADE\"]"_s, TRelatorioAlinhamentoH::Direita);
    item("MemoDia", 43, 7, 2, u"[Cheque.\"DATA\" #ddd]"_s);
    item("MemoMes", 47, 7, 14, u"[Cheque.\"DATA\" #dmmmm]"_s);
    item("MemoAno", 62, 7, 4, u"[Cheque.\"DATA\" #dyyyy]"_s);
    // The form's last line: the printer feeds to the end of the cheque.
    item("MemoFinal", 2, chequeLinhaFinal, 64, QString());
}

void TDmChequeReport::vincular(TDmCheque* DM)
{
    // The assertion stops debug builds only; the exception covers builds where it is compiled out.
    Q_ASSERT_X(DM, "TDmChequeReport", "a cheque module is given");
    if (!DM)
        throw EAssertionFailed(u"Módulo de cheque não informado."_s);
    vincular(*DM->cdsCheque);
}

void TDmChequeReport::vincular(TDataSet& Cheques)
{
    // A later call rebinds the existing entry instead of adding another with the same name. The
    // name must match the band's NomeDataSet and the field expressions in the layout.
    TRelatorioDataSet* ds = nullptr;
    for (const auto& d : DataSetsRelatorio())
        if (d->Nome() == u"Cheque"_s)
            ds = d.get();
    if (!ds)
        ds = AdicionarDataSetRelatorio(u"Cheque"_s);
    ds->setDataSet(&Cheques);
}

void TDmChequeReport::Imprimir(TDmCheque* DM)
{
    vincular(DM);
    Imprimir();
}

void TDmChequeReport::Visualizar(TDmCheque* DM)
{
    vincular(DM);
    Visualizar();
}

TRelatorio& TDmChequeReport::Preparar(TDmCheque* DM)
{
    vincular(DM);
    return Preparar();
}

void TDmChequeReport::Editar(TDmCheque* DM)
{
    // No designer of this program edits a form of fixed cells: the preview shows it.
    Visualizar(DM);
}

void TDmChequeReport::ImprimirEm(TDataSet& Cheques, QPagedPaintDevice& Dispositivo)
{
    // Takes any dataset with the cheque fields, so no TDmCheque is needed. When preparation
    // reports false, nothing is drawn on the device.
    vincular(Cheques);
    ExecutarAcao([&] {
        if (!PrepararRelatorio())
            return;
        TRelatorioRenderizador::Imprimir(Dispositivo, Report().Preparado(), 0, -1, 1, TRelatorioDestino::Papel);
    });
}

QString TDmChequeReport::TextoMatricial(TDmCheque* DM)
{
    vincular(DM);
    QString texto;
    // The text stays empty when preparation reports false, which ImprimirMatricial takes as
    // nothing to print. Each page is given its full 18 lines.
    ExecutarAcao([&] {
        if (PrepararRelatorio())
            texto = TRelatorioExportacaoTexto::TextoGrade(Report().Preparado(), LarguraCelula, AlturaCelula,
                                                           chequeLinhaFinal + 1);
    });
    return texto;
}

bool TDmChequeReport::ImprimirMatricial(TDmCheque* DM)
{
    const QString texto = TextoMatricial(DM);
    if (texto.isEmpty())
        return false;
    // The print is tracked only after the output reports success, so a cancelled dialog is not
    // counted.
    const bool impresso = TSaidaRelatorio::Atual().ImprimirTexto(Report(), texto);
    if (impresso)
        RastrearImpressao();
    return impresso;
}
