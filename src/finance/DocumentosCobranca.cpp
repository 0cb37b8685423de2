/*
 * Creates billing documents by class name and gives the optional interface operations a default
 * that refuses by throwing.
 */
#include "finance/DocumentosCobrancaIntf.h"

#include "data/AppRegistry.h"
#include "data/ValidationError.h"

using namespace Qt::StringLiterals;

QObject* CriarDocumentoCobrancaPorNome(const char* NomeClasse, QObject* Owner)
{
    const QMetaObject* classe = TAppRegistry::Instance().FindClassByName(QString::fromLatin1(NomeClasse));
    // Null also results when the class has no invokable constructor taking a QObject*, because
    // newInstance matches the exact signature.
    return classe ? classe->newInstance(Q_ARG(QObject*, Owner)) : nullptr;
}

void RecusarDocumentoCobranca(const char* NomeClasse)
{
    // The same message serves boletos and cheques alike.
    Q_UNUSED(NomeClasse)
    throw EValidationError(u"A emissão de boletos e cheques não está disponível nesta versão."_s);
}

void ICobrancaBoletoFinanceiro::Preparar(const std::function<void(TRelatorio*)>&)
{
    RecusarDocumentoCobranca(NomeClasse);
}

void ICobrancaBoletoFinanceiro::Exportar(const QString&)
{
    RecusarDocumentoCobranca(NomeClasse);
}

void IImpressaoChequeFinanceiro::Imprimir()
{
    RecusarDocumentoCobranca(NomeClasse);
}
