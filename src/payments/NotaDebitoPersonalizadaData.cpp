/*
 * Composes the texts and amounts of a debit note whose fields the user selects. The constructor
 * registers the available fields and applies the saved selection. TextoDetalhesNotaDebido then
 * builds the detail of the current product line as fixed-width text: a line of plain fields,
 * passenger and flight tables, and wrapped blocks. The amount methods follow the same selection: a
 * discount, reduction or fee without a place of its own is folded into a broader figure, so the
 * printed parts still add up.
 */
#include "payments/NotaDebitoPersonalizadaData.h"

#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/ProdutoVendaDataClient.h"
#include "sales/TrechoAereoDataClient.h"
#include "sales/VendaProdutoImposto.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

// Widths are counted in characters, so the tables line up only in a fixed-pitch font.
constexpr int LarguraLinha = 163;
// The label column of a block; it leaves 163 - 19 = 144 characters for the text beside it.
constexpr int PrefixoBloco = 19;

// A missing or null field counts as zero, which lets one formula run over the product, sale and
// passenger datasets even where they differ in fields.
Currency moeda(TDataSet& ds, const char* campo)
{
    TField* f = ds.FindField(QString::fromLatin1(campo));
    return f && !f->IsNull() ? f->AsCurrency() : Currency();
}

QString texto(TDataSet& ds, const char* campo)
{
    TField* f = ds.FindField(QString::fromLatin1(campo));
    return f ? f->AsString() : QString();
}

QString dataHora(TDataSet& ds, const char* campo)
{
    TField* f = ds.FindField(QString::fromLatin1(campo));
    if (!f || f->IsNull())
        return {};
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // The short day name of the regional settings has three letters ("dom"), without the point.
    QString dia = br.dayName(f->AsDateTime().date().dayOfWeek(), QLocale::ShortFormat);
    // Without the point the day takes three letters, and with a space and the 16 characters of
    // date and time it makes 20, exactly the width of the arrival column.
    if (dia.endsWith(u'.'))
        dia.chop(1);
    return dia + u' ' + br.toString(f->AsDateTime(), u"dd/MM/yyyy hh:mm"_s);
}

// Short text is padded but long text is not cut, so a value wider than its column pushes the rest
// of the line to the right. Callers cut where that matters.
QString esquerda(const QString& t, int largura) { return t.leftJustified(largura, u' '); }

} // namespace

void TNotaDebitoPersonalizadaData::RegistrarParametros(TParamManager& Params)
{
    // The parameter is kept remotely per user, so it is registered only when remote parameters are
    // available, and just once.
    if (!Params.HasRemoteParams() || Params.HasParam(QLatin1String(ParamCamposNotaDebitoPersonalizada)))
        return;
    Params.RegisterParam(QLatin1String(ParamCamposNotaDebitoPersonalizada), QString(), TParamSystemScope::ssUser,
                         TParamPersistenceScope::psRemote);
}

QString TNotaDebitoPersonalizadaData::CamposSelecionados()
{
    return GetParamManager().ValorOuPadrao(QLatin1String(ParamCamposNotaDebitoPersonalizada)).toString();
}

void TNotaDebitoPersonalizadaData::GravarCamposSelecionados(const QString& IDs)
{
    GetParamManager().SetParamValue(QLatin1String(ParamCamposNotaDebitoPersonalizada), IDs);
}

TNotaDebitoPersonalizadaData::TNotaDebitoPersonalizadaData(TDmBaseVendaClient& Venda) : FVenda(Venda)
{
    FTamanhoMaximoLinha = LarguraLinha;
    FCamposFixos = {u"Produto"_s, u"Fornecedor"_s, u"Documento"_s, u"ValorCliente"_s, u"ValorFaturar"_s};
    FCamposRodape = {u"TaxaServico"_s, u"Desconto"_s,   u"ValorCliente"_s, u"Abatimentos"_s,
                     u"TotalTaxas"_s,  u"TaxaDURAV"_s,  u"ValorTotal"_s,   u"ValorFaturar"_s};
    FCamposBloco = {u"DescontoTaxaDURAV"_s, u"Observacoes"_s, u"ServicosInclusos"_s, u"Trechos"_s, u"Passageiros"_s};
    // The fields are registered before the saved list is applied, since that list refers to them
    // by ID.
    registrarCampos();
    DefinirCamposSelecionados();
}

