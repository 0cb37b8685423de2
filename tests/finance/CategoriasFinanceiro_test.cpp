/*
 * Exercises the category lines of a financial entry in memory, without a server: reading codes,
 * signed totals, scaling lines to a new total, protection of generated lines, duplicates and the
 * search for the largest line. TLinhasTeste joins a fake entry, a stub category lookup and an
 * empty dataset, and the tests add lines through it. The data module reads the movement from the
 * fake entry, so changing it in the middle of a test changes signs or refusals. Line origin
 * decides much of the behavior: sale lines count as generated, manual and fee lines as added.
 */
#include "MensagemErroFinanceiro.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroIntf.h"
#include "finance/MaiorCategoriaGerada.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The entry as its lines see it: only the movement matters here.
class TFinanceiroFalsoCat : public IFinanceiro
{
public:
    bool GetEditandoPelaVenda() const override { return false; }
    void SetEditandoPelaVenda(bool) override {}
    // The movement comes from a public member, so a test can switch it after the lines exist.
    QString TipoMovimento() const override { return movimento; }
    bool IsLiquidado() const override { return false; }
    bool IsContaReceber() const override { return movimento == u"C"_s; }
    QString EmpresaID() const override { return {}; }
    QDateTime Liquidacao() const override { return {}; }
    Currency ValorFinal() const override { return {}; }
    QString Moeda() const override { return u"BRL"_s; }
    QString PessoaID() const override { return {}; }
    bool IsVinculadoVenda() const override { return false; }
    bool IsPagamentoCartao() const override { return false; }

    QString movimento = u"C"_s;
};

// The text takes a dot as decimal mark and must be a valid amount, because the parse result is
// used directly.
Currency cat(const char* texto) { return *Currency::parse(QString::fromLatin1(texto)); }

// Categories "R1", "R2", "R3" (revenue) and "D1", "D2" (expense).
struct TLinhasTeste
{
    TLinhasTeste()
    {
        dm.reset(TDmFinanceiroCategoriaClient::Criar(nullptr, &financeiro));
        // Stands in for the category table: any two-character ID starting with R or D exists, and
        // its first letter is also its type. "X9" is therefore unknown, while "R3" exists as a
        // category even when no line uses it.
        dm->LocalizarCategoriaFinanceiro = [](const QString& id) -> std::optional<TCategoriaFinanceiroDados> {
            if (id.size() != 2 || (id[0] != u'R' && id[0] != u'D'))
                return std::nullopt;
            return TCategoriaFinanceiroDados{id, QString(id[0]), u"Grupo "_s + id[0], u"Categoria "_s + id};
        };
        dm->cds->OpenEmpty();
    }
    // A posted line, as if it had been read from the server.
    void linha(const char* categoria, TFinanceiroCategoriaOrigem origem, const char* valor, const char* descricao = "")
    {
        // Adicionar leaves the new line open for editing, so the entry ID can still be set before
        // Post. Merging the change log afterwards makes ChangeCount start at zero, and a later
        // count shows only what the tested call did.
        dm->Adicionar(QString::fromLatin1(categoria), QString::fromLatin1(descricao), origem, cat(valor));
        dm->FINANCEIRO_ID->setAsString(u"F1"_s);
        dm->cds->Post();
        dm->cds->MergeChangeLog();
    }
    // "categoria=valor" of every line, in order.
    QStringList valores()
    {
        // Walks to the end and leaves the cursor there, so a test has to locate a line again
        // before reading its fields.
        QStringList l;
        for (dm->cds->First(); !dm->cds->Eof(); dm->cds->Next())
            l << dm->CATEGORIA_FINANCEIRO_ID->AsString() + u'=' + dm->VALOR->AsCurrency().toString(2);
        return l;
    }
    QString mensagem(const std::function<void()>& f) { return mensagemErroFinanceiro(f); }

    // Declared before dm, which holds a pointer to it, so the entry outlives the data module on
    // destruction.
    TFinanceiroFalsoCat financeiro;
    std::unique_ptr<TDmFinanceiroCategoriaClient> dm;
};

} // namespace

