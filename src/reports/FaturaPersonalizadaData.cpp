/*
 * Turns the current product row into the texts and amounts of a custom invoice, led by the list of
 * field ids in the user's setting. The constructor ties ids to dataset fields and labels; each
 * text request then clears the shared buffer, reloads the selection and appends its parts. Amounts
 * whose ids are not selected are moved into another cell instead of being lost. Invoice-wide
 * retentions and cost-centre totals come from a single walk over the products, made on first
 * demand and kept as long as the object lives.
 */
#include "reports/FaturaPersonalizadaData.h"

#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/StringHelperEx.h"
#include "platform/Bookmark.h"
#include "platform/ClientDataSet.h"
#include "platform/DataSet.h"
#include "platform/Field.h"
#include "reports/DadosRelatorioIntf.h"

#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// The order here is the print order. An id must match one registered in RegistrarCampos, since
// field and label are looked up by it.
const char* const CamposDetalhe[] = {"NumeroVenda", "NumeroExterno", "DataVenda", "DataInicio",
                                     "DataFim", "Produto", "Documento", "Fornecedor",
                                     "Aprovador", "Solicitante", "Vendedor", "Intermediario"};
// This order is the cell order, and TotalProdutosImpresso walks the same list: an amount added
// here prints when selected and is otherwise folded into the products total, so its sign must be
// settled there too.
const char* const CamposValor[] = {"TotalProdutos", "TaxaServico", "TaxaRAV", "DescontoTaxaRAV",
                                   "TaxaDU", "DescontoTaxaDU", "TotalTaxas", "Desconto",
                                   "Abatimentos", "LeiKandir", "ValorTotal", "ValorFaturado"};

QString l1(const char* s) { return QString::fromLatin1(s); }

} // namespace

void TFaturaPersonalizadaData::RegistrarParametros(TParamManager& Params)
{
    // The settings live in the server's store.
    if (!Params.HasRemoteParams())
        return;
    // Parameters that already exist are skipped, so calling this again registers nothing twice.
    for (const char* nome : {ParamFaturaClienteSelecionada, ParamCamposFaturaPersonalizada})
        if (!Params.HasParam(l1(nome)))
            Params.RegisterParam(l1(nome), QString(), TParamSystemScope::ssUser, TParamPersistenceScope::psRemote);
}

// Produtos() must already return a dataset, as it is dereferenced here. The invoice and both
// datasets are held by reference and have to outlive this object.
TFaturaPersonalizadaData::TFaturaPersonalizadaData(IFaturaClienteRelatorio& Fatura, TDataSet& Financeiro)
    : FFatura(Fatura), FFinanceiro(Financeiro), FProdutos(*Fatura.Produtos())
{
    RegistrarCampos();
    RegistrarCamposTotais();
}

TFaturaPersonalizadaData::~TFaturaPersonalizadaData() = default;

