/*
 * Keeps service invoices and their items in client datasets, works out their taxes and totals, and
 * sends them to the server. Control runs mostly through dataset events: a new record is filled
 * with defaults, a change of value or rate redoes the taxes, a posted or deleted item totals its
 * invoice again, and each post is validated first. Two scope guards shape long runs: one holds the
 * settings still, the other gathers many tax recalculations into one. Proposals live in the same
 * dataset as saved invoices and are told apart by an empty CADASTRADO_EM, while GERAR marks the
 * ones to keep. The kind of invoice, read when the module is created, decides the columns, the
 * validator and the answers about cancelling and withholding.
 */
#include "invoices/NotaFiscalDataClient.h"

#include "data/ClientConnectionIntf.h"
#include "data/DataSetHelper.h"
#include "data/FieldHelper.h"
#include "data/LookupData.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ReleituraServidor.h"
#include "data/StringUtils.h"
#include "data/ValidationError.h"
#include "invoices/NotaFiscalEletronicaIntf.h"
#include "invoices/NotaFiscalPessoa.h"
#include "invoices/NotaFiscalUtils.h"
#include "invoices/NotaFiscalValidacao.h"
#include "platform/Exception.h"
#include "registers/CidadeDataClient.h"
#include "registers/DmLogClient.h"
#include "registers/FormatadorNumeroTelefone.h"
#include "shell/AutorizacaoDataClient.h"
#include "shell/Baixador.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <exception>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

bool nfParamBool(const char* nome) { return GetParamManager().ValorOuPadrao(QString::fromLatin1(nome), false).toBool(); }

// Today's date, read again at most once a second: the local date asks for the time zone each
// time, and a run of proposals asks for it for every invoice.
QDate nfHoje()
{
    // One copy per thread, so no lock is needed. The zero start makes the first call read the
    // date.
    thread_local qint64 validoAte = 0;
    thread_local QDate hoje;
    const qint64 agora = QDateTime::currentMSecsSinceEpoch();
    // The second test catches a clock set back. A reading at 10000 ms is valid until 11000: 10999
    // still uses it, 11000 reads again, and so does 9999, which lies before the reading itself.
    // The date can lag midnight by up to a second.
    if (agora >= validoAte || agora < validoAte - 1000) {
        hoje = QDate::currentDate();
        validoAte = agora + 1000;
    }
    return hoje;
}

// A text of blanks alone counts as no content, which matters for fixed-length columns.
bool nfTemConteudo(const TField* f) { return !f->AsString().trimmed().isEmpty(); }

// Whole or not at all: a failed write leaves no partial file.
void nfGravarArquivo(const QString& arquivo, const QByteArray& conteudo)
{
    QSaveFile saida(arquivo);
    // The tests run in this order and stop at the first failure. A short write counts as one, and
    // without the commit QSaveFile drops its temporary file and leaves a file already at that path
    // as it was.
    if (!saida.open(QIODevice::WriteOnly) || saida.write(conteudo) != conteudo.size() || !saida.commit())
        throw Exception(u"Não foi possível gravar o arquivo %1."_s.arg(arquivo));
}

// Finds the fields by name, so it has to run after they are created.
void nfDefinirRotulos(TDataSet& ds, const std::vector<std::pair<QString, QString>>& rotulos)
{
    for (const auto& [campo, rotulo] : rotulos)
        ds.FieldByName(campo).setDisplayLabel(rotulo);
}

} // namespace

TDmNotaFiscal::TDmNotaFiscal(QObject* owner) : TCustomDM(owner, QString::fromLatin1(ModuleIDNotaFiscal))
{
    // The invoices come first: criarItens attaches its dataset to cdsNotaFiscal as a detail and
    // needs it to exist.
    criarNotaFiscal();
    criarItens();

    // A dataset of its own for the XML text, opened by SalvarXML for a single invoice and closed
    // right after, apart from the rows being edited.
    cdsNotaFiscalXML = AddDataSet(u"cdsNotaFiscalXML"_s);
    cdsNotaFiscalXML->setProviderName(u"dspNotaFiscalXML"_s);
    XML_NOTA_FISCAL_ID = cdsNotaFiscalXML->CreateField(u"nota_fiscal_id"_s, TFieldType::ftString, 36);
    XML_NFSE_XML = cdsNotaFiscalXML->CreateField(u"nfse_xml"_s, TFieldType::ftWideMemo);
    XML_NOTA_FISCAL_ID->setVisible(false);
    XML_NOTA_FISCAL_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    cdsNotaFiscalXML->setPKField(XML_NOTA_FISCAL_ID);

    SetDataSet(cdsNotaFiscal);
}

TDmNotaFiscal::~TDmNotaFiscal() = default;

