#include "ChangeLog.h"

#include "platform/Currency.h"
#include "platform/LogMask.h"

namespace {

QString valueText(const QVariant& v)
{
    if (isNullValue(v))
        return {};
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>().toString();
    switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não");
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    default: return v.toString();
    }
}

// A binary value (a picture, a file) says nothing in a line of text.
bool binary(TFieldType t) { return isBlobType(t) && !isMemoType(t); }

} // namespace

QString TChangeLog::action(const TDeltaRow& row)
{
    switch (row.status) {
    case TUpdateStatus::usInserted: return QStringLiteral("Inserção");
    case TUpdateStatus::usDeleted: return QStringLiteral("Exclusão");
    default: return QStringLiteral("Edição");
    }
}

QString TChangeLog::description(const TProviderDef& p, const TDeltaPacket& delta, const TDeltaRow& row)
{
    QStringList lines;
    for (size_t i = 0; i < delta.fields.size(); ++i) {
        const TPacketField& f = delta.fields[i];
        const bool assigned = i < row.newValues.size() && row.newValues[i].assigned;
        // Only a deletion shows a field the row did not assign: most of a saved row is skipped here.
        if (!assigned && row.status != TUpdateStatus::usDeleted)
            continue;
        const TProviderField* pf = p.field(f.name);
        if ((pf && (pf->readOnly || !pf->logged)) || binary(f.dataType))
            continue;
        const QString before = i < row.oldValues.size() ? valueText(row.oldValues[i]) : QString();
        const QString after = assigned ? valueText(row.newValues[i].value) : QString();
        if (row.status == TUpdateStatus::usInserted ? after.isEmpty()
            : row.status == TUpdateStatus::usDeleted ? before.isEmpty()
                                                     : before == after)
            continue;
        const QString label = pf && !pf->label.isEmpty() ? pf->label : f.name;
        const bool secret = (pf && pf->secret) || TLogMask::IsSecretField(f.name, f.dataType);
        auto shown = [secret](const QString& text) { return secret && !text.isEmpty() ? TLogMask::Mask() : text; };
        switch (row.status) {
        case TUpdateStatus::usInserted:
            if (!after.isEmpty())
                lines << QStringLiteral("%1: \"%2\"").arg(label, shown(after));
            break;
        case TUpdateStatus::usDeleted:
            if (!before.isEmpty())
                lines << QStringLiteral("%1: \"%2\"").arg(label, shown(before));
            break;
        default:
            if (assigned && before != after) {
                // Two masks would read as no change: a secret that changed shows an empty side.
                QString b = shown(before), a = shown(after);
                if (secret && b == a)
                    b.clear();
                lines << QStringLiteral("%1 de \"%2\" para \"%3\" ").arg(label, b, a);
            }
            break;
        }
    }
    return lines.join(QStringLiteral("\r\n"));
}

bool TChangeLog::entry(const TProviderDef& p, const TDeltaPacket& delta, const TDeltaRow& row, std::vector<TPgParam>& out)
{
    const QString text = description(p, delta, row);
    if (text.isEmpty() && row.status == TUpdateStatus::usModified)
        return false;
    // The logged record is named by its first key field.
    QString id;
    if (!p.keyFields.isEmpty())
        for (size_t i = 0; i < delta.fields.size(); ++i) {
            if (delta.fields[i].name.toUpper() != p.keyFields.first())
                continue;
            const bool assigned = i < row.newValues.size() && row.newValues[i].assigned;
            id = valueText(assigned ? row.newValues[i].value : (i < row.oldValues.size() ? row.oldValues[i] : QVariant()));
            break;
        }
    // The record's company, for the global log's company filter; none for registers without one.
    QString empresa;
    for (size_t i = 0; i < delta.fields.size(); ++i) {
        if (delta.fields[i].name.toUpper() != QLatin1String("EMPRESA_ID"))
            continue;
        const bool assigned = i < row.newValues.size() && row.newValues[i].assigned;
        empresa = valueText(assigned ? row.newValues[i].value : (i < row.oldValues.size() ? row.oldValues[i] : QVariant()))
                      .trimmed();
        break;
    }
    out.push_back(pgText(id.trimmed()));
    out.push_back(pgText(action(row)));
    out.push_back(pgText(text));
    out.push_back(pgText(p.table.toLower()));
    out.push_back(empresa.isEmpty() ? TPgParam{} : pgText(empresa));
    return true;
}

void TChangeLog::write(TPgConnection& conn, const TProviderDef& p, const TDeltaPacket& delta, const TDeltaRow& row)
{
    std::vector<TPgParam> params;
    if (entry(p, delta, row, params))
        conn.laterPrepared("INSERT INTO log (log_id, log_acao, descricao, origem, empresa_id) VALUES ($1, $2, $3, $4, $5)",
                           std::move(params));
}

void TChangeLog::writeAll(TPgConnection& conn, const TProviderDef& p, const TDeltaPacket& delta,
                          const std::vector<size_t>& rows)
{
    std::vector<TPgParam> params;
    QByteArray values;
    qsizetype entries = 0;
    for (size_t r : rows) {
        if (!entry(p, delta, delta.rows[r], params))
            continue;
        const qsizetype b = entries++ * 5;
        values += (entries > 1 ? ", ($" : "($") + QByteArray::number(b + 1) + ", $" + QByteArray::number(b + 2) + ", $" +
                  QByteArray::number(b + 3) + ", $" + QByteArray::number(b + 4) + ", $" + QByteArray::number(b + 5) + ')';
    }
    if (entries == 0)
        return;
    const QByteArray sql = "INSERT INTO log (log_id, log_acao, descricao, origem, empresa_id) VALUES " + values;
    // A lone entry keeps the prepared text of one; a list's text holds its length and runs once.
    if (entries == 1)
        conn.laterPrepared(sql, std::move(params));
    else
        conn.later(sql, std::move(params));
}
