// The print of a sale's documents: the debit note's field choice, the multiple print dialog, the
// preview of a bundle of two documents, and the preview of each document of a sale (sale, detailed
// sale, receipts, voucher, operation order, debit note) over a sale kept in memory, the payer, the
// salesperson and the suppliers coming from a small stand-in of the server.
#include "ConexaoTelaDireitos.h"
#include "ScreenshotRegistry.h"
#include "TelasComuns.h"

#include "data/AppRegistry.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "payments/NotaDebitoPersonalizadaData.h"
#include "payments/NotaDebitoPersonalizadaReportData.h"
#include "payments/OPReportData.h"
#include "payments/VendaReportData.h"
#include "payments/ui/NotaDebitoReportSelecao.h"
#include "payments/ui/VendaImpressao.h"
#include "payments/ui/VendaImpressaoMultiplaForm.h"
#include "platform/Field.h"
#include "platform/Relatorio.h"
#include "platform/RelatorioLayout.h"
#include "registers/PessoaDataClient.h"
#include "reports/DadosRelatorioIntf.h"
#include "reports/ui/FormPreviewRelatorio.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/PassageiroVendaDataClient.h"
#include "sales/ProdutoVendaDataClient.h"
#include "sales/TrechoAereoDataClient.h"
#include "sales/VendaFinanceiroClienteDataClient.h"

#include <QDate>
#include <QVBoxLayout>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// Builds the sale printing pictures over sales held in memory. Two samples feed them:
// vendaAmostra, a short sale for the print dialog and the bundle, and TVendaDocumentos, a full
// sale for the single documents. For the latter, TPreviewDocumentoVenda installs the in-memory
// server, fills the sale, links it to the report, lets the caller adjust the report, prepares it
// and then builds the preview. Line keys and person ids tie the sale to the rows the server
// answers with, so both sides have to change together.
void registrarCamposNotaDebito()
{
    TParamManager& params = GetParamManager();
    // The parameter manager is shared, so the name is checked first and a parameter that is
    // already registered keeps its value.
    const QString nome = QString::fromLatin1(TNotaDebitoPersonalizadaData::ParamCamposNotaDebitoPersonalizada);
    if (!params.HasParam(nome))
        params.RegisterParam(nome, u"DataInicio;DataFim;Destino;TipoAcomodacao;TotalTaxas;Passageiros;Trechos;"
                                   "ServicosInclusos;Observacoes"_s,
                             TParamSystemScope::ssUser, TParamPersistenceScope::psSession);
}

// An open sale in memory with two payers, one of them to invoice later.
TDmBaseVendaClient* vendaAmostra(QObject* dono)
{
    // Runs before the first data module is made, as the modules below count on what it sets up.
    prepararTelasVendas();
    // The module belongs to the caller's object and is freed with it; the returned pointer must
    // not be deleted or kept longer than that owner.
    auto* dm = TCustomDM::Criar<TDmBaseVendaClient>(dono);
    dm->NovaVenda();
    TQueryDataSet& v = *dm->cdsVendas;
    v.Append();
    dm->NUMERO->setAsInteger(84001);
    // The same id as the first payment row below, which makes the sale's main payer one of its two
    // payers.
    dm->PAGANTE_ID->setAsString(u"00000000-0000-4000-9500-000000084001"_s);
    dm->VENDEDOR_ID->setAsString(u"00000000-0000-4000-9300-000000000001"_s);
    dm->EMPRESA_ID->setAsString(u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s);
    v.Post();
    TDmVendaFinanceiroCliente& p = *dm->PagamentosCliente();
    // The payments dataset may already be open after NovaVenda, so it is opened only when it is
    // not.
    if (!p.cds->Active())
        p.cds->OpenEmpty();
    for (const auto& [id, nome, tipo] :
         {std::tuple{"00000000-0000-4000-9500-000000084001", "Beatriz Lemos Andrade", "pagamento_venda"},
          std::tuple{"00000000-0000-4000-9500-000000084002", "Vale Verde Engenharia Ltda.", "fatura_cliente"}}) {
        p.cds->Append();
        // Derives the payment's own key from the payer's by changing one group: 9500-000000084001
        // becomes 9700-000000084001. The row key and the payer key stay different but easy to
        // pair.
        p.id->setAsString(QString::fromLatin1(id).replace(u"9500"_s, u"9700"_s));
        p.pagante_id->setAsString(QString::fromLatin1(id));
        p.pagante_nome->setAsString(QString::fromUtf8(nome));
        // The one field that separates the two kinds of payer: pagamento_venda for the first row,
        // fatura_cliente for the second, which is to be invoiced later.
        p.financeiro_tipo->setAsString(QString::fromLatin1(tipo));
        p.liquidado->setAsBoolean(false);
        p.cancelado->setAsBoolean(false);
        p.cds->Post();
    }
    return dm;
}

