/*
 * Prints mailing labels, one for each row of a dataset the caller binds. Imprimir settles on a
 * layout caption, MontarLayout rebuilds the report page for it, and the preview then asks
 * ReportGetValue for the text of the single memo, which is composed from the current row. The
 * dataset and the field pointers therefore have to be set before printing; a pointer left null
 * just adds nothing to the label.
 */
#include "commissions/EtiquetaReport.h"

#include "data/CursorEspera.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/StringUtils.h"
#include "platform/DataSet.h"
#include "platform/Exception.h"
#include "platform/Field.h"
#include "platform/Relatorio.h"
#include "platform/RelatorioBanda.h"
#include "platform/RelatorioMemo.h"
#include "platform/RelatorioPagina.h"

using namespace Qt::StringLiterals;

namespace {

// Report units (1/96 inch) in millimetres.
constexpr double mm(double unidades) { return unidades * 25.4 / 96.0; }

// Trimming makes a column of blanks count as empty, so the joins drop it together with its
// separator.
QString texto(const TField* f) { return f ? f->AsString().trimmed() : QString(); }

struct TLayout
{
    // All lengths are in millimetres. posicoes holds the left offset of each column, and its size
    // gives the number of columns.
    double largura, altura, esquerda, direita, topo, base;
    std::vector<double> posicoes;
    double larguraColuna, alturaBanda, memoEsquerda, memoLargura;
    bool matricial;
};

// Expects a caption from Layouts(): whatever is not one of the first two gets the last geometry.
TLayout layout(const QString& caption)
{
    // Columns 67 wide at steps of 70 leave a gap of 3. mm(96) is 25.4, so ten bands take 254 of
    // the 254.7 left between the margins.
    if (caption == TDmEtiquetaReport::Pimaco6080)
        return {215.9, 279.4, 5, 5, 12.7, 12, {0, 70, 140}, 67, mm(96), 0, mm(253.2), false};
    if (caption == TDmEtiquetaReport::Pimaco6081)
        return {215.9, 279.4, 5, 5, 12.7, 12, {0, 106}, 103, mm(96), 0, mm(388.9), false};
    // Without margins, mm(153) is 40.48 and eight bands fill the 323.85 height exactly. The
    // columns touch, so the memo is inset by mm(9.6), 2.54, on both sides.
    return {208.28, 323.85, 0, 0, 0, 0, {0, 101.6}, 101.6, mm(153), mm(9.6), mm(364.8), true};
}

} // namespace

TDmEtiquetaReport::TDmEtiquetaReport(QObject* Owner, const QString& NomeImpressao)
    : TCustomDmReport(Owner), FNomeImpressao(NomeImpressao)
{
    frxEtiqueta = AdicionarDataSetRelatorio(u"frxEtiqueta"_s);
}

void TDmEtiquetaReport::RegistrarParametros(TParamManager& Params)
{
    // An existing parameter is left as it is, so a repeated call does not register it twice.
    if (Params.HasRemoteParams() && !Params.HasParam(ParamLayoutEtiqueta))
        Params.RegisterParam(ParamLayoutEtiqueta, Pimaco8936, TParamSystemScope::ssCompany,
                             TParamPersistenceScope::psRemote);
}

QStringList TDmEtiquetaReport::Layouts() { return {Pimaco6080, Pimaco6081, Pimaco8936}; }

void TDmEtiquetaReport::SetDataSet(TDataSet* DataSet)
{
    frxEtiqueta->setDataSet(DataSet);
    // The cast gives null for a dataset that is not a TQueryDataSet; the report stays bound to it
    // all the same.
    TCustomDM::SetDataSet(dynamic_cast<TQueryDataSet*>(DataSet));
}

// With no complement, "Ana", "Rua A", "10" and "Centro" give the lines "Ana", "Rua A, 10" and
// "Centro", followed by the line of postal code, city and state. A line whose parts are all empty
// disappears.
QString TDmEtiquetaReport::MontarTexto(const QString& Nome, const QString& Endereco, const QString& Numero,
                                       const QString& Complemento, const QString& Bairro, const QString& CEP,
                                       const QString& Cidade, const QString& UF)
{
    const QString cep = CEP.isEmpty() ? QString() : TStringUtils::FormatarCEP(CEP);
    return TStringUtils::JoinIfNotEmpty({Nome, TStringUtils::JoinIfNotEmpty({Endereco, Numero}, u", "_s),
                                         TStringUtils::JoinIfNotEmpty({Complemento, Bairro}, u" - "_s),
                                         TStringUtils::JoinIfNotEmpty({cep, Cidade, UF}, u" - "_s)},
                                        u"\r\n"_s);
}

