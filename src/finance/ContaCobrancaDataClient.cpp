/*
 * Holds the billing accounts as a dataset and answers questions about them, either for a given id
 * or for the current record. The constructor builds the fields and the handlers that keep the
 * wallet, registration and permission flags in step. The methods that take an id first move the
 * cursor to that record, so they change what the current-record methods answer afterwards.
 * Separately, the bank's wallets and file layouts are fetched for the field given to
 * setBancoIDField and cached until that field holds another bank.
 */
#include "finance/ContaCobrancaDataClient.h"

#include "data/QueryDataSet.h"
#include "finance/BancoDataClient.h"
#include "finance/DadosBancosIntf.h"
#include "finance/PropriedadeValor.h"
#include "data/LookupData.h"

using namespace Qt::StringLiterals;

TDmContaCobrancaClient::TDmContaCobrancaClient(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspContaCobranca"_s);
    auto texto = [this](const char* nome, int tamanho) {
        return cds->CreateField(QString::fromLatin1(nome), TFieldType::ftString, tamanho);
    };
    auto campo = [this](const char* nome, TFieldType tipo, int tamanho = 0) {
        return cds->CreateField(QString::fromLatin1(nome), tipo, tamanho);
    };
    CONTA_COBRANCA_ID = texto("CONTA_COBRANCA_ID", 36);
    CONTA_ID = texto("CONTA_ID", 36);
    TIPO = texto("TIPO", 20);
    ATIVA = campo("ATIVA", TFieldType::ftBoolean);
    CARTEIRA = texto("CARTEIRA", 10);
    REGISTRADA = campo("REGISTRADA", TFieldType::ftBoolean);
    PERMITE_EMISSAO_SEM_REGISTRO = campo("PERMITE_EMISSAO_SEM_REGISTRO", TFieldType::ftBoolean);
    CEDENTE_CODIGO = texto("CEDENTE_CODIGO", 20);
    CODIGO_CEB = texto("CODIGO_CEB", 4);
    CONVENIO = texto("CONVENIO", 13);
    VARIACAO = texto("VARIACAO", 3);
    MODALIDADE = texto("MODALIDADE", 2);
    ESPECIE_DOCUMENTO = texto("ESPECIE_DOCUMENTO", 6);
    ACEITE = campo("ACEITE", TFieldType::ftFixedChar, 1);
    ULTIMA_REMESSA = campo("ULTIMA_REMESSA", TFieldType::ftInteger);
    LAYOUT_REMESSA = texto("LAYOUT_REMESSA", 11);
    LAYOUT_RETORNO = texto("LAYOUT_RETORNO", 7);
    OUTRAS_CONFIGURACOES = texto("OUTRAS_CONFIGURACOES", 1000);
    JUROS_ATRASO = campo("JUROS_ATRASO", TFieldType::ftBCD);
    MULTA_ATRASO = campo("MULTA_ATRASO", TFieldType::ftBCD);
    DIAS_PROTESTO = campo("DIAS_PROTESTO", TFieldType::ftInteger);
    TAXA_BOLETO = campo("TAXA_BOLETO", TFieldType::ftBCD);
    TAXA_BANCO = campo("TAXA_BANCO", TFieldType::ftBCD);
    INSTRUCOES_BOLETO = texto("INSTRUCOES_BOLETO", 500);
    LOCAL_PAGAMENTO = texto("LOCAL_PAGAMENTO", 200);
    BANCO_GERA_NUMERO = campo("BANCO_GERA_NUMERO", TFieldType::ftBoolean);
    BANCO_EMITE_BOLETO = campo("BANCO_EMITE_BOLETO", TFieldType::ftBoolean);
    BANCO_ID = texto("BANCO_ID", 36);
    BANCO_NUMERO = texto("BANCO_NUMERO", 5);
    TITULAR_ID = campo("TITULAR_ID", TFieldType::ftFixedChar, 36);
    AGENCIA = texto("AGENCIA", 4);
    AGENCIA_DIGITO = texto("AGENCIA_DIGITO", 1);
    CONTA_NUMERO = texto("CONTA_NUMERO", 10);
    CONTA_DIGITO = texto("CONTA_DIGITO", 1);
    CONTA_DESCRICAO = texto("CONTA_DESCRICAO", 50);
    FORMATO_CEDENTE = texto("FORMATO_CEDENTE", 200);
    FORMATO_NOSSO_NUMERO = texto("FORMATO_NOSSO_NUMERO", 200);
    AVALISTA_ID = texto("AVALISTA_ID", 36);
    AVALISTA_NOME = texto("AVALISTA_NOME", 50);
    // Index 0 holds COBRE_BEM_CONFIG1 and index 4 COBRE_BEM_CONFIG5: the array counts from zero,
    // the field names from one.
    for (int i = 0; i < 5; ++i)
        COBRE_BEM_CONFIG[i] = cds->CreateField(u"COBRE_BEM_CONFIG%1"_s.arg(i + 1), TFieldType::ftString, 50);
    COBRE_BEM_LAYOUT_REMESSA = texto("COBRE_BEM_LAYOUT_REMESSA", 50);
    COBRE_BEM_LAYOUT_RETORNO = texto("COBRE_BEM_LAYOUT_RETORNO", 50);
    COBRE_BEM_LAYOUT_BOLETO = texto("COBRE_BEM_LAYOUT_BOLETO", 50);
    COBRE_BEM_LAYOUT_CARNE = texto("COBRE_BEM_LAYOUT_CARNE", 50);
    COBRE_BEM_HTML_RECIBO = campo("COBRE_BEM_HTML_RECIBO", TFieldType::ftMemo);
    COBRE_BEM_TIPO_DOCUMENTO = texto("COBRE_BEM_TIPO_DOCUMENTO", 50);
    COBRE_BEM_NAO_GERAR_DETALHE2 = campo("COBRE_BEM_NAO_GERAR_DETALHE2", TFieldType::ftFixedChar, 1);
    COBRE_BEM_NAO_GERAR_DETALHE3 = campo("COBRE_BEM_NAO_GERAR_DETALHE3", TFieldType::ftFixedChar, 1);
    for (int i = 0; i < 3; ++i) {
        COBRE_BEM_INSTRUCAO_COBRANCA[i] =
            cds->CreateField(u"COBRE_BEM_INSTRUCAO_COBRANCA%1"_s.arg(i + 1), TFieldType::ftString, 50);
        COBRE_BEM_INST_COBRANCA_VALOR[i] =
            cds->CreateField(u"COBRE_BEM_INST_COBRANCA%1_VALOR"_s.arg(i + 1), TFieldType::ftInteger);
    }
    COBRE_BEM_REMESSA_ACEITE = campo("COBRE_BEM_REMESSA_ACEITE", TFieldType::ftFixedChar, 1);
    COBRE_BEM_PROP_ESP_TITULO = texto("COBRE_BEM_PROP_ESP_TITULO", 1000);
    COBRE_BEM_PROP_ESP_CONTA = texto("COBRE_BEM_PROP_ESP_CONTA", 1000);
    for (TField* f : {COBRE_BEM_NAO_GERAR_DETALHE2, COBRE_BEM_NAO_GERAR_DETALHE3, COBRE_BEM_REMESSA_ACEITE})
        f->setRequired(true);
    AVALISTA_NOME->setReadOnly(true);
    // These describe the bank, the current account or the guarantor and are only shown here;
    // without provider flags they take no part in the updates sent back.
    for (TField* f : {BANCO_ID, BANCO_NUMERO, TITULAR_ID, AGENCIA, AGENCIA_DIGITO, CONTA_NUMERO, CONTA_DIGITO, CONTA_DESCRICAO,
                      AVALISTA_NOME})
        f->setProviderFlags(0);
    // The label list is matched by field name. A name with no field here is skipped, and an empty
    // label leaves the field's own name showing.
    for (const auto& [nome, rotulo] : ContaConsts::RotulosContaCobranca()) {
        if (TField* f = cds->FindField(nome); f && !rotulo.isEmpty())
            f->setDisplayLabel(rotulo);
    }
    CONTA_COBRANCA_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    REGISTRADA->setRequired(true);
    ACEITE->setRequired(true);
    TAXA_BANCO->setRequired(true);
    // Without pfInWhere the decimal amounts are written but not compared when the record is looked
    // up for an update.
    for (TField* f : {JUROS_ATRASO, MULTA_ATRASO, TAXA_BOLETO, TAXA_BANCO})
        f->setProviderFlags(pfInUpdate);
    cds->setPKField(CONTA_COBRANCA_ID);
    cds->CreateView(u"Padrão"_s,
                    {ESPECIE_DOCUMENTO, CARTEIRA, LAYOUT_RETORNO, LAYOUT_REMESSA, CONVENIO, VARIACAO, TIPO, ATIVA}, true);

    cds->OnNewRecord = [this](TDataSet&) {
        ATIVA->setAsBoolean(true);
        ULTIMA_REMESSA->setAsInteger(0);
        ACEITE->setAsString(u"N"_s);
        BANCO_GERA_NUMERO->setAsBoolean(false);
        BANCO_EMITE_BOLETO->setAsBoolean(false);
        TIPO->setAsString(ContaConsts::Codigo(TContaCobrancaTipo::ccZinvoBancos));
        REGISTRADA->setAsBoolean(false);
        // Set after REGISTRADA, whose change handler writes the opposite of the registered flag
        // into this field; in the other order that handler could leave true here.
        PERMITE_EMISSAO_SEM_REGISTRO->setAsBoolean(false);
        TAXA_BOLETO->setAsCurrency(Currency());
        TAXA_BANCO->setAsCurrency(Currency());
        COBRE_BEM_REMESSA_ACEITE->setAsString(u"N"_s);
        COBRE_BEM_LAYOUT_BOLETO->setAsString(u"Padrao"_s);
        COBRE_BEM_LAYOUT_CARNE->setAsString(u"CarnetReciboLateralEsquerda"_s);
        COBRE_BEM_NAO_GERAR_DETALHE2->setAsString(u"0"_s);
        COBRE_BEM_NAO_GERAR_DETALHE3->setAsString(u"0"_s);
    };
    // Both property texts go through TPropriedadeValor before they are stored; a null one stays
    // null.
    cds->BeforePost = [this](TDataSet&) {
        for (TField* f : {COBRE_BEM_PROP_ESP_TITULO, COBRE_BEM_PROP_ESP_CONTA})
            if (!f->IsNull())
                f->setAsString(TPropriedadeValor::Executar(f->AsString()));
    };
    // The service tells whether a wallet registers; one it does not list leaves the flag alone.
    CARTEIRA->OnChange = [this](TField&) {
        const QString carteira = CARTEIRA->AsString();
        // Without a wallet there is nothing to ask the service, so the flag is cleared without
        // loading the bank's data.
        if (carteira.isEmpty()) {
            REGISTRADA->setAsBoolean(false);
            return;
        }
        // Setting the flag sets off the next handler: a wallet listed as registered gives
        // REGISTRADA true and then PERMITE_EMISSAO_SEM_REGISTRO false.
        for (const TCarteira& c : Carteiras())
            if (c.Codigo == carteira)
                REGISTRADA->setAsBoolean(c.Registrada);
    };
    // A registered account issues registered boletos unless told otherwise.
    REGISTRADA->OnChange = [this](TField&) { PERMITE_EMISSAO_SEM_REGISTRO->setAsBoolean(!REGISTRADA->AsBoolean()); };
    SetDataSet(cds);
}

