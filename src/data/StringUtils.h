#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

// Text operations shared by every subsystem. Pure functions: no state, safe on any thread.
class TStringUtils
{
public:
    TStringUtils() = delete;

    // Separators go before the given character of the growing text (so partial input gets only
    // the separators it reaches): 11 digits → "123.456.789-01"; no other check.
    static QString FormatarCPF(const QString& Texto);
    // 14 digits → "12.345.678/0001-95".
    static QString FormatarCNPJ(const QString& Texto);
    // The trimmed text: 11 digits as CPF, 14 as CNPJ, anything else unchanged.
    static QString FormatarCPFCNPJ(const QString& Texto);
    // 8 digits → "01310-100".
    static QString FormatarCEP(const QString& Texto);
    // "(11) 2345-6789", "(11) 92345-6789", service numbers "0800 123 4567"; numbers starting with
    // "+" unchanged; other lengths as bare digits.
    static QString FormatarNumeroTelefone(const QString& Telefone);
    // Service numbers: "0", a character other than "0", then "00" (0800, 0300...).
    static bool NumeroTem0x00(const QString& Numero);

    static QString SomenteNumeros(const QString& Texto);
    // Accents removed, then only 0-9, A-Z and a-z kept.
    static QString SomenteAZ09(const QString& Texto);
    static QString RemoverAcentos(const QString& ATexto);
    // Accents removed and "ª", "º", "°" written as "a", "o", "o".
    static QString RemoverCaracteresEspeciais(const QString& Valor);
    // Removes every occurrence of each character of `Caracteres`.
    static QString RemoverCaracteres(const QString& Texto, const QString& Caracteres);
    // Replaces each of \ / : * ? " < > | by `SubstituirInvalidosPor`.
    static QString LimparNomeArquivo(const QString& Nome, QChar SubstituirInvalidosPor);
    // Carriage returns, line feeds and tabs become blanks.
    static QString LimparTexto(const QString& Texto);
    // Removes every non-empty match of the (PCRE) pattern; EConvertError for a malformed pattern.
    static QString LimparTexto(const QString& Texto, const QString& ExpressaoRegular);
    // Plain text of an RTF document: groups with destinations, braces and control words go;
    // hexadecimal escapes (\'e3) become their Windows-1252 character.
    static QString RTFParaTexto(const QString& Texto);
    static QString RemoverQuebrasLinha(const QString& Texto);
    // "\r\n", then "\n", then "\r" replaced by `SubstituirPor`.
    static QString SubstituirQuebrasLinha(const QString& Texto, const QString& SubstituirPor);

    // "  JOÃO   DA SILVA " → "João Da Silva"; a blank-only text comes back unchanged.
    static QString PrimeiraLetraMaiuscula(const QString& Texto);
    // The same, but words of `Ignorar` (compared without case) come out in upper case ("LTDA").
    static QString PrimeiraLetraMaiuscula(const QString& Texto, const QStringList& Ignorar);
    // Whole text in lower case, its first character upper-cased when it is a-z.
    static QString SomentePrimeiraMaiuscula(const QString& Texto);
    // "Maria da Silva Souza" → "Maria Souza".
    static QString PrimeiroUltimoNome(const QString& Nome);
    static QString Pluralize(qint64 Contagem, const QString& Singular, const QString& Plural);
    // Non-overlapping, case-sensitive; 0 for an empty substring.
    static qsizetype ContarOcorrencias(const QString& Substring, const QString& Texto);
    // Inserts the character so that it stands at each 0-based position of the original text; a
    // position past the end appends.
    static QString InserirCaracter(QChar Caracter, const QString& Texto,
                                   const QList<qsizetype>& Posicoes);
    static QString JoinIfNotEmpty(const QStringList& Values, const QString& Separator);
    static QString JoinQuoted(const QStringList& Values, const QString& Separator,
                              const QString& QuoteStr);

    // The whole device from its start (when it can seek), decoded as Windows-1252.
    static QString StreamToString(QIODevice& Stream);

    // "2024-03-01"; empty for a null date.
    static QString ConverterDataBanco(const QDate& Data);
    // "#Date(45352)#": the day number counts from 30 December 1899; empty for a null date.
    static QString FormatarDataComTag(const QDate& Data);
    static QString FormatarDataComTag(const QDateTime& Data);
    // Resolves "#Date(45352)#" and "#Date(2024-03-01)#" tags to "01/03/2024". Tags that are
    // neither stay as written.
    static QString SubstituirTagsData(const QString& Texto);
};
