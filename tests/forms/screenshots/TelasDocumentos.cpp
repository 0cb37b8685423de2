// The previews of the company-headed documents: the receipt of a receivable, a simplified client
// invoice with passengers, the standard and custom client invoices with retentions, and a card
// payment's debit authorisation with the dialog and the card form it asks, over sample data kept
// in memory.
#include "FaturaClienteMemoria.h"
#include "ScreenshotRegistry.h"
#include "TelasComuns.h"

#include "data/AppRegistry.h"
#include "data/ClientConnectionIntf.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "platform/DataPacket.h"
#include "platform/Field.h"
#include "reports/DadosRelatorioIntf.h"
#include "reports/FaturaPersonalizadaReportData.h"
#include "reports/FaturaReportData.h"
#include "reports/FaturaSimplificadaReportData.h"
#include "reports/ReciboReportData.h"
#include "reports/ui/FormPreviewRelatorio.h"
#include "payments/AutorizacaoDebitoReport.h"
#include "payments/DmAutorizacaoDebito.h"
#include "payments/ui/BaseAutorizacaoDebitoImpressao.h"
#include "payments/ui/FormAutorizacaoDebitoParcelamento.h"
#include "payments/ui/FormCartaoCreditoMan.h"
#include "platform/ClientDataSet.h"
#include "registers/CartaoCreditoDataClient.h"
#include "support/AutorizacaoFalsa.h"
#include "forms/ui/CurrencyEdit.h"

#include <QLineEdit>
#include <QRadioButton>

#include <QBuffer>
#include <QDate>
#include <QImage>
#include <QPainter>
#include <memory>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace {

// These keys tie the datasets together: the entries name the company and the client by them, and
// the registers look the rows up by the same values. A key changed in one place only would leave a
// document without its header.
const QString DocEmpresa = u"6c1f3a52-2b7e-4d41-9a0e-5f3c8d2b7a11"_s;
const QString DocCliente = u"5b0e2d1c-7a3f-4c8e-9d21-3e4f5a6b7c81"_s;
const QString DocUsuario = u"7d3c1b2a-4e5f-4a6b-8c7d-9e0f1a2b3c41"_s;
const QString DocInstituto = u"2c4e6a8b-1d3f-4b5a-9c7e-0f2a4c6e8a12"_s;

// A dataset in memory with text fields of those names (money, dates and pictures by suffix).
std::unique_ptr<TQueryDataSet> dataSetMemoria(const QString& nome, const QStringList& campos)
{
    auto ds = std::make_unique<TQueryDataSet>();
    ds->setName(nome);
    for (const QString& c : campos) {
        // The type follows from the name, and text is the fallback. VALOR_FINAL becomes money and
        // DATA_VENDA a date, while a plain NUMERO stays text because only the two full names below
        // are integers. A new date field without the DATA_ prefix has to be added to the list.
        TFieldType tipo = TFieldType::ftString;
        if (c.startsWith(u"VALOR"_s))
            tipo = TFieldType::ftBCD;
        else if (c == u"VENCIMENTO"_s || c == u"LIQUIDACAO"_s || c == u"EMISSAO"_s || c.startsWith(u"DATA_"_s))
            tipo = TFieldType::ftDate;
        else if (c == u"IMAGEM"_s)
            tipo = TFieldType::ftBlob;
        else if (c == u"VENDA_NUMERO"_s || c == u"FATURA_NUMERO"_s)
            tipo = TFieldType::ftInteger;
        // Only text needs a length, and 100 characters is the limit for every text value in the
        // samples.
        ds->CreateField(c, tipo, tipo == TFieldType::ftString ? 100 : 0);
    }
    // The first name in the list becomes the key that FindRecordByPK searches, so the list can't
    // be empty and its order matters. The fields and the key are set up before the dataset opens.
    ds->setPKField(&ds->FieldByName(campos.first()));
    ds->OpenEmpty();
    return ds;
}

// Adds one row by position: value i goes to field i. An invalid QVariant skips its field and
// leaves it null, and a short list leaves the last fields null. A list longer than the fields
// would index past them.
void linha(TDataSet& ds, const QVariantList& valores)
{
    ds.Append();
    for (int i = 0; i < valores.size(); ++i)
        if (valores.at(i).isValid())
            ds.Fields(i)->setValue(valores.at(i));
    ds.Post();
}

// The order here is the order in which the rows of people and companies are written, so inserting
// a name in the middle shifts every value after it. The two client rows stop at EMAIL and leave
// the last two fields null.
const QStringList CamposPessoa = {u"PESSOA_ID"_s, u"NOME"_s, u"RAZAO_SOCIAL"_s, u"TIPO"_s, u"ENDERECO"_s, u"NUMERO"_s,
                                  u"COMPLEMENTO"_s, u"BAIRRO"_s, u"CEP"_s, u"CIDADE_NOME"_s, u"CIDADE_UF"_s,
                                  u"TELEFONE"_s, u"TELEFONE_CELULAR"_s, u"CPF"_s, u"CNPJ"_s, u"RG"_s, u"IE"_s,
                                  u"EMAIL"_s, u"WEBSITE"_s, u"INSCRICAO_MUNICIPAL"_s};

// Draws the company's logo, white letters on a blue disc, and returns it as PNG bytes, so the
// pictures need no image file.
QByteArray logotipo()
{
    QImage img(240, 180, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(u"#1f5fa8"_s));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(40, 10, 160, 160));
    p.setPen(Qt::white);
    p.setFont(QFont(u"Arial"_s, 54, QFont::Bold));
    p.drawText(QRectF(40, 10, 160, 160), Qt::AlignCenter, u"AC"_s);
    // Painting has to end before the image is read, as the painter is still active on it until
    // then.
    p.end();
    QByteArray bytes;
    // The buffer writes straight into bytes, so the array holds the whole PNG once save returns.
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

