/*
 * Builds the WHERE and ORDER BY text of a dataset fetched through a client connection, and keeps
 * its local filters, named views and error texts. The AddCondition overloads lead to the text
 * overload, which appends to FWhere, while AddOrder collects terms in FOrderBy. On opening,
 * DoBeforeOpen joins the order onto FWhere, DoGetRecords sends it, and DoAfterOpen or a failed
 * InternalOpen cuts it off again, so the conditions can be reused. Filters work apart from this,
 * on m_filter and OnFilterRecord. ValueLiteral serves both sides.
 */
#include "data/QueryDataSet.h"

#include "data/AppRegistry.h"
#include "data/ClientConnectionIntf.h"
#include "data/DateUtilsZinvo.h"
#include "data/LookupItem.h"
#include "data/QueryDataSetApply.h"
#include "data/QueryDataSetCustomFields.h"
#include "data/QueryDataSetMatchConditionGenerator.h"
#include "data/QueryDataSetToJsonConverter.h"
#include "data/RESTParams.h"
#include "data/SQLUtils.h"
#include "platform/LogMask.h"
#include "platform/SiLogger.h"

#include <QElapsedTimer>
#include <QObject>
#include <QRegularExpression>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 BlobLimitLogAtivo = 20 * 1024 * 1024;
// Date-time fields with this tag are always compared by date.
constexpr int TagSomenteData = 15;

// Blanks and control characters at both ends go, as the program's trim does.
QString trimControl(const QString& s)
{
    // Only characters up to U+0020 go. A no-break space stays, where QString::trimmed would remove
    // it.
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= 0x20)
        ++b;
    while (e > b && s[e - 1].unicode() <= 0x20)
        --e;
    return s.mid(b, e - b);
}

QString trimRightControl(const QString& s)
{
    qsizetype e = s.size();
    while (e > 0 && s[e - 1].unicode() <= 0x20)
        --e;
    return s.left(e);
}

bool isTextType(TFieldType t)
{
    return isStringType(t) && t != TFieldType::ftGuid;
}

// Decides what qcAuto means in coreCondition: these four types are searched by containing, the
// others by equality.
bool isTextSearchType(TFieldType t)
{
    return t == TFieldType::ftString || t == TFieldType::ftMemo || t == TFieldType::ftWideString ||
           t == TFieldType::ftWideMemo;
}

bool isDateTimeType(TFieldType t) { return t == TFieldType::ftDateTime || t == TFieldType::ftTimeStamp; }

// Locale readings of the Brazilian settings: "dd/mm/yyyy", optional "hh:nn[:ss]".
std::optional<QDateTime> readLocaleDateTime(const QString& text)
{
    static const QRegularExpression re(
        u"^(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"_s);
    const auto m = re.match(trimControl(text));
    if (!m.hasMatch())
        return std::nullopt;
    int year = m.captured(3).toInt();
    // Two-digit years pivot at 50: "49" is 2049 and "50" is 1950.
    if (m.captured(3).size() == 2)
        year += year < 50 ? 2000 : 1900;
    // The pattern checks only the number of digits, so "31/02/2024" gets this far and is refused
    // by isValid.
    const QDate d(year, m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return std::nullopt;
    QTime t(0, 0);
    if (m.hasCaptured(4)) {
        t = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.hasCaptured(6) ? m.captured(6).toInt() : 0);
        if (!t.isValid())
            return std::nullopt;
    }
    return QDateTime(d, t);
}

std::optional<QTime> readLocaleTime(const QString& text)
{
    static const QRegularExpression re(u"^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"_s);
    const auto m = re.match(trimControl(text));
    if (!m.hasMatch())
        return std::nullopt;
    // "25:00" fits the pattern; QTime is what refuses it.
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.hasCaptured(3) ? m.captured(3).toInt() : 0);
    return t.isValid() ? std::optional<QTime>(t) : std::nullopt;
}

// Only the words and the digits of a Boolean: any number reading as true would make a search
// for "12" over all fields find every active record.
std::optional<bool> readBoolean(const QString& text)
{
    const QString t = trimControl(text);
    if (t.compare(u"true"_s, Qt::CaseInsensitive) == 0 || t == u"1"_s)
        return true;
    if (t.compare(u"false"_s, Qt::CaseInsensitive) == 0 || t == u"0"_s)
        return false;
    return std::nullopt;
}

