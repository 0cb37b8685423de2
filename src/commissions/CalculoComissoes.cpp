// The commission calculation of TDmPlanoComissao: for a role and a closing date, the goal each
// person reached, the band of his plan, one explained commission row per sale line and the sums.
#include "commissions/DmPlanoComissao.h"

#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "data/ZinvoLib.h"
#include "forms/DecimalFixo.h"
#include "platform/Exception.h"
#include "platform/Field.h"
#include "sales/ComissoesVendasDataClient.h"
#include "sales/DmFuncaoPessoa.h"

#include <QHash>
#include <QScopeGuard>
#include <QScopedValueRollback>

#include <algorithm>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The scale is written out again as 1000000 in percentualDe and in the revenue share of
// adicionarComissao, so a change here has to be made in both places too.
constexpr int CasasPercentualPlano = 6;

const QString FuncaoVendedor = QString::fromLatin1(TDmFuncaoPessoa::FuncaoVendedorID);
const QString FuncaoIntermediario = QString::fromLatin1(TDmFuncaoPessoa::FuncaoIntermediarioID);

// "%.2f" and "%.2m" as a Brazilian user reads them.
QString doisDecimais(Currency Valor) { return Valor.toString(2, u','); }
QString doisDecimais(const TDecimalFixo& Valor) { return Valor.comCasas(2).Formatar(false); }
// The sign is taken after rounding to cents and goes before the symbol: -12,5 reads "-R$ 12,50",
// while -0,004 rounds to zero and reads "R$ 0,00" without a minus.
QString reais(Currency Valor)
{
    const Currency c = Valor.roundToCents();
    return (c.sign() < 0 ? u"-R$ "_s : u"R$ "_s) + c.abs().toString(2, u',', u'.');
}

// Ids compare here without regard to case, while the lookups through the QHash indexes of the
// calculation match their keys exactly.
bool mesmoID(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A field that yields no decimal counts as 0: a band then starts at 0% and a percentage rule pays
// nothing.
TDecimalFixo percentualDoCampo(const TField& f)
{
    return TDecimalFixo::DeCampo(f.Value(), CasasPercentualPlano).value_or(TDecimalFixo(0, CasasPercentualPlano));
}

// What one role earns on one product row of a band. The members ending in Intermediario replace
// their counterparts when Diferenciar is set and the sale line has an intermediary.
struct TRegra
{
    // Type "V" pays the fixed value; any other type pays the percentage over the fields that Sobre
    // lists.
    QString Tipo, TipoIntermediario, Sobre, SobreIntermediario;
    TDecimalFixo Percentual, PercentualIntermediario;
    Currency Valor, ValorIntermediario;
    bool Diferenciar = false;
};

// A band applies from its percentage of the goal up to the next higher one of the same plan. It
// holds just the ids of its product rows, which are the keys into FRegras.
struct TFaixa
{
    QString ID;
    TDecimalFixo Percentual;
    QHash<QString, QString> Produtos; // product id → product row
    std::optional<QString> Geral;      // the general row
};

// Percentage (six places) of a currency base, as currency: rounded half away from zero.
Currency percentualDe(const TDecimalFixo& Percentual, Currency Base)
{
    const TDecimalFixo p = Percentual.comCasas(CasasPercentualPlano);
    // Both factors are scaled integers, so the divisor removes the percent and the six places and
    // leaves the scale of Base: 2,5% is 2500000 units, R$ 1.234,56 is 12345600 raw, and the result
    // is 308640 raw, or R$ 30,8640. The 128-bit product keeps large bases from overflowing.
    // Rounding to cents is left to the callers.
    return Currency::fromRaw(divRoundHalfAway(__int128(p.unidades()) * Base.raw(), __int128(100) * 1000000));
}

} // namespace

// What one run needs of the plans and of the open lines, read once from the datasets.
class TCalculoComissoes
{
public:
    // A copy in memory of one open sale line, so that each person's pass works on indexes into
    // FLinhas and does not move the dataset's cursor.
    struct TLinha
    {
        // An empty IntermediarioID means a sale without intermediary. PessoaComissaoID decides in
        // calcular whose sums and commission rows the line belongs to.
        QString VendasID, VendasProdutosID, Produto, ProdutoID, Documento, Vendedor, VendedorID, Intermediario,
            IntermediarioID, EmpresaID, PessoaComissaoID;
        int Numero = 0, Status = 0;
        QDate Emissao;
        Currency Retido, Receitas;
        // One entry per summable currency field, in the order that FIndiceCampo records.
        std::vector<Currency> Valores;
    };
    // calcularComissoes fills in the person, the plan and the goal; calcular adds the results,
    // which are then copied to the person's row in cdsResumo.
    struct TResumo
    {
        QString ResumoID, PessoaID, Pessoa, FuncaoPessoaID, Funcao, PlanoID, Plano, FaixaID, UltimoErro;
        bool Vendedor = false, Intermediario = false;
        QDate DataInicio;
        // PercentualMeta is held as a percentage, not a fraction: 87,5 stands for 87,5% of
        // MetaMes.
        Currency MetaMes, ValorMeta, PercentualMeta, ValorComissao, ValorRetido;
        // 0 while nothing was reported, 1 for an error and 2 for a warning; definirSituacao keeps
        // their precedence.
        int Situacao = 0;
        // Commissioned over: (person, is a company).
        std::vector<std::pair<QString, bool>> Sobre;
        // Commission rows appended for this person; a summary that ends with none is deleted.
        int Comissoes = 0;
    };

    explicit TCalculoComissoes(TDmPlanoComissao& Dm) : FDm(Dm) {}