// A thin view over the people of the registers: it keeps a reference, so it must not outlive them.
// Every view made from the same registers shares one cursor, and opening a person through one
// moves the others to that row as well.
class TPessoaMemoria : public IPessoaRelatorio
{
public:
    explicit TPessoaMemoria(TQueryDataSet& Pessoas) : FPessoas(Pessoas) {}
    void Abrir(const QString& PessoaID) override { FPessoas.FindRecordByPK(PessoaID); }
    TQueryDataSet* DataSet() override { return &FPessoas; }

private:
    TQueryDataSet& FPessoas;
};

// Holds one company with its logo, two clients and one user, all filled in the constructor. What
// it hands out are pointers to its own datasets, so it must live as long as any report that reads
// them.
class TCadastrosMemoria : public ICadastrosRelatorio
{
public:
    TCadastrosMemoria()
        : Empresas(dataSetMemoria(u"cdsPessoa"_s, CamposPessoa)),
          Pessoas(dataSetMemoria(u"cdsPessoa"_s, CamposPessoa)),
          Imagens(dataSetMemoria(u"cdsImagem"_s, {u"PESSOA_ID"_s, u"IMAGEM"_s})),
          Usuarios(dataSetMemoria(u"cds"_s, {u"USUARIO_ID"_s, u"NOME"_s, u"EMAIL"_s}))
    {
        // The company has no mobile number, CPF, RG or IE, and the empty QVariants keep those
        // places so that the CNPJ, the e-mail and the site land in their own fields.
        linha(*Empresas, {DocEmpresa, u"Agência Central"_s, u"Agência Central Viagens e Turismo Ltda."_s, u"J"_s,
                         u"Avenida Paulista"_s, u"1578"_s, u"Conj. 42"_s, u"Bela Vista"_s, u"01310200"_s, u"São Paulo"_s,
                         u"SP"_s, u"1132850000"_s, QVariant(), QVariant(), u"11222333000181"_s, QVariant(), QVariant(),
                         u"contato@agenciacentral.com.br"_s, u"www.agenciacentral.com.br"_s});
        linha(*Pessoas, {DocCliente, u"Helena Duarte Moraes"_s, QVariant(), u"F"_s, u"Rua das Acácias"_s, u"245"_s,
                         u"Apto 31"_s, u"Jardim Paulista"_s, u"01426001"_s, u"São Paulo"_s, u"SP"_s, u"1133334444"_s,
                         u"11987654321"_s, u"38172649509"_s, QVariant(), u"32.456.789-1"_s, QVariant(),
                         u"helena.moraes@example.com"_s});
        linha(*Pessoas, {DocInstituto, u"Instituto Paulista de Pesquisas"_s, u"Instituto Paulista de Pesquisas Aplicadas"_s,
                         u"J"_s, u"Rua da Consolação"_s, u"930"_s, QVariant(), u"Consolação"_s, u"01302000"_s,
                         u"São Paulo"_s, u"SP"_s, u"1131204400"_s, QVariant(), QVariant(), u"61888999000172"_s,
                         QVariant(), u"Isento"_s, u"compras@ipp.example.org"_s});
        // The picture has the company's own key, which lets one identifier find both rows in
        // Empresa.
        linha(*Imagens, {DocEmpresa, logotipo()});
        linha(*Usuarios, {DocUsuario, u"Ana Ribeiro"_s, u"ana@agenciacentral.com.br"_s});
    }

    // Moves two cursors, one to the company and one to its logo, and returns the datasets standing
    // on those rows. A second call with another key changes what an earlier caller sees. The
    // result of the search isn't checked.
    TEmpresaRelatorio Empresa(const QString& EmpresaID) override
    {
        Empresas->FindRecordByPK(EmpresaID);
        Imagens->FindRecordByPK(EmpresaID);
        return {Empresas.get(), Imagens.get()};
    }
    // The identifier is ignored, since there is a single user and the first row is always the
    // right one.
    TDataSet* Usuario(const QString&) override
    {
        Usuarios->First();
        return Usuarios.get();
    }
    std::unique_ptr<IPessoaRelatorio> NovaPessoa() override { return std::make_unique<TPessoaMemoria>(*Pessoas); }

    std::unique_ptr<TQueryDataSet> Empresas, Pessoas, Imagens, Usuarios;
};

