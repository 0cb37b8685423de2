#include "data/DataSetParamItem.h"

#include "data/CustomDataSetParams.h"
#include "data/ParamManager.h"
#include "data/ParamValue.h"

#include <QIODevice>
#include <QMutexLocker>

using namespace Qt::StringLiterals;

QVariant TDataSetParamItem::DoGetValue(const QString& name, const QVariant& companyId) const
{
    return m_dataSetParams.LerValor(*this, name, companyId);
}

void TDataSetParamItem::DoSetValue(const QString& name, const QVariant& value)
{
    const int tamanho = m_dataSetParams.TamanhoValor();
    if (TParamValue::ToText(value).size() > tamanho)
        RaiseNotStorable(u"o valor excede o tamanho permitido (%1 caracteres)"_s.arg(tamanho));
    m_dataSetParams.GravarValor(*this, name, value);
}

void TDataSetParamItem::DoClearValue(const QString& name) { m_dataSetParams.LimparValor(*this, name); }

QString TDataSetParamItem::DoGetBlobAsString(const QVariant& companyId) const
{
    Q_ASSERT_X(Encryption() == TParamEncryption::peEncryptionOff, "TDataSetParamItem", "blobs are never enciphered");
    QByteArray dados;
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
    QMutexLocker lock(&ParamManager().Monitor());
    QByteArray dados;
    if (m_dataSetParams.LerDados(*this, ParamManager().CompanyID(), dados))
        stream.write(dados);
}

void TDataSetParamItem::LoadFromStream(QIODevice& stream)
{
    QMutexLocker lock(&ParamManager().Monitor());
    m_dataSetParams.GravarDados(*this, ParamManager().CompanyID(), stream.readAll());
}

void TDataSetParamItem::SetBlobNull()
{
    QMutexLocker lock(&ParamManager().Monitor());
    m_dataSetParams.GravarDados(*this, ParamManager().CompanyID(), std::nullopt);
}