    // Call lerPlanos and lerLinhas once each per object, before filtrar and calcular: both add to
    // the containers, so a second lerLinhas would count the lines twice.
    void lerPlanos();
    void lerLinhas();
    void definirSituacao(TResumo& R, const QString& Texto, int Situacao);
    std::vector<int> filtrar(const TResumo& R, int Tipo) const;
    void calcular(TResumo& R, int Tipo, const std::vector<int>& Linhas);

    TDmPlanoComissao& FDm;
    QHash<QString, std::vector<TFaixa>> FFaixas;               // plan → bands, ascending
    QHash<QString, QHash<QString, TRegra>> FRegras;            // product row → role → rule
    std::vector<TLinha> FLinhas;
    QHash<QString, int> FIndiceCampo;                          // value field name → index in Valores
    // Id to positions in FLinhas, in ascending order because lerLinhas appends them as it reads.
    QHash<QString, std::vector<int>> FPorVendedor, FPorIntermediario, FPorEmpresa;
    // Keyed by the field list alone, without the role, which holds because one object serves a
    // single role. An object used for two roles would need the role in the key.
    QHash<QString, std::pair<TListaCampos, TListaCampos>> FCamposRegra;

private:
    const std::pair<TListaCampos, TListaCampos>& camposDaRegra(const QString& Funcao, const QString& Sobre);
    Currency valorBase(const TLinha& L, const TListaCampos& Somados, const TListaCampos& Subtraidos,
                       QString* Explicacao) const;
    const TRegra* regraDaLinha(const TFaixa& Faixa, const TLinha& L, const QString& Funcao) const;
    void adicionarComissao(const TResumo& R, const TLinha& L, const QString& Explicacao, bool Calculada, Currency Valor);
    QString montarDescricao(const TResumo& R, const QString& Explicacao) const;
};

// Three passes build the tree from the top down: bands by plan, product rows by band, rules by
// product row and role. Each pass reads past the dataset's filter, so the plans are complete
// wherever the cursors of the screen stand.
void TCalculoComissoes::lerPlanos()
{
    TDmPlanoComissao& d = FDm;
    QHash<QString, QString> faixaDaLinhaProduto;
    d.cdsPlanoComissaoMeta->ExecutarSemFiltro([&] {
        for (d.cdsPlanoComissaoMeta->First(); !d.cdsPlanoComissaoMeta->Eof(); d.cdsPlanoComissaoMeta->Next())
            FFaixas[d.META_PLANO_COMISSAO_ID->AsString()].push_back(
                {d.META_PLANO_COMISSAO_META_ID->AsString(), percentualDoCampo(*d.META_PERCENTUAL_ATINGIDO), {}, {}});
    });
    // The band search relies on the ascending order.
    QHash<QString, TFaixa*> faixas;
    // The pointers to the bands are taken only after their vector is sorted, and no band is added
    // afterwards; sorting or growing a vector later would leave them pointing at the wrong band or
    // at freed memory.
    for (auto it = FFaixas.begin(); it != FFaixas.end(); ++it) {
        // The sort is stable, so bands with equal percentages keep the order they were read in,
        // and the search in calcular settles on the last of them.
        std::stable_sort(it->begin(), it->end(), [](const TFaixa& a, const TFaixa& b) { return a.Percentual < b.Percentual; });
        for (TFaixa& f : *it)
            faixas.insert(f.ID, &f);
    }
    d.cdsPlanoComissaoProduto->ExecutarSemFiltro([&] {
        for (d.cdsPlanoComissaoProduto->First(); !d.cdsPlanoComissaoProduto->Eof(); d.cdsPlanoComissaoProduto->Next()) {
            TFaixa* f = faixas.value(d.PRODUTO_PLANO_COMISSAO_META_ID->AsString());
            if (!f)
                continue;
            const QString id = d.PRODUTO_PLANO_COMISSAO_PRODUTO_ID->AsString();
            // A row without a product is the band's general row, the fallback for products that
            // have no rule of their own. If a band has several, the last one read stays.
            if (d.PRODUTO_PRODUTO_ID->IsNull())
                f->Geral = id;
            else
                f->Produtos.insert(d.PRODUTO_PRODUTO_ID->AsString().trimmed(), id);
        }
    });
    d.cdsPlanoComissaoPessoa->ExecutarSemFiltro([&] {
        for (d.cdsPlanoComissaoPessoa->First(); !d.cdsPlanoComissaoPessoa->Eof(); d.cdsPlanoComissaoPessoa->Next()) {
            TRegra r;
            r.Tipo = d.REGRA_TIPO_COMISSAO->AsString();
            r.TipoIntermediario = d.REGRA_TIPO_COMISSAO_INTERMEDIARIO->AsString();
            r.Sobre = d.REGRA_PERCENTUAL_SOBRE->AsString();
            r.SobreIntermediario = d.REGRA_PERCENTUAL_INTERMEDIARIO_SOBRE->AsString();
            r.Percentual = percentualDoCampo(*d.REGRA_PERCENTUAL);
            r.PercentualIntermediario = percentualDoCampo(*d.REGRA_PERCENTUAL_COM_INTERMEDIARIO);
            r.Valor = d.REGRA_VALOR->AsCurrency();
            r.ValorIntermediario = d.REGRA_VALOR_COM_INTERMEDIARIO->AsCurrency();
            r.Diferenciar = d.REGRA_DIFERENCIAR_INTERMEDIARIO->AsString() == u"1"_s;
            // A second rule for the same product row and role replaces the first.
            FRegras[d.REGRA_PLANO_COMISSAO_PRODUTO_ID->AsString()].insert(d.REGRA_FUNCAO_PESSOA_ID->AsString().trimmed(), r);
        }
    });
}

