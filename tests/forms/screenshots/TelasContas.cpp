// Pictures of "Contas e Cartões", of the current-account editor with its billing accounts and of
// the billing-account editor of each back-end, over accounts filled in memory, a connection that
// answers the banks and a bank-billing catalogue of the pictures' own.
#include "ConexaoTelaDireitos.h"
#include "ScreenshotRegistry.h"

#include "billing/ui/FormContaCon.h"
#include "billing/ui/FormContaCorrente.h"
#include "billing/ui/FormContaCorrenteCobrancaMan.h"
#include "data/AppRegistry.h"
#include "forms/ui/ConfiguradorLookupComboBox.h"
#include "forms/ui/LookupComboBox.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "finance/ContaDataClient.h"
#include "finance/BancoDataClient.h"
#include "finance/ContaCobrancaDataClient.h"
#include "finance/DadosBancosIntf.h"
#include "finance/ContaPorEmpresaDataClient.h"
#include "finance/ContaPorUsuarioDataClient.h"
#include "platform/DataPacket.h"
#include "platform/Field.h"

#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// Answers the banks and the account's companies; everything else goes to the connection it
// replaced (or the pictures' own).
class TConexaoTelaBancos : public TConexaoTelaDireitos
{
public:
    // The previous connection may be null. It is kept as a shared pointer, so it lives on after
    // this object takes its place in the registry.
    explicit TConexaoTelaBancos(std::shared_ptr<IClientConnection> anterior) : FAnterior(std::move(anterior)) {}

    // With no previous connection nothing is applied and the result is 0.
    int ApplyCDS(const QList<IApplyDataSet*>& DataSets, int MaxErrors) override
    {
        return FAnterior ? FAnterior->ApplyCDS(DataSets, MaxErrors) : 0;
    }
    // With no previous connection Data is left as the caller passed it.
    void RowRequest(const QString& ProviderName, const QByteArray& Row, int RequestType, const QString& Campos,
                    QByteArray& Data) override
    {
        if (FAnterior)
            FAnterior->RowRequest(ProviderName, Row, RequestType, Campos, Data);
    }
    // Provider names are matched without regard to case. For the two providers answered here the
    // packet size, options, command, parameters and field list are ignored: each call builds the
    // whole packet again, three banks or two companies.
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
            // No earlier connection to ask, so the base class answers with its own data.
            TConexaoTelaDireitos::GetRecords(ProviderName, PacketRecords, RecordCount, Options, CommandText, Params,
                                             Campos, Data);
            return;
        }
        TDataPacket p;
        // Adds text columns to the packet in the order listed. The row values below carry no
        // names, so they must follow that same order.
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
            // The ids b1 and b2 are the ones preencherContas stores in BANCO_ID, and the numbers
            // 001 and 104 are the codes TDadosBancosTela knows.
            p.rows.push_back({u"b1"_s, u"001"_s, u"Banco do Brasil S.A."_s});
            p.rows.push_back({u"b2"_s, u"104"_s, u"Caixa Econômica Federal"_s});
            p.rows.push_back({u"b3"_s, u"341"_s, u"Itaú Unibanco S.A."_s});
        } else {
            campos({{"EMPRESA_ID", 36}, {"CONTA_ID", 36}, {"DISPONIVEL", 1}, {"NOME", 100}});
            // Both rows belong to account c2, whichever account was asked for, because the
            // parameters are not read. One has DISPONIVEL at 1 and the other at 0, so the two
            // states can be seen side by side.
            p.rows.push_back({u"e1"_s, u"c2"_s, u"1"_s, u"Matriz"_s});
            p.rows.push_back({u"e2"_s, u"c2"_s, u"0"_s, u"Filial Praia"_s});
        }
        // Counts the rows of this packet, which holds the full answer whatever PacketRecords asked
        // for.
        RecordCount = int(p.rows.size());
        Data = encodeDataPacket(p);
    }

private:
    std::shared_ptr<IClientConnection> FAnterior;
};

