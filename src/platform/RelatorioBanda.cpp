/*
 * Answers questions about a band's type and walks the tree of bands hanging from it. Both the
 * width test and the walk are recursive: the first climbs through Pai, the second descends through
 * the owned bands.
 */
#include "platform/RelatorioBanda.h"

using namespace Qt::StringLiterals;

bool TRelatorioBanda::LarguraTotal() const
{
    switch (m_tipo) {
    case TRelatorioTipoBanda::Titulo:
    case TRelatorioTipoBanda::Sumario:
    case TRelatorioTipoBanda::CabecalhoPagina:
    case TRelatorioTipoBanda::RodapePagina:
        return true;
    // A child band follows its parent: a child of a title's child is still full width. Without a
    // Pai it counts as a column band.
    case TRelatorioTipoBanda::Filha:
        return Pai && Pai->LarguraTotal();
    default:
        return false;
    }
}

QString TRelatorioBanda::NomeTipo(TRelatorioTipoBanda tipo)
{
    switch (tipo) {
    case TRelatorioTipoBanda::Titulo: return u"titulo"_s;
    case TRelatorioTipoBanda::Sumario: return u"sumario"_s;
    case TRelatorioTipoBanda::CabecalhoPagina: return u"cabecalhoPagina"_s;
    case TRelatorioTipoBanda::RodapePagina: return u"rodapePagina"_s;
    case TRelatorioTipoBanda::CabecalhoColuna: return u"cabecalhoColuna"_s;
    case TRelatorioTipoBanda::RodapeColuna: return u"rodapeColuna"_s;
    case TRelatorioTipoBanda::Dados: return u"dados"_s;
    case TRelatorioTipoBanda::CabecalhoDados: return u"cabecalho"_s;
    case TRelatorioTipoBanda::RodapeDados: return u"rodape"_s;
    case TRelatorioTipoBanda::CabecalhoGrupo: return u"cabecalhoGrupo"_s;
    case TRelatorioTipoBanda::RodapeGrupo: return u"rodapeGrupo"_s;
    case TRelatorioTipoBanda::Filha: return u"filha"_s;
    }
    return QString();
}

// Visits header, groups, details, footer and child in that order after the band itself. A group's
// footer is reached inside the group's own call, through its Rodape, so it comes before the
// details. The callback cannot stop the walk.
void TRelatorioBanda::ParaCada(const std::function<void(TRelatorioBanda&)>& f)
{
    f(*this);
    if (Cabecalho)
        Cabecalho->ParaCada(f);
    for (auto& g : Grupos)
        g->ParaCada(f);
    for (auto& d : Detalhes)
        d->ParaCada(f);
    if (Rodape)
        Rodape->ParaCada(f);
    if (Filha)
        Filha->ParaCada(f);
}