// The passengers the invoice fetches for its items.
class TConexaoPassageiros : public IClientConnection
{
public:
    // Nothing is stored: changes are met with a zero result and dropped.
    int ApplyCDS(const QList<IApplyDataSet*>&, int) override { return 0; }
    void GetRecords(const QString&, int, int& RecordCount, int, const QString&, const QVariantList&, const QString&,
                    QByteArray& Data) override
    {
        // Whatever the provider or the parameters, the answer is the same packet, built here and
        // encoded into Data for the dataset that asked.
        TDataPacket p;
        // The names and the order have to match the values in the rows below, and the dataset that
        // reads the packet declares the same three fields with the same size.
        for (const char* nome : {"FINANCEIRO_FATURA_PASSAGEIRO_ID", "FINANCEIRO_ITEM_ID", "PASSAGEIRO"}) {
            TPacketField f;
            f.name = QLatin1String(nome);
            f.dataType = TFieldType::ftString;
            f.size = 50;
            p.fields.push_back(f);
        }
        // The second value links a passenger to an item of the simplified invoice: i1 has two
        // passengers, i2 one and i3 two. An item renamed there loses its passengers here.
        p.rows.push_back({u"p1"_s, u"i1"_s, u"Caio Duarte Moraes"_s});
        p.rows.push_back({u"p2"_s, u"i1"_s, u"Helena Duarte Moraes"_s});
        p.rows.push_back({u"p3"_s, u"i2"_s, u"Helena Duarte Moraes"_s});
        p.rows.push_back({u"p4"_s, u"i3"_s, u"Caio Duarte Moraes"_s});
        p.rows.push_back({u"p5"_s, u"i3"_s, u"Helena Duarte Moraes"_s});
        // The count is taken from the rows, 5 at present, so adding a passenger needs no other
        // change.
        RecordCount = int(p.rows.size());
        Data = encodeDataPacket(p);
    }
    void RowRequest(const QString&, const QByteArray&, int, const QString&, QByteArray&) override {}
    QString Schema() const override { return u"demo"_s; }
};

// Unlike the datasets filled by hand, this one starts closed and gets its rows through the
// connection, so the report goes through its usual fetch of passengers.
class TPassageirosMemoria : public IFonteRelatorio
{
public:
    TPassageirosMemoria()
    {
        FDataSet.setName(u"cds"_s);
        FDataSet.setProviderName(u"dspFinanceiroFaturaPassageiro"_s);
        FDataSet.setPKField(FDataSet.CreateField(u"FINANCEIRO_FATURA_PASSAGEIRO_ID"_s, TFieldType::ftString, 50));
        FDataSet.CreateField(u"FINANCEIRO_ITEM_ID"_s, TFieldType::ftString, 50);
        FDataSet.CreateField(u"PASSAGEIRO"_s, TFieldType::ftString, 50);
        // The connection is shared with the dataset alone, which keeps it alive for as long as it
        // may ask for rows.
        FDataSet.setClientConnection(std::make_shared<TConexaoPassageiros>());
    }
    TQueryDataSet* DataSet() override { return &FDataSet; }

private:
    TQueryDataSet FDataSet;
};

// Each call makes a new dataset with its own connection, so two reports don't move each other's
// cursor.
class TFontePassageirosMemoria : public IPassageirosFaturaRelatorio
{
public:
    std::unique_ptr<IFonteRelatorio> NovoCliente() override { return std::make_unique<TPassageirosMemoria>(); }
};

// One entry in two forms, chosen by the constructor's flag: a client invoice with three items, or
// a single receivable for the receipt, whose item list stays empty. The text and the type
// questions below follow the same flag.
class TFinanceiroMemoria : public IFinanceiroRelatorio
{
public:
    TFinanceiroMemoria(bool Fatura)
        : FFatura(Fatura),
          Lancamento(dataSetMemoria(u"cdsFinanceiro"_s,
                                    {u"FINANCEIRO_ID"_s, u"EMPRESA_ID"_s, u"PESSOA_ID"_s, u"NUMERO"_s, u"FATURA_NUMERO"_s,
                                     u"MOVIMENTO"_s, u"MOEDA"_s, u"VALOR_FINAL"_s, u"VENCIMENTO"_s, u"LIQUIDACAO"_s,
                                     u"EMISSAO"_s, u"DESCRICAO"_s, u"OBSERVACOES"_s, u"DOCUMENTO"_s})),
          Itens(dataSetMemoria(u"cds"_s, {u"FINANCEIRO_ITEM_ID"_s, u"FINANCEIRO_ID"_s, u"DESCRICAO"_s, u"PRODUTO"_s,
                                          u"FORNECEDOR"_s, u"MOEDA"_s, u"VALOR"_s, u"VENDA_NUMERO"_s, u"DATA_VENDA"_s,
                                          u"DOCUMENTO"_s, u"DATA_INICIO"_s, u"DATA_FIM"_s}))
    {
        // The day is fixed so that the dates in the pictures stay the same from one run to the
        // next. The others are counted from it: the invoice falls due 20 days later, on 5 April
        // 2026.
        const QDate hoje(2026, 3, 16);
        if (Fatura) {
            // The total must equal the items added below: 1800 + 350 + 1480 = 3630. The parsed
            // amount is used without a check, so each literal has to be a valid number.
            linha(*Lancamento, {u"f1"_s, DocEmpresa, DocCliente, u"81005"_s, 8105, u"C"_s, u"BRL"_s,
                                QVariant::fromValue(*Currency::parse(u"3630")), hoje.addDays(20), QVariant(), hoje,
                                u"Fatura de viagem - família Moraes"_s, QVariant(), u"FAT-81005"_s});
            // Every item belongs to entry f1, to the same sale, and shares its dates: sold on 13
            // March, with travel from 15 to 22 April 2026. Only what differs is passed in.
            const auto item = [&](const char* id, const QString& desc, const QString& produto, const QString& fornecedor,
                                  const char* valor, const QString& documento) {
                linha(*Itens, {QString::fromLatin1(id), u"f1"_s, desc, produto, fornecedor, u"BRL"_s,
                               QVariant::fromValue(*Currency::parse(QString::fromLatin1(valor))), 81001, hoje.addDays(-3),
                               documento, hoje.addDays(30), hoje.addDays(37)});
            };
            item("i1", u"Aéreo GRU-FLN ida e volta"_s, u"Passagem Aérea"_s, u"Azul Celeste Linhas Aéreas"_s, "1800", u"LOC7KQ"_s);
            // The empty description is written, unlike an empty QVariant, because a variant
            // holding a QString is valid. It gives the report an item known by its product alone.
            item("i2", QString(), u"Seguro Viagem"_s, u"Horizonte Seguros"_s, "350", u"APL-55120"_s);
            item("i3", u"Pousada do Farol - 7 diárias, quarto duplo"_s, u"Hotel"_s, u"Mar Aberto Operadora"_s, "1480",
                 u"RES-2291"_s);
        } else {
            // The receipt's entry has no invoice number and no settlement date, both left null by
            // the empty QVariants.
            linha(*Lancamento, {u"r1"_s, DocEmpresa, DocCliente, u"81001"_s, QVariant(), u"C"_s, u"BRL"_s,
                                QVariant::fromValue(*Currency::parse(u"1280")), hoje.addDays(7), QVariant(), hoje,
                                u"Pacote Serra Gaúcha - sinal"_s, u"Sinal pago no cartão em 3 vezes."_s, u"SG-204"_s});
        }
        // Leaves the cursor on the entry, since the getters below read the current row.
        Lancamento->First();
    }