TEST(CategoriasFinanceiro, OrigemETipoLidosDoCodigo)
{
    // Letter case is ignored, and an empty or unknown code falls back to manual.
    const std::pair<const char*, TFinanceiroCategoriaOrigem> origens[] = {
        {"manual", coManual},           {"venda", coVenda},           {"fatura", coFatura},
        {"fatura_reembolso", coFaturaReembolso}, {"taxa_banco", coTaxaBanco}, {"taxa_cartao", coTaxaCartao},
        {"TAXA_CARTAO", coTaxaCartao},  {"", coManual},               {"outra", coManual}};
    for (const auto& [codigo, origem] : origens)
        EXPECT_EQ(FinanceiroConsts::OrigemDeTexto(QString::fromLatin1(codigo)), origem) << codigo;
    const std::pair<const char*, TFinanceiroTipo> tipos[] = {
        {"normal", ftNormal},           {"pagamento_venda", ftPagamentoVenda},    {"avulso_venda", ftAvulsoVenda},
        {"avulso_fornecedor", ftAvulsoFornecedor}, {"fatura_cliente", ftFaturaCliente},
        {"fatura_fornecedor", ftFaturaFornecedor}, {"fatura_cartao_credito", ftFaturaCartaoCredito},
        {"comissao", ftComissao},       {"desconhecido", ftNormal},              {"", ftNormal}};
    for (const auto& [codigo, tipo] : tipos) {
        EXPECT_EQ(FinanceiroConsts::TipoDeTexto(QString::fromLatin1(codigo)), tipo) << codigo;
        // The way back from type to code is checked only where it is unique: "normal",
        // "desconhecido" and the empty text share ftNormal, so one code cannot stand for the
        // three.
        if (*codigo && tipo != ftNormal) {
            EXPECT_EQ(FinanceiroConsts::CodigoTipo(tipo), QString::fromLatin1(codigo));
        }
    }
    EXPECT_EQ(FinanceiroConsts::LegendaTipo(ftFaturaCartaoCredito), u"Fatura Cartão de Crédito"_s);
    EXPECT_EQ(FinanceiroConsts::LegendaTipo(ftNormal), u"Lançamento Avulso"_s);
}

TEST(CategoriasFinanceiro, TotaisComSinalDoMovimento)
{
    TLinhasTeste t;
    t.linha("R1", coVenda, "100.00");
    t.linha("D1", coManual, "10.00");
    t.linha("D2", coTaxaCartao, "2.50");
    t.linha("R2", coTaxaBanco, "1.00");
    EXPECT_EQ(t.dm->ValorTotalCategorias(), cat("88.50"));
    EXPECT_EQ(t.dm->ValorTotalCategoriasGeradas(), cat("100.00"));
    EXPECT_EQ(t.dm->ValorTotalCategoriasAdicionadas(), cat("-11.50"));
    EXPECT_EQ(t.dm->ValorTotalCategoriasSemTaxas(), cat("90.00"));
    EXPECT_EQ(t.dm->ValorTotalCategoriasTaxaCartao(), cat("2.50"));
    // The same lines seen from an expense entry: each sign turns, with no line edited.
    t.financeiro.movimento = u"D"_s;
    EXPECT_EQ(t.dm->ValorTotalCategorias(), cat("-88.50"));
}

