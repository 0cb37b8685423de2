/*
 * Supplies what the client invoice reports have in common: the finance entry and its payer, the
 * report variables, and the showing or hiding of the retention table. AbrirLancamento comes first,
 * because the report's name and the totals variables read the entry it opens. Derived classes
 * provide the retentions through TotalRetencaoImpressa, which feeds both the single variables and
 * the totals block. Layout positions are remembered by object name, so the same report can be
 * printed again with the table shown or hidden.
 */
#include "reports/BaseFaturaClienteReportData.h"

#include "data/AppRegistry.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "platform/Exception.h"
#include "platform/Field.h"
#include "platform/RelatorioObjeto.h"
#include "reports/DadosRelatorioIntf.h"
#include "reports/VariaveisRetencaoFatura.h"

using namespace Qt::StringLiterals;

TDmBaseFaturaClienteReport::TDmBaseFaturaClienteReport(QObject* owner) : TDmBaseRelatorioCabecalho(owner)
{
    frxPagante = AdicionarDataSetRelatorio(u"frxPagante"_s);
    // Payer and finance entry are limited to their current record; products, passengers and legs
    // are not.
    ApenasRegistroAtual(frxPagante);
    frxProduto = AdicionarDataSetRelatorio(u"Produto"_s);
    frxPassageiro = AdicionarDataSetRelatorio(u"Passageiro"_s);
    frxFinanceiro = AdicionarDataSetRelatorio(u"Fatura"_s);
    ApenasRegistroAtual(frxFinanceiro);
    frxTrechos = AdicionarDataSetRelatorio(u"Trechos"_s);
    // Both objects start without data here; AbrirLancamento opens them.
    FPagante = Cadastros().NovaPessoa();
    FFinanceiro = TAppRegistry::Instance().Get<ILancamentosRelatorio>()->NovoLancamento();
}

// Defined here because the unique_ptr members need the complete interface types, which the header
// only declares.
TDmBaseFaturaClienteReport::~TDmBaseFaturaClienteReport() = default;

const QStringList& TDmBaseFaturaClienteReport::ObjetosLeiKandir()
{
    static const QStringList nomes = {
        u"MemoTituloLeiKandir"_s,         u"MemoLeiKandirDescricao"_s,    u"MemoLeiKandirValor"_s,
        u"MemoLeiKandirTxEmbarque"_s,     u"MemoLeiKandirTxDURAV"_s,      u"MemoLeiKandirTxServico"_s,
        u"MemoLeiKandirRetTotal"_s,       u"MemoLeiKandirValorBase"_s,    u"MemoLeiKandirDescricaoTotal"_s,
        u"MemoValorBaseValor"_s,          u"MemoPercValor"_s,             u"MemoRetencaoValor"_s,
        u"MemoTotalPercValor"_s,          u"MemoRetencaoTotalValor"_s,    u"MemoValorBaseTxEmbarque"_s,
        u"MemoPercTxEmbarque"_s,          u"MemoRetencaoTxEmbarque"_s,    u"MemoTotalPercTxEmbarque"_s,
        u"MemoRetencaoTotalTxEmbarque"_s, u"MemoValorBaseTxDURAV"_s,      u"MemoPercTxDURAV"_s,
        u"MemoRetencaoTxDURAV"_s,         u"MemoTotalPercTxDURAV"_s,      u"MemoRetencaoTotalTxDURAV"_s,
        u"MemoValorBaseTxTxServico"_s,    u"MemoPercTxServico"_s,         u"MemoRetencaoTxServico"_s,
        u"MemoTotalPercTxServico"_s,      u"MemoRetencaoTotalTxServico"_s, u"MemoRetencaoValores"_s,
        u"MemoRetencaoTotal"_s,           u"MemoValorBaseTotal"_s,
    };
    return nomes;
}

namespace {

// The cells the built-in layouts add to the named ones: the headings of the tax columns and the
// net-amount column.
const QStringList ObjetosTabela = {u"MemoPercTitulo"_s, u"MemoRetencaoTitulo"_s, u"MemoTotalPercTitulo"_s,
                                   u"MemoPercTotalVazio"_s, u"MemoTotalPercTotalVazio"_s,
                                    u"MemoLeiKandirLiquido"_s, u"MemoTotalLiquidoValor"_s,
                                    u"MemoTotalLiquidoTxEmbarque"_s, u"MemoTotalLiquidoTxDURAV"_s,
                                    u"MemoTotalLiquidoTxServico"_s, u"MemoTotalLiquidoTotal"_s};

} // namespace

// Raises both when no invoice was set and when the invoice has no product dataset, so callers can
// use the reference without a test. Fonte only goes into the message.
TQueryDataSet& TDmBaseFaturaClienteReport::Produtos(const char* Fonte)
{
    if (!FFatura || !FFatura->Produtos())
        throw EAssertionFailed(u"%1: FFatura não informada (%2)"_s.arg(QString::fromLatin1(metaObject()->className()),
                                                                       QString::fromLatin1(Fonte)));
    return *FFatura->Produtos();
}

