// Pictures of the payment screens over data in memory: the card editor (new and expired), the
// person's card list, the agency-card frame, the movement payment form with the card fee, on
// a credit-card account, in a foreign currency and in the sale editor's reduced mode, the sale
// payment forms of each kind, "Gerar Fatura", the finance-item form and the ready-made payment
// instructions.
#include "ConexaoTelaDireitos.h"
#include "Flutuantes.h"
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
#include "forms/ui/CurrencyEdit.h"
#include "payments/ui/FormAdicionarReembolso.h"
#include <QLineEdit>
#include "payments/ui/FormVendaPagamento.h"
#include "payments/ui/FormVendaPagamentoFornecedor.h"
#include "payments/FormaPagamentoGenericaData.h"
#include "payments/ParcelasData.h"
#include "payments/VendaPagamentoFornecedorData.h"
#include "payments/ui/FormFinanceiroItemMan.h"
#include "payments/ui/FormFormaPagamentoGenerica.h"
#include "payments/ui/FormVendaFaturaFornecedor.h"
#include "payments/ui/FormVendaPagamentoFormas.h"
#include "payments/ui/FormVendaPagamentoOutros.h"
#include "sales/FinanceiroItemPagamentoDataClient.h"
#include "payments/ui/FramePagamentoCartaoAgencia.h"
#include "platform/Field.h"
#include "registers/CartaoCreditoDataClient.h"
#include "registers/CartaoPassagemIntegracao.h"
#include "sales/ImportacaoVendaIntf.h"
#include "sales/ui/FormVendaMan.h"
#include "sales/ComissoesVendasDataClient.h"
#include "sales/ui/FormComissaoVendaMan.h"
#include "sales/ui/FormInputMotivoCancelamento.h"
#include "sales/ui/FormVendaManFinanceiro.h"
#include "TelasComuns.h"
#include "support/AutorizacaoFalsa.h"

#include <QGroupBox>
#include <QMenu>
#include <QToolButton>
#include <tuple>
#include <QRadioButton>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Payment forms are opened over sales and entries built in memory, around a fixed current date so
// that due dates and card expiry come out the same on each run. prepararPagamentosTela fills the
// shared lookups first. From there lancamentoTela and movimentoTela serve the account movement
// form, pagamentoVendaTela serves the sale payment forms, and editorVendaTela serves the sale
// editor. The helpers follow one order: shared data, record, adjustments, data module attached to
// the form, editing started. Forms refer to their data by plain pointer, so each sale is held
// until its form is destroyed or by the form itself.
const QDate HojeTela(2026, 12, 18);
const QString ContaBB = u"c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e01"_s;
const QString ContaCaixa = u"c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e02"_s;
const QString ContaCartao = u"c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e04"_s;
const QString ContaDolar = u"c0a1e5d2-1f3b-4c6d-8e9f-0a1b2c3d4e09"_s;

// The head office's accounts and the payment methods, in the shared lookups the forms clone.
void prepararPagamentosTela()
{
    // These two calls run on each use, ahead of the flag that guards the rows added below.
    PrepararFinanceiroTela();
    TCartaoPassagemIntegracao::RegistrarFormatosPadrao();
    // The rows go into lookups that outlive a single picture, so a second pass would list each
    // account, currency and payment method twice.
    static bool pronto = false;
    if (pronto)
        return;
    pronto = true;
    // The shared accounts serve clones only: the rows go into the shared instance itself.
    TDmConta* compartilhado = nullptr;
    // The instances are searched by type so as to reach the shared object, where a row added to a
    // clone would be lost to the forms.
    for (const auto& dm : GetLookup().Instancias())
        if (auto* c = qobject_cast<TDmConta*>(dm.get()))
            compartilhado = c;
    if (!compartilhado)
        return;
    TDmConta& contas = *compartilhado;
    TQueryDataSet* l = contas.cdsContaLookup();
    // Names are UTF-16 because some have accents, while the type and currency codes are plain
    // Latin-1. The mix of types and the one USD account give the movement pictures their different
    // cases.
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
        // Closing day 25 and due day 5 are given just to the account of type CCR, the credit card;
        // for the others both fields stay unset.
        if (qstrcmp(c.tipo, "CCR") == 0) {
            contas.LOOKUP_FECHAMENTO_FATURA->setAsInteger(25);
            contas.LOOKUP_VENCIMENTO_FATURA->setAsInteger(5);
        }
        l->Post();
    }
    // The sample rows are folded into the dataset's base data, so they count as stored rows and
    // not as pending inserts.
    l->MergeChangeLog();
    TDmMoedaClient& moedas = *GetLookup().Obter<TDmMoedaClient>();
    // std::tuple deduces pointers from the literals, which gives both entries the same type. A
    // braced list needs that, as "R$" and "US$" are arrays of different lengths.
    for (const auto& [codigo, nome, simbolo, cambio] :
         {std::tuple{"BRL", u"Real", u"R$", "1"}, std::tuple{"USD", u"Dólar americano", u"US$", "5.4210"}}) {
        moedas.cdsMoeda->Append();
        moedas.CODIGO->setAsString(QString::fromLatin1(codigo));
        moedas.DESCRICAO->setAsString(QString::fromUtf16(nome));
        moedas.SIMBOLO->setAsString(QString::fromUtf16(simbolo));
        moedas.ATIVA->setAsBoolean(true);
        moedas.DATA_CAMBIO->setAsDateTime(QDateTime(HojeTela, QTime(9, 0)));
        // The rate is passed as text, with its four decimals as written: one dollar is worth
        // 5.4210 reais in these pictures.
        moedas.VALOR_CAMBIO->setAsString(QString::fromLatin1(cambio));
        moedas.cdsMoeda->Post();
    }
    moedas.cdsMoeda->MergeChangeLog();
    TDmFormaPagamento& formas = *GetLookup().Obter<TDmFormaPagamento>();
    // The ids are the constants of the payment method module, so the forms recognise these rows by
    // the same values the pictures pass as the method.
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
    // The module also has dono as its owner. Both callers release() the pointer and leave the
    // deletion to that owner, which avoids deleting it twice.
    auto c = std::unique_ptr<TDmCartaoCredito>(TCustomDM::Criar<TDmCartaoCredito>(dono));
    c->setAutorizacao(std::make_shared<TAutorizacaoLivre>());
    // The module's notion of today is replaced by 18 December 2026. Without it, the cards valid
    // until 2027 and 2028 would turn into expired ones as real time passes.
    c->Hoje = [] { return HojeTela; };
    c->cdsCartaoCredito->OpenEmpty();
    // A null passagem leaves CARTAO_PASSAGEM unset. The expired card is last in the list, and
    // editorCartaoTela relies on that place.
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
        // The row is reopened to receive its real expiry date. The third card, for example, is
        // first posted with 31 January 2030 and then changed to 31 August 2019.
        c->cdsCartaoCredito->Edit();
        c->VALIDADE->setAsDate(k.validade);
        c->cdsCartaoCredito->Post();
    }
    c->cdsCartaoCredito->MergeChangeLog();
    // Filling leaves the cursor on the last card, so it is moved back to the first.
    c->cdsCartaoCredito->First();
    return c;
}

