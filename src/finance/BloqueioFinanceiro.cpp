/*
 * Checks a changed amount or date against the company's lock settings and raises when the change
 * goes beyond the limit. Each public check builds a temporary object for one company, which reads
 * the on/off setting, then the user's right to ignore locks, and only then the limit. Both date
 * checks share validarData and differ just in the caption and the pair of settings passed in.
 * RegistrarParametros has to run beforehand, as the settings are looked up by name.
 */
#include "finance/BloqueioFinanceiro.h"

#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/ClientConnectionIntf.h"
#include "data/ParamItem.h"
#include "data/ParamManager.h"
#include "data/ParamValue.h"
#include "data/ValidationError.h"
#include "shell/AutorizacaoDataClient.h"
#include "shell/BaseClientConnectionData.h"

#include <QDateTime>

#include <cstdlib>

using namespace Qt::StringLiterals;

void TBloqueioFinanceiro::RegistrarParametros(TParamManager& Params)
{
    const auto registrar = [&](const char* nome, const QVariant& padrao) {
        const QString n = QString::fromLatin1(nome);
        // A setting that is already registered keeps its definition, so a repeated call changes
        // nothing.
        if (!Params.HasParam(n))
            Params.RegisterParam(n, padrao, TParamSystemScope::ssCompany, TParamPersistenceScope::psRemote);
    };
    registrar(BloquearAcrescimoDesconto, false);
    registrar(BloquearAcrescimoDescontoValor, QVariant::fromValue(Currency()));
    registrar(BloquearDiasMovimentacao, false);
    registrar(BloquearDiasMovimentacaoValor, 0);
    registrar(BloquearDiasVencimento, false);
    registrar(BloquearDiasVencimentoValor, 0);
}

void TBloqueioFinanceiro::ValidarAcrescimoDesconto(const QString& EmpresaID, Currency Valor)
{
    TBloqueioFinanceiro(EmpresaID).validarAcrescimoDesconto(Valor);
}

void TBloqueioFinanceiro::ValidarDataMovimentacao(const QString& EmpresaID, const QDate& Data)
{
    TBloqueioFinanceiro(EmpresaID).validarData(Data, u"Movimentação"_s, BloquearDiasMovimentacao, BloquearDiasMovimentacaoValor);
}

void TBloqueioFinanceiro::ValidarDataVencimento(const QString& EmpresaID, const QDate& Data)
{
    TBloqueioFinanceiro(EmpresaID).validarData(Data, u"Vencimento"_s, BloquearDiasVencimento, BloquearDiasVencimentoValor);
}

QVariant TBloqueioFinanceiro::valor(const char* Parametro) const
{
    return GetParamManager().ParamByName(QString::fromLatin1(Parametro)).ValueByCompany(FEmpresaID);
}

bool TBloqueioFinanceiro::podeIgnorarBloqueios() const
{
    // Without a registered authorisation service nobody can pass the locks.
    auto autorizacao = TAppRegistry::Instance().TryGet<IAutorizacao>(QString::fromLatin1(IAutorizacao::IID));
    if (!autorizacao)
        return false;
    const QString permissao = QString::fromLatin1(PermissaoIgnorarBloqueios);
    bool pode = false;
    // The user's own rights: a full access granted for the moment does not lift the locks.
    if (auto* direitos = dynamic_cast<TDmAutorizacao*>(autorizacao.get()))
        direitos->ExecutarComPermissoesOriginais([&] { pode = direitos->HasPermission(permissao, FEmpresaID); });
    else
        pode = autorizacao->HasPermission(permissao, FEmpresaID);
    return pode;
}

namespace {

Currency moedaDoParametro(const QVariant& v)
{
    // The setting's value may be a Currency, as the registered default is, or something that has
    // to be read through its text.
    if (v.metaType().id() == qMetaTypeId<Currency>())
        return v.value<Currency>();
    const QString texto = TParamValue::ToText(v).trimmed();
    if (texto.isEmpty())
        return {};
    // The decimal point is tried first, the comma only if that fails. Text that neither can read
    // counts as zero, which is the strictest limit and not the absence of one.
    if (auto c = Currency::parse(texto, u'.'))
        return *c;
    if (auto c = Currency::parse(texto, u','))
        return *c;
    return {};
}

} // namespace

void TBloqueioFinanceiro::validarAcrescimoDesconto(Currency Valor) const
{
    // The cheap tests come first: an unchanged amount reads no setting, and the permission is
    // looked up only when the lock is on.
    if (Valor.isZero() || !TParamValue::ToBoolean(valor(BloquearAcrescimoDesconto)) || podeIgnorarBloqueios())
        return;
    const Currency limite = moedaDoParametro(valor(BloquearAcrescimoDescontoValor));
    // A zero limit forbids any surcharge or discount, so it gets a message without an amount.
    if (limite.isZero())
        throw EValidationError(u"Não é permitido alterar o valor final."_s);
    // The limit itself is allowed and applies in both directions: with 50.00, a surcharge of 50.00
    // passes and a discount of 50.01 raises. The sign only chooses the word in the message.
    if (limite < Valor.abs())
        throw EValidationError(u"Não é permitido %1 maior do que R$ %2."_s.arg(
            Valor > Currency() ? u"acréscimo"_s : u"desconto"_s, limite.roundToCents().toString(2, u',')));
}

void TBloqueioFinanceiro::validarData(const QDate& Data, const QString& Caption, const char* Bloquear,
                                      const char* Limite) const
{
    if (!TParamValue::ToBoolean(valor(Bloquear)) || podeIgnorarBloqueios())
        return;
    const int limite = TParamValue::ToInteger(valor(Limite));
    const QDate hoje = hojeNoServidor();
    // The distance counts both ways: with a limit of 5, dates five days before or after today pass
    // and six days raise. An invalid date on either side counts as zero days and therefore passes.
    const qint64 dias = Data.isValid() && hoje.isValid() ? std::llabs(Data.daysTo(hoje)) : 0;
    // Testing for zero separately lets today's date through even under a negative limit.
    if (dias == 0 || dias <= limite)
        return;
    const QString caption = Caption.toLower();
    if (limite == 0)
        throw EValidationError(u"Não é permitido alterar a data de %1."_s.arg(caption));
    throw EValidationError(u"Não é permitido alterar a data de %1 em mais de %2 dia%3."_s.arg(
        caption, QString::number(limite), limite == 1 ? QString() : u"s"_s));
}

QDate TBloqueioFinanceiro::hojeNoServidor()
{
    // An assigned DataServidor takes precedence over the connection. The local clock is the last
    // resort, used when the registered connection is absent or not a TBaseClientConnection.
    if (DataServidor)
        return DataServidor();
    auto conexao = TAppRegistry::Instance().TryGet<IClientConnection>(QString::fromLatin1(IClientConnection::IID));
    if (auto* base = dynamic_cast<TBaseClientConnection*>(conexao.get()))
        return base->ServerDateTime().date();
    return QDate::currentDate();
}