// Makes a one-page report from a layout text and prepares it, ready for a preview or a bundle.
// Both strings are placed in the JSON as they are, so they must not contain quotes or backslashes.
void documentoAmostra(TRelatorio& r, const QString& nome, const QString& linha)
{
    // Both texts sit in one title band of height 30: the heading covers 0 to 10 and the line below
    // it 14 to 20.
    const QByteArray json = R"({"relatorio": ")" + nome.toUtf8() + R"(", "paginas": [{"nome": "Pagina1", "bandas": [
        {"tipo": "titulo", "altura": 30, "objetos": [
          {"tipo": "texto", "nome": "MemoTitulo", "x": 0, "y": 0, "largura": 190, "altura": 10,
           "texto": ")" + nome.toUtf8() + R"(", "fonte": {"tamanho": 15, "negrito": true}},
          {"tipo": "texto", "nome": "MemoLinha", "x": 0, "y": 14, "largura": 190, "altura": 6,
           "texto": ")" + linha.toUtf8() + R"("}]}]}]})";
    TRelatorioLayout::CarregarDeTexto(r, json, u"amostra"_s);
    r.Preparar();
}

// The bundle of a receipt and a voucher, shown as the print shows it.
class TPreviewPacote : public QWidget
{
public:
    TPreviewPacote()
    {
        // The widget becomes the sale's owner. Child objects are deleted in the QObject base,
        // after the members, so the sale outlives FImpressao, which was built on it.
        FVenda = vendaAmostra(this);
        FImpressao = std::make_unique<TVendaImpressao>(*FVenda, TTipoImpressao::tiTodas);
        documentoAmostra(FRecibo, u"Recibo - Venda Nº 84001"_s, u"Recebemos de Beatriz Lemos Andrade a importância de R$ 4.350,00."_s);
        documentoAmostra(FVoucher, u"Voucher - Venda Nº 84001"_s, u"Pousada Mar Azul - Suíte Vista Mar - 2 hóspedes"_s);
        // The bundle receives the addresses of two members, already laid out and prepared, in the
        // order in which they are to appear: receipt, then voucher.
        FImpressao->AdicionarRelatorio(&FRecibo);
        FImpressao->AdicionarRelatorio(&FVoucher);
        // The name is set before the preview is made over this same report, and the window title
        // is read from the preview further down.
        FImpressao->Relatorios().Report().Nome = FImpressao->NomeDocumento();
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        preview = new TFormPreviewRelatorio(FImpressao->Relatorios().Report(), &FImpressao->Relatorios(), this);
        // The plain widget flag makes the preview sit inside this window's layout instead of
        // opening as a window of its own.
        preview->setWindowFlags(Qt::Widget);
        layout->addWidget(preview);
        setWindowTitle(preview->windowTitle());
        resize(1000, 860);
    }

    // The preview reads the bundle: it goes before it.
    ~TPreviewPacote() override { delete preview; }

private:
    TFormPreviewRelatorio* preview = nullptr;
    TDmBaseVendaClient* FVenda = nullptr;
    // Declared ahead of FImpressao on purpose: members are destroyed in reverse order, so the
    // bundle goes before the two reports it was given.
    TRelatorio FRecibo, FVoucher;
    std::unique_ptr<TVendaImpressao> FImpressao;
};

} // namespace

ZINVO_SCREENSHOT(NotaDebitoSelecao, "nota-debito-selecao")
{
    registrarCamposNotaDebito();
    return std::make_unique<TFormNotaDebitoReportSelecao>();
}

ZINVO_SCREENSHOT(VendaImpressaoMultipla, "venda-impressao-multipla")
{
    // A temporary owner is needed because the sale must exist before the dialog that will own it.
    // If the dialog's constructor throws, this pointer still frees the sale.
    auto dono = std::make_unique<QObject>();
    auto* venda = vendaAmostra(dono.get());
    auto form = std::make_unique<TFormVendaImpresssoMultipla>(*venda, TTipoImpressao::tiTodas);
    // The sale lives as long as the dialog.
    dono.release()->setParent(form.get());
    return form;
}

ZINVO_SCREENSHOT(PreviewPacoteVenda, "venda-impressao-pacote")
{
    return std::make_unique<TPreviewPacote>();
}

