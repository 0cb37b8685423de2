// Pictures of the lookup frame: a city chosen in a small host form, the "..." menu opened; the
// city list filled in memory.
#include "CidadeTeste.h"
#include "Flutuantes.h"
#include "ScreenshotRegistry.h"

#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "forms/DataSource.h"
#include "forms/ui/DataBinding.h"
#include "forms/ui/LookupComboBox.h"
#include "platform/ClientDataSet.h"
#include "platform/Field.h"
#include "registers/CidadeDataClient.h"
#include "registers/ui/CidadeModule.h"
#include "registers/ui/FrameLookupV2.h"

#include <QFormLayout>
#include <QLabel>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Six cities are built in memory and registered as a lookup, then a host widget shows the lookup
// frame on a one-record dataset that points at one of them. The value travels from the dataset
// through the data source and the binding to the frame's combo. The lookup is registered before
// the module and the frame are created, so the list is there when they need it. The menu is placed
// only after display, because its position is worked out from the button's place in the window.
void registrarCidadesTelaLookup()
{
    RegistrarPermissoesCidade();
    auto cidades = std::make_unique<TDmCidadeClient>();
    cidades->AfterConstruction();
    cidades->cdsCidade->OpenEmpty();
    const struct { const char* nome; const char* uf; const char* pais; } lista[] = {
        {"Campinas", "SP", "Brasil"},  {"Curitiba", "PR", "Brasil"}, {"Florianópolis", "SC", "Brasil"},
        {"Orlando", "FL", "Estados Unidos"}, {"Recife", "PE", "Brasil"}, {"Salvador", "BA", "Brasil"},
    };
    int n = 0;
    for (const auto& c : lista) {
        cidades->cdsCidade->Append();
        // The counter is padded to 12 decimal digits, so the second city, Curitiba, gets the ID
        // ending in 000000000002. The host record holds that same ID, so reordering the list
        // changes the city it points at.
        cidades->CIDADE_ID->setAsString(u"00000000-0000-4000-8000-%1"_s.arg(++n, 12, 10, QLatin1Char('0')));
        cidades->NOME->setAsString(QString::fromUtf8(c.nome));
        cidades->UF->setAsString(QString::fromUtf8(c.uf));
        cidades->PAIS->setAsString(QString::fromUtf8(c.pais));
        cidades->cdsCidade->Post();
    }
    // Folds the appended rows into the base data, so they no longer count as pending inserts.
    cidades->cdsCidade->MergeChangeLog();
    GetLookup().Registrar(std::move(cidades));
}

// A host form holding the record, its module and the frame.
class TTelaFrameLookup : public QWidget
{
public:
    TTelaFrameLookup()
    {
        setWindowTitle(u"Endereço"_s);
        registrarCidadesTelaLookup();
        modulo = TModule::Criar<TCidadeModule>();
        registro.FieldDefs().Add(u"CIDADE_ID"_s, TFieldType::ftFixedChar, 36);
        registro.CreateDataSet();
        registro.Append();
        registro.FieldByName(u"CIDADE_ID"_s).setAsString(u"00000000-0000-4000-8000-000000000002"_s);
        fonte.SetDataSet(&registro);
        auto* layout = new QFormLayout(this);
        Frame = new TFrameLookupV2(this);
        new TDataBinding(Frame->Combo, &fonte, u"CIDADE_ID"_s);
        Frame->SetEntityModule(modulo.get());
        layout->addRow(u"Cidade:"_s, Frame);
        resize(360, 150);
    }
    // The frame has to go first: the members are destroyed after this body but before QWidget
    // deletes its children, so a frame left to Qt would outlive the dataset, source and module it
    // uses.
    ~TTelaFrameLookup() override { delete Frame; }

    TClientDataSet registro;
    TDataSource fonte;
    std::unique_ptr<TCidadeModule> modulo;
    TFrameLookupV2* Frame = nullptr;
};

} // namespace

ZINVO_SCREENSHOT(FrameLookupMenu, "frame-lookup-menu")
{
    auto tela = std::make_unique<TTelaFrameLookup>();
    DepoisDeExibir(tela.get(), [t = tela.get()] {
        QToolButton* botao = t->Frame->ButtonAcoes;
        // The point is the button's bottom left corner, mapped into the host's coordinates, so the
        // menu hangs just below the button.
        FixarMenuAberto(t, t->Frame->PopupMenu, botao->mapTo(t, QPoint(0, botao->height())));
    });
    return tela;
}