    TQueryDataSet* DataSet() override { return Lancamento.get(); }
    bool IsContaReceber() override { return true; }
    bool IsFaturaCliente() override { return FFatura; }
    bool IsFaturaCartao() override { return false; }
    // The final amount is returned whole, with nothing taken off for fees: 3630 for the invoice
    // and 1280 for the receipt.
    Currency ValorTotalCategoriasSemTaxas() override { return Lancamento->FieldByName(u"VALOR_FINAL"_s).AsCurrency(); }
    TQueryDataSet* ItensFatura() override { return Itens.get(); }
    // The sample has no movements, which is told by a null pointer and not by an empty dataset.
    TQueryDataSet* Movimentacoes() override { return nullptr; }
    QString TextoTipoFatura() override { return FFatura ? u"Fatura Cliente"_s : QString(); }

private:
    bool FFatura;
    std::unique_ptr<TQueryDataSet> Lancamento, Itens;
};

// The client invoice's entry, fetched by the invoice reports.
class TLancamentoMemoria : public ILancamentoRelatorio
{
public:
    TLancamentoMemoria()
        : Lancamento(dataSetMemoria(u"cdsFinanceiro"_s,
                                    {u"FINANCEIRO_ID"_s, u"EMPRESA_ID"_s, u"PESSOA_ID"_s, u"NUMERO"_s, u"FATURA_NUMERO"_s,
                                     u"MOVIMENTO"_s, u"MOEDA"_s, u"VALOR"_s, u"VALOR_FINAL"_s, u"VENCIMENTO"_s,
                                     u"EMISSAO"_s, u"DESCRICAO"_s, u"OBSERVACOES"_s, u"DOCUMENTO"_s, u"BOLETO_NUMERO"_s}))
    {
        const QDate hoje(2026, 3, 16);
        // This is the sum of the invoiced amounts of the four products in faturaRetencao: 2273.55
        // + 1140.93 + 180 - 350 = 3244.48. Both amount fields get it, and a change to a product
        // has to be carried here too.
        const QVariant valor = QVariant::fromValue(*Currency::parse(u"3244.48"));
        // The key f9 is the one the four products name as their entry. The list ends at DOCUMENTO,
        // so BOLETO_NUMERO stays null.
        linha(*Lancamento, {u"f9"_s, DocEmpresa, DocInstituto, u"90001"_s, 9001, u"C"_s, u"BRL"_s, valor, valor,
                            hoje.addDays(25), hoje, u"Fatura de viagens - congresso em Recife"_s,
                            u"Empenho 2026NE000431."_s, u"NE-2026-0431"_s});
        Lancamento->First();
    }

    // There is nothing to look for: the only row is already current when the constructor ends,
    // whatever key is asked.
    void Abrir(const QString&) override {}
    TQueryDataSet* DataSet() override { return Lancamento.get(); }
    bool IsContaReceber() override { return true; }
    bool IsFaturaCliente() override { return true; }
    bool IsFaturaCartao() override { return false; }
    Currency ValorTotalCategoriasSemTaxas() override { return Lancamento->FieldByName(u"VALOR_FINAL"_s).AsCurrency(); }
    TQueryDataSet* ItensFatura() override { return nullptr; }
    TQueryDataSet* Movimentacoes() override { return nullptr; }
    QString TextoTipoFatura() override { return u"Fatura Cliente"_s; }

private:
    std::unique_ptr<TQueryDataSet> Lancamento;
};

// Each caller gets an entry of its own, filled anew.
class TLancamentosMemoria : public ILancamentosRelatorio
{
public:
    std::unique_ptr<ILancamentoRelatorio> NovoLancamento() override { return std::make_unique<TLancamentoMemoria>(); }
};