std::optional<qint64> readInteger(const QString& text, bool wide)
{
    const QString t = trimControl(text);
    if (t.contains(u'$') || t.contains(u'x', Qt::CaseInsensitive))
        return std::nullopt;
    bool ok = false;
    // The narrow reading refuses what does not fit an int: "3000000000" is a value for a
    // ftLargeint field but none for a ftInteger one.
    const qint64 v = wide ? t.toLongLong(&ok) : qint64(t.toInt(&ok));
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

QDateTime fromDaySerial(qint64 days)
{
    // Day 0 is 30 December 1899, so 1 is 31 December 1899 and 45000 is 15 March 2023.
    return QDate(1899, 12, 30).addDays(days).startOfDay();
}

// The date of a text: the locale's reading, a day serial, or the other readings of a date.
std::optional<QDateTime> readDate(const QString& text, bool integerFirst)
{
    if (auto dt = readLocaleDateTime(text))
        return dt;
    const std::optional<qint64> serial = readInteger(text, true);
    if (integerFirst && serial)
        return fromDaySerial(*serial);
    QDateTime dt;
    // A text that reads as a whole number is not offered to TryVarToDateTime, so "45000" can only
    // be a day serial.
    if (!serial && TDateUtilsZinvo::TryVarToDateTime(QVariant(trimControl(text)), dt))
        return dt;
    if (serial)
        return fromDaySerial(*serial);
    return std::nullopt;
}

QString localeDate(const QDate& d) { return d.toString(u"dd/MM/yyyy"_s); }

bool readsAsLocaleDateTime(const QString& text) { return readLocaleDateTime(text).has_value(); }

// Runs visit on every record of ds with the views quiet; the cursor comes back where it was.
void forEachRecord(TDataSet& ds, const std::function<void()>& visit)
{
    ds.DisableControls();
    const TBookmark at = ds.GetBookmark();
    // Runs after the loop and also before an exception from visit goes on. The bookmark is tested
    // first because visit may have removed the record it points to.
    auto restore = [&] {
        if (ds.BookmarkValid(at))
            ds.GotoBookmark(at);
        ds.EnableControls();
    };
    try {
        for (ds.First(); !ds.Eof(); ds.Next())
            visit();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

bool contains(const std::vector<TField*>& list, const TField* f)
{
    return std::find(list.begin(), list.end(), f) != list.end();
}

} // namespace

TQueryDataSet::TQueryDataSet(QObject* owner)
    : m_owner(owner), FCamposCustomizaveis(std::make_unique<TQueryDataSetCustomFields>(this))
{
}

void TQueryDataSet::DoOnCalcFields()
{
    TWhereDataSet::DoOnCalcFields();
    FCamposCustomizaveis->PopularCampos();
}

TQueryDataSet::~TQueryDataSet()
{
    // Only the links go: a dataset being destroyed posts and filters nothing.
    if (FMaster)
        FMaster->FDetails.removeOne(this);
    // Details may outlive their master; without this they would keep a pointer to a destroyed
    // object.
    for (TQueryDataSet* d : std::as_const(FDetails))
        d->FMaster = nullptr;
}

QString TQueryDataSet::Identificacao() const
{
    if (m_owner)
        return QString::fromLatin1(m_owner->metaObject()->className()) + u'.' + Name();
    return Name();
}

// ---- fetch ------------------------------------------------------------------------------------

std::shared_ptr<IClientConnection> TQueryDataSet::ClientConnection()
{
    // Looked up in the registry on first use and kept, so a connection registered later under the
    // same interface is not picked up.
    if (!FClientConnection)
        FClientConnection = TAppRegistry::Instance().Get<IClientConnection>();
    return FClientConnection;
}

void TQueryDataSet::setPKField(TField* v)
{
    // Checked in builds with assertions only. The key field must belong to this dataset because
    // FilterByKeyList reads it for the records being filtered here.
    Q_ASSERT_X(!v || v->DataSet() == this, "TQueryDataSet::setPKField", "field of another dataset");
    FPKField = v;
}

void TQueryDataSet::ReOpen()
{
    Close();
    Open();
}

bool TQueryDataSet::CanRefresh() const
{
    // A dataset made by OpenEmpty is refused as well: its rows did not come from the server.
    // DoGetRecords lifts that once a fetch succeeds.
    return Active() && State() == TDataSetState::dsBrowse && ChangeCount() == 0 && !FOpenedEmpty;
}

void TQueryDataSet::OpenEmpty()
{
    const auto tracker = TSiLogger::main().trackMethod(Identificacao() + u".OpenEmpty"_s);
    Close();
    FieldDefs().Clear();
    // Set after Close and before CreateDataSet, so code running during the creation already sees
    // the dataset as opened empty.
    FOpenedEmpty = true;
    CreateDataSet();
    applyBlobRule();
}

void TQueryDataSet::CloneCursor(TClientDataSet& source, bool reset, bool keepSettings)
{
    auto* query = dynamic_cast<TQueryDataSet*>(&source);
    if (query) {
        // These are copied before the inherited clone, so whatever it sets off already finds the
        // source's conditions and handler.
        FWhere = query->FWhere;
        FFilterDetails = query->FFilterDetails;
        FOpenedEmpty = query->FOpenedEmpty;
        OnMasterBeforePost = query->OnMasterBeforePost;
    }
    TWhereDataSet::CloneCursor(source, reset, keepSettings);
    if (query && query->FPKField)
        FPKField = FindField(query->FPKField->FieldName());
}

void TQueryDataSet::applyBlobRule()
{
    // A detail follows its master: logging switched on in either one is enough. Both OpenEmpty and
    // DoOpenCursor call this, so the rule holds for fetched and locally created data alike.
    if (FLogAtivo || (FMaster && FMaster->FLogAtivo))
        setIncludeBlobsInDelta(true, BlobLimitLogAtivo);
}

void TQueryDataSet::DoBeforeOpen()
{
    TWhereDataSet::DoBeforeOpen();
    checkDetailLink();
    // Dates are validated before the ORDER BY is joined on below, so a date that ValidarData
    // refuses ends the opening with FWhere still holding the conditions alone.
    for (const TParam& p : std::as_const(m_params)) {
        if (p.IsNull())
            continue;
        if (p.DataType == TFieldType::ftDate && p.Value.typeId() == QMetaType::QDate)
            TSQLUtils::ValidarData(p.Value.toDate());
        else if (p.DataType == TFieldType::ftDate || isDateTimeType(p.DataType))
            TSQLUtils::ValidarData(p.Value.toDateTime());
    }
    if (!FOrderBy.isEmpty()) {
        // The conditions are remembered so cutOrderBy can return to them exactly. With FWhere
        // "(#A# = 1)" and FOrderBy holding "A desc" and "B", the text sent is "(#A# = 1) ORDER BY
        // A desc, B". FOrderBy itself is kept, so the next opening adds the same order again.
        m_whereBeforeOrder = FWhere;
        FWhere += u" ORDER BY "_s + FOrderBy.join(u", "_s);
    }
}

void TQueryDataSet::cutOrderBy()
{
    // Cut back to the conditions as they were: a value holding the words "ORDER BY" stays whole.
    if (m_whereBeforeOrder && FWhere.startsWith(*m_whereBeforeOrder)) {
        FWhere = *m_whereBeforeOrder;
    } else {
        const qsizetype at = FWhere.indexOf(u"ORDER BY"_s, 0, Qt::CaseInsensitive);
        if (at >= 0)
            FWhere = FWhere.left(at);
    }
    // Forgotten after use, so a later cut cannot bring back conditions from an earlier opening.
    m_whereBeforeOrder.reset();
    FWhere = trimRightControl(FWhere);
}

void TQueryDataSet::DoAfterOpen()
{
    TWhereDataSet::DoAfterOpen();
    cutOrderBy();
}

// When opening fails, DoAfterOpen is not there to remove the order. Left in FWhere, it would get a
// second ORDER BY behind it on the next attempt.
void TQueryDataSet::InternalOpen()
{
    try {
        TWhereDataSet::InternalOpen();
    } catch (...) {
        cutOrderBy();
        throw;
    }
}

void TQueryDataSet::DoOpenCursor()
{
    TWhereDataSet::DoOpenCursor();
    applyBlobRule();
}

QByteArray TQueryDataSet::DoGetRecords(int, int& recsOut)
{
    QElapsedTimer timer;
    timer.start();
    // Parameters of all types are packed. FWhere goes along with the order DoBeforeOpen added,
    // since the fetch happens before DoAfterOpen cuts it.
    const QVariantList packed = TRESTParams::PackageParams(m_params, TParamTypes::all());
    QByteArray data;
    ClientConnection()->GetRecords(ProviderName(), FLimit, recsOut, 0, QString(), packed, FWhere, data);
    TSiLogger::main().logMessage(u"%dms=DoGetRecords: %s %s"_s,
                                 {qlonglong(timer.elapsed()), Identificacao(), FWhere});
    // Reached only when the call returned: a fetch that raises leaves the dataset marked as it
    // was.
    FOpenedEmpty = false;
    return data;
}

QByteArray TQueryDataSet::DoRowRequest(const QByteArray& row, int requestType)
{
    QVariant ownerData;
    // The inherited hook can fill ownerData, which is sent as text; the same variant is then
    // handed to DoAfterRowRequest.
    DoBeforeRowRequest(ownerData);
    QElapsedTimer timer;
    timer.start();
    QByteArray data;
    ClientConnection()->RowRequest(ProviderName(), row, requestType, ownerData.toString(), data);
    TSiLogger::main().logMessage(u"%dms=DoRowRequest: %s %s"_s,
                                 {qlonglong(timer.elapsed()), Identificacao(), FWhere});
    DoAfterRowRequest(ownerData);
    return data;
}

void TQueryDataSet::FillOwnerData(QVariant& ownerData)
{
    // While a group is open, FWhere holds a parenthesis that EndGroupConditions has yet to close.
    Q_ASSERT_X(!FInGroupOperation, "TQueryDataSet::FillOwnerData", "a condition group is still open");
    TWhereDataSet::FillOwnerData(ownerData);
}

void TQueryDataSet::LogDataSet(TClientDataSet& dataSet, const QString& title, const QStringList& camposSecretos)
{
    QStringList columns;
    std::vector<bool> secreto;
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        const QString& nome = dataSet.Fields(i)->FieldName();
        columns << nome;
        // Secrecy is settled once per column, by the general name rule or by the caller's list in
        // any case. The loop below then writes the mask in place of the value, so the value itself
        // does not reach the log table.
        secreto.push_back(TLogMask::IsSecretName(nome) || camposSecretos.contains(nome, Qt::CaseInsensitive));
    }
    QList<QStringList> rows;
    // Rows are read by index, without First or Next, so logging does not navigate the dataset.
    for (int r = 0; r < dataSet.RecordCount(); ++r) {
        QStringList row;
        for (int i = 0; i < dataSet.FieldCount(); ++i)
            row << (secreto[size_t(i)] ? TLogMask::Mask() : dataSet.displayTextAt(r, *dataSet.Fields(i)));
        rows << row;
    }
    TSiLogger::main().logTable(title, columns, rows);
}

void TQueryDataSet::AddErrorMessage(const QString& Erro, const QString& Mensagem, TField* AField)
{
    Q_ASSERT(!Erro.isEmpty());
    Q_ASSERT(!Mensagem.isEmpty());
    // Codes are stored in lower case and findErrorMessage lowers what it looks for, so case does
    // not matter. When a code is added twice the first entry wins, because the search runs from
    // the front.
    FErrorMessages.push_back({Erro.toLower(), Mensagem, AField});
}

const TQueryDataSet::TErrorMessage* TQueryDataSet::findErrorMessage(const QString& Erro) const
{
    const QString key = Erro.toLower();
    for (const TErrorMessage& m : FErrorMessages)
        if (m.erro == key)
            return &m;
    return nullptr;
}

QString TQueryDataSet::GetErrorMessage(const QString& Erro) const
{
    const TErrorMessage* m = findErrorMessage(Erro);
    return m ? m->mensagem : QString();
}

TField* TQueryDataSet::GetErrorField(const QString& Erro) const
{
    // An empty code means no error, so there is no field to point at.
    const TErrorMessage* m = Erro.isEmpty() ? nullptr : findErrorMessage(Erro);
    return m ? m->field : nullptr;
}

// A refresh on a dataset that CanRefresh refuses is not stopped here. The pending rows are logged
// by kind of change, so that what the refresh may discard can be traced.
void TQueryDataSet::DoBeforeRefresh()
{
    TWhereDataSet::DoBeforeRefresh();
    if (CanRefresh())
        return;
    TSiChannel& log = TSiLogger::main();
    log.addSeparator();
    log.logMessage(u"Refresh em dataset com alterações."_s);
    log.logValue(u"ChangeCount"_s, ChangeCount());
    if (Active()) {
        // Each pass narrows the dataset to one kind of change. The caller's status filter is put
        // back after the last pass, and also when logging raises.
        const TUpdateStatusSet keep = StatusFilter();
        try {
            const std::pair<TUpdateStatusSet, QString> parts[] = {
                {usbModified, u"usModified"_s}, {usbInserted, u"usInserted"_s}, {usbDeleted, u"usDeleted"_s}};
            for (const auto& [status, title] : parts) {
                setStatusFilter(status);
                LogDataSet(*this, title, FCamposSecretos);
            }
        } catch (...) {
            setStatusFilter(keep);
            throw;
        }
        setStatusFilter(keep);
    }
    log.addSeparator();
}

// ---- conditions -------------------------------------------------------------------------------

QString TQueryDataSet::GetSQLOperator(TQueryCondition Condition)
{
    switch (Condition) {
    case qcEqual: return u"="_s;
    case qcNotEqual: return u"<>"_s;
    case qcMajor: return u">"_s;
    case qcLess: return u"<"_s;
    case qcMajorOrEqual: return u">="_s;
    case qcLessOrEqual: return u"<="_s;
    // The remaining conditions have no plain operator; coreCondition writes their SQL itself.
    default: throw Exception(u"Condição inválida."_s);
    }
}

void TQueryDataSet::AddCondition(const QString& ACondition)
{
    if (trimControl(ACondition).isEmpty())
        return;
    // The first condition in a group follows its "(" directly and takes no operator. Otherwise
    // DefaultOperator joins it: "(A = 1)" followed by B = 2 becomes "(A = 1) AND (B = 2)". The
    // parentheses around each condition keep an OR inside it from mixing with its neighbours.
    if (!FWhere.isEmpty()) {
        if (FInGroupOperation && FFirstGroupCondition)
            FFirstGroupCondition = false;
        else
            FWhere += DefaultOperator == qoOR ? u" OR "_s : u" AND "_s;
    }
    FWhere += u'(' + ACondition + u')';
}

void TQueryDataSet::AddCondition(const QString& FieldName, TQueryCondition Condition)
{
    AddCondition(&FieldByName(FieldName), Condition);
}

void TQueryDataSet::AddCondition(const QString& FieldName, TQueryCondition Condition, const QVariant& Value,
                                 bool SkipIfEmptyValue)
{
    coreCondition(&FieldByName(FieldName), Condition, Value, SkipIfEmptyValue);
}

void TQueryDataSet::AddCondition(TField* Field, TQueryCondition Condition)
{
    // The other conditions would compare with an empty value, so they go through the overload that
    // takes one.
    Q_ASSERT_X(Condition == qcIsNull || Condition == qcIsNotNull, "TQueryDataSet::AddCondition",
               "only the null tests go without a value");
    coreCondition(Field, Condition, QVariant(), false);
}

void TQueryDataSet::AddCondition(TField* Field, TQueryCondition Condition, const QVariant& Value,
                                 bool SkipIfEmptyValue)
{
    coreCondition(Field, Condition, Value, SkipIfEmptyValue);
}

void TQueryDataSet::checkOwnField(const TField* f) const
{
    Q_ASSERT_X(f, "TQueryDataSet", "field not given");
    Q_ASSERT_X(f->DataSet() == this, "TQueryDataSet", "field of another dataset");
    Q_UNUSED(f);
}

bool TQueryDataSet::isCustomField(const TField& f) const
{
    return CustomFieldMemo && CustomFieldMemo(f) != nullptr;
}

// The SQL name of a field, in order of preference: its Origin as written, then for a custom field
// an access into the JSON held by its memo field, and last the plain name between "#" signs, as in
// "#NOME#".
QString TQueryDataSet::FieldReference(const TField& field) const
{
    if (!field.Origin().isEmpty())
        return field.Origin();
    if (CustomFieldMemo)
        if (const TField* memo = CustomFieldMemo(field))
            return TSQLUtils::FormatarAcessoCampoJSON(u'#' + memo->FieldName() + u'#', field.FieldName(),
                                                      field.DataType());
    return u'#' + field.FieldName() + u'#';
}

// Writes a value as a user would type it, in the form ValueLiteral reads back: 5 March 2024
// becomes "05/03/2024" and 1.5 becomes "1,5". Typed values and typed-in text therefore share one
// path. Null gives the empty text, and milliseconds are dropped.
QString TQueryDataSet::ValueText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return localeDate(value.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // Midnight has no time part, as a typed date.
        if (dt.time() == QTime(0, 0))
            return localeDate(dt.date());
        return dt.toString(u"dd/MM/yyyy HH:mm:ss"_s);
    }
    case QMetaType::QTime:
        return value.toTime().toString(u"HH:mm:ss"_s);
    case QMetaType::Bool:
        return value.toBool() ? u"True"_s : u"False"_s;
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest).replace(u'.', u',');
    default:
        if (value.metaType() == QMetaType::fromType<Currency>())
            return value.value<Currency>().toString(-1, u',');
        return value.toString();
    }
}