void TFaturaPersonalizadaData::RegistrarCampos()
{
    // A column absent from the dataset is still registered, with its name as label, so the id
    // stays known and the later FindField simply finds nothing.
    const auto produto = [this](const char* id, const char* campo) {
        const QString nome = l1(campo);
        if (TField* f = FProdutos.FindField(nome))
            AdicionarCampo(l1(id), *f);
        else
            AdicionarCampo(l1(id), nome, nome);
    };
    // Same idea for the detail datasets, which may be null; the fallback label is the id, because
    // it is printed in front of the passengers and legs.
    const auto detalhe = [this](const char* id, TDataSet* ds, const char* campo) {
        TField* f = ds ? ds->FindField(l1(campo)) : nullptr;
        if (f)
            AdicionarCampo(l1(id), *f);
        else
            AdicionarCampo(l1(id), l1(campo), l1(id));
    };
    if (FFatura.NumeroExternoConfigurado())
        produto("NumeroExterno", "NUMERO_EXTERNO");
    produto("NumeroVenda", "NUMERO");
    produto("DataVenda", "DATA_VENDA");
    produto("DataInicio", "DATA_INICIO");
    produto("DataFim", "DATA_FIM");
    produto("Documento", "DOCUMENTO");
    produto("Produto", "PRODUTO");
    produto("Fornecedor", "FORNECEDOR");
    produto("Solicitante", "SOLICITANTE");
    produto("Aprovador", "APROVADOR");
    produto("Vendedor", "VENDEDOR");
    produto("Intermediario", "INTERMEDIARIO");
    produto("TotalTaxas", "TOTAL_TAXAS");
    produto("TaxaDU", "TAXA_DU");
    produto("DescontoTaxaDU", "DESCONTO_TAXA_DU");
    produto("TaxaRAV", "TAXA_RAV");
    produto("DescontoTaxaRAV", "DESCONTO_TAXA_RAV");
    produto("TaxaServico", "TAXA_SERVICO");
    produto("Abatimentos", "ABATIMENTOS");
    produto("Desconto", "DESCONTO");
    produto("ValorTotal", "VALOR_TOTAL");
    detalhe("Passageiros", FFatura.Passageiros(), "PASSAGEIROS");
    detalhe("Trechos", FFatura.Trechos(), "TRECHOS");
    produto("Descricao", "DESCRICAO");
    produto("Observacoes", "OBSERVACOES");
    produto("Aceite", "ACEITE");
    // No column stands behind this id. It works as a switch: when selected, retentions print in
    // their own cell and fees stay gross; otherwise they are taken off the amounts they apply to.
    AdicionarCampo(u"LeiKandir"_s, u"LeiKandir"_s, u"Lei Kandir"_s);
}

void TFaturaPersonalizadaData::RegistrarCamposTotais()
{
    // Also a switch without a column: it decides whether the "TotalProdutos" cell is printed at
    // all.
    AdicionarCampo(u"TotalProdutosFatura"_s, u"TotalProdutosFatura"_s, u"Total Produtos"_s);
    const auto produto = [this](const char* id, const char* campo) {
        if (TField* f = FProdutos.FindField(l1(campo)))
            AdicionarCampo(l1(id), *f);
        else
            AdicionarCampo(l1(id), l1(campo), l1(campo));
    };
    produto("TotalProdutos", "TOTAL_PRODUTOS");
    produto("ValorFaturado", "VALOR_FATURADO");
}

QString TFaturaPersonalizadaData::TextoCamposSelecionados()
{
    return GetParamManager().ValorOuPadrao(l1(ParamCamposFaturaPersonalizada)).toString();
}

void TFaturaPersonalizadaData::CarregarSelecionados() { DefinirLista(TextoCamposSelecionados()); }

// Reloads the setting on each call, so a changed choice is seen at once. The amount methods use
// Seleconado directly and therefore work on whatever list was loaded last; call
// CarregarSelecionados before using them alone.
bool TFaturaPersonalizadaData::CampoSelecionado(const QString& Campo)
{
    CarregarSelecionados();
    return Selecionado(Campo);
}

// Somar fills this and the retentions together, so whichever is asked for first pays for the walk.
// Nothing here discards them: after the products change, a new object is needed.
const TTotaisFaturaCentroCusto& TFaturaPersonalizadaData::TotaisFatura()
{
    if (!FTotaisFatura)
        Somar();
    return *FTotaisFatura;
}

const TTotalRetencaoFaturaProdutos& TFaturaPersonalizadaData::TotalRetencao()
{
    if (!FTotalRetencao)
        Somar();
    return *FTotalRetencao;
}