// Creates the invoice fields, then their rules and labels, and last the event handlers. The
// handlers tie the fields together, so a field written anywhere in the program can set off tax
// work or validation from here.
void TDmNotaFiscal::criarNotaFiscal()
{
    cdsNotaFiscal = AddDataSet(u"cdsNotaFiscal"_s);
    cdsNotaFiscal->setProviderName(u"dspNotaFiscal"_s);
    TQueryDataSet* ds = cdsNotaFiscal;
    using T = TFieldType;
    const auto campo = [ds](const char* nome, TFieldType tipo, int tamanho = 0, TFieldKind tipoCampo = TFieldKind::fkData) {
        return ds->CreateField(QString::fromLatin1(nome), tipo, tamanho, tipoCampo);
    };
    // Fields created with this kind are worked out or ticked on the client: calcularCampos fills
    // ENDERECO_COMPLETO and VALIDA, and SelecionarTodos writes GERAR.
    const auto calc = TFieldKind::fkInternalCalc;
    NOTA_FISCAL_ID = campo("NOTA_FISCAL_ID", T::ftFixedChar, 36);
    PESSOA_ID = campo("PESSOA_ID", T::ftFixedChar, 36);
    EMPRESA_ID = campo("EMPRESA_ID", T::ftFixedChar, 36);
    NUMERO = campo("NUMERO", T::ftInteger);
    SERIE = campo("SERIE", T::ftFixedChar, 5);
    DATA_EMISSAO = campo("DATA_EMISSAO", T::ftDate);
    NOME_RAZAO_SOCIAL = campo("NOME_RAZAO_SOCIAL", T::ftString, 100);
    ENDERECO = campo("ENDERECO", T::ftString, 110);
    ENDERECO_NUMERO = campo("ENDERECO_NUMERO", T::ftString, 10);
    COMPLEMENTO = campo("COMPLEMENTO", T::ftString, 20);
    BAIRRO = campo("BAIRRO", T::ftString, 30);
    CIDADE = campo("CIDADE", T::ftString, 50);
    UF = campo("UF", T::ftFixedChar, 2);
    PAIS = campo("PAIS", T::ftString, 30);
    CEP = campo("CEP", T::ftFixedChar, 8);
    ENDERECO_COMPLETO = campo("ENDERECO_COMPLETO", T::ftString, 110, calc);
    TELEFONE = campo("TELEFONE", T::ftString, 30);
    INSCRICAO_ESTADUAL = campo("INSCRICAO_ESTADUAL", T::ftString, 20);
    CPF_CNPJ = campo("CPF_CNPJ", T::ftString, 14);
    DOCUMENTO_ESTRANGEIRO = campo("DOCUMENTO_ESTRANGEIRO", T::ftString, 20);
    VALOR_TOTAL = campo("VALOR_TOTAL", T::ftCurrency);
    VALOR_LIQUIDO = campo("VALOR_LIQUIDO", T::ftCurrency);
    CANCELADA_EM = campo("CANCELADA_EM", T::ftDateTime);
    CANCELADA_POR = campo("CANCELADA_POR", T::ftFixedChar, 36);
    CADASTRADO_EM = campo("CADASTRADO_EM", T::ftDateTime);
    CADASTRADO_POR = campo("CADASTRADO_POR", T::ftFixedChar, 36);
    CADASTRADO_POR_NOME = campo("CADASTRADO_POR_NOME", T::ftString, 50);
    CANCELADA_POR_NOME = campo("CANCELADA_POR_NOME", T::ftString, 50);
    NATUREZA_OPERACAO = campo("NATUREZA_OPERACAO", T::ftString, 30);
    CFOP = campo("CFOP", T::ftString, 10);
    PERCENTUAL_ISS = campo("PERCENTUAL_ISS", T::ftCurrency);
    PERCENTUAL_PIS = campo("PERCENTUAL_PIS", T::ftCurrency);
    PERCENTUAL_COFINS = campo("PERCENTUAL_COFINS", T::ftCurrency);
    PERCENTUAL_IR = campo("PERCENTUAL_IR", T::ftCurrency);
    PERCENTUAL_CSLL = campo("PERCENTUAL_CSLL", T::ftCurrency);
    ISS = campo("ISS", T::ftCurrency);
    PIS = campo("PIS", T::ftCurrency);
    COFINS = campo("COFINS", T::ftCurrency);
    IR = campo("IR", T::ftCurrency);
    CSLL = campo("CSLL", T::ftCurrency);
    DADOS_ORIGINAIS_CVC = campo("DADOS_ORIGINAIS_CVC", T::ftWideMemo);
    VENDA_NUMERO = campo("VENDA_NUMERO", T::ftInteger);
    VENDAS_PRODUTOS_ID = campo("VENDAS_PRODUTOS_ID", T::ftFixedChar, 36);
    VENDA_ID = campo("VENDA_ID", T::ftFixedChar, 36);
    CIDADE_ID = campo("CIDADE_ID", T::ftFixedChar, 36);
    INSCRICAO_MUNICIPAL = campo("INSCRICAO_MUNICIPAL", T::ftString, 15);
    IMPRESSA_GERADA_EM = campo("IMPRESSA_GERADA_EM", T::ftDateTime);
    NFSE_LOTE = campo("NFSE_LOTE", T::ftString, 10);
    NFSE_PROTOCOLO = campo("NFSE_PROTOCOLO", T::ftString, 50);
    NFSE_PROCESSADA_EM = campo("NFSE_PROCESSADA_EM", T::ftDateTime);
    NFSE_NUMERO = campo("NFSE_NUMERO", T::ftString, 20);
    NFSE_CODIGO_VERIFICACAO = campo("NFSE_CODIGO_VERIFICACAO", T::ftString, 50);
    NFSE_XML = campo("NFSE_XML", T::ftWideMemo);
    EMAIL = campo("EMAIL", T::ftString, 200);
    SITUACAO = campo("SITUACAO", T::ftFixedChar, 2);
    ERROS = campo("ERROS", T::ftString, TamanhoMaximoErros);
    EMISSAO_MANUAL = campo("EMISSAO_MANUAL", T::ftFixedChar, 1);
    DOCUMENTO = campo("DOCUMENTO", T::ftString, 40);
    PERCENTUAL_APROX_TRIBUTOS = campo("PERCENTUAL_APROX_TRIBUTOS", T::ftFloat);
    VALOR_APROX_TRIBUTOS = campo("VALOR_APROX_TRIBUTOS", T::ftCurrency);
    RETER_ISS = campo("RETER_ISS", T::ftBoolean);
    RETER_IR = campo("RETER_IR", T::ftBoolean);
    RETER_PIS_COFINS_CSLL = campo("RETER_PIS_COFINS_CSLL", T::ftBoolean);
    VALOR_TOTAL_SERVICO = campo("VALOR_TOTAL_SERVICO", T::ftCurrency);
    TIPO_TOMADOR = campo("TIPO_TOMADOR", T::ftString, 1);
    VALIDA = campo("VALIDA", T::ftBoolean, 0, calc);
    ATUALIZADO_EM = campo("ATUALIZADO_EM", T::ftString, 25);
    PAIS_SIGLA_3 = campo("PAIS_SIGLA_3", T::ftString, 3);
    GERAR = campo("GERAR", T::ftBoolean, 0, calc);
    REGRA_ID = campo("REGRA_ID", T::ftString, 38, calc);
    REGRA_DESCRICAO = campo("REGRA_DESCRICAO", T::ftString, 50, calc);
    REGRA_FORMULA = campo("REGRA_FORMULA", T::ftString, 300, calc);
    MOTIVO_CANCELAMENTO = campo("MOTIVO_CANCELAMENTO", T::ftString, 100, calc);
    TIPO_DOCUMENTO = campo("TIPO_DOCUMENTO", T::ftInteger, 0, calc);
    NFSE_URL_XML = campo("NFSE_URL_XML", T::ftWideMemo);
    NFSE_URL_PDF = campo("NFSE_URL_PDF", T::ftWideMemo);
    ESTRANGEIRO = campo("ESTRANGEIRO", T::ftBoolean);
    ENOTAS_INFO = campo("ENOTAS_INFO", T::ftWideMemo);
    GERADO_EM = campo("GERADO_EM", T::ftDateTime);
    OBSERVACOES = campo("OBSERVACOES", T::ftString, 2000);

    // novaNota gives a value to all of these but NOTA_FISCAL_ID and NOME_RAZAO_SOCIAL, so the
    // taker's name still has to be supplied before a new invoice can be posted.
    for (TField* f : {NOTA_FISCAL_ID, EMPRESA_ID, DATA_EMISSAO, NOME_RAZAO_SOCIAL, NATUREZA_OPERACAO, SITUACAO,
                      EMISSAO_MANUAL, PERCENTUAL_APROX_TRIBUTOS, VALOR_APROX_TRIBUTOS})
        f->setRequired(true);
    // Hidden at first; VALOR_LIQUIDO and OBSERVACOES are decided again in DataModuleCreate, from
    // what the invoice settings allow.
    for (TField* f : {NOTA_FISCAL_ID, PESSOA_ID, EMPRESA_ID, ENDERECO_COMPLETO, VALOR_LIQUIDO, CANCELADA_EM,
                      CANCELADA_POR, CADASTRADO_POR, CADASTRADO_POR_NOME, CANCELADA_POR_NOME, NATUREZA_OPERACAO, CFOP,
                      DADOS_ORIGINAIS_CVC, VENDAS_PRODUTOS_ID, VENDA_ID, CIDADE_ID, NFSE_XML, EMISSAO_MANUAL,
                      PERCENTUAL_APROX_TRIBUTOS, VALOR_APROX_TRIBUTOS, RETER_ISS, RETER_IR, RETER_PIS_COFINS_CSLL,
                      VALOR_TOTAL_SERVICO, TIPO_TOMADOR, ATUALIZADO_EM, PAIS_SIGLA_3, GERAR, REGRA_ID, REGRA_DESCRICAO,
                      REGRA_FORMULA, MOTIVO_CANCELAMENTO, TIPO_DOCUMENTO, NFSE_URL_XML, NFSE_URL_PDF, ESTRANGEIRO,
                      ENOTAS_INFO, GERADO_EM, OBSERVACOES})
        f->setVisible(false);
    NOTA_FISCAL_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    // Read with the city; never sent back.
    PAIS_SIGLA_3->setProviderFlags(0);
    // The middle part of the mask, 0, keeps the hyphen out of the stored text: 12345-678 is held
    // as 12345678, which fits the field's eight characters.
    CEP->setEditMask(u"!99999-999;0;_"_s);

    // Labels of the fields the screens show; the others keep their names.
    nfDefinirRotulos(
        *ds, {{u"NOTA_FISCAL_ID"_s, u"NOTA_FISCAL_ID"_s}, {u"PESSOA_ID"_s, u"Pessoa"_s},
              {u"EMPRESA_ID"_s, u"EMPRESA_ID"_s}, {u"NUMERO"_s, u"Número"_s}, {u"SERIE"_s, u"Série"_s},
              {u"DATA_EMISSAO"_s, u"Emissão"_s}, {u"NOME_RAZAO_SOCIAL"_s, u"Tomador"_s},
              {u"ENDERECO"_s, u"Endereço"_s}, {u"ENDERECO_NUMERO"_s, u"Número do endereço"_s},
              {u"COMPLEMENTO"_s, u"Complemento"_s}, {u"BAIRRO"_s, u"Bairro"_s}, {u"CIDADE"_s, u"Cidade"_s},
              {u"UF"_s, u"UF"_s}, {u"PAIS"_s, u"País"_s}, {u"CEP"_s, u"CEP"_s}, {u"TELEFONE"_s, u"Fone"_s},
              {u"INSCRICAO_ESTADUAL"_s, u"Inscrição Estadual"_s}, {u"CPF_CNPJ"_s, u"CPF/CNPJ"_s},
              {u"VALOR_TOTAL"_s, u"Valor Total"_s}, {u"CANCELADA_EM"_s, u"Excluída Em"_s},
              {u"CANCELADA_POR"_s, u"CANCELADA_POR"_s}, {u"CADASTRADO_EM"_s, u"Cadastrado em"_s},
              {u"CADASTRADO_POR"_s, u"CADASTRADO_POR"_s}, {u"CADASTRADO_POR_NOME"_s, u"Cadastrada por"_s},
              {u"CANCELADA_POR_NOME"_s, u"Cancelada por"_s}, {u"NATUREZA_OPERACAO"_s, u"Natureza de Operação"_s},
              {u"CFOP"_s, u"CFOP"_s}, {u"PERCENTUAL_ISS"_s, u"ISS%"_s}, {u"PERCENTUAL_PIS"_s, u"PIS%"_s},
              {u"PERCENTUAL_COFINS"_s, u"COFINS%"_s}, {u"PERCENTUAL_IR"_s, u"IR%"_s},
              {u"PERCENTUAL_CSLL"_s, u"CSLL%"_s}, {u"ISS"_s, u"Valor ISS"_s}, {u"PIS"_s, u"Valor PIS"_s},
              {u"COFINS"_s, u"Valor COFINS"_s}, {u"IR"_s, u"Valor IR"_s}, {u"VALIDA"_s, u"Válida"_s},
              {u"GERAR"_s, u"Gerar"_s}, {u"REGRA_DESCRICAO"_s, u"Regra Nota Fiscal"_s},
              {u"REGRA_FORMULA"_s, u"Informações"_s}});

    cdsNotaFiscal->setPKField(NOTA_FISCAL_ID);
    cdsNotaFiscal->setEmpresaField(EMPRESA_ID);
    // Turns the names of the server's unique constraints into messages a user can read; the names
    // must match those of the database.
    cdsNotaFiscal->AddErrorMessage(u"UNQ_NOTA_FISCAL_NUMERO"_s, u"Número já utilizado."_s);
    cdsNotaFiscal->AddErrorMessage(u"UNQ_NOTA_FISCAL_NFSE_NUMERO"_s, u"Já existe uma Nota Fiscal emitida com este número."_s);

    // Limits each opening to the current company while FFiltrarEmpresaLogada is on, so callers set
    // only their own conditions.
    cdsNotaFiscal->BeforeOpen = [this](TDataSet&) {
        if (!FFiltrarEmpresaLogada)
            return;
        // Reopening keeps the conditions: the company is added once to each new set of them, and
        // a company changed since takes the place of the one added before.
        const QString empresa = GetParamManager().CompanyID().toString();
        // With conditions W and company A, the first opening stores W and opens with W plus A.
        // Reopening finds W plus A unchanged and returns. If the company is now B, W is put back
        // and B added, or the query would ask for both companies at once. Conditions changed by a
        // caller no longer match and are taken as a new W.
        if (FCondicaoEmpresa && cdsNotaFiscal->Where() == *FCondicaoEmpresa) {
            if (FEmpresaCondicao == empresa)
                return;
            cdsNotaFiscal->setWhere(FCondicaoSemEmpresa);
        }
        FCondicaoSemEmpresa = cdsNotaFiscal->Where();
        cdsNotaFiscal->AddCondition(EMPRESA_ID, qcEqual, empresa);
        FCondicaoEmpresa = cdsNotaFiscal->Where();
        FEmpresaCondicao = empresa;
    };
    cdsNotaFiscal->OnNewRecord = [this](TDataSet&) { novaNota(); };
    // Runs on each post, those made inside this class included;
    // AlterarStatusParaAguardandoCancelamento takes the handler out for its own post.
    cdsNotaFiscal->BeforePost = [this](TDataSet&) { ValidarNotaFiscal(); };
    cdsNotaFiscal->OnCalcFields = [this](TDataSet& d) { calcularCampos(d); };
    // Copying the person's data can touch several fields, so the taxes wait until the guard goes
    // out of scope and are then worked out at most once.
    PESSOA_ID->OnChange = [this](TField&) {
        TAdiarImpostos adiar(*this);
        TNotaFiscalPessoa::AtualizarDadosPessoaNotaFiscal(*this, FCachePessoas);
    };
    // CalcularImpostos asserts that the row is being edited, so changes that arrive in another
    // state are passed over here.
    const auto impostos = [this](TField&) {
        if (cdsNotaFiscal->State() == TDataSetState::dsEdit || cdsNotaFiscal->State() == TDataSetState::dsInsert)
            CalcularImpostos();
    };
    // The amounts CalcularImpostos writes are not in this list, so its own results do not set it
    // off again.
    for (TField* f : {VALOR_TOTAL, PERCENTUAL_ISS, RETER_ISS, RETER_IR, RETER_PIS_COFINS_CSLL})
        f->OnChange = impostos;
    // Keeps VALIDA in step at once, without waiting for the calculated fields to be worked out
    // again.
    ERROS->OnChange = [this](TField&) { VALIDA->setAsBoolean(IsValida()); };
    new TFormatadorNumeroTelefone(this, {TELEFONE});
}