// Turns text into a literal for the field's type. An empty result means that the text is no value
// of that type, and callers test for it: coreCondition skips or raises, the lists leave the
// element out, and FilterTerm raises. filterDates chooses quoted dd/MM/yyyy texts, for the local
// filter, over the SQL forms.
QString TQueryDataSet::ValueLiteral(const TField& field, const QString& text, bool keepNumber, bool filterDates)
{
    const TFieldType t = field.DataType();
    if (isTextType(t) || isMemoType(t))
        return TSQLUtils::FormatarTexto(text);
    try {
        switch (t) {
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftLargeint:
            // The number is only tested, then passed on as typed without its outer blanks: "007"
            // stays "007".
            return readInteger(text, t == TFieldType::ftLargeint) ? trimControl(text) : QString();
        case TFieldType::ftBoolean:
            if (const auto b = readBoolean(text))
                return *b ? u"True"_s : u"False"_s;
            return {};
        case TFieldType::ftFloat:
        case TFieldType::ftCurrency:
        case TFieldType::ftBCD:
        case TFieldType::ftFMTBcd:
            // The comma is the decimal separator here. FormatarMoeda rewrites the parsed amount,
            // unless keepNumber asks for the text as it was typed.
            if (const auto c = Currency::parse(trimControl(text), u','))
                return keepNumber ? trimControl(text) : TSQLUtils::FormatarMoeda(*c);
            return {};
        case TFieldType::ftTime:
            if (const auto tm = readLocaleTime(text))
                return TSQLUtils::FormatarHora(*tm);
            return {};
        case TFieldType::ftDate:
        case TFieldType::ftDateTime:
        case TFieldType::ftTimeStamp: {
            // Without a ":" the value is a whole day, even on a date-time field. coreCondition
            // applies the same test to decide on its CAST, so both sides of the comparison stay
            // dates.
            const bool dateOnly = t == TFieldType::ftDate || field.Tag() == TagSomenteData || !text.contains(u':');
            const std::optional<QDateTime> dt = readDate(text, dateOnly);
            if (!dt)
                return {};
            TSQLUtils::ValidarData(*dt);
            if (dateOnly)
                return filterDates ? TSQLUtils::FormatarTexto(localeDate(dt->date())) : TSQLUtils::FormatarData(*dt);
            return filterDates ? TSQLUtils::FormatarTexto(dt->toString(u"dd/MM/yyyy HH:mm:ss"_s))
                               : TSQLUtils::FormatarDataHora(*dt);
        }
        default:
            return {};
        }
    } catch (const EValidationDateOutOfBounds&) {
        // A date outside the accepted range counts as unreadable, so callers treat it like any
        // other text that does not fit the field.
        return {};
    }
}