// Copies the open lines into FLinhas and indexes them by seller, intermediary and company. When
// the caller fetched nothing, it uses the rows the dataset already holds.
void TCalculoComissoes::lerLinhas()
{
    TQueryDataSet& ds = *FDm.cdsComissoesEmAberto;
    // An inactive dataset is opened empty so that the field lookups below still find their fields
    // and the run simply has no lines.
    if (!ds.Active())
        ds.OpenEmpty();
    const auto campo = [&ds](const char* nome) { return &ds.FieldByName(QString::fromLatin1(nome)); };
    TField *vendas = campo("VENDAS_ID"), *linha = campo("VENDAS_PRODUTOS_ID"), *produto = campo("PRODUTO"),
           *produtoId = campo("PRODUTO_ID"), *documento = campo("DOCUMENTO"), *vendedor = campo("VENDEDOR"),
           *vendedorId = campo("VENDEDOR_ID"), *intermediario = campo("INTERMEDIARIO"),
           *intermediarioId = campo("INTERMEDIARIO_ID"), *empresa = campo("EMPRESA_ID"),
           *pessoa = campo("PESSOA_COMISSAO_ID"), *numero = campo("NUMERO"), *status = campo("STATUS"),
           *emissao = campo("EMISSAO"), *retido = campo("VALOR_RETIDO"), *receitas = campo("RECEITAS");
    std::vector<TField*> valores;
    // Every currency column except VALOR_RETIDO can be named in a base formula, so a currency
    // column added to the query becomes usable without a change here. A formula that names the
    // retained value fails in valorBase.
    for (int c = 0; c < ds.FieldCount(); ++c) {
        TField* f = ds.Fields(c);
        if (f->DataType() == TFieldType::ftCurrency && f != retido) {
            FIndiceCampo.insert(f->FieldName().toUpper(), int(valores.size()));
            valores.push_back(f);
        }
    }
    // The loop must see every line, as a filter left on would silently lower goals and
    // commissions.
    ds.setFiltered(false);
    FLinhas.reserve(size_t(ds.RecordCount()));
    for (ds.First(); !ds.Eof(); ds.Next()) {
        TLinha l;
        l.VendasID = vendas->AsString();
        l.VendasProdutosID = linha->AsString();
        l.Produto = produto->AsString();
        l.ProdutoID = produtoId->AsString().trimmed();
        l.Documento = documento->AsString();
        l.Vendedor = vendedor->AsString();
        l.VendedorID = vendedorId->AsString().trimmed();
        l.Intermediario = intermediario->AsString();
        l.IntermediarioID = intermediarioId->IsNull() ? QString() : intermediarioId->AsString().trimmed();
        l.EmpresaID = empresa->AsString().trimmed();
        l.PessoaComissaoID = pessoa->AsString().trimmed();
        l.Numero = numero->AsInteger();
        l.Status = status->AsInteger();
        l.Emissao = emissao->AsDate();
        l.Retido = retido->AsCurrency();
        l.Receitas = receitas->AsCurrency();
        l.Valores.reserve(valores.size());
        for (TField* f : valores)
            l.Valores.push_back(f->AsCurrency());
        // The index is taken before the line is appended, when the size equals the position it
        // will get. The move comes last because the maps still need the line's ids.
        const int i = int(FLinhas.size());
        FPorVendedor[l.VendedorID].push_back(i);
        if (!l.IntermediarioID.isEmpty())
            FPorIntermediario[l.IntermediarioID].push_back(i);
        FPorEmpresa[l.EmpresaID].push_back(i);
        FLinhas.push_back(std::move(l));
    }
}

void TCalculoComissoes::definirSituacao(TResumo& R, const QString& Texto, int Situacao)
{
    // A warning never hides an error.
    if (Situacao == 2 && R.Situacao == 1)
        return;
    // Among messages of equal weight the latest wins, so UltimoErro holds the last error and not a
    // list of them.
    R.Situacao = Situacao;
    R.UltimoErro = Texto;
}

// Picks the candidate lines of a person, as positions in FLinhas: type 0 by seller, 1 by
// intermediary, any other by the commissioned-over list. An unknown person gets an empty list,
// which makes the caller drop the summary.
std::vector<int> TCalculoComissoes::filtrar(const TResumo& R, int Tipo) const
{
    const std::vector<int> nenhuma;
    if (Tipo == 0)
        return FPorVendedor.value(R.PessoaID, nenhuma);
    if (Tipo == 1)
        return FPorIntermediario.value(R.PessoaID, nenhuma);
    // One alternative per entry of the commissioned-over list, each line once, in their order; no
    // entry, no condition.
    std::vector<int> linhas;
    if (R.Sobre.empty()) {
        linhas.resize(FLinhas.size());
        for (size_t i = 0; i < linhas.size(); ++i)
            linhas[i] = int(i);
        return linhas;
    }
    for (const auto& [pessoa, empresa] : R.Sobre) {
        const std::vector<int>& v = (empresa ? FPorEmpresa : FPorVendedor).value(pessoa, nenhuma);
        linhas.insert(linhas.end(), v.begin(), v.end());
    }
    std::sort(linhas.begin(), linhas.end());
    linhas.erase(std::unique(linhas.begin(), linhas.end()), linhas.end());
    return linhas;
}