// Creates the item fields and links them to the invoice by ITEM_NOTA_FISCAL_ID. An item's post or
// deletion flows up to the invoice total, and from there to the taxes.
void TDmNotaFiscal::criarItens()
{
    cdsNotaFiscalItem = AddDataSet(u"cdsNotaFiscalItem"_s);
    cdsNotaFiscalItem->setProviderName(u"dspNotaFiscalItem"_s);
    TQueryDataSet* ds = cdsNotaFiscalItem;
    using T = TFieldType;
    ITEM_NOTA_FISCAL_ITEM_ID = ds->CreateField(u"NOTA_FISCAL_ITEM_ID"_s, T::ftFixedChar, 36);
    ITEM_NOTA_FISCAL_ID = ds->CreateField(u"NOTA_FISCAL_ID"_s, T::ftFixedChar, 36);
    ITEM_DESCRICAO = ds->CreateField(u"DESCRICAO"_s, T::ftString, 250);
    ITEM_VALOR_TOTAL = ds->CreateField(u"VALOR_TOTAL"_s, T::ftCurrency);
    ITEM_VALOR_TOTAL_SERVICO = ds->CreateField(u"VALOR_TOTAL_SERVICO"_s, T::ftCurrency);
    ITEM_VALOR_APROX_TRIBUTOS = ds->CreateField(u"VALOR_APROX_TRIBUTOS"_s, T::ftCurrency);
    for (TField* f : {ITEM_NOTA_FISCAL_ITEM_ID, ITEM_NOTA_FISCAL_ID, ITEM_DESCRICAO, ITEM_VALOR_TOTAL,
                      ITEM_VALOR_APROX_TRIBUTOS})
        f->setRequired(true);
    for (TField* f : {ITEM_NOTA_FISCAL_ITEM_ID, ITEM_NOTA_FISCAL_ID, ITEM_VALOR_TOTAL_SERVICO, ITEM_VALOR_APROX_TRIBUTOS})
        f->setVisible(false);
    nfDefinirRotulos(*ds, {{u"NOTA_FISCAL_ITEM_ID"_s, u"NOTA_FISCAL_ITEM_ID"_s},
                                               {u"NOTA_FISCAL_ID"_s, u"NOTA_FISCAL_ID"_s},
                                               {u"DESCRICAO"_s, u"Descrição"_s},
                                               {u"VALOR_TOTAL"_s, u"Valor Total"_s}});
    ITEM_NOTA_FISCAL_ITEM_ID->setProviderFlags(pfInUpdate | pfInWhere | pfInKey);
    ds->setPKField(ITEM_NOTA_FISCAL_ITEM_ID);
    // Changing and deleting an item ask for the same permission.
    ds->PermissaoEdicaoID = QString::fromLatin1(PermissaoEdicaoItem);
    ds->PermissaoExclusaoID = QString::fromLatin1(PermissaoEdicaoItem);
    // ITEM_VALOR_TOTAL and ITEM_VALOR_APROX_TRIBUTOS are required, so an item that is given only
    // one of them can still be posted.
    ds->OnNewRecord = [this](TDataSet&) {
        for (TField* f : {ITEM_VALOR_TOTAL, ITEM_VALOR_TOTAL_SERVICO, ITEM_VALOR_APROX_TRIBUTOS})
            f->setAsCurrency(Currency());
    };
    ds->AfterPost = [this](TDataSet&) { atualizarTotais(); };
    ds->AfterDelete = [this](TDataSet&) { atualizarTotais(); };
    cdsNotaFiscal->AddDetail(ds, ITEM_NOTA_FISCAL_ID);
}