// The invoice of the local server's demo: an air ticket and a hotel with retentions, an insurance
// without passengers and a refunded ticket, over two cost centres.
TFaturaClienteMemoria& faturaRetencao()
{
    // One invoice serves every caller for the life of the process. The second static exists for
    // its initialiser, which fills the invoice on the first call and never again, so cursor moves
    // and edits made by one report stay for the next.
    static TFaturaClienteMemoria f;
    static const bool pronta = [] {
        // Adds a product with its common values and then reopens that record for the retentions.
        // This counts on Produto leaving the new record current, as Edit works on the current one.
        const auto produto = [](int id, TFaturaClienteMemoria::TValores comuns, TFaturaClienteMemoria::TValores valores) {
            f.Produto(id, comuns);
            f.Produtos_.Edit();
            for (const auto& [nome, valor] : valores) {
                TField& c = f.Produtos_.FieldByName(QString::fromLatin1(nome));
                // The field's own type decides how the text is stored: money fields are parsed as
                // amounts and the others take the text as it is.
                if (c.DataType() == TFieldType::ftBCD)
                    c.setAsCurrency(*Currency::parse(QString::fromLatin1(valor)));
                else
                    c.setAsString(QString::fromUtf8(valor));
            }
            f.Produtos_.Post();
        };
        // Each total is the sum of its four taxes. On the 2000 of the fare, 24 + 20 + 13 + 60 =
        // 117, which is 5.85%. On the fee of 100, 4.8 + 1 + 0.65 + 3 = 9.45, which is 9.45%.
        // Change one tax and the total and its percentage must follow.
        const TFaturaClienteMemoria::TValores retencaoValor = {
            {"RETENCAO_SOBRE_VALOR", "117"}, {"IR_VALOR", "24"}, {"CSLL_VALOR", "20"}, {"PIS_VALOR", "13"},
            {"COFINS_VALOR", "60"}, {"PERCENTUAL_SOBRE_VALOR", "5.85"}, {"PERCENTUAL_IR_VALOR", "1.2"},
            {"PERCENTUAL_CSLL_VALOR", "1"}, {"PERCENTUAL_PIS_VALOR", "0.65"}, {"PERCENTUAL_COFINS_VALOR", "3"},
            {"RETENCAO_SOBRE_TX_DURAV", "9.45"}, {"IR_TX_DURAV", "4.8"}, {"CSLL_TX_DURAV", "1"},
            {"PIS_TX_DURAV", "0.65"}, {"COFINS_TX_DURAV", "3"}, {"PERCENTUAL_SOBRE_TX_DURAV", "9.45"},
            {"PERCENTUAL_IR_TX_DURAV", "4.8"}, {"PERCENTUAL_CSLL_TX_DURAV", "1"}, {"PERCENTUAL_PIS_TX_DURAV", "0.65"},
            {"PERCENTUAL_COFINS_TX_DURAV", "3"}};
        // The total is 2000 + 300 + 100 = 2400, and taking off both retentions gives the invoiced
        // amount: 2400 - 117 - 9.45 = 2273.55.
        produto(1, {{"FINANCEIRO_ID", "f9"}, {"TIPO", "PA"}, {"PASSAGEIROS", "1"}, {"CENTRO_CUSTO", "Diretoria"},
                    {"NUMERO", "90001"}, {"DATA_VENDA", "10/03/2026"}, {"DATA_INICIO", "29/03/2026"},
                    {"DATA_FIM", "03/04/2026"}, {"PRODUTO", "Passagem Aérea"}, {"FORNECEDOR", "Azul Celeste Linhas Aéreas"},
                    {"DOCUMENTO", "QX7PLM"}, {"NUMERO_EXTERNO", "OC-2026-118"}, {"DESCRICAO", "Bagagem de 23 kg incluída"},
                    {"VALOR_FATURADO", "2273.55"}, {"TOTAL_PRODUTOS", "2000"}, {"TOTAL_TAXAS", "300"},
                    {"TAXA_DU", "100"}, {"VALOR_TOTAL", "2400"}},
                retencaoValor);
        // Here the second retention falls on the service fee: 9.45% of 1200 is 113.4 and 9.45% of
        // 60 is 5.67, so 1260 - 113.4 - 5.67 = 1140.93 is invoiced. The three nights run from 30
        // March to 2 April.
        produto(2, {{"FINANCEIRO_ID", "f9"}, {"TIPO", "DH"}, {"PASSAGEIROS", "1"}, {"CENTRO_CUSTO", "Comercial"},
                    {"NUMERO", "90001"}, {"DATA_VENDA", "10/03/2026"}, {"DATA_INICIO", "30/03/2026"},
                    {"DATA_FIM", "02/04/2026"}, {"PRODUTO", "Hospedagem"}, {"FORNECEDOR", "Hotel Vista do Lago"},
                    {"DOCUMENTO", "RES-44021"}, {"DIARIAS", "3"}, {"REGIME", "Café da manhã"},
                    {"CATEGORIA_QUARTO", "Luxo"}, {"TIPO_ACOMODACAO", "Single"}, {"VALOR_FATURADO", "1140.93"},
                    {"TOTAL_PRODUTOS", "1200"}, {"TAXA_SERVICO", "60"}, {"VALOR_TOTAL", "1260"}},
                {{"RETENCAO_SOBRE_VALOR", "113.4"}, {"IR_VALOR", "57.6"}, {"CSLL_VALOR", "12"}, {"PIS_VALOR", "7.8"},
                 {"COFINS_VALOR", "36"}, {"PERCENTUAL_SOBRE_VALOR", "9.45"}, {"PERCENTUAL_IR_VALOR", "4.8"},
                 {"PERCENTUAL_CSLL_VALOR", "1"}, {"PERCENTUAL_PIS_VALOR", "0.65"}, {"PERCENTUAL_COFINS_VALOR", "3"},
                 {"RETENCAO_SOBRE_TX_SERVICO", "5.67"}, {"IR_TX_SERVICO", "2.88"}, {"CSLL_TX_SERVICO", "0.6"},
                 {"PIS_TX_SERVICO", "0.39"}, {"COFINS_TX_SERVICO", "1.8"}, {"PERCENTUAL_SOBRE_TX_SERVICO", "9.45"},
                 {"PERCENTUAL_IR_TX_SERVICO", "4.8"}, {"PERCENTUAL_CSLL_TX_SERVICO", "1"},
                 {"PERCENTUAL_PIS_TX_SERVICO", "0.65"}, {"PERCENTUAL_COFINS_TX_SERVICO", "3"}});
        // With no retentions the invoiced amount equals the total, and PASSAGEIROS is 0 to match
        // the absence of passengers for product 3 below.
        produto(3, {{"FINANCEIRO_ID", "f9"}, {"TIPO", "SV"}, {"PASSAGEIROS", "0"}, {"CENTRO_CUSTO", "Comercial"},
                    {"NUMERO", "90001"}, {"DATA_VENDA", "10/03/2026"}, {"DATA_INICIO", "31/03/2026"},
                    {"DATA_FIM", "03/04/2026"}, {"PRODUTO", "Seguro Viagem"}, {"FORNECEDOR", "Horizonte Seguros"},
                    {"DOCUMENTO", "APL-90213"}, {"QUANTIDADE", "2"}, {"VALOR_FATURADO", "180"},
                    {"TOTAL_PRODUTOS", "180"}, {"VALOR_TOTAL", "180"}},
                {});
        // A refund lowers the invoice through VALOR_FATURADO alone: that one is -350, while the
        // product and total amounts stay positive.
        produto(4, {{"FINANCEIRO_ID", "f9"}, {"TIPO", "PA"}, {"PASSAGEIROS", "1"}, {"CENTRO_CUSTO", "Diretoria"},
                    {"NUMERO", "90002"}, {"DATA_VENDA", "04/02/2026"}, {"DATA_INICIO", "24/02/2026"},
                    {"DATA_FIM", "26/02/2026"}, {"PRODUTO", "Passagem Aérea"}, {"FORNECEDOR", "Azul Celeste Linhas Aéreas"},
                    {"DOCUMENTO", "RF3KDA"}, {"VALOR_FATURADO", "-350"}, {"TOTAL_PRODUTOS", "350"},
                    {"VALOR_TOTAL", "350"}},
                {});
        // The first argument is the product's number. The two passengers of the air ticket carry
        // 120 + 30 each, which makes the 300 of its TOTAL_TAXAS.
        f.Passageiro(1, u"Marina Albuquerque Reis"_s, "120", "30");
        f.Passageiro(1, u"Otávio Sampaio Neto"_s, "120", "30");
        f.Passageiro(2, u"Marina Albuquerque Reis"_s, "0");
        f.Passageiro(4, u"Otávio Sampaio Neto"_s, "0");
        // The outward and return legs belong to product 1 and agree with its DATA_INICIO and
        // DATA_FIM.
        f.Trecho(1, u"GRU"_s, u"REC"_s, u"29/03/2026 07:10"_s, u"29/03/2026 10:25"_s);
        f.Trecho(1, u"REC"_s, u"GRU"_s, u"03/04/2026 18:40"_s, u"03/04/2026 22:05"_s);
        // The entry comes after the products and repeats their sum, and Pronto closes the filling
        // once every row is in.
        f.Entrada("3244.48", "3244.48");
        f.Pronto();
        return true;
    }();
    Q_UNUSED(pronta);
    return f;
}