// Resolves a rule's field list into added and subtracted fields, once per distinct list. The
// reference points into the hash, so use it up before the next call, whose insertion may move the
// entries.
const std::pair<TListaCampos, TListaCampos>& TCalculoComissoes::camposDaRegra(const QString& Funcao, const QString& Sobre)
{
    auto it = FCamposRegra.find(Sobre);
    if (it == FCamposRegra.end()) {
        std::pair<TListaCampos, TListaCampos> campos;
        FDm.FVendasComissao->GetCampos(Funcao, Sobre, campos.first, campos.second);
        it = FCamposRegra.insert(Sobre, campos);
    }
    return *it;
}

// Adds and subtracts the named fields of one line and, when Explicacao is given, writes out the
// sum for the user. The goal passes a null pointer and saves building the text.
Currency TCalculoComissoes::valorBase(const TLinha& L, const TListaCampos& Somados, const TListaCampos& Subtraidos,
                                      QString* Explicacao) const
{
    Currency soma;
    QString texto;
    const auto parte = [&](const TCampo& c, const QString& sinal, int fator) {
        const auto i = FIndiceCampo.constFind(c.FieldName.toUpper());
        // A configured field that the open lines lack stops the whole run, since leaving it out
        // would give a plausible but wrong amount.
        if (i == FIndiceCampo.constEnd())
            throw Exception(u"Campo %1 não encontrado nas vendas em aberto."_s.arg(c.FieldName));
        const Currency v = L.Valores[size_t(*i)];
        if (Explicacao) {
            // The sign is written between terms only. Adding 100 and 30 and subtracting 10 reads
            // "A (R$ 100,00) + B (R$ 30,00) - C (R$ 10,00)" and returns 120.
            if (!texto.isEmpty())
                texto += sinal;
            texto += c.DisplayLabel + u" (R$ "_s + doisDecimais(v) + u')';
        }
        soma = fator > 0 ? soma + v : soma - v;
    };
    for (const TCampo& c : Somados)
        parte(c, u" + "_s, 1);
    for (const TCampo& c : Subtraidos)
        parte(c, u" - "_s, -1);
    if (Explicacao)
        *Explicacao = texto;
    return soma;
}

// The product's own row goes first; if it has no rule for the role, the general row decides. Null
// means that the row consulted last has no rule for the role, which calcular reports on the line.
// Having no row left to consult throws instead and ends the run. The pointer stays valid because
// FRegras does not change after lerPlanos.
const TRegra* TCalculoComissoes::regraDaLinha(const TFaixa& Faixa, const TLinha& L, const QString& Funcao) const
{
    const auto regraEm = [&](const QString& LinhaProduto) -> const TRegra* {
        const auto regras = FRegras.constFind(LinhaProduto);
        if (regras == FRegras.constEnd())
            return nullptr;
        const auto r = regras->constFind(Funcao);
        return r == regras->constEnd() ? nullptr : &*r;
    };
    const auto propria = Faixa.Produtos.constFind(L.ProdutoID);
    if (propria == Faixa.Produtos.constEnd() && !Faixa.Geral)
        throw Exception(u"Registro não encontrado."_s);
    if (propria != Faixa.Produtos.constEnd()) {
        if (const TRegra* r = regraEm(*propria))
            return r;
        if (!Faixa.Geral)
            throw Exception(u"Registro não encontrado."_s);
    }
    return regraEm(*Faixa.Geral);
}

QString TCalculoComissoes::montarDescricao(const TResumo& R, const QString& Explicacao) const
{
    // The texts go in through a single arg call, so a plan name that itself contains "%2" is not
    // taken for a placeholder. The cut at 500 characters falls on the end of the explanation.
    return (u"Plano: %1, meta do mês: R$ %2, meta atingida: %3% (R$ %4), cálculo: %5"_s)
        .arg(R.Plano, doisDecimais(R.MetaMes), doisDecimais(R.PercentualMeta), doisDecimais(R.ValorMeta), Explicacao)
        .left(500);
}

void TCalculoComissoes::adicionarComissao(const TResumo& R, const TLinha& L, const QString& Explicacao, bool Calculada,
                                          Currency Valor)
{
    TDmComissoesVendas& c = *FDm.FVendasComissao;
    TQueryDataSet& ds = *c.cdsVendasComissao;
    // Rounded once, before the value and its share of the revenue are written, so the two agree.
    // calcular rounds the same way before summing, which keeps the summary equal to the sum of its
    // rows.
    const Currency valor = Valor.roundToCents();
    ds.Append();
    c.CALCULADA->setAsString(Calculada ? u"1"_s : u"0"_s);
    // Ties the row to its summary, which calcularComissoes has already posted.
    ds.FieldByName(u"RESUMO_ID"_s).setAsString(R.ResumoID);
    c.PESSOA_ID->setAsString(R.PessoaID);
    c.FUNCAO_PESSOA_ID->setAsString(R.FuncaoPessoaID);
    c.VENDAS_ID->setAsString(L.VendasID);
    c.VENDAS_PRODUTOS_ID->setAsString(L.VendasProdutosID);
    c.PRODUTO->setAsString(L.Produto);
    ds.FieldByName(u"NUMERO"_s).setAsInteger(L.Numero);
    c.DOCUMENTO->setAsString(L.Documento);
    c.VALOR->setAsCurrency(valor);
    c.DESCRICAO->setAsString(montarDescricao(R, Explicacao));
    ds.FieldByName(u"DATA_VENDA"_s).setAsDate(L.Emissao);
    ds.FieldByName(u"VENDEDOR"_s).setAsString(L.Vendedor);
    ds.FieldByName(u"INTERMEDIARIO"_s).setAsString(L.Intermediario);
    ds.FieldByName(u"RECEITAS"_s).setAsCurrency(L.Receitas);
    // Without positive revenue the share stays unset, which also avoids a division by zero. R$
    // 30,86 on revenue of R$ 200,00 is 308600 * 100000000 / 2000000 = 15430000 units, or 15,43%.
    if (L.Receitas.sign() > 0)
        ds.FieldByName(u"PERCENTUAL_RECEITA"_s)
            .setValue(TDecimalFixo::ParaCampo(TDecimalFixo(
                divRoundHalfAway(__int128(valor.raw()) * 100 * 1000000, __int128(L.Receitas.raw())), CasasPercentualPlano)));
    c.VALOR_RETIDO->setAsCurrency(L.Retido);
    c.STATUS->setAsInteger(L.Status);
    ds.Post();
}