// Does the part of the setup that depends on settings and other modules, which the constructor
// leaves out. FTipoNF has to be read before the label and the default view, since both depend on
// it.
void TDmNotaFiscal::DataModuleCreate()
{
    TCustomDM::DataModuleCreate();
    FLog = TCustomDM::Criar<TDmLogClient>(this);
    FTipoNF = TNotaFiscalInfo::TipoNF();
    FFiltrarEmpresaLogada = true;
    const bool eletronica = FTipoNF == TTipoNF::tnfEletronica;
    NUMERO->setDisplayLabel(eletronica ? u"Número RPS"_s : u"Número"_s);
    std::vector<TField*> padrao{NUMERO, SERIE, DATA_EMISSAO, NOME_RAZAO_SOCIAL, VALOR_TOTAL, IMPRESSA_GERADA_EM};
    // The columns about the electronic issue go in before VALIDA, which closes the view in both
    // cases.
    if (eletronica)
        padrao.insert(padrao.end(), {NFSE_LOTE, NFSE_PROCESSADA_EM, NFSE_NUMERO, NFSE_CODIGO_VERIFICACAO, ERROS});
    padrao.push_back(VALIDA);
    cdsNotaFiscal->CreateView(u"Padrão"_s, padrao, true);
    // Does nothing yet if the city module is not registered; OpenLookups then tries again.
    declararLookupsCidade();
    cdsNotaFiscal->setLogAtivo(true);
    cdsNotaFiscalItem->setLogAtivo(true);
    configurarVisibilidadeImpostos();
    // Sorted by the grids as numbers with check digits.
    for (TField* f : {NUMERO, NFSE_NUMERO, NFSE_LOTE})
        f->setTag(25);
    // Overrides the hidden state given in criarNotaFiscal.
    OBSERVACOES->setVisible(TNotaFiscalInfo::ENotasDisponivel());
    cdsNotaFiscal->setFTSFieldName(u"NF.FTS_DOCUMENT"_s);
}

void TDmNotaFiscal::declararLookupsCidade()
{
    // The lookups are added once per module; a second call would add the same four again.
    if (FLookupsCidade)
        return;
    TLookup& lookup = GetLookup();
    // Leaves without setting the flag, so a later call can still declare the lookups once the city
    // class has been registered.
    if (!lookup.ClassesRegistradas().contains(&TDmCidadeClient::staticMetaObject))
        return;
    FLookupsCidade = true;
    TDmCidadeClient* cidades = lookup.Obter<TDmCidadeClient>();
    // Handed to each lookup as its test of whether the city dataset is open; it is asked at the
    // time of use, not now.
    const auto aberta = [cidades] { return cidades->cdsCidade->Active(); };
    // One CIDADE_ID serves four fields, so city, state, country and country code come from the
    // same city row.
    cdsNotaFiscal->AddLookup(CIDADE_ID, CIDADE, cidades->NOME, aberta);
    cdsNotaFiscal->AddLookup(CIDADE_ID, UF, cidades->UF, aberta);
    cdsNotaFiscal->AddLookup(CIDADE_ID, PAIS, cidades->PAIS, aberta);
    cdsNotaFiscal->AddLookup(CIDADE_ID, PAIS_SIGLA_3, cidades->PAIS_SIGLA_3, aberta);
}

void TDmNotaFiscal::OpenLookups()
{
    TCustomDM::OpenLookups();
    declararLookupsCidade();
}

void TDmNotaFiscal::configurarVisibilidadeImpostos()
{
    // Where taxes are not worked out beforehand, their amounts, rates and the net value are hidden
    // together. The fields stay in the dataset and CalcularImpostos goes on filling them.
    const bool visivel = TNotaFiscalInfo::ImpostosPreCalculados();
    for (TField* f : {ISS, PIS, COFINS, IR, CSLL, PERCENTUAL_ISS, PERCENTUAL_PIS, PERCENTUAL_COFINS, PERCENTUAL_IR,
                      PERCENTUAL_CSLL, VALOR_LIQUIDO})
        f->setVisible(visivel);
}

// Registers the module for lookups in all cases, but the settings only where remote parameters
// exist, since each of them is kept remotely per company.
void TDmNotaFiscal::Registrar(TParamManager& Params)
{
    GetLookup().Registrar<TDmNotaFiscal>();
    if (!Params.HasRemoteParams())
        return;
    const auto registrar = [&Params](const char* nome, const QVariant& padrao) {
        // A setting that another module registered first keeps its own default and scope.
        if (!Params.HasParam(QString::fromLatin1(nome)))
            Params.RegisterParam(QString::fromLatin1(nome), padrao, TParamSystemScope::ssCompany,
                                 TParamPersistenceScope::psRemote);
    };
    // Zero is a working default: a zero rate yields no tax, and a zero base is reached by any
    // value from zero up, leaving the decision to the RETER_ flags.
    for (const char* taxa : {"ISS", "PIS", "COFINS", "IR", "CSLL", "BaseRetencaoPisCofinsCsll", "BaseRetencaoIR"})
        registrar(taxa, 0);
    registrar("NaturezaOperacao", u"Prestação de Serviço"_s);
    registrar("CFOP", QString());
    registrar("DescricaoItemNF", u"Prestação de serviço de intermediação de venda de {PRODUTO}"_s);
    registrar("NFUsarDataVenda", false);
    registrar("TextoImpressaoRPS", QString());
    registrar("TextoImpressaoRodapeRPS", QString());
    registrar("DescricaoCodigoServicoRPS", QString());
    for (const char* perc : {"PercAproxTributos", "PercAproxTributoEstadual", "PercAproxTributoFederal"})
        registrar(perc, 0);
    registrar("AtualizarEmpresaEnotas", false);
    // The user's layout of the printed form: kept, never read here.
    registrar("LayoutNotaFiscal", QVariant());
    // Read here before the NFS-e engine exists; the engine registers the rest of its settings.
    registrar("NFEEnotas", false);
    registrar("NFECidade", QString());
    registrar("NFESimplesNacional", false);
    registrar("NFECancelarPrefeitura", false);
    registrar("NFEUtilizarValorTotalServico", false);
    registrar("EnotasEmpresaId", QString());
    registrar("SerieRPS", 1);
    registrar("NFECodigoServico", QString());
}

// --- events -------------------------------------------------------------------------------------