void TDmContaCobrancaClient::OpenLookups()
{
    TCustomDM::OpenLookups();
    if (!cds->Active())
        cds->Open();
}

// Puts the cursor on the account, opening the dataset on first use. Callers read the field
// pointers right after it, since those give the values of the current record.
void TDmContaCobrancaClient::localizar(const QString& ContaCobrancaID)
{
    if (!cds->Active())
        OpenLookups();
    cds->FindRecordByPK(ContaCobrancaID);
}

QString TDmContaCobrancaClient::ContaID(const QString& ContaCobrancaID)
{
    localizar(ContaCobrancaID);
    return CONTA_ID->AsString();
}

QString TDmContaCobrancaClient::Descricao(const QString& ContaCobrancaID)
{
    localizar(ContaCobrancaID);
    return CONTA_DESCRICAO->AsString();
}

// Registered false gives true whatever the permission flag holds; registered true gives the flag
// itself.
bool TDmContaCobrancaClient::PermiteEmissaoSemRegistro(const QString& ContaCobrancaID)
{
    localizar(ContaCobrancaID);
    return !REGISTRADA->AsBoolean() || PERMITE_EMISSAO_SEM_REGISTRO->AsBoolean();
}

TTipoCobranca TDmContaCobrancaClient::TipoCobranca(const QString& ContaCobrancaID)
{
    localizar(ContaCobrancaID);
    return REGISTRADA->AsBoolean() ? TTipoCobranca::tcComRegistro : TTipoCobranca::tcSemRegistro;
}