void TDmBaseFaturaClienteReport::AbrirLancamento(const QString& FinanceiroID)
{
    // The entry must be opened first: the payer's key and the company's key are read from it.
    FFinanceiro->Abrir(FinanceiroID);
    TQueryDataSet& lancamento = *FFinanceiro->DataSet();
    FPagante->Abrir(lancamento.FieldByName(u"PESSOA_ID"_s).AsString());
    TQueryDataSet* pessoa = FPagante->DataSet();
    DefinirEnderecoEmail(pessoa->FieldByName(u"EMAIL"_s).AsString());
    DefinirNomeEmail(pessoa->FieldByName(u"NOME"_s).AsString());
    DefinirEmpresa(lancamento.FieldByName(u"EMPRESA_ID"_s).AsString());
    frxFinanceiro->setDataSet(&lancamento);
    frxPagante->setDataSet(pessoa);
}

// Call after AbrirLancamento. Entry number 123 names the report "Fatura 123".
void TDmBaseFaturaClienteReport::DefinirNomeFatura()
{
    Report().Nome = u"Fatura "_s + FFinanceiro->DataSet()->FieldByName(u"FATURA_NUMERO"_s).AsString();
}

QString TDmBaseFaturaClienteReport::ObterNomeDocumento()
{
    // Before the first action no entry is open yet.
    const TQueryDataSet* lancamento = FFinanceiro->DataSet();
    return lancamento && lancamento->Active() && !lancamento->IsEmpty() ? FFinanceiro->TextoTipoFatura() : QString();
}

// Tries the sources in turn: the instructions, the two totals texts, the retention variables, and
// last the base class, which gets each name not answered here.
void TDmBaseFaturaClienteReport::ReportGetValue(const QString& VarName, QVariant& Value)
{
    if (VarName == u"InstrucoesFatura"_s) {
        // The text depends on the company, so FEmpresaID has to be set before the report asks for
        // it.
        Value = GetParamManager().ParamByName(u"InstrucoesFatura"_s).BlobAsStringByCompany(FEmpresaID);
        return;
    }
    if (VarName == u"DescricaoValoresTotais"_s || VarName == u"ValoresTotais"_s) {
        // Descriptions and values come from the same breakdown, one item per line, so the two
        // texts can be printed side by side.
        const TDetalhamento d =
            TDetalhamentoRetencaoFatura::Detalhamento(TotalRetencaoImpressa(), *FFinanceiro->DataSet());
        Value = (VarName == u"ValoresTotais"_s ? d.Valores : d.Descricoes).join(u'\n');
        return;
    }
    // An empty optional means the name is not a retention variable; a value of zero still counts
    // as an answer.
    if (const std::optional<Currency> v = TVariaveisRetencaoFatura::Valor(VarName, TotalRetencaoImpressa())) {
        Value = QVariant::fromValue(*v);
        return;
    }
    TDmBaseRelatorioCabecalho::ReportGetValue(VarName, Value);
}

void TDmBaseFaturaClienteReport::OcultarTabelaLeiKandir(bool Exibir,
                                                        const std::vector<std::pair<QString, QString>>& Moves)
{
    // Moved objects join the list because they too must return to their own place before the next
    // printing.
    QStringList nomes = ObjetosLeiKandir() + ObjetosTabela;
    for (const auto& [objeto, referencia] : Moves)
        nomes.append(objeto);
    // A report that prints again starts from the layout's positions.
    for (const QString& nome : std::as_const(nomes)) {
        TRelatorioObjeto* o = Report().FindObject(nome);
        // Layouts need not contain every object; the absent ones are passed over.
        if (!o)
            continue;
        // Stored only the first time an object is seen. After a hidden printing its height is 0,
        // and storing that would lose the layout: a cell 5 high is saved as 5, flattened to 0, and
        // set back to 5 by the next call.
        if (!FPosicoesLayout.contains(nome))
            FPosicoesLayout.insert(nome, {o->Visivel, o->Topo, o->Altura});
        const TPosicao& p = FPosicoesLayout[nome];
        o->Visivel = p.Visivel;
        o->Topo = p.Topo;
        o->Altura = p.Altura;
    }
    if (Exibir)
        return;
    // The target is the saved top, not the current one, so the order of the moves does not matter.
    // With the reference saved at 40, an object at 90 goes to 40. A reference that is neither a
    // table object nor itself moved has no saved position, and its move is skipped.
    for (const auto& [objeto, referencia] : Moves)
        if (TRelatorioObjeto* o = Report().FindObject(objeto))
            if (const auto it = FPosicoesLayout.constFind(referencia); it != FPosicoesLayout.cend())
                o->Topo = it->Topo;
    for (const QString& nome : ObjetosLeiKandir() + ObjetosTabela)
        if (TRelatorioObjeto* o = Report().FindObject(nome)) {
            o->Visivel = false;
            o->Altura = 0;
        }
}
