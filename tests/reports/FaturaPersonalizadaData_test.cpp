/*
 * Tests the texts and sums behind the custom invoice, without a server or a printed page.
 * TFaturaClienteMemoria supplies the products, a subclass supplies the field selection, and the
 * tests parse the cells back out of the text to compare amounts. The recurring rule is that the
 * cells add up to the invoiced value whatever is selected: an amount without a cell of its own is
 * folded into one that is shown. Later tests cover totals by cost centre, with integer and text
 * ids, and the registration of the stored parameters.
 */
#include "FaturaClienteMemoria.h"
#include "data/DataSetParams.h"
#include "data/ParamManager.h"
#include "reports/FaturaPersonalizadaData.h"
#include "support/QtPrinters.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The amount must be valid decimal text with a point, as the parse result is dereferenced
// directly.
Currency moedaPersonalizada(const char* texto) { return *Currency::parse(QString::fromLatin1(texto)); }

// The selection a test sets, read again before every text as the stored setting would be.
class TFaturaPersonalizadaTeste : public TFaturaPersonalizadaData
{
public:
    using TFaturaPersonalizadaData::TFaturaPersonalizadaData;
    // Field ids separated by semicolons; their case does not matter, as a case below written in
    // mixed case shows.
    QString Selecao;

protected:
    QString TextoCamposSelecionados() override { return Selecao; }
};

// An air ticket with every fee and a retention on each base; invoiced 800 + 35 + 50 − 5 + 40 − 10
// − 48 of retentions.
void passagem(TFaturaClienteMemoria& f, int id, const char* faturado = "862", const char* centro = "Comercial")
{
    // The retentions are 40 + 1 + 4 + 2 on the four bases plus 1 of ISS, 48 in all; VALOR_TOTAL
    // 910 less 48 gives the default 862. The 20 of ABATIMENTOS takes no part in that sum. A caller
    // that passes another invoiced value changes that column alone, so the fees no longer add up
    // to it.
    f.Produto(id, {{"TIPO", "PA"},
                   {"CENTRO_CUSTO", centro},
                   {"NUMERO", "1001"},
                   {"PRODUTO", "Aéreo GRU-SSA"},
                   {"FORNECEDOR", "Linhas Aéreas Sul"},
                   {"VALOR_FATURADO", faturado},
                   {"TOTAL_PRODUTOS", "800"},
                   {"ABATIMENTOS", "20"},
                   {"DESCONTO", "10"},
                   {"TAXA_DU", "50"},
                   {"DESCONTO_TAXA_DU", "5"},
                   {"TAXA_SERVICO", "40"},
                   {"TOTAL_TAXAS", "35"},
                   {"VALOR_TOTAL", "910"},
                   {"RETENCAO_ISS", "1"},
                   {"RETENCAO_SOBRE_VALOR", "40"},
                   {"RETENCAO_SOBRE_TX_EMBARQUE", "1"},
                   {"RETENCAO_SOBRE_TX_DURAV", "4"},
                   {"RETENCAO_SOBRE_TX_SERVICO", "2"}});
}

// "label=amount" of every value cell, and the number of text lines they take.
struct TCelulas
{
    // In the order printed, with the padding between label and amount removed.
    QStringList celulas;
    // Counts lines holding at least one value cell; blank lines and lines of plain text are left
    // out.
    int linhas = 0;
};

// A cell is a label without a colon, a colon, padding, an amount starting with "R$ " and exactly
// six closing spaces. The currency sign keeps out text fields such as "Venda: 1001".
TCelulas celulas(const QString& texto)
{
    static const QRegularExpression celula(u"([^:\\n]+): +(-?R\\$ [\\d.,]+) {6}"_s);
    TCelulas r;
    const QStringList linhas = texto.split(u'\n');
    for (const QString& l : linhas) {
        bool achou = false;
        for (auto m = celula.globalMatch(l); m.hasNext();) {
            const auto c = m.next();
            r.celulas.append(c.captured(1).trimmed() + u'=' + c.captured(2));
            achou = true;
        }
        // Adds one per line, however many cells were found on it.
        r.linhas += achou;
    }
    return r;
}

