/*
 * Passes the reads and writes of one setting to the shared TCustomDataSetParams, handing itself
 * over so that the store can tell which setting is meant. Plain values go through LerValor and
 * GravarValor, the latter after a length check; blobs travel as bytes through LerDados and
 * GravarDados, with text held as UTF-8. The stream methods and SetBlobNull lock the manager's
 * monitor and use its current company, while the Do... methods take no lock here.
 */
#include "data/DataSetParamItem.h"

#include "data/CustomDataSetParams.h"
#include "data/ParamManager.h"
#include "data/ParamValue.h"
#include "data/ValidationError.h"

#include <QIODevice>
#include <QMutexLocker>

using namespace Qt::StringLiterals;

QVariant TDataSetParamItem::DoGetValue(const QString& name, const QVariant& companyId) const
{
    return m_dataSetParams.LerValor(*this, name, companyId);
}

void TDataSetParamItem::DoSetValue(const QString& name, const QVariant& value)
{
    // The limit is inclusive and counts UTF-16 units of the text form: with a limit of 250, 250
    // pass and 251 raise before GravarValor is reached.
    const int tamanho = m_dataSetParams.TamanhoValor();
    // A user can type such a value: the message says which setting and how much it takes.
    if (TParamValue::ToText(value).size() > tamanho)
        throw EValidationError(u"O valor excede o tamanho permitido|O parâmetro \"%1\" guarda até %2 caracteres%3."_s
                                   .arg(ParamName())
                                   .arg(tamanho)
                                   .arg(Encryption() == TParamEncryption::peEncryptionOn ? u" depois de cifrado"_s
                                                                                         : QString()));
    m_dataSetParams.GravarValor(*this, name, value);
}

void TDataSetParamItem::DoClearValue(const QString& name) { m_dataSetParams.LimparValor(*this, name); }

QString TDataSetParamItem::DoGetBlobAsString(const QVariant& companyId) const
{
    Q_ASSERT_X(Encryption() == TParamEncryption::peEncryptionOff, "TDataSetParamItem", "blobs are never enciphered");
    QByteArray dados;
    // False falls back to the default value's text; a blob that is present but empty gives an
    // empty string instead.
    if (!m_dataSetParams.LerDados(*this, companyId, dados))
        return TParamValue::ToText(DefaultValue());
    return QString::fromUtf8(dados);
}

void TDataSetParamItem::DoSetBlobAsString(const QVariant& companyId, const QString& text)
{
    m_dataSetParams.GravarDados(*this, companyId, text.toUtf8());
}

void TDataSetParamItem::SaveToStream(QIODevice& stream)
{
    // Held over both the company lookup and the row access, so no other holder of the monitor
    // comes between them.
    QMutexLocker lock(&ParamManager().Monitor());
    QByteArray dados;
    if (m_dataSetParams.LerDados(*this, ParamManager().CompanyID(), dados))
        stream.write(dados);
}

void TDataSetParamItem::LoadFromStream(QIODevice& stream)
{
    QMutexLocker lock(&ParamManager().Monitor());
    // Reads from the stream's current position. An empty stream stores an empty array, which
    // differs from the nullopt SetBlobNull passes.
    m_dataSetParams.GravarDados(*this, ParamManager().CompanyID(), stream.readAll());
}

void TDataSetParamItem::SetBlobNull()
{
    QMutexLocker lock(&ParamManager().Monitor());
    m_dataSetParams.GravarDados(*this, ParamManager().CompanyID(), std::nullopt);
}