// The steps build on one another: values become text, qcAuto and a leading "=" settle the real
// condition, blanks are skipped, text becomes literals, and only then is the SQL written.
// SkipIfEmptyValue drops the condition silently when a value is blank or unreadable; without it an
// unreadable value raises EValidationError.
void TQueryDataSet::coreCondition(TField* Field, TQueryCondition Condition, const QVariant& Value,
                                  bool SkipIfEmptyValue)
{
    checkOwnField(Field);
    const TFieldType type = Field->DataType();
    // Booleans have no order and no text to search, so only equality, the null tests and qcAuto
    // (which becomes equality) are accepted.
    if (type == TFieldType::ftBoolean && Condition != qcEqual && Condition != qcNotEqual && Condition != qcIsNull &&
        Condition != qcIsNotNull && Condition != qcAuto)
        throw Exception(u"Condição de Filtro inválida."_s);

    QString V1, V2;
    if (Condition == qcBetween) {
        const QVariantList bounds = Value.toList();
        Q_ASSERT_X(bounds.size() == 2, "TQueryDataSet::AddCondition", "BETWEEN needs two values");
        V1 = ValueText(bounds.value(0));
        V2 = ValueText(bounds.value(1));
    } else {
        V1 = ValueText(Value);
    }

    // Resolved before the "=" test below, so "=abc" typed into an automatic search on a text field
    // looks for exactly "abc". A lone "=" is still searched as a character.
    if (Condition == qcAuto)
        Condition = isTextSearchType(type) ? qcContaining : qcEqual;
    if (Condition == qcContaining && V1.size() > 1 && V1.startsWith(u'=')) {
        V1 = V1.mid(1);
        Condition = qcEqual;
    }

    if (Condition != qcIsNull && Condition != qcIsNotNull) {
        // Tested on the raw text, before ValueLiteral reshapes it. For BETWEEN both bounds must be
        // blank to be skipped here; for the other conditions V2 is empty anyway.
        if (SkipIfEmptyValue && trimControl(V1).isEmpty() && trimControl(V2).isEmpty())
            return;
        // Lists arrive as literals already joined by commas, and addContaining formats its own
        // terms. Passing either through ValueLiteral would treat the whole text as a single value.
        if (Condition != qcContaining && Condition != qcIn && Condition != qcNotIn) {
            V1 = ValueLiteral(*Field, V1);
            if (Condition == qcBetween)
                V2 = ValueLiteral(*Field, V2);
        }
        // This catches text that does not fit the field, such as "abc" on an integer field.
        if (V1.isEmpty()) {
            if (SkipIfEmptyValue)
                return;
            throw EValidationError(u"Pesquisa inválida."_s);
        }
        // A second bound that reads as no value would leave "BETWEEN x AND " behind.
        if (Condition == qcBetween && V2.isEmpty()) {
            if (SkipIfEmptyValue)
                return;
            throw EValidationError(u"Pesquisa inválida."_s);
        }
    }

    const QString F = FieldReference(*Field);
    // A date-time column compared with a bare date is cut down to its date, otherwise equality
    // with 05/03/2024 would find only rows stamped exactly at midnight. A ":" in the literal means
    // that a time was given and the column is compared whole, unless the field's tag asks for
    // dates only.
    const bool D = !isCustomField(*Field) && isDateTimeType(type) &&
                   (Field->Tag() == TagSomenteData || !V1.contains(u':'));
    const QString FD = D ? u"CAST(%1 AS DATE)"_s.arg(F) : F;

    switch (Condition) {
    case qcEqual:
    case qcNotEqual:
    case qcMajor:
    case qcLess:
    case qcMajorOrEqual:
    case qcLessOrEqual:
        if (!trimControl(V1).isEmpty())
            AddCondition(FD + u' ' + GetSQLOperator(Condition) + u' ' + V1);
        return;
    case qcBetween:
        AddCondition(u"%1 BETWEEN %2 AND %3"_s.arg(FD, V1, V2));
        return;
    case qcContaining:
        addContaining(Field, V1);
        return;
    case qcLike:
        AddCondition(u"%1 ILIKE %2"_s.arg(F, V1));
        return;
    case qcIsNull:
        AddCondition(F + u" IS NULL"_s);
        return;
    case qcIsNotNull:
        AddCondition(F + u" IS NOT NULL"_s);
        return;
    case qcIn:
        AddCondition(u"%1 IN (%2)"_s.arg(FD, V1));
        return;
    case qcNotIn:
        AddCondition(u"%1 NOT IN (%2)"_s.arg(FD, V1));
        return;
    case qcAuto:
        break;
    }
    Q_ASSERT(false);
}