QString TDmEtiquetaReport::TextoEtiqueta() const
{
    return MontarTexto(texto(FCampoNome), texto(FCampoEndereco), texto(FCampoNumero), texto(FCampoComplemento),
                       texto(FCampoBairro), texto(FCampoCEP), texto(FCampoCidade), texto(FCampoUF));
}

void TDmEtiquetaReport::ReportGetValue(const QString& VarName, QVariant& Value)
{
    if (VarName.compare(u"CONTEUDO"_s, Qt::CaseInsensitive) == 0)
        Value = TextoEtiqueta();
    else
        TCustomDmReport::ReportGetValue(VarName, Value);
}

bool TDmEtiquetaReport::MontarLayout(const QString& Caption)
{
    // An unknown caption is refused before LimparLayout, so the previous layout survives.
    if (!Layouts().contains(Caption))
        return false;
    const TLayout l = layout(Caption);
    TRelatorio& r = Report();
    r.LimparLayout();
    r.Nome = u"Etiquetas"_s;
    TRelatorioPagina* pagina = r.AdicionarPagina(u"Page1"_s);
    pagina->Largura = l.largura;
    pagina->Altura = l.altura;
    pagina->Margens = QMarginsF(l.esquerda, l.topo, l.direita, l.base);
    pagina->Colunas = int(l.posicoes.size());
    pagina->LarguraColunas = l.larguraColuna;
    pagina->Posicoes = l.posicoes;
    auto banda = std::make_unique<TRelatorioBanda>(TRelatorioTipoBanda::Dados);
    banda->Nome = u"MasterData1"_s;
    // The band finds its rows through the dataset's name, which lets the page be rebuilt without
    // binding the data again.
    banda->NomeDataSet = frxEtiqueta->Nome();
    banda->Altura = l.alturaBanda;
    auto* memo = banda->Adicionar<TRelatorioMemo>(u"MemoEtiqueta"_s);
    memo->setTexto(u"[CONTEUDO]"_s);
    memo->Esquerda = l.memoEsquerda;
    memo->Largura = l.memoLargura;
    memo->Altura = l.alturaBanda;
    memo->AlinhamentoV = TRelatorioAlinhamentoV::Centro;
    // Without wrapping, a long address cannot push the label beyond the four lines MontarTexto can
    // produce.
    memo->QuebraLinha = false;
    if (l.matricial) {
        memo->Monoespacado = true;
        memo->Fonte = QFont(u"Courier New"_s, 10);
    } else {
        memo->Fonte = QFont(u"Arial"_s, 8);
        memo->MargemX = mm(10);
        memo->MargemY = mm(10) / 2;
    }
    // The page owns the band from here on, and banda is null afterwards.
    pagina->Dados.push_back(std::move(banda));
    return true;
}

void TDmEtiquetaReport::Imprimir()
{
    TParamManager& p = GetParamManager();
    QString caption;
    if (ObterLayout) {
        caption = ObterLayout(*this);
    } else {
        // A stored caption that is not in the list is replaced by the first layout, Pimaco6080,
        // not by the default Pimaco8936.
        caption = p.ValorOuPadrao(ParamLayoutEtiqueta, Pimaco8936).toString();
        if (!Layouts().contains(caption))
            caption = Layouts().first();
    }
    // Only the callback can return an empty caption, as the setting's branch always ends with a
    // listed one.
    if (caption.isEmpty())
        return;
    if (!MontarLayout(caption))
        return;
    if (!Report().FindObject(u"MemoEtiqueta"_s))
        throw EAssertionFailed(u"TDmEtiquetaReport: layout sem MemoEtiqueta"_s);
    const TCursorEspera espera;
    Visualizar();
    RastrearImpressao();
}