// Registers what the reports look up by interface, along with the parameters they read. It has to
// run before a report is prepared, and the flag makes later calls return at once, so each picture
// can call it without knowing which came first.
void prepararDocumentos()
{
    static bool pronto = false;
    if (pronto)
        return;
    pronto = true;
    TAppRegistry::Instance().Add<ICadastrosRelatorio>(std::make_shared<TCadastrosMemoria>(), true);
    TAppRegistry::Instance().Add<IPassageirosFaturaRelatorio>(std::make_shared<TFontePassageirosMemoria>(), true);
    TAppRegistry::Instance().Add<ILancamentosRelatorio>(std::make_shared<TLancamentosMemoria>(), true);
    TParamManager& params = GetParamManager();
    const std::pair<const char*, const char*> parametros[] = {
        {"InstrucoesFatura", "Pagamento por PIX (chave financeiro@agenciacentral.com.br) ou depósito no Banco do Brasil, "
                             "agência 1234-5, conta 67890-1."},
        {"CamposFaturaPersonalizada", "NumeroVenda;Produto;Fornecedor;Documento;TotalProdutosFatura;TaxaDU;TaxaServico;"
                                      "TotalTaxas;LeiKandir;Passageiros;Trechos;Aceite"}};
    // A parameter that already exists keeps its value, and only a missing one is registered, for
    // the session.
    for (const auto& [nome, valor] : parametros)
        if (!params.HasParam(QString::fromLatin1(nome)))
            params.RegisterParam(QString::fromLatin1(nome), QString::fromUtf8(valor), TParamSystemScope::ssUser,
                                 TParamPersistenceScope::psSession);
}

// The head office's instructions, as its invoice settings would give them.
class TFaturaTela : public TDmFaturaSimplificadaReport
{
public:
    using TDmFaturaSimplificadaReport::TDmFaturaSimplificadaReport;
    // Returns the same words as the InstrucoesFatura parameter above, so a change of text has to
    // be made in both places.
    QString TextoInstrucoes() override
    {
        return u"Pagamento por PIX (chave financeiro@agenciacentral.com.br) ou depósito no Banco do Brasil, "
               "agência 1234-5, conta 67890-1."_s;
    }
};