void TQueryDataSet::addContaining(TField* Field, const QString& V1)
{
    QString V = V1;
    // Fields with an edit mask are searched without its punctuation: "12.345-6" is looked up as
    // "123456".
    if (!Field->EditMask().isEmpty())
        for (const QChar c : u"\\/-_.,:;"_s)
            V.remove(c);
    const QString F = FieldReference(*Field);
    // Text in double quotes is one phrase. Otherwise each word becomes a term of its own and all
    // must be found, in any order: ana silva also matches "Silva, Ana".
    if (V.size() >= 2 && V.startsWith(u'"') && V.endsWith(u'"')) {
        AddCondition(TSQLUtils::FormatarContaining(F, V.mid(1, V.size() - 2)));
    } else {
        QStringList terms;
        for (const QString& word : V.split(u' '))
            terms << TSQLUtils::FormatarContaining(F, word);
        AddCondition(terms.join(u" AND "_s));
    }
    AddContainingOrder(Field, V);
}

// Sorts better matches first without excluding rows. Each term is true on a match and NULL
// otherwise, because "false OR NULL" is NULL, and ascending order in PostgreSQL puts NULL last.
void TQueryDataSet::AddContainingOrder(TField* Field, const QString& Value)
{
    checkOwnField(Field);
    const QString E = FieldReference(*Field);
    // A reference that contains a SELECT, such as an Origin holding a subquery, gets no ranking,
    // nor do the fields declared as not sortable.
    if (E.toUpper().contains(u"SELECT"_s) || contains(FCamposNaoOrdenaveis, Field))
        return;
    const QString value = TSQLUtils::PadraoLike(Value);
    QStringList terms;
    // From best to weakest, for "silva": "Silva Souza" starts with the word, "Ana Silva Souza" has
    // it in the middle, "Silvana" starts with the letters, and "João Silva" merely contains them.
    const QStringList patterns = {value + u" %"_s, u"% "_s + value + u" %"_s, value + u'%', u'%' + value + u'%'};
    for (const QString& pattern : patterns)
        terms << u"%1 ILIKE %2 OR NULL"_s.arg(TSQLUtils::Unaccent(E),
                                              TSQLUtils::Unaccent(TSQLUtils::FormatarTexto(pattern)));
    AddOrder(terms.join(u", "_s));
}

void TQueryDataSet::addInList(TField* Field, const QStringList& literals, bool SkipIfEmptyValue,
                              TQueryCondition Condition)
{
    // The list may be empty because no value fitted the field. "IN ()" is not valid SQL, so the
    // condition is skipped or refused.
    if (literals.isEmpty()) {
        if (SkipIfEmptyValue)
            return;
        throw EQueryDataSetError(u"Pesquisa inválida."_s);
    }
    coreCondition(Field, Condition, literals.join(u", "_s), SkipIfEmptyValue);
}

void TQueryDataSet::AddCondition(TField* Campo, const QStringList& Valores, bool SkipIfEmptyValue)
{
    checkOwnField(Campo);
    // A value that reads as nothing of the field's type is left out: an empty element would
    // make the list unreadable for the server.
    QStringList literals;
    for (const QString& v : Valores) {
        if (v.isEmpty())
            continue;
        // Each element is formatted for the field before joining, because coreCondition passes IN
        // lists on as they are.
        const QString literal = ValueLiteral(*Campo, v);
        if (!literal.isEmpty())
            literals << literal;
    }
    addInList(Campo, literals, SkipIfEmptyValue, qcIn);
}

void TQueryDataSet::AddCondition(TField* Campo, const QList<int>& Valores, bool SkipIfEmptyValue)
{
    checkOwnField(Campo);
    if (Valores.isEmpty()) {
        if (SkipIfEmptyValue)
            return;
        throw EQueryDataSetError(u"Pesquisa inválida."_s);
    }
    QStringList numbers;
    // Integers need no reading or quoting, so they are written directly.
    for (const int v : Valores)
        numbers << QString::number(v);
    coreCondition(Campo, qcIn, numbers.join(u','), SkipIfEmptyValue);
}

void TQueryDataSet::AddCondition(TField* Field, TDataSet* ADataSet, TField* AField, bool SkipIfEmptyValue,
                                 TQueryCondition Condition)
{
    checkOwnField(Field);
    Q_ASSERT_X(Condition == qcIn || Condition == qcNotIn, "TQueryDataSet::AddCondition", "IN or NOT IN only");
    Q_ASSERT_X(ADataSet && AField && AField->DataSet() == ADataSet, "TQueryDataSet::AddCondition",
               "the column must be of the dataset given");
    // With SkipIfEmptyValue an empty dataset adds no condition at all: the query is then
    // unrestricted, rather than finding nothing.
    if (ADataSet->IsEmpty()) {
        if (SkipIfEmptyValue)
            return;
        throw Exception(u"Valores na condição IN inválidos"_s);
    }
    QStringList literals;
    forEachRecord(*ADataSet, [&] {
        if (AField->IsNull() && SkipIfEmptyValue)
            return;
        // The literal takes its form from AField, the column the values come from, so that
        // column's type has to suit Field as well.
        const QString literal = ValueLiteral(*AField, ValueText(AField->Value()));
        if (!literal.isEmpty())
            literals << literal;
    });
    addInList(Field, literals, SkipIfEmptyValue, Condition);
}