// Takes what follows the equals sign: "Total Produtos=R$ 787,00" becomes "787.00". A minus before
// the currency sign is kept.
Currency valorCelula(const QString& celula)
{
    QString v = celula.section(u'=', 1);
    v.remove(u"R$ "_s).remove(u'.').replace(u',', u'.');
    return *Currency::parse(v);
}

// Each case prints the same ticket under a different selection, and the expected cells show where
// the unselected amounts go.
TEST(FaturaPersonalizadaData, CelulasDeValorPelaSelecao)
{
    struct TCaso
    {
        const char* nome;
        const char* campos;
        QStringList esperado;
    };
    // In the second case Taxa DU is 50 − 5 − 4 = 41 and Total Taxas 35 − 1 = 34. The products take
    // the rest: 800 − 10 of discount + 40 of service fee − 43 of the remaining retentions = 787.
    // Without a DU cell its 41 goes to the fees, 34 + 41 = 75, and without a fees cell everything
    // ends in the products, 862. With LEIKANDIR the cells are gross: 825 + 40 + 45 − 48 = 862.
    const TCaso casos[] = {
        {"nada selecionado", "", {u"Valor Faturado=R$ 862,00"_s}},
        {"taxa DU na própria célula", "TotalProdutosFatura;TotalTaxas;TaxaDU",
         {u"Total Produtos=R$ 787,00"_s, u"Taxa DU=R$ 41,00"_s, u"Total Taxas=R$ 34,00"_s, u"Valor Faturado=R$ 862,00"_s}},
        {"taxa DU somada às taxas", "TotalProdutosFatura;TotalTaxas",
         {u"Total Produtos=R$ 787,00"_s, u"Total Taxas=R$ 75,00"_s, u"Valor Faturado=R$ 862,00"_s}},
        {"taxa DU somada aos produtos", "TotalProdutosFatura",
         {u"Total Produtos=R$ 862,00"_s, u"Valor Faturado=R$ 862,00"_s}},
        {"desconto da DU à parte", "TotalProdutosFatura;TaxaDU;DescontoTaxaDU",
         {u"Total Produtos=R$ 821,00"_s, u"Taxa DU=R$ 46,00"_s, u"Desconto Taxa DU=R$ 5,00"_s,
          u"Valor Faturado=R$ 862,00"_s}},
        {"retenções brutas", "totalprodutosfatura;TaxaServico;TaxaDU;LEIKANDIR",
         {u"Total Produtos=R$ 825,00"_s, u"Taxa Serviço=R$ 40,00"_s, u"Taxa DU=R$ 45,00"_s, u"Retenções=R$ 48,00"_s,
          u"Valor Faturado=R$ 862,00"_s}},
        {"taxas líquidas sem retenções", "TotalProdutosFatura;TaxaServico;TaxaDU",
         {u"Total Produtos=R$ 783,00"_s, u"Taxa Serviço=R$ 38,00"_s, u"Taxa DU=R$ 41,00"_s,
          u"Valor Faturado=R$ 862,00"_s}},
    };
    for (const TCaso& k : casos) {
        // Built anew for each case, so no selection or row carries over.
        TFaturaClienteMemoria f;
        passagem(f, 1);
        f.Entrada("862", "862");
        f.Pronto();
        TFaturaPersonalizadaTeste d(f, f.Financeiro);
        d.Selecao = QString::fromLatin1(k.campos);
        const TCelulas c = celulas(d.TextoDetalhesFatura());
        EXPECT_EQ(c.celulas, k.esperado) << k.nome;
        // The printed cells add up to what is invoiced.
        Currency soma;
        // The last cell is the invoiced value itself and is left out of the sum it is compared
        // with.
        for (const QString& cel : c.celulas.mid(0, c.celulas.size() - 1)) {
            const bool menos = cel.startsWith(u"Desconto"_s) || cel.startsWith(u"Retenções"_s) ||
                               cel.startsWith(u"Abatimentos"_s);
            // Discounts, retentions and rebates are printed as positive amounts, so the sign comes
            // from the label: 821 + 46 − 5 = 862 in the case with a separate DU discount.
            soma += menos ? -valorCelula(cel) : valorCelula(cel);
        }
        // With nothing selected the invoiced value stands alone and there are no parts to add.
        if (c.celulas.size() > 1) {
            EXPECT_EQ(soma, moedaPersonalizada("862")) << k.nome;
        }
    }
}