// Offers public entry points for editing and inserting, so a picture can start either one without
// going through the form's own opening.
class TFormCartaoCreditoManTela : public TFormCartaoCreditoMan
{
public:
    void Editar() { IniciarEdicao(); }
    void Incluir() { IniciarInclusao(); }
};

// Opens the card editor either on the expired card or on a blank one. Both cases use the same
// three cards, and the choice lies in where the cursor stands when editing starts.
std::unique_ptr<QWidget> editorCartaoTela(bool Vencido)
{
    prepararPagamentosTela();
    auto form = std::make_unique<TFormCartaoCreditoManTela>();
    // release() is right here because the form was passed as the module's owner.
    TDmCartaoCredito* c = cartoesTela(form.get()).release();
    form->SetDataModule(c);
    if (Vencido) {
        // The last card is the one that expired in August 2019.
        c->cdsCartaoCredito->Last();
        form->Editar();
    } else {
        // A new record must be open before the form starts its insertion.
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
    // The group box owns the card module as well as the frame, so the pointer is released to it.
    frame->Cartao(cartoesTela(tela.get()).release());
    l->addWidget(frame);
    tela->resize(620, 220);
    return tela;
}

namespace {

// Inherits the constructors, so the flag for the sale's reduced mode can be passed straight
// through, and makes the start of inserting or editing callable from outside.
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
    // The module belongs to dono and is returned as a plain pointer. Its entry is still unposted
    // at that point, with one movement already added.
    auto* dm = TCustomDM::Criar<TDmFinanceiro>(dono);
    dm->setAutorizacao(std::make_shared<TAutorizacaoLivre>());
    // The question of which companies the user may see is answered on the spot with the head
    // office, the same company the entry is given.
    dm->EmpresasComPermissao = [](const QString&) { return QStringList{EmpresaTelaCentral}; };
    TDmFinanceiro& f = *dm;
    // "C" makes a receivable, and anything else makes a payable.
    f.setTipoLancamento(qstrcmp(Movimento, "C") == 0 ? tlReceber : tlPagar);
    f.cdsFinanceiro->OpenEmpty();
    // The movements, categories and payment data must be open before the entry is appended, since
    // AdicionarMovimentacao adds a row to one of them.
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
    // The original and the final value are equal, so the entry shows no discount or surcharge.
    f.VALOR->setAsCurrency(Currency::fromUnits(Valor));
    f.VALOR_FINAL->setAsCurrency(Currency::fromUnits(Valor));
    f.LIQUIDACAO->setAsDate(HojeTela);
    // The movement is added last, when the entry already has its company, currency, value and
    // settlement date. A null method becomes an empty string, which is how the credit-card account
    // picture asks for a movement with no method.
    f.AdicionarMovimentacao(Conta, Forma ? QString::fromLatin1(Forma) : QString());
    return dm;
}

std::unique_ptr<QWidget> movimentoTela(const char* Movimento, const QString& Conta, const char* Forma, int Valor,
                                       bool Venda, const std::function<void(TDmFinanceiroContaMovimento&)>& Ajustes = {})
{
    // Opens the movement form on the single movement of a fresh entry. The adjustments run on that
    // movement before the form is attached, so the form starts with the sample values in place.
    prepararPagamentosTela();
    // The second argument selects the reduced mode the sale editor uses.
    auto form = std::make_unique<TFormContaPagamentoGeralTela>(nullptr, Venda);
    TDmFinanceiro* f = lancamentoTela(form.get(), Movimento, Conta, Forma, Valor);
    TDmFinanceiroContaMovimento& m = *f->Movimentacoes();
    // Callers may omit the adjustments; an empty function tests as false and is skipped.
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
        // The fee is given as a percentage here: 2.5 percent of a movement of 500 is 12.50. The
        // sale picture below gives it as an amount instead.
        m.PERCENTUAL_TAXA_CARTAO->setAsCurrency(*Currency::parse(u"2.5"_s));
        m.CARTAO_OPERADORA->setAsString(u"Visa"_s);
        m.CARTAO_ULTIMOS_DIGITOS->setAsString(u"9855"_s);
    });
}

ZINVO_SCREENSHOT(MovimentoContaCartao, "pagamento-movimento-conta-cartao")
{
    // The account is the one of type CCR, and the null method means none is preselected. In three
    // instalments, 1260 comes to 420 each.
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
        // The last digits are written separately and must agree with the end of the number above,
        // 9855.
        m.CARTAO_ULTIMOS_DIGITOS->setAsString(u"9855"_s);
        m.AUTORIZACAO_CARTAO->setAsString(u"624511"_s);
    });
}

ZINVO_SCREENSHOT(MovimentoMoedaEstrangeira, "pagamento-movimento-moeda-estrangeira")
{
    // The entry is in BRL and the account in USD, and that difference is what brings out the
    // exchange fields. The rate on file is 5.4210.
    return movimentoTela("D", ContaDolar, TDmFormaPagamento::Dinheiro, 540, false);
}

ZINVO_SCREENSHOT(MovimentoEditadoPelaVenda, "pagamento-movimento-venda")
{
    // The true asks for the reduced mode. The fee is set as an amount of 15 on a movement of 500.
    return movimentoTela("C", ContaBB, TDmFormaPagamento::CartaoCredito, 500, true, [](TDmFinanceiroContaMovimento& m) {
        m.VALOR_TAXA_CARTAO->setAsCurrency(Currency::fromUnits(15));
    });
}

