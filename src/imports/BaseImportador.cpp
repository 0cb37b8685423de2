/*
 * Creates importers from a class name through Qt's meta-object system and turns a service's
 * bad-credentials reply into a validation error.
 */
#include "imports/BaseImportador.h"

#include "data/AppRegistry.h"
#include "data/ValidationError.h"

using namespace Qt::StringLiterals;

TBaseImportador::TBaseImportador(const TDadosIntegracao& ConfiguracaoIntegracao) : Configuracao(ConfiguracaoIntegracao) {}

std::shared_ptr<TBaseImportador> TBaseImportador::Criar(const QString& ClassName, const TDadosIntegracao& Configuracao)
{
    // An unknown name gives a null class, and newInstance gives null when no invokable constructor
    // takes the configuration.
    const QMetaObject* classe = TAppRegistry::Instance().FindClassByName(ClassName);
    QObject* o = classe ? classe->newInstance(Q_ARG(TDadosIntegracao, Configuracao)) : nullptr;
    auto* importador = qobject_cast<TBaseImportador*>(o);
    if (!importador) {
        // Reached with an object when the class is not an importer.
        delete o;
        throw Exception(u"Classe %1 não registrada."_s.arg(ClassName));
    }
    return std::shared_ptr<TBaseImportador>(importador);
}

QString TBaseImportador::MensagemLoginInvalido() { return u"Usuário ou senha inválidos."_s; }

void TBaseImportador::TratarErroRequisicao(const Exception& E)
{
    // The empty test matters because contains("") is true for every message.
    const QString falha = MensagemFalhaAutenticacao();
    if (!falha.isEmpty() && E.message().contains(falha))
        throw EValidationError(MensagemLoginInvalido());
}