// Opens a parenthesis that later conditions fall into. The length of FWhere is stored before the
// operator and "not" are added, so that EndGroupConditions can remove all of it: from "(A = 1)" an
// unused negated group grows to "(A = 1) AND not(" and is cut back to "(A = 1)".
void TQueryDataSet::StartGroupConditions(TGroupConditionsModifier Modifier)
{
    FInGroupOperation = true;
    m_groupStarts.push_back(FWhere.size());
    if (!FWhere.isEmpty() && !FFirstGroupCondition)
        FWhere += DefaultOperator == qoOR ? u" OR "_s : u" AND "_s;
    FFirstGroupCondition = true;
    if (Modifier == gcmNot)
        FWhere += u"not"_s;
    FWhere += u'(';
}

void TQueryDataSet::EndGroupConditions()
{
    const qsizetype start = m_groupStarts.empty() ? -1 : m_groupStarts.back();
    if (!m_groupStarts.empty())
        m_groupStarts.pop_back();
    // A group that got no condition goes: "()" is no SQL the server could run.
    if (FFirstGroupCondition && FWhere.endsWith(u'(') && start >= 0 && start <= FWhere.size()) {
        FWhere.truncate(start);
        // If the text now ends in the outer group's "(", that group is still without a condition,
        // and the next StartGroupConditions must not put an operator after the parenthesis.
        FFirstGroupCondition = !m_groupStarts.empty() && FWhere.endsWith(u'(');
    } else {
        FWhere += u')';
        FFirstGroupCondition = false;
    }
    FInGroupOperation = false;
}

// Drops conditions and order but not the positions in m_groupStarts, so it belongs before a group
// is opened, as AddConditionForAllFields calls it.
void TQueryDataSet::ClearConditions()
{
    FWhere.clear();
    FOrderBy.clear();
}

std::vector<TField*> TQueryDataSet::CamposPesquisaveis() const
{
    std::vector<TField*> out;
    for (int i = 0; i < FieldCount(); ++i) {
        TField* f = Fields(i);
        // Only visible fields are searched. Calculated ones are left out altogether, and
        // internally calculated ones need to be custom fields or to have been declared searchable.
        if (!f->Visible() || f->FieldKind() == TFieldKind::fkCalculated || contains(FCamposNaoPesquisaveis, f))
            continue;
        if (f->FieldKind() == TFieldKind::fkInternalCalc && !isCustomField(*f) &&
            !contains(FCamposInternalCalcPesquisaveis, f))
            continue;
        out.push_back(f);
    }
    return out;
}

void TQueryDataSet::AddGroupConditionsOR(const std::function<void()>& Adicionar)
{
    // The group is opened before DefaultOperator changes, so it joins the earlier conditions by
    // the operator in force until then, while those added inside are joined by OR: "(A) AND ((B)
    // OR (C))". Afterwards the operator is AND, whatever it was before.
    StartGroupConditions();
    DefaultOperator = qoOR;
    try {
        Adicionar();
    } catch (...) {
        EndGroupConditions();
        DefaultOperator = qoAND;
        throw;
    }
    EndGroupConditions();
    DefaultOperator = qoAND;
}

// Replaces the current conditions with one OR group over the searchable fields. Fields that cannot
// hold the text drop out. A blank text adds nothing, so its empty group is removed and the search
// is unrestricted.
void TQueryDataSet::AddConditionForAllFields(const QString& Texto)
{
    ClearConditions();
    StartGroupConditions(gcmNone);
    DefaultOperator = qoOR;
    try {
        for (TField* f : CamposPesquisaveis()) {
            const TFieldType t = f->DataType();
            if (t == TFieldType::ftBoolean && !readBoolean(Texto))
                continue;
            // Without this test "12" would be read as a day serial and date fields would be
            // searched for 11 January 1900.
            if ((t == TFieldType::ftDate || isDateTimeType(t)) && !readsAsLocaleDateTime(Texto))
                continue;
            coreCondition(f, qcAuto, Texto, true);
        }
        // A text that no field can hold finds nothing, rather than everything.
        if (FFirstGroupCondition && !trimControl(Texto).isEmpty())
            AddCondition(u"false"_s);
    } catch (...) {
        EndGroupConditions();
        DefaultOperator = qoAND;
        throw;
    }
    EndGroupConditions();
    DefaultOperator = qoAND;
    // Containing conditions add ranking terms for each text field they search; across all fields
    // these are thrown away.
    FOrderBy.clear();
}

void TQueryDataSet::SearchAllFields(const QString& Texto)
{
    Close();
    AddConditionForAllFields(Texto);
    Open();
}

void TQueryDataSet::AddOrder(const QString& Order)
{
    // The text goes into ORDER BY as given, so one entry may hold several terms separated by
    // commas, as AddContainingOrder passes them.
    FOrderBy << Order.trimmed();
}

void TQueryDataSet::AddOrder(TField* Field, TOrderDirection Direction)
{
    checkOwnField(Field);
    FOrderBy << (Direction == odDesc ? QString(Field->FieldName() + u" desc"_s) : Field->FieldName());
}

void TQueryDataSet::DefinirCamposNaoPesquisaveis(const std::vector<TField*>& Campos)
{
    // Repeated calls add to the list rather than replace it; a field listed twice does no harm,
    // since the list is only searched.
    FCamposNaoPesquisaveis.insert(FCamposNaoPesquisaveis.end(), Campos.begin(), Campos.end());
}

void TQueryDataSet::DefinirCamposInternalCalcPesquisaveis(const std::vector<TField*>& Campos)
{
    FCamposInternalCalcPesquisaveis.insert(FCamposInternalCalcPesquisaveis.end(), Campos.begin(), Campos.end());
}

void TQueryDataSet::DefinirCamposNaoOrdenaveis(const std::vector<TField*>& Campos)
{
    FCamposNaoOrdenaveis.insert(FCamposNaoOrdenaveis.end(), Campos.begin(), Campos.end());
}

// ---- full-text match --------------------------------------------------------------------------

void TQueryDataSet::AddMatchCondition(const QString& Value)
{
    Q_ASSERT_X(SupportsFTS(), "TQueryDataSet::AddMatchCondition", "no full-text column");
    TQueryDataSetMatchConditionGenerator generator(Value, FFTSFieldName);
    // Checked before anything is added, so a text without usable terms leaves the conditions as
    // they were.
    if (!generator.ExisteTermos())
        throw EValidationError(u"Pesquisa inválida."_s);
    AddCondition(generator.Condicao());
    if (UsesFTSRanking)
        AddOrder(generator.Ordenacao());
}

// ---- views ------------------------------------------------------------------------------------