ZINVO_SCREENSHOT(FrameCartaoAgencia, "pagamento-cartao-agencia")
{
    prepararPagamentosTela();
    auto tela = std::make_unique<QGroupBox>(u"Cartão"_s);
    auto* l = new QVBoxLayout(tela.get());
    // The frame works on the movement of a payable, and the group box owns that data so that it
    // lasts as long as the frame.
    TDmFinanceiro* f = lancamentoTela(tela.get(), "D", ContaBB, TDmFormaPagamento::CartaoCredito, 300);
    TDmFinanceiroContaMovimento& m = *f->Movimentacoes();
    m.CARTAO_NUMERO->setAsString(u"4556737586899855"_s);
    m.CARTAO_OPERADORA->setAsString(u"Visa"_s);
    m.CARTAO_PASSAGEM->setAsString(u"CTA"_s);
    m.AUTORIZACAO_CARTAO->setAsString(u"624511"_s);
    auto* frame = new TFramePagamentoCartaoAgencia(tela.get());
    // The frame has no fixed dataset: the config tells it which dataset and which fields to bind,
    // here all taken from the same movement.
    TPagamentoCartaoConfig config;
    config.DataSet = m.cds;
    config.CampoOperadora = m.CARTAO_OPERADORA;
    config.CampoNumero = m.CARTAO_NUMERO;
    // This field is bound but left without a sample value, unlike the number and the carrier.
    config.CampoUltimosDigitos = m.CARTAO_ULTIMOS_DIGITOS;
    config.CampoAutorizacao = m.AUTORIZACAO_CARTAO;
    config.CampoParcelas = m.PARCELAS;
    config.CampoCartaoPassagem = m.CARTAO_PASSAGEM;
    // The selector keeps the address of the movement module. That is sound as the module and the
    // frame share the group box as their owner.
    frame->Configurar(config, std::make_shared<TCartaoCreditoSelecaoContaMovimento>(&m));
    l->addWidget(frame);
    tela->resize(420, 260);
    return tela;
}

namespace {

// A sale in memory with three lines the client still owes and what each supplier is owed.
struct TVendaTela : TVendaPagamentoMemoria
{
    // Amounts use a decimal comma: 1850 + 620,40 + 180 gives 2650,40 owed by the client. Just the
    // first two lines have a supplier amount, entered as negative: 1520 for one supplier and 540
    // for the other.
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
    // Two providers are answered here, compared without regard to case, and all other requests go
    // on to the base connection. Each answer sets both RecordCount and the encoded packet, which
    // must agree.
    void GetRecords(const QString& ProviderName, int Limite, int& RecordCount, int Opcoes, const QString& Where,
                    const QVariantList& Params, const QString& Comando, QByteArray& Data) override
    {
        // The payer has no stored card: an empty list of the card register's fields.
        if (ProviderName.compare(u"dspCartaoCredito"_s, Qt::CaseInsensitive) == 0) {
            // A temporary card module is created just to read its field definitions, so the packet
            // follows the register's own fields instead of a second list kept here.
            std::unique_ptr<TDmCartaoCredito> cartoes(TCustomDM::Criar<TDmCartaoCredito>());
            TDataPacket p;
            const TDataSet& ds = *cartoes->cdsCartaoCredito;
            for (int i = 0; i < ds.FieldCount(); ++i) {
                const TField* c = ds.Fields(i);
                // Fields of other kinds, such as calculated or lookup ones, aren't data a server
                // sends and stay out of the packet.
                if (c->FieldKind() != TFieldKind::fkData)
                    continue;
                TPacketField f;
                f.name = c->FieldName();
                f.dataType = c->DataType();
                f.size = c->Size();
                p.fields.push_back(f);
            }
            // No rows are added, yet the packet still describes its fields, so the receiver gets a
            // well-formed empty list.
            RecordCount = 0;
            Data = encodeDataPacket(p);
            return;
        }
        if (ProviderName.compare(u"dspPessoaLookup"_s, Qt::CaseInsensitive) != 0) {
            TConexaoTelaDireitos::GetRecords(ProviderName, Limite, RecordCount, Opcoes, Where, Params, Comando, Data);
            return;
        }
        TDataPacket p;
        // Each pair is a field name and its text length. A length of 0 marks the one integer
        // field, CODIGO.
        const std::pair<const char*, int> campos[] = {{"PESSOA_ID", 36}, {"NOME", 50}, {"RAZAO_SOCIAL", 100}, {"TIPO", 1},
                                                      {"CODIGO", 0},     {"CPF", 11},  {"CNPJ", 14},          {"EMAIL", 200}};
        for (const auto& [nome, tamanho] : campos) {
            TPacketField f;
            f.name = QLatin1String(nome);
            f.dataType = tamanho == 0 ? TFieldType::ftInteger : TFieldType::ftString;
            f.size = tamanho;
            p.fields.push_back(f);
        }
        // Values follow the order of campos, eight for eight. The payer is a natural person, so
        // the company name and the CNPJ are null while the CPF is filled.
        p.rows.push_back({QString::fromLatin1(PaganteComRegra), u"Marcos Vieira Campos"_s, QVariant(), u"F"_s, 1042,
                          u"27415836928"_s, QVariant(), u"marcos.campos@example.com"_s});
        RecordCount = 1;
        Data = encodeDataPacket(p);
    }
};

// A payment form as NovoRegistro opens it, without the modal loop.
template<class F> class TPagamentoTela : public F
{
public:
    // this-> is required because F is a template parameter: the compiler doesn't search a
    // dependent base for an unqualified name.
    void IniciarInclusaoTela() { this->IniciarInclusao(); }
};
using TFormVendaPagamentoTela = TPagamentoTela<TFormVendaPagamento>;
using TFormVendaPagamentoFornecedorTela = TPagamentoTela<TFormVendaPagamentoFornecedor>;

// Builds a sale, a payment module over it and the form that edits the payment. Form and Modulo are
// separate parameters because client and supplier payments use different modules. Ajustes changes
// the payment after it is created, and AjustesForm changes the form before it receives its data.
template<class Form, class Modulo>
std::unique_ptr<QWidget> pagamentoVendaTela(TFormaPagamentoVenda Forma, const std::function<void(Modulo&)>& Ajustes = {},
                                            const std::function<void(Form&)>& AjustesForm = {})
{
    prepararPagamentosTela();
    // The connection is registered before the sale and the form exist, so that whatever they look
    // up is answered in memory.
    TAppRegistry::Instance().Add<IClientConnection>(std::make_shared<TConexaoTelaPagante>(), true);
    auto venda = std::make_shared<TVendaTela>();
    // The head office's accounts.
    venda->t.v().cdsVendas->Edit();
    // The sale is moved to the head office, which owns the accounts of prepararPagamentosTela.
    venda->t.v().EMPRESA_ID->setAsString(EmpresaTelaCentral);
    venda->t.v().cdsVendas->Post();
    // The module passes from its unique_ptr to a shared_ptr so that the cleanup handler below can
    // share it.
    std::shared_ptr<Modulo> m(venda->template modulo<Modulo>().release());
    // Invoice forms add their items instead of opening a payment of one kind. The choice is made
    // at compile time, and the branch not taken isn't instantiated, so a module needs just the
    // method its form uses.
    if constexpr (std::is_base_of_v<TFormVendaFaturaFornecedor, Form>)
        m->AdicionarItensPagamentoAvulso();
    else
        m->NovoPagamento(Forma, QString());
    // The payment record exists by now, so the adjustment can write straight into its fields.
    if (Ajustes)
        Ajustes(*m);
    auto form = std::make_unique<Form>();
    form->FormaPagamento(Forma);
    // This comes before SetDataModule, since the invoice pictures set the supplier and the kind of
    // invoice here, for the form to use when it gets its data.
    if (AjustesForm)
        AjustesForm(*form);
    form->SetDataModule(m.get());
    form->IniciarInclusaoTela();
    // The sale and its module go with the form.
    QObject::connect(form.get(), &QObject::destroyed, [venda, m]() mutable {
        // The handler holds the last references. The module is dropped first because it works on
        // the sale; the lambda is mutable so that its captured pointers can be reset.
        m.reset();
        venda.reset();
    });
    return form;
}


} // namespace

