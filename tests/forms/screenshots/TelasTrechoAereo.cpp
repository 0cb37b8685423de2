// The editor of an air segment, over a ticket's segment in memory and the airports register.
#include "ScreenshotRegistry.h"

#include "data/DataSetHelper.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "platform/Field.h"
#include "sales/DmAeroporto.h"
#include "sales/TrechoAereoDataClient.h"
#include "sales/ui/FormTrechoMan.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Fills an air segment editor from memory and returns it ready for its picture. The factory loads
// three airports into the shared lookup register, writes one posted GRU to LIS segment into the
// module the form owns, hands that dataset to the form and starts the edit last. The subclass is
// there to own the segment module and to make IniciarEdicao callable from outside.
class TFormTrechoManTela : public TFormTrechoMan
{
public:
    TFormTrechoManTela() : Trechos(TCustomDM::Criar<TDmTrechoAereoClient>()) {}
    void Iniciar() { IniciarEdicao(); }
    std::unique_ptr<TDmTrechoAereoClient> Trechos;
};

void registrarAeroportosTela()
{
    // The lookup register outlives one picture, so the flag lets the first call load the airports
    // and turns later calls into no-ops.
    static bool feito = false;
    if (feito)
        return;
    feito = true;
    auto a = std::unique_ptr<TDmAeroporto>(TCustomDM::Criar<TDmAeroporto>());
    a->cdsAeroporto->OpenEmpty();
    const char16_t* linhas[][3] = {
        {u"GRU", u"Aeroporto Internacional de Guarulhos", u"Guarulhos, SP, Brasil"},
        {u"LIS", u"Aeroporto Humberto Delgado", u"Lisboa, Portugal"},
        {u"MIA", u"Miami International Airport", u"Miami, FL, Estados Unidos"},
    };
    for (const auto& l : linhas) {
        a->cdsAeroporto->Append();
        a->CODIGO_IATA->setAsString(QString::fromUtf16(l[0]));
        a->NOME->setAsString(QString::fromUtf16(l[1]));
        a->LOCALIZACAO->setAsString(QString::fromUtf16(l[2]));
        TDataSetHelper::PostSemEventos(*a->cdsAeroporto);
    }
    a->cdsAeroporto->MergeChangeLog();
    // Ownership moves to the register here; the local pointer is empty afterwards, so the rows
    // must be complete before this line.
    GetLookup().Registrar(std::move(a));
}

} // namespace

ZINVO_SCREENSHOT(FormTrechoMan, "vendas-trecho-aereo")
{
    registrarAeroportosTela();
    auto f = std::make_unique<TFormTrechoManTela>();
    TDmTrechoAereoClient& t = *f->Trechos;
    t.cds->OpenEmpty();
    t.cds->Append();
    t.VENDAS_PRODUTOS_ID->setAsString(u"d0000000-0000-4000-8000-000000000001"_s);
    t.CODIGO_CIA_AEREA->setAsString(u"TP"_s);
    t.VOO_NUMERO->setAsInteger(82);
    t.CLASSE->setAsString(u"Y"_s);
    t.ORIGEM->setAsString(u"GRU"_s);
    t.DESTINO->setAsString(u"LIS"_s);
    t.SAIDA->setAsDateTime(QDateTime(QDate(2027, 3, 10), QTime(22, 5)));
    // An overnight flight: it leaves at 22:05 on the 10th and lands at 11:40 on the 11th, so the
    // two dates differ.
    t.CHEGADA->setAsDateTime(QDateTime(QDate(2027, 3, 11), QTime(11, 40)));
    TDataSetHelper::PostSemEventos(*t.cds);
    t.cds->MergeChangeLog();
    f->SetDataSet(t.cds);
    f->Iniciar();
    return f;
}