// The bank-billing service's wallets and options for the banks 001 and 104.
class TDadosBancosTela : public IDadosBancos
{
public:
    // Builds the complete list up front, so lookups work without a call to Carregar. Bank 341 is
    // in the connection's packet but has no entry here.
    TDadosBancosTela()
    {
        TBancoVO bb;
        bb.codigo = u"001"_s;
        bb.carteiras = {{u"17"_s, u"Cobrança simples com registro"_s, true}, {u"18"_s, u"Cobrança simples sem registro"_s, false}};
        bb.remessas = bb.retornos = {u"CNAB240"_s, u"CNAB400"_s};
        bb.outras_configuracoes = {u"variacao_carteira"_s, u"tipo_cobranca=simples"_s};
        TBancoVO caixa;
        caixa.codigo = u"104"_s;
        caixa.carteiras = {{u"RG"_s, u"Cobrança registrada"_s, true}};
        caixa.remessas = caixa.retornos = {u"CNAB240"_s};
        FLista.bancos = {bb, caixa};
    }
    // Nothing to load: the constructor has already filled the list.
    void Carregar() override {}
    // Returns a pointer into FLista, valid only while this object lives. An unknown code, such as
    // 341, gives null, so the result must be checked before use.
    const TBancoVO* ObterDadosDoBanco(const QString& CodigoBanco) override
    {
        // Iterates by reference because the address of the element is returned; a copy would be
        // gone by then.
        for (const TBancoVO& b : FLista.bancos)
            if (b.codigo == CodigoBanco)
                return &b;
        return nullptr;
    }
    const TListaBancosVO* GetListaBancos() override { return &FLista; }

private:
    TListaBancosVO FLista;
};

// Each call to Criar makes a separate object with its own list, so pointers taken from one do not
// depend on another.
class TFabricaDadosBancosTela : public IDadosBancosFabrica
{
public:
    std::unique_ptr<IDadosBancos> Criar() override { return std::make_unique<TDadosBancosTela>(); }
};

// The accounts of the pictures (id, name, kind, bank, holder).
void preencherContas(TDmConta& c)
{
    // The banks come from whatever connection is in place when the dataset opens, which is why the
    // callers run usarConexaoBancos first. A set that is already open is left alone.
    if (!c.cdsBanco->Active())
        c.cdsBanco->Open();
    c.cdsConta->OpenEmpty();
    // A null bank marks an account held outside a bank: only c1 and c2 have one. Their ids must
    // exist in the connection's bank packet.
    const struct { const char16_t *id, *descricao, *tipo, *banco, *titular; } contas[] = {
        {u"c1", u"Banco do Brasil Matriz", u"CCO", u"b1", u"Agência Central"},
        {u"c2", u"Caixa Econômica Filial", u"CCO", u"b2", u"Filial Praia"},
        {u"c3", u"Caixa Matriz", u"CCA", nullptr, u"Agência Central"},
        {u"c4", u"Cheques Matriz", u"CHQ", nullptr, u"Marcos Teixeira"},
        {u"c5", u"Cartão Corporativo", u"CCR", nullptr, u"Agência Central"},
    };
    for (const auto& x : contas) {
        c.cdsConta->Append();
        c.CONTA_ID->setAsString(QString::fromUtf16(x.id));
        c.DESCRICAO->setAsString(QString::fromUtf16(x.descricao));
        c.TIPO->setAsString(QString::fromUtf16(x.tipo));
        c.ATIVA->setAsString(u"1"_s);
        c.TITULAR_ID->setAsString(u"p-"_s + QString::fromUtf16(x.id));
        c.TITULAR_NOME->setAsString(QString::fromUtf16(x.titular));
        // The amount is given in cents: 150000 is 1,500.00.
        c.SALDO_INICIAL->setAsCurrency(Currency::fromCents(150000));
        // Tests the TIPO just written to the row being added, so it must come after that
        // assignment. Only c5 gets invoice days and a card company, and its e1 is the id of Matriz
        // in the companies packet.
        if (c.TIPO->AsString() == u"CCR"_s) {
            c.VENCIMENTO_FATURA->setAsInteger(5);
            c.FECHAMENTO_FATURA->setAsInteger(25);
            c.EMPRESA_CARTAO_ID->setAsString(u"e1"_s);
        }
        // Accounts c3 to c5 skip this block and keep their bank, branch and number fields unset.
        if (x.banco) {
            c.BANCO_ID->setAsString(QString::fromUtf16(x.banco));
            c.AGENCIA->setAsString(u"0612"_s);
            c.NUMERO->setAsString(u"00012345"_s);
            c.DIGITO->setAsString(u"6"_s);
            c.OPERACAO_CAIXA->setAsString(u"003"_s);
        }
        c.cdsConta->Post();
    }
    // Takes the added rows in as the base data, so they do not stand as pending changes when a
    // form opens on them.
    c.cdsConta->MergeChangeLog();
}

// Does no query of its own: ListaContas fills the rows by hand, and a real query could replace
// them.
class TFormContaConTela : public TFormContaCon
{
public:
    void AbrirConsulta() override {}
};