ZINVO_SCREENSHOT(PagamentoVendaDinheiro, "pagamento-venda-dinheiro")
{
    return pagamentoVendaTela<TFormVendaPagamentoTela, TDmVendaPagamento>(
        TFormaPagamentoVenda::fpvDinheiro, [](TDmVendaPagamento& m) {
            // Part of one line paid now, another left for later.
            m.cdsSaldo->First();
            m.cdsSaldo->Edit();
            // With 1000 here and zero on the second row, the picture shows a payment that leaves a
            // balance.
            m.cdsSaldoValorPago->setAsCurrency(Currency::fromUnits(1000));
            m.cdsSaldo->Post();
            m.cdsSaldo->Next();
            m.cdsSaldo->Edit();
            // A default Currency stands for no payment on this row.
            m.cdsSaldoValorPago->setAsCurrency(Currency());
            m.cdsSaldo->Post();
        });
}

ZINVO_SCREENSHOT(PagamentoVendaFornecedor, "pagamento-venda-fornecedor")
{
    // Neither adjustment is passed, so the form shows the payment as NovoPagamento creates it.
    return pagamentoVendaTela<TFormVendaPagamentoFornecedorTela, TDmVendaPagamentoFornecedor>(
        TFormaPagamentoVenda::fpvOutrosFornecedor);
}

// The operation order's options, services ticked.
ZINVO_SCREENSHOT(ConfigImpressaoOP, "pagamento-op-incluir-impressao")
{
    auto d = std::unique_ptr<TConfigImpressaoOP>(TFormBaseCore::Criar<TConfigImpressaoOP>());
    auto* p = d.get();
    // The box is ticked once the dialog is showing, so its own start-up can't undo the choice.
    DepoisDeExibir(p, [p] { p->cbImprimirServicosInclusos()->setChecked(true); });
    return d;
}

namespace {

using FP = TFormaPagamentoVenda;

// Runs the change on a record that is open for writing. Edit is called just in browse state,
// because a newly inserted payment is already open. Nothing is posted, so the form receives the
// record still in editing.
void editarPagamento(TDataSet& ds, const std::function<void()>& Acao)
{
    if (ds.State() == TDataSetState::dsBrowse)
        ds.Edit();
    Acao();
}

// The ready-made instructions of both sides, as the server lists them.
void formasGenericasTela()
{
    // Two pictures call this, and the lookup is shared, so a module already registered there is
    // kept as it is.
    if (GetLookup().ClassesRegistradas().contains(&TDmFormaPagamentoGenerica::staticMetaObject))
        return;
    auto g = std::make_unique<TDmFormaPagamentoGenerica>();
    // The module comes from make_unique and not from Criar, so this step is called by hand before
    // its dataset is used.
    g->AfterConstruction();
    g->cds->OpenEmpty();
    // The type separates the two sides: F for the instructions of suppliers and A for those of the
    // agency. The last row has no details, to cover an instruction that is a name alone.
    const struct { const char* id; const char16_t* descricao; const char16_t* informacoes; const char* tipo; } linhas[] = {
        {"f3a5c7e9-4b6d-4f8a-9c1e-5d7f9b1c3e01", u"PIX do fornecedor", u"Chave PIX: financeiro@hotelgramado.com.br\r\nEnviar comprovante ao hotel.", "F"},
        {"f3a5c7e9-4b6d-4f8a-9c1e-5d7f9b1c3e02", u"Transferência internacional", u"SWIFT/IBAN informados na fatura.", "F"},
        {"f3a5c7e9-4b6d-4f8a-9c1e-5d7f9b1c3e03", u"PIX da agência", u"Chave PIX: CNPJ 11.222.333/0001-81\r\nIdentifique o número da venda.", "A"},
        {"f3a5c7e9-4b6d-4f8a-9c1e-5d7f9b1c3e04", u"Pagamento na loja", nullptr, "A"},
    };
    for (const auto& l : linhas) {
        g->cds->Append();
        g->FORMA_PAGAMENTO_GENERICA_ID->setAsString(QString::fromLatin1(l.id));
        g->DESCRICAO->setAsString(QString::fromUtf16(l.descricao));
        // A null pointer leaves the field unset instead of storing an empty text.
        if (l.informacoes)
            g->INFORMACOES->setAsString(QString::fromUtf16(l.informacoes));
        g->TIPO->setAsString(QString::fromLatin1(l.tipo));
        g->cds->Post();
    }
    g->cds->MergeChangeLog();
    // The lookup takes ownership here, so the rows must be complete by this point and g can't be
    // used afterwards.
    GetLookup().Registrar(std::move(g));
}

} // namespace

