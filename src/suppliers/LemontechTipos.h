/*
 * Describes the answer once, as macro lists of type and name pairs, and generates the record
 * structs from them. LEMONTECH_REGISTROS pairs each record with its list, so a macro applied to it
 * produces code for every record, as the struct expansion at the end does. The lists stay defined
 * afterwards, and an including file can expand them again with operations of its own. Enumerations
 * keep their value names as one text, split on first use and searched for conversion both ways. A
 * new element needs one entry in its list; a new record also needs a line in LEMONTECH_REGISTROS,
 * after the records it contains.
 */
#pragma once

#include "platform/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <string_view>
#include <vector>

// The records of the self-booking service's search answer that the import reads, typed and
// read-only. Every element of a record is a member of the element's name; an optional element
// keeps whether it was present and whether it carried a nil mark. Elements nothing reads (the
// attending office, totals, other services, insurance, transfers, coach trips, expenses, remarks
// and so on) are skipped by the reader and have no member. Amounts travel as xs:double and are
// kept exactly as their decimal text, in Currency.
namespace Lemontech {

// Two flags hold three states: absent (both false), nil (both true) and filled (Presente true,
// Nulo false). Code that must tell nil from absent has to read the flags, because the bool
// conversion gives false for both.
template <class T>
struct TOpcional
{
    bool Presente = false; // the element was in the answer
    bool Nulo = false;     // present with xsi:nil="true"
    // Value-initialised, so an element that never arrived reads as 0, false, an empty text or the
    // first value of its enumeration. An absent resultadoAcao therefore reads as SUCESSO; test the
    // element before its value.
    T Valor{};