// Works in three steps: sum the goal reached, find the plan's band for it, then write one
// commission row per own line under that band's rules. The results go into R, the rows straight
// into the dataset, so R must already have its summary row.
void TCalculoComissoes::calcular(TResumo& R, int Tipo, const std::vector<int>& Linhas)
{
    Q_UNUSED(Tipo);
    // Linhas may include lines that stand for another person's commission; only those that name
    // this person enter his sums and get a row.
    const auto doRow = [&R](const TLinha& l) { return mesmoID(l.PessoaComissaoID, R.PessoaID); };
    // The goal reached: every line of the person, whatever its date.
    {
        const auto& [somados, subtraidos] =
            std::pair<const TListaCampos&, const TListaCampos&>(FDm.FCamposSomadosCalculoMeta, FDm.FCamposSubtraidosCalculoMeta);
        for (int i : Linhas)
            if (doRow(FLinhas[size_t(i)]))
                R.ValorMeta += valorBase(FLinhas[size_t(i)], somados, subtraidos, nullptr);
    }
    const TFaixa* faixa = nullptr;
    // Truncation keeps a person just short of a band out of it: R$ 9.999,99 of R$ 10.000,00 gives
    // 99,99%, not 100%. Without a positive goal the percentage stays 0, which can still fall into
    // a band that starts at 0%.
    if (!R.PlanoID.isEmpty()) {
        // Achieved share of the goal in hundredths of a percent, truncated.
        if (R.MetaMes.sign() > 0)
            R.PercentualMeta = Currency::fromRaw(
                int64_t(__int128(R.ValorMeta.raw()) * 10000 / R.MetaMes.raw()) * 100);
        const TDecimalFixo atingido = TDecimalFixo::DeCurrency(R.PercentualMeta, CasasPercentualPlano);
        // The search starts at zero, so a band with a negative percentage is not chosen and a
        // negative result finds no band. With bands at 0, 80 and 100, an achieved 87,5% passes 0,
        // then 80, and stops short of 100.
        TDecimalFixo melhor(0, CasasPercentualPlano);
        const auto faixas = FFaixas.constFind(R.PlanoID);
        if (faixas != FFaixas.constEnd())
            for (const TFaixa& f : *faixas)
                if (!(f.Percentual < melhor) && !(atingido < f.Percentual)) {
                    faixa = &f;
                    melhor = f.Percentual;
                }
        if (faixa)
            R.FaixaID = faixa->ID;
    }

    // Without a band the person's lines still get rows, with value zero and marked as not
    // calculated, so that the user sees why nothing is due. The start date is not applied here,
    // and the commission and retained sums stay at zero.
    if (!faixa) {
        const QString explicacao =
            R.PlanoID.isEmpty()              ? u"Plano não definido."_s
            : R.PercentualMeta.sign() < 0    ? u"Valor da meta atingida (%1) é negativo."_s.arg(reais(R.ValorMeta))
                                             : u"Faixa de meta (%1) não encontrada no plano."_s.arg(doisDecimais(R.PercentualMeta));
        definirSituacao(R, explicacao, 1);
        for (int i : Linhas)
            if (doRow(FLinhas[size_t(i)])) {
                adicionarComissao(R, FLinhas[size_t(i)], explicacao, false, Currency());
                ++R.Comissoes;
            }
        return;
    }

    // Only a warning: the calculation goes on, and a line without a rule replaces the message with
    // its error.
    if (R.Vendedor && R.MetaMes.isZero())
        definirSituacao(R, u"Meta do mês não definida."_s, 2);
    for (int i : Linhas) {
        const TLinha& l = FLinhas[size_t(i)];
        // The start day itself counts, and no start date means no limit. Older lines have already
        // counted towards the goal; skipping them before the rule lookup keeps them from causing
        // rule errors.
        if (R.DataInicio.isValid() && l.Emissao < R.DataInicio)
            continue;
        QString explicacao;
        bool calculada = false;
        Currency valor;
        const TRegra* regra = regraDaLinha(*faixa, l, R.FuncaoPessoaID);
        if (regra) {
            // Calculated means that a rule was found, not that something is due: a percentage of
            // zero gives a calculated row with value zero.
            calculada = true;
            if (doRow(l)) {
                // Both are needed: a rule that tells intermediary sales apart and a line that has
                // an intermediary.
                const bool comIntermediario = regra->Diferenciar && !l.IntermediarioID.isEmpty();
                if (comIntermediario)
                    explicacao = u" venda com Intermediário "_s;
                const QString& tipo = comIntermediario ? regra->TipoIntermediario : regra->Tipo;
                if (tipo == u"V"_s) {
                    explicacao += u"valor fixo de comissão."_s;
                    valor = comIntermediario ? regra->ValorIntermediario : regra->Valor;
                } else {
                    const TDecimalFixo& pct = comIntermediario ? regra->PercentualIntermediario : regra->Percentual;
                    if (!pct.isZero() && !pct.negativo()) {
                        const auto& campos =
                            camposDaRegra(R.FuncaoPessoaID, comIntermediario ? regra->SobreIntermediario : regra->Sobre);
                        QString base;
                        // The base turns negative when the subtracted fields outweigh the added
                        // ones, and the commission then lowers the person's total.
                        const Currency valorBaseLinha = valorBase(l, campos.first, campos.second, &base);
                        // The text shows two decimals, while the value is computed with all six
                        // places of the percentage.
                        explicacao += u"%1% sobre %2."_s.arg(doisDecimais(pct), base);
                        valor = percentualDe(pct, valorBaseLinha);
                    }
                }
                // Rounding per line, not on the total, matches the rows: three lines of 0,334 sum
                // to 0,99 here, where rounding the total of 1,002 would give 1,00.
                R.ValorComissao += valor.roundToCents();
                R.ValorRetido += l.Retido;
            }
        } else {
            explicacao = u"Regras para a função %1 não encontradas no plano."_s.arg(R.Funcao);
        }
        // The summary takes the error even when the line stands for another person and so gets no
        // row below.
        if (!calculada)
            definirSituacao(R, explicacao, 1);
        if (doRow(l)) {
            adicionarComissao(R, l, explicacao, calculada, valor);
            ++R.Comissoes;
        }
    }
}