TDmNotaFiscal::TParametrosNota TDmNotaFiscal::TParametrosNota::Ler()
{
    // Takes all the settings an invoice needs in one reading, so that they can be kept and reused
    // by TParametrosFixos instead of being looked up for each invoice.
    const TParamManager& p = GetParamManager();
    TParametrosNota r;
    r.Empresa = p.CompanyID().toString();
    r.NaturezaOperacao = p.ValorOuPadrao(u"NaturezaOperacao"_s, u"Prestação de Serviço"_s).toString();
    r.CFOP = p.ValorOuPadrao(u"CFOP"_s, QString()).toString();
    r.DescricaoItem = TNotaFiscalUtils::ModeloDescricaoItem();
    r.ISS = TNotaFiscalUtils::ParametroValor("ISS");
    r.PIS = TNotaFiscalUtils::ParametroValor("PIS");
    r.COFINS = TNotaFiscalUtils::ParametroValor("COFINS");
    r.IR = TNotaFiscalUtils::ParametroValor("IR");
    r.CSLL = TNotaFiscalUtils::ParametroValor("CSLL");
    r.BaseRetencaoIR = TNotaFiscalUtils::ParametroValor("BaseRetencaoIR");
    r.BaseRetencaoPisCofinsCsll = TNotaFiscalUtils::ParametroValor("BaseRetencaoPisCofinsCsll");
    r.SimplesNacional = nfParamBool("NFESimplesNacional");
    return r;
}

// While this guard lives, new invoices and tax calculations share one reading of the settings. A
// setting changed meanwhile is not seen until the guard is gone, and the module must outlive the
// guard.
TDmNotaFiscal::TParametrosFixos::TParametrosFixos(TDmNotaFiscal& NF) : FNF(NF), FAnterior(NF.FParametrosFixos)
{
    // A nested guard keeps the outer one's reading, so the values cannot change halfway through
    // the outer run.
    if (!FNF.FParametrosFixos)
        FNF.FParametrosFixos = TParametrosNota::Ler();
}

// Puts back what was there before: the same reading for a nested guard, none for the outermost,
// after which the settings are read afresh.
TDmNotaFiscal::TParametrosFixos::~TParametrosFixos() { FNF.FParametrosFixos = std::move(FAnterior); }

// Outside a TParametrosFixos scope each call reads all the settings again, so a run over many
// invoices should hold one.
TDmNotaFiscal::TParametrosNota TDmNotaFiscal::Parametros() const
{
    return FParametrosFixos ? *FParametrosFixos : TParametrosNota::Ler();
}

// Fills the defaults of a new invoice from the settings, the fixed ones if a guard holds them.
void TDmNotaFiscal::novaNota()
{
    // Several of the fields below set off the tax calculation. Held back, it runs once at the end,
    // when rates, flags and value are all in place.
    TAdiarImpostos adiar(*this);
    const TParametrosNota p = Parametros();
    EMPRESA_ID->setAsString(p.Empresa);
    DATA_EMISSAO->setAsDate(nfHoje());
    SITUACAO->setAsString(QString::fromLatin1(SituacaoNF::NaoEmitida));
    EMISSAO_MANUAL->setAsString(u"0"_s);
    NATUREZA_OPERACAO->setAsString(p.NaturezaOperacao);
    CFOP->setAsString(p.CFOP);
    TIPO_TOMADOR->setAsString(u"P"_s);
    for (TField* f : {RETER_ISS, RETER_IR, RETER_PIS_COFINS_CSLL})
        f->setAsBoolean(false);
    const std::pair<TField*, Currency> taxas[] = {{PERCENTUAL_ISS, p.ISS}, {PERCENTUAL_PIS, p.PIS},
                                                  {PERCENTUAL_COFINS, p.COFINS}, {PERCENTUAL_IR, p.IR},
                                                  {PERCENTUAL_CSLL, p.CSLL}};
    for (const auto& [campo, valor] : taxas)
        campo->setAsCurrency(valor);
    // Real zeros rather than nulls: VALOR_APROX_TRIBUTOS is required, and an invoice without items
    // then shows a zero total.
    for (TField* f : {ISS, PIS, COFINS, IR, CSLL, VALOR_TOTAL, VALOR_LIQUIDO, VALOR_APROX_TRIBUTOS})
        f->setAsCurrency(Currency());
    PERCENTUAL_APROX_TRIBUTOS->setAsFloat(0);
}

void TDmNotaFiscal::calcularCampos(TDataSet& ds)
{
    // The fields set below belong to the internal calculation, so a call in any other state leaves
    // them alone.
    if (ds.State() != TDataSetState::dsInternalCalc)
        return;
    const QString numero = ENDERECO_NUMERO->AsString().trimmed();
    QString endereco = ENDERECO->AsString();
    if (!numero.isEmpty())
        endereco += u", "_s + numero;
    // "Rua A", "12" and "Sala 3" give "Rua A, 12 Sala 3". With no complement the added blank is
    // removed by the trim below, leaving "Rua A, 12".
    endereco += u" "_s + COMPLEMENTO->AsString();
    ENDERECO_COMPLETO->setAsString(endereco.trimmed());
    VALIDA->setAsBoolean(IsValida());
    // Only a null becomes false, so a tick the user already made survives the recalculation, and
    // filters on GERAR find a definite value.
    if (GERAR->IsNull())
        GERAR->setAsBoolean(false);
}

// Sums the items into the invoice after each item post or delete. It leaves the invoice in edit:
// posting, and so validating, is left to the caller.
void TDmNotaFiscal::atualizarTotais()
{
    const TDataSetState estado = cdsNotaFiscal->State();
    // A first invoice still being inserted may leave the dataset counted as empty, so emptiness
    // stops the work only when no row is being inserted or edited.
    if (!cdsNotaFiscal->Active() ||
        (cdsNotaFiscal->IsEmpty() && estado != TDataSetState::dsInsert && estado != TDataSetState::dsEdit))
        return;
    // The items of this invoice only, whether or not the details are filtered.
    const QString chave = NOTA_FISCAL_ID->AsString();
    // Both sums in one walk: every item posted totals its invoice again.
    Currency total, servico;
    TDataSetHelper::ForEach(*cdsNotaFiscalItem, [&] {
        // Items of 100.00 and 50.50 under this key give 150.50, whatever other invoices' items are
        // met on the walk. With no item left both sums are zero.
        if (ITEM_NOTA_FISCAL_ID->AsString() != chave)
            return;
        total += ITEM_VALOR_TOTAL->AsCurrency();
        servico += ITEM_VALOR_TOTAL_SERVICO->AsCurrency();
    });
    // Only a row at rest is put into edit; an insert or edit already under way goes on as it is.
    if (cdsNotaFiscal->State() == TDataSetState::dsBrowse)
        cdsNotaFiscal->Edit();
    // This assignment sets off the tax calculation through the field's change event, so taxes
    // follow the items without a call here.
    VALOR_TOTAL->setAsCurrency(total);
    VALOR_TOTAL_SERVICO->setAsCurrency(servico);
}

// --- validation and saving ------------------------------------------------------------------------

void TDmNotaFiscal::ValidarNotaFiscal()
{
    // Called before each post. FTipoNF comes from DataModuleCreate, and the electronic check is
    // also told whether the invoice number may be altered.
    if (FTipoNF == TTipoNF::tnfEletronica)
        TNFEletronicaValidacao(*this, FPermitirAlterarNumeroNF).Validar();
    else
        TNFImpressaValidacao(*this).Validar();
}

