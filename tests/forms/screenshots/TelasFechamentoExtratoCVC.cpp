// Pictures of the CVC statement closing screens, the store's and the master's, over a searched
// week with valid and invalid lines while an earlier line is still open (the warning shown). The
// closing providers answer from memory; every other request goes to the pictures' own server.
#include "ScreenshotRegistry.h"
#include "TelasComuns.h"

#include "data/AppRegistry.h"
#include "data/ClientConnectionIntf.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "forms/ui/PeriodoFrame.h"
#include "imports/ui/FormFechamentoExtratoCVC.h"
#include "imports/ui/FormFechamentoExtratoCVCMaster.h"
#include "platform/Currency.h"
#include "platform/DataPacket.h"
#include "shell/ui/FormTabSheet.h"
#include "support/AutorizacaoFalsa.h"

#include <QMap>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// Shows both closing screens through their own search, with an in-memory connection placed in
// front of the registered one. After the tab is shown, the week is set and the search runs, so its
// requests arrive at GetRecords. Summary and detail packets are built from the same lines, which
// keeps their totals in step, and other providers are passed on. The master filter is a flag on
// the one shared connection, so it is set for each picture and again just before the search. The
// day offsets of the lines count from this date.
const QDate fecInicio(2027, 3, 8); // a Monday

// One statement line, the source of both the day summary and the detail row. Amounts are kept as
// text and parsed by fecValor.
struct TLinhaFechamentoTela
{
    const char* Recibo;
    int Dia; // after fecInicio
    // 19 is the type the master's screen keeps.
    int Tipo;
    const char* Descricao;
    const char* Saldo;
    int Venda; // 0: none
    // Used only when the line has a sale; otherwise the packet carries null.
    const char* Situacao;
    const char* SaldoVenda;
    // Fills two detail columns, OPFAX and SALDO_OPFAX.
    const char* SaldoOPFAX;
    bool Conferido;
};

// The lines cover matching and differing balances: 7720101 has 4380.00 on both sides, 7720105 has
// 1200.00 against 950.00 on the sale, and 7720110 has 80.00 against 79.50. Three have no sale at
// all. They need not be in date order, as the last one shows.
const TLinhaFechamentoTela fecLinhas[] = {
    {"7720101", 0, 0, "VENDA", "4380.00", 85001, "F", "4380.00", "0", true},
    {"7720102", 0, 0, "VENDA", "2150.00", 85002, "A", "2150.00", "0", false},
    {"7720103", 0, 0, "VENDA", "890.00", 0, "", "0", "0", true},
    {"7720104", 1, 12, "ESTORNO", "-640.00", 85003, "C", "0", "0", false},
    {"7720105", 1, 0, "VENDA", "1200.00", 85004, "F", "950.00", "0", false},
    {"7720106", 3, 2, "SALDO OPFAX", "300.00", 85005, "A", "0", "300.00", true},
    {"7720107", 3, 19, "REPASSE MASTER", "45.00", 0, "", "0", "0", false},
    {"7720108", 3, 4, "CANCELAMENTO", "-500.00", 85006, "A", "500.00", "0", false},
    {"7720109", 4, 19, "REPASSE MASTER", "120.50", 0, "", "0", "0", true},
    {"7720110", 3, 19, "REPASSE MASTER", "80.00", 85007, "F", "79.50", "0", false},
};

// The parse result is used unchecked, so the text has to be a valid amount; write "0" for none,
// not an empty text.
Currency fecValor(const char* v) { return *Currency::parse(QString::fromLatin1(v)); }

// Tamanho matters for the text columns; the others leave it at zero.
TPacketField fecCampo(const char* Nome, TFieldType Tipo, int Tamanho = 0)
{
    TPacketField f;
    f.name = QString::fromLatin1(Nome);
    f.dataType = Tipo;
    f.size = Tamanho;
    return f;
}

// The three closing providers from the lines above (the master's: only the pass-through ones).
class TConexaoTelaFechamento : public IClientConnection
{
public:
    // Anterior may be null when nothing was registered; each forwarding method tests for that.
    explicit TConexaoTelaFechamento(std::shared_ptr<IClientConnection> Anterior) : FAnterior(std::move(Anterior)) {}

    // When true, both packets keep only the lines of type 19.
    bool SomenteRepasse = false;

