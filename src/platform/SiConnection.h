#pragma once

#include "SiEntry.h"

#include <QList>
#include <QString>
#include <memory>
#include <utility>

// One target of the logger, as written in a connection list: "file(filename=\"a.sil\", append=true)".
struct TSiConnectionSpec
{
    QString protocol;                            // lower case: "file", "mem", ...
    QList<std::pair<QString, QString>> options;  // names lower case, values unquoted, in order
    QString text;                                // the item as written, trimmed

    // The last value given for Name (later options win), or Default.
    QString option(const QString& name, const QString& defaultValue = QString()) const;
    bool boolOption(const QString& name, bool defaultValue) const;
    qint64 intOption(const QString& name, qint64 defaultValue) const;
};

// A place entries go to. The logger serialises the calls, so connections need no lock of their own.
class TSiConnection
{
public:
    virtual ~TSiConnection() = default;
    virtual void write(const TSiEntry& entry) = 0;

    // Reads "a(x=1), b(y=\"p, q\")". Items that are not "name(options)" (a name starting with a
    // letter, the parenthesis closed) are left out, and so are options without "name=".
    static QList<TSiConnectionSpec> parseList(const QString& text);

    // Position of the ")" that closes the "(" at Open, skipping quoted text; -1 when there is none.
    static qsizetype closingParenthesis(const QString& text, qsizetype open);

    // The connection for a spec, or nullptr for a protocol this logger does not write (pipe, tcp).
    // A file that cannot be opened raises Exception.
    static std::unique_ptr<TSiConnection> create(const TSiConnectionSpec& spec);
};