void TFaturaPersonalizadaData::Somar()
{
    // The fields are looked up once and follow the cursor, which spares a search by name on each
    // row.
    TField& centro = FProdutos.FieldByName(u"CENTRO_CUSTO"_s);
    TField& id = FProdutos.FieldByName(u"VENDAS_PRODUTOS_ID"_s);
    const auto* cds = dynamic_cast<const TClientDataSet*>(&FProdutos);
    // A row's text into a string kept across rows: its room is reused unless a key took it.
    const auto lerTexto = [cds](const TField& f, QString& texto) {
        // The stored text may be Latin-1 or UTF-16 and comes with an explicit length. Without a
        // client dataset, or when storedText declines, the ordinary AsString is used.
        TStoredText t;
        if (!cds || !cds->storedText(f, t))
            texto = f.AsString();
        else if (t.latin1)
            texto = QLatin1StringView(t.latin1, t.length);
        else
            texto.setUnicode(reinterpret_cast<const QChar*>(t.utf16), t.length);
    };
    // Each centre's totals with the products it counted, found once per row; a run of rows of
    // one centre finds it without the hash.
    struct TAcumulado
    {
        TTotaisFatura Totais;
        QSet<QString> Contados;
    };
    QHash<QString, TAcumulado> acumulados;
    QString chave, ultimaChave, produtoID;
    TAcumulado* ultimo = nullptr;
    const auto somarCentro = [&](Currency valor, Currency totalProdutos) {
        TStoredText guardado;
        // The test on ultimo matters for a first row with a blank cost centre: its text equals the
        // still empty ultimaChave, yet there is no record to add to.
        const bool mesmo = ultimo && (cds && cds->storedText(centro, guardado) ? guardado.equals(ultimaChave)
                                                                                 : centro.AsString() == ultimaChave);
        if (!mesmo) {
            lerTexto(centro, chave);
            auto it = acumulados.find(chave);
            if (it == acumulados.end())
                it = acumulados.insert(chave, {});
            // Inserting can move the entries of the hash, so the pointer is taken again from the
            // iterator and no earlier one is used afterwards.
            ultimo = &*it;
            ultimaChave = it.key();
        }
        TTotaisFatura& t = ultimo->Totais;
        // A refund row leaves both Faturado and Produtos untouched: rows of 100 and -30 give
        // Faturado 100 and LinhaReembolso 30.
        if (valor < Currency()) {
            t.LinhaReembolso += valor.abs();
            return;
        }
        t.Faturado += valor;
        // A sale product invoiced in several rows counts once.
        lerTexto(id, produtoID);
        // A grown set means the product is new. One product of 100 invoiced in rows of 60 and 40
        // adds 100 to Faturado and 100, not 200, to Produtos.
        const qsizetype antes = ultimo->Contados.size();
        ultimo->Contados.insert(produtoID);
        if (ultimo->Contados.size() != antes) {
            t.ProdutosID.append(produtoID);
            t.Produtos += totalProdutos;
        }
    };
    // The report asks while it prints a product: the current row must stay. The retentions and
    // the cost-centre totals come from one walk.
    const TBookmark marca = FProdutos.GetBookmark();
    // Held until the cursor is back, so that linked controls do not follow the walk.
    FProdutos.DisableControls();
    FTotalRetencao = TRetencaoFaturaProdutos::DefinirRetencao(FProdutos, FFatura.Passageiros(), somarCentro);
    if (FProdutos.BookmarkValid(marca))
        FProdutos.GotoBookmark(marca);
    FProdutos.EnableControls();
    auto totais = std::make_unique<TTotaisFaturaCentroCusto>();
    totais->reserve(acumulados.size());
    // Only the totals are moved out; the sets of counted products were needed for the walk alone
    // and go away with the local hash.
    for (auto it = acumulados.begin(); it != acumulados.end(); ++it)
        totais->insert(it.key(), std::move(it->Totais));
    FTotaisFatura = std::move(totais);
}

QString TFaturaPersonalizadaData::TextoDetalhesFatura()
{
    // The parts append to the shared FTexto and test the loaded selection, so clearing and loading
    // must come first. The chosen fields are followed by a blank line and then the amount cells.
    LimparTexto();
    CarregarSelecionados();
    MontarCamposDetalhe();
    MontarValores();
    return FTexto;
}

QString TFaturaPersonalizadaData::TextoRodapeDetalhesFatura()
{
    LimparTexto();
    CarregarSelecionados();
    MontarRodape();
    return FTexto;
}

bool TFaturaPersonalizadaData::PossuiRetencao()
{
    // The retention is that of the whole invoice, not of the current row. The selection is
    // reloaded only when that total is positive.
    return TotalRetencao().Retencao.RetencaoTotal() > Currency() && CampoSelecionado(u"LeiKandir"_s);
}