// Sends the invoices and the pending log rows in one call, so that the log of a rule goes out
// along with its invoice. False means the server did not take them.
bool TDmNotaFiscal::ApplyUpdates()
{
    QList<IApplyDataSet*> enviar{cdsNotaFiscal->ApplyDataSet()};
    // The log is joined only when it is open and holds changes.
    if (FLog->cdsLog->Active() && FLog->cdsLog->ChangeCount() > 0)
        enviar << FLog->cdsLog->ApplyDataSet();
    // What the server stamps on a saved invoice is what its next save is matched against.
    TReleituraServidor releitura;
    // Noted before the sending and read back only after it succeeds; on failure the function
    // leaves first and the rows keep their values.
    releitura.Anotar(*cdsNotaFiscal, {ATUALIZADO_EM, CADASTRADO_EM, CADASTRADO_POR, CADASTRADO_POR_NOME,
                                      IMPRESSA_GERADA_EM, NFSE_PROCESSADA_EM, CANCELADA_EM, CANCELADA_POR_NOME});
    if (cdsNotaFiscal->ClientConnection()->ApplyCDS(enviar, 0) != 0)
        return false;
    releitura.Reler();
    return true;
}

// Shortens an error text by whole lines from the end. AdicionarErro puts the newest message first,
// so the oldest are the ones lost.
QString TDmNotaFiscal::CortarErros(const QString& Erros, int Limite)
{
    if (Erros.size() <= Limite)
        return Erros;
    QStringList linhas = Erros.split(u"\r\n"_s);
    // With a limit of 10, three lines of four letters take 16 characters with their separators;
    // dropping the last leaves exactly 10, which fits. The loop keeps at least one line.
    while (linhas.size() > 1 && linhas.join(u"\r\n"_s).size() > Limite)
        linhas.removeLast();
    QString texto = linhas.join(u"\r\n"_s);
    // One line longer than the field on its own keeps its start.
    return texto.left(Limite);
}

// With Post the row is opened and posted here; without it the caller must already be editing and
// does the posting.
void TDmNotaFiscal::AdicionarErro(const QString& Erro, bool Post)
{
    if (Post)
        cdsNotaFiscal->Edit();
    else
        DBHELPERS_ASSERT(cdsNotaFiscal->State() == TDataSetState::dsEdit ||
                             cdsNotaFiscal->State() == TDataSetState::dsInsert,
                         u"AdicionarErro: a nota fiscal deve estar em edição."_s);
    const QString anterior = ERROS->AsString();
    // Newest first, which CortarErros relies on. Storing the text also updates VALIDA through the
    // change event of ERROS.
    ERROS->setAsString(CortarErros(anterior.isEmpty() ? Erro : Erro + u"\r\n"_s + anterior));
    if (Post)
        cdsNotaFiscal->Post();
}

void TDmNotaFiscal::LimparErros()
{
    TDataSetHelper::ForEach(*cdsNotaFiscal, [this] {
        cdsNotaFiscal->Edit();
        // Before ERROS on purpose: clearing ERROS sets VALIDA anew through its change event, and
        // the other order would wipe that result.
        VALIDA->Clear();
        ERROS->Clear();
        cdsNotaFiscal->Post();
    });
}

// Looks at the stored error text alone and runs no check, so an invoice nobody has examined yet
// counts as valid.
bool TDmNotaFiscal::IsValida() const { return ERROS->AsString().trimmed().isEmpty(); }

// Answers whether some row meets the condition and moves the cursor there; if none does, the
// cursor goes back to where it was.
bool TDmNotaFiscal::localizarPrimeira(const std::function<bool()>& pred)
{
    const TBookmark marca = cdsNotaFiscal->GetBookmark();
    cdsNotaFiscal->DisableControls();
    bool achou = false;
    try {
        achou = TDataSetHelper::LocalizarPor(*cdsNotaFiscal, pred);
        // The bookmark is tested first, because a dataset without rows offers no place to return
        // to.
        if (!achou && cdsNotaFiscal->BookmarkValid(marca))
            cdsNotaFiscal->GotoBookmark(marca);
    } catch (...) {
        // Controls have to be enabled again on this path as well, or the screens would stay frozen
        // after an error.
        cdsNotaFiscal->EnableControls();
        throw;
    }
    cdsNotaFiscal->EnableControls();
    return achou;
}

// Both questions move the cursor: after a true answer the current row is the first one that
// matches.
bool TDmNotaFiscal::NotasValidas() { return localizarPrimeira([this] { return IsValida(); }); }
bool TDmNotaFiscal::NotasInvalidas() { return localizarPrimeira([this] { return !IsValida(); }); }

bool TDmNotaFiscal::IsEmitida() const { return SITUACAO->AsString() == QLatin1String(SituacaoNF::Emitida); }

// Asks how the invoice stood before the present edit, unlike IsEmitida, which reads the current
// value. A SITUACAO altered but not yet posted therefore does not change the answer.
bool TDmNotaFiscal::IsNaoEmitida() const
{
    if (cdsNotaFiscal->State() == TDataSetState::dsInsert)
        return true;
    const TFieldValue antigo = SITUACAO->OldValue();
    // A null or blank old value is read as not issued; the trim takes off the padding of the
    // fixed-length column.
    const QString situacao =
        antigo.assigned && !isNullValue(antigo.value) ? antigo.value.toString().trimmed() : QString();
    return situacao.isEmpty() || situacao == QLatin1String(SituacaoNF::NaoEmitida);
}

bool TDmNotaFiscal::IsTomadorEstrangeiro() const
{
    // A filled country decides alone and has to be exactly "Brasil" to count as domestic. Only
    // without one does the text ESTRANGEIRO in place of the tax number mark a foreign taker.
    const QString pais = PAIS->AsString().trimmed();
    if (!pais.isEmpty())
        return pais != u"Brasil"_s;
    return CPF_CNPJ->AsString() == u"ESTRANGEIRO"_s;
}

bool TDmNotaFiscal::VinculadaAVenda() const { return nfTemConteudo(VENDAS_PRODUTOS_ID); }
// Either source is enough, as SalvarXML can download from the address or take the stored text.
bool TDmNotaFiscal::NFSePossuiXML() const { return nfTemConteudo(NFSE_XML) || nfTemConteudo(NFSE_URL_XML); }
bool TDmNotaFiscal::NFSePossuiPDF() const { return nfTemConteudo(NFSE_URL_PDF); }
bool TDmNotaFiscal::NFSePossuiENotasInfo() const { return nfTemConteudo(ENOTAS_INFO); }

Currency TDmNotaFiscal::CalcularImposto(Currency Aliquota, Currency Valor)
{
    // A zero or negative rate means no tax. The value is not tested, so a negative one gives a
    // negative tax.
    if (Aliquota <= Currency())
        return {};
    // rate × value ÷ 100 in cents, rounded once: raw × raw carries 10^8, cents want 10^-2 of that.
    const int64_t centavos = divRoundHalfAway(__int128(Aliquota.raw()) * Valor.raw(), __int128(100000000));
    return Currency::fromCents(centavos);
}