// Prepares the two field lists from which calcular sums the goal, so it has to run before the
// calculation. A blank list is refused, because every goal would come out as zero.
void TDmPlanoComissao::CarregarCamposMeta(const QString& FuncaoID, const QString& Campos)
{
    if (Campos.trimmed().isEmpty())
        throw EValidationError(u"Campos para cálculo da Meta não definidos."_s);
    if (FVendasComissao->CamposComissao().isEmpty())
        FVendasComissao->OpenLookups();
    FVendasComissao->GetCampos(FuncaoID, Campos, FCamposSomadosCalculoMeta, FCamposSubtraidosCalculoMeta);
}

// Created on first use and kept for later runs.
TDmFuncaoPessoa* TDmPlanoComissao::FuncaoLookup()
{
    if (!FFuncaoLookup)
        FFuncaoLookup = TCustomDM::Criar<TDmFuncaoPessoa>(this);
    return FFuncaoLookup;
}

// Leaves the commission dataset open and empty, ready for Append, and empties the details before
// the summaries they refer to.
void TDmPlanoComissao::LimparResultado()
{
    TQueryDataSet* comissoes = FVendasComissao->cdsVendasComissao;
    comissoes->Close();
    comissoes->OpenEmpty();
    cdsResumoDetalhes->EmptyDataSet();
    cdsResumo->EmptyDataSet();
}

// The old result is cleared before the goal fields are checked, so a missing setting leaves an
// empty result and not that of an earlier query.
void TDmPlanoComissao::ConsultarComissoesEmAberto(const QString& FuncaoID, const QDate& ADataFechamento)
{
    AbrirPlanos();
    LimparResultado();
    CarregarCamposMeta(FuncaoID, GetParamManager().ValorOuPadrao(u"CalcularMetaSobre"_s).toString());
    CalcularComissoesEmAberto(FuncaoID, ADataFechamento, true);
}

// With Buscar false, the lines already loaded are calculated again without a query. Rows are only
// appended, so the caller has to clear the previous result and load the goal fields first, as
// ConsultarComissoesEmAberto does.
void TDmPlanoComissao::CalcularComissoesEmAberto(const QString& FuncaoID, const QDate& ADataFechamento, bool Buscar)
{
    TQueryDataSet* comissoes = FVendasComissao->cdsVendasComissao;
    if (!comissoes->Active())
        comissoes->OpenEmpty();
    FVendasComissao->setFechandoComissoes(true);
    const auto restaurarFechando = qScopeGuard([this] { FVendasComissao->setFechandoComissoes(false); });
    for (TDataSet* ds : {static_cast<TDataSet*>(cdsResumo), static_cast<TDataSet*>(comissoes)})
        ds->DisableControls();
    // Guards run in reverse order, on success and on failure: the controls come back and the
    // filter goes off first, then the closing flag is reset. On failure the result has been
    // cleared by then, so the controls never show a partial one.
    const auto reabilitar = qScopeGuard([this, comissoes] {
        cdsResumo->EnableControls();
        comissoes->EnableControls();
        cdsComissoesEmAberto->setFiltered(false);
    });
    try {
        calcularComissoes(FuncaoID, ADataFechamento, Buscar);
    } catch (...) {
        // Nothing half computed is left to be recorded.
        LimparResultado();
        throw;
    }
}