QString TFaturaPersonalizadaData::DescricaoValoresTotais()
{
    // Line n here labels line n of ValoresTotais. Both must go on calling Detalhamento with the
    // same arguments, or the two columns drift apart.
    return TDetalhamentoRetencaoFatura::Detalhamento(TotalRetencao(), FFinanceiro).Descricoes.join(u'\n');
}

QString TFaturaPersonalizadaData::ValoresTotais()
{
    return TDetalhamentoRetencaoFatura::Detalhamento(TotalRetencao(), FFinanceiro).Valores.join(u'\n');
}

void TFaturaPersonalizadaData::MontarCamposDetalhe()
{
    QString linha;
    for (const char* id : CamposDetalhe) {
        if (!Selecionado(l1(id)))
            continue;
        const TCampoPersonalizado campo = ObterCampo(l1(id));
        // A selected id without a column, or with an empty display text, is passed over and leaves
        // no gap in the line.
        TField* f = campo.FieldName.isEmpty() ? nullptr : FProdutos.FindField(campo.FieldName);
        if (f && !f->DisplayText().isEmpty())
            AdicionarTexto(linha, *f);
    }
    if (!linha.isEmpty()) {
        AdicionarLinha(linha);
        AdicionarLinha(QString());
    }
}

QString TFaturaPersonalizadaData::FormatarCelulaValor(const QString& Rotulo, Currency Valor) const
{
    // A cell is 39 characters wide: 19 for the label, 14 for the right-aligned amount and 6
    // blanks. The widths are minimums, so a label of more than 17 characters pushes its amount to
    // the right.
    return TStringHelperEx::Format(u"%-19s"_s, Rotulo + u": "_s) +
           TStringHelperEx::Format(u"%14s"_s, FormatarValor(Valor)) + QString(6, u' ');
}

void TFaturaPersonalizadaData::MontarValores()
{
    int celula = 0;
    for (const char* idc : CamposValor) {
        const QString id = l1(idc);
        // These two pass without being selected themselves: the invoiced value prints regardless,
        // while the products total depends on "TotalProdutosFatura" below.
        const bool sempre = id == u"ValorFaturado"_s || id == u"TotalProdutos"_s;
        if (!sempre && !Selecionado(id))
            continue;
        QString rotulo = ObterDisplayLabel(id);
        Currency valor;
        if (id == u"TotalProdutos"_s) {
            if (!Selecionado(u"TotalProdutosFatura"_s))
                continue;
            valor = TotalProdutosImpresso();
        } else if (id == u"TotalTaxas"_s)
            valor = ValorTotalTaxas();
        else if (id == u"TaxaDU"_s)
            valor = ValorTaxaDU();
        else if (id == u"TaxaRAV"_s)
            valor = ValorTaxaRAV();
        else if (id == u"TaxaServico"_s)
            valor = ValorTaxaServico();
        else if (id == u"LeiKandir"_s) {
            // Retentions are not deducted from a refund row anywhere in these cells, so there is
            // none to show.
            if (Reembolso())
                continue;
            rotulo = u"Retenções"_s;
            valor = TotalRetencoesProduto();
        } else {
            valor = ValorCampo(id);
            // An invoiced value of -80 prints as 80 under the refund label.
            if (id == u"ValorFaturado"_s && valor < Currency()) {
                valor = valor.abs();
                rotulo = u"Valor Reembolso"_s;
            }
        }
        // Three cells to a line. The break goes before the fourth cell, not after the third, so
        // the text never ends in an empty line; skipped ids do not count.
        if (celula > 0 && celula % 3 == 0)
            FTexto += u'\n';
        FTexto += FormatarCelulaValor(rotulo, valor);
        ++celula;
    }
}

Currency TFaturaPersonalizadaData::Valor(const char* Campo) const { return FProdutos.FieldByName(l1(Campo)).AsCurrency(); }

// An id without a column is worth zero here, which lets optional amounts drop out of the sums.
Currency TFaturaPersonalizadaData::ValorCampo(const QString& ID) const
{
    const TCampoPersonalizado c = ObterCampo(ID);
    TField* f = c.FieldName.isEmpty() ? nullptr : FProdutos.FindField(c.FieldName);
    return f ? f->AsCurrency() : Currency();
}