namespace {

// These ids are used twice, as payer, salesperson and company in the sale and as keys of the
// person rows on the server. An id on one side alone would find no person.
const QString DvEmpresa = u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s;
const QString DvBeatriz = u"00000000-0000-4000-9800-000000000001"_s;
const QString DvValeVerde = u"00000000-0000-4000-9800-000000000002"_s;
const QString DvVendedor = u"00000000-0000-4000-9800-000000000003"_s;

// The rows the documents read from the server, by provider; a row answers when its key is in
// the request. The fields are those of the client's own dataset, so the packet fits it.
class TConexaoDocumentosVenda : public TConexaoTelaDireitos
{
public:
    // Adds one row to a provider's table. The first row for a provider fixes its columns from
    // Modelo; later rows reuse them, so the same provider has to be given the same model each
    // time. Names in Valores that match no column are dropped silently, and columns without a
    // value are sent as null.
    void Adicionar(const QString& Provedor, const TDataSet& Modelo, const QString& Chave,
                   const std::map<QString, QVariant>& Valores)
    {
        // Provider names are kept in lower case here and looked up the same way in GetRecords, so
        // their casing does not matter.
        TTabela& t = FTabelas[Provedor.toLower()];
        if (t.campos.empty())
            for (int i = 0; i < Modelo.FieldCount(); ++i) {
                const TField* f = Modelo.Fields(i);
                // Calculated and lookup fields stay out of the packet: they are worked out on the
                // client side, not sent as data.
                if (f->FieldKind() != TFieldKind::fkData)
                    continue;
                TPacketField c;
                c.name = f->FieldName();
                c.dataType = f->DataType();
                c.size = f->Size();
                // The two decimal types get a fixed precision of 19 digits, 4 of them after the
                // point; for the other types both settings keep their defaults.
                if (c.dataType == TFieldType::ftBCD || c.dataType == TFieldType::ftFMTBcd) {
                    c.precision = 19;
                    c.scale = 4;
                }
                t.campos.push_back(c);
            }
        QVariantList linha;
        // Walks the columns, not the map, so the values land in column order whatever the order in
        // which the caller listed them.
        for (const TPacketField& c : t.campos) {
            const auto it = Valores.find(c.name);
            linha << (it == Valores.end() ? QVariant() : it->second);
        }
        t.linhas.push_back({Chave, linha});
    }