// Reads the plans, builds a summary per person of the role, loads the lines, adds people known
// only from the lines, posts the summaries and then calculates them one by one. Errors leave as
// exceptions, and the caller clears what was written.
void TDmPlanoComissao::calcularComissoes(const QString& FuncaoID, const QDate& ADataFechamento, bool Buscar)
{
    TCalculoComissoes calculo(*this);
    calculo.lerPlanos();
    using TResumo = TCalculoComissoes::TResumo;
    std::vector<TResumo> resumos;
    QHash<QString, int> vendedores, intermediarios;

    // The people of the role, with their plans and the month's goal.
    TDmFuncaoPessoa* funcoes = FuncaoLookup();
    if (!funcoes->cdsFuncaoPessoa->Active())
        funcoes->OpenLookups();
    // The search also places the cursor on the role, from which the name and the two flags below
    // are read.
    if (!funcoes->cdsFuncaoPessoa->LocateRecordByPk(FuncaoID))
        throw EValidationError(u"Função não encontrada."_s);
    const QString nomeFuncao = funcoes->DESCRICAO->AsString();
    const bool vendedorFuncao = funcoes->VENDEDOR->AsString() == u"1"_s;
    const bool intermediarioFuncao = funcoes->INTERMEDIARIO->AsString() == u"1"_s;
    // Read past the detail filters, which follow the roles' cursor.
    std::vector<std::pair<QString, bool>> sobre;
    funcoes->cdsFuncaoPessoaSobre->ExecutarSemFiltro([&] {
        TQueryDataSet* ds = funcoes->cdsFuncaoPessoaSobre;
        for (ds->First(); !ds->Eof(); ds->Next())
            if (mesmoID(funcoes->SOBRE_FUNCAO_PESSOA_ID->AsString().trimmed(), FuncaoID))
                sobre.emplace_back(funcoes->SOBRE_PESSOA_ID->AsString().trimmed(), funcoes->SOBRE_EMPRESA->AsString() == u"1"_s);
    });
    // Each month has its own column, padded to two digits: a closing date in March reads MES_03.
    const QString mes = u"MES_%1"_s.arg(ADataFechamento.month(), 2, 10, QLatin1Char('0'));
    QHash<QString, Currency> metas; // membership → the month's goal
    funcoes->cdsMetas->ExecutarSemFiltro([&] {
        TQueryDataSet* ds = funcoes->cdsMetas;
        for (ds->First(); !ds->Eof(); ds->Next())
            if (funcoes->META_ANO->AsInteger() == ADataFechamento.year())
                metas.insert(funcoes->META_FUNCAO_PESSOA_PESSOA_ID->AsString().trimmed(), ds->FieldByName(mes).AsCurrency());
    });
    funcoes->cdsFuncaoPessoaPessoa->ExecutarSemFiltro([&] {
        TQueryDataSet* pessoas = funcoes->cdsFuncaoPessoaPessoa;
        for (pessoas->First(); !pessoas->Eof(); pessoas->Next()) {
            if (!mesmoID(funcoes->FPP_FUNCAO_PESSOA_ID->AsString().trimmed(), FuncaoID))
                continue;
            TResumo r;
            r.ResumoID = GerarGUID();
            r.PessoaID = funcoes->FPP_PESSOA_ID->AsString().trimmed();
            r.Pessoa = funcoes->FPP_NOME->AsString();
            r.FuncaoPessoaID = FuncaoID;
            r.Funcao = nomeFuncao;
            r.PlanoID = funcoes->FPP_PLANO_COMISSAO_ID->AsString().trimmed();
            r.Plano = funcoes->FPP_PLANO->AsString();
            // A missing start date becomes an invalid QDate, which calcular takes as no limit.
            r.DataInicio = funcoes->FPP_DATA_INICIO->IsNull() ? QDate() : funcoes->FPP_DATA_INICIO->AsDate();
            r.Vendedor = vendedorFuncao;
            r.Intermediario = intermediarioFuncao;
            r.Sobre = sobre;
            // A membership without a goal for the closing year gets zero, which for a seller leads
            // to the warning about the undefined goal.
            r.MetaMes = metas.value(funcoes->FPP_FUNCAO_PESSOA_PESSOA_ID->AsString().trimmed());
            (r.Vendedor ? vendedores : intermediarios).insert(r.PessoaID, int(resumos.size()));
            resumos.push_back(std::move(r));
        }
    });

    if (Buscar) {
        TParams& p = cdsComissoesEmAberto->Params();
        cdsComissoesEmAberto->Close();
        p.ParamByName(u"DATA_FECHAMENTO_META"_s).Value = ADataFechamento;
        p.ParamByName(u"FUNCAO_ID"_s).Value = FuncaoID;
        p.ParamByName(u"EMPRESA_ID"_s).Value = GetParamManager().CompanyID().toString();
        // Both person filters are cleared first, so that one set by an earlier run does not narrow
        // this query.
        p.ParamByName(u"VENDEDOR_ID"_s).Value = QVariant();
        p.ParamByName(u"COMISSIONADO_ID"_s).Value = QVariant();
        // A user limited to his own commissions is matched as the seller in the seller role and as
        // the commissioned person in the others.
        if (FSomenteVerPropriasComissoes)
            p.ParamByName(mesmoID(FuncaoID, FuncaoVendedor) ? u"VENDEDOR_ID"_s : u"COMISSIONADO_ID"_s).Value =
                GetParamManager().UserID().toString();
        cdsComissoesEmAberto->Open();
        cdsContarVendasEmAberto->Close();
        cdsContarVendasEmAberto->Params().ParamByName(u"PDATA_VENDA"_s).Value = ADataFechamento;
        cdsContarVendasEmAberto->Params().ParamByName(u"PEMPRESA_ID"_s).Value = GetParamManager().CompanyID().toString();
        cdsContarVendasEmAberto->Open();
    }
    // Has to follow the query above, because it copies whatever the dataset holds at this moment.
    calculo.lerLinhas();

    // Salespeople and intermediaries with lines but no registration in the role.
    const bool funcaoVendedor = mesmoID(FuncaoID, FuncaoVendedor), funcaoIntermediario = mesmoID(FuncaoID, FuncaoIntermediario);
    // These people have no plan, so calcular gives their lines zero rows that say so, and their
    // sales do not go unnoticed.
    if (funcaoVendedor || funcaoIntermediario) {
        QHash<QString, int>& conhecidos = funcaoVendedor ? vendedores : intermediarios;
        for (const TCalculoComissoes::TLinha& l : calculo.FLinhas) {
            const QString& id = funcaoVendedor ? l.VendedorID : l.IntermediarioID;
            // An empty id is a line without an intermediary. Registering each new person below
            // keeps his further lines from creating a second summary.
            if (id.isEmpty() || conhecidos.contains(id))
                continue;
            TResumo r;
            r.ResumoID = GerarGUID();
            r.PessoaID = id;
            r.Pessoa = funcaoVendedor ? l.Vendedor : l.Intermediario;
            r.Vendedor = funcaoVendedor;
            r.Intermediario = !funcaoVendedor;
            r.FuncaoPessoaID = FuncaoID;
            r.Funcao = nomeFuncao;
            conhecidos.insert(id, int(resumos.size()));
            resumos.push_back(std::move(r));
        }
    }

    // The summary rows first, so that each commission row finds its own.
    for (const TResumo& r : resumos) {
        cdsResumo->Append();
        cdsResumo->FieldByName(u"RESUMO_ID"_s).setAsString(r.ResumoID);
        cdsResumo->FieldByName(u"PESSOA_ID"_s).setAsString(r.PessoaID);
        cdsResumo->FieldByName(u"PESSOA"_s).setAsString(r.Pessoa);
        cdsResumo->FieldByName(u"FUNCAO_PESSOA_ID"_s).setAsString(r.FuncaoPessoaID);
        cdsResumo->FieldByName(u"FUNCAO"_s).setAsString(r.Funcao);
        cdsResumo->FieldByName(u"PLANO_COMISSAO_ID"_s).setAsString(r.PlanoID);
        cdsResumo->FieldByName(u"PLANO"_s).setAsString(r.Plano);
        cdsResumo->FieldByName(u"VENDEDOR"_s).setAsBoolean(r.Vendedor);
        cdsResumo->FieldByName(u"INTERMEDIARIO"_s).setAsBoolean(r.Intermediario);
        cdsResumo->FieldByName(u"GERAR"_s).setAsBoolean(false);
        cdsResumo->FieldByName(u"META_NAO_ATINGIDA"_s).setAsBoolean(false);
        if (r.DataInicio.isValid())
            cdsResumo->FieldByName(u"DATA_INICIO"_s).setAsDate(r.DataInicio);
        // The amounts start at zero instead of null; the month's goal is then overwritten with its
        // real value.
        for (const char* f : {"META_MES", "VALOR_META", "PERCENTUAL_META", "VALOR_COMISSAO", "VALOR_RETIDO", "SALDO"})
            cdsResumo->FieldByName(QString::fromLatin1(f)).setAsCurrency(Currency());
        cdsResumo->FieldByName(u"META_MES"_s).setAsCurrency(r.MetaMes);
        cdsResumo->FieldByName(u"SITUACAO"_s).setAsInteger(0);
        cdsResumo->Post();
        for (const auto& [pessoa, empresa] : r.Sobre) {
            cdsResumoDetalhes->Append();
            cdsResumoDetalhes->FieldByName(u"RESUMO_ID"_s).setAsString(r.ResumoID);
            cdsResumoDetalhes->FieldByName(u"PESSOA_ID"_s).setAsString(pessoa);
            cdsResumoDetalhes->FieldByName(u"EMPRESA"_s).setAsBoolean(empresa);
            cdsResumoDetalhes->Post();
        }
    }

    QStringList remover;
    const int total = int(resumos.size());
    for (int n = 0; n < total; ++n) {
        TResumo& r = resumos[size_t(n)];
        // A role flagged as both seller and intermediary is treated as seller.
        const int tipo = r.Vendedor ? 0 : r.Intermediario ? 1 : 2;
        const std::vector<int> linhas = calculo.filtrar(r, tipo);
        if (linhas.empty()) {
            remover << r.ResumoID;
        } else {
            // Places the cursor on the person's summary before his rows are appended; the Edit
            // after the calculation writes to that row.
            if (!cdsResumo->LocateRecordByPk(r.ResumoID))
                throw Exception(u"Resumo da comissão não encontrado."_s);
            calculo.calcular(r, tipo, linhas);
            cdsResumo->Edit();
            cdsResumo->FieldByName(u"VALOR_META"_s).setAsCurrency(r.ValorMeta);
            cdsResumo->FieldByName(u"PERCENTUAL_META"_s).setAsCurrency(r.PercentualMeta);
            cdsResumo->FieldByName(u"PLANO_COMISSAO_META_ID"_s).setAsString(r.FaixaID);
            cdsResumo->FieldByName(u"VALOR_COMISSAO"_s).setAsCurrency(r.ValorComissao);
            cdsResumo->FieldByName(u"VALOR_RETIDO"_s).setAsCurrency(r.ValorRetido);
            // Negative when more was retained than the commission comes to.
            cdsResumo->FieldByName(u"SALDO"_s).setAsCurrency(r.ValorComissao - r.ValorRetido);
            cdsResumo->FieldByName(u"SITUACAO"_s).setAsInteger(r.Situacao);
            cdsResumo->FieldByName(u"ULTIMO_ERRO"_s).setAsString(r.UltimoErro.left(500));
            cdsResumo->Post();
            // Happens when all candidate lines precede the start date or stand for other people.
            if (r.Comissoes == 0)
                remover << r.ResumoID;
        }
        // Three summaries report 33, 66 and 100. With no summary the loop is not entered, so the
        // division never meets a zero total, and the call at the end still reports 100.
        if (FOnProgress)
            FOnProgress((n + 1) * 100 / total);
    }
    // Deleting waits until the loop is over, and each row is found again by its id, so the order
    // of the summaries does not matter.
    for (const QString& id : remover)
        if (cdsResumo->LocateRecordByPk(id))
            cdsResumo->Delete();
    cdsResumo->First();
    if (FOnProgress)
        FOnProgress(100);
}