TEST(FaturaPersonalizadaData, TresCelulasPorLinhaEFormato)
{
    TFaturaClienteMemoria f;
    passagem(f, 1);
    f.Pronto();
    TFaturaPersonalizadaTeste d(f, f.Financeiro);
    d.Selecao = u"TotalProdutosFatura;TaxaServico;TaxaDU"_s;
    const QString texto = d.TextoDetalhesFatura();
    const TCelulas c = celulas(texto);
    EXPECT_EQ(c.celulas.size(), 4);
    // Three value cells fit on a line, so the fourth, Valor Faturado, wraps to the second.
    EXPECT_EQ(c.linhas, 2);
    EXPECT_TRUE(texto.endsWith(u"Valor Faturado:         R$ 862,00      "_s)) << texto.toStdString();
    // Label, padding and amount together take 33 characters, followed by the six closing spaces.
    // The shorter "Taxa Serviço:" with "R$ 38,00" therefore gets 12 spaces of padding where "Total
    // Produtos:" gets 9, which keeps the columns aligned.
    EXPECT_TRUE(texto.contains(u"Total Produtos:         R$ 783,00      Taxa Serviço:            R$ 38,00      "_s))
        << texto.toStdString();

    // A selection saved meanwhile counts at once.
    d.Selecao.clear();
    // The same object is used again: the selection is read at each call and not kept from the
    // first.
    EXPECT_EQ(celulas(d.TextoDetalhesFatura()).linhas, 1);
}

// A negative invoiced value marks a refund. It prints as a positive amount under Valor Reembolso,
// and no retentions cell appears although LeiKandir is selected and the row has retentions.
TEST(FaturaPersonalizadaData, ReembolsoSemRetencoes)
{
    TFaturaClienteMemoria f;
    passagem(f, 1, "-150");
    f.Pronto();
    TFaturaPersonalizadaTeste d(f, f.Financeiro);
    d.Selecao = u"LeiKandir;TaxaServico"_s;
    EXPECT_EQ(celulas(d.TextoDetalhesFatura()).celulas,
              (QStringList{u"Taxa Serviço=R$ 40,00"_s, u"Valor Reembolso=R$ 150,00"_s}));
}