// AjustarValor brings the lines to a given total. If there are generated lines, they take the
// difference and manual lines stay as they are; otherwise the manual lines are scaled. What
// rounding leaves over goes to one line, the largest that qualifies, so the sum is exact to the
// cent.
TEST(CategoriasFinanceiro, AjusteProporcionalEArredondamento)
{
    struct Caso
    {
        const char* nome;
        // Category, origin and value, in the order the lines are added; that order decides between
        // lines of equal value.
        std::vector<std::tuple<const char*, TFinanceiroCategoriaOrigem, const char*>> linhas;
        // The signed total wanted, seen from movement C, so -0.30 means that expenses exceed
        // revenue.
        const char* final;
        QStringList esperado;
    };
    // In the first case the total is 90.00 and 81.00 is wanted, so the sale line gives up 9.00 and
    // ends at 91.00. With two manual lines the factor is 81 / 90 = 0.9, giving 90.00 and 9.00.
    // Three manual lines of 30.00 become 33.33 each, and the missing cent goes to the first. Where
    // the old total is zero no factor exists, and R1 takes the whole 5.00. A manual line that
    // reaches zero is deleted, while a generated one stays with 0.00.
    const Caso casos[] = {
        {"venda absorve a diferença", {{"R1", coVenda, "100.00"}, {"D1", coManual, "10.00"}}, "81.00",
         {u"R1=91.00"_s, u"D1=10.00"_s}},
        {"duas manuais escaladas", {{"R1", coManual, "100.00"}, {"D1", coManual, "10.00"}}, "81.00",
         {u"R1=90.00"_s, u"D1=9.00"_s}},
        {"três terços", {{"R1", coVenda, "33.33"}, {"R2", coVenda, "33.33"}, {"R3", coVenda, "33.33"}}, "100.00",
         {u"R1=33.34"_s, u"R2=33.33"_s, u"R3=33.33"_s}},
        {"três manuais somam 100,00", {{"R1", coManual, "30.00"}, {"R2", coManual, "30.00"}, {"R3", coManual, "30.00"}},
         "100.00", {u"R1=33.34"_s, u"R2=33.33"_s, u"R3=33.33"_s}},
        // 10.00 × 105 / 110 = 9.5454: rounded, the lines already make the total.
        {"linha escalada arredonda, não trunca", {{"R1", coManual, "100.00"}, {"R2", coManual, "10.00"}}, "105.00",
         {u"R1=95.45"_s, u"R2=9.55"_s}},
        {"linha de exatamente 1,00 escala", {{"R1", coManual, "100.00"}, {"R2", coManual, "1.00"}}, "202.00",
         {u"R1=200.00"_s, u"R2=2.00"_s}},
        // The generated lines take the difference (12.505 each, rounded up) and the largest of them
        // the cent left over, not the larger added line.
        {"resto na maior gerada", {{"R1", coManual, "200.00"}, {"R2", coVenda, "10.00"}, {"R3", coVenda, "10.00"}},
         "225.01", {u"R1=200.00"_s, u"R2=12.50"_s, u"R3=12.51"_s}},
        {"linha abaixo de 1,00 não escala mas recebe o resto", {{"R1", coManual, "0.50"}}, "0.80", {u"R1=0.80"_s}},
        {"manual maior zerada é excluída", {{"R1", coManual, "0.50"}, {"D1", coManual, "0.30"}}, "-0.30",
         {u"D1=0.30"_s}},
        {"gerada zerada fica", {{"R1", coVenda, "0.50"}, {"D1", coManual, "0.30"}}, "-0.30",
         {u"R1=0.00"_s, u"D1=0.30"_s}},
        // Fee lines only besides manual ones: nothing generated to scale.
        {"total gerado zero", {{"R1", coManual, "50.00"}, {"R2", coTaxaBanco, "2.00"}}, "60.00",
         {u"R1=58.00"_s, u"R2=2.00"_s}},
        {"total zero", {{"R1", coManual, "10.00"}, {"D1", coManual, "10.00"}}, "5.00", {u"R1=15.00"_s, u"D1=10.00"_s}},
        {"já igual", {{"R1", coVenda, "10.00"}}, "10.00", {u"R1=10.00"_s}},
    };
    for (const Caso& c : casos) {
        // A new set of lines for each case, so no remembered value or change carries over.
        TLinhasTeste t;
        for (const auto& [categoria, origem, valor] : c.linhas)
            t.linha(categoria, origem, valor);
        t.dm->AjustarValor(cat(c.final));
        EXPECT_EQ(t.valores(), c.esperado) << c.nome;
        EXPECT_EQ(t.dm->ValorTotalCategorias(), cat(c.final)) << c.nome;
        // The adjustment itself changes generated lines, yet the permission to do so must be off
        // again when it returns; otherwise a later edit by hand would get through.
        EXPECT_FALSE(t.dm->PermitirAlterarCategoriaGerada()) << c.nome;
    }
}