    // Answers for the providers added here and passes the others to the base connection. It does
    // not run the command: it only searches the request's text for the row keys. Count and Options
    // play no part for the providers it answers itself.
    void GetRecords(const QString& ProviderName, int Count, int& RecordCount, int Options, const QString& CommandText,
                    const QVariantList& Params, const QString& Where, QByteArray& Data) override
    {
        const auto it = FTabelas.find(ProviderName.toLower());
        if (it == FTabelas.end()) {
            TConexaoTelaDireitos::GetRecords(ProviderName, Count, RecordCount, Options, CommandText, Params, Where,
                                             Data);
            return;
        }
        // The key may arrive in the command, in the filter or as a parameter, so all three are
        // joined into one text and searched together.
        QString pedido = CommandText + Where;
        for (const QVariant& p : Params)
            pedido += p.toString();
        TDataPacket p;
        p.fields = it->second.campos;
        // The rows come back in the order they were added. A request with two known keys gets two
        // rows, and one with no known key gets a packet that has the columns but no rows.
        for (const auto& [chave, linha] : it->second.linhas)
            if (pedido.contains(chave, Qt::CaseInsensitive))
                p.rows.push_back(std::vector<QVariant>(linha.begin(), linha.end()));
        RecordCount = int(p.rows.size());
        Data = encodeDataPacket(p);
    }

private:
    // The values in a row go by position, so each list in linhas has the length and order of
    // campos.
    struct TTabela
    {
        std::vector<TPacketField> campos;
        std::vector<std::pair<QString, QVariantList>> linhas;
    };
    std::map<QString, TTabela> FTabelas;
};

// The stand-in server of the documents, made once.
std::shared_ptr<TConexaoDocumentosVenda> criarServidorDocumentos()
{
    prepararTelasVendas();
    auto conexao = std::make_shared<TConexaoDocumentosVenda>();
    {
        // The modules in this block lend their field lists and nothing else. Adicionar copies what
        // it needs, so they can be freed when the block ends.
        std::unique_ptr<TDmPessoaClient> pessoa(TCustomDM::Criar<TDmPessoaClient>());
        const TDataSet& m = *pessoa->cdsPessoa;
        conexao->Adicionar(u"dspPessoa"_s, m, DvBeatriz,
                           {{u"PESSOA_ID"_s, DvBeatriz}, {u"NOME"_s, u"Beatriz Lemos Andrade"_s}, {u"TIPO"_s, u"F"_s},
                            {u"EMAIL"_s, u"beatriz.andrade@example.com"_s}, {u"TELEFONE"_s, u"1132105544"_s},
                            {u"TELEFONE_CELULAR"_s, u"11991234567"_s}, {u"ENDERECO"_s, u"Rua Harmonia"_s},
                            {u"NUMERO"_s, u"88"_s}, {u"CIDADE_NOME"_s, u"São Paulo"_s}, {u"CIDADE_UF"_s, u"SP"_s}});
        conexao->Adicionar(u"dspPessoa"_s, m, DvValeVerde,
                           {{u"PESSOA_ID"_s, DvValeVerde}, {u"NOME"_s, u"Vale Verde"_s},
                            {u"RAZAO_SOCIAL"_s, u"Vale Verde Engenharia Ltda."_s}, {u"TIPO"_s, u"J"_s},
                            {u"EMAIL"_s, u"financeiro@valeverde.example.com"_s}});
        conexao->Adicionar(u"dspPessoa"_s, m, DvVendedor,
                           {{u"PESSOA_ID"_s, DvVendedor}, {u"NOME"_s, u"Diego Vendedor"_s}, {u"TIPO"_s, u"F"_s}});
        std::unique_ptr<TDmBaseVendaClient> venda(TCustomDM::Criar<TDmBaseVendaClient>());
        const TDataSet& f = *venda->cdsVendasProdutosFornecimento;
        for (const auto& [n, nome, telefone, email] :
             {std::tuple{2, "Pousada Mar Azul", "7332881000", "reservas@pousadamarazul.com.br"},
              std::tuple{4, "Mar Aberto Operadora", "7130125500", "reservas@maraberto.example.com"},
              std::tuple{5, "Mar Aberto Operadora", "7130125500", "reservas@maraberto.example.com"}}) {
            // Pads the number with zeros to the 12 digits of the last group, so 2 gives
            // 000000000002. The linha method of TVendaDocumentos builds its keys with the same
            // pattern, and the two must stay equal.
            const QString linha = u"00000000-0000-4000-9810-%1"_s.arg(n, 12, 10, QLatin1Char('0'));
            conexao->Adicionar(u"dspVendasProdutosFornecimento"_s, f, linha,
                               {{u"VENDAS_PRODUTOS_ID"_s, linha}, {u"NOME"_s, QString::fromUtf8(nome)},
                                {u"TELEFONE"_s, QString::fromLatin1(telefone)}, {u"EMAIL"_s, QString::fromLatin1(email)}});
        }
    }
    TParamManager& params = GetParamManager();
    const std::pair<const char*, const char*> parametros[] = {
        {"TituloAdicional1", "Localizador"},
        {"TituloAdicional2", "Cartão fidelidade"},
        {"CamposNotaDebitoPersonalizada", "DataInicio;DataFim;Destino;TipoAcomodacao;TotalTaxas;Passageiros;Trechos;"
                                          "ServicosInclusos;Observacoes"}};
    for (const auto& [nome, valor] : parametros) {
        const QString n = QString::fromLatin1(nome);
        if (!params.HasParam(n))
            params.RegisterParam(n, QString(), TParamSystemScope::ssCompany, TParamPersistenceScope::psSession);
        // Outside the check, so the value is set even when the parameter was registered earlier.
        // Only the registration is skipped in that case.
        params.SetParamValue(n, QString::fromUtf8(valor));
    }
    return conexao;
}

// The stand-in server and company header while a document is made; what was installed before
// comes back afterwards.
class TServidorDocumentos
{
public:
    TServidorDocumentos()
    {
        // Made first: what it prepares may install the pictures' own server, which comes back.
        static const std::shared_ptr<TConexaoDocumentosVenda> servidor = criarServidorDocumentos();
        TAppRegistry& r = TAppRegistry::Instance();
        // Both current services are read before either is replaced; after the Add calls below they
        // could no longer be found in the registry.
        FConexao = r.TryGet<IClientConnection>();
        FCadastros = r.TryGet<ICadastrosRelatorio>();
        r.Add<IClientConnection>(servidor, true);
        r.Add<ICadastrosRelatorio>(cadastrosDocumentosTela(), true);
    }
    // Puts back what the constructor found. An empty pointer means that nothing was registered,
    // and then the entry is removed so that this server does not stay behind for the next picture.
    ~TServidorDocumentos()
    {
        TAppRegistry& r = TAppRegistry::Instance();
        if (FConexao)
            r.Add<IClientConnection>(FConexao, true);
        else
            r.Remove<IClientConnection>();
        if (FCadastros)
            r.Add<ICadastrosRelatorio>(FCadastros, true);
        else
            r.Remove<ICadastrosRelatorio>();
    }

private:
    // Shared pointers keep the replaced services alive while the registry holds others in their
    // place.
    std::shared_ptr<IClientConnection> FConexao;
    std::shared_ptr<ICadastrosRelatorio> FCadastros;
};

// Sale 98001 in memory: an air ticket with two passengers and two flights, a lodging with a
// discount, included services and remarks, a cancelled lodging, a package and a car rental, and
// two payers' payments.
class TVendaDocumentos
{
public:
    TVendaDocumentos()
    {
        FVenda.reset(TCustomDM::Criar<TDmBaseVendaClient>());
        TDmBaseVendaClient& dm = *FVenda;
        dm.PermitirAlterarProduto = true;
        dm.NovaVenda();
        // The lines are written as the server sends them, not typed: no register behind them.
        for (TDataSet* ds : {static_cast<TDataSet*>(dm.cdsVendasProdutos), static_cast<TDataSet*>(dm.Produto()->FPassageiro->cds),
                             static_cast<TDataSet*>(dm.TrechoAereo()->cds)})
            for (int i = 0; i < ds->FieldCount(); ++i)
                ds->Fields(i)->setRequired(false);
        // The base date of the whole sale. The linha method repeats it as its own constant, so the
        // two have to be changed together.
        const QDate emissao(2026, 12, 15);
        TQueryDataSet& v = *dm.cdsVendas;
        v.Append();
        dm.NUMERO->setAsInteger(98001);
        dm.PAGANTE_ID->setAsString(DvBeatriz);
        dm.VENDEDOR_ID->setAsString(DvVendedor);
        dm.EMPRESA_ID->setAsString(DvEmpresa);
        valor(v, "DATA_VENDA", emissao);
        // The header's totals are written by hand and have to agree: 7200 in products plus 150 in
        // fees less 30 in discount gives the final 7320.
        valor(v, "TOTAL_PRODUTOS", dinheiro("7200"));
        valor(v, "TOTAL_TAXAS", dinheiro("150"));
        valor(v, "TOTAL_DESCONTO", dinheiro("30"));
        valor(v, "VALOR_FINAL", dinheiro("7320"));
        v.Post();

        // The dates are day offsets from 15 December 2026: 32 falls on 16 January 2027 and 38 on
        // 22 January, the days of the two flights below.
        linha("PA", "Passagem Aérea", "Azul Celeste Linhas Aéreas", "LOC98A", 32, 38, "1890", 0);
        // Passengers and flights are written straight after their product line, while it is still
        // the current row. The two fares of 945 make up the line's 1890.
        passageiro("Beatriz Lemos Andrade", "945", "45");
        passageiro("Rafael Andrade", "945", "45");
        trecho("ACL", "3301", "GRU", "SSA", QDateTime(QDate(2027, 1, 16), QTime(8, 15)));
        trecho("ACL", "3302", "SSA", "GRU", QDateTime(QDate(2027, 1, 22), QTime(19, 40)));
        linha("DH", "Hospedagem", "Pousada Mar Azul", "RES-4471", 33, 39, "1200", 0);
        // The line has been posted by now, so the extra fields are written with the last argument
        // true, which opens and posts the row again for each of them.
        valor(*dm.cdsVendasProdutos, "TIPO_ACOMODACAO", u"Suíte Vista Mar"_s, true);
        valor(*dm.cdsVendasProdutos, "REGIME", u"Café da manhã"_s, true);
        valor(*dm.cdsVendasProdutos, "DESCONTO", dinheiro("30"), true);
        valor(*dm.cdsVendasProdutos, "TOTAL_DESCONTO", dinheiro("30"), true);
        valor(*dm.cdsVendasProdutos, "DESCRICAO", u"Café da manhã incluso; traslado do aeroporto"_s, true);
        valor(*dm.cdsVendasProdutos, "OBSERVACOES", u"Check-in a partir das 14h"_s, true);
        passageiro("Beatriz Lemos Andrade", "600", "0");
        passageiro("Rafael Andrade", "600", "0");
        // Status 1 marks the cancelled line: linha also gives it a cancellation date, and no
        // passengers follow it. It still uses up number 3, which is why the package is number 4.
        linha("DH", "Hospedagem", "Pousada Mar Azul", "RES-4472", 34, 40, "800", 1);
        valor(*dm.cdsVendasProdutos, "TIPO_ACOMODACAO", u"Quarto Standard"_s, true);
        linha("PT", "Pacote Terrestre", "Mar Aberto Operadora", "PKG-220", 35, 41, "1500", 0);
        valor(*dm.cdsVendasProdutos, "NOME_PACOTE", u"Chapada Diamantina"_s, true);
        valor(*dm.cdsVendasProdutos, "DESTINO", u"Lençóis - BA"_s, true);
        passageiro("Beatriz Lemos Andrade", "1500", "0");
        linha("LV", "Locação de Veículo", "Mar Aberto Operadora", "CAR-51", 36, 42, "400", 0);
        valor(*dm.cdsVendasProdutos, "CATEGORIA_VEICULO", u"Econômico"_s, true);
        valor(*dm.cdsVendasProdutos, "LOCAL_RETIRADA", u"Aeroporto de Salvador"_s, true);
        passageiro("Rafael Andrade", "400", "0");
        // Back to the air ticket, since the appends left the cursor on the car rental.
        dm.cdsVendasProdutos->First();

        TDmVendaFinanceiroCliente& p = *dm.PagamentosCliente();
        if (!p.cds->Active())
            p.cds->OpenEmpty();
        // The payments fall due 8 and 18 days after the sale, on 23 December and 2 January, and
        // their 4350 and 2970 add up to the sale's 7320.
        pagamento(p, DvBeatriz, u"Beatriz Lemos Andrade"_s, u"PIX"_s, emissao.addDays(8), "4350");
        pagamento(p, DvValeVerde, u"Vale Verde Engenharia Ltda."_s, u"Boleto"_s, emissao.addDays(18), "2970");
        p.cds->First();
    }

