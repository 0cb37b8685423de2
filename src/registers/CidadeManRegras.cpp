/*
 * Applies the country's rules to the city being edited: PaisAlterado narrows the states and
 * chooses what is shown, ValidarEntradas demands a Brazilian city's state, and AntesDeGravar drops
 * a state the user emptied.
 */
#include "registers/CidadeManRegras.h"

#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "registers/CidadeDataClient.h"
#include "registers/EstadoDataClient.h"
#include "registers/PaisDataClient.h"

using namespace Qt::StringLiterals;

TCidadeManRegras::TCidadeManRegras(TDmCidadeClient& Cidade, TDmEstadoClient& Estados) : FCidade(Cidade), FEstados(Estados) {}

QString TCidadeManRegras::Caption() { return u"Cidade"_s; }

QString TCidadeManRegras::Nota()
{
    return u"Informe o estado após o nome da cidade, separado por vírgula. Exemplo: Miami, FL."_s;
}

bool TCidadeManRegras::Brasil() const { return FCidade.PAIS_ID->AsString() == TDmPaisClient::BrasilID(); }

TVisibilidadeCidade TCidadeManRegras::PaisAlterado()
{
    // With no country chosen or the states closed, the previous filter stays in place.
    if (!FCidade.PAIS_ID->IsNull() && FEstados.cdsEstado->Active())
        FEstados.cdsEstado->SetFilter(FEstados.PAIS_ID, fcEqual, FCidade.PAIS_ID->AsString());
    TVisibilidadeCidade v;
    v.EstadoECodigos = Brasil();
    v.Nota = !v.EstadoECodigos;
    return v;
}

void TCidadeManRegras::ValidarEntradas() const
{
    if (Brasil() && FCidade.ESTADO_ID->AsString().trimmed().isEmpty())
        throw EValidationError(u"Selecione o Estado."_s);
}

void TCidadeManRegras::AntesDeGravar(bool EstadoSemTexto)
{
    if (!EstadoSemTexto || FCidade.ESTADO_ID->IsNull())
        return;
    TDataSet& ds = *FCidade.cdsCidade;
    // A field can be cleared only while editing; a row already in edit or insert is left in that
    // state.
    if (ds.State() == TDataSetState::dsBrowse)
        ds.Edit();
    FCidade.ESTADO_ID->Clear();
}
