/*
 * Converts entry types and category origins to their stored codes and captions, and back again.
 * Both tables are indexed directly by the enumeration value, so their rows must keep the order and
 * number of the enumerators. Reading back does not search the code column: it rebuilds the
 * enumerator's name from the code and looks for that name, falling back to the first row.
 */
#include "finance/FinanceiroConsts.h"

#include <QStringList>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// The caption holds accented letters and is read as UTF-8; name and code are plain ASCII and are
// read as Latin-1.
struct TFinConstTipo
{
    const char* nome;
    const char* codigo;
    const char* legenda;
};

constexpr std::array<TFinConstTipo, 8> finConstTipos{{
    {"ftNormal", "normal", "Lançamento Avulso"},
    {"ftPagamentoVenda", "pagamento_venda", "Pagamento da Venda"},
    {"ftAvulsoVenda", "avulso_venda", "Lançamento Avulso da Venda"},
    {"ftAvulsoFornecedor", "avulso_fornecedor", "Fatura Fornecedor Avulsa"},
    {"ftFaturaCliente", "fatura_cliente", "Fatura Cliente"},
    {"ftFaturaFornecedor", "fatura_fornecedor", "Fatura Fornecedor"},
    {"ftFaturaCartaoCredito", "fatura_cartao_credito", "Fatura Cartão de Crédito"},
    {"ftComissao", "comissao", "Comissão"},
}};

constexpr std::array<TFinConstTipo, 6> finConstOrigens{{
    {"coManual", "manual", ""},
    {"coVenda", "venda", ""},
    {"coFatura", "fatura", ""},
    {"coFaturaReembolso", "fatura_reembolso", ""},
    {"coTaxaBanco", "taxa_banco", ""},
    {"coTaxaCartao", "taxa_cartao", ""},
}};

// The enumeration name a code stands for: the first value's prefix, then each "_" part with its
// first letter upper-cased.
QString finConstNomeDoCodigo(const QString& prefixo, const QString& codigo)
{
    QString nome = prefixo;
    // "taxa_banco" with prefix "co" gives "coTaxaBanco". Empty parts are skipped, so a doubled or
    // trailing underscore changes nothing.
    for (const QString& parte : codigo.split(u'_', Qt::SkipEmptyParts))
        nome += parte.left(1).toUpper() + parte.mid(1);
    return nome;
}

template<size_t N>
int finConstIndiceDoCodigo(const std::array<TFinConstTipo, N>& tabela, const QString& codigo)
{
    if (codigo.isEmpty())
        return 0;
    // The prefix is the first two letters of the first row's name, "ft" or "co", so a new table
    // needs names sharing a two-letter prefix.
    const QString completo = finConstNomeDoCodigo(QString::fromLatin1(tabela[0].nome).left(2), codigo);
    for (size_t i = 0; i < N; ++i)
        if (completo.compare(QString::fromLatin1(tabela[i].nome), Qt::CaseInsensitive) == 0)
            return int(i);
    return 0;
}

} // namespace

namespace FinanceiroConsts {

QString CodigoTipo(TFinanceiroTipo Tipo) { return QString::fromLatin1(finConstTipos[size_t(Tipo)].codigo); }

QString LegendaTipo(TFinanceiroTipo Tipo) { return QString::fromUtf8(finConstTipos[size_t(Tipo)].legenda); }

TFinanceiroTipo TipoDeTexto(const QString& Codigo) { return TFinanceiroTipo(finConstIndiceDoCodigo(finConstTipos, Codigo)); }

QString CodigoOrigem(TFinanceiroCategoriaOrigem Origem)
{
    return QString::fromLatin1(finConstOrigens[size_t(Origem)].codigo);
}

TFinanceiroCategoriaOrigem OrigemDeTexto(const QString& Codigo)
{
    return TFinanceiroCategoriaOrigem(finConstIndiceDoCodigo(finConstOrigens, Codigo));
}

} // namespace FinanceiroConsts