TEST(FaturaPersonalizadaData, DetalhesERodape)
{
    TFaturaClienteMemoria f;
    // Set before the data object is created; it puts NumeroExterno at the head of the available
    // fields.
    f.NumeroExterno = true;
    passagem(f, 1);
    f.Produto(2, {{"TIPO", "DH"}, {"VALOR_FATURADO", "100"}, {"DESCRICAO", "Hotel Central"}});
    f.Passageiro(1, u"Ana Lima"_s, "35");
    f.Passageiro(1, u"Bruno Costa"_s, "35");
    // The spaces around GRU are deliberate: the printed leg has them trimmed.
    f.Trecho(1, u" GRU "_s, u"SSA"_s, u"02/03/2026 08:00"_s, u"02/03/2026 10:30"_s);
    f.Trecho(1, u"SSA"_s, u"GRU"_s, u"09/03/2026 18:00"_s, u"09/03/2026 20:30"_s);
    f.Pronto();
    TFaturaPersonalizadaTeste d(f, f.Financeiro);
    EXPECT_EQ(d.Campos().first().ID, u"NumeroExterno"_s);
    d.Selecao = u"Produto;NumeroVenda;Fornecedor;Passageiros;Trechos;Descricao"_s;
    // The selection names Produto before NumeroVenda, yet the text starts with Venda: the order
    // comes from the list of fields, not from the selection.
    EXPECT_TRUE(d.TextoDetalhesFatura().startsWith(
        u"Venda: 1001        Produto: Aéreo GRU-SSA        Fornecedor: Linhas Aéreas Sul        \n\n"_s));
    // Descricao is selected too, but this product has none and its line is dropped. The second leg
    // is indented by nine spaces, the width of "Trechos: ".
    EXPECT_EQ(d.TextoRodapeDetalhesFatura(),
              u"Passageiros: Ana Lima, Bruno Costa\n"
              u"Trechos: GRU / SSA - 02/03/2026 08:00 / 02/03/2026 10:30\n"
              u"         SSA / GRU - 09/03/2026 18:00 / 09/03/2026 20:30\n"_s);
    // Scrolling makes the passengers and legs follow to product 2, which has none, so those lines
    // disappear and just the description remains.
    f.Produtos_.Next();
    EXPECT_EQ(d.TextoRodapeDetalhesFatura(), u"Descrição: Hotel Central\n"_s);
}

TEST(FaturaPersonalizadaData, TotaisPorCentroDeCusto)
{
    TFaturaClienteMemoria f;
    passagem(f, 1, "862", "Comercial");
    passagem(f, 1, "100", "Comercial"); // the same sale product in a second row
    passagem(f, 2, "-50", "Diretoria");
    passagem(f, 3, "300", "");
    // The rows net: 862 + 100 − 50 + 300 = 1212.
    f.Entrada("1212", "1212");
    f.Pronto();
    // Leaves the second row current, so the checks below can tell whether the summing, which goes
    // through the rows, returns to where it started.
    f.Produtos_.Next();
    TFaturaPersonalizadaTeste d(f, f.Financeiro);
    const TTotaisFaturaCentroCusto& t = d.TotaisFatura();
    // Product 1 appears in two rows. Its 800 counts once, while the invoiced values of both rows
    // add up: 862 + 100 = 962.
    EXPECT_EQ(t.CentroCusto(u"Comercial"_s).Produtos, moedaPersonalizada("800"));
    EXPECT_EQ(t.CentroCusto(u"Comercial"_s).Faturado, moedaPersonalizada("962"));
    EXPECT_EQ(t.CentroCusto(u"Diretoria"_s).Produtos, Currency());
    EXPECT_EQ(t.CentroCusto(u"Diretoria"_s).Faturado, Currency());
    // A refund goes to its own sum as a positive amount and leaves the centre's products and
    // invoiced value at zero.
    EXPECT_EQ(t.CentroCusto(u"Diretoria"_s).LinhaReembolso, moedaPersonalizada("50"));
    EXPECT_EQ(t.CentroCusto(u""_s).Faturado, moedaPersonalizada("300"));
    // An unknown centre reads as zero instead of failing.
    EXPECT_EQ(t.CentroCusto(u"Outro"_s).Faturado, Currency());
    // The report's current product stays.
    EXPECT_EQ(f.Produtos_.FieldByName(u"VALOR_FATURADO"_s).AsCurrency(), moedaPersonalizada("100"));
    d.Selecao = u"LeiKandir"_s;
    EXPECT_TRUE(d.PossuiRetencao());
    // PossuiRetencao must leave the current row alone too; 100 is the value of the second row.
    EXPECT_EQ(f.Produtos_.FieldByName(u"VALOR_FATURADO"_s).AsCurrency(), moedaPersonalizada("100"));
    d.Selecao.clear();
    EXPECT_FALSE(d.PossuiRetencao());
    EXPECT_TRUE(d.DescricaoValoresTotais().endsWith(u"Total da Fatura:"_s));
}