// With movement C there is no R line to take the difference, so the call fails. It must fail
// before touching anything: both values stay, and the change count stays at the zero that linha()
// left.
TEST(CategoriasFinanceiro, AjusteSemLinhaDoTipoNaoMudaNada)
{
    TLinhasTeste t;
    t.linha("D1", coManual, "40.00");
    t.linha("D2", coVenda, "20.00");
    const QString m = t.mensagem([&] { t.dm->AjustarValor(cat("-30.00")); });
    EXPECT_TRUE(m.startsWith(u"Exception: Registro não encontrado"_s)) << m.toStdString();
    EXPECT_EQ(t.valores(), (QStringList{u"D1=40.00"_s, u"D2=20.00"_s}));
    EXPECT_EQ(t.dm->cds->ChangeCount(), 0);
}

TEST(CategoriasFinanceiro, LinhasProtegidasEEdicao)
{
    TLinhasTeste t;
    int taxaCartao = 0;
    // Attached before the lines are added, so the count of 1 further down also shows that adding
    // the card-fee line did not call it.
    t.dm->OnAtualizarValorTaxaCartao = [&] { ++taxaCartao; };
    t.linha("R1", coVenda, "100.00");
    t.linha("R2", coManual, "20.00");
    t.linha("D1", coTaxaCartao, "3.00");
    t.linha("D2", coTaxaBanco, "1.00");

    // Editing a generated line by hand is refused and keeps the edit open.
    t.dm->Localizar(u"R1"_s);
    t.dm->cds->Edit();
    t.dm->VALOR->setAsCurrency(cat("90.00"));
    EXPECT_EQ(t.mensagem([&] { t.dm->cds->Post(); }), u"Não é permitido alterar o valor de categorias geradas pelo sistema."_s);
    EXPECT_EQ(t.dm->cds->State(), TDataSetState::dsEdit);
    // The refused Post left the dataset in edit state, so the edit has to be cancelled before
    // moving on to another line.
    t.dm->cds->Cancel();

    // One sale line and one bank-fee line: both are protected from deletion, unlike the card-fee
    // line deleted later.
    for (const char* protegida : {"R1", "D2"}) {
        t.dm->Localizar(QString::fromLatin1(protegida));
        EXPECT_EQ(t.mensagem([&] { t.dm->cds->Delete(); }), u"Não é permitido excluir categorias geradas pelo sistema."_s);
    }
    // A value of zero means deletion in Editar, so it meets the same refusal as Delete.
    EXPECT_EQ(t.mensagem([&] { t.dm->Editar(u"R1"_s, coVenda, Currency()); }),
              u"Não é permitido excluir categorias geradas pelo sistema."_s);
    EXPECT_EQ(t.dm->cds->RecordCount(), 4);

    // Editar with 0 deletes an added line; an unknown category changes nothing.
    EXPECT_TRUE(t.dm->Editar(u"R2"_s, coManual, Currency()));
    // R3 is a valid category but has no line here; Editar reports that with false and does not add
    // one.
    EXPECT_FALSE(t.dm->Editar(u"R3"_s, coManual, cat("5.00")));
    EXPECT_EQ(t.valores(), (QStringList{u"R1=100.00"_s, u"D1=3.00"_s, u"D2=1.00"_s}));

    // A card-fee line goes by hand, telling the entry first.
    t.dm->Localizar(u"D1"_s);
    t.dm->cds->Delete();
    EXPECT_EQ(taxaCartao, 1);

    // Through the protected path the generated line changes and remembers its value.
    EXPECT_TRUE(t.dm->EditarPermitindoAlterarCategoriaGerada(u"R1"_s, coVenda, cat("80.00")));
    t.dm->Localizar(u"R1"_s);
    EXPECT_EQ(t.dm->VALOR_ORIGINAL->AsCurrency(), cat("100.00"));
    // Zero deletes through this path as well, and here even a generated line goes, which the
    // failed Localizar confirms.
    EXPECT_TRUE(t.dm->EditarPermitindoAlterarCategoriaGerada(u"R1"_s, coVenda, Currency()));
    EXPECT_FALSE(t.dm->Localizar(u"R1"_s));
}

