/*
 * Carries an imported card payment into the sale. LerCartao copies the payer's stored card into
 * the struct, and Gravar writes the card data and adds the payment of the product shares. When no
 * card was found the payment can still be written, without card details, and a masked warning is
 * available for the user.
 */
#include "imports/PagamentoCartaoImportado.h"

#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "registers/CartaoCreditoDataClient.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/FinanceiroItemPagamentoDataClient.h"

using namespace Qt::StringLiterals;

bool TPagamentoCartaoImportado::LerCartao(TDmCartaoCredito& Cartoes, const QString& PaganteID,
                                          const QString& CartaoNumero)
{
    Cartoes.AbrirCartoesAtivosPessoa(PaganteID);
    // Leaves before any assignment, so a failed search keeps the fields as they were.
    if (!Cartoes.cdsCartaoCredito->Locate(u"NUMERO"_s, CartaoNumero))
        return false;
    const TCartao cartao = Cartoes.CartaoAtual();
    Numero = cartao.Numero;
    Nome = cartao.Nome;
    Operadora = cartao.Operadora;
    Validade = cartao.Validade;
    CartaoPassagem = cartao.CartaoPassagem;
    return true;
}

void TPagamentoCartaoImportado::Gravar(TDmBaseVendaClient& Venda, const QString& PaganteID) const
{
    TQueryDataSet& dados = *Venda.DadosPagamento()->cds;
    // Opened only when closed, so rows of earlier payments in the same sale are kept.
    if (!dados.Active())
        dados.OpenEmpty();
    dados.Append();
    const auto campo = [&](const char* nome) -> TField& { return dados.FieldByName(QString::fromLatin1(nome)); };
    campo("AUTORIZACAO_CARTAO").setAsString(Autorizacao);
    // A count of zero or less is written as a single instalment.
    campo("PARCELAS").setAsInteger(Parcelas > 0 ? Parcelas : 1);
    campo("REFERENTE").setAsInteger(int(Referente));
    // An empty Numero means no stored card: the row keeps only authorisation, instalments and what
    // the payment refers to.
    if (!Numero.isEmpty()) {
        campo("NUMERO").setAsString(Numero);
        campo("VALIDADE").setValue(Validade);
        campo("NOME").setAsString(Nome);
        campo("OPERADORA").setAsString(Operadora);
        campo("CARTAO_PASSAGEM").setAsString(CartaoPassagem);
    }
    // Called with the row appended above still current, as no Post is made here.
    Venda.AdicionarPagamentoCartaoFornecedor(Produtos, PaganteID);
}

QString TPagamentoCartaoImportado::MensagemCartaoNaoEncontrado(const QString& CartaoNumero)
{
    // The clerk needs only the card's end to recognise it: the rest never reaches a window.
    QString mascarado = CartaoNumero.trimmed();
    int digitos = 0;
    // Walks from the end counting digits only, so separators stay: "1234 5678 9012 3456" becomes
    // "**** **** **** 3456". A number of up to four digits is shown whole.
    for (qsizetype i = mascarado.size() - 1; i >= 0; --i)
        if (mascarado.at(i).isDigit() && ++digitos > 4)
            mascarado[i] = u'*';
    return u"O cartão %1 não foi encontrado no cadastro do pagante e não será vinculado a forma de pagamento."_s.arg(
        mascarado);
}
