// Pictures of the payment screens over data in memory: the card editor (new and expired), the
// person's card list, the agency-card frame, and the movement payment form with the card fee, on
// a credit-card account, in a foreign currency and in the sale editor's reduced mode.
#include "ConexaoTelaDireitos.h"
#include "EmpresasTela.h"
#include "FinanceiroTela.h"
#include "ScreenshotRegistry.h"
#include "VendaPagamentoTeste.h"

#include "data/AppRegistry.h"
#include "data/LookupData.h"
#include "data/QueryDataSet.h"
#include "finance/ContaDataClient.h"
#include "finance/FinanceiroCategoriaDataClient.h"
#include "finance/FinanceiroDadosPagamentoDataClient.h"
#include "finance/FinanceiroContaMovimentoDataClient.h"
#include "finance/FinanceiroDataClient.h"
#include "finance/FormaPagamentoDataClient.h"
#include "finance/MoedaDataClient.h"
#include "payments/ConfigImpressaoOP.h"
#include <QCheckBox>
#include "payments/ui/CartaoCreditoSelecaoContaMovimento.h"
#include "payments/ui/FormCartaoCreditoMan.h"
#include "payments/ui/FormContaPagamentoGeral.h"
#include "payments/ui/FrameCartaoCredito.h"
#include "payments/ui/FormVendaPagamento.h"
#include "payments/ui/FormVendaPagamentoFornecedor.h"
#include "payments/ui/FramePagamentoCartaoAgencia.h"
#include "platform/Field.h"
#include "registers/CartaoCreditoDataClient.h"
#include "registers/CartaoPassagemIntegracao.h"
#include "support/AutorizacaoFalsa.h"

#include <QGroupBox>
#include <tuple>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QDate HojeTela(2026, 12, 18);
const QString ContaBB = u"c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01"_s;
const QString ContaCaixa = u"c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e02"_s;
const QString ContaCartao = u"c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e04"_s;
const QString ContaDolar = u"c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e09"_s;

// The head office's accounts and the payment methods, in the shared lookups the forms clone.
void prepararPagamentosTela()
{
    PrepararFinanceiroTela();
    TCartaoPassagemIntegracao::RegistrarFormatosPadrao();
    static bool pronto = false;
    if (pronto)
        return;
    pronto = true;
    // The shared accounts serve clones only: the rows go into the shared instance itself.
    TDmConta* compartilhado = nullptr;
    for (const auto& dm : GetLookup().Instancias())
        if (auto* c = qobject_cast<TDmConta*>(dm.get()))
            compartilhado = c;
    if (!compartilhado)
        return;
    TDmConta& contas = *compartilhado;
    TQueryDataSet* l = contas.cdsContaLookup();
    const struct { QString id; const char16_t* nome; const char* tipo; const char* moeda; } listaContas[] = {
        {ContaBB, u"Banco do Brasil - Matriz", "CCO", "BRL"},
        {ContaCaixa, u"Caixa Matriz", "CCA", "BRL"},
        {ContaCartao, u"Cartão Corporativo", "CCR", "BRL"},
        {u"c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e05"_s, u"Cheques Matriz", "CHQ", "BRL"},
        {ContaDolar, u"Conta em Dólar", "CCO", "USD"},
    };
    for (const auto& c : listaContas) {
        l->Append();
        contas.LOOKUP_CONTA_ID->setAsString(c.id);
        contas.LOOKUP_EMPRESA_ID->setAsString(EmpresaTelaCentral);
        contas.LOOKUP_DESCRICAO->setAsString(QString::fromUtf16(c.nome));
        contas.LOOKUP_TIPO->setAsString(QString::fromLatin1(c.tipo));
        contas.LOOKUP_MOEDA->setAsString(QString::fromLatin1(c.moeda));
        if (qstrcmp(c.tipo, "CCR") == 0) {
            contas.LOOKUP_FECHAMENTO_FATURA->setAsInteger(25);
            contas.LOOKUP_VENCIMENTO_FATURA->setAsInteger(5);
        }
        l->Post();
    }
    l->MergeChangeLog();
    TDmMoedaClient& moedas = *GetLookup().Obter<TDmMoedaClient>();
    for (const auto& [codigo, nome, simbolo, cambio] :
         {std::tuple{"BRL", u"Real", u"R$", "1"}, std::tuple{"USD", u"Dólar americano", u"US$", "5.4210"}}) {
        moedas.cdsMoeda->Append();
        moedas.CODIGO->setAsString(QString::fromLatin1(codigo));
        moedas.DESCRICAO->setAsString(QString::fromUtf16(nome));
        moedas.SIMBOLO->setAsString(QString::fromUtf16(simbolo));
        moedas.ATIVA->setAsBoolean(true);
        moedas.DATA_CAMBIO->setAsDateTime(QDateTime(HojeTela, QTime(9, 0)));
        moedas.VALOR_CAMBIO->setAsString(QString::fromLatin1(cambio));
        moedas.cdsMoeda->Post();
    }
    moedas.cdsMoeda->MergeChangeLog();
    TDmFormaPagamento& formas = *GetLookup().Obter<TDmFormaPagamento>();
    const std::pair<const char*, const char16_t*> listaFormas[] = {
        {TDmFormaPagamento::Dinheiro, u"Dinheiro"},         {TDmFormaPagamento::Cheque, u"Cheque"},
        {TDmFormaPagamento::CartaoCredito, u"Cartão de Crédito"}, {TDmFormaPagamento::CartaoDebito, u"Cartão de Débito"},
        {TDmFormaPagamento::Deposito, u"Depósito"},
    };
    for (const auto& [id, nome] : listaFormas) {
        formas.cds->Append();
        formas.FORMA_PAGAMENTO_ID->setAsString(QString::fromLatin1(id));
        formas.NOME->setAsString(QString::fromUtf16(nome));
        formas.USO_INTERNO->setAsBoolean(false);
        formas.cds->Post();
    }
    formas.cds->MergeChangeLog();
}

