/*
 * Reads and writes one setting, leaving storage to the virtual Do* operations and handling
 * defaults, encryption and the company here. For an encrypted setting both the name and the value
 * are enciphered before they reach the store, and reading falls back to the plain name. Accessors
 * hold the manager's monitor while they work and call one another with it held, so it must be a
 * recursive mutex.
 */
#include "data/ParamItem.h"

#include "data/ParamManager.h"
#include "data/ParamManagerCipher.h"
#include "data/ParamValue.h"
#include "data/ValidationError.h"
#include "platform/Windows1252.h"

#include <QMutexLocker>

using namespace Qt::StringLiterals;

namespace {

bool breaksAStore(QStringView text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c == QChar(0) || c == u'\r' || c == u'\n'; });
}

// Puts the manager's company back however the write ends.
class TCompanyRestorer
{
public:
    // Saves the company on construction, so it must be created before SetCompanyID is called.
    explicit TCompanyRestorer(TParamManager& manager) : m_manager(manager), m_saved(manager.CompanyID()) {}
    ~TCompanyRestorer() { m_manager.SetCompanyID(m_saved); }

private:
    TParamManager& m_manager;
    QVariant m_saved;
};

} // namespace

TParamItem::TParamItem(TParamManager& manager) : m_manager(manager) {}

TParamItem::~TParamItem() = default;

QVariant TParamItem::GetValue() const
{
    // Held over both the company lookup and the read, so the temporary company of a
    // SetValueByCompany on another thread is not picked up here.
    QMutexLocker lock(&m_manager.Monitor());
    return ValueByCompany(m_manager.CompanyID());
}

QVariant TParamItem::ValueByCompany(const QVariant& companyId) const
{
    QMutexLocker lock(&m_manager.Monitor());
    if (m_encryption == TParamEncryption::peEncryptionOff)
        return DoGetValue(m_paramName, companyId);

    // The stores answer the plain default when nothing is stored, so only other values are
    // enciphered text.
    const QVariant stored = DoGetValue(EncodeText(m_paramName), companyId);
    // With a default of 10 and nothing stored, the store answers 10; that is not cipher text and
    // must not be deciphered. A deciphered value is returned as text, whatever type was written.
    if (!TParamValue::IsNull(stored) && !TParamValue::Equal(stored, m_defaultValue))
        return DecodeText(TParamValue::ToText(stored));
    // Nothing enciphered yet: an older client may have stored the value in the clear.
    const QVariant plain = DoGetValue(m_paramName, companyId);
    if (!TParamValue::IsNull(plain) && !TParamValue::Equal(plain, m_defaultValue))
        return plain;
    // Neither name gave anything but Null or the default, so the first answer stands.
    return stored;
}

void TParamItem::SetValue(const QVariant& value)
{
    QMutexLocker lock(&m_manager.Monitor());
    if (m_encryption == TParamEncryption::peEncryptionOff) {
        // Set before DoSetValue, because overrides may read the value through StoredValue().
        m_value = value;
        DoSetValue(m_paramName, m_value);
        return;
    }

    const QString name = EncodeText(m_paramName);
    QVariant enciphered;
    // Null is not enciphered: it reaches the store as Null under the enciphered name.
    if (!TParamValue::IsNull(value)) {
        const QString text = TParamValue::ToText(value);
        // The cipher works on Windows-1252 bytes, so "ação" passes while "日本" is refused. Both
        // checks come before m_value changes, so a refusal leaves the old value in place.
        if (!TWindows1252::CanEncode(text))
            RaiseNotStorable(u"o texto tem caracteres que não podem ser cifrados"_s);
        const QString cipherText = EncodeText(text);
        // The cipher can yield line breaks or zero bytes, which no store keeps intact.
        if (breaksAStore(cipherText))
            RaiseNotStorable(u"o texto cifrado teria caracteres que não podem ser gravados"_s);
        enciphered = cipherText;
    }
    m_value = enciphered;
    DoSetValue(name, m_value);
    // Done last, so a failed write keeps the plain value. Left behind, the plain value would come
    // back after writing Null, since ValueByCompany falls back to the plain name.
    DoClearValue(m_paramName);
}