TCobrancaSituacao TDmContaCobrancaClient::SituacaoPadraoCobranca(const QString& ContaCobrancaID)
{
    localizar(ContaCobrancaID);
    return SituacaoPadraoRegistro();
}

// For account "Matriz" at bank 001 with wallet 17 this gives "Matriz 001 - Carteira: 17"; a pjbank
// account ends in " - PJBank" instead, and a cobre_bem one has no suffix.
QString TDmContaCobrancaClient::Descricao()
{
    QString sufixo;
    switch (Tipo()) {
    case TContaCobrancaTipo::ccCobreBem: break;
    case TContaCobrancaTipo::ccPJBank: sufixo = u" - PJBank"_s; break;
    default: sufixo = u" - Carteira: %1"_s.arg(CARTEIRA->AsString()); break;
    }
    // The three values go in with one arg call, so a percent sign with a digit in the account's
    // name is not taken for a placeholder.
    QString texto = u"%1 %2%3"_s.arg(CONTA_DESCRICAO->AsString(), BANCO_NUMERO->AsString(), sufixo);
    if (!ATIVA->AsBoolean())
        texto += u" (Inativa)"_s;
    return texto;
}

TCobrancaSituacao TDmContaCobrancaClient::SituacaoPadraoRegistro()
{
    return REGISTRADA->AsBoolean() ? TCobrancaSituacao::csRegistroPendente : TCobrancaSituacao::csSemRegistro;
}