TEST(CategoriasFinanceiro, ValorNegativoEDuplicadas)
{
    TLinhasTeste t;
    t.linha("R1", coManual, "10.00", "Taxa");
    t.dm->Adicionar(u"R1"_s, u"taxa"_s, coManual, cat("5.00"));
    t.dm->FINANCEIRO_ID->setAsString(u"F1"_s);
    EXPECT_EQ(t.mensagem([&] { t.dm->cds->Post(); }), u"Não é permitido adicionar categorias iguais com a mesma descrição."_s);
    // The refused line stays open for insertion, so correcting the description and posting again
    // is enough.
    EXPECT_EQ(t.dm->cds->State(), TDataSetState::dsInsert);
    t.dm->DESCRICAO->setAsString(u"Outra"_s);
    t.dm->cds->Post();
    // Changing only the letter case of its own description is not a duplicate.
    t.dm->LocalizarCategoria(u"R1"_s, u"taxa"_s);
    t.dm->cds->Edit();
    t.dm->DESCRICAO->setAsString(u"TAXA"_s);
    t.dm->cds->Post();
    t.dm->cds->Edit();
    t.dm->VALOR->setAsCurrency(cat("-1.00"));
    EXPECT_EQ(t.mensagem([&] { t.dm->cds->Post(); }), u"Valor da categoria precisa ser positivo."_s);
    t.dm->cds->Cancel();
    // Without a movement no line is added.
    t.financeiro.movimento.clear();
    EXPECT_EQ(t.mensagem([&] { t.dm->Adicionar(u"R2"_s); }), u"Selecione o tipo de movimento"_s);
    // The movement is still empty here, yet the message is about the category: the category is
    // looked up before the movement is checked.
    EXPECT_TRUE(t.mensagem([&] { t.dm->Adicionar(u"X9"_s); }).startsWith(u"Exception: Registro não encontrado"_s));
}

// A duplicate is the same category and description (any letter case) in the same entry, among
// the lines of many entries held together, a deleted line included.
TEST(CategoriasFinanceiro, DuplicadasSoNoMesmoLancamento)
{
    TLinhasTeste t;
    // Unlike the helper of TLinhasTeste, this one takes the entry ID and does not merge the change
    // log, so the lines remain pending inserts.
    const auto linha = [&](const char* financeiro, const char* categoria, const char* descricao) {
        t.dm->Adicionar(QString::fromLatin1(categoria), QString::fromLatin1(descricao), coManual, cat("1.00"));
        t.dm->FINANCEIRO_ID->setAsString(QString::fromLatin1(financeiro));
        t.dm->cds->Post();
    };
    // The entries and categories are added out of order, so a match cannot depend on related lines
    // being neighbors or sorted.
    for (const char* f : {"F3", "F1", "F2"}) {
        linha(f, "R2", "Juros");
        linha(f, "R1", "Taxa");
        linha(f, "D1", "Tarifa");
    }
    linha("F1", "R1", "Multa");
    linha("F1", "R1", "Mora");
    t.dm->LocalizarCategoria(u"R1"_s, u"Mora"_s);
    // Once deleted, the line no longer blocks its description: the case F1, R1, "Mora" below is
    // accepted.
    t.dm->cds->Delete();
    struct Caso
    {
        const char* financeiro;
        const char* categoria;
        const char* descricao;
        bool duplicada;
    };
    const Caso casos[] = {
        {"F1", "R1", "multa", true},  {"F1", "R1", "TAXA", true},    {"F2", "R1", "Multa", false},
        {"F1", "R2", "juros", true},  {"F4", "R2", "Juros", false},  {"F1", "R3", "Taxa", false},
        {"F1", "D1", "Taxa", false},  {"F1", "R1", "Mora", false},   {"F3", "D1", "tarifa", true},
        {"F3", "R1", "taxa", true},   {"F2", "D1", "Juros", false},  {"F3", "R2", "Multa", false},
    };
    for (const Caso& c : casos) {
        const QString msg = t.mensagem([&] { linha(c.financeiro, c.categoria, c.descricao); });
        EXPECT_EQ(msg, c.duplicada ? u"Não é permitido adicionar categorias iguais com a mesma descrição."_s : QString())
            << c.financeiro << ' ' << c.categoria << ' ' << c.descricao;
        // Each case puts the lines back as they were. A refused line is still open and is
        // cancelled; an accepted one is the current record and is deleted, so it cannot turn a
        // later case into a duplicate.
        if (c.duplicada)
            t.dm->cds->Cancel();
        else
            t.dm->cds->Delete();
    }
    // Its own line, posted again with another letter case, is no duplicate of itself.
    t.dm->LocalizarCategoria(u"R1"_s, u"Multa"_s);
    // Other entries have R1 lines too, so this makes sure that the line found belongs to F1, where
    // the next step expects to meet "Taxa".
    ASSERT_EQ(t.dm->FINANCEIRO_ID->AsString(), u"F1"_s);
    t.dm->cds->Edit();
    t.dm->DESCRICAO->setAsString(u"MULTA"_s);
    EXPECT_EQ(t.mensagem([&] { t.dm->cds->Post(); }), QString());
    // Moved onto another line of its entry, it is.
    t.dm->cds->Edit();
    t.dm->DESCRICAO->setAsString(u"taxa"_s);
    EXPECT_EQ(t.mensagem([&] { t.dm->cds->Post(); }), u"Não é permitido adicionar categorias iguais com a mesma descrição."_s);
    t.dm->cds->Cancel();
}