void TParamItem::SetValueByCompany(const QVariant& companyId, const QVariant& value)
{
    QMutexLocker lock(&m_manager.Monitor());
    // Declared after the lock and so destroyed before it: the saved company is back before another
    // thread can take the monitor.
    TCompanyRestorer restorer(m_manager);
    m_manager.SetCompanyID(companyId);
    SetValue(value);
}

// Encrypted values come back as text, so these conversions must also accept the text that ToText
// produced on writing.
int TParamItem::AsInteger() const { return TParamValue::ToInteger(GetValue()); }
void TParamItem::SetAsInteger(int value) { SetValue(QVariant(value)); }
bool TParamItem::AsBoolean() const { return TParamValue::ToBoolean(GetValue()); }
void TParamItem::SetAsBoolean(bool value) { SetValue(QVariant(value)); }
QString TParamItem::AsString() const { return TParamValue::ToText(GetValue()); }
void TParamItem::SetAsString(const QString& value) { SetValue(QVariant(value)); }
double TParamItem::AsFloat() const { return TParamValue::ToFloat(GetValue()); }
QDateTime TParamItem::AsDateTime() const { return TParamValue::ToDateTime(GetValue()); }
void TParamItem::SetAsDateTime(const QDateTime& value) { SetValue(QVariant(value)); }

QString TParamItem::BlobAsString() const
{
    QMutexLocker lock(&m_manager.Monitor());
    return DoGetBlobAsString(m_manager.CompanyID());
}

void TParamItem::SetBlobAsString(const QString& text)
{
    QMutexLocker lock(&m_manager.Monitor());
    DoSetBlobAsString(m_manager.CompanyID(), text);
}

QString TParamItem::BlobAsStringByCompany(const QVariant& companyId) const
{
    QMutexLocker lock(&m_manager.Monitor());
    return DoGetBlobAsString(companyId);
}

void TParamItem::SetBlobAsStringByCompany(const QVariant& companyId, const QVariant& value)
{
    QMutexLocker lock(&m_manager.Monitor());
    DoSetBlobAsString(companyId, TParamValue::ToText(value));
}

// The session store keeps no blobs: these do nothing and reading gives an empty string.
void TParamItem::SaveToStream(QIODevice&) {}
void TParamItem::LoadFromStream(QIODevice&) {}
void TParamItem::SetBlobNull() {}

QString TParamItem::DoGetBlobAsString(const QVariant&) const { return {}; }

QVariant TParamItem::DoGetValue(const QString&, const QVariant&) const
{
    // Writing Null therefore returns a session setting to its default.
    return TParamValue::IsNull(m_value) ? m_defaultValue : m_value;
}

// Nothing to do here: SetValue has already put the value into m_value.
void TParamItem::DoSetValue(const QString&, const QVariant&) {}
void TParamItem::DoSetBlobAsString(const QVariant&, const QString&) {}
void TParamItem::DoClearValue(const QString&) {}

void TParamItem::RaiseNotStorable(const QString& reason) const
{
    // The reason never quotes the value: encrypted settings hold secrets.
    if (m_encryption == TParamEncryption::peEncryptionOn)
        throw EValidationError(u"O valor do parâmetro \"%1\" não pode ser gravado cifrado: %2.|Escolha outro valor."_s
                                   .arg(m_paramName, reason));
    throw EValidationError(u"O valor do parâmetro \"%1\" não pode ser gravado: %2."_s.arg(m_paramName, reason));
}

QString TParamItem::EncodeText(const QString& text) const
{
    // The cipher's bytes are carried as Windows-1252 characters to fit a QString. Names pass
    // through here too, so the cipher must give the same output for the same input, or a stored
    // setting could not be found again.
    return TWindows1252::ToUnicode(m_manager.Cipher()->EncodeString(TWindows1252::FromUnicode(text)));
}

QString TParamItem::DecodeText(const QString& text) const
{
    bool ok = false;
    const QByteArray bytes = TWindows1252::FromUnicode(text, &ok);
    // A character outside the code page cannot have come from EncodeText, so this raises instead
    // of deciphering altered bytes.
    if (!ok)
        throw EConvertError(u"O valor cifrado do parâmetro \"%1\" está corrompido."_s.arg(m_paramName));
    return TWindows1252::ToUnicode(m_manager.Cipher()->DecodeString(bytes));
}