bool TFaturaPersonalizadaData::Reembolso() const { return Valor("VALOR_FATURADO") < Currency(); }

bool TFaturaPersonalizadaData::DescontarRetencao(Currency Valor)
{
    // With "LeiKandir" selected the retention has its own cell, and taking it off the fee as well
    // would count it twice.
    if (Reembolso() || Selecionado(u"LeiKandir"_s))
        return false;
    return Valor > Currency();
}

Currency TFaturaPersonalizadaData::ValorTaxaDU()
{
    // An unselected discount is netted here; a selected one prints in its own cell. With a fee of
    // 100, discount 10 and retention 5, neither shown separately, this gives 85; with the discount
    // selected it gives 95.
    Currency v = Valor("TAXA_DU");
    if (!Selecionado(u"DescontoTaxaDU"_s))
        v -= Valor("DESCONTO_TAXA_DU");
    if (DescontarRetencao(v))
        v -= Valor("RETENCAO_SOBRE_TX_DURAV");
    return v;
}

Currency TFaturaPersonalizadaData::ValorTaxaRAV()
{
    // With RAV 50, discount 5 and retention 2, nothing shown separately, the result is 43 when
    // there is no DU fee and 45 when there is one.
    Currency v = Valor("TAXA_RAV");
    if (!Selecionado(u"DescontoTaxaRAV"_s))
        v -= Valor("DESCONTO_TAXA_RAV");
    // The DU/RAV retention comes off the DU fee when there is one.
    if (DescontarRetencao(v) && Valor("TAXA_DU") <= Currency())
        v -= Valor("RETENCAO_SOBRE_TX_DURAV");
    return v;
}

Currency TFaturaPersonalizadaData::ValorTaxaServico()
{
    Currency v = Valor("TAXA_SERVICO");
    if (DescontarRetencao(v))
        v -= Valor("RETENCAO_SOBRE_TX_SERVICO");
    return v;
}

Currency TFaturaPersonalizadaData::ValorTotalTaxas()
{
    // The boarding retention is taken off while v still holds only TOTAL_TAXAS, because the RAV
    // and DU amounts added below arrive net of theirs. A fee with its own cell is not added.
    Currency v = Valor("TOTAL_TAXAS");
    if (DescontarRetencao(v))
        v -= Valor("RETENCAO_SOBRE_TX_EMBARQUE");
    if (!Selecionado(u"TaxaRAV"_s))
        v += ValorTaxaRAV();
    if (!Selecionado(u"TaxaDU"_s))
        v += ValorTaxaDU();
    return v;
}

Currency TFaturaPersonalizadaData::TotalRetencoesProduto()
{
    return Valor("RETENCAO_ISS") + Valor("RETENCAO_SOBRE_VALOR") + Valor("RETENCAO_SOBRE_TX_EMBARQUE") +
           Valor("RETENCAO_SOBRE_TX_DURAV") + Valor("RETENCAO_SOBRE_TX_SERVICO");
}