// The sample entry and its report, made before the preview and freed after it.
template<class TModulo>
struct TDocumentoAmostra
{
    // The module gets a raw pointer to the entry, and it must be set before Preparar. The order of
    // the members below matters as well: Modulo is declared last and so is destroyed first, while
    // the entry it points to still exists.
    TDocumentoAmostra(bool Fatura) : Dados(std::make_unique<TFinanceiroMemoria>(Fatura)), Modulo(TCustomDM::Criar<TModulo>())
    {
        // The receipt's module names its entry differently from the others. Because the test is
        // made at compile time, the branch that isn't taken never has to compile for a module
        // lacking that member.
        if constexpr (std::is_same_v<TModulo, TDmReciboReport>)
            Modulo->FLancamento = Dados.get();
        else
            Modulo->FFinanceiro = Dados.get();
        Modulo->Preparar();
    }
    std::unique_ptr<TFinanceiroMemoria> Dados;
    std::unique_ptr<TModulo> Modulo;
};

// The sample is a base and not a member because bases are built first, in the order listed: the
// report is ready when the preview's constructor asks for it. On destruction the preview goes
// first and the module after it.
template<class TModulo>
class TPreviewDocumento : private TDocumentoAmostra<TModulo>, public TFormPreviewRelatorio
{
public:
    explicit TPreviewDocumento(bool Fatura)
        : TDocumentoAmostra<TModulo>(Fatura), TFormPreviewRelatorio(this->Modulo->Report(), this->Modulo.get())
    {
        resize(1000, 860);
    }
};

} // namespace

// Gives a new set of registers each time, apart from the one registered for the reports, so its
// cursors are its own.
std::shared_ptr<ICadastrosRelatorio> cadastrosDocumentosTela() { return std::make_shared<TCadastrosMemoria>(); }


// The false picks the single receivable over the invoice, and the module is prepared inside the
// constructor, after the registrations.
ZINVO_SCREENSHOT(PreviewRecibo, "relatorio-recibo")
{
    prepararDocumentos();
    auto tela = std::make_unique<TPreviewDocumento<TDmReciboReport>>(false);
    auto* p = tela.get();
    // The raw pointer is taken earlier because ownership leaves with the return, before this runs.
    // The zoom is set once the preview is on screen.
    DepoisDeExibir(p, [p] { p->setZoom(1.0); });
    return tela;
}

ZINVO_SCREENSHOT(PreviewFaturaSimplificada, "relatorio-fatura-simplificada")
{
    prepararDocumentos();
    // The true picks the invoice with three items, printed by the subclass that supplies its own
    // instructions.
    auto tela = std::make_unique<TPreviewDocumento<TFaturaTela>>(true);
    auto* p = tela.get();
    DepoisDeExibir(p, [p] { p->setZoom(1.0); });
    return tela;
}