// Cards of a holder in memory, as the person editor lists them.
std::unique_ptr<TDmCartaoCredito> cartoesTela(QObject* dono)
{
    auto c = std::unique_ptr<TDmCartaoCredito>(TCustomDM::Criar<TDmCartaoCredito>(dono));
    c->setAutorizacao(std::make_shared<TAutorizacaoLivre>());
    c->Hoje = [] { return HojeTela; };
    c->cdsCartaoCredito->OpenEmpty();
    const struct { const char16_t* nome; const char* numero; const char* operadora; QDate validade; const char* passagem; } lista[] = {
        {u"MARCOS V CAMPOS", "4556737586899855", "Visa", QDate(2028, 2, 29), "CTA"},
        {u"MARCOS V CAMPOS", "378282246310005", "Amex", QDate(2027, 6, 30), nullptr},
        {u"MARCOS V CAMPOS", "5555555555554444", "MasterCard", QDate(2019, 8, 31), nullptr},
    };
    for (const auto& k : lista) {
        c->cdsCartaoCredito->Append();
        c->PESSOA_ID->setAsString(u"00000000-0000-4000-9000-00000000e101"_s);
        c->NOME->setAsString(QString::fromUtf16(k.nome));
        c->NUMERO->setAsString(QString::fromLatin1(k.numero));
        c->OPERADORA->setAsString(QString::fromLatin1(k.operadora));
        // Registered while current; the expired one expired since.
        c->VALIDADE->setAsDate(QDate(2030, 1, 31));
        if (k.passagem)
            c->CARTAO_PASSAGEM->setAsString(QString::fromLatin1(k.passagem));
        c->cdsCartaoCredito->Post();
        c->cdsCartaoCredito->Edit();
        c->VALIDADE->setAsDate(k.validade);
        c->cdsCartaoCredito->Post();
    }
    c->cdsCartaoCredito->MergeChangeLog();
    c->cdsCartaoCredito->First();
    return c;
}

class TFormCartaoCreditoManTela : public TFormCartaoCreditoMan
{
public:
    void Editar() { IniciarEdicao(); }
    void Incluir() { IniciarInclusao(); }
};