ZINVO_SCREENSHOT(PagamentoVendaFaturar, "pagamento-venda-faturar")
{
    return pagamentoVendaTela<TPagamentoTela<TFormVendaPagamentoFaturar>, TDmVendaPagamento>(
        FP::fpvFaturar, [](TDmVendaPagamento& m) {
            editarPagamento(*m.cds, [&] { m.cds->FieldByName(u"CentroCusto"_s).setAsString(u"Eventos corporativos"_s); });
        });
}

ZINVO_SCREENSHOT(PagamentoVendaReembolso, "pagamento-venda-reembolso")
{
    return pagamentoVendaTela<TPagamentoTela<TFormVendaPagamentoReembolso>, TDmVendaPagamento>(
        FP::fpvReembolso, [](TDmVendaPagamento& m) {
            editarPagamento(*m.cds, [&] { m.cds->FieldByName(u"Descricao"_s).setAsString(u"Diária não utilizada"_s); });
        });
}

ZINVO_SCREENSHOT(PagamentoVendaDeposito, "pagamento-venda-deposito")
{
    return pagamentoVendaTela<TPagamentoTela<TFormVendaPagamentoDeposito>, TDmVendaPagamento>(
        FP::fpvDeposito, [](TDmVendaPagamento& m) {
            editarPagamento(*m.cds, [&] {
                m.cdsContaID->setAsString(ContaBB);
                // Three days after the fixed date, 21 December 2026.
                m.cdsVencimento->setAsDate(HojeTela.addDays(3));
            });
        });
}

ZINVO_SCREENSHOT(PagamentoVendaCheque, "pagamento-venda-cheque")
{
    return pagamentoVendaTela<TPagamentoTela<TFormVendaPagamentoCheque>, TDmVendaPagamento>(
        FP::fpvCheque, [](TDmVendaPagamento& m) {
            editarPagamento(*m.cds, [&] {
                m.cds->FieldByName(u"ChequeBanco"_s).setAsString(u"001"_s);
                m.cdsChequeNumero->setAsInteger(850101);
                // Thirty days on from 18 December 2026, the due date is 17 January 2027. The three
                // cheques start from number 850101.
                m.cdsVencimento->setAsDate(HojeTela.addDays(30));
                m.cdsPeriodo->setAsInteger(2);
                m.cdsParcelas->setAsInteger(3);
            });
        });
}

ZINVO_SCREENSHOT(PagamentoVendaBoleto, "pagamento-venda-boleto")
{
    return pagamentoVendaTela<TPagamentoTela<TFormVendaPagamentoBoleto>, TDmVendaPagamento>(
        FP::fpvBoleto, [](TDmVendaPagamento& m) {
            editarPagamento(*m.cds, [&] {
                m.cdsContaID->setAsString(ContaBB);
                // Ten days on, the due date is 28 December 2026, with the value split into two
                // instalments.
                m.cdsVencimento->setAsDate(HojeTela.addDays(10));
                m.cdsPeriodo->setAsInteger(2);
                m.cdsParcelas->setAsInteger(2);
            });
        });
}

ZINVO_SCREENSHOT(PagamentoVendaCartaoAgencia, "pagamento-venda-cartao-agencia")
{
    return pagamentoVendaTela<TPagamentoTela<TFormVendaPagamentoCartaoCreditoAgencia>, TDmVendaPagamento>(
        FP::fpvCartaoAgencia, [](TDmVendaPagamento& m) {
            editarPagamento(*m.cds, [&] {
                m.cdsContaID->setAsString(ContaBB);
                m.cdsVencimento->setAsDate(HojeTela.addDays(30));
                m.cdsTaxaCartaoAgencia->setAsCurrency(Currency::fromUnits(3));
                // Type 0 goes with the instalments and the 30 days of a credit sale. The debit
                // picture below uses the same form with type 1.
                m.cdsCartaoTipo->setAsInteger(0);
                m.cdsParcelas->setAsInteger(3);
            });
        });
}

ZINVO_SCREENSHOT(PagamentoVendaCartaoAgenciaDebito, "pagamento-venda-cartao-agencia-debito")
{
    return pagamentoVendaTela<TPagamentoTela<TFormVendaPagamentoCartaoCreditoAgencia>, TDmVendaPagamento>(
        FP::fpvCartaoAgencia, [](TDmVendaPagamento& m) {
            editarPagamento(*m.cds, [&] {
                m.cdsContaID->setAsString(ContaBB);
                m.cdsVencimento->setAsDate(HojeTela.addDays(1));
                // With type 1 the sample sets no instalments and no fee, and the due date is the
                // next day, 19 December 2026.
                m.cdsCartaoTipo->setAsInteger(1);
                m.cds->FieldByName(u"CartaoOperadora"_s).setAsString(u"Visa"_s);
                m.cds->FieldByName(u"CartaoUltimosDigitos"_s).setAsString(u"9855"_s);
            });
        });
}

ZINVO_SCREENSHOT(PagamentoVendaCreditoAgencia, "pagamento-venda-credito-agencia")
{
    return pagamentoVendaTela<TPagamentoTela<TFormVendaPagamentoCredito>, TDmVendaPagamento>(
        FP::fpvCreditoAgencia, [](TDmVendaPagamento& m) {
            // The document is stored with the sale's payment data and not in the module's own
            // dataset, so the edit state of that other dataset is the one to check.
            TQueryDataSet& d = *m.Venda()->DadosPagamento()->cds;
            editarPagamento(d, [&] { d.FieldByName(u"DOCUMENTO"_s).setAsString(u"CRED-2231"_s); });
        });
}

ZINVO_SCREENSHOT(PagamentoVendaCartaoFornecedor, "pagamento-venda-cartao-fornecedor")
{
    return pagamentoVendaTela<TPagamentoTela<TFormVendaPagamentoCartaoCreditoFornecedor>, TDmVendaPagamentoFornecedor>(
        FP::fpvCartaoFornecedor, [](TDmVendaPagamentoFornecedor& m) {
            TQueryDataSet& d = *m.Venda()->DadosPagamento()->cds;
            // As with the agency credit, the card details live in the payment data of the sale, so
            // the values go there and not to m.cds.
            editarPagamento(d, [&] {
                d.FieldByName(u"CARTAO_PASSAGEM"_s).setAsString(u"EBTA"_s);
                d.FieldByName(u"AUTORIZACAO_CARTAO"_s).setAsString(u"A83K21"_s);
                d.FieldByName(u"CARTAO_PASSAGEM_REQUISICAO"_s).setAsString(u"REQ-000451"_s);
            });
        });
}

