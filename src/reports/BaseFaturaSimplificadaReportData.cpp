/*
 * Prepares the data of the simplified invoice: the payer, opened by the key from IDPagante, and
 * the items from FonteItensFatura. ConfigurarDados binds both to the report, and ReportGetValue
 * then answers the instructions text while the report prints.
 */
#include "reports/BaseFaturaSimplificadaReportData.h"

#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "reports/DadosRelatorioIntf.h"

using namespace Qt::StringLiterals;

TDmBaseFaturaSimplificadaReport::TDmBaseFaturaSimplificadaReport(QObject* owner) : TDmBaseRelatorioCabecalho(owner)
{
    frxPagante = AdicionarDataSetRelatorio(u"frxPagante"_s);
    ApenasRegistroAtual(frxPagante);
    frxProduto = AdicionarDataSetRelatorio(u"Produto"_s);
    FPessoa = Cadastros().NovaPessoa();
}

TDmBaseFaturaSimplificadaReport::~TDmBaseFaturaSimplificadaReport() = default;

// The base class sets up its part first. The payer must be open before its e-mail and name are
// read.
void TDmBaseFaturaSimplificadaReport::ConfigurarDados()
{
    TDmBaseRelatorioCabecalho::ConfigurarDados();
    FPessoa->Abrir(IDPagante());
    TQueryDataSet* pessoa = FPessoa->DataSet();
    DefinirEnderecoEmail(pessoa->FieldByName(u"EMAIL"_s).AsString());
    DefinirNomeEmail(pessoa->FieldByName(u"NOME"_s).AsString());
    frxPagante->setDataSet(pessoa);
    frxProduto->setDataSet(FonteItensFatura());
}

QString TDmBaseFaturaSimplificadaReport::ObterNomeDocumento() { return u"Fatura"_s; }

void TDmBaseFaturaSimplificadaReport::ReportGetValue(const QString& VarName, QVariant& Value)
{
    if (VarName == u"InstrucoesFatura"_s) {
        Value = TextoInstrucoes();
        return;
    }
    // Every variable other than the instructions is left to the base class.
    TDmBaseRelatorioCabecalho::ReportGetValue(VarName, Value);
}
