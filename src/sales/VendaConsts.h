#pragma once

#include "sales/DefinicaoCampo.h"

#include <QString>

#include <array>
#include <span>

// Codes of a sale as stored: header SITUACAO, line STATUS, item side and kinds.
namespace VendaConsts {
inline constexpr const char* SituacaoAberta = "A";
inline constexpr const char* SituacaoFechada = "F";
inline constexpr const char* SituacaoExcluida = "C";
inline constexpr const char* ReciboNaoImpresso = "0";
inline constexpr const char* ReciboImpresso = "1";
inline constexpr int StatusProdutoAtivo = 0;
inline constexpr int StatusProdutoCancelado = 1;
inline constexpr int StatusProdutoExcluido = 2;
inline constexpr const char* ItemCliente = "C";
inline constexpr const char* ItemFornecedor = "F";
inline constexpr const char* MoedaPadrao = "BRL";
} // namespace VendaConsts

// The fixed rows of the payment methods the sale rules compare by id (case-sensitive text).
namespace FormaPagamentoVendaID {
inline constexpr const char* CartaoCredito = "348e3bd9-7e6a-47cf-a387-8e685996a56f";
inline constexpr const char* CartaoDebito = "e5c1751f-2c6f-4969-826d-ff0c0e1c9b7e";
inline constexpr const char* Cheque = "253484f0-ebce-4db0-ac21-7e221cd49a2b";
inline constexpr const char* Boleto = "f8e5441d-2082-4f3f-a507-38d6ad031654";
// With side "C" a credit held at the agency, with "F" one held at the supplier.
inline constexpr const char* Credito = "141832eb-8852-492a-a625-3a676912933b";
inline constexpr const char* OutrosFornecedor = "dc944cc7-9bc3-40a3-b3d6-237c61e72d70";
inline constexpr const char* Deposito = "9d850486-8d76-4b2e-8024-f9e704d9afd1";
inline constexpr const char* Dinheiro = "fc9f5c65-71b2-4bab-ba56-aee44fe6d998";
} // namespace FormaPagamentoVendaID

// The ordinals of these enumerations are stored and compared: keep the order.
enum class TFormaPagamentoVenda {
    fpvCartaoFornecedor, fpvOutrosFornecedor, fpvChequeDiretoFornecedor, fpvDinheiro, fpvCheque, fpvFaturar,
    fpvRetidoIntermediario, fpvBoleto, fpvDeposito, fpvReembolso, fpvCartaoAgencia, fpvOutros, fpvCreditoAgencia,
    fpvCreditoFornecedor, fpvDevolucaoFaturar, fpvDevolucaoContaPagar
};
inline constexpr int QuantidadeFormasPagamentoVenda = 16;
enum class TTipoEventoPagamento { epReembolso, epPagamento };
enum class TTipoEventoFornecedor { efReembolso, efFatura };
enum class TAcaoLancamentoAvulso { laAdicionado, laEditado, laExcluido };
enum class TTipoReembolso { trCliente, trFornecedorPagar, trFornecedorReceber };
enum class TFormaPagamentoReembolso { fprFaturar, fprGerarLancamento };
enum class TVendasProdutosDestino { vpdNacional, vpdInternacional, vpdNavio };
// Whose supplier item it is: the line's supplier, or its representative when there is one.
enum class TPessoaSaldo { psFornecedor, psAutomatico };

// A card payment for which a debit authorisation can be printed.
struct TPagamentoAutorizacaoDebito
{
    QString ID;
    QString Descricao;
};

// A small set of payment kinds.
class TFormasPagamentoVenda
{
public:
    constexpr TFormasPagamentoVenda() = default;
    constexpr TFormasPagamentoVenda(std::initializer_list<TFormaPagamentoVenda> formas)
    {
        for (TFormaPagamentoVenda f : formas)
            m_bits |= 1u << unsigned(f);
    }
    constexpr bool Contem(TFormaPagamentoVenda f) const { return m_bits & (1u << unsigned(f)); }
    constexpr int Quantidade() const
    {
        int n = 0;
        for (unsigned b = m_bits; b; b &= b - 1)
            ++n;
        return n;
    }

private:
    unsigned m_bits = 0;
};

// Paid by the client straight to the supplier.
inline constexpr TFormasPagamentoVenda FormasPagamentoDiretoFornecedor{
    TFormaPagamentoVenda::fpvCartaoFornecedor, TFormaPagamentoVenda::fpvOutrosFornecedor,
    TFormaPagamentoVenda::fpvChequeDiretoFornecedor, TFormaPagamentoVenda::fpvCreditoFornecedor};

QString DescricaoFormaPagamentoVenda(TFormaPagamentoVenda Forma);
QString DescricaoVendasProdutosDestino(TVendasProdutosDestino Destino);
// Line STATUS 0..2; empty for any other code.
QString DescricaoStatusProduto(int Status);
// Header SITUACAO and RECIBO_IMPRESSO as the screens show them.
QString DescricaoSituacaoVenda(const QString& Situacao);
QString DescricaoReciboImpresso(const QString& Recibo);

// Labels of the sale datasets' data fields, in field order.
std::span<const TRotuloCampo> RotulosVendas();
std::span<const TRotuloCampo> RotulosVendasProdutos();
std::span<const TRotuloCampo> RotulosPassageiros();
std::span<const TRotuloCampo> RotulosTrechoAereo();
std::span<const TRotuloCampo> RotulosVendedores();