std::unique_ptr<QWidget> editorCartaoTela(bool Vencido)
{
    prepararPagamentosTela();
    auto form = std::make_unique<TFormCartaoCreditoManTela>();
    TDmCartaoCredito* c = cartoesTela(form.get()).release();
    form->SetDataModule(c);
    if (Vencido) {
        c->cdsCartaoCredito->Last();
        form->Editar();
    } else {
        c->cdsCartaoCredito->Append();
        form->Incluir();
    }
    return form;
}

} // namespace

ZINVO_SCREENSHOT(EditorCartaoNovo, "pagamento-cartao-editor-novo") { return editorCartaoTela(false); }

ZINVO_SCREENSHOT(EditorCartaoVencido, "pagamento-cartao-editor-vencido") { return editorCartaoTela(true); }

ZINVO_SCREENSHOT(ListaCartoesPessoa, "pagamento-cartao-lista")
{
    prepararPagamentosTela();
    auto tela = std::make_unique<QGroupBox>(u"Cartões de Crédito"_s);
    auto* l = new QVBoxLayout(tela.get());
    auto* frame = new TFrameCartaoCredito(tela.get());
    frame->Cartao(cartoesTela(tela.get()).release());
    l->addWidget(frame);
    tela->resize(620, 220);
    return tela;
}

namespace {

class TFormContaPagamentoGeralTela : public TFormContaPagamentoGeral
{
public:
    using TFormContaPagamentoGeral::TFormContaPagamentoGeral;
    void Incluir() { IniciarInclusao(); }
    void Editar() { IniciarEdicao(); }
};

// A receivable (or payable) of the head office with a movement on the account, in memory.
TDmFinanceiro* lancamentoTela(QObject* dono, const char* Movimento, const QString& Conta, const char* Forma, int Valor)
{
    auto* dm = TCustomDM::Criar<TDmFinanceiro>(dono);
    dm->setAutorizacao(std::make_shared<TAutorizacaoLivre>());
    dm->EmpresasComPermissao = [](const QString&) { return QStringList{EmpresaTelaCentral}; };
    TDmFinanceiro& f = *dm;
    f.setTipoLancamento(qstrcmp(Movimento, "C") == 0 ? tlReceber : tlPagar);
    f.cdsFinanceiro->OpenEmpty();
    for (TQueryDataSet* d : {f.Movimentacoes()->cds, f.Categorias()->cds, f.DadosPagamento()->cds})
        d->OpenEmpty();
    f.cdsFinanceiro->Append();
    f.FINANCEIRO_ID->setAsString(u"00000000-0000-4000-9000-00000000e201"_s);
    f.MOVIMENTO->setAsString(QString::fromLatin1(Movimento));
    f.EMPRESA_ID->setAsString(EmpresaTelaCentral);
    // No payer: the stored-card combo would fetch the payer's cards from a server.
    f.DESCRICAO->setAsString(u"Venda 88001 - pagamento"_s);
    f.VENCIMENTO->setAsDate(HojeTela);
    f.MOEDA->setAsString(u"BRL"_s);
    f.VALOR->setAsCurrency(Currency::fromUnits(Valor));
    f.VALOR_FINAL->setAsCurrency(Currency::fromUnits(Valor));
    f.LIQUIDACAO->setAsDate(HojeTela);
    f.AdicionarMovimentacao(Conta, Forma ? QString::fromLatin1(Forma) : QString());
    return dm;
}

std::unique_ptr<QWidget> movimentoTela(const char* Movimento, const QString& Conta, const char* Forma, int Valor,
                                       bool Venda, const std::function<void(TDmFinanceiroContaMovimento&)>& Ajustes = {})
{
    prepararPagamentosTela();
    auto form = std::make_unique<TFormContaPagamentoGeralTela>(nullptr, Venda);
    TDmFinanceiro* f = lancamentoTela(form.get(), Movimento, Conta, Forma, Valor);
    TDmFinanceiroContaMovimento& m = *f->Movimentacoes();
    if (Ajustes)
        Ajustes(m);
    form->SetDataSet(m.cds);
    form->Incluir();
    return form;
}

} // namespace

ZINVO_SCREENSHOT(MovimentoComTaxa, "pagamento-movimento-taxa")
{
    return movimentoTela("C", ContaBB, TDmFormaPagamento::CartaoDebito, 500, false, [](TDmFinanceiroContaMovimento& m) {
        m.PERCENTUAL_TAXA_CARTAO->setAsCurrency(*Currency::parse(u"2.5"_s));
        m.CARTAO_OPERADORA->setAsString(u"Visa"_s);
        m.CARTAO_ULTIMOS_DIGITOS->setAsString(u"9855"_s);
    });
}