class TFormContaCorrenteTela : public TFormContaCorrente
{
public:
    // The banks of the pictures' connection: the shared accounts lookup may hold another's.
    void Iniciar()
    {
        // Ties the combo to the bank dataset of this form's own module. It needs the data module
        // already set, and it comes before editing starts so that the bank of the current row can
        // be found in the list.
        TConfiguradorLookupComboBox::Executar(ComboBanco, Conta()->cdsBanco, ocComboListaFixa);
        IniciarEdicao();
    }
};

// The banks' connection stays: the editor fetches the account's companies once shown, and it
// answers every other provider as the pictures' own.
void usarConexaoBancos()
{
    TAppRegistry& registro = TAppRegistry::Instance();
    std::shared_ptr<IClientConnection> atual = registro.TryGet<IClientConnection>();
    // Wraps the current connection only once. The registry is shared by the pictures, and without
    // this test each picture would add another layer over the last. With no connection registered
    // the cast gives null too, and the new object falls back on its base class.
    if (!std::dynamic_pointer_cast<TConexaoTelaBancos>(atual))
        registro.Add<IClientConnection>(std::make_shared<TConexaoTelaBancos>(atual), true);
    TLookup& lookup = GetLookup();
    // TDmConta is registered last and stands for the group: when it is present, the other three
    // are taken as registered too.
    if (!lookup.ClassesRegistradas().contains(&TDmConta::staticMetaObject)) {
        lookup.Registrar<TDmContaPorUsuarioClient>();
        lookup.Registrar<TDmContaPorEmpresaClient>();
        lookup.Registrar<TDmContaCobrancaClient>();
        lookup.Registrar<TDmConta>();
    }
    // Checked apart from the accounts, since the banks may have been registered without them, or
    // the reverse.
    if (!lookup.ClassesRegistradas().contains(&TDmBanco::staticMetaObject))
        lookup.Registrar<TDmBanco>();
    // Registered under the text id of IDadosBancos, not of the factory, so a lookup must use that
    // same id. A factory already there is kept.
    if (!registro.TryGet<IDadosBancosFabrica>(QString::fromLatin1(IDadosBancos::IID)))
        registro.Add<IDadosBancosFabrica>(QString::fromLatin1(IDadosBancos::IID), std::make_shared<TFabricaDadosBancosTela>());
}

// The billing accounts of the Banco do Brasil account, one of each back-end.
void preencherCobrancas(TDmConta& c)
{
    TDmContaCobrancaClient& cc = *c.Cobranca();
    // preencherContas adds c5 last, so the accounts are moved back to c1, the owner of the billing
    // rows below. This also leaves c1 as the current account for the caller.
    c.cdsConta->Locate(u"CONTA_ID"_s, u"c1"_s, 0);
    cc.cds->OpenEmpty();
    // Nulls mean the field stays unset: cc3 has neither a wallet nor a file layout.
    const struct { const char16_t *id, *tipo, *carteira, *especie, *remessa; } linhas[] = {
        {u"cc1", u"zinvo_bancos", u"17", u"DM", u"CNAB240"},
        {u"cc2", u"cobre_bem", u"18", u"DS", u"CNAB400"},
        {u"cc3", u"pjbank", nullptr, u"DS", nullptr},
    };
    for (const auto& x : linhas) {
        cc.cds->Append();
        cc.CONTA_COBRANCA_ID->setAsString(QString::fromUtf16(x.id));
        cc.CONTA_ID->setAsString(u"c1"_s);
        cc.TIPO->setAsString(QString::fromUtf16(x.tipo));
        cc.BANCO_ID->setAsString(u"b1"_s);
        cc.BANCO_NUMERO->setAsString(u"001"_s);
        if (x.carteira)
            cc.CARTEIRA->setAsString(QString::fromUtf16(x.carteira));
        cc.CONVENIO->setAsString(u"1234567"_s);
        // Amounts in cents again: 2.50 for the bank's fee, then 1.00 for late interest and 2.00
        // for the fine.
        cc.TAXA_BANCO->setAsCurrency(Currency::fromCents(250));
        cc.JUROS_ATRASO->setAsCurrency(Currency::fromCents(100));
        cc.MULTA_ATRASO->setAsCurrency(Currency::fromCents(200));
        cc.INSTRUCOES_BOLETO->setAsString(u"Não receber após 30 dias do vencimento."_s);
        // The document kind and the layouts live in different fields by back-end: rows for which
        // this holds use the COBRE_BEM_ set, the others the general one. The test follows the
        // assignment of TIPO so that it can see the new row's type.
        if (cc.IsCobreBem()) {
            cc.COBRE_BEM_TIPO_DOCUMENTO->setAsString(QString::fromUtf16(x.especie));
            cc.COBRE_BEM_LAYOUT_REMESSA->setAsString(QString::fromUtf16(x.remessa));
            cc.COBRE_BEM_LAYOUT_RETORNO->setAsString(QString::fromUtf16(x.remessa));
            cc.COBRE_BEM_CONFIG[0]->setAsString(u"1234-5"_s);
            cc.COBRE_BEM_CONFIG[1]->setAsString(u"98765-0"_s);
            cc.COBRE_BEM_CONFIG[2]->setAsString(u"7654321"_s);
            cc.COBRE_BEM_CONFIG[3]->setAsString(u"019"_s);
        } else {
            cc.ESPECIE_DOCUMENTO->setAsString(QString::fromUtf16(x.especie));
            // Uses the one layout for both files sent and files returned; cc3 has none and skips
            // both.
            if (x.remessa) {
                cc.LAYOUT_REMESSA->setAsString(QString::fromUtf16(x.remessa));
                cc.LAYOUT_RETORNO->setAsString(QString::fromUtf16(x.remessa));
            }
        }
        cc.cds->Post();
    }
    cc.cds->MergeChangeLog();
}