    TDmBaseVendaClient& Venda() const { return *FVenda; }

private:
    // The parse result is used without a check, so the text has to be a valid number with a point
    // as its decimal mark, if it has one.
    static Currency dinheiro(const char* v) { return *Currency::parse(QString::fromLatin1(v)); }
    // Writes one field by name. A name the dataset lacks is skipped silently, before any Edit, so
    // a misspelt name shows up as a blank in the picture and not as an error. With editar false
    // the row must already be open for writing; with true the call opens the current row and posts
    // it by itself.
    template <typename T> static void valor(TDataSet& ds, const char* campo, const T& v, bool editar = false)
    {
        TField* f = ds.FindField(QString::fromLatin1(campo));
        if (!f)
            return;
        if (editar)
            ds.Edit();
        // Currency has its own setter; the other types used here, such as texts, dates and whole
        // numbers, go through QVariant.
        if constexpr (std::is_same_v<T, Currency>)
            f->setAsCurrency(v);
        else
            f->setValue(QVariant::fromValue(v));
        if (editar)
            ds.Post();
    }
    // Appends and posts one product line. The start and end are day offsets from the base date,
    // and the posted line stays current, so the calls that follow can add to it.
    void linha(const char* tipo, const char* produto, const char* fornecedor, const char* documento, int inicio,
               int fim, const char* total, int status)
    {
        TQueryDataSet& ds = *FVenda->cdsVendasProdutos;
        const QDate base(2026, 12, 15);
        ds.Append();
        // The key comes from the count of lines so far: the first call gives 000000000001 and the
        // fifth 000000000005. The supplier rows and the debit note's filter name these keys, so a
        // line added in the middle shifts those after it.
        FVenda->VP_VENDAS_PRODUTOS_ID->setAsString(u"00000000-0000-4000-9810-%1"_s.arg(++FLinhas, 12, 10, QLatin1Char('0')));
        valor(ds, "TIPO", QString::fromLatin1(tipo));
        valor(ds, "PRODUTO", QString::fromUtf8(produto));
        valor(ds, "FORNECEDOR", QString::fromUtf8(fornecedor));
        valor(ds, "DOCUMENTO", QString::fromLatin1(documento));
        valor(ds, "DATA_INICIO", base.addDays(inicio));
        valor(ds, "DATA_FIM", base.addDays(fim));
        valor(ds, "STATUS", status);
        valor(ds, "PASSAGEIROS", u"1"_s);
        if (status == 1)
            valor(ds, "DATA_CANCELAMENTO", base);
        // One total fills all five amount fields. A discount is written afterwards by the caller
        // and does not lower any of them.
        for (const char* campo : {"VALOR_UNITARIO", "TOTAL_PRODUTOS", "VALOR_TOTAL", "TOTAL_CLIENTE", "VALOR_FATURAR"})
            valor(ds, campo, dinheiro(total));
        ds.Post();
    }
    // The fee is recorded beside the total and not added to it: the first passenger has 945 as
    // both value and total, with 45 in the fee fields.
    void passageiro(const char* nome, const char* total, const char* taxa)
    {
        TQueryDataSet& ds = *FVenda->Produto()->FPassageiro->cds;
        ds.Append();
        valor(ds, "PASSAGEIRO_NOME", QString::fromUtf8(nome));
        valor(ds, "NOME_EMISSAO", QString::fromUtf8(nome).toUpper());
        valor(ds, "VALOR", dinheiro(total));
        valor(ds, "TAXA1", dinheiro(taxa));
        valor(ds, "TOTAL_TAXAS", dinheiro(taxa));
        valor(ds, "VALOR_TOTAL", dinheiro(total));
        ds.Post();
    }
    void trecho(const char* cia, const char* voo, const char* origem, const char* destino, const QDateTime& saida)
    {
        TQueryDataSet& ds = *FVenda->TrechoAereo()->cds;
        ds.Append();
        valor(ds, "CODIGO_CIA_AEREA", QString::fromLatin1(cia));
        valor(ds, "VOO_NUMERO", QString::fromLatin1(voo));
        valor(ds, "ORIGEM", QString::fromLatin1(origem));
        valor(ds, "DESTINO", QString::fromLatin1(destino));
        valor(ds, "SAIDA", saida);
        // Every flight lasts 2 h 20 min: one that leaves at 08:15 arrives at 10:35, and one at
        // 19:40 arrives at 22:00.
        valor(ds, "CHEGADA", saida.addSecs(2 * 3600 + 20 * 60));
        ds.Post();
    }
    static void pagamento(TDmVendaFinanceiroCliente& p, const QString& pagante, const QString& nome,
                          const QString& forma, const QDate& vencimento, const char* v)
    {
        p.cds->Append();
        // Builds a 36-character id from the payer's first 30 characters and six from the payment
        // form: PIX gives pix000 and Boleto gives boleto. The two payers share those first 30
        // characters, so it is the form that keeps the ids apart, and a new payment needs a form
        // with a different start.
        p.id->setAsString(pagante.left(30) + forma.left(6).toLower().leftJustified(6, u'0'));
        p.pagante_id->setAsString(pagante);
        p.pagante_nome->setAsString(nome);
        p.descricao->setAsString(forma);
        p.forma_pagamento->setAsString(forma);
        p.vencimento->setAsDate(vencimento);
        p.valor->setAsCurrency(dinheiro(v));
        p.financeiro_tipo->setAsString(u"pagamento_venda"_s);
        p.liquidado->setAsBoolean(false);
        p.cancelado->setAsBoolean(false);
        p.cds->Post();
    }

