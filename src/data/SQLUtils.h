#pragma once

#include "data/ValidationError.h"
#include "platform/Currency.h"
#include "platform/FieldType.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

ZINVO_DECLARE_EXCEPTION(EValidationDateOutOfBounds, EValidationError)

enum class TDatabaseErrorType { etUniqueViolation, etCheckViolation, etUnknown };

// Settings of a direct database connection, from the standard PostgreSQL variables.
struct TPGSConfig
{
    QString Host;
    QString Port;
    QString Database;
    QString User;
    QString Pass;
};

// The direct-connection record; TSQLUtils::TConexaoConfig, apart from the server-address class.
struct TSQLConexaoConfig
{
    QString Hostname;
    QString Database;
    QString Username;
    QString Password;
};

// PostgreSQL text pieces: literals (Brazilian date order, server with DateStyle DMY and
// standard_conforming_strings on), fragments, statements, and the reading of the server's
// error messages in Portuguese and English.
//
// Every text literal is '...' with apostrophes doubled. PostgreSQL text cannot hold NUL, so a
// value with one raises EValidationError instead of producing a statement that would fail or be
// cut short.
class TSQLUtils
{
public:
    TSQLUtils() = delete;

    // 01/01/0100 00:00:00 .. 31/12/9999 23:59:59.999, bounds included. An invalid date or
    // date-time raises EValidationDateOutOfBounds as well.
    static void ValidarData(const QDate& date);
    static void ValidarData(const QDateTime& dateTime);

    static QString FormatarData(const QDate& date);         // '31/12/9999'
    static QString FormatarData(const QDateTime& dateTime); // the date part
    static QString FormatarDataHora(const QDateTime& dateTime); // '31/12/9999 23:59:59'
    static QString FormatarHora(const QTime& time);              // '23:59:59'
    static QString FormatarHora(const QDateTime& dateTime);      // the time of day
    // Exact, shortest decimal with "." and no grouping, unquoted: 1234.5, 10, -0.0001.
    static QString FormatarMoeda(Currency value);
    // Shortest text that reads back as the same double, "." as separator, unquoted. NaN and
    // infinities raise EValidationError (they would read as names).
    static QString FormatarNumero(double value);
    // The quoted text literal.
    static QString FormatarTexto(const QString& text);

    // Value is an SQL expression (a field reference), not user text.
    static QString Unaccent(const QString& value);
    // Accent- and case-insensitive "contains": unaccent(F) ILIKE unaccent('%trecho%'). "%" and
    // "_" in trecho keep their wildcard meaning; a backslash is matched as itself.
    static QString FormatarContaining(const QString& nomeCampo, const QString& trecho);
    // trecho as part of a LIKE pattern (unquoted): a backslash is matched as itself; "%" and "_"
    // keep their wildcard meaning.
    static QString PadraoLike(const QString& trecho);
    // CAST((jsonField ->> 'key') AS type), the type by the key field's data type.
    static QString FormatarAcessoCampoJSON(const QString& jsonFieldName, const QString& keyFieldName,
                                           TFieldType keyDataType);
    // The cast type of a JSON value read as a field of the given type.
    static QString TipoCampoJSON(TFieldType dataType);

    static QString EnableExecutionTimeoutSQL(int seconds);
    static QString DisableExecutionTimeoutSQL();
    static QString HasTable(const QString& tableName);
    // A plain identifier is written as given; any other name is double-quoted.
    static QString SetSavePoint(const QString& name);
    static QString RollbackToSavePoint(const QString& name);
    static QString SelectGenerator(const QString& nomeGenerator);
    static QString SelectDataHoraServidor();
    static QString UniqueConstraintIdentifier();

    static TDatabaseErrorType GetErrorType(const QString& message);
    static bool ForeignKeyViolation(const QString& errorMsg);
    static bool ExecutionTimeout(const QString& errorMsg);
    static QString NomeConstraint(const QString& mensagem);

    // PGHOST, PGPORT, PGDATABASE, PGUSER, PGPASSWORD. Host defaults to 127.0.0.1 and port to 5432;
    // there is no built-in user, database or password.
    static TPGSConfig ConfigPGS();
    using TConexaoConfig = TSQLConexaoConfig;
    static TConexaoConfig ConfigConexao();
};
