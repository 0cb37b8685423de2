#pragma once

#include "PgConnection.h"
#include "ProviderCatalogue.h"
#include "platform/DataPacket.h"

#include <QString>
#include <vector>

// The change log written by applies to providers marked "log": true: a row of table "log" per
// applied row, in the apply's transaction, with the action ("Inserção", "Edição", "Exclusão")
// and one line per value (`Campo: "valor"`, `Campo de "antes" para "depois" `). Who acted and
// when are set by the table's trigger from the apply's caller. Values of secret fields never
// reach a line: a changed secret is told as changed, masked.
class TChangeLog
{
public:
    TChangeLog() = delete;

    // What the entries of a delta's rows take from its fields (labels, secrets, the record's id
    // and company fields), worked out once for all its rows; the same for every delta of the
    // provider with the same fields.
    class TLayout
    {
    public:
        TLayout(const TProviderDef& p, const TDeltaPacket& delta);

    private:
        friend class TChangeLog;
        struct TField
        {
            bool shown = false; // a line of its own: neither read-only, nor unlogged, nor binary
            bool secret = false;
            QString label;
        };
        std::vector<TField> m_fields;
        size_t m_id;      // the delta field naming the record (its first key field); size(): none
        size_t m_empresa; // the record's company; size(): none
        QByteArray m_origem;
    };

    // The description of one row; empty for a modification that changed no logged field.
    static QString description(const TProviderDef& p, const TDeltaPacket& delta, const TDeltaRow& row);
    static QString description(const TLayout& layout, const TDeltaRow& row);
    static QString action(const TDeltaRow& row);
    // Writes the row's log entry (nothing for an empty modification).
    static void write(TPgConnection& conn, const TLayout& layout, const TDeltaRow& row);
    // The entries of many rows of a delta of the layout, in their order, in one statement; prepared
    // when `repeated` (a full batch, whose text every long delta sends again) and every row has one.
    static void writeAll(TPgConnection& conn, const TLayout& layout, const TDeltaPacket& delta, const std::vector<size_t>& rows,
                         bool repeated = false);

private:
    // The five values of the row's entry (id, action, description, origin, company); none for an
    // empty modification.
    static bool entry(const TLayout& layout, const TDeltaRow& row, std::vector<TPgParam>& out);
};