void TNotaDebitoPersonalizadaData::DefinirCamposSelecionados()
{
    // Where the parameter was not registered, no saved list is applied.
    if (GetParamManager().HasParam(QLatin1String(ParamCamposNotaDebitoPersonalizada)))
        DefinirLista(CamposSelecionados());
}

void TNotaDebitoPersonalizadaData::registrarCampos()
{
    TDataSet* produtos = FVenda.cdsVendasProdutos;
    // The label given here wins, then the dataset field's own label, then the field name. An empty
    // name skips the search and is meant for entries that no single field can supply.
    const auto campo = [&](const char* id, const char* nome, const QString& rotulo = QString()) {
        const QString n = QString::fromLatin1(nome);
        TField* f = produtos && !n.isEmpty() ? produtos->FindField(n) : nullptr;
        AdicionarCampo(QString::fromLatin1(id), n, !rotulo.isEmpty() ? rotulo : f ? f->DisplayLabel() : n);
    };
    campo("Produto", "PRODUTO");
    campo("Fornecedor", "FORNECEDOR");
    campo("Documento", "DOCUMENTO");
    campo("DataInicio", "DATA_INICIO");
    campo("HoraInicio", "HORA_INICIO");
    campo("DataFim", "DATA_FIM");
    campo("HoraFim", "HORA_FIM");
    campo("CategoriaCabine", "CATEGORIA_CABINE");
    campo("CabineNumero", "NUMERO_CABINE");
    campo("CategoriaQuarto", "CATEGORIA_QUARTO");
    campo("CategoriaVeiculo", "CATEGORIA_VEICULO");
    campo("Destino", "DESTINO");
    campo("DestinoNavio", "DESTINO_NAVIO");
    campo("LocalDevolucao", "LOCAL_DEVOLUCAO");
    campo("LocalRetirada", "LOCAL_RETIRADA");
    campo("NomeNavio", "NOME_NAVIO");
    campo("NomePacote", "NOME_PACOTE");
    campo("Regime", "REGIME");
    campo("TipoAcomodacao", "TIPO_ACOMODACAO");
    campo("TipoCabine", "TIPO_CABINE");
    campo("Transporte", "TRANSPORTE");
    campo("Abatimentos", "ABATIMENTOS");
    campo("Desconto", "TOTAL_DESCONTO");
    // The fee is the sum of TAXA_DU and TAXA_RAV, so there is no field to name; the discount is
    // built from two fields in the same way.
    campo("TaxaDURAV", "", u"Taxa DU/RAV"_s);
    campo("DescontoTaxaDURAV", "", u"Desconto Taxa DU/RAV"_s);
    campo("TaxaServico", "TAXA_SERVICO");
    campo("TotalTaxas", "TOTAL_TAXAS");
    campo("ValorCliente", "TOTAL_CLIENTE", u"Valor"_s);
    campo("ValorFaturar", "VALOR_FATURAR");
    campo("ValorTotal", "VALOR_TOTAL");
    campo("Observacoes", "OBSERVACOES");
    campo("ServicosInclusos", "DESCRICAO");
    campo("Trechos", "", u"Trechos"_s);
    campo("Passageiros", "", u"Passageiros"_s);
}

QString TNotaDebitoPersonalizadaData::TextoDetalhesNotaDebido()
{
    // The text is cleared first, so each call describes only the product line current at that
    // moment.
    LimparTexto();
    montarLinhaDetalhe();
    if (Selecionado(u"Passageiros"_s))
        montarPassageiros();
    if (Selecionado(u"Trechos"_s))
        montarTrechos();
    montarBloco(u"ServicosInclusos"_s);
    montarBloco(u"Observacoes"_s);
    return FTexto;
}

