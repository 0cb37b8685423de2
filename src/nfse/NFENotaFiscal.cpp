/*
 * Holds the invoices of an operation with their items and errors, and fills the tax burden text
 * from a template. An error added to a list is copied to each of its notes, and a note counts as
 * valid only while it has none. The stored template is never changed: tags are replaced on each
 * read, so later changes to percentages or values show up in the next one.
 */
#include "nfse/NFENotaFiscal.h"

using namespace Qt::StringLiterals;

namespace {

// Same order as the array valores in SubstituirTagsTributos, which pairs tag and value by
// position; change both together.
const QString TagsTributos[] = {u"{PERCENTUAL_MUNICIPAL}"_s, u"{VALOR_MUNICIPAL}"_s, u"{PERCENTUAL_ESTADUAL}"_s,
                                u"{VALOR_ESTADUAL}"_s,       u"{PERCENTUAL_FEDERAL}"_s, u"{VALOR_FEDERAL}"_s};

QString nfePercentual(Currency v) { return v.toString(2, u',', u'.') + u'%'; }

// The sign goes before the currency symbol, so -1234.56 gives "-R$ 1.234,56".
QString nfeDinheiro(Currency v)
{
    const QString numero = v.abs().toString(2, u',', u'.');
    return v.sign() < 0 ? u"-R$ "_s + numero : u"R$ "_s + numero;
}

} // namespace

TNFENotaFiscalItem& TNFENotaFiscal::AdicionarItem()
{
    // Each item has its own allocation, so the returned reference survives later growth of the
    // vector.
    FItems.push_back(std::make_unique<TNFENotaFiscalItem>());
    return *FItems.back();
}

void TNFENotaFiscal::AdicionarErro(const QString& Erro)
{
    if (!Erro.trimmed().isEmpty())
        FErros << Erro;
}

QString TNFENotaFiscal::TextoValorAproxTributos() const
{
    if (!TNFENotaFiscalUtils::PossuiTagsTributos(FTextoValorAproxTributos))
        return FTextoValorAproxTributos;
    // Only the percentages decide: values filled in beside three zero percentages still give an
    // empty text.
    if (PercentualAproxTributoMunicipal.isZero() && PercentualAproxTributoEstadual.isZero() &&
        PercentualAproxTributoFederal.isZero())
        return {};
    return TNFENotaFiscalUtils::SubstituirTagsTributos(FTextoValorAproxTributos, PercentualAproxTributoMunicipal,
                                                       ValorAproxTributoMunicipal, PercentualAproxTributoEstadual,
                                                       ValorAproxTributoEstadual, PercentualAproxTributoFederal,
                                                       ValorAproxTributoFederal);
}

TListaNotasFiscais::~TListaNotasFiscais()
{
    // A view leaves its notes alone, so the owning list must outlive it.
    if (FDono)
        for (TNFENotaFiscal* nf : FItens)
            delete nf;
}

TNFENotaFiscal* TListaNotasFiscais::Add()
{
    auto* nf = new TNFENotaFiscal;
    FItens.push_back(nf);
    return nf;
}

void TListaNotasFiscais::Adicionar(TNFENotaFiscal* NF) { FItens.push_back(NF); }

void TListaNotasFiscais::AdicionarErro(const QString& MensagemErro)
{
    if (MensagemErro.trimmed().isEmpty())
        return;
    for (TNFENotaFiscal* nf : FItens)
        nf->AdicionarErro(MensagemErro);
}

bool TNFENotaFiscalUtils::PossuiTagsTributos(const QString& Texto)
{
    for (const QString& tag : TagsTributos)
        if (Texto.contains(tag, Qt::CaseInsensitive))
            return true;
    return false;
}

QString TNFENotaFiscalUtils::SubstituirTagsTributos(const QString& Texto, Currency PercentualMunicipal,
                                                    Currency ValorMunicipal, Currency PercentualEstadual,
                                                    Currency ValorEstadual, Currency PercentualFederal,
                                                    Currency ValorFederal)
{
    const QString valores[] = {nfePercentual(PercentualMunicipal), nfeDinheiro(ValorMunicipal),
                               nfePercentual(PercentualEstadual),  nfeDinheiro(ValorEstadual),
                               nfePercentual(PercentualFederal),   nfeDinheiro(ValorFederal)};
    QString r = Texto;
    // Every occurrence is replaced, and an inserted value contains no tag, so a later pass cannot
    // alter it.
    for (int i = 0; i < 6; ++i)
        r.replace(TagsTributos[i], valores[i], Qt::CaseInsensitive);
    return r;
}