TQueryDataSetView* TQueryDataSet::CreateView(const QString& AViewName, bool SetView)
{
    Q_ASSERT_X(!AViewName.isEmpty(), "TQueryDataSet::CreateView", "a view needs a name");
    // The list owns the view. Holding it by pointer keeps the returned address valid while further
    // views are added; it ends with RemoveViewByName or ClearViews.
    FViewList.emplace_back(AViewName, std::make_unique<TQueryDataSetView>());
    TQueryDataSetView* view = FViewList.back().second.get();
    if (SetView)
        FCurrentView = view;
    return view;
}

TQueryDataSetView* TQueryDataSet::CreateView(const QString& AViewName, const std::vector<TField*>& Fields, bool SetView)
{
    TQueryDataSetView* view = CreateView(AViewName, SetView);
    for (TField* f : Fields)
        view->Add(f);
    return view;
}

void TQueryDataSet::CriarViewPadrao()
{
    // Takes the fields visible at this moment; changing a field's visibility later does not alter
    // the view.
    TQueryDataSetView* view = CreateView(u"Padrão"_s, true);
    for (int i = 0; i < FieldCount(); ++i)
        if (Fields(i)->Visible())
            view->Add(Fields(i));
}

TQueryDataSetView* TQueryDataSet::CurrentView()
{
    // With no view chosen, or after the chosen one was removed, the first use makes the default
    // one and selects it.
    if (!FCurrentView)
        CriarViewPadrao();
    return FCurrentView;
}

QStringList TQueryDataSet::ViewNames() const
{
    QStringList names;
    for (const auto& [name, view] : FViewList)
        names << name;
    return names;
}

TQueryDataSetView* TQueryDataSet::GetView(int Index) const
{
    Q_ASSERT(Index >= 0 && Index < int(FViewList.size()));
    return FViewList[size_t(Index)].second.get();
}

TQueryDataSetView* TQueryDataSet::GetViewByName(const QString& AViewName) const
{
    for (const auto& [name, view] : FViewList)
        if (name.compare(AViewName, Qt::CaseInsensitive) == 0)
            return view.get();
    Q_ASSERT_X(false, "TQueryDataSet::GetViewByName", "unknown view");
    return nullptr;
}

void TQueryDataSet::RemoveViewByName(const QString& ViewName)
{
    const auto it = std::find_if(FViewList.begin(), FViewList.end(), [&](const auto& entry) {
        return entry.first.compare(ViewName, Qt::CaseInsensitive) == 0;
    });
    Q_ASSERT_X(it != FViewList.end(), "TQueryDataSet::RemoveViewByName", "unknown view");
    if (it == FViewList.end())
        return;
    // Cleared before the entry is erased, because erasing destroys the view FCurrentView points
    // to.
    if (it->second.get() == FCurrentView)
        FCurrentView = nullptr;
    FViewList.erase(it);
}

void TQueryDataSet::ClearViews()
{
    FViewList.clear();
    FCurrentView = nullptr;
}

// ---- client filters ---------------------------------------------------------------------------

namespace {

bool isBlobKind(TFieldType t)
{
    return isBlobType(t) || t == TFieldType::ftParadoxOle || t == TFieldType::ftDBaseOle ||
           t == TFieldType::ftOraBlob || t == TFieldType::ftOraClob;
}

[[noreturn]] void filtroInvalido() { throw Exception(u"Condição de Filtro inválida."_s); }

} // namespace

QString TQueryDataSet::GetFilterOperator(TFilterCondition Condition)
{
    if (Condition == fcLike)
        return u"LIKE"_s;
    // The comparisons share their order and texts with the conditions of the WHERE text.
    static_assert(int(fcLessOrEqual) == int(qcLessOrEqual));
    if (Condition >= fcEqual && Condition <= fcLessOrEqual)
        return GetSQLOperator(TQueryCondition(int(Condition)));
    filtroInvalido();
}

// Joins a term to the filter text. Right after an opening parenthesis no operator is written: "("
// plus "A = 1" gives "(A = 1", and a second term joined by OR gives "(A = 1 OR B = 2".
void TQueryDataSet::appendFilter(const QString& term, TQueryOperator op)
{
    if (m_filter.isEmpty())
        setFilter(term);
    else if (m_filter.endsWith(u'('))
        setFilter(m_filter + term);
    else if (op == qoAND)
        setFilter(m_filter + u" AND "_s + term);
    else if (op == qoOR)
        setFilter(m_filter + u" OR "_s + term);
    else
        throw Exception(u"Operador inválido."_s);
}

// Unlike a server condition, a filter term is not skipped when its value is empty or unreadable
// for the field: it raises.
QString TQueryDataSet::FilterTerm(const TField& Field, TFilterCondition Condition, const QVariant& Value)
{
    const TFieldType t = Field.DataType();
    if (isBlobKind(t) && Condition != fcLike)
        filtroInvalido();
    if (t == TFieldType::ftBoolean && Condition != fcEqual && Condition != fcNotEqual)
        filtroInvalido();
    const QString op = GetFilterOperator(Condition);
    // The local filter reads numbers with "." whatever the user's settings.
    const QString literal = ValueLiteral(Field, ValueText(Value), false, true);
    if (literal.isEmpty())
        filtroInvalido();
    return Field.FieldName() + u' ' + op + u' ' + literal;
}

TQueryDataSet& TQueryDataSet::AddFilter(TField* Field, TFilterCondition Condition, const QVariant& Value,
                                        TQueryOperator FilterOperator)
{
    checkOwnField(Field);
    appendFilter(FilterTerm(*Field, Condition, Value), FilterOperator);
    return *this;
}

void TQueryDataSet::ApplyFilter(const QString& Filter, TFilterRecordEvent OnFilter)
{
    // Marks the handler as the caller's own. setFiltered(false) discards a handler only while
    // FFieldToFilter is set, so this one survives switching the filter off and on.
    FFieldToFilter = nullptr;
    FFilterList.clear();
    OnFilterRecord = std::move(OnFilter);
    if (!Filtered()) {
        // Assigned directly, since the filter is off and setFiltered puts the text and the handler
        // to work together.
        m_filter = Filter;
        setFiltered(true);
    } else if (Filter != m_filter) {
        setFilter(Filter);
    } else if (Active()) {
        // The text is unchanged but the handler may be new, so the records have to be filtered
        // again explicitly.
        CheckBrowseMode();
        filterChanged();
    }
}

TQueryDataSet& TQueryDataSet::AddFilter(TField* Field, TFilterCondition Condition, TQueryOperator FilterOperator)
{
    checkOwnField(Field);
    if (Condition == fcIsNull)
        appendFilter(Field->FieldName() + u" IS NULL"_s, FilterOperator);
    else if (Condition == fcIsNotNull)
        appendFilter(Field->FieldName() + u" IS NOT NULL"_s, FilterOperator);
    else
        filtroInvalido();
    return *this;
}

TQueryDataSet& TQueryDataSet::AddFilter(TField* Field1, TFilterCondition Condition, TField* Field2,
                                        TQueryOperator FilterOperator)
{
    checkOwnField(Field1);
    checkOwnField(Field2);
    if (Condition == fcLike || Condition == fcIsNull || Condition == fcIsNotNull)
        filtroInvalido();
    appendFilter(Field1->FieldName() + u' ' + GetFilterOperator(Condition) + u' ' + Field2->FieldName(), FilterOperator);
    return *this;
}

