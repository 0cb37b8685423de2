#pragma once

#include "suppliers/LemontechTipos.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

class THTTPRIO;

namespace Lemontech {

// The request of a search: only the elements set are written, in this order. The schema has
// `exibirCancelados` twice; the second is exibirCancelados2.
struct pesquisarSolicitacao
{
    std::optional<int> idSolicitacaoRef;
    std::optional<bool> exibirCancelados;
    std::optional<bool> exibirPendentesAprovacao;
    std::optional<QDateTime> dataInicial;
    std::optional<QDateTime> dataFinal;
    std::optional<int> registroInicial;
    std::optional<int> quantidadeRegistros;
    std::optional<bool> sincronizado;
    std::optional<bool> exibirCancelados2;
    std::optional<bool> exibirRemarks;
    std::optional<bool> exibirAprovadas;

    // The wrapper's children, unqualified.
    QString XML() const;
};

// The three headers of every request, each one text value.
struct keyClient
{
    QString Value;
};
struct userName
{
    QString Value;
};
struct userPassword
{
    QString Value;
};

// The namespaces by role, under one root; the root and the service's host come from its
// description and are set by tests to a peer of theirs.
struct TNamespacesLemontech
{
    static QString Raiz();
    static QString Servico();
    static QString Requisicao();
    static QString Resposta();
    static QString HostPadrao();
    static void DefinirRaiz(const QString& Raiz);         // empty: the description's
    static void DefinirHostPadrao(const QString& Host); // empty: the description's
};

// The port type of the self-booking service; of its operations the program calls only the
// search.
class WsSelfBooking
{
public:
    explicit WsSelfBooking(std::unique_ptr<THTTPRIO> HTTPRIO);
    ~WsSelfBooking();

    // Sent before the body of every later call, in this order.
    void Cabecalhos(const keyClient& Chave, const userName& Usuario, const userPassword& Senha);
    pesquisarSolicitacaoResponse pesquisarSolicitacao(const ::Lemontech::pesquisarSolicitacao& Requisicao);

    THTTPRIO& HTTPRIO() { return *FHTTPRIO; }

private:
    std::unique_ptr<THTTPRIO> FHTTPRIO;
};

} // namespace Lemontech

// The service at Addr (empty: the default HTTPS endpoint "/wsselfbooking/WsSelfBookingService"
// of the service's host), called through HTTPRIO or, without one, through a caller of its own.
// With UseWSDL the description's service and port are named; our caller reads no description.
std::unique_ptr<Lemontech::WsSelfBooking> GetWsSelfBooking(bool UseWSDL = false, const QString& Addr = QString(),
                                                           std::unique_ptr<THTTPRIO> HTTPRIO = nullptr);
