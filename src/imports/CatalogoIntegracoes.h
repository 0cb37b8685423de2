#pragma once

#include "imports/IntegracaoZinvo.h"
#include "imports/TipoIntegracao.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// The web API's catalogue of integrations defined on the server ("/imported_sales/metadata").
namespace CatalogoIntegracoes
{
enum class TFilterType { ftDate, ftDocument, ftFile };

struct TFilter
{
    QString type, description;
};

struct TAdditionalField
{
    QString group_caption;
    QStringList group_messages;
    QString field_name, field_description, field_default_value, type;
};

struct TAuthenticationConfig
{
    QString user_description, pass_description, help_uri, help_description;
};

struct TPersonDetails
{
    QString name, cnpj;
};

struct TRegistrationConfig
{
    TAuthenticationConfig authentication;
    QString default_description, help_uri, kind;
    bool deprecated = false;
    TPersonDetails person_details;
    std::vector<TAdditionalField> additional_fields;
};

struct TImportConfig
{
    std::vector<TFilter> filters;
    QString information_message, deprecated_message, deprecated_message_uri_link, document_description, help_uri;
    bool user_auth = false;
};

// One catalogue entry. Versions are kept in four-decimal fixed point (1.7 → 17000).
class TIntegration
{
public:
    QString id;
    qint64 version = 0;
    TRegistrationConfig register_;
    TImportConfig import;

    // Compatible version and complete structure; a structure fault is logged.
    bool Validar(bool VersaoInterna) const;
    bool VersaoCompativel(bool VersaoInterna) const;
    // Raises EValidationError "Integração inválida [id] campo [field]" at the first fault.
    void ValidarEstrutura() const;
};

static inline const QString MarshallingError = QStringLiteral("Marshalling error");
static inline const QString TituloFalhaConsulta = QStringLiteral("Falha na consulta de integrações");
static inline const QString MensagemIntegracaoInvalida = QStringLiteral("Integração inválida [%1] campo [%2]");

// The answer's entries in order; raises "Marshalling error" when the body cannot be read.
std::vector<TIntegration> LerCatalogo(const QByteArray& Corpo);

TFilterType TipoFiltro(const QString& Tipo);
TTipoIntegracao TipoIntegracao(const QString& Kind);
TTipoCampo TipoCampo(const QString& Tipo);
}