void TNotaDebitoPersonalizadaData::montarLinhaDetalhe()
{
    TDataSet& produtos = *FVenda.cdsVendasProdutos;
    QString linha;
    for (const TCampoPersonalizado& c : std::as_const(FCampos)) {
        // Fixed, footer and block fields are printed elsewhere; here they would appear twice.
        if (CampoFixo(c.ID) || CampoRodape(c.ID) || CampoBloco(c.ID) || !Selecionado(c.ID))
            continue;
        TField* f = produtos.FindField(c.FieldName);
        const QString valor = f ? f->DisplayText() : QString();
        // An empty value drops its label too, so the line holds only fields with something to
        // show.
        if (valor.isEmpty())
            continue;
        AdicionarItem(linha, FormatarCampo(c.DisplayLabel, valor));
    }
    if (!linha.trimmed().isEmpty()) {
        AdicionarLinha(linha);
        AdicionarLinha(QString());
    }
}

void TNotaDebitoPersonalizadaData::montarPassageiros()
{
    TDataSet& pax = *FVenda.Produto()->FPassageiro->cds;
    pax.First();
    // A dataset can hold a row without a key, which is no real passenger; the table is then left
    // out, heading included.
    if (pax.IsEmpty() || texto(pax, "VENDAS_PRODUTOS_PASSAGEIROS_ID").isEmpty())
        return;
    const bool valorCliente = Selecionado(u"ValorCliente"_s), totalTaxas = Selecionado(u"TotalTaxas"_s),
               taxaDURAV = Selecionado(u"TaxaDURAV"_s), descontoDURAV = Selecionado(u"DescontoTaxaDURAV"_s),
               valorTotal = Selecionado(u"ValorTotal"_s);
    QString valores;
    if (valorCliente)
        valores += AlinharDireita(12, ObterDisplayLabel(u"ValorCliente"_s));
    if (totalTaxas)
        valores += AlinharDireita(12, ObterDisplayLabel(u"TotalTaxas"_s));
    if (taxaDURAV)
        valores += AlinharDireita(12, u"Taxa DU/RAV"_s);
    if (descontoDURAV)
        valores += AlinharDireita(12, u"Desc DU/RAV"_s);
    if (valorTotal)
        valores += AlinharDireita(13, ObterDisplayLabel(u"ValorTotal"_s));
    // The cost centre takes what is left after the name and document (51 + 31 = 82) and the value
    // columns. With all five values, 12 x 4 + 13 = 61, it gets 163 - 61 - 82 = 20; with none, 81.
    FTamanhoCampoCentroCustoPax = LarguraLinha - int(valores.size()) - 82;
    const int cc = FTamanhoCampoCentroCustoPax;
    AdicionarLinha(esquerda(u"Passageiro"_s, 51) + esquerda(u"Documento"_s, 31) + esquerda(u"Centro de Custo"_s, cc) +
                   valores);
    for (; !pax.Eof(); pax.Next()) {
        const Currency desconto = moeda(pax, "DESCONTO_TAXA_DU") + moeda(pax, "DESCONTO_TAXA_RAV");
        Currency taxa = moeda(pax, "TAXA_DU") + moeda(pax, "TAXA_RAV");
        // Without a discount column the fee is shown net: a fee of 30.00 with a discount of 10.00
        // becomes 20.00.
        if (!descontoDURAV)
            taxa = taxa - desconto;
        Currency taxas = moeda(pax, "TOTAL_TAXAS");
        // Each amount without a column moves into the next one, so the order of these steps
        // matters. Continuing with a net fee of 20.00, taxes of 50.00 become 70.00, and a client
        // value of 500.00 becomes 570.00 if the taxes are hidden too.
        if (!taxaDURAV)
            taxas = taxas + taxa;
        Currency cliente = moeda(pax, "VALOR_CLIENTE");
        if (!totalTaxas)
            cliente = cliente + taxas;
        // The cost centre is cut one short of its column to keep a space before the values; max
        // guards against a negative length, which would return the whole text.
        QString l = esquerda(texto(pax, "PASSAGEIRO_NOME"), 51) + esquerda(texto(pax, "DOCUMENTO"), 31) +
                    esquerda(texto(pax, "CENTRO_CUSTO").left(std::max(0, cc - 1)), cc);
        if (valorCliente)
            l += AlinharDireita(12, FormatarValor(cliente));
        if (totalTaxas)
            l += AlinharDireita(12, FormatarValor(taxas));
        if (taxaDURAV)
            l += AlinharDireita(12, FormatarValor(taxa));
        if (descontoDURAV)
            l += AlinharDireita(12, FormatarValor(desconto));
        if (valorTotal)
            l += AlinharDireita(13, FormatarValor(moeda(pax, "VALOR_TOTAL")));
        AdicionarLinha(l);
    }
    AdicionarLinha(QString());
}