ZINVO_SCREENSHOT(PagamentoVendaChequeFornecedor, "pagamento-venda-cheque-fornecedor")
{
    return pagamentoVendaTela<TPagamentoTela<TFormVendaPagamentoChequeFornecedor>, TDmVendaPagamentoFornecedor>(
        FP::fpvOutrosFornecedor, [](TDmVendaPagamentoFornecedor& m) {
            TQueryDataSet& d = *m.Venda()->DadosPagamento()->cds;
            // This form shares the kind fpvOutrosFornecedor with the picture of other supplier
            // payments. The form class, and not the kind, makes it a cheque.
            editarPagamento(d, [&] {
                d.FieldByName(u"BANCO"_s).setAsString(u"237"_s);
                d.FieldByName(u"CHEQUE_NUMERO"_s).setAsInteger(12044);
            });
        });
}

ZINVO_SCREENSHOT(PagamentoVendaChequesFornecedor, "pagamento-venda-cheques-fornecedor")
{
    return pagamentoVendaTela<TPagamentoTela<TFormVendaPagamentoChequesFornecedor>, TDmVendaPagamentoFornecedor>(
        FP::fpvChequeDiretoFornecedor, [](TDmVendaPagamentoFornecedor& m) {
            // Unlike the single cheque above, this series is described in the module's own
            // dataset: two cheques from number 300201, the due date being 2 January 2027.
            editarPagamento(*m.cds, [&] {
                m.cds->FieldByName(u"ChequeBanco"_s).setAsString(u"341"_s);
                m.cdsChequeNumero->setAsInteger(300201);
                m.cdsVencimento->setAsDate(HojeTela.addDays(15));
                m.cdsPeriodo->setAsInteger(2);
                m.cdsParcelas->setAsInteger(2);
            });
        });
}

ZINVO_SCREENSHOT(PagamentoVendaOutrosFornecedor, "pagamento-venda-outros-fornecedor")
{
    // The instructions must be in the lookup before the form is created.
    formasGenericasTela();
    return pagamentoVendaTela<TPagamentoTela<TFormVendaPagamentoOutrosFornecedor>, TDmVendaPagamentoFornecedor>(
        FP::fpvOutrosFornecedor, [](TDmVendaPagamentoFornecedor& m) {
            TQueryDataSet& d = *m.Venda()->DadosPagamento()->cds;
            editarPagamento(d, [&] {
                // The text is the description of the first supplier instruction, a line break and
                // its details, as it would read after that instruction was picked. It must be kept
                // in step with the list in formasGenericasTela.
                d.FieldByName(u"DETALHES"_s).setAsString(
                    u"PIX do fornecedor\r\nChave PIX: financeiro@hotelgramado.com.br\r\nEnviar comprovante ao hotel."_s);
            });
        });
}

ZINVO_SCREENSHOT(PagamentoVendaOutros, "pagamento-venda-outros")
{
    formasGenericasTela();
    return pagamentoVendaTela<TPagamentoTela<TFormVendaPagamentoOutros>, TDmVendaPagamento>(
        FP::fpvOutros, [](TDmVendaPagamento& m) {
            editarPagamento(*m.cds, [&] {
                m.cdsVencimento->setAsDate(HojeTela.addDays(2));
                // This matches the agency instruction without details, so just its name and a line
                // break are left.
                m.cds->FieldByName(u"Informacoes"_s).setAsString(u"Pagamento na loja\r\n"_s);
            });
        });
}

namespace {

// Both invoice pictures share this path and differ in the option alone. The module needs no
// adjustment, hence the empty argument. As the form derives from TFormVendaFaturaFornecedor, items
// are added in place of a new payment.
std::unique_ptr<QWidget> gerarFaturaTela(TOpcaoGerar Opcao)
{
    using Form = TPagamentoTela<TFormVendaFaturaFornecedor>;
    return pagamentoVendaTela<Form, TDmVendaPagamentoFornecedor>(FP::fpvFaturar, {}, [Opcao](Form& f) {
        // The supplier chosen here is the one owed 1520 in TVendaTela, so the invoice has an item
        // to show.
        f.FFornecedorIDSelecionar = QString::fromLatin1(VpFornecedorA);
        f.FTipo = Opcao;
    });
}

} // namespace

ZINVO_SCREENSHOT(GerarFaturaSaldo, "pagamento-gerar-fatura-saldo") { return gerarFaturaTela(TOpcaoGerar::ogSaldo); }

ZINVO_SCREENSHOT(GerarFaturaSinal, "pagamento-gerar-fatura-sinal") { return gerarFaturaTela(TOpcaoGerar::ogSinal); }

namespace {

// Makes the start of editing public for whichever editor form is given. As in TPagamentoTela,
// this-> is needed to reach the dependent base.
template<class F> class TEditorPagamentoTela : public F
{
public:
    void Iniciar() { this->IniciarEdicao(); }
};

} // namespace

ZINVO_SCREENSHOT(FinanceiroItemMan, "pagamento-financeiro-item")
{
    prepararPagamentosTela();
    auto venda = std::make_shared<TVendaTela>();
    // This is a reference into the sale, so it is valid just as long as the sale is.
    TDmFinanceiroItemClient& itens = venda->fo();
    itens.cds->First();
    itens.cds->Edit();
    // Twenty days on, the item falls due on 7 January 2027.
    itens.VENCIMENTO->setAsDate(HojeTela.addDays(20));
    itens.DESCRICAO->setAsString(u"Hospedagem Hotel Gramado - 3 diárias"_s);
    itens.cds->Post();
    auto form = std::make_unique<TEditorPagamentoTela<TFormFinanceiroItemMan>>();
    form->SetDataModule(&itens);
    form->Iniciar();
    // The handler's copy of the pointer keeps the sale alive after this function returns, and
    // drops it when the form is destroyed.
    QObject::connect(form.get(), &QObject::destroyed, [venda]() mutable { venda.reset(); });
    return form;
}