    // Tells whether there is a value, not what it is: a Bool element sent as "false" still
    // converts to true here, and its content is read with * or valor(). Being explicit, it works
    // in a condition but does not slip into arithmetic or a comparison.
    explicit operator bool() const { return Presente && !Nulo; }
    // None of the accessors looks at the flags. On an absent or nil element they return whatever
    // Valor holds, normally the T{} it began with, and do not raise.
    const T& operator*() const { return Valor; }
    const T* operator->() const { return &Valor; }
    // The value, or the default when absent or nil.
    const T& valor() const { return Valor; }
};

using Str = QString;
using Int = int;
using Bool = bool;
using Dbl = Currency;
using DT = QDateTime;
using Data = QDate;

// An enumeration travels as the text of its value; values in declaration order.
template <class E>
struct TNomesEnum;

// Declares the enumeration and keeps its argument list as text, so the names are written only
// once: sexo gets the Lista "FEMININO, MASCULINO". A value's place in that text serves as its
// number, so the values must be plain names; an initialiser such as "A = 5" would enter the text
// and break the match between place and number. TNomesEnum is otherwise only declared, so asking
// for the names of an enumeration not made here fails to compile.
#define LEMONTECH_ENUM(Nome, ...)                                                                   \
    enum class Nome { __VA_ARGS__ };                                                                \
    template <>                                                                                     \
    struct TNomesEnum<Nome>                                                                         \
    {                                                                                               \
        static constexpr std::string_view Lista = #__VA_ARGS__;                                     \
    };

// The names are the texts that travel, to the letter, so renaming a value changes what is
// recognised. Being scoped, two enumerations may share a name, as regime and planoAlimentar do
// with CAFE_DA_MANHA, each with a number of its own: JANTAR is 5 in the first and 3 in the second.
LEMONTECH_ENUM(resultadoAcao, SUCESSO, ERRO, ALERTA)
LEMONTECH_ENUM(statusSolicitacao, CONCLUIDA, CANCELADA, PENDENTE_APROVACAO)
LEMONTECH_ENUM(classe, ECONOMICA, EXECUTIVA, PRIMEIRA_CLASSE, ECONOMICA_PLUS)
LEMONTECH_ENUM(tipoApartamento, INDIVIDUAL, DUPLO, TRIPO, QUADRUPLO, TWIN)
LEMONTECH_ENUM(tipoSolicitacao, CORPORATIVO, TREINAMENTO, INCENTIVO)
LEMONTECH_ENUM(tipoPassageiro, TODOS, PASSAGEIRO, TERCEIRO)
LEMONTECH_ENUM(tipoDocumento, MATRICULA, CPF, RG, PASSAPORTE)
LEMONTECH_ENUM(sexo, FEMININO, MASCULINO)
LEMONTECH_ENUM(tipoPax, ADT, CHD, INF)
LEMONTECH_ENUM(statusCancelamento, REEMBOLSO, CREDITO_CIA)
LEMONTECH_ENUM(enumTipoFormaPagamento, BILHETE, EMD_MULTA)
LEMONTECH_ENUM(enumFornecedorVCN, WEX, CONFERMA)
LEMONTECH_ENUM(categoriaApartamento, SEM_INFORMACAO, SIMPLES, MEDIO_CONFORTO, CONFORTAVEL, MUITO_CONFORTAVEL, LUXO)
LEMONTECH_ENUM(garantiaNoShow, GARANTIA_AGENCIA, GARANTIA_CARTAO)
LEMONTECH_ENUM(regime, CAFE_DA_MANHA, MEIA_PENSAO, PENSAO_COMPLETA, ALL_INCLUSIVE, SO_HOSPEDAGEM, JANTAR, NAO_INCLUI)
LEMONTECH_ENUM(tipoTarifa, DIARIA, FIM_DE_SEMANA, MENSAL, PACOTE, SEMANAL)
LEMONTECH_ENUM(planoAlimentar, CAFE_DA_MANHA, MEIA_PENSAO, PENSAO_COMPLETA, JANTAR)

std::vector<std::string_view> SepararNomesEnum(std::string_view Lista);

// Gives the names of an enumeration indexed by the number of the value, the table that NomeEnum
// and EnumDe both work on.
template <class E>
const std::vector<std::string_view>& NomesEnum()
{
    // One static per enumeration, filled on the first call and reused after it; the language makes
    // that first call safe between threads. Lista has static storage, so views into its text stay
    // valid for the whole run.
    static const std::vector<std::string_view> nomes = SepararNomesEnum(TNomesEnum<E>::Lista);
    return nomes;
}

// The text of a value, and the value of a text (false for a text the enumeration lacks).
template <class E>
std::string_view NomeEnum(E Valor)
{
    const auto& nomes = NomesEnum<E>();
    // A negative value cast into the enumeration turns into a very large size_t, so the single
    // upper bound below also covers it.
    const auto i = size_t(Valor);
    // A number with no name gives an empty view instead of reading past the table. For
    // statusSolicitacao, which has three names, PENDENTE_APROVACAO is 2 and gives its text, while
    // a forced 3 gives the empty view.
    return i < nomes.size() ? nomes[i] : std::string_view();
}
// Searches the names in order and compares exactly, so letter case and surrounding spaces count.
// As a tipoApartamento, "DUPLO" matches at i = 1 and gives the value DUPLO; "Duplo" matches
// nothing.
template <class E>
bool EnumDe(std::string_view Texto, E& Valor)
{
    const auto& nomes = NomesEnum<E>();
    for (size_t i = 0; i < nomes.size(); ++i)
        if (nomes[i] == Texto) {
            // The index can be cast straight back because the values are numbered from 0 without
            // gaps, in the order of the table.
            Valor = E(i);
            return true;
        }
    // Valor keeps what it held before the call, so the caller has to test the result and not the
    // value.
    return false;
}

// The elements of each record in document order: C(type, name) for an optional element,
// L(type, name) for a repeated one.
#define LEMONTECH_PASSAGEIRO(C, L)                                                                  \
    C(Int, idPassageiro) C(Str, nome) C(Str, sobrenome) C(Str, matricula) C(Str, departamento)      \
    C(tipoPassageiro, tipoPassageiro) C(tipoDocumento, tipoDocumento) C(Str, valorDocumento)        \
    C(Str, email) C(Data, dataNascimento) C(sexo, sexo) C(Str, empresa) C(Str, telefone)            \
    C(Str, celular) C(Str, dddTel) C(Str, dddCel) C(Bool, terceiro) C(Bool, acompanhante)           \
    C(Str, cpf) C(Str, nomeCompleto)
// A wrapper whose only content is the repeated element, so the list sits one level down:
// passageiros->passageiro. Aereos, hoteis and carros are built the same way.
#define LEMONTECH_PASSAGEIROS(C, L) L(passageiro, passageiro)
// Serves a flight twice, as cia and as ciaOperacao, each present or absent on its own.
#define LEMONTECH_CIA(C, L) C(Str, codigoIata) C(Str, sigla)
// Has a localizadorCia and milhas of its own beside those of the segment that holds it. Nothing
// copies one into the other, so a reader that wants a fallback between the two levels has to write
// it.
#define LEMONTECH_AEREOVOO(C, L)                                                                    \
    C(Int, idAereoVoo) C(Str, origem) C(DT, dataSaida) C(Str, destino) C(DT, dataChegada)           \
    C(cia, cia) C(cia, ciaOperacao) C(Str, aeronave) C(Str, numeroVoo) C(Dbl, milhas)               \
    C(Int, idClasse) C(Str, localizadorCia) C(Str, tipoVoo)
// Origin, destination and times are elements of the segment itself, not taken from its aereoVoo
// list, which may be empty. Here statusCancelamento is the enumeration, whereas aereo, hotel and
// carro have an Int under that name, so the values cannot be exchanged between them.
#define LEMONTECH_AEREOSEGUIMENTO(C, L)                                                             \
    C(Str, origem) C(DT, dataSaida) C(Str, destino) C(DT, dataChegada) L(aereoVoo, aereoVoo)        \
    C(Str, localizadorCia) C(Dbl, milhas) C(Str, paisOrigem) C(Str, estadoOrigem)                   \
    C(Str, paisDestino) C(Str, estadoDestino) C(Str, cidadeOrigem) C(Str, cidadeDestino)            \
    C(DT, dataCancelada) C(statusCancelamento, statusCancelamento) C(Bool, seguimentoCancelado)
// Every amount is kept as received: totalTarifaPax is an element like the others and is not
// computed from tarifa, taxa or quantidadePax.
#define LEMONTECH_AEREOTARIFAPAX(C, L)                                                              \
    C(Dbl, tarifa) C(Dbl, taxa) C(Dbl, taxaDu) C(tipoPax, tipoPax) C(Int, quantidadePax)            \
    C(Dbl, tarifaSemAcordo) C(Str, moeda) C(Str, moedaBase) C(Dbl, tarifaBase) C(Dbl, cotacao)      \
    C(Str, acordo) C(Dbl, totalTarifaPax) C(Dbl, taxaFee) C(Dbl, valorFullFare)
// An aereo has at most one of these, and the amounts lie below it in the repeated aereoTarifaPax.
// Each of those has an acordo too, separate from the one at this level.
#define LEMONTECH_AEREOTARIFA(C, L) C(Str, acordo) C(classe, classe) L(aereoTarifaPax, aereoTarifaPax)
// idPassageiroRef is repeated, so one ticket can refer to several passengers. Being an L entry it
// is a plain list of int, without presence or nil flags for its items.
#define LEMONTECH_AEREOBILHETE(C, L)                                                                \
    L(Int, idPassageiroRef) C(Str, bilhete) C(Str, bilheteOriginal) C(Bool, isLocalizador)          \
    C(Str, numeroRecibo) C(Str, tourCode)
// Type and name are independent in an entry: tipo holds an enumTipoFormaPagamento. The name is
// also the element's name, so formaPagameno and VCN must keep their exact spelling and case to go
// on standing for the same elements.
#define LEMONTECH_FORMAPAGAMENTO(C, L)                                                              \
    C(Str, autorizacao) C(Str, numero) C(Int, parcelas) C(Dbl, valor) C(Str, formaPagameno)         \
    C(DT, vencimentoCartao) C(Str, numeroRequisicaoGov) C(enumTipoFormaPagamento, tipo)             \
    C(Bool, VCN) C(enumFornecedorVCN, fornecedorVCN) C(Bool, VCNAgencia) C(Str, codigoConvenioVCN)
// Shared by aereo, hotel and carro, which hold it by value, so it has to come before all three in
// LEMONTECH_REGISTROS.
#define LEMONTECH_CONSOLIDADORA(C, L)                                                               \
    C(Str, nome) C(Str, identificadorIntegracao) C(Str, identificadorIntegracaoAgencia)             \
    C(Str, usuario) C(Str, unidadeOperacional) C(Str, unidadeOperacionalAdicional)
// formaPagamento is a list here but a single optional in hotel and carro, so code written for one
// does not fit the others unchanged. The fare is the reverse case: one optional aereoTarifa that
// holds the list.
#define LEMONTECH_AEREO(C, L)                                                                       \
    C(Int, id) C(Str, localizador) C(Bool, localizadorGds) C(Str, source) C(Str, codigoEmissor)     \
    C(Str, nomeEmissor) C(Str, emailEmissor) C(Str, codigoReservador) C(Str, nomeReservador)        \
    C(DT, dataVencimento) C(DT, dataEmissao) C(DT, dataReserva) C(Dbl, menorTarifa)                 \
    C(Dbl, maiorTarifa) C(Str, ciaMenorTarifa) C(Str, codigoFornecedor) L(Int, idPassageiroRef)     \
    C(aereoTarifa, aereoTarifa) L(aereoSeguimento, aereoSeguimento)                                 \
    L(formaPagamento, formaPagamento) L(aereoBilhete, aereoBilhete) C(Bool, selfbook)               \
    C(Str, justificativaMaiorTarifa) C(Bool, canceladoEmitido) C(Bool, nacional)                    \
    C(Str, codigoJustificativaMaiorTarifa) C(Str, observacao) C(Str, tipoVoo)                       \
    C(Str, identificadorIntegracao) C(Str, identificadorBackOfficeTipoProduto)                      \
    C(Int, statusCancelamento) C(Dbl, valorMulta) C(Dbl, valorReembolso)                            \
    C(DT, dataModificacaoStatusCancelamento) C(Int, usuarioModificouStatusCancelamento)             \
    C(Dbl, totalAereo) C(Bool, cancelado) C(consolidadora, consolidadora) C(Bool, autoEmissao)      \
    C(Bool, importado) C(Bool, online) C(Str, complementoJustificativaMaiorTarifa)                  \
    C(Bool, agenteOnline) C(Bool, opcaoRota) C(Str, localizadorPreTripGds)
#define LEMONTECH_AEREOS(C, L) L(aereo, aereo)
// The idRegime and idCategApto lists are plain numbers and stand apart from the single
// enumerations regime and categoriaApartamento; nothing here keeps them in step. The
// formaPagamento record is used twice, the second time as formaPagamentoGarantiaNoShow, and the
// two are filled independently.
#define LEMONTECH_HOTEL(C, L)                                                                       \
    C(Int, id) C(Str, codigoApartamento) C(Str, nome) C(tipoApartamento, tipoApartamento)           \
    C(Str, source) C(Str, codigoHotelSource) C(DT, checkIn) C(DT, checkOut) L(Int, idRegime)        \
    L(Int, idCategApto) C(Str, localizador) C(Str, codigoEmissor) C(Str, codigoReservador)          \
    C(Str, nomeReservador) C(DT, dataReserva) C(Str, moeda) C(Dbl, diaria) C(Dbl, taxa)             \
    C(Str, titularCartao) C(Bool, cartaoVirtual) C(formaPagamento, formaPagamento)                  \
    L(Int, idPassageiroRef) C(Str, justificativaMaiorTarifa) C(Str, local) C(Str, cidade)           \
    C(Str, codigoFornecedor) C(Bool, nacional) C(Str, observacao) C(Str, voucher)                   \
    C(Str, codigoReserva) C(Str, codigoJustificativaMaiorTarifa) C(Str, identificadorIntegracao)    \
    C(Str, identificadorBackOfficeTipoProduto) C(Int, statusCancelamento)                           \
    C(Dbl, taxaCancelamento) C(DT, dataModificacaoStatusCancelamento)                               \
    C(Int, usuarioModificouStatusCancelamento) C(categoriaApartamento, categoriaApartamento)        \
    C(Str, nomeEmissor) C(garantiaNoShow, garantiaNoShow) C(Str, titularCartaoNoShow)               \
    C(Bool, cartaoVirtualNoShow) C(formaPagamento, formaPagamentoGarantiaNoShow)                    \
    C(Dbl, totalHotel) C(Bool, cancelado) C(Dbl, taxaFee) C(Bool, selfbook)                         \
    C(Bool, tarifaComissionada) C(regime, regime) C(tipoTarifa, tipoTarifa)                         \
    C(Int, quantidadeTipoTarifa) C(Dbl, tarifa) C(Dbl, valorCambio) C(Dbl, earlyCheckin)            \
    C(Dbl, lateCheckout) C(planoAlimentar, planoAlimentar) C(Int, quantidadePlanoAlimentar)         \
    C(Dbl, valorPlanoAlimentar) C(DT, prazoCancelamento) C(consolidadora, consolidadora)            \
    C(Bool, online) C(DT, dataConfirmacaoReserva) C(Str, moedaBase) C(Dbl, diariaBase)              \
    C(Dbl, taxaBase) C(Dbl, earlyCheckinBase) C(Dbl, lateCheckoutBase) C(Bool, agenteOnline)        \
    C(Bool, importado) C(Str, telefone) C(Str, pais) C(Str, estado) C(Str, emailEmissor)            \
    C(Str, iataCidade) C(Str, localizadorPreTrip)
#define LEMONTECH_HOTEIS(C, L) L(hotel, hotel)
// Has no enumerations: apart from the nested formaPagamento and consolidadora and the
// idPassageiroRef list, each entry is a simple optional value.
#define LEMONTECH_CARRO(C, L)                                                                       \
    C(Int, id) C(Str, modelo) C(Str, nomeLocadora) C(Str, localRetirada) C(DT, dataRetirada)        \
    C(Str, localDevolucao) C(DT, dataDevolucao) C(Str, localizador) C(Str, codigoEmissor)           \
    C(Str, codigoReservador) C(Str, nomeReservador) C(Str, source) C(DT, dataReserva)               \
    C(Dbl, diaria) C(Dbl, taxa) C(Dbl, taxaservico) C(formaPagamento, formaPagamento)               \
    L(Int, idPassageiroRef) C(Str, justificativaMaiorTarifa) C(Str, cidade)                         \
    C(Str, codigoFornecedor) C(Bool, nacional) C(Str, observacao) C(Str, voucher)                   \
    C(Str, codigoReserva) C(Str, codigoJustificativaMaiorTarifa) C(Str, identificadorIntegracao)    \
    C(Str, identificadorBackOfficeTipoProduto) C(Str, autorizacaoCartao)                            \
    C(Int, statusCancelamento) C(Dbl, taxaCancelamento) C(DT, dataModificacaoStatusCancelamento)    \
    C(Int, usuarioModificouStatusCancelamento) C(Str, nomeEmissor) C(Dbl, valorHoraExtra)           \
    C(Dbl, valorDiariaExtra) C(Dbl, totalCarro) C(Bool, cancelado) C(Dbl, taxaFee)                  \
    C(Bool, selfbook) C(consolidadora, consolidadora) C(Str, moeda) C(Str, codigoLojaReserva)       \
    C(Int, quantidadeDiaria) C(Str, pais) C(Str, estado) C(DT, dataVencReserva)                     \
    C(Str, emailEmissor) C(Str, codigoLocadora) C(Str, iataCidade) C(Str, localizadorPreTrip)
#define LEMONTECH_CARROS(C, L) L(carro, carro)
// The passageiro record also describes solicitante, aprovador and aprovadorResponsavel, which are
// separate from the people under passageiros. Bookings are reached through their wrapper, as in
// aereos->aereo; an absent wrapper holds an empty list, so a loop over it needs no test first.
#define LEMONTECH_SOLICITACAO(C, L)                                                                 \
    C(Int, idSolicitacao) C(Str, localVenda) C(DT, dataAprovacao) C(Str, descricaoCentroCusto)      \
    C(Str, descricaoSubCentroCusto) C(DT, dataCriacaoSv) C(Str, codigoAutorizacaoViagem)            \
    C(Str, codigoClienteFranquia) C(passageiro, solicitante) C(passageiro, aprovador)               \
    C(DT, dataConclusao) C(Str, regional) C(Str, centroDeCusto) C(Str, subCentroDeCusto)            \
    C(Str, contaContabil) C(Bool, nacional) C(Str, codigoCliente) C(passageiros, passageiros)       \
    C(aereos, aereos) C(hoteis, hoteis) C(carros, carros) C(Str, motivoViagem)                      \
    C(Dbl, adiantamento) C(Str, moedaAdiantamento) C(Str, controleCliente)                          \
    C(statusSolicitacao, statusSolicitacao) C(Bool, autoConclusao) C(Str, codigoUnidadeNegocio)     \
    C(Str, unidadeNegocio) C(Int, idCliente) C(Bool, frontOffice) C(Str, complementoMotivoViagem)   \
    C(Str, observacao) C(Str, justificativaPrazoMinimo) C(Str, complementoJustificativaPrazoMinimo) \
    C(tipoSolicitacao, tipoSolicitacao) C(Int, idSolicitacaoPrincipal) C(Str, projeto)              \
    C(Str, contaContabilAereo) C(Str, contaContabilHotel) C(Str, contaContabilCarro)                \
    C(Str, contaContabilSeguro) C(Str, contaContabilOutro) C(Str, contaContabilTraslado)            \
    C(Str, descricaoProjeto) C(passageiro, aprovadorResponsavel) C(Str, codigoContaContabil)        \
    C(Str, codRegional) C(Str, contaContabilRodoviario)
// The root of the answer. Its solicitacao items are repeated directly, without a wrapper.
// numeroSolicitacoes is the number the service states and nothing here ties it to the length of
// that list, so loops should go by the list.
#define LEMONTECH_PESQUISARSOLICITACAORESPONSE(C, L)                                                \
    C(resultadoAcao, resultadoAcao) C(Int, numeroSolicitacoes) L(solicitacao, solicitacao)          \
    C(Str, mensagemRetorno)

// Records in the order they depend on each other; each gets its members from its list.
#define LEMONTECH_REGISTROS(R)                                                                      \
    R(passageiro, LEMONTECH_PASSAGEIRO)                                                             \
    R(passageiros, LEMONTECH_PASSAGEIROS)                                                           \
    R(cia, LEMONTECH_CIA)                                                                           \
    R(aereoVoo, LEMONTECH_AEREOVOO)                                                                 \
    R(aereoSeguimento, LEMONTECH_AEREOSEGUIMENTO)                                                   \
    R(aereoTarifaPax, LEMONTECH_AEREOTARIFAPAX)                                                     \
    R(aereoTarifa, LEMONTECH_AEREOTARIFA)                                                           \
    R(aereoBilhete, LEMONTECH_AEREOBILHETE)                                                         \
    R(formaPagamento, LEMONTECH_FORMAPAGAMENTO)                                                     \
    R(consolidadora, LEMONTECH_CONSOLIDADORA)                                                       \
    R(aereo, LEMONTECH_AEREO)                                                                       \
    R(aereos, LEMONTECH_AEREOS)                                                                     \
    R(hotel, LEMONTECH_HOTEL)                                                                       \
    R(hoteis, LEMONTECH_HOTEIS)                                                                     \
    R(carro, LEMONTECH_CARRO)                                                                       \
    R(carros, LEMONTECH_CARROS)                                                                     \
    R(solicitacao, LEMONTECH_SOLICITACAO)                                                           \
    R(pesquisarSolicitacaoResponse, LEMONTECH_PESQUISARSOLICITACAORESPONSE)

// Qualified, so a member may bear the name of its type (`cia cia`).
#define LEMONTECH_MEMBRO_C(T, n) TOpcional<::Lemontech::T> n;
// A repeated element has no flags: one that never occurs is simply an empty list.
#define LEMONTECH_MEMBRO_L(T, n) QList<::Lemontech::T> n;
// Passes the two member macros to a record's list as its C and L. For cia this yields a struct
// with TOpcional<::Lemontech::Str> codigoIata and a sigla of the same type.
#define LEMONTECH_STRUCT(Nome, LISTA)                                                               \
    struct Nome                                                                                     \
    {                                                                                               \
        LISTA(LEMONTECH_MEMBRO_C, LEMONTECH_MEMBRO_L)                                               \
    };
// TOpcional stores its value in place, so the type of a C member must be complete when the struct
// is declared; moving solicitacao above passageiro would not compile.
LEMONTECH_REGISTROS(LEMONTECH_STRUCT)
#undef LEMONTECH_STRUCT
#undef LEMONTECH_MEMBRO_C
#undef LEMONTECH_MEMBRO_L

} // namespace Lemontech