// Products with text ids, as the invoice query brings them: only the fields the sums read.
class TFaturaIdsTexto : public IFaturaClienteRelatorio
{
public:
    // Defines no labels, filters or scroll handler, since the sums need none. The ids are strings
    // of 36 characters, the length of a uuid.
    TFaturaIdsTexto()
    {
        Produtos_.FieldDefs().Add(u"VENDAS_PRODUTOS_ID"_s, TFieldType::ftString, 36);
        Produtos_.FieldDefs().Add(u"TIPO"_s, TFieldType::ftString, 2);
        Produtos_.FieldDefs().Add(u"CENTRO_CUSTO"_s, TFieldType::ftString, 50);
        for (const char* c : {"VALOR_FATURADO", "TOTAL_PRODUTOS", "ABATIMENTOS", "DESCONTO", "TAXA_DU",
                              "DESCONTO_TAXA_DU", "TAXA_RAV", "DESCONTO_TAXA_RAV", "TAXA_SERVICO", "RETENCAO_ISS"})
            Produtos_.FieldDefs().Add(QString::fromLatin1(c), TFieldType::ftBCD);
        for (const char* b : {"VALOR", "TX_EMBARQUE", "TX_DURAV", "TX_SERVICO"})
            for (const char* p : {"RETENCAO_SOBRE_", "IR_", "CSLL_", "PIS_", "COFINS_", "PERCENTUAL_SOBRE_",
                                  "PERCENTUAL_IR_", "PERCENTUAL_CSLL_", "PERCENTUAL_PIS_", "PERCENTUAL_COFINS_"})
                Produtos_.FieldDefs().Add(QString::fromLatin1(p) + QString::fromLatin1(b), TFieldType::ftBCD);
        Produtos_.CreateDataSet();
    }
    // centro nullptr: a Null cost centre.
    void Produto(const char* id, const char16_t* centro, const char* faturado, const char* produtos)
    {
        // Fees, discounts and retentions are left without a value, so the sums also have to cope
        // with Null amounts.
        Produtos_.Append();
        Produtos_.FieldByName(u"VENDAS_PRODUTOS_ID"_s).setAsString(QString::fromLatin1(id));
        Produtos_.FieldByName(u"TIPO"_s).setAsString(u"OU"_s);
        if (centro)
            Produtos_.FieldByName(u"CENTRO_CUSTO"_s).setAsString(QString::fromUtf16(centro));
        Produtos_.FieldByName(u"VALOR_FATURADO"_s).setAsCurrency(moedaPersonalizada(faturado));
        Produtos_.FieldByName(u"TOTAL_PRODUTOS"_s).setAsCurrency(moedaPersonalizada(produtos));
        Produtos_.Post();
    }
    TQueryDataSet* Produtos() override { return &Produtos_; }
    // Null details are enough here, because the test asks for totals and not for the detail texts.
    TDataSet* Passageiros() override { return nullptr; }
    TDataSet* Trechos() override { return nullptr; }
    bool NumeroExternoConfigurado() override { return false; }

    TQueryDataSet Produtos_;
    TClientDataSet Financeiro;
};

