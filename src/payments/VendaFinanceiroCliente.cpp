#include "payments/VendaFinanceiroCliente.h"

#include "data/DateUtilsZinvo.h"
#include "data/ParamManager.h"
#include "data/ValidationError.h"

using namespace Qt::StringLiterals;

void TVendaFinanceiroCliente::Registrar(TParamManager& Params)
{
    const QString nome = u"DiasRecebimentoCredito"_s;
    if (Params.HasRemoteParams() && !Params.HasParam(nome))
        Params.RegisterParam(nome, DiasRecebimentoCreditoPadrao, TParamSystemScope::ssCompany,
                             TParamPersistenceScope::psRemote, TParamEncryption::peEncryptionOff);
}

QDate TVendaFinanceiroCliente::PrevisaoRecebimentoCartao(const QDate& Data)
{
    bool ok = false;
    int dias = GetParamManager().ValorOuPadrao(u"DiasRecebimentoCredito"_s, DiasRecebimentoCreditoPadrao).toInt(&ok);
    if (!ok)
        dias = DiasRecebimentoCreditoPadrao;
    return PrevisaoRecebimentoCartao(Data, dias);
}

QDate TVendaFinanceiroCliente::PrevisaoRecebimentoCartao(const QDate& Data, int Dias)
{
    QDate d = Data.addDays(Dias);
    while (d.dayOfWeek() > 5)
        d = d.addDays(1);
    return d;
}

QDate TVendaFinanceiroCliente::PrevisaoRecebimentoDebito(const QDate& Data)
{
    return TDateUtilsZinvo::ProximoDiaUtil(Data.addDays(1));
}

Currency TVendaFinanceiroCliente::TaxaCartaoConfigurada(const QString& NomeConfiguracao, const QVariant& Valor)
{
    if (Valor.canConvert<Currency>() && Valor.metaType() == QMetaType::fromType<Currency>())
        return Valor.value<Currency>();
    const QString texto = Valor.toString().trimmed();
    if (texto.isEmpty())
        return Currency();
    // The program writes numbers as "3,5" or "1.234,5".
    if (auto v = Currency::parse(texto, u',', u'.'))
        return *v;
    throw EValidationError(u"A configuração \"%1\" tem um valor inválido: \"%2\". Informe um percentual como 3,5."_s
                               .arg(NomeConfiguracao, texto));
}

Currency TVendaFinanceiroCliente::TaxaCartaoConfigurada(const QString& NomeConfiguracao)
{
    return TaxaCartaoConfigurada(NomeConfiguracao, GetParamManager().ValorOuPadrao(NomeConfiguracao));
}