Currency TFaturaPersonalizadaData::TotalProdutosImpresso()
{
    // Abatimentos are added back first. If selected, they stay in and their own cell shows them;
    // if not, the loop subtracts them again. With products 1000 and abatimentos 50 that means 1050
    // or 1000.
    Currency p = Valor("TOTAL_PRODUTOS") + Valor("ABATIMENTOS");
    const bool totalTaxas = Selecionado(u"TotalTaxas"_s);
    const bool reembolso = Reembolso();
    for (const char* idc : CamposValor) {
        const QString id = l1(idc);
        // The first two are totals rather than parts, the third is the figure being built, and a
        // selected id already has its own cell.
        if (id == u"ValorFaturado"_s || id == u"ValorTotal"_s || id == u"TotalProdutos"_s || Selecionado(id))
            continue;
        // ValorTotalTaxas or the fee's own cell already carries these, discounts included.
        if (totalTaxas && (id == u"TaxaRAV"_s || id == u"DescontoTaxaRAV"_s || id == u"TaxaDU"_s ||
                           id == u"DescontoTaxaDU"_s))
            continue;
        // A fee in its own cell already prints net of its discount.
        if ((id == u"DescontoTaxaDU"_s && Selecionado(u"TaxaDU"_s)) ||
            (id == u"DescontoTaxaRAV"_s && Selecionado(u"TaxaRAV"_s)))
            continue;
        Currency valor;
        if (id == u"LeiKandir"_s) {
            if (reembolso)
                continue;
            // The fees folded in here come gross: their retentions go off with the products'.
            valor = Valor("RETENCAO_ISS") + Valor("RETENCAO_SOBRE_VALOR");
            // Each retention goes off only where no other cell has taken it. Products 1000,
            // service fee 50, retentions 10 on the value and 2 on the service: with the fee
            // unselected this prints 1038; with it selected, 990 beside a fee cell of 48, again
            // 1038.
            if (!Selecionado(u"TaxaServico"_s))
                valor += Valor("RETENCAO_SOBRE_TX_SERVICO");
            if (!totalTaxas) {
                valor += Valor("RETENCAO_SOBRE_TX_EMBARQUE");
                // Names the fee that bears the DU/RAV retention, by the same rule as ValorTaxaRAV;
                // if that fee is selected, its cell is already net.
                const QString fonteDURAV = Valor("TAXA_DU") > Currency() ? u"TaxaDU"_s : u"TaxaRAV"_s;
                if (!Selecionado(fonteDURAV))
                    valor += Valor("RETENCAO_SOBRE_TX_DURAV");
            }
        } else
            valor = ValorCampo(id);
        const bool subtrai = id == u"Desconto"_s || id == u"DescontoTaxaDU"_s || id == u"DescontoTaxaRAV"_s ||
                             id == u"Abatimentos"_s || id == u"LeiKandir"_s;
        if (subtrai)
            p -= valor;
        else
            p += valor;
    }
    return p;
}

void TFaturaPersonalizadaData::MontarRodape()
{
    for (const char* idc : {"Passageiros", "Trechos", "Descricao", "Observacoes"}) {
        const QString id = l1(idc);
        if (!Selecionado(id))
            continue;
        // Passengers and legs come from their own datasets; the other two ids are columns of the
        // current product row.
        if (id == u"Passageiros"_s)
            MontarPassageiros();
        else if (id == u"Trechos"_s)
            MontarTrechos();
        else {
            TField* f = FProdutos.FindField(ObterCampo(id).FieldName);
            if (f && !f->DisplayText().isEmpty())
                AdicionarLinha(ObterDisplayLabel(id) + u": "_s + f->DisplayText());
        }
    }
}

void TFaturaPersonalizadaData::MontarPassageiros()
{
    TDataSet* p = FFatura.Passageiros();
    if (!p || p->IsEmpty())
        return;
    QString linha = ObterDisplayLabel(u"Passageiros"_s) + u": "_s;
    TField& nome = p->FieldByName(u"NOME"_s);
    for (p->First(); !p->Eof(); p->Next())
        AdicionarItem(linha, nome.AsString() + u", "_s);
    // Drops the ", " after the last name. The empty check above guarantees at least one name,
    // otherwise this would cut the ": " of the label.
    linha.chop(2);
    AdicionarLinha(linha);
}

void TFaturaPersonalizadaData::MontarTrechos()
{
    TDataSet* t = FFatura.Trechos();
    if (!t || t->IsEmpty())
        return;
    // Written without a line break so that the first leg follows the label. Later legs are
    // indented by nine blanks, the width of "Trechos: ".
    FTexto += ObterDisplayLabel(u"Trechos"_s) + u": "_s;
    bool primeiro = true;
    for (t->First(); !t->Eof(); t->Next()) {
        const QString trecho = t->FieldByName(u"ORIGEM"_s).AsString().trimmed() + u" / "_s +
                               t->FieldByName(u"DESTINO"_s).AsString().trimmed() + u" - "_s +
                               t->FieldByName(u"SAIDA"_s).DisplayText() + u" / "_s +
                               t->FieldByName(u"CHEGADA"_s).DisplayText();
        AdicionarLinha(primeiro ? trecho : QString(9, u' ') + trecho);
        primeiro = false;
    }
}