    std::unique_ptr<TDmBaseVendaClient> FVenda;
    // Number of product lines written so far, which is also the last number used in a line key.
    int FLinhas = 0;
};

// The company's texts, as its settings pages would give them.
const QString TextoContrato = u"O contratante declara conhecer as condições gerais de viagem da agência, recebidas com "
                              "este recibo, e autoriza a emissão dos serviços relacionados."_s;
const QString TextoInstrucoes = u"Pagamento por PIX (chave financeiro@agenciacentral.com.br) ou depósito no Banco do "
                                "Brasil, agência 1234-5, conta 67890-1, até o vencimento."_s;

// Supplies the contract text in place of the stored one. For TextoRecibo the base class is not
// asked at all; other variables go to it unchanged.
class TReciboContratoTela : public TDmReciboComContratoVendaReport
{
public:
    using TDmReciboComContratoVendaReport::TDmReciboComContratoVendaReport;
    void ReportGetValue(const QString& VarName, QVariant& Value) override
    {
        if (VarName == u"TextoRecibo"_s)
            Value = TextoContrato;
        else
            TDmReciboComContratoVendaReport::ReportGetValue(VarName, Value);
    }
};

// Here the base class answers first, for every variable, and the payment instructions are then
// replaced. The order matters: with the base call last, its own answer could overwrite this text.
class TNotaDebitoTela : public TDmNotaDebitoPersonalizadaReport
{
public:
    using TDmNotaDebitoPersonalizadaReport::TDmNotaDebitoPersonalizadaReport;
    void ReportGetValue(const QString& VarName, QVariant& Value) override
    {
        TDmNotaDebitoPersonalizadaReport::ReportGetValue(VarName, Value);
        if (VarName == u"InstrucoesNotaDebito"_s)
            Value = TextoInstrucoes;
    }
};

// A document's first page in the preview, over its own copy of the sale.
template <typename T> class TPreviewDocumentoVenda : public QWidget
{
public:
    // Does all the work in a fixed order, since each step needs the one before. Pagante goes to
    // the report as its payer id, and Ajustar, when given, can change the report just before it is
    // prepared.
    explicit TPreviewDocumentoVenda(const QString& Pagante = QString(), std::function<void(T&)> Ajustar = {})
    {
        // A local on purpose: the server is in place until the constructor ends, through the
        // preparation and the making of the preview, and then the earlier services return. What
        // the report needs from this server has to be read by then.
        const TServidorDocumentos servidor;
        FVenda = std::make_unique<TVendaDocumentos>();
        FRelatorio.reset(TCustomDM::Criar<T>());
        // The report gets a plain pointer to the sale, which stays owned by FVenda.
        FRelatorio->setVenda(&FVenda->Venda());
        FRelatorio->setPaganteID(Pagante);
        // Called once the sale and the payer are set, so the callback can reach the sale through
        // the report, and before Preparar, so that its changes count.
        if (Ajustar)
            Ajustar(*FRelatorio);
        FRelatorio->Preparar();
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        FPreview = new TFormPreviewRelatorio(FRelatorio->Report(), FRelatorio.get(), this);
        FPreview->setWindowFlags(Qt::Widget);
        layout->addWidget(FPreview);
        setWindowTitle(FPreview->windowTitle());
        resize(1000, 1100);
    }
    // The preview reads the report: it goes first.
    ~TPreviewDocumentoVenda() override { delete FPreview; }

private:
    // Declared before FRelatorio so that it is destroyed after it: the report points into this
    // sale.
    std::unique_ptr<TVendaDocumentos> FVenda;
    std::unique_ptr<T> FRelatorio;
    TFormPreviewRelatorio* FPreview = nullptr;
};

} // namespace