    // Nothing is saved here: changes go to the earlier connection, and without one the result is
    // zero errors.
    int ApplyCDS(const QList<IApplyDataSet*>& DataSets, int MaxErrors) override
    {
        return FAnterior ? FAnterior->ApplyCDS(DataSets, MaxErrors) : 0;
    }
    // Answers three provider names from memory, whatever the parameters, and forwards the rest.
    // The forwarded branch returns at once because the earlier connection has already filled
    // RecordCount and Data; going on would overwrite them with an empty packet. With no earlier
    // connection, an unknown name gets a packet without fields or rows.
    void GetRecords(const QString& ProviderName, int Count, int& RecordCount, int Options, const QString& CommandText,
                    const QVariantList& Params, const QString& Where, QByteArray& Data) override
    {
        TDataPacket p;
        if (ProviderName == u"dspFechamentoExtratoMenorDataEmAberto"_s) {
            p.fields = {fecCampo("DATA", TFieldType::ftDate)};
            p.rows.push_back({QDate(2027, 3, 3)});
        } else if (ProviderName == u"dspFechamentoExtratoResumo"_s) {
            resumo(p);
        } else if (ProviderName == u"dspFechamentoExtratoDetalhe"_s) {
            detalhes(p);
        } else if (FAnterior) {
            FAnterior->GetRecords(ProviderName, Count, RecordCount, Options, CommandText, Params, Where, Data);
            return;
        }
        RecordCount = int(p.rows.size());
        Data = encodeDataPacket(p);
    }
    void RowRequest(const QString& ProviderName, const QByteArray& Row, int RequestType, const QString& Where,
                    QByteArray& Data) override
    {
        if (FAnterior)
            FAnterior->RowRequest(ProviderName, Row, RequestType, Where, Data);
    }
    // The earlier connection's schema, so putting this one in front does not change it.
    QString Schema() const override { return FAnterior ? FAnterior->Schema() : u"demo"_s; }

private:
    bool incluir(const TLinhaFechamentoTela& l) const { return !SomenteRepasse || l.Tipo == 19; }
    void resumo(TDataPacket& p) const
    {
        const TFieldType M = TFieldType::ftCurrency;
        // The values pushed below match these fields by position only, so a field added or moved
        // here needs the same change there.
        p.fields = {fecCampo("DATA_MOVIMENTACAO", TFieldType::ftDate), fecCampo("TOTAL_LANCAMENTOS", M),
                    fecCampo("TOTAL_TAXAS", M), fecCampo("TOTAL_DESCONTOS", M), fecCampo("TOTAL_ABATIMENTOS", M),
                    fecCampo("COMISSAO_CALCULADA", M), fecCampo("COMISSAO_RETIDA", M), fecCampo("DEPOSITO", M),
                    fecCampo("OPFAX", M), fecCampo("SALDO", M)};
        // Adds up the balances by day offset; the map starts a new day at zero and keeps the days
        // in ascending order. Day 0 gives 4380.00 + 2150.00 + 890.00 = 7420.00. For the master,
        // day 3 gives 45.00 + 80.00 = 125.00. A day without lines gets no row.
        QMap<int, Currency> saldos;
        for (const TLinhaFechamentoTela& l : fecLinhas)
            if (incluir(l))
                saldos[l.Dia] += fecValor(l.Saldo);
        // The calculated commission is a tenth of the balance: 742.00 on 7420.00.
        const Currency dez = fecValor("0.10");
        for (auto it = saldos.cbegin(); it != saldos.cend(); ++it) {
            const Currency s = it.value();
            p.rows.push_back({fecInicio.addDays(it.key()), QVariant::fromValue(s), QVariant::fromValue(Currency()),
                              QVariant::fromValue(Currency()), QVariant::fromValue(Currency()),
                              QVariant::fromValue(s * dez), QVariant::fromValue(Currency()),
                              QVariant::fromValue(Currency()), QVariant::fromValue(Currency()), QVariant::fromValue(s)});
        }
    }
    void detalhes(TDataPacket& p) const
    {
        const TFieldType M = TFieldType::ftCurrency, C = TFieldType::ftFixedChar;
        // Twenty-two fields, matched by position with the values pushed in the loop.
        p.fields = {fecCampo("CVC_EXTRATO_ID", C, 36),     fecCampo("CONFERIDO", C, 1),
                    fecCampo("DATA_MOVIMENTACAO", TFieldType::ftDate), fecCampo("NUMERO_RECIBO", TFieldType::ftString, 20),
                    fecCampo("VENDA_NUMERO", TFieldType::ftInteger), fecCampo("TIPO_MOVIMENTO", TFieldType::ftString, 50),
                    fecCampo("TOTAL_LANCAMENTOS", M),      fecCampo("TOTAL_TAXAS", M),
                    fecCampo("TOTAL_DESCONTOS", M),        fecCampo("TOTAL_ABATIMENTOS", M),
                    fecCampo("COMISSAO_CALCULADA", M),     fecCampo("COMISSAO_RETIDA", M),
                    fecCampo("DEPOSITO", M),               fecCampo("OPFAX", M),
                    fecCampo("SALDO_PENDENTE", M),         fecCampo("SALDO_OPFAX", M),
                    fecCampo("SALDO", M),                  fecCampo("VENDA_ID", C, 36),
                    fecCampo("SITUACAO", C, 1),            fecCampo("VENDAS_PRODUTOS_ID", C, 36),
                    fecCampo("TIPO_MOVIMENTO_ID", TFieldType::ftInteger), fecCampo("STATUS", TFieldType::ftInteger)};
        int n = 0;
        for (const TLinhaFechamentoTela& l : fecLinhas) {
            // Counted before the filter, so a line keeps its id on both screens: 7720107 ends in 7
            // on each.
            ++n;
            if (!incluir(l))
                continue;
            const Currency saldo = fecValor(l.Saldo);
            const auto m = [](Currency v) { return QVariant::fromValue(v); };
            // A line without a sale gets null for the sale id, number, situation and product id
            // together. With one, the ids come from the number: sale 85001 ends in 000000085001,
            // and the group before it tells sale from product.
            const QVariant venda = l.Venda ? QVariant(u"00000000-0000-4000-9cd1-%1"_s.arg(l.Venda, 12, 10, QLatin1Char('0')))
                                           : QVariant();
            const QVariant produto = l.Venda ? QVariant(u"00000000-0000-4000-9cd2-%1"_s.arg(l.Venda, 12, 10, QLatin1Char('0')))
                                             : QVariant();
            p.rows.push_back({u"00000000-0000-4000-9cd0-%1"_s.arg(n, 12, 10, QLatin1Char('0')),
                              l.Conferido ? u"1"_s : u"0"_s, fecInicio.addDays(l.Dia), QString::fromLatin1(l.Recibo),
                              l.Venda ? QVariant(l.Venda) : QVariant(), QString::fromLatin1(l.Descricao), m(saldo),
                              m(Currency()), m(Currency()), m(Currency()), m(saldo * fecValor("0.10")), m(Currency()),
                              m(Currency()), m(fecValor(l.SaldoOPFAX)), m(fecValor(l.SaldoVenda)),
                              m(fecValor(l.SaldoOPFAX)), m(saldo), venda,
                              l.Venda ? QVariant(QString::fromLatin1(l.Situacao)) : QVariant(), produto, l.Tipo, 0});
        }
    }

