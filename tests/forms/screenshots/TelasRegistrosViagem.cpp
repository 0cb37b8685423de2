// Pictures of the travel registers as their catalogue modules open them: the generic register
// list over the airports and over the cabins.
#include "ScreenshotRegistry.h"

#include "data/QueryDataSet.h"
#include "forms/ui/BaseConsultaCadastro.h"
#include "platform/Field.h"
#include "sales/DmAeroporto.h"
#include "sales/DmCabine.h"

#include <QDateTime>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The register list of a module, with its rows already in (no server behind the picture).
template<class TDm>
class TListaRegistroViagemTela : public TFormBaseConsultaCadastro
{
public:
    // The form holds its module in Dm, a unique_ptr, so the module lives as long as the form. The
    // dataset is opened empty here, which lets the caller append rows straight after construction
    // and then call concluir.
    TListaRegistroViagemTela(const QString& titulo, const QString& moduleID) : Dm(TCustomDM::Criar<TDm>())
    {
        setWindowTitle(titulo);
        SetStoreGrid(false);
        SetDocumentID(moduleID);
        Dm->DataSet()->OpenEmpty();
        // The window state is cleared before the resize because a maximized window would not keep
        // the fixed size.
        setWindowState(Qt::WindowNoState);
        resize(980, 440);
    }
    // Overridden to do nothing, so a call to open the query leaves the typed rows as they are.
    void AbrirConsulta() override {}
    // Call this once, after the last Post. It merges the appended rows so they no longer count as
    // pending inserts, goes back to the first row, and only then hands the module to the form,
    // which therefore receives a finished dataset.
    void concluir()
    {
        Dm->DataSet()->MergeChangeLog();
        Dm->DataSet()->First();
        SetDataModule(Dm.get());
    }

    std::unique_ptr<TDm> Dm;
};

} // namespace

ZINVO_SCREENSHOT(ListaAeroportos, "registros-venda-aeroportos")
{
    auto f = std::make_unique<TListaRegistroViagemTela<TDmAeroporto>>(u"Aeroportos"_s,
                                                                      QString::fromLatin1(TDmAeroporto::ModuleIDAeroporto));
    TDmAeroporto& dm = *f->Dm;
    // Each row holds IATA code, ICAO code, name and location, in the order in which the loop reads
    // l[0] to l[3]. A new column needs the array bound of 4 raised as well.
    const char16_t* linhas[][4] = {
        {u"BSB", u"SBBR", u"Aeroporto Internacional de Brasília", u"Brasília, DF, Brasil"},
        {u"CGH", u"SBSP", u"Aeroporto de Congonhas", u"São Paulo, SP, Brasil"},
        {u"FLN", u"SBFL", u"Aeroporto Internacional de Florianópolis", u"Florianópolis, SC, Brasil"},
        {u"GIG", u"SBGL", u"Aeroporto Internacional do Galeão", u"Rio de Janeiro, RJ, Brasil"},
        {u"GRU", u"SBGR", u"Aeroporto Internacional de Guarulhos", u"Guarulhos, SP, Brasil"},
        {u"LIS", u"LPPT", u"Aeroporto Humberto Delgado", u"Lisboa, Portugal"},
        {u"MCO", u"KMCO", u"Orlando International Airport", u"Orlando, FL, Estados Unidos"},
        {u"MIA", u"KMIA", u"Miami International Airport", u"Miami, FL, Estados Unidos"},
        {u"REC", u"SBRF", u"Aeroporto Internacional do Recife", u"Recife, PE, Brasil"},
        {u"SSA", u"SBSV", u"Aeroporto Internacional de Salvador", u"Salvador, BA, Brasil"},
    };
    // Every pass appends and posts one row, so the cursor ends on the last airport until concluir
    // moves it back.
    for (const auto& l : linhas) {
        dm.cdsAeroporto->Append();
        dm.CODIGO_IATA->setAsString(QString::fromUtf16(l[0]));
        dm.CODIGO_ICAO->setAsString(QString::fromUtf16(l[1]));
        dm.NOME->setAsString(QString::fromUtf16(l[2]));
        dm.LOCALIZACAO->setAsString(QString::fromUtf16(l[3]));
        dm.ATUALIZADO_EM->setAsDateTime(QDateTime(QDate(2026, 12, 1), QTime(9, 30)));
        dm.cdsAeroporto->Post();
    }
    f->concluir();
    return f;
}

ZINVO_SCREENSHOT(ListaCabines, "registros-venda-cabines")
{
    auto f = std::make_unique<TListaRegistroViagemTela<TDmCabine>>(u"Cabines"_s,
                                                                   QString::fromLatin1(TDmCabine::ModuleIDCabine));
    TDmCabine& dm = *f->Dm;
    // The names are char16_t literals, so fromUtf16 keeps accents such as the one in Suíte without
    // depending on a narrow encoding.
    for (const char16_t* nome : {u"Externa", u"Externa com Varanda", u"Interna", u"Suíte", u"Suíte Master", u"Varanda"}) {
        dm.cdsCabine->Append();
        dm.NOME->setAsString(QString::fromUtf16(nome));
        dm.ATUALIZADO_EM->setAsDateTime(QDateTime(QDate(2026, 12, 1), QTime(9, 30)));
        dm.cdsCabine->Post();
    }
    f->concluir();
    return f;
}
