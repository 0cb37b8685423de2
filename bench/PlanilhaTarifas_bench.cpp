#include "BenchRatios.h"
#include "commissions/PriceSurfer.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <freexl.h>

#include <cstdio>

using namespace Qt::StringLiterals;

// Reading a 10 000-row fare spreadsheet (xls) into its records against a bare FreeXL loop that
// turns the same cells into texts and dates and checks nothing. The workbook is written at the
// start by python3-xlwt, as the reader's fixtures are. main() prints the ratio.
namespace {

constexpr int kLinhas = 10000;

// Header row and one row per booking, every third cancelled.
const char* const kGerador = R"PY(
import datetime, sys, xlwt
cab = ["Localizador", "Criação", "Check-in", "Check-out", "Cliente", "Agência", "Cidade", "Agente",
       "Líquido antes da conversão", "Líquido", "Líquido Agência", "PVP", "Fornecedor", "Números do fornecedor",
       "Estado", "Comisão", "Hotel", "Cidade", "País", "Noites", "Ctd. Quartos", "Tipos de Quartos", "Regimes",
       "Hospedes", "Data de Nascimento", "Observações", "Prazo Penalidade de Cancelamento", "Data de Pagamento"]
wb = xlwt.Workbook(encoding="utf-8")
ws = wb.add_sheet("Reservas")
data = xlwt.easyxf(num_format_str="dd/mm/yyyy")
for c, v in enumerate(cab):
    ws.write(0, c, v)
D = datetime.datetime
for r in range(1, int(sys.argv[2]) + 1):
    l = ["PS%06d" % r, D(2025, 3, 1 + r % 28), D(2025, 4, 1 + r % 28), D(2025, 5, 1 + r % 28), "SILVA, JOSE %d" % r,
         "Agência Central, Ltda", "São Paulo", "Maria Lima", "EUR 1.%03d,50" % (r % 1000), "USD 2.%03d,25" % (r % 1000),
         "USD 2.%03d,75" % (r % 1000), "2.500,00", "Fornecedor Sol", "123, %d" % r,
         "Cancelado" if r % 3 == 0 else "Confirmado", 10, "Hotel Atlântico %d" % (r % 50), "Lisboa", "Portugal", 5, 1,
         "Duplo", "Café da manhã", "Ana Souza, Bruno Lima", "", "Sem observações", D(2025, 4, 1), ""]
    for c, v in enumerate(l):
        if v == "":
            continue
        ws.write(r, c, v, data) if isinstance(v, D) else ws.write(r, c, v)
wb.save(sys.argv[1])
)PY";

const QString& arquivo()
{
    static QTemporaryDir pasta;
    static const QString caminho = [] {
        const QString c = pasta.filePath(u"reservas.xls"_s);
        QProcess p;
        p.start(u"/usr/bin/python3"_s, {u"-c"_s, QString::fromUtf8(kGerador), c, QString::number(kLinhas)});
        if (!p.waitForFinished(300000) || p.exitCode() != 0 || !QFile::exists(c)) {
            std::fprintf(stderr, "python3-xlwt não gerou a planilha: %s\n", p.readAllStandardError().constData());
            return QString();
        }
        return c;
    }();
    return caminho;
}

TAmostras gLeitor, gFreeXL;

void lerComLeitor()
{
    TPriceSurfer p;
    p.CarregarPlanilhaExcel(arquivo(), {u"Confirmado"_s});
    benchmark::DoNotOptimize(p.Registros().size());
}

// Every cell of the used range as text or date, as a hand-written reader would keep it.
void lerComFreeXL()
{
    const void* h = nullptr;
    if (freexl_open(QFile::encodeName(arquivo()).constData(), &h) != FREEXL_OK)
        return;
    freexl_select_active_worksheet(h, 0);
    unsigned int linhas = 0;
    unsigned short colunas = 0;
    freexl_worksheet_dimensions(h, &linhas, &colunas);
    std::vector<QString> textos;
    textos.reserve(size_t(linhas) * colunas);
    for (unsigned int r = 0; r < linhas; ++r)
        for (unsigned short c = 0; c < colunas; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK)
                continue;
            switch (v.type) {
            case FREEXL_CELL_INT:
                textos.push_back(QString::number(v.value.int_value));
                break;
            case FREEXL_CELL_DOUBLE:
                textos.push_back(QString::number(v.value.double_value));
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
                textos.push_back(QString::fromUtf8(v.value.text_value));
                break;
            default:
                textos.emplace_back();
            }
        }
    freexl_close(h);
    benchmark::DoNotOptimize(textos.size());
}

void BM_PlanilhaTarifas(benchmark::State& state)
{
    if (arquivo().isEmpty()) {
        state.SkipWithError("workbook not written");
        return;
    }
    medirEmPares(state, gLeitor, gFreeXL, lerComLeitor, lerComFreeXL);
}
BENCHMARK(BM_PlanilhaTarifas)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!runBenchmarks(argc, argv))
        return 1;
    return relatarRazao(u"Planilha de tarifas 10 000 linhas"_s, "leitor", gLeitor, "FreeXL", gFreeXL, 1.5, 1);
}