// Works out each tax from VALOR_TOTAL and its rate, then the net value. The row must be in edit or
// insert, even when the work is only being put off.
void TDmNotaFiscal::CalcularImpostos()
{
    DBHELPERS_ASSERT(cdsNotaFiscal->State() == TDataSetState::dsEdit || cdsNotaFiscal->State() == TDataSetState::dsInsert,
                     u"CalcularImpostos: a nota fiscal deve estar em edição."_s);
    // Inside a TAdiarImpostos scope the request is just noted, and the outermost guard carries it
    // out.
    if (FImpostosAdiados > 0) {
        FImpostosPendentes = true;
        return;
    }
    const Currency valor = VALOR_TOTAL->AsCurrency();
    const bool reterISS = RETER_ISS->AsBoolean();
    bool simples;
    Currency baseIR, basePCC;
    // Only three settings matter here, so without a fixed reading just those are looked up instead
    // of the whole set.
    if (FParametrosFixos) {
        simples = FParametrosFixos->SimplesNacional;
        baseIR = FParametrosFixos->BaseRetencaoIR;
        basePCC = FParametrosFixos->BaseRetencaoPisCofinsCsll;
    } else {
        simples = nfParamBool("NFESimplesNacional");
        baseIR = TNotaFiscalUtils::ParametroValor("BaseRetencaoIR");
        basePCC = TNotaFiscalUtils::ParametroValor("BaseRetencaoPisCofinsCsll");
    }
    // A company under Simples Nacional has ISS worked out only if it is withheld; any other has it
    // worked out in both cases.
    const bool calcularISS = reterISS || !simples;
    // The base is inclusive and the flag is needed too: with a base of 200.00, a value of 199.99
    // withholds nothing, while 200.00 withholds if the flag is set.
    const bool calcularIR = valor >= baseIR && RETER_IR->AsBoolean();
    const bool calcularPCC = valor >= basePCC && RETER_PIS_COFINS_CSLL->AsBoolean();
    const auto imposto = [valor](bool condicao, TField* aliquota) {
        return condicao ? CalcularImposto(aliquota->AsCurrency(), valor) : Currency();
    };
    ISS->setAsCurrency(imposto(calcularISS, PERCENTUAL_ISS));
    IR->setAsCurrency(imposto(calcularIR, PERCENTUAL_IR));
    PIS->setAsCurrency(imposto(calcularPCC, PERCENTUAL_PIS));
    COFINS->setAsCurrency(imposto(calcularPCC, PERCENTUAL_COFINS));
    CSLL->setAsCurrency(imposto(calcularPCC, PERCENTUAL_CSLL));
    // ISS lowers the net value only when withheld. On 1000.00 with 5% ISS and 1.5% IR withheld,
    // the net is 935.00; if the ISS is merely worked out, it is recorded as 50.00 and the net is
    // 985.00.
    const Currency issRetido = reterISS ? ISS->AsCurrency().roundToCents() : Currency();
    VALOR_LIQUIDO->setAsCurrency(valor - PIS->AsCurrency() - COFINS->AsCurrency() - IR->AsCurrency() -
                                 CSLL->AsCurrency() - issRetido);
}

// Holds back tax calculations until the outermost guard ends. The count of exceptions in flight is
// kept to tell, at the end, whether a new one is tearing this scope down.
TDmNotaFiscal::TAdiarImpostos::TAdiarImpostos(TDmNotaFiscal& NF) : FNF(NF), FExcecoes(std::uncaught_exceptions())
{
    ++FNF.FImpostosAdiados;
}

TDmNotaFiscal::TAdiarImpostos::~TAdiarImpostos()
{
    // The order matters: an inner guard stops at the first test and leaves the pending mark for
    // the outer one. The last guard takes the mark and clears it, and with nothing pending no tax
    // is worked out.
    if (--FNF.FImpostosAdiados > 0 || !std::exchange(FNF.FImpostosPendentes, false))
        return;
    const TDataSetState estado = FNF.cdsNotaFiscal->State();
    // Unwinding, the row is being given up: nothing to work out.
    if (std::uncaught_exceptions() == FExcecoes && (estado == TDataSetState::dsEdit || estado == TDataSetState::dsInsert))
        FNF.CalcularImpostos();
}

// Brings the loaded invoices to the ISS rate now in the settings; each changed rate redoes that
// invoice's taxes through the field's change event.
void TDmNotaFiscal::AtualizarAliquotaISS()
{
    const Currency iss = TNotaFiscalUtils::ParametroValor("ISS");
    const QString filtro = cdsNotaFiscal->Filter();
    const bool filtrado = cdsNotaFiscal->Filtered();
    // Used on both ways out, so the user's filter comes back even when a post fails.
    const auto restaurar = [&] {
        cdsNotaFiscal->setFilter(filtro);
        cdsNotaFiscal->setFiltered(filtrado);
    };
    try {
        // Without this, invoices hidden by the filter would keep the old rate.
        cdsNotaFiscal->setFiltered(false);
        TDataSetHelper::ForEach(*cdsNotaFiscal, [&] {
            // Rows already at the rate are left untouched, so they do not turn into changes to be
            // sent.
            if (PERCENTUAL_ISS->AsCurrency() == iss)
                return;
            cdsNotaFiscal->Edit();
            PERCENTUAL_ISS->setAsCurrency(iss);
            cdsNotaFiscal->Post();
        });
    } catch (...) {
        restaurar();
        throw;
    }
    restaurar();
}

// Tells whether AtualizarAliquotaISS has something to do, and leaves the cursor on the first
// invoice that differs.
bool TDmNotaFiscal::NotasFiscaisComISSDiferenteDoConfigurado()
{
    const Currency iss = TNotaFiscalUtils::ParametroValor("ISS");
    return localizarPrimeira([&] { return PERCENTUAL_ISS->AsCurrency() != iss; });
}

Currency TDmNotaFiscal::TotalNotasFiscais()
{
    if (!cdsNotaFiscal->Active() || cdsNotaFiscal->IsEmpty())
        return {};
    return TDataSetHelper::Sum(*cdsNotaFiscal, *VALOR_TOTAL);
}

// Ticks or unticks the proposals. Invoices with errors and those already saved, known by their
// CADASTRADO_EM, keep their mark as it is.
void TDmNotaFiscal::SelecionarTodos(bool Gerar)
{
    TDataSetHelper::ForEach(*cdsNotaFiscal, [&] {
        if (!IsValida() || !CADASTRADO_EM->IsNull())
            return;
        cdsNotaFiscal->Edit();
        GERAR->setAsBoolean(Gerar);
        cdsNotaFiscal->Post();
    });
}

bool TDmNotaFiscal::ExisteNFSelecionadaParaGerar()
{
    if (!cdsNotaFiscal->Active())
        return false;
    bool existe = false;
    // The filter is lifted for the search, so a ticked proposal it hides still counts.
    TDataSetHelper::ExecutarSemFiltro(*cdsNotaFiscal,
                                      [&] { existe = TDataSetHelper::Existe(*cdsNotaFiscal, [this] { return GERAR->AsBoolean(); }); });
    return existe;
}

// Only hides the other rows; they stay loaded until RemoverNFsQueNaoSeraoGeradas deletes them.
void TDmNotaFiscal::FiltrarNotasSelecionadas() { cdsNotaFiscal->SetFilter(GERAR, fcEqual, true); }

// Deletes the proposals left unticked, hidden ones too. Saved invoices stay whatever their tick,
// because their CADASTRADO_EM is filled.
void TDmNotaFiscal::RemoverNFsQueNaoSeraoGeradas()
{
    TDataSetHelper::ExecutarSemFiltro(*cdsNotaFiscal, [this] {
        // The search starts over after each deletion, as the cursor has moved by then; the loop
        // ends when no row matches.
        while (TDataSetHelper::LocalizarPor(*cdsNotaFiscal,
                                            [this] { return !GERAR->AsBoolean() && CADASTRADO_EM->IsNull(); })) {
            // A discarded proposal takes its change-log rows along: they would be saved alone.
            RemoverLogsNota(NOTA_FISCAL_ID->AsString());
            cdsNotaFiscal->Delete();
        }
    });
}

void TDmNotaFiscal::RemoverLogsNota(const QString& NotaID)
{
    TQueryDataSet& log = *FLog->cdsLog;
    // An empty id is turned away, since it would match log rows whose own id is empty and delete
    // them.
    if (!log.Active() || NotaID.isEmpty())
        return;
    // Log rows hidden by a filter must go as well, or they would be sent by the next ApplyUpdates.
    TDataSetHelper::ExecutarSemFiltro(log, [&] {
        while (TDataSetHelper::LocalizarPor(log, [&] { return FLog->LOG_ID->AsString() == NotaID; }))
            log.Delete();
    });
}

// Replaces the loaded invoices and their conditions with those of one lot. BeforeOpen adds the
// current company, so a lot of another company comes back empty and the answer is false.
bool TDmNotaFiscal::CarregarNFsLote(const QString& Lote)
{
    cdsNotaFiscal->Close();
    cdsNotaFiscal->ClearConditions();
    cdsNotaFiscal->AddCondition(NFSE_LOTE, qcEqual, Lote);
    cdsNotaFiscal->Open();
    return !cdsNotaFiscal->IsEmpty();
}

