// Pictures of "Contas e Cartões" and of the current-account editor, over accounts filled in
// memory and a connection that answers the banks.
#include "ConexaoTelaDireitos.h"
#include "ScreenshotRegistry.h"

#include "billing/ui/FormContaCon.h"
#include "billing/ui/FormContaCorrente.h"
#include "data/AppRegistry.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "finance/ContaDataClient.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/ContaPorEmpresaDataClient.h"
#include "finance/ContaPorUsuarioDataClient.h"
#include "platform/DataPacket.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

namespace {

// Answers the banks and the account's companies; everything else goes to the connection it
// replaced (or the pictures' own).
class TConexaoTelaBancos : public TConexaoTelaDireitos
{
public:
    explicit TConexaoTelaBancos(std::shared_ptr<IClientConnection> anterior) : FAnterior(std::move(anterior)) {}

    int ApplyCDS(const QList<IApplyDataSet*>& DataSets, int MaxErrors) override
    {
        return FAnterior ? FAnterior->ApplyCDS(DataSets, MaxErrors) : 0;
    }
    void RowRequest(const QString& ProviderName, const QByteArray& Row, int RequestType, const QString& Campos,
                    QByteArray& Data) override
    {
        if (FAnterior)
            FAnterior->RowRequest(ProviderName, Row, RequestType, Campos, Data);
    }
    void GetRecords(const QString& ProviderName, int PacketRecords, int& RecordCount, int Options,
                    const QString& CommandText, const QVariantList& Params, const QString& Campos,
                    QByteArray& Data) override
    {
        const bool bancos = ProviderName.compare(u"dspBanco"_s, Qt::CaseInsensitive) == 0;
        const bool empresas = ProviderName.compare(u"dspContaPorEmpresa"_s, Qt::CaseInsensitive) == 0;
        if (!bancos && !empresas) {
            if (FAnterior) {
                FAnterior->GetRecords(ProviderName, PacketRecords, RecordCount, Options, CommandText, Params, Campos,
                                      Data);
                return;
            }
            TConexaoTelaDireitos::GetRecords(ProviderName, PacketRecords, RecordCount, Options, CommandText, Params,
                                             Campos, Data);
            return;
        }
        TDataPacket p;
        auto campos = [&p](std::initializer_list<std::pair<const char*, int>> lista) {
            for (const auto& [nome, tamanho] : lista) {
                TPacketField f;
                f.name = QLatin1String(nome);
                f.dataType = TFieldType::ftString;
                f.size = tamanho;
                p.fields.push_back(f);
            }
        };
        if (bancos) {
            campos({{"BANCO_ID", 36}, {"NUMERO", 5}, {"NOME", 60}});
            p.rows.push_back({u"b1"_s, u"001"_s, u"Banco do Brasil S.A."_s});
            p.rows.push_back({u"b2"_s, u"104"_s, u"Caixa Econômica Federal"_s});
            p.rows.push_back({u"b3"_s, u"341"_s, u"Itaú Unibanco S.A."_s});
        } else {
            campos({{"EMPRESA_ID", 36}, {"CONTA_ID", 36}, {"DISPONIVEL", 1}, {"NOME", 100}});
            p.rows.push_back({u"e1"_s, u"c2"_s, u"1"_s, u"Matriz"_s});
            p.rows.push_back({u"e2"_s, u"c2"_s, u"0"_s, u"Filial Praia"_s});
        }
        RecordCount = int(p.rows.size());
        Data = encodeDataPacket(p);
    }

private:
    std::shared_ptr<IClientConnection> FAnterior;
};

// The accounts of the pictures (id, name, kind, bank).
void preencherContas(TDmConta& c)
{
    if (!c.cdsBanco->Active())
        c.cdsBanco->Open();
    c.cdsConta->OpenEmpty();
    const struct { const char16_t *id, *descricao, *tipo, *banco; } contas[] = {
        {u"c1", u"Banco do Brasil Matriz", u"CCO", u"b1"},
        {u"c2", u"Caixa Econômica Filial", u"CCO", u"b2"},
        {u"c3", u"Caixa Matriz", u"CCA", nullptr},
        {u"c4", u"Cheques Matriz", u"CHQ", nullptr},
    };
    for (const auto& x : contas) {
        c.cdsConta->Append();
        c.CONTA_ID->setAsString(QString::fromUtf16(x.id));
        c.DESCRICAO->setAsString(QString::fromUtf16(x.descricao));
        c.TIPO->setAsString(QString::fromUtf16(x.tipo));
        c.ATIVA->setAsString(u"1"_s);
        if (x.banco) {
            c.BANCO_ID->setAsString(QString::fromUtf16(x.banco));
            c.AGENCIA->setAsString(u"0612"_s);
            c.NUMERO->setAsString(u"00012345"_s);
            c.DIGITO->setAsString(u"6"_s);
            c.OPERACAO_CAIXA->setAsString(u"003"_s);
        }
        c.cdsConta->Post();
    }
    c.cdsConta->MergeChangeLog();
}

class TFormContaConTela : public TFormContaCon
{
public:
    void AbrirConsulta() override {}
};

class TFormContaCorrenteTela : public TFormContaCorrente
{
public:
    void Iniciar() { IniciarEdicao(); }
};

// The banks' connection stays: the editor fetches the account's companies once shown, and it
// answers every other provider as the pictures' own.
void usarConexaoBancos()
{
    TAppRegistry& registro = TAppRegistry::Instance();
    std::shared_ptr<IClientConnection> atual = registro.TryGet<IClientConnection>();
    if (!std::dynamic_pointer_cast<TConexaoTelaBancos>(atual))
        registro.Add<IClientConnection>(std::make_shared<TConexaoTelaBancos>(atual), true);
    TLookup& lookup = GetLookup();
    if (!lookup.ClassesRegistradas().contains(&TDmConta::staticMetaObject)) {
        lookup.Registrar<TDmContaPorUsuarioClient>();
        lookup.Registrar<TDmContaPorEmpresaClient>();
        lookup.Registrar<TDmContaCobrancaClient>();
        lookup.Registrar<TDmConta>();
    }
}

} // namespace

ZINVO_SCREENSHOT(ListaContas, "contas-lista")
{
    usarConexaoBancos();
    auto f = std::make_unique<TFormContaConTela>();
    auto* dm = TCustomDM::Criar<TDmConta>(f.get());
    f->SetStoreGrid(false);
    f->SetDataModule(dm);
    preencherContas(*dm);
    f->resize(900, 420);
    return f;
}

ZINVO_SCREENSHOT(EditorContaCorrente, "conta-corrente")
{
    usarConexaoBancos();
    auto f = std::make_unique<TFormContaCorrenteTela>();
    auto* dm = TCustomDM::Criar<TDmConta>(f.get());
    preencherContas(*dm);
    dm->cdsConta->Locate(u"CONTA_ID"_s, u"c2"_s, 0);
    dm->cdsConta->Edit();
    dm->PROXIMO_BOLETO->setAsInteger(1542);
    dm->cdsConta->Post();
    dm->cdsConta->MergeChangeLog();
    f->SetDataModule(dm);
    f->Iniciar();
    return f;
}
