#pragma once

#include "platform/Currency.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace Forma {

// A passenger of the agency who bought in the asked period.
struct TPessoaVenda
{
    QString IdPassageiro, Nome, Sobrenome, Nascimento, Inscricao;
};

struct TResultPessoaVenda
{
    QList<TPessoaVenda> results;
    QString error;
};

struct TPessoa
{
    QString Nome, SobrenomeCompleto, Sobrenome, Rg, Cpf, Email, Sexo, Logradouro, Numero, Complemento, Bairro, Cidade,
        Estado, Cep, Telefone, Celular, TelefoneComercial, Passaporte, Nascimento;
};

struct TResultPessoa
{
    QList<TPessoa> results;
};

// The one who pays for the passenger's trip.
struct TPagante
{
    QString Nome, Rg, Cpf, Email, Telefone, TelefoneComercial, Ramal, Observacao, Parentesco;
};

struct TResultPagante
{
    QList<TPagante> results;
};

struct TViagem
{
    int IdCheckin = 0;
    QString IdViagem, Viagem, De, Ate, Inscricao, MnTaxa, MnPgc, ValorNetoForma, ValorTotalViagem;
};

struct TResultViagem
{
    QList<TViagem> results;
};

struct TPagamento
{
    QString FormaPagamento, Valor, Vencimento, CardNumber;
    int PaymentParc = 0;
    QString AuthNumber;
};

struct TResultPagamento
{
    QList<TPagamento> results;
};

// The answers' texts as JSON. An empty text is no answer (nullopt); a text that is not an
// object of the expected keys and types raises "Marshalling error". Absent keys stay empty or 0.
class TLeitorForma
{
public:
    TLeitorForma() = delete;

    static std::optional<TResultPessoaVenda> LerPessoaVenda(const QString& Texto);
    static std::optional<TResultPessoa> LerPessoa(const QString& Texto);
    static std::optional<TResultPagante> LerPagante(const QString& Texto);
    static std::optional<TResultViagem> LerViagem(const QString& Texto);
    static std::optional<TResultPagamento> LerPagamento(const QString& Texto);

    // "yyyy-mm-dd" with an optional " hh:nn:ss"; anything else raises EConvertError.
    static QDateTime LerDataHora(const QString& Texto);
    // Money with "," as the decimal separator only; any other text is 0.
    static Currency LerValor(const QString& Texto);
};

// A trip's amounts as the passenger gets them: the value net of both taxes, the agency's fee the
// total over the net (negative when the total is below it).
struct TValoresViagem
{
    Currency Valor, Taxa1, Taxa2, Fee;
};
TValoresViagem ValoresViagem(const TViagem& Viagem);

// A payment the import records: a card one ("Cartão", exact case and accent) of an amount above 0.
bool PagamentoCartao(const TPagamento& Pagamento);

} // namespace Forma