ZINVO_SCREENSHOT(DocumentoVenda, "documento-venda")
{
    return std::make_unique<TPreviewDocumentoVenda<TDmVendaReport>>();
}

ZINVO_SCREENSHOT(DocumentoVendaDetalhada, "documento-venda-detalhada")
{
    return std::make_unique<TPreviewDocumentoVenda<TDmVendaDetalhadaReport>>();
}

ZINVO_SCREENSHOT(DocumentoRecibo, "documento-recibo")
{
    return std::make_unique<TPreviewDocumentoVenda<TDmReciboVendaReport>>(DvBeatriz);
}

ZINVO_SCREENSHOT(DocumentoReciboContrato, "documento-recibo-contrato")
{
    // The second payer, whose one payment is the 2970 by Boleto; the plain receipt above uses the
    // first payer, with 4350 by PIX.
    return std::make_unique<TPreviewDocumentoVenda<TReciboContratoTela>>(DvValeVerde);
}

ZINVO_SCREENSHOT(DocumentoVoucher, "documento-voucher")
{
    return std::make_unique<TPreviewDocumentoVenda<TDmVoucherReport>>();
}

ZINVO_SCREENSHOT(DocumentoOP, "documento-op")
{
    return std::make_unique<TPreviewDocumentoVenda<TDmOPReport>>(QString(), [](TDmOPReport& r) {
        // Both options are set in the callback because they have to be on before the report is
        // prepared. The first lodging has the included services and remarks they refer to.
        r.DeveImprimirServicosInclusos = true;
        r.DeveImprimirObservacoes = true;
    });
}

ZINVO_SCREENSHOT(DocumentoNotaDebito, "documento-nota-debito")
{
    // The lines with an amount to invoice: the air ticket and the first lodging.
    return std::make_unique<TPreviewDocumentoVenda<TNotaDebitoTela>>(QString(), [](TNotaDebitoTela& r) {
        // The keys are the first two that linha generates, so they depend on the order of the
        // lines in TVendaDocumentos. The filter is applied to this picture's own copy of the sale,
        // and the other documents keep all five lines.
        r.Venda()->cdsVendasProdutos->FilterByKeyList(
            {u"00000000-0000-4000-9810-000000000001"_s, u"00000000-0000-4000-9810-000000000002"_s});
    });
}