    // Keeps the earlier connection alive after this one takes its place in the registry.
    std::shared_ptr<IClientConnection> FAnterior;
};

// Ours in front of whatever connection another picture left registered.
TConexaoTelaFechamento& fecConexao()
{
    TAppRegistry& registro = TAppRegistry::Instance();
    std::shared_ptr<IClientConnection> atual = registro.TryGet<IClientConnection>();
    // Null when nothing is registered or the connection is of another class. Finding ours again
    // means reusing it, so a second picture does not wrap the wrapper. If another connection has
    // since been put in front, a new wrapper goes around that one.
    auto nossa = std::dynamic_pointer_cast<TConexaoTelaFechamento>(atual);
    if (!nossa) {
        nossa = std::make_shared<TConexaoTelaFechamento>(atual);
        registro.Add<IClientConnection>(nossa, true);
    }
    return *nossa;
}

// Both forms share this setup; TTela has to offer the same period frame and search action.
template <class TTela>
std::unique_ptr<QWidget> fecTela(bool Master)
{
    // Runs before fecConexao, so a connection registered by it ends up behind ours.
    prepararTelasExtratoCVC();
    fecConexao().SomenteRepasse = Master;
    auto abas = std::make_unique<QTabWidget>();
    auto* form = new TTela;
    auto autorizacao = std::make_shared<TAutorizacaoFalsa>();
    autorizacao->todos = true;
    form->SetAutorizacao(autorizacao);
    form->SetStoreGrid(false);
    TFormTabSheet::Criar(form, abas.get());
    abas->resize(1366, 640);
    // A later week than the open line of Wednesday 3 March: the warning shows after the search.
    DepoisDeExibir(abas.get(), [form, Master] {
        // Set again because the connection is shared: a picture built between this one's creation
        // and its display may have changed the flag.
        fecConexao().SomenteRepasse = Master;
        form->Periodo->SetDataInicio(fecInicio);
        // Monday to Sunday, 8 to 14 March, which takes in the lines' offsets from 0 to 4.
        form->Periodo->SetDataFim(fecInicio.addDays(6));
        form->ActionPesquisarExecute();
    });
    return abas;
}

} // namespace

ZINVO_SCREENSHOT(FechamentoExtratoCVC, "fechamento-extrato-cvc")
{
    return fecTela<TFormFechamentoExtratoCVC>(false);
}

ZINVO_SCREENSHOT(FechamentoExtratoCVCMaster, "fechamento-extrato-cvc-master")
{
    return fecTela<TFormFechamentoExtratoCVCMaster>(true);
}