ZINVO_SCREENSHOT(FormaPagamentoGenerica, "pagamento-forma-generica")
{
    prepararPagamentosTela();
    auto form = std::make_unique<TEditorPagamentoTela<TFormFormaPagamentoGenerica>>();
    // The module gets the form as its owner, so no cleanup handler is needed here.
    auto* dm = TCustomDM::Criar<TDmFormaPagamentoGenerica>(form.get());
    dm->cds->OpenEmpty();
    dm->cds->Append();
    dm->FORMA_PAGAMENTO_GENERICA_ID->setAsString(u"f3a5c7e9-4b6d-4f8a-9c1e-5d7f9b1c3e01"_s);
    dm->DESCRICAO->setAsString(u"PIX do fornecedor"_s);
    dm->INFORMACOES->setAsString(u"Chave PIX: financeiro@hotelgramado.com.br\nEnviar comprovante ao hotel."_s);
    dm->TIPO->setAsString(u"F"_s);
    dm->cds->Post();
    // The new row is turned into a stored one first, so that the form opens it for editing and not
    // as a pending insert.
    dm->cds->MergeChangeLog();
    form->SetDataModule(dm);
    form->Iniciar();
    return form;
}

namespace {

// The sale editor over the in-memory sale of three lines with their open balances; Aba picks the
// tab shown.
std::unique_ptr<QWidget> editorVendaTela(int Aba)
{
    // Opens the sale editor on a given tab. The lookups and the connection are set up before the
    // sale, and the sale is completed and posted before the form sees it.
    prepararPagamentosTela();
    prepararTelasVendas();
    TAppRegistry::Instance().Add<IClientConnection>(std::make_shared<TConexaoTelaPagante>(), true);
    auto venda = std::make_shared<TVendaTela>();
    TDmBaseVendaClient& v = venda->t.v();
    v.cdsVendas->Edit();
    v.NUMERO->setAsInteger(88001);
    v.EMPRESA_ID->setAsString(EmpresaTelaCentral);
    v.LOJA_NOME->setAsString(u"Agência Central"_s);
    v.VENDEDOR_ID->setAsString(u"00000000-0000-4000-9300-000000000001"_s);
    v.cdsVendas->FieldByName(u"PAGANTE_NOME"_s).setAsString(u"Marcos Vieira Campos"_s);
    // Departure is 40 days and return 47 days after the sale, a trip of seven days. Both follow
    // from DataVenda, so they move along with it.
    v.cdsVendas->FieldByName(u"DATA_EMBARQUE"_s).setAsDate(TVendaPagamentoMemoria::DataVenda.addDays(40));
    v.cdsVendas->FieldByName(u"DATA_RETORNO"_s).setAsDate(TVendaPagamentoMemoria::DataVenda.addDays(47));
    v.cdsVendas->FieldByName(u"OBSERVACOES"_s).setAsString(u"Lua de mel: pedir quarto com vista para o mar."_s);
    v.cdsVendas->Post();
    auto form = std::make_unique<TFormVendaMan>();
    form->SetDataModule(&v);
    // The tab is selected after the data is attached. The callers use 0 for the main tab, 1 for
    // the notes, 2 for the finances and 3 for the commissions.
    form->cxPageControl()->setCurrentIndex(Aba);
    // The sale goes with the form.
    QObject::connect(form.get(), &QObject::destroyed, [venda]() mutable { venda.reset(); });
    return form;
}

// A refund form that holds a share of its own sale. The base works through the plain pointer
// FVenda, and the shared member keeps that pointer valid while the form is open, so no destroyed
// handler is needed.
template<class Base>
class TFormReembolsoTela : public Base
{
public:
    explicit TFormReembolsoTela(std::shared_ptr<TVendaTela> Venda) : FVendaTela(std::move(Venda))
    {
        this->FVenda = &FVendaTela->t.v();
        // A handler that does nothing is installed, so confirming the form has something to call
        // and no refund is recorded.
        this->FOnNovoReembolso = [](const TDadosReembolso&) {};
    }

private:
    std::shared_ptr<TVendaTela> FVendaTela;
};

// Builds either refund form, for the client or for the supplier, over the same sale and product
// line.
template<class Base>
std::unique_ptr<QWidget> reembolsoTela(const char* Valor, const char* Descricao)
{
    prepararPagamentosTela();
    TAppRegistry::Instance().Add<IClientConnection>(std::make_shared<TConexaoTelaPagante>(), true);
    auto venda = std::make_shared<TVendaTela>();
    venda->t.v().cdsVendas->Edit();
    // This is the id that TConexaoTelaPagante answers for, so the lookup of the payer finds its
    // name.
    venda->t.v().PAGANTE_ID->setAsString(QString::fromLatin1(PaganteComRegra));
    venda->t.v().cdsVendas->Post();
    // Puts the product cursor on the line to be refunded before the form is created.
    venda->t.v().cdsVendasProdutos->FindRecordByPK(venda->a);
    auto form = std::make_unique<TFormReembolsoTela<Base>>(venda);
    // The separators are given explicitly because the amounts are in Brazilian notation: "150,00"
    // reads as one hundred and fifty.
    form->EditValor()->setValue(*Currency::parse(QString::fromLatin1(Valor), u',', u'.'));
    // The description is an ordinary char literal with accents, so it is decoded as UTF-8.
    form->EditDescricao()->setText(QString::fromUtf8(Descricao));
    return form;
}

} // namespace

ZINVO_SCREENSHOT(EditorVenda, "vendas-editor")
{
    return editorVendaTela(0);
}

ZINVO_SCREENSHOT(EditorVendaObservacoes, "vendas-editor-observacoes")
{
    return editorVendaTela(1);
}

namespace {

// Two integrations configured for the agency, as the imports library would list them.
class TImportacaoTela : public IImportacaoVenda
{
public:
    QList<TIntegracaoVenda> IntegracoesAtivas(const QStringList&) override
    {
        // The list is fixed and ignores the argument, so the menu has the same two entries
        // whatever the sale's company is.
        return {{u"5f1c8a6e-3b7d-4e05-9c49-1a6f3d8b0e55"_s, u"Operadora Sul - Reservas"_s},
                {u"6a2d9b7f-4c8e-4f16-8d5a-2b7a4e9c1f66"_s, u"Consolidadora Aérea"_s}};
    }
    void Importar(TDmBaseVendaClient&, const QString&, QWidget*) override {}
    void AtualizarVinculoVenda(const QString&, const QString&, const QString&) override {}
};

} // namespace