TContaCobrancaTipo TDmContaCobrancaClient::Tipo()
{
    const QString codigo = TIPO->AsString();
    if (codigo == ContaConsts::Codigo(TContaCobrancaTipo::ccPJBank))
        return TContaCobrancaTipo::ccPJBank;
    if (codigo == ContaConsts::Codigo(TContaCobrancaTipo::ccCobreBem))
        return TContaCobrancaTipo::ccCobreBem;
    // An empty or unknown code ends here too, which keeps the switch in Descricao on its wallet
    // suffix.
    return TContaCobrancaTipo::ccZinvoBancos;
}

bool TDmContaCobrancaClient::IsCobreBem() { return TIPO->AsString() == ContaConsts::Codigo(TContaCobrancaTipo::ccCobreBem); }
// Compares the stored code itself, so an empty or unknown one gives false here although Tipo()
// answers ccZinvoBancos.
bool TDmContaCobrancaClient::IsZinvoBancos() { return TIPO->AsString() == ContaConsts::Codigo(TContaCobrancaTipo::ccZinvoBancos); }
bool TDmContaCobrancaClient::IsFintech() { return TIPO->AsString() == ContaConsts::Codigo(TContaCobrancaTipo::ccPJBank); }

bool TDmContaCobrancaClient::BancoCobraTaxaPorBoleto() { return TAXA_BANCO->AsCurrency() > Currency(); }

// The fee alone is not enough: an unregistered account with a TAXA_BOLETO of 2.50 still gives
// false.
bool TDmContaCobrancaClient::TaxaDeCobrancaConfiguradaEmCobrancaRegistrada()
{
    return REGISTRADA->AsBoolean() && TAXA_BOLETO->AsCurrency() > Currency();
}

// Fills the four option lists for the bank in BancoIDField. The getters below call it each time,
// so the cache test has to stay cheap and come before the clearing.
void TDmContaCobrancaClient::CarregarDadosBancos()
{
    // The assertion disappears in release builds, where the test below returns with the lists as
    // they are.
    Q_ASSERT_X(FBancoIDField, "TDmContaCobrancaClient::CarregarDadosBancos", "BancoIDField not set");
    if (!FBancoIDField)
        return;
    const QString banco = FBancoIDField->AsString();
    // The flag tells a completed load from a failed request for the same bank; the id alone would
    // match in both cases.
    if (FDadosCarregados && banco == FBancoIDCarregado)
        return;
    // Cleared before asking, so that a bank without data does not show the options of the previous
    // one.
    FCarteiras.clear();
    FRemessas.clear();
    FRetornos.clear();
    FOutrasConfiguracoes.clear();
    FBancoIDCarregado = banco;
    FDadosCarregados = true;
    if (banco.isEmpty())
        return;
    TDmBanco* bancos = GetLookup().Obter<TDmBanco>();
    bancos->OpenLookups();
    // The service is asked by bank number, while the account holds the bank's id; the shared bank
    // lookup translates one into the other, and its cursor moves on the way.
    bancos->cdsBanco->FindRecordByPK(banco);
    try {
        const std::unique_ptr<IDadosBancos> dados = NovoDadosBancos();
        if (const TBancoVO* b = dados ? dados->ObterDadosDoBanco(bancos->NUMERO->AsString()) : nullptr) {
            // Everything is copied into members while dados is alive, as the catalogue object goes
            // away at the end of this block.
            for (const TCarteiraVO& c : b->carteiras)
                FCarteiras.append({c.codigo, c.descricao, c.registrada});
            FRemessas = b->remessas;
            FRetornos = b->retornos;
            FOutrasConfiguracoes = b->outras_configuracoes;
        }
    } catch (...) {
        // A failed ask is asked again next time.
        FDadosCarregados = false;
        throw;
    }
}

bool TDmContaCobrancaClient::EmissaoBoletosDisponivelParaBanco()
{
    return !Carteiras().isEmpty();
}

// The reference is to the member list, which the next load for another bank clears; copy it to
// keep it longer.
const QList<TCarteira>& TDmContaCobrancaClient::Carteiras()
{
    CarregarDadosBancos();
    return FCarteiras;
}

QStringList TDmContaCobrancaClient::Remessas()
{
    CarregarDadosBancos();
    return FRemessas;
}

QStringList TDmContaCobrancaClient::Retornos()
{
    CarregarDadosBancos();
    return FRetornos;
}

QStringList TDmContaCobrancaClient::OutrasConfiguracoes()
{
    CarregarDadosBancos();
    return FOutrasConfiguracoes;
}
