/*
 * Holds the stateless helpers shared by the invoice code: status texts, item descriptions built
 * from a template, and settings read through the parameter manager. Settings are read again at
 * each call, so a changed value takes effect at the next one.
 */
#include "invoices/NotaFiscalUtils.h"

#include "data/ParamManager.h"
#include "data/ValidationError.h"

using namespace Qt::StringLiterals;

QString TNotaFiscalUtils::DescricaoSituacao(const QString& Valor)
{
    // A linear search in the table: "ar" matches "AR" and gives "Aguardando retorno da emissão".
    for (const TSituacaoNotaFiscal& s : SituacoesNotaFiscal)
        if (Valor.compare(QLatin1String(s.Codigo), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(s.Texto);
    return {};
}

QString TNotaFiscalUtils::DescricaoItem(const QString& DescricaoProduto, const QString& ReciboCVC,
                                        const QString& DescricaoPacote, const QString& Passageiros,
                                        const QString& Periodo, const QString& NumeroVenda, const QString& ValorTotal)
{
    // Reads the template setting at each call; a loop over many items should read it once and use
    // the other overload.
    return DescricaoItem(ModeloDescricaoItem(), DescricaoProduto, ReciboCVC, DescricaoPacote, Passageiros, Periodo,
                         NumeroVenda, ValorTotal);
}

QString TNotaFiscalUtils::ModeloDescricaoItem()
{
    return GetParamManager()
        .ValorOuPadrao(u"DescricaoItemNF"_s, u"Prestação de serviço de intermediação de venda de {PRODUTO}"_s)
        .toString()
        .trimmed();
}

QString TNotaFiscalUtils::DescricaoItem(const QString& Modelo, const QString& DescricaoProduto,
                                        const QString& ReciboCVC, const QString& DescricaoPacote,
                                        const QString& Passageiros, const QString& Periodo,
                                        const QString& NumeroVenda, const QString& ValorTotal)
{
    QString texto = Modelo;
    // Most texts hold one tag or none: the others are not searched for.
    if (!texto.contains(u'{'))
        return texto;
    // The table points to the caller's strings instead of copying them, which is enough because it
    // lives only during this call.
    const std::pair<QString, const QString*> tags[] = {
        {u"{PRODUTO}"_s, &DescricaoProduto}, {u"{DOCUMENTO}"_s, &ReciboCVC},   {u"{PACOTE}"_s, &DescricaoPacote},
        {u"{PASSAGEIROS}"_s, &Passageiros},  {u"{PERIODO}"_s, &Periodo},       {u"{NUMERO_VENDA}"_s, &NumeroVenda},
        {u"{VALOR_TOTAL}"_s, &ValorTotal},
    };
    // With the default template and the product "Hotel", "{PRODUTO}" gives "Prestação de serviço
    // de intermediação de venda de Hotel". A tag missing from the table stays in the text as
    // written.
    for (const auto& [tag, valor] : tags)
        texto.replace(tag, *valor, Qt::CaseInsensitive);
    return texto;
}

void TNotaFiscalUtils::ValidarENotasConfigurada()
{
    const TParamManager& p = GetParamManager();
    // With the gateway off, which is also the default, the company id is not required.
    if (!p.ValorOuPadrao(u"NFEEnotas"_s, false).toBool())
        return;
    // An id made only of spaces counts as missing.
    if (p.ValorOuPadrao(u"EnotasEmpresaId"_s, QString()).toString().trimmed().isEmpty())
        throw EValidationError(u"É necessário realizar as configurações da Nota Fiscal Eletrônica."_s);
}

Currency TNotaFiscalUtils::ParametroValor(const char* Nome)
{
    const QVariant v = GetParamManager().ValorOuPadrao(QString::fromLatin1(Nome), 0);
    // A value already held as Currency is returned directly, without the detour through text.
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>();
    // The decimal comma becomes a point before parsing: " 2,5 " is read as 2.5.
    return Currency::parse(v.toString().trimmed().replace(u',', u'.')).value_or(Currency());
}