// The product bar's "Importar" opened on the sale's integrations.
ZINVO_SCREENSHOT(EditorVendaImportar, "vendas-editor-importar")
{
    // The import service is replaced for this picture, so the previous one is remembered, null
    // included, and put back when the form goes.
    const auto anterior = TAppRegistry::Instance().TryGet<IImportacaoVenda>();
    TAppRegistry::Instance().Add<IImportacaoVenda>(std::make_shared<TImportacaoTela>(), true);
    auto tela = editorVendaTela(0);
    // The cast is valid because editorVendaTela creates a TFormVendaMan and returns it as a
    // QWidget.
    auto* form = static_cast<TFormVendaMan*>(tela.get());
    // If there was a service before, it is registered again; if not, the sample one is removed, so
    // later pictures find the registry as it was.
    QObject::connect(form, &QObject::destroyed, [anterior] {
        if (anterior)
            TAppRegistry::Instance().Add<IImportacaoVenda>(anterior, true);
        else
            TAppRegistry::Instance().Remove<IImportacaoVenda>();
    });
    DepoisDeExibir(form, [form] {
        // The menu's entries must be loaded before the menu is pinned open.
        form->CarregarIntegracoes();
        QToolButton* botao = form->ButtonImportar();
        // The point is the button's lower left corner in the form's coordinates, which places the
        // menu right under it.
        FixarMenuAberto(form, form->PopupMenuIntegracao(), botao->mapTo(form, QPoint(0, botao->height())));
    });
    return tela;
}

ZINVO_SCREENSHOT(EditorVendaFinanceiro, "vendas-editor-financeiro")
{
    return editorVendaTela(2);
}

ZINVO_SCREENSHOT(EditorVendaComissoes, "vendas-editor-comissoes")
{
    return editorVendaTela(3);
}

// The client payments' "Novo" menu open under its button, with the kinds the balances allow.
ZINVO_SCREENSHOT(EditorVendaMenuPagamento, "vendas-editor-menu-pagamento")
{
    auto tela = editorVendaTela(0);
    auto* form = static_cast<TFormVendaMan*>(tela.get());
    // The button can be located once the form is laid out, so this work waits until it is showing.
    DepoisDeExibir(form, [form] {
        QAction* novo = form->Financeiro()->MenuAdicionarPagamento();
        auto* barra = form->findChild<QToolBar*>(u"BarCliente"_s);
        QMenu* menu = novo->menu();
        // Without the toolbar or the menu there is nothing to place, and the picture is taken
        // without it.
        if (!barra || !menu)
            return;
        QWidget* botao = barra->widgetForAction(novo);
        // As a plain child widget the menu is drawn inside the form and so appears in its picture,
        // where a popup would be a window of its own. Changing the parent also hides it, hence the
        // show() below.
        menu->setParent(form, Qt::Widget);
        // The position is in the form's coordinates, so it is set after the form has become the
        // parent.
        menu->move(botao->mapTo(form, botao->rect().bottomLeft()));
        menu->adjustSize();
        menu->show();
        // Raised last, so that no sibling widget covers the menu.
        menu->raise();
    });
    return tela;
}

ZINVO_SCREENSHOT(ComissaoVendaMan, "vendas-comissao")
{
    prepararPagamentosTela();
    auto venda = std::make_shared<TVendaTela>();
    TDmBaseVendaClient& v = venda->t.v();
    v.cdsVendas->Edit();
    // The total is the sum of 1850.00 and 620.40. Less the 70.40 of deductions it leaves a round
    // 2400.00, of which 5 percent is 120.00.
    v.cdsVendas->FieldByName(u"TOTAL_PRODUTOS"_s).setAsCurrency(*Currency::parse(u"2470.40"_s));
    v.cdsVendas->FieldByName(u"ABATIMENTOS"_s).setAsCurrency(*Currency::parse(u"70.40"_s));
    v.cdsVendas->Post();
    TQueryDataSet& c = *v.Comissao()->cdsVendasComissao;
    c.OpenEmpty();
    // The commission is left unposted, and the form below takes it over in that state.
    c.Append();
    c.FieldByName(u"PESSOA_ID"_s).setAsString(u"00000000-0000-4000-9300-000000000001"_s);
    c.FieldByName(u"PESSOA"_s).setAsString(u"Carla Mendes"_s);
    c.FieldByName(u"DESCRICAO"_s).setAsString(u"Comissão Vendedor"_s);
    auto form = std::make_unique<TEditorPagamentoTela<TFormComissaoVendaMan>>();
    form->SetDataSet(&c);
    form->Iniciar();
    // The percentage is entered once editing has begun, through the form's own edit, as a user
    // would do it.
    form->EditPercentual()->setValue(*Currency::parse(u"5"_s));
    // The commission dataset belongs to the sale, so the sale is held until the form is destroyed.
    QObject::connect(form.get(), &QObject::destroyed, [venda]() mutable { venda.reset(); });
    return form;
}

ZINVO_SCREENSHOT(MotivoCancelamento, "motivo-cancelamento")
{
    auto form = std::make_unique<TFormInputMotivoCancelameno>();
    form->Configurar(u"Cancelar Nota Fiscal de Serviço"_s, u"Motivo do cancelamento:"_s, QString(), false,
                     u"O motivo é enviado à prefeitura com o pedido de cancelamento."_s);
    // The reason is typed after Configurar, which is given an empty text, so the sample isn't
    // overwritten.
    form->Edit()->setText(u"Serviço faturado em duplicidade"_s);
    return form;
}

ZINVO_SCREENSHOT(ReembolsoCliente, "pagamento-reembolso-cliente")
{
    auto tela = reembolsoTela<TFormAdicionarReembolsoCliente>("150,00", "Diária não utilizada");
    // The cast goes to the common base of both refund forms, which saves naming the template
    // instance. This picture shows the option to invoice.
    static_cast<TFormAdicionarReembolso*>(tela.get())->RadioFaturar()->setChecked(true);
    return tela;
}

ZINVO_SCREENSHOT(ReembolsoFornecedor, "pagamento-reembolso-fornecedor")
{
    auto tela = reembolsoTela<TFormAdicionarReembolsoFornecedor>("80,00", "Multa de cancelamento devolvida");
    // The supplier's form shows the other choice, creating an account entry, so the two pictures
    // cover both.
    static_cast<TFormAdicionarReembolso*>(tela.get())->RadioGerarConta()->setChecked(true);
    return tela;
}