// Centres alternate row by row, their texts shorter and longer than the one before, one beyond
// Latin-1, Null and empty alike; a product comes back in a later row of its centre and in another.
TEST(FaturaPersonalizadaData, TotaisPorCentroComIdsDeTexto)
{
    TFaturaIdsTexto f;
    f.Produto("10", u"Comercial", "100", "80");
    f.Produto("11", u"Filial Łódź", "200", "150");
    f.Produto("10", u"Comercial", "50", "80");
    f.Produto("12", u"RH", "30", "20");
    f.Produto("11", u"Filial Łódź", "40", "150");
    f.Produto("10", u"Filial Łódź", "60", "70");
    f.Produto("13", nullptr, "20", "10");
    f.Produto("14", u"", "25", "5");
    f.Produto("15", u"Comercial", "-30", "0");
    f.Produto("16", u"Diretoria Comercial e Técnica", "70", "60");
    f.Produto("12", u"RH", "10", "20");
    // Settles the appended rows as base data before the totals are read; First then gives a
    // defined starting row.
    f.Produtos_.MergeChangeLog();
    f.Produtos_.First();
    TFaturaPersonalizadaTeste d(f, f.Financeiro);
    const TTotaisFaturaCentroCusto& t = d.TotaisFatura();
    struct TCaso
    {
        const char16_t* centro;
        const char* faturado;
        const char* produtos;
        const char* reembolso;
        QStringList ids;
    };
    // Comercial invoices 100 + 50 = 150 but counts the 80 of product 10 once; the refund of
    // product 15 goes to its own sum and its id is not listed. Filial Łódź invoices 200 + 40 + 60
    // = 300 with products 150 + 70 = 220, since product 10 counts again in a second centre. The
    // Null and the empty centre share one entry: 20 + 25 = 45.
    const TCaso casos[] = {
        {u"Comercial", "150", "80", "30", {u"10"_s}},
        {u"Filial Łódź", "300", "220", "0", {u"11"_s, u"10"_s}},
        {u"RH", "40", "20", "0", {u"12"_s}},
        {u"", "45", "15", "0", {u"13"_s, u"14"_s}},
        {u"Diretoria Comercial e Técnica", "70", "60", "0", {u"16"_s}},
    };
    // Exactly these centres and no more: a repeated centre must not open a second entry.
    EXPECT_EQ(t.size(), std::size(casos));
    for (const TCaso& c : casos) {
        const QString centro = QString::fromUtf16(c.centro);
        ASSERT_TRUE(t.contains(centro)) << centro.toStdString();
        const TTotaisFatura& r = t[centro];
        EXPECT_EQ(r.Faturado, moedaPersonalizada(c.faturado)) << centro.toStdString();
        EXPECT_EQ(r.Produtos, moedaPersonalizada(c.produtos)) << centro.toStdString();
        EXPECT_EQ(r.LinhaReembolso, moedaPersonalizada(c.reembolso)) << centro.toStdString();
        // The ids stand in order of first appearance within the centre, without repeats.
        EXPECT_EQ(r.ProdutosID, c.ids) << centro.toStdString();
    }
    // The sum over the centres: 150 + 300 + 40 + 45 + 70.
    EXPECT_EQ(d.TotalRetencao().TotalFaturado, moedaPersonalizada("605"));
    // This total counts TOTAL_PRODUTOS row by row, repeated products included, so it exceeds the
    // 395 that the centres add up to, where a product counts once per centre.
    EXPECT_EQ(d.TotalRetencao().TotalProdutos, moedaPersonalizada("645"));
    EXPECT_EQ(d.TotalRetencao().TotalReembolso, moedaPersonalizada("30"));
}

// The parameters belong to the user's settings on the server, so registering them depends on the
// manager having a remote parameter class.
TEST(FaturaPersonalizadaData, ParametrosPorUsuarioNoServidor)
{
    TParamManager params;
    // No remote class is set yet, so this call must leave the parameter unregistered.
    TFaturaPersonalizadaData::RegistrarParametros(params);
    EXPECT_FALSE(params.HasParam(u"CamposFaturaPersonalizada"_s));
    params.SetRemoteParamsClass([](TParamManager& m) { return std::make_unique<TDataSetParams>(m); });
    TFaturaPersonalizadaData::RegistrarParametros(params);
    // The repeated call shows that registering twice does no harm.
    TFaturaPersonalizadaData::RegistrarParametros(params);
    for (const char* nome : {"FaturaClienteSelecionada", "CamposFaturaPersonalizada"}) {
        const TParamItem& p = params.ParamByName(QString::fromLatin1(nome));
        EXPECT_EQ(p.SystemScope(), TParamSystemScope::ssUser) << nome;
        EXPECT_EQ(p.Encryption(), TParamEncryption::peEncryptionOff) << nome;
        EXPECT_EQ(p.DefaultValue().toString(), QString()) << nome;
    }
}

} // namespace