ZINVO_SCREENSHOT(MovimentoContaCartao, "pagamento-movimento-conta-cartao")
{
    return movimentoTela("D", ContaCartao, nullptr, 1260, false, [](TDmFinanceiroContaMovimento& m) {
        m.PARCELAS->setAsInteger(3);
    });
}

ZINVO_SCREENSHOT(MovimentoCartaoCredito, "pagamento-movimento-cartao-credito")
{
    return movimentoTela("C", ContaBB, TDmFormaPagamento::CartaoCredito, 500, false, [](TDmFinanceiroContaMovimento& m) {
        m.CARTAO_NUMERO->setAsString(u"4556737586899855"_s);
        m.CARTAO_OPERADORA->setAsString(u"Visa"_s);
        m.CARTAO_PASSAGEM->setAsString(u"CTA"_s);
        m.CARTAO_ULTIMOS_DIGITOS->setAsString(u"9855"_s);
        m.AUTORIZACAO_CARTAO->setAsString(u"624511"_s);
    });
}

ZINVO_SCREENSHOT(MovimentoMoedaEstrangeira, "pagamento-movimento-moeda-estrangeira")
{
    return movimentoTela("D", ContaDolar, TDmFormaPagamento::Dinheiro, 540, false);
}

ZINVO_SCREENSHOT(MovimentoEditadoPelaVenda, "pagamento-movimento-venda")
{
    return movimentoTela("C", ContaBB, TDmFormaPagamento::CartaoCredito, 500, true, [](TDmFinanceiroContaMovimento& m) {
        m.VALOR_TAXA_CARTAO->setAsCurrency(Currency::fromUnits(15));
    });
}

ZINVO_SCREENSHOT(FrameCartaoAgencia, "pagamento-cartao-agencia")
{
    prepararPagamentosTela();
    auto tela = std::make_unique<QGroupBox>(u"Cartão"_s);
    auto* l = new QVBoxLayout(tela.get());
    TDmFinanceiro* f = lancamentoTela(tela.get(), "D", ContaBB, TDmFormaPagamento::CartaoCredito, 300);
    TDmFinanceiroContaMovimento& m = *f->Movimentacoes();
    m.CARTAO_NUMERO->setAsString(u"4556737586899855"_s);
    m.CARTAO_OPERADORA->setAsString(u"Visa"_s);
    m.CARTAO_PASSAGEM->setAsString(u"CTA"_s);
    m.AUTORIZACAO_CARTAO->setAsString(u"624511"_s);
    auto* frame = new TFramePagamentoCartaoAgencia(tela.get());
    TPagamentoCartaoConfig config;
    config.DataSet = m.cds;
    config.CampoOperadora = m.CARTAO_OPERADORA;
    config.CampoNumero = m.CARTAO_NUMERO;
    config.CampoUltimosDigitos = m.CARTAO_ULTIMOS_DIGITOS;
    config.CampoAutorizacao = m.AUTORIZACAO_CARTAO;
    config.CampoParcelas = m.PARCELAS;
    config.CampoCartaoPassagem = m.CARTAO_PASSAGEM;
    frame->Configurar(config, std::make_shared<TCartaoCreditoSelecaoContaMovimento>(&m));
    l->addWidget(frame);
    tela->resize(420, 260);
    return tela;
}