void TNotaDebitoPersonalizadaData::montarTrechos()
{
    TDataSet& trechos = *FVenda.TrechoAereo()->cds;
    trechos.First();
    // As with passengers, a first row without its airline code means there are no flights to
    // print.
    if (trechos.IsEmpty() || texto(trechos, "CODIGO_CIA_AEREA").isEmpty())
        return;
    // The seven widths, 5 + 12 + 8 + 48 + 22 + 48 + 20, fill the 163 characters exactly; widening
    // one means narrowing another, here and in the rows below.
    AdicionarLinha(esquerda(u"Cia"_s, 5) + esquerda(u"Voo"_s, 12) + esquerda(u"Classe"_s, 8) + esquerda(u"Origem"_s, 48) +
                   esquerda(u"Saída"_s, 22) + esquerda(u"Destino"_s, 48) + esquerda(u"Chegada"_s, 20));
    // Airport names are cut to 43 characters: with a three-letter code and a space that makes 47,
    // leaving one blank in the column of 48.
    for (; !trechos.Eof(); trechos.Next())
        AdicionarLinha(esquerda(texto(trechos, "CODIGO_CIA_AEREA"), 5) + esquerda(texto(trechos, "VOO_NUMERO"), 12) +
                       esquerda(texto(trechos, "CLASSE"), 8) +
                       esquerda(texto(trechos, "ORIGEM") + u' ' + texto(trechos, "AEROPORTO_ORIGEM").left(43), 48) +
                       esquerda(dataHora(trechos, "SAIDA"), 22) +
                       esquerda(texto(trechos, "DESTINO") + u' ' + texto(trechos, "AEROPORTO_DESTINO").left(43), 48) +
                       esquerda(dataHora(trechos, "CHEGADA"), 20));
    AdicionarLinha(QString());
}

void TNotaDebitoPersonalizadaData::montarBloco(const QString& ID)
{
    if (!Selecionado(ID))
        return;
    const TCampoPersonalizado c = ObterCampo(ID);
    TField* f = FVenda.cdsVendasProdutos->FindField(c.FieldName);
    const QString valor = f ? f->AsString() : QString();
    // Text of blanks or line breaks alone prints nothing, not even the label.
    if (valor.trimmed().isEmpty())
        return;
    bool primeira = true;
    for (const QString& l : QuebrarTexto(valor, LarguraLinha - PrefixoBloco)) {
        // Only the first line carries the label; the others are indented by the same 19 characters
        // so the text stays in one column.
        AdicionarLinha((primeira ? esquerda(c.DisplayLabel + u": "_s, PrefixoBloco) : QString(PrefixoBloco, u' ')) + l);
        primeira = false;
    }
}

// Wraps each paragraph by filling lines word by word. Line breaks in the text are kept, blank
// lines between paragraphs survive, and blank lines at the end are removed, so an empty text gives
// an empty list.
QStringList TNotaDebitoPersonalizadaData::QuebrarTexto(const QString& Texto, int Largura)
{
    QStringList r;
    for (const QString& paragrafo : QString(Texto).replace(u"\r\n"_s, u"\n"_s).split(u'\n')) {
        // Words end after a break character; a quoted passage is one word.
        QStringList palavras;
        QString atual;
        bool aspas = false;
        for (const QChar c : paragrafo) {
            atual += c;
            // Either quote mark toggles the same flag, and no break is taken while it is on. The
            // flag starts afresh in each paragraph.
            if (c == u'"' || c == u'\'')
                aspas = !aspas;
            else if (!aspas && (c == u' ' || c == u'-' || c == u'\t')) {
                palavras << atual;
                atual.clear();
            }
        }
        if (!atual.isEmpty())
            palavras << atual;
        QString linha;
        for (const QString& p : std::as_const(palavras)) {
            // The word is measured without its trailing space, which may hang past the edge. With
            // a width of 10, "abc def ghij" breaks before "ghij", as 8 + 4 exceeds 10. A word
            // longer than the width gets a line of its own, uncut.
            if (!linha.isEmpty() && linha.size() + p.trimmed().size() > Largura) {
                r << linha.trimmed();
                linha.clear();
            }
            linha += p;
        }
        r << linha.trimmed();
    }
    while (!r.isEmpty() && r.last().isEmpty())
        r.removeLast();
    return r;
}