namespace {

// A client invoice's report over the sample invoice with retentions.
template<class TModulo>
struct TFaturaClienteAmostra
{
    TFaturaClienteAmostra() : Modulo(TCustomDM::Criar<TModulo>())
    {
        // The invoice is static and shared, so the module only borrows it and nothing here frees
        // it. It is set before Preparar, which follows.
        Modulo->FFatura = &faturaRetencao();
        Modulo->Preparar();
    }
    std::unique_ptr<TModulo> Modulo;
};

// The same arrangement of bases as in the preview above: the module must exist before the
// preview's constructor receives its report.
template<class TModulo>
class TPreviewFaturaCliente : private TFaturaClienteAmostra<TModulo>, public TFormPreviewRelatorio
{
public:
    TPreviewFaturaCliente() : TFormPreviewRelatorio(this->Modulo->Report(), this->Modulo.get()) { resize(1000, 860); }
};

// The agency's text, as the head office's setting would give it.
class TAutorizacaoDebitoTela : public TDmAutorizacaoDebitoReport
{
public:
    using TDmAutorizacaoDebitoReport::TDmAutorizacaoDebitoReport;
    // Only one variable is answered here. The early return keeps the base class from replacing
    // that value, and every other name is passed on to it.
    void ReportGetValue(const QString& VarName, QVariant& Value) override
    {
        if (VarName == u"TextoAutorizacaoDebito"_s) {
            Value = u"Esta autorização vale somente para a venda indicada. Confira os dados do cartão com um documento "
                    "do titular e guarde esta via assinada junto com a venda."_s;
            return;
        }
        TDmAutorizacaoDebitoReport::ReportGetValue(VarName, Value);
    }
};

// R$ 900,00 on a Visa in three instalments over a flight and a package, with three passengers.
struct TAutorizacaoAmostra
{
    // The data comes first and the module after it, in the order of the members, so the module
    // that was given the data is destroyed before it.
    TAutorizacaoAmostra() : Dados(TCustomDM::Criar<TDmAutorizacaoDebito>()), Modulo(TCustomDM::Criar<TAutorizacaoDebitoTela>())
    {
        TDmAutorizacaoDebito& d = *Dados;
        d.cdsDados->Append();
        d.VENDA_NUMERO->setAsInteger(97001);
        d.EMPRESA_ID->setAsString(DocEmpresa);
        d.NOME_RAZAO_SOCIAL->setAsString(u"Fernanda Lima Rocha"_s);
        d.CPF_CNPJ->setAsString(u"52998224725"_s);
        d.TELEFONE->setAsString(u"(11) 3322-4455"_s);
        d.OPERADORA_CARTAO->setAsString(u"Visa"_s);
        d.TITULAR_CARTAO->setAsString(u"FERNANDA L ROCHA"_s);
        d.NUMERO_CARTAO->setAsString(u"4111 11** **** 1111"_s);
        d.CVV_CARTAO->setAsString(u"737"_s);
        d.VALIDADE_CARTAO->setAsDate(QDate(2029, 6, 30));
        d.FORNECEDORES->setAsString(u"Azul Celeste Linhas Aéreas/Mar Aberto Operadora"_s);
        d.REPRESENTANTE->setAsString(u"Rota Sul Representações"_s);
        // The figures have to agree: 3 instalments of 300 make the 900 of the sale.
        d.PARCELAS->setAsInteger(3);
        d.VALOR->setAsCurrency(*Currency::parse(u"900"_s));
        d.VALOR_PARCELA->setAsCurrency(*Currency::parse(u"300"_s));
        d.cdsDados->Post();
        // One row for each passenger, posted before the report is prepared below.
        for (const QString& nome : {u"Fernanda Lima Rocha"_s, u"Gustavo Lima Rocha"_s, u"Helena Lima Rocha"_s}) {
            d.cdsPassageiros->Append();
            d.PASSAGEIRO_NOME->setAsString(nome);
            d.cdsPassageiros->Post();
        }
        // The authorisation is put in place before Imprimir is called. With acPreparar the report
        // is made ready within this constructor, for the preview to show.
        Modulo->setAutorizacao(std::make_shared<TAutorizacaoLivre>());
        Modulo->Imprimir(d, TDmBaseAutorizacaoDebitoReport::acPreparar);
    }
    std::unique_ptr<TDmAutorizacaoDebito> Dados;
    std::unique_ptr<TAutorizacaoDebitoTela> Modulo;
};

// The sample base is complete, report included, before the preview base is built from it.
class TPreviewAutorizacao : private TAutorizacaoAmostra, public TFormPreviewRelatorio
{
public:
    TPreviewAutorizacao() : TAutorizacaoAmostra(), TFormPreviewRelatorio(Modulo->Report(), Modulo.get()) { resize(1000, 860); }
};

class TFormCartaoAutorizacaoTela : public TFormCartaoCreditoMan
{
public:
    TFormCartaoAutorizacaoTela() : FCartao(TCustomDM::Criar<TDmCartaoCredito>(this))
    {
        // The order counts: the dataset must be open before the form is tied to it and before
        // Append, and the new record must exist when the insertion starts. The last call then sets
        // the form up for the authorisation, with its description and the amount of 100.
        FCartao->setImprimindoAutorizacaoDebito(true);
        FCartao->cdsCartaoCredito->OpenEmpty();
        SetDataModule(FCartao);
        FCartao->cdsCartaoCredito->Append();
        IniciarInclusao();
        TBaseAutorizacaoDebitoImpressao::PrepararFormCartao(*this, u"Mar Aberto Operadora - Cartão de Crédito"_s,
                                                            *Currency::parse(u"100"_s));
    }

private:
    // Created with the form as its owner, so it is held as a plain pointer and not deleted here.
    TDmCartaoCredito* FCartao;
};

} // namespace

// The standard invoice, over the same shared sample as the custom one below, so the two pictures
// can be compared line by line.
ZINVO_SCREENSHOT(PreviewFaturaCliente, "relatorio-fatura-cliente")
{
    prepararDocumentos();
    auto tela = std::make_unique<TPreviewFaturaCliente<TDmFaturaReport>>();
    auto* p = tela.get();
    DepoisDeExibir(p, [p] { p->setZoom(1.0); });
    return tela;
}

// Differs from the standard picture only in the report's module.
ZINVO_SCREENSHOT(PreviewFaturaClientePersonalizada, "relatorio-fatura-cliente-personalizada")
{
    prepararDocumentos();
    auto tela = std::make_unique<TPreviewFaturaCliente<TDmFaturaPersonalizadaReport>>();
    auto* p = tela.get();
    DepoisDeExibir(p, [p] { p->setZoom(1.0); });
    return tela;
}

ZINVO_SCREENSHOT(AutorizacaoDebitoParcelamento, "autorizacao-debito-parcelamento")
{
    auto d = std::make_unique<TFormAutorizacaoDebitoParcelamento>();
    TConfigAutorizacaoDebito c;
    c.SolicitarCodigoSeguranca = true;
    c.SolicitarValorParcelas = true;
    c.ValorTotal = *Currency::parse(u"900"_s);
    c.Informacoes = u"Rota Sul Representações - R$ 900,00"_s;
    // The options go in first and the fields are filled afterwards, so the values typed below
    // belong to a dialog already configured.
    d->Configurar(c, true);
    // The option for a different first amount is chosen before that amount is entered: 100 of the
    // 900 in total, which leaves 800 for the other instalments.
    d->RadioValorDiferente()->setChecked(true);
    d->EditValorPrimeiraParcela()->setValue(*Currency::parse(u"100"_s));
    d->EditCodigoSeguranca()->setText(u"737"_s);
    return d;
}

ZINVO_SCREENSHOT(AutorizacaoDebitoCartao, "autorizacao-debito-cartao")
{
    // The form's constructor does all the preparation, so nothing is left to run after it shows.
    return std::make_unique<TFormCartaoAutorizacaoTela>();
}

ZINVO_SCREENSHOT(PreviewAutorizacaoDebito, "relatorio-autorizacao-debito")
{
    // The sale names the sample company by its key, and the registers holding that company have to
    // be registered before the report is prepared in the constructor.
    prepararDocumentos();
    auto tela = std::make_unique<TPreviewAutorizacao>();
    auto* p = tela.get();
    DepoisDeExibir(p, [p] { p->setZoom(1.0); });
    return tela;
}