class TFormContaCobrancaTela : public TFormContaCorrenteCobrancaMan
{
public:
    // Call it after the data module is set and placed on the wanted row, as editorCobranca does.
    void Iniciar() { IniciarEdicao(); }
};

// The billing-account editor on the row of that id.
std::unique_ptr<QWidget> editorCobranca(const QString& ID)
{
    // The order matters: connection first, then the accounts that read the banks, then the billing
    // rows that need account c1, and last the editor on the located row.
    usarConexaoBancos();
    auto f = std::make_unique<TFormContaCobrancaTela>();
    // The form is passed as owner, so the module goes with it and the plain pointer needs no
    // delete.
    auto* dm = TCustomDM::Criar<TDmConta>(f.get());
    preencherContas(*dm);
    preencherCobrancas(*dm);
    // Picks the row before the editor sees the module. The id must be one of cc1, cc2 or cc3 from
    // preencherCobrancas.
    dm->Cobranca()->cds->Locate(u"CONTA_COBRANCA_ID"_s, ID, 0);
    // The editor gets the billing module, not the accounts one; the form still owns the accounts
    // module it comes from.
    f->SetDataModule(dm->Cobranca());
    f->Iniciar();
    return f;
}

} // namespace

ZINVO_SCREENSHOT(ListaContas, "contas-lista")
{
    usarConexaoBancos();
    auto f = std::make_unique<TFormContaConTela>();
    auto* dm = TCustomDM::Criar<TDmConta>(f.get());
    f->SetStoreGrid(false);
    // Here the module is set before the rows are filled, unlike in the editors, which need their
    // current row in place first.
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
    // c2 is the account that the connection's companies packet refers to, so the editor and its
    // companies agree.
    dm->cdsConta->Locate(u"CONTA_ID"_s, u"c2"_s, 0);
    // Only this picture gives the account a next slip number. The edit is posted and merged so
    // that the editor starts from a row without pending changes.
    dm->cdsConta->Edit();
    dm->PROXIMO_BOLETO->setAsInteger(1542);
    dm->cdsConta->Post();
    dm->cdsConta->MergeChangeLog();
    f->SetDataModule(dm);
    f->Iniciar();
    return f;
}

ZINVO_SCREENSHOT(EditorContaCorrenteCobranca, "conta-corrente-cobranca")
{
    usarConexaoBancos();
    auto f = std::make_unique<TFormContaCorrenteTela>();
    auto* dm = TCustomDM::Criar<TDmConta>(f.get());
    preencherContas(*dm);
    // Leaves the accounts on c1, so this editor opens on that account and the three billing rows
    // belong to it.
    preencherCobrancas(*dm);
    f->SetDataModule(dm);
    f->Iniciar();
    // The tab is chosen last, after the editor has been started on its data.
    f->cxPageControl()->setCurrentWidget(f->TabCobranca);
    return f;
}

// The ids are those of preencherCobrancas: cc1 is the zinvo_bancos row, with wallet 17 and layout
// CNAB240.
ZINVO_SCREENSHOT(EditorContaCobrancaZinvoBancos, "conta-cobranca-zinvo-bancos") { return editorCobranca(u"cc1"_s); }
// cc2 is the cobre_bem row, the one meant for the COBRE_BEM_ fields.
ZINVO_SCREENSHOT(EditorContaCobrancaCobreBem, "conta-cobranca-cobrebem") { return editorCobranca(u"cc2"_s); }
// cc3 is the pjbank row, which shows the editor with no wallet and no layouts.
ZINVO_SCREENSHOT(EditorContaCobrancaPJBank, "conta-cobranca-pjbank") { return editorCobranca(u"cc3"_s); }