namespace {

// A sale in memory with three lines the client still owes and what each supplier is owed.
struct TVendaTela : TVendaPagamentoMemoria
{
    TVendaTela()
    {
        cliente(a, "SAL", "1850");
        cliente(b, "SAL", "620,40");
        cliente(op, "SAL", "180");
        item(fo(), a, "FAT", "-1520", VpFornecedorA);
        item(fo(), b, "FAT", "-540", VpRepresentanteB);
    }
};

// The pictures' server, which also knows the sale's payer.
class TConexaoTelaPagante : public TConexaoTelaDireitos
{
public:
    void GetRecords(const QString& ProviderName, int Limite, int& RecordCount, int Opcoes, const QString& Where,
                    const QVariantList& Params, const QString& Comando, QByteArray& Data) override
    {
        if (ProviderName.compare(u"dspPessoaLookup"_s, Qt::CaseInsensitive) != 0) {
            TConexaoTelaDireitos::GetRecords(ProviderName, Limite, RecordCount, Opcoes, Where, Params, Comando, Data);
            return;
        }
        TDataPacket p;
        const std::pair<const char*, int> campos[] = {{"PESSOA_ID", 36}, {"NOME", 50}, {"RAZAO_SOCIAL", 100}, {"TIPO", 1},
                                                      {"CODIGO", 0},     {"CPF", 11},  {"CNPJ", 14},          {"EMAIL", 200}};
        for (const auto& [nome, tamanho] : campos) {
            TPacketField f;
            f.name = QLatin1String(nome);
            f.dataType = tamanho == 0 ? TFieldType::ftInteger : TFieldType::ftString;
            f.size = tamanho;
            p.fields.push_back(f);
        }
        p.rows.push_back({QString::fromLatin1(PaganteComRegra), u"Marcos Vieira Campos"_s, QVariant(), u"F"_s, 1042,
                          u"27415836928"_s, QVariant(), u"marcos.campos@example.com"_s});
        RecordCount = 1;
        Data = encodeDataPacket(p);
    }
};

template<class Form, class Modulo>
std::unique_ptr<QWidget> pagamentoVendaTela(TFormaPagamentoVenda Forma, const std::function<void(Modulo&)>& Ajustes = {})
{
    prepararPagamentosTela();
    TAppRegistry::Instance().Add<IClientConnection>(std::make_shared<TConexaoTelaPagante>(), true);
    auto venda = std::make_shared<TVendaTela>();
    std::shared_ptr<Modulo> m(venda->template modulo<Modulo>().release());
    m->NovoPagamento(Forma, QString());
    if (Ajustes)
        Ajustes(*m);
    auto form = std::make_unique<Form>();
    form->FormaPagamento(Forma);
    form->SetDataModule(m.get());
    form->IniciarInclusaoTela();
    // The sale and its module go with the form.
    QObject::connect(form.get(), &QObject::destroyed, [venda, m]() mutable {
        m.reset();
        venda.reset();
    });
    return form;
}

class TFormVendaPagamentoTela : public TFormVendaPagamento
{
public:
    void IniciarInclusaoTela() { IniciarInclusao(); }
};

class TFormVendaPagamentoFornecedorTela : public TFormVendaPagamentoFornecedor
{
public:
    void IniciarInclusaoTela() { IniciarInclusao(); }
};

} // namespace

ZINVO_SCREENSHOT(PagamentoVendaDinheiro, "pagamento-venda-dinheiro")
{
    return pagamentoVendaTela<TFormVendaPagamentoTela, TDmVendaPagamento>(
        TFormaPagamentoVenda::fpvDinheiro, [](TDmVendaPagamento& m) {
            // Part of one line paid now, another left for later.
            m.cdsSaldo->First();
            m.cdsSaldo->Edit();
            m.cdsSaldoValorPago->setAsCurrency(Currency::fromUnits(1000));
            m.cdsSaldo->Post();
            m.cdsSaldo->Next();
            m.cdsSaldo->Edit();
            m.cdsSaldoValorPago->setAsCurrency(Currency());
            m.cdsSaldo->Post();
        });
}

ZINVO_SCREENSHOT(PagamentoVendaFornecedor, "pagamento-venda-fornecedor")
{
    return pagamentoVendaTela<TFormVendaPagamentoFornecedorTela, TDmVendaPagamentoFornecedor>(
        TFormaPagamentoVenda::fpvOutrosFornecedor);
}

// The operation order's options, services ticked.
ZINVO_SCREENSHOT(ConfigImpressaoOP, "pagamento-op-incluir-impressao")
{
    auto d = std::unique_ptr<TConfigImpressaoOP>(TFormBaseCore::Criar<TConfigImpressaoOP>());
    auto* p = d.get();
    DepoisDeExibir(p, [p] { p->cbImprimirServicosInclusos()->setChecked(true); });
    return d;
}