// Compares the current invoice with the company in use and throws if they differ; a return means
// they match.
void TDmNotaFiscal::ValidarEmpresaNotaAtual()
{
    if (EMPRESA_ID->AsString() != GetParamManager().CompanyID().toString())
        throw EValidationError(u"Nota Fiscal gerada em outra empresa.|Troque de empresa para consultar esta Nota Fiscal."_s);
}

// One invoice not yet issued refuses the whole export, before a file is written.
void TDmNotaFiscal::ValidarExportacaoXML()
{
    if (TDataSetHelper::Existe(*cdsNotaFiscal, [this] { return !IsEmitida(); }))
        throw EValidationError(u"Só é possível exportar o XML de Notas Fiscais emitidas."_s);
}

void TDmNotaFiscal::SalvarXML(const QString& Diretorio)
{
    // The city's texts name the file; they never choose its folder.
    const QString nome = u"NFS-e_%1_%2.xml"_s.arg(
        TStringUtils::LimparNomeArquivo(NFSE_CODIGO_VERIFICACAO->AsString().trimmed(), u'_'),
        TStringUtils::LimparNomeArquivo(NFSE_NUMERO->AsString().trimmed(), u'_'));
    const QString arquivo = QDir(Diretorio).filePath(nome);
    // The address has precedence: when it is filled the file is downloaded and the stored XML is
    // not queried.
    const QString url = NFSE_URL_XML->AsString().trimmed();
    if (!url.isEmpty()) {
        TBaixador().BaixarArquivo(url, arquivo, 3);
        return;
    }
    cdsNotaFiscalXML->Close();
    // Conditions of the previous call are dropped, or the query would ask for two invoices at once
    // and find none.
    cdsNotaFiscalXML->ClearConditions();
    cdsNotaFiscalXML->AddCondition(XML_NOTA_FISCAL_ID, qcEqual, NOTA_FISCAL_ID->AsString());
    cdsNotaFiscalXML->Open();
    // Copied out before the dataset is closed, since the field's value goes with its row.
    const QByteArray conteudo = XML_NFSE_XML->AsString().toUtf8();
    cdsNotaFiscalXML->Close();
    nfGravarArquivo(arquivo, conteudo);
}

void TDmNotaFiscal::SalvarENotasInfo(const QString& Diretorio)
{
    // The caller has to ask NFSePossuiENotasInfo first; an invoice without that text is a
    // programming error here, not a message for the user.
    DBHELPERS_ASSERT(NFSePossuiENotasInfo(), u"SalvarENotasInfo: a nota fiscal não tem ENOTAS_INFO."_s);
    const QString arquivo = QDir(Diretorio).filePath(
        u"NFs-e_%1.json"_s.arg(TStringUtils::LimparNomeArquivo(NOTA_FISCAL_ID->AsString().trimmed(), u'_')));
    const QByteArray conteudo = ENOTAS_INFO->AsString().toUtf8();
    nfGravarArquivo(arquivo, conteudo);
}

// Written under the invoice's id, by which RemoverLogsNota drops it again if the proposal is
// discarded.
void TDmNotaFiscal::GravarLogDescricaoRegra(const QString& Descricao)
{
    // The log keeps its origin in lower case: given so, it is written once.
    FLog->InserirLog(NOTA_FISCAL_ID->AsString(), u"nota_fiscal"_s, u"Personalizada"_s, Descricao);
}

// Marks an issued invoice as awaiting cancellation and sends it at once, without waiting for
// ApplyUpdates.
void TDmNotaFiscal::AlterarStatusParaAguardandoCancelamento()
{
    DBHELPERS_ASSERT(cdsNotaFiscal->Active(), u"AlterarStatusParaAguardandoCancelamento: dataset fechado."_s);
    DBHELPERS_ASSERT(IsEmitida(), u"AlterarStatusParaAguardandoCancelamento: a nota fiscal não está emitida."_s);
    // Checked before the change below runs with full access, where the user's own permissions
    // would no longer hold it back.
    Autorizacao()->CheckPermission(QString::fromLatin1(PermissaoEmitirNFSe), QString());
    const auto alterar = [this] {
        // The issue fields are the server's and this request's: the row checks stay out of it.
        auto antesGravar = std::exchange(cdsNotaFiscal->BeforePost, {});
        auto aposGravar = std::exchange(cdsNotaFiscal->AfterPost, {});
        // Called on failure and on success alike; otherwise later posts would go through without
        // validation.
        const auto restaurar = [&] {
            cdsNotaFiscal->BeforePost = std::move(antesGravar);
            cdsNotaFiscal->AfterPost = std::move(aposGravar);
        };
        try {
            // A row already in edit is used as it stands, and its other pending values are posted
            // along.
            if (cdsNotaFiscal->State() == TDataSetState::dsBrowse)
                cdsNotaFiscal->Edit();
            SITUACAO->setAsString(QString::fromLatin1(SituacaoNF::AguardandoCancelamento));
            CANCELADA_POR->setAsString(GetParamManager().UserID().toString());
            cdsNotaFiscal->Post();
        } catch (...) {
            restaurar();
            throw;
        }
        restaurar();
        // Sent after the handlers are back in place. The server's own message is preferred, and
        // the general text is used only when there is none.
        if (cdsNotaFiscal->ClientConnection()->ApplyCDS({cdsNotaFiscal->ApplyDataSet()}, 0) != 0)
            throw EValidationError(cdsNotaFiscal->ReconcileMessage().isEmpty()
                                       ? u"Não foi possível solicitar o cancelamento da nota fiscal."_s
                                       : cdsNotaFiscal->ReconcileMessage());
    };
    // Full access is a feature of this one implementation; with another the change runs under the
    // user's ordinary rights.
    if (auto* autorizacao = dynamic_cast<TDmAutorizacao*>(Autorizacao().get()))
        autorizacao->ExecuteWithFullAccess(alterar);
    else
        alterar();
}

// --- answers of the issue route --------------------------------------------------------------------

bool TDmNotaFiscal::PossuiCancelamento()
{
    // The order of the tests is the rule: with ENotasDisponivel a setting answers, a printed
    // invoice has no cancellation, and only then is the electronic engine asked.
    if (TNotaFiscalInfo::ENotasDisponivel())
        return nfParamBool("NFECancelarPrefeitura");
    if (FTipoNF == TTipoNF::tnfImpressa)
        return false;
    return INotaFiscalEletronica::Perguntar([](INotaFiscalEletronica& n) { return n.PossuiCancelamento(); });
}

bool TDmNotaFiscal::ExigeMotivoCancelamento()
{
    // No reason is asked for on these two routes, so the engine is consulted only for the
    // remaining electronic one.
    if (TNotaFiscalInfo::ENotasDisponivel() || FTipoNF == TTipoNF::tnfImpressa)
        return false;
    return INotaFiscalEletronica::Perguntar([](INotaFiscalEletronica& n) { return n.ExigeMotivoCancelamento(); });
}

bool TDmNotaFiscal::ReterISS()
{
    // Answered before the kind of invoice is looked at, so this route allows ISS to be withheld
    // without asking the engine.
    if (TNotaFiscalInfo::ENotasDisponivel())
        return true;
    if (FTipoNF == TTipoNF::tnfImpressa)
        return false;
    return INotaFiscalEletronica::Perguntar([](INotaFiscalEletronica& n) { return n.ReterISS(); });
}

bool TDmNotaFiscal::MunicipioSalvaXML()
{
    // On this route the XML is taken as available; otherwise the engine says whether it is to be
    // stored.
    if (TNotaFiscalInfo::ENotasDisponivel())
        return true;
    return INotaFiscalEletronica::Perguntar([](INotaFiscalEletronica& n) { return n.DeveGravarXML(); });
}