TQueryDataSet& TQueryDataSet::AddFilter(TField* Field, TFilterCondition Condition, const QStringList& Values,
                                        TQueryOperator FilterOperator)
{
    checkOwnField(Field);
    Q_ASSERT_X(Condition == fcEqual || Condition == fcNotEqual, "TQueryDataSet::AddFilter", "Condição de Filtro inválida.");
    // An empty list adds no term and so leaves the filter unrestricted.
    if (Values.isEmpty())
        return *this;
    const QString op = GetFilterOperator(Condition);
    QStringList terms;
    for (const QString& v : Values)
        terms << u"(%1 %2 %3)"_s.arg(Field->FieldName(), op, TSQLUtils::FormatarTexto(v));
    // Equality needs one match and is joined by OR; inequality must hold against each value and is
    // joined by AND. For A <> 1, 2 the term is "((A <> '1') AND (A <> '2'))". The outer
    // parentheses keep it whole beside other terms.
    appendFilter(u'(' + terms.join(Condition == fcEqual ? u" OR "_s : u" AND "_s) + u')', FilterOperator);
    return *this;
}

// FilterOperator joins the group to what stands before it; the terms inside bring their own
// operators through AddFilter.
TQueryDataSet& TQueryDataSet::StartGroupFilter(TQueryOperator FilterOperator)
{
    if (m_filter.isEmpty())
        setFilter(u"("_s);
    else
        setFilter(m_filter + (FilterOperator == qoOR ? u" OR ("_s : u" AND ("_s));
    return *this;
}

TQueryDataSet& TQueryDataSet::EndGroupFilter()
{
    setFilter(m_filter + u')');
    return *this;
}

void TQueryDataSet::ClearFilters()
{
    setFilter(QString());
    setFiltered(false);
}

void TQueryDataSet::SetFilter(TField* Field, TFilterCondition Condition, const QVariant& Value)
{
    DisableControls();
    try {
        // Switched off while the new text is built, so the old and the half-built filters are not
        // applied. If AddFilter raises, the filter stays off.
        setFiltered(false);
        setFilter(QString());
        if (!isNullValue(Value)) {
            AddFilter(Field, Condition, Value, qoAND);
        } else {
            Q_ASSERT_X(Condition == fcIsNull || Condition == fcIsNotNull, "TQueryDataSet::SetFilter",
                       "a comparison needs a value");
            AddFilter(Field, Condition, qoAND);
        }
        setFiltered(true);
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
}

void TQueryDataSet::SetFilter(TField* Field, TFilterCondition Condition)
{
    Q_ASSERT_X(Condition == fcIsNull || Condition == fcIsNotNull, "TQueryDataSet::SetFilter", "null tests only");
    SetFilter(Field, Condition, QVariant());
}

void TQueryDataSet::FilterByList(TField* FieldToFilter, const QStringList& Values)
{
    Q_ASSERT_X(FieldToFilter, "TQueryDataSet::FilterByList", "field not given");
    FFieldToFilter = FieldToFilter;
    FFilterList = Values;
    // Sorted because the handler looks values up by binary search. The comparison is on AsString
    // and case-sensitive, and an empty list accepts no record.
    std::sort(FFilterList.begin(), FFilterList.end());
    OnFilterRecord = [this](TDataSet&, bool& accept) {
        accept = std::binary_search(FFilterList.cbegin(), FFilterList.cend(), FFieldToFilter->AsString());
    };
    if (Filtered() && Active())
        filterChanged(); // a new list on a filter already on
    else
        setFiltered(true);
}

void TQueryDataSet::FilterByFieldValues(TField* FieldToFilter, TField* FieldToGetValues)
{
    Q_ASSERT(FieldToGetValues);
    QStringList values;
    // The values are all collected before the filter is set, so both fields may belong to the same
    // dataset.
    forEachRecord(*FieldToGetValues->DataSet(), [&] { values << FieldToGetValues->AsString(); });
    FilterByList(FieldToFilter, values);
}

void TQueryDataSet::FilterByKeyList(const QStringList& KeyList)
{
    Q_ASSERT_X(FPKField, "TQueryDataSet::FilterByKeyList", qPrintable(u"PKField não definido: "_s + Identificacao()));
    FilterByList(FPKField, KeyList);
}

void TQueryDataSet::setFiltered(bool v)
{
    TWhereDataSet::setFiltered(v);
    // Only a handler installed by FilterByList is dropped, together with its list; one given to
    // ApplyFilter stays for the next time the filter is switched on.
    if (!v && FFieldToFilter) {
        OnFilterRecord = nullptr;
        FFilterList.clear();
    }
}

void TQueryDataSet::withTemporaryFilter(const std::function<void()>& work)
{
    const QString filter = m_filter;
    const bool filtered = Filtered();
    const TFilterRecordEvent onFilter = OnFilterRecord;
    const QStringList list = FFilterList;
    // Taken before the filter changes. The way back comes last in restore, when the original
    // filter shows the record again, and only if the work did not remove it.
    const TBookmark at = GetBookmark();
    auto restore = [&] {
        // Switching off comes first because setFiltered(false) may clear the handler and the list.
        // The saved copies are put back after that and before the filter is switched on, so a
        // FilterByList active before the work is in force again.
        setFiltered(false);
        setFilter(filter);
        OnFilterRecord = onFilter;
        FFilterList = list;
        setFiltered(filtered);
        if (BookmarkValid(at))
            GotoBookmark(at);
        EnableControls();
    };
    DisableControls();
    try {
        setFiltered(false);
        work();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TQueryDataSet::ForEachComFiltro(const std::function<void()>& Proc, TField* Field, TFilterCondition Condition,
                                     const QVariant& Value)
{
    withTemporaryFilter([&] {
        // Replaces the current filter text for the loop instead of adding to it;
        // withTemporaryFilter brings the old text and the position back, even when Proc raises.
        SetFilter(Field, Condition, Value);
        for (First(); !Eof(); Next())
            Proc();
    });
}

Currency TQueryDataSet::SumComFiltro(TField* SumField, TField* ConditionField, TFilterCondition Condition,
                                     const QVariant& Value)
{
    Q_ASSERT_X(SumField && (SumField->DataType() == TFieldType::ftFloat || SumField->DataType() == TFieldType::ftCurrency ||
                            SumField->DataType() == TFieldType::ftBCD),
               "TQueryDataSet::SumComFiltro", "a numeric field");
    // Declared outside the work, so the sum outlives the filter's restoration. If no record
    // matches, it keeps its initial value.
    Currency total;
    withTemporaryFilter([&] {
        SetFilter(ConditionField, Condition, Value);
        for (First(); !Eof(); Next())
            total = total + SumField->AsCurrency();
    });
    return total;
}
