#pragma once

#include "platform/Currency.h"

#include <QDate>
#include <QString>

#include <functional>

class TParamManager;

// The company's locks on changing the date of a receivable's account movement, the due date of
// a receivable and the surcharge or discount of an entry. Each lock is a pair of company settings
// (on/off, limit); a user holding "Ignorar bloqueios" in his own permissions (a temporary full
// access does not count) passes them all. Every check raises EValidationError or returns.
class TBloqueioFinanceiro
{
public:
    static constexpr const char* PermissaoIgnorarBloqueios = "{8E1CF530-B44F-43A1-91FA-D42745E86108}";

    static constexpr const char* BloquearAcrescimoDesconto = "BloquearAcrescimoDesconto";
    static constexpr const char* BloquearAcrescimoDescontoValor = "BloquearAcrescimoDescontoValor";
    static constexpr const char* BloquearDiasMovimentacao = "BloquearDiasMovimentacao";
    static constexpr const char* BloquearDiasMovimentacaoValor = "BloquearDiasMovimentacaoValor";
    static constexpr const char* BloquearDiasVencimento = "BloquearDiasVencimento";
    static constexpr const char* BloquearDiasVencimentoValor = "BloquearDiasVencimentoValor";

    // The six settings, of company scope, on the server.
    static void RegistrarParametros(TParamManager& Params);

    // Valor: positive a surcharge, negative a discount.
    static void ValidarAcrescimoDesconto(const QString& EmpresaID, Currency Valor);
    static void ValidarDataMovimentacao(const QString& EmpresaID, const QDate& Data);
    static void ValidarDataVencimento(const QString& EmpresaID, const QDate& Data);

    // Today as the application server tells it; by default from the registered connection.
    static inline std::function<QDate()> DataServidor;
    static QDate hojeNoServidor();

private:
    explicit TBloqueioFinanceiro(const QString& EmpresaID) : FEmpresaID(EmpresaID) {}

    bool podeIgnorarBloqueios() const;
    void validarAcrescimoDesconto(Currency Valor) const;
    void validarData(const QDate& Data, const QString& Caption, const char* Bloquear, const char* Limite) const;
    QVariant valor(const char* Parametro) const;

    QString FEmpresaID;
};