// The lines add up to 60 + 40 - 5 = 95.00. To reach 85.00 the sale lines must fall from 100.00 to
// 90.00, a factor of 0.9, which gives 54.00 and 36.00 while the manual line keeps its 5.00. The
// old values are kept in VALOR_ORIGINAL.
TEST(CategoriasFinanceiro, ReajusteParaValoresGerados)
{
    TLinhasTeste t;
    t.linha("R1", coVenda, "60.00");
    t.linha("R2", coVenda, "40.00");
    t.linha("D1", coManual, "5.00");
    // Settled with a discount: the generated lines were rescaled and remember their values.
    t.dm->AjustarValor(cat("85.00"));
    EXPECT_EQ(t.valores(), (QStringList{u"R1=54.00"_s, u"R2=36.00"_s, u"D1=5.00"_s}));
    // The same total: nothing, originals kept.
    t.dm->ReajustarParaValoresGerados(cat("90.00"));
    t.dm->Localizar(u"R1"_s);
    EXPECT_EQ(t.dm->VALOR_ORIGINAL->AsCurrency(), cat("60.00"));
    // Another total: the remembered values come back, and are forgotten.
    t.dm->ReajustarParaValoresGerados(cat("100.00"));
    EXPECT_EQ(t.valores(), (QStringList{u"R1=60.00"_s, u"R2=40.00"_s, u"D1=5.00"_s}));
    t.dm->Localizar(u"R2"_s);
    // Zero in VALOR_ORIGINAL means that no earlier value is remembered.
    EXPECT_TRUE(t.dm->VALOR_ORIGINAL->AsCurrency().isZero());
}

// Both searches answer by moving the dataset to the line found. The type limits them: for C only R
// lines compete, so D1 with 900.00 does not win.
TEST(CategoriasFinanceiro, MaiorCategoria)
{
    TLinhasTeste t;
    t.linha("R1", coManual, "80.00");
    t.linha("R2", coVenda, "50.00");
    t.linha("R3", coVenda, "50.00");
    t.linha("D1", coManual, "900.00");
    // Origin does not matter in this search, so the manual R1 with 80.00 beats the sale lines; the
    // generated-only search below passes it over.
    TFinanceiroMaiorCategoria::Localizar(*t.dm, u"C"_s);
    EXPECT_EQ(t.dm->CATEGORIA_FINANCEIRO_ID->AsString(), u"R1"_s);
    // Among generated lines; a tie keeps the earlier.
    TMaiorCategoriaGerada::Localizar(*t.dm, u"C"_s);
    EXPECT_EQ(t.dm->CATEGORIA_FINANCEIRO_ID->AsString(), u"R2"_s);
    TFinanceiroMaiorCategoria::Localizar(*t.dm, u"D"_s);
    EXPECT_EQ(t.dm->CATEGORIA_FINANCEIRO_ID->AsString(), u"D1"_s);
}
