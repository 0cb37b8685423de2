/*
 * Turns the applied rows of a delta into entries of table "log". A layout worked out once says
 * which fields are told, which are masked and which name the record and its company. Rows are then
 * read through it by field position, so it fits only deltas with the same fields in the same
 * order. Values become display text first, and that text decides both whether a field changed and
 * what its line says. An entry is five parameters, sent alone or joined with others into one
 * multi-row INSERT.
 */
#include "ChangeLog.h"

#include "platform/Currency.h"
#include "platform/LogMask.h"

namespace {

// Digits of n, zero-padded to width, appended (n >= 0).
void digitos(QChar*& out, int n, int width)
{
    // Filled from the last digit back: 7 in width 2 gives "07". Digits beyond the width are
    // dropped, so callers keep n within it.
    for (int i = width - 1; i >= 0; --i) {
        out[i] = QChar(u'0' + n % 10);
        n /= 10;
    }
    out += width;
}

// "dd/MM/yyyy", as QDate::toString writes it, without reading the format again for every value.
bool dataTexto(QChar*& out, QDate d)
{
    // Refused before anything is written, so the caller's pointer has not moved. Four digits hold
    // no year above 9999.
    if (!d.isValid() || d.year() < 1 || d.year() > 9999)
        return false;
    digitos(out, d.day(), 2);
    *out++ = u'/';
    digitos(out, d.month(), 2);
    *out++ = u'/';
    digitos(out, d.year(), 4);
    return true;
}

QString dateText(QDate d)
{
    // The ten characters start uninitialized: success fills them all, and a refusal discards the
    // string for Qt's own formatting.
    QString s(10, Qt::Uninitialized);
    QChar* out = s.data();
    return dataTexto(out, d) ? s : d.toString(QStringLiteral("dd/MM/yyyy"));
}

QString dateTimeText(const QDateTime& dt)
{
    QString s(19, Qt::Uninitialized);
    QChar* out = s.data();
    const QTime t = dt.time();
    // The date is tried last because it writes into the buffer; it leaves the pointer at the
    // eleventh character, where the time goes on.
    if (!dt.isValid() || !t.isValid() || !dataTexto(out, dt.date()))
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    *out++ = u' ';
    digitos(out, t.hour(), 2);
    *out++ = u':';
    digitos(out, t.minute(), 2);
    *out++ = u':';
    digitos(out, t.second(), 2);
    return s;
}

// The text both compared and logged: null and empty text come out alike, and a date-time loses its
// milliseconds, so such differences make no line.
QString valueText(const QVariant& v)
{
    if (isNullValue(v))
        return {};
    // Currency is tested apart from the switch because a custom type gets its id at run time and
    // cannot be a case label.
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>().toString();
    switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não");
    case QMetaType::QDate: return dateText(v.toDate());
    case QMetaType::QDateTime: return dateTimeText(v.toDateTime());
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    default: return v.toString();
    }
}

// A binary value (a picture, a file) says nothing in a line of text.
bool binary(TFieldType t) { return isBlobType(t) && !isMemoType(t); }

// The row's new value of the field when it assigned one, else its old one.
QString currentText(const TDeltaRow& row, size_t i)
{
    // An assigned null counts as the current value and gives empty text; it does not fall back to
    // the old one.
    const bool assigned = i < row.newValues.size() && row.newValues[i].assigned;
    return valueText(assigned ? row.newValues[i].value : (i < row.oldValues.size() ? row.oldValues[i] : QVariant()));
}

} // namespace

TChangeLog::TLayout::TLayout(const TProviderDef& p, const TDeltaPacket& delta)
    : m_fields(delta.fields.size()), m_id(delta.fields.size()),
      m_empresa(delta.fields.size()), m_origem(p.table.toLower().toUtf8())
{
    for (size_t i = 0; i < delta.fields.size(); ++i) {
        const TPacketField& f = delta.fields[i];
        const TProviderField* pf = p.field(f.name);
        TField& c = m_fields[i];
        // A delta field the provider does not define is still shown unless it is binary. Hiding a
        // field does not stop it from naming the record or its company below.
        c.shown = !((pf && (pf->readOnly || !pf->logged)) || binary(f.dataType));
        c.secret = (pf && pf->secret) || TLogMask::IsSecretField(f.name, f.dataType);
        c.label = pf && !pf->label.isEmpty() ? pf->label : f.name;
        // The logged record is named by its first key field.
        const QString upper = f.name.toUpper();
        // The first match wins, since the index then no longer equals the field count that means
        // "none". Only the delta's name is upper-cased, so the key must already be in upper case
        // to match.
        if (m_id == delta.fields.size() && !p.keyFields.isEmpty() && upper == p.keyFields.first())
            m_id = i;
        // The record's company, for the global log's company filter; none for registers without one.
        if (m_empresa == delta.fields.size() && upper == QLatin1String("EMPRESA_ID"))
            m_empresa = i;
    }
}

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
    return description(TLayout(p, delta), row);
}

