// Pictures of the currency editor and of "Atualizar Câmbios", whose currencies come from a
// connection that answers them (one without a rate yet).
#include "ConexaoTelaDireitos.h"
#include "ScreenshotRegistry.h"

#include "billing/ui/FormAtualizarCambio.h"
#include "billing/ui/FormMoedaMan.h"
#include "data/AppRegistry.h"
#include "data/QueryDataSet.h"
#include "finance/MoedaDataClient.h"
#include "platform/DataPacket.h"
#include "platform/Field.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

// Feeds the currency screens without a server. This connection answers the currency provider with
// a packet built in memory and passes other requests to its base class. AtualizarCambios puts it
// in the application registry while its form is built and then restores the earlier connection.
// EditorMoeda needs no connection, as it fills its own data module before the edit starts.
class TConexaoTelaMoedas : public TConexaoTelaDireitos
{
public:
    void GetRecords(const QString& ProviderName, int PacketRecords, int& RecordCount, int Options,
                    const QString& CommandText, const QVariantList& Params, const QString& Campos,
                    QByteArray& Data) override
    {
        // The provider name is compared without regard to case. Any other provider goes to the
        // base class with its arguments unchanged.
        if (ProviderName.compare(u"dspMoeda"_s, Qt::CaseInsensitive) != 0) {
            TConexaoTelaDireitos::GetRecords(ProviderName, PacketRecords, RecordCount, Options, CommandText, Params,
                                             Campos, Data);
            return;
        }
        TDataPacket p;
        auto campo = [&p](const char* nome, TFieldType tipo, int tamanho = 0) {
            TPacketField f;
            f.name = QLatin1String(nome);
            f.dataType = tipo;
            f.size = tamanho;
            // Decimal fields need a precision and a scale besides the type: 18 digits in all with
            // 6 after the point leaves 12 before it.
            if (tipo == TFieldType::ftFMTBcd) {
                f.precision = 18;
                f.scale = 6;
            }
            p.fields.push_back(f);
        };
        // The order of these calls is the order of the values in each row below, so a new field
        // needs a value at the same place in all the rows.
        campo("CODIGO", TFieldType::ftFixedChar, 3);
        campo("DESCRICAO", TFieldType::ftString, 100);
        campo("SIMBOLO", TFieldType::ftString, 5);
        campo("ATIVA", TFieldType::ftFixedChar, 1);
        campo("DATA_CAMBIO", TFieldType::ftDateTime);
        campo("VALOR_CAMBIO", TFieldType::ftFMTBcd);
        const QDateTime quando(QDate(2026, 3, 2), QTime(9, 15, 30));
        // The rate is passed as text with six decimals, matching the scale of the field.
        p.rows.push_back({u"USD"_s, u"Dólar americano"_s, u"US$"_s, u"1"_s, quando, u"5.432100"_s});
        // One hour earlier than the dollar, 08:15:30, so the two rates show different times.
        p.rows.push_back({u"EUR"_s, u"Euro"_s, u"€"_s, u"1"_s, quando.addSecs(-3600), u"5.987650"_s});
        // Empty QVariants make the date and the rate null, which is how a currency without a rate
        // arrives.
        p.rows.push_back({u"GBP"_s, u"Libra esterlina"_s, u"£"_s, u"1"_s, QVariant(), QVariant()});
        RecordCount = int(p.rows.size());
        Data = encodeDataPacket(p);
    }
};

// The editor as EditarRegistro opens it, without the modal loop.
class TFormMoedaManTela : public TFormMoedaMan
{
public:
    // Gives the picture a public way to start the edit.
    void Iniciar() { IniciarEdicao(); }
};

} // namespace

ZINVO_SCREENSHOT(AtualizarCambios, "atualizar-cambios")
{
    TAppRegistry& registro = TAppRegistry::Instance();
    // Kept so that it can be put back; it is null when no connection was registered.
    const std::shared_ptr<IClientConnection> anterior = registro.TryGet<IClientConnection>();
    registro.Add<IClientConnection>(std::make_shared<TConexaoTelaMoedas>(), true);
    // The form must be created between the two Add calls, while the registry hands out the sample
    // connection.
    auto form = std::make_unique<TFormAtualizarCambio>();
    if (anterior)
        registro.Add<IClientConnection>(anterior, true);
    return form;
}

ZINVO_SCREENSHOT(EditorMoeda, "moeda")
{
    auto form = std::make_unique<TFormMoedaManTela>();
    auto* dm = new TDmMoedaClient(form.get());
    // Called by hand because the object comes from plain new. It has to run before the data set
    // and its fields are used.
    dm->AfterConstruction();
    dm->cdsMoeda->OpenEmpty();
    dm->cdsMoeda->Append();
    dm->CODIGO->setAsString(u"USD"_s);
    dm->DESCRICAO->setAsString(u"Dólar americano"_s);
    dm->SIMBOLO->setAsString(u"US$"_s);
    dm->ATIVA->setAsString(u"1"_s);
    dm->cdsMoeda->Post();
    // The row becomes base data, so the editor opens on an existing currency and not on a pending
    // insert.
    dm->cdsMoeda->MergeChangeLog();
    form->SetDataModule(dm);
    // Comes last: the edit starts on the record of the data module set just above.
    form->Iniciar();
    return form;
}