// Service and DU/RAV fees not selected for display are added to the taxes: taxes of 50.00 with a
// hidden service fee of 15.00 give 65.00.
Currency TNotaDebitoPersonalizadaData::taxas(TDataSet& ds)
{
    Currency t = moeda(ds, "TOTAL_TAXAS");
    if (!Selecionado(u"TaxaServico"_s))
        t = t + moeda(ds, "TAXA_SERVICO");
    if (!Selecionado(u"TaxaDURAV"_s))
        t = t + moeda(ds, "TAXA_DU") + moeda(ds, "TAXA_RAV");
    return t;
}

// Starts from products plus agency fee and absorbs what is not shown separately. With 1000.00 +
// 50.00, a hidden discount of 100.00 and hidden taxes of 80.00, the value is 1030.00; with both
// shown it stays 1050.00.
Currency TNotaDebitoPersonalizadaData::valor(TDataSet& ds)
{
    Currency v = moeda(ds, "TOTAL_PRODUTOS") + moeda(ds, "FEE_AGENCIA");
    if (!Selecionado(u"Desconto"_s))
        v = v - moeda(ds, "TOTAL_DESCONTO");
    if (!Selecionado(u"Abatimentos"_s))
        v = v - moeda(ds, "ABATIMENTOS");
    if (!Selecionado(u"TotalTaxas"_s))
        v = v + taxas(ds);
    return v;
}

// The product and sale figures share one formula over different datasets, so a change to the
// folding rules reaches the lines and the totals together.
Currency TNotaDebitoPersonalizadaData::TaxasProduto() { return taxas(*FVenda.cdsVendasProdutos); }
Currency TNotaDebitoPersonalizadaData::ValorProduto() { return valor(*FVenda.cdsVendasProdutos); }
Currency TNotaDebitoPersonalizadaData::TotalTaxasVenda() { return taxas(*FVenda.cdsVendas); }
Currency TNotaDebitoPersonalizadaData::TotalValorVenda() { return valor(*FVenda.cdsVendas); }
Currency TNotaDebitoPersonalizadaData::RetencaoISS() { return moeda(*FVenda.cdsVendas, "RETENCAO_ISS"); }

Currency TNotaDebitoPersonalizadaData::TotalRetencoes()
{
    // ISS is kept on the sale itself and is not part of the per-product retentions, so it is added
    // here.
    return TVendaProdutoImposto::TotalRetencaoVenda(FVenda).Total() + RetencaoISS();
}

QString TNotaDebitoPersonalizadaData::TextoLeiKandir()
{
    const TTotalRetencao t = TVendaProdutoImposto::TotalRetencaoVenda(FVenda);
    // The heading is spaced by hand to the widths of the amounts below, 15, 18, 17, 17 and 17;
    // change both together. The total in this table does not include the ISS that TotalRetencoes
    // adds.
    return u"  Valor Produto  Taxa de Embarque      Taxa DU/RAV  Taxa de Serviço   Retenção Total\n"_s +
           AlinharDireita(15, FormatarValor(t.SobreValor)) + AlinharDireita(18, FormatarValor(t.SobreTaxaEmbarque)) +
           AlinharDireita(17, FormatarValor(t.SobreTxDURAV)) + AlinharDireita(17, FormatarValor(t.SobreTxServico)) +
           AlinharDireita(17, FormatarValor(t.Total()));
}

QString TNotaDebitoPersonalizadaData::TextoServicosProdutosRelacionados()
{
    // The wording follows the number of product records: singular below two, plural from two on.
    return FVenda.cdsVendasProdutos->RecordCount() < 2
               ? u"Pela presente, iremos faturar o produto ou serviço abaixo relacionado:"_s
               : u"Pela presente, iremos faturar os produtos e/ou serviços abaixo relacionados:"_s;
}