// Values are compared unmasked and masked only when written, so a changed secret is still noticed.
QString TChangeLog::description(const TLayout& layout, const TDeltaRow& row)
{
    QString lines;
    // Each line goes straight into the text, the lines apart by "\r\n".
    const auto line = [&lines](const QString& label, std::initializer_list<QStringView> parts) {
        if (!lines.isEmpty())
            lines += QLatin1String("\r\n");
        lines += label;
        for (QStringView part : parts)
            lines += part;
    };
    for (size_t i = 0; i < layout.m_fields.size(); ++i) {
        const bool assigned = i < row.newValues.size() && row.newValues[i].assigned;
        // Only a deletion shows a field the row did not assign: most of a saved row is skipped here.
        if (!assigned && row.status != TUpdateStatus::usDeleted)
            continue;
        const TLayout::TField& f = layout.m_fields[i];
        if (!f.shown)
            continue;
        const QString before = i < row.oldValues.size() ? valueText(row.oldValues[i]) : QString();
        const QString after = assigned ? valueText(row.newValues[i].value) : QString();
        // An insertion needs a new text, a deletion an old one, a modification two different ones:
        // "A" assigned over "A" is skipped.
        if (row.status == TUpdateStatus::usInserted ? after.isEmpty()
            : row.status == TUpdateStatus::usDeleted ? before.isEmpty()
                                                     : before == after)
            continue;
        const bool secret = f.secret;
        auto shown = [secret](const QString& text) { return secret && !text.isEmpty() ? TLogMask::Mask() : text; };
        switch (row.status) {
        case TUpdateStatus::usInserted:
            if (!after.isEmpty())
                line(f.label, {u": \"", shown(after), u"\""});
            break;
        case TUpdateStatus::usDeleted:
            if (!before.isEmpty())
                line(f.label, {u": \"", shown(before), u"\""});
            break;
        default:
            if (assigned && before != after) {
                // Two masks would read as no change: a secret that changed shows an empty side.
                QString b = shown(before), a = shown(after);
                // A secret going from "abc" to "xyz" masks alike on both sides, so the old side is
                // emptied. One that was cleared already differs: mask before, nothing after.
                if (secret && b == a)
                    b.clear();
                line(f.label, {u" de \"", b, u"\" para \"", a, u"\" "});
            }
            break;
        }
    }
    return lines;
}

bool TChangeLog::entry(const TLayout& layout, const TDeltaRow& row, std::vector<TPgParam>& out)
{
    const QString text = description(layout, row);
    // Insertions and deletions are logged even without lines. Leaving before the first push keeps
    // the parameters in whole groups of five, which writeAll's numbering relies on.
    if (text.isEmpty() && row.status == TUpdateStatus::usModified)
        return false;
    const size_t none = layout.m_fields.size();
    // A modification that changes the key is logged under the new key.
    const QString id = layout.m_id == none ? QString() : currentText(row, layout.m_id);
    const QString empresa = layout.m_empresa == none ? QString() : currentText(row, layout.m_empresa).trimmed();
    out.push_back(pgText(id.trimmed()));
    // Encoded once for all entries; the order must match the indexes chosen just below.
    static const QByteArray acoes[] = {action({TUpdateStatus::usInserted}).toUtf8(), action({TUpdateStatus::usDeleted}).toUtf8(),
                                       action({TUpdateStatus::usModified}).toUtf8()};
    out.push_back(pgText(acoes[row.status == TUpdateStatus::usInserted ? 0 : row.status == TUpdateStatus::usDeleted ? 1 : 2]));
    out.push_back(pgText(text));
    out.push_back(pgText(layout.m_origem));
    out.push_back(empresa.isEmpty() ? TPgParam{} : pgText(empresa));
    return true;
}

void TChangeLog::write(TPgConnection& conn, const TLayout& layout, const TDeltaRow& row)
{
    std::vector<TPgParam> params;
    if (entry(layout, row, params))
        conn.laterPrepared("INSERT INTO log (log_id, log_acao, descricao, origem, empresa_id) VALUES ($1, $2, $3, $4, $5)",
                           std::move(params));
}

void TChangeLog::writeAll(TPgConnection& conn, const TLayout& layout, const TDeltaPacket& delta, const std::vector<size_t>& rows,
                          bool repeated)
{
    std::vector<TPgParam> params;
    params.reserve(rows.size() * 5);
    QByteArray values;
    values.reserve(qsizetype(rows.size()) * 40);
    qsizetype entries = 0;
    for (size_t r : rows) {
        if (!entry(layout, delta.rows[r], params))
            continue;
        // Numbered by entries made, not by rows, so skipped rows leave no gap: the first takes $1
        // to $5, the second $6 to $10. PostgreSQL allows 65535 parameters in a statement, so a
        // batch must stay within 13107 entries.
        const qsizetype b = entries++ * 5;
        values += entries > 1 ? ", ($" : "($";
        values += QByteArray::number(b + 1);
        for (qsizetype k = 2; k <= 5; ++k) {
            values += ", $";
            values += QByteArray::number(b + k);
        }
        values += ')';
    }
    // With every row skipped, VALUES would have no list and the statement would not parse.
    if (entries == 0)
        return;
    // With one entry this is the same text write sends. In a repeated batch of 100 rows with one
    // skipped, the 99 entries make a different text, which is not prepared.
    const QByteArray sql = "INSERT INTO log (log_id, log_acao, descricao, origem, empresa_id) VALUES " + values;
    // A lone entry keeps the prepared text of one; a list's text holds its length and runs once,
    // unless it is the one of every full batch.
    if (entries == 1 || (repeated && entries == qsizetype(rows.size())))
        conn.laterPrepared(sql, std::move(params));
    else
        conn.later(sql, std::move(params));
}
