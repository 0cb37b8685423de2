#include "commissions/ListaPassageirosDataClient.h"

#include "data/AppRegistry.h"
#include "data/CustomFieldsMetadataIntf.h"
#include "data/DateUtilsZinvo.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/QueryDataSetCustomFields.h"
#include "platform/Field.h"
#include "registers/FormatadorNumeroTelefone.h"
#include "sales/BaseVendaDataClient.h"
#include "sales/DefinicaoCampo.h"
#include "sales/FormatadorTrechos.h"

#include <QtGlobal>

using namespace Qt::StringLiterals;

namespace {

using F = TFieldType;
constexpr unsigned O = dcOculto;
constexpr unsigned NG = dcNaoGravado;
constexpr unsigned R = dcObrigatorio;
const char* const DinheiroPax = ",0.00;-,0.00";

const TDefinicaoCampo DefinicaoCamposListaPassageiros[] = {
    {"ID", F::ftString, 36, O|NG, nullptr, nullptr},
    {"PESSOA_ID", F::ftString, 36, O|NG, nullptr, nullptr},
    {"DATA_VENDA", F::ftDate, 0, R|NG, nullptr, "Emissão"},
    {"VENDA_NUMERO", F::ftInteger, 0, NG, nullptr, "Venda Nº"},
    {"NOME", F::ftString, 50, NG, nullptr, "Passageiro"},
    {"NOME_EMISSAO", F::ftString, 50, NG, nullptr, "Nome Emissão"},
    {"EMAIL", F::ftString, 200, NG, nullptr, "E-mail"},
    {"RG", F::ftString, 20, NG, nullptr, "RG"},
    {"CPF", F::ftString, 11, NG, "!999.999.999-99;0;_", "CPF"},
    {"ESTADO_CIVIL", F::ftString, 2, O|NG, nullptr, "Estado Civil"},
    {"ORGAO_EMISSOR_RG", F::ftString, 10, NG, nullptr, "Orgão Emissor RG"},
    {"DATA_EMISSAO_RG", F::ftDate, 0, NG, nullptr, "Data Emissão RG"},
    {"LOCAL_NASCIMENTO", F::ftString, 50, NG, nullptr, "Local Nascimento"},
    {"TELEFONE", F::ftString, 20, NG, nullptr, "Telefone"},
    {"TELEFONE_CELULAR", F::ftString, 20, NG, nullptr, "Celular"},
    {"DATA_NASCIMENTO", F::ftDate, 0, NG, nullptr, "Nascimento"},
    {"IDADE", F::ftInteger, 0, dcCliente, nullptr, "Idade"},
    {"DATA_INICIO", F::ftDate, 0, R|NG, nullptr, "Data Início"},
    {"DATA_FIM", F::ftDate, 0, NG, nullptr, "Data Fim"},
    {"DIARIAS", F::ftInteger, 0, NG, nullptr, "Diárias"},
    {"PRODUTO_NOME", F::ftString, 50, NG, nullptr, "Produto"},
    {"VENDEDOR_NOME", F::ftString, 50, NG, nullptr, "Vendedor"},
    {"VENDEDOR_ID", F::ftString, 36, O|NG, nullptr, nullptr},
    {"EMPRESA_ID", F::ftString, 36, O|NG, nullptr, nullptr},
    {"EMPRESA_NOME", F::ftString, 50, NG, nullptr, "Empresa"},
    {"PRODUTO_ID", F::ftString, 36, O|NG, nullptr, nullptr},
    {"SITUACAO", F::ftString, 1, O|NG, nullptr, nullptr},
    {"DOCUMENTO", F::ftString, 40, NG, nullptr, "Documento"},
    {"TIPO_ACOMODACAO", F::ftString, 20, NG, nullptr, "Tipo Acomodação"},
    {"REGIME", F::ftString, 20, NG, nullptr, "Regime"},
    {"CATEGORIA_QUARTO", F::ftString, 20, NG, nullptr, "Categoria Quarto"},
    {"TIPO_CABINE", F::ftString, 30, NG, nullptr, "Tipo Cabine"},
    {"NUMERO_CABINE", F::ftString, 10, NG, nullptr, "Nº Cabine"},
    {"NOME_NAVIO", F::ftString, 30, NG, nullptr, "Nome Navio"},
    {"DESTINO_NAVIO", F::ftString, 30, NG, nullptr, "Destino Navio"},
    {"CATEGORIA_VEICULO", F::ftString, 50, NG, nullptr, "Categoria Veículo"},
    {"LOCAL_RETIRADA", F::ftString, 30, NG, nullptr, "Local Retirada"},
    {"LOCAL_DEVOLUCAO", F::ftString, 30, NG, nullptr, "Local Devolução"},
    {"NOME_PACOTE", F::ftString, 50, NG, nullptr, "Nome Pacote"},
    {"TRANSPORTE", F::ftString, 20, NG, nullptr, "Transporte"},
    {"DESTINO", F::ftString, 20, NG, nullptr, "Destino"},
    {"FORNECEDOR_NOME", F::ftString, 50, NG, nullptr, "Fornecedor"},
    {"REPRESENTANTE_NOME", F::ftString, 50, NG, nullptr, "Representante"},
    {"DOCUMENTO_PASSAGEIRO", F::ftString, 30, NG, nullptr, "Documento Passageiro"},
    {"PAGANTE", F::ftString, 50, R|NG, nullptr, "Pagante"},
    {"MOEDA_VENDA", F::ftString, 3, NG, nullptr, "Moeda Venda"},
    {"VALOR_CLIENTE", F::ftCurrency, 0, NG, DinheiroPax, "Valor Cliente"},
    {"TAXA_DU", F::ftCurrency, 0, NG, DinheiroPax, "Taxa DU"},
    {"TAXA_RAV", F::ftCurrency, 0, R|NG, DinheiroPax, "Taxa RAV"},
    {"VALOR_TOTAL", F::ftCurrency, 0, NG, DinheiroPax, "Valor Total"},
    {"CENTRO_CUSTO", F::ftString, 50, NG, nullptr, "Centro de Custo Passageiro"},
    {"SOLICITANTE", F::ftString, 50, NG, nullptr, "Solicitante"},
    {"INTERMEDIARIO", F::ftString, 50, NG, nullptr, "Intermediário"},
    {"PROMOTOR", F::ftString, 50, NG, nullptr, "Promotor"},
    {"CATEGORIA_CABINE", F::ftString, 3, NG, nullptr, "Categoria Cabine"},
    {"TRECHOS", F::ftWideMemo, 0, O|NG, nullptr, "Trechos"},
    {"VENDAS_PRODUTOS_PASSAGEIROS_ID", F::ftString, 36, dcChave|R|O, nullptr, nullptr},
    {"NUMERO_PASSAPORTE", F::ftString, 20, NG, nullptr, "Número Passaporte"},
    {"VALIDADE_PASSAPORTE", F::ftDate, 0, NG, nullptr, "Validade Passaporte"},
    {"SEXO", F::ftString, 1, NG, nullptr, "Sexo"},
    {"HORA_INICIO", F::ftTime, 0, NG, "hh:nn", "Hora Início"},
    {"HORA_FIM", F::ftTime, 0, NG, "hh:nn", "Hora Fim"},
    {"PAGANTE_ID", F::ftString, 36, R|O|NG, nullptr, nullptr},
    {"NUMERO_EXTERNO", F::ftString, 20, NG, nullptr, nullptr},
    {"DATA_CANCELAMENTO", F::ftDate, 0, NG, nullptr, "Data Cancelamento"},
    {"TELEFONE_PAGANTE", F::ftString, 20, NG, nullptr, "Telefone Pagante"},
    {"ENDERECO_PASSAGEIRO", F::ftString, 50, NG, nullptr, "Endereço"},
    {"NUMERO_PASSAGEIRO", F::ftString, 10, NG, nullptr, "Número"},
    {"COMPLEMENTO_PASSAGEIRO", F::ftString, 20, NG, nullptr, "Complemento"},
    {"BAIRRO_PASSAGEIRO", F::ftString, 30, NG, nullptr, "Bairro"},
    {"CEP_PASSAGEIRO", F::ftString, 8, NG, nullptr, "CEP"},
    {"CERTIDAO_NASCIMENTO", F::ftString, 50, NG, nullptr, "Certidão de nascimento"},
    {"CIDADE_ID", F::ftString, 36, O|NG, nullptr, "Cidade"},
    {"CIDADE", F::ftString, 50, NG, nullptr, "Cidade"},
    {"FORNECEDOR_ID", F::ftString, 36, O|NG, nullptr, nullptr},
    {"REPRESENTANTE_ID", F::ftString, 36, O|NG, nullptr, nullptr},
    {"INTERMEDIARIO_ID", F::ftString, 36, O|NG, nullptr, nullptr},
    {"SOLICITANTE_ID", F::ftString, 36, O|NG, nullptr, nullptr},
    {"PROMOTOR_ID", F::ftString, 36, O|NG, nullptr, nullptr},
    {"APROVADOR_ID", F::ftString, 36, O|NG, nullptr, nullptr},
    {"OPERACAO_PROPRIA_ID", F::ftString, 36, O|NG, nullptr, nullptr},
    {"APROVADOR", F::ftString, 50, NG, nullptr, "Aprovador"},
    {"ASSENTO", F::ftString, 3, NG, nullptr, "Assento"},
    {"DESCONTO_TAXA_DU", F::ftCurrency, 0, NG, DinheiroPax, "Desconto Taxa DU"},
    {"DESCONTO_TAXA_RAV", F::ftCurrency, 0, NG, DinheiroPax, "Desconto Taxa RAV"},
    {"FEE_AGENCIA", F::ftCurrency, 0, NG, DinheiroPax, "Taxa Serviço Oculta"},
    {"VALOR", F::ftCurrency, 0, NG, DinheiroPax, "Valor Produto"},
    {"CIDADE_FORNECEDOR", F::ftString, 50, NG, nullptr, "Cidade Fornecedor"},
    {"ADICIONAL1", F::ftString, 20, NG, nullptr, nullptr},
    {"ADICIONAL2", F::ftString, 20, NG, nullptr, nullptr},
    {"TAXA1", F::ftCurrency, 0, NG, DinheiroPax, "Taxas"},
    {"TAXA2", F::ftCurrency, 0, NG, DinheiroPax, "Outras Taxas"},
    {"TOTAL_TAXAS", F::ftCurrency, 0, NG, DinheiroPax, "Total Taxas"},
    {"TRECHOS_FORMATADOS", F::ftString, 150, dcCliente, nullptr, "Trechos"},
    {"OPERACAO_PROPRIA", F::ftString, 50, NG, nullptr, "Operação Própria"},
    {"PESSOA_ADICIONAIS", F::ftWideMemo, 0, O|NG, nullptr, nullptr},
    {"VENDA_ADICIONAIS", F::ftWideMemo, 0, O|NG, nullptr, nullptr},
    {"CIDADE_UF", F::ftString, 2, NG, nullptr, "UF"},
};

const char* const NaoPesquisaveisPassageiros[] = {
    "EMPRESA_NOME", "DATA_VENDA", "DATA_INICIO", "DATA_FIM", "PRODUTO_NOME", "VENDEDOR_NOME", "INTERMEDIARIO",
    "SOLICITANTE", "APROVADOR", "FORNECEDOR_NOME", "REPRESENTANTE_NOME", "SITUACAO", "PROMOTOR", "HORA_INICIO",
    "HORA_FIM", "CIDADE_ID", "TELEFONE_PAGANTE", "LOCAL_NASCIMENTO", "TRECHOS",
};

struct TVisaoPassageiros
{
    const char* Nome;
    std::initializer_list<const char*> Campos;
};

const TVisaoPassageiros VisoesProdutoPassageiros[] = {
    {"Padrão", {}},
    {"Cruzeiro", {"NOME_NAVIO", "DESTINO_NAVIO", "TIPO_ACOMODACAO", "TIPO_CABINE", "CATEGORIA_CABINE", "NUMERO_CABINE"}},
    {"Passagem Aérea", {"TRECHOS_FORMATADOS", "DOCUMENTO_PASSAGEIRO", "DESTINO"}},
    {"Diárias de Hospedagem", {"TIPO_ACOMODACAO", "REGIME", "CATEGORIA_QUARTO", "CIDADE_FORNECEDOR"}},
    {"Pacote Turístico", {"NOME_PACOTE", "TRANSPORTE", "DESTINO"}},
    {"Locação de Veículos", {"CATEGORIA_VEICULO", "LOCAL_RETIRADA", "LOCAL_DEVOLUCAO"}},
};

const char* const VisaoValoresPassageiros[] = {
    "VENDA_NUMERO", "NOME", "DATA_VENDA", "PAGANTE", "PRODUTO_NOME", "FORNECEDOR_NOME", "DATA_INICIO", "DATA_FIM",
    "VALOR", "TOTAL_TAXAS", "TAXA_DU", "TAXA_RAV", "DESCONTO_TAXA_RAV", "DESCONTO_TAXA_DU", "FEE_AGENCIA",
    "VALOR_CLIENTE", "VALOR_TOTAL",
};

bool visaoEntre(const QString& nome, std::initializer_list<const char*> nomes)
{
    for (const char* n : nomes)
        if (nome.compare(QString::fromUtf8(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

TDmListaPassageiros::TDmListaPassageiros(QObject* owner) : TCustomDM(owner, QString::fromLatin1(ModuleIDListaPassageiros))
{
    cdsListaPassageiros = AddDataSet(u"cdsListaPassageiros"_s);
    cdsListaPassageiros->setProviderName(u"dspListaPassageiros"_s);
    TDefinicaoCampo::Criar(*cdsListaPassageiros, DefinicaoCamposListaPassageiros);
    const auto campo = [this](const char* nome) { return &cdsListaPassageiros->FieldByName(QString::fromLatin1(nome)); };
    ID = campo("ID");
    PESSOA_ID = campo("PESSOA_ID");
    DATA_VENDA = campo("DATA_VENDA");
    VENDA_NUMERO = campo("VENDA_NUMERO");
    NOME = campo("NOME");
    EMAIL = campo("EMAIL");
    DATA_NASCIMENTO = campo("DATA_NASCIMENTO");
    IDADE = campo("IDADE");
    DATA_INICIO = campo("DATA_INICIO");
    DATA_FIM = campo("DATA_FIM");
    DATA_CANCELAMENTO = campo("DATA_CANCELAMENTO");
    PRODUTO_ID = campo("PRODUTO_ID");
    OPERACAO_PROPRIA_ID = campo("OPERACAO_PROPRIA_ID");
    VENDEDOR_ID = campo("VENDEDOR_ID");
    INTERMEDIARIO_ID = campo("INTERMEDIARIO_ID");
    EMPRESA_ID = campo("EMPRESA_ID");
    EMPRESA_NOME = campo("EMPRESA_NOME");
    SITUACAO = campo("SITUACAO");
    PAGANTE_ID = campo("PAGANTE_ID");
    SOLICITANTE_ID = campo("SOLICITANTE_ID");
    APROVADOR_ID = campo("APROVADOR_ID");
    PROMOTOR_ID = campo("PROMOTOR_ID");
    FORNECEDOR_ID = campo("FORNECEDOR_ID");
    REPRESENTANTE_ID = campo("REPRESENTANTE_ID");
    CIDADE_ID = campo("CIDADE_ID");
    TRECHOS = campo("TRECHOS");
    TRECHOS_FORMATADOS = campo("TRECHOS_FORMATADOS");
    VALOR_TOTAL = campo("VALOR_TOTAL");
    VENDAS_PRODUTOS_PASSAGEIROS_ID = campo("VENDAS_PRODUTOS_PASSAGEIROS_ID");
    cdsListaPassageiros->setEmpresaNomeField(EMPRESA_NOME);
    if (TAppRegistry::Instance().TryGet<ICustomFieldsMetadata>(QString::fromLatin1(ICustomFieldsMetadata::IID))) {
        cdsListaPassageiros->CamposCustomizaveis().Configurar(campo("PESSOA_ADICIONAIS"),
                                                              u"{B1C96CE9-2ACD-438E-9F6C-D038BF6DF411}"_s);
        cdsListaPassageiros->CamposCustomizaveis().Configurar(campo("VENDA_ADICIONAIS"),
                                                              QString::fromLatin1(TDmBaseVendaClient::ModuleIDVendas));
    }
    cdsListaPassageiros->OnCalcFields = [this](TDataSet&) { calcularCampos(); };
    configurarCampos();
    SetDataSet(cdsListaPassageiros);
}

TDmListaPassageiros::~TDmListaPassageiros() = default;

void TDmListaPassageiros::configurarCampos()
{
    TQueryDataSet& ds = *cdsListaPassageiros;
    std::vector<TField*> naoPesquisaveis;
    for (const char* nome : NaoPesquisaveisPassageiros)
        naoPesquisaveis.push_back(&ds.FieldByName(QString::fromLatin1(nome)));
    ds.DefinirCamposNaoPesquisaveis(naoPesquisaveis);
    ds.DefinirCamposInternalCalcPesquisaveis({TRECHOS_FORMATADOS});
    criarVisoes();
    ds.FieldByName(u"PROMOTOR"_s).setVisible(false);
    ds.setFTSFieldName(u"#FTS_DOCUMENT#"_s);
    // Numbers inside the text sort as numbers.
    for (const char* nome : {"NUMERO_CABINE", "NUMERO_EXTERNO", "NUMERO_PASSAGEIRO", "ADICIONAL1", "ADICIONAL2"})
        ds.FieldByName(QString::fromLatin1(nome)).setTag(25);
    const std::pair<const char*, const char*> adicionais[] = {
        {"NUMERO_EXTERNO", "TituloNumeroExterno"}, {"ADICIONAL1", "TituloAdicional1"}, {"ADICIONAL2", "TituloAdicional2"}};
    for (const auto& [nome, parametro] : adicionais) {
        TField* f = &ds.FieldByName(QString::fromLatin1(nome));
        if (GetParamManager().HasParam(QString::fromLatin1(parametro)))
            ConfigurarCampoAdicional(f, QString::fromLatin1(parametro));
        else
            f->setVisible(false);
    }
    FFormatadorTelefone = new TFormatadorNumeroTelefone(
        this, {&ds.FieldByName(u"TELEFONE"_s), &ds.FieldByName(u"TELEFONE_CELULAR"_s), &ds.FieldByName(u"TELEFONE_PAGANTE"_s)});
    ds.FieldByName(u"EMAIL"_s).setDisplayWidth(50);
    ds.FieldByName(u"DOCUMENTO"_s).setDisplayWidth(20);
}

void TDmListaPassageiros::criarVisoes()
{
    TQueryDataSet& ds = *cdsListaPassageiros;
    const auto campos = [&ds](std::initializer_list<const char*> nomes, std::vector<TField*>& destino) {
        for (const char* n : nomes)
            destino.push_back(&ds.FieldByName(QString::fromLatin1(n)));
    };
    bool primeira = true;
    for (const TVisaoPassageiros& v : VisoesProdutoPassageiros) {
        const QString nome = QString::fromUtf8(v.Nome);
        std::vector<TField*> lista;
        campos({"DATA_VENDA", "VENDA_NUMERO", "PRODUTO_NOME", "FORNECEDOR_NOME", "DATA_INICIO", "DATA_FIM"}, lista);
        if (visaoEntre(nome, {"Diárias de Hospedagem", "Locação de Veículos", "Pacote Turístico"}))
            campos({"DIARIAS"}, lista);
        campos({"NOME"}, lista);
        if (visaoEntre(nome, {"Passagem Aérea", "Diárias de Hospedagem"}))
            campos({"NOME_EMISSAO"}, lista);
        campos({"IDADE", "RG", "TELEFONE", "TELEFONE_CELULAR", "EMAIL"}, lista);
        campos(v.Campos, lista);
        ds.CreateView(nome, lista, primeira);
        primeira = false;
    }
    std::vector<TField*> valores;
    for (const char* n : VisaoValoresPassageiros)
        valores.push_back(&ds.FieldByName(QString::fromLatin1(n)));
    ds.CreateView(u"Valores"_s, valores, false);
}

void TDmListaPassageiros::calcularCampos()
{
    // Internal values, worked out once while the row is filled.
    if (cdsListaPassageiros->State() == TDataSetState::dsCalcFields)
        return;
    if (DATA_NASCIMENTO->IsNull())
        IDADE->Clear();
    else
        IDADE->setAsInteger(TDateUtilsZinvo::Idade(DATA_NASCIMENTO->AsDate()));
    TRECHOS_FORMATADOS->setAsString(TFormatadorTrechos::AgruparTrechoDestinoIgualOrigem(TRECHOS->AsString()));
}

void TDmListaPassageiros::AdicionarCondicaoPermissaoDeAcessoVendedorIntermediario(const QString& VendedorID,
                                                                                  const QString& IntermediarioID)
{
    const QString vendedor = VendedorID.trimmed();
    const QString intermediario = IntermediarioID.trimmed();
    if (vendedor.isEmpty() && intermediario.isEmpty())
        return;
    TQueryDataSet& ds = *cdsListaPassageiros;
    ds.StartGroupConditions();
    ds.DefaultOperator = qoOR;
    if (!vendedor.isEmpty())
        ds.AddCondition(VENDEDOR_ID, qcEqual, vendedor);
    if (!intermediario.isEmpty())
        ds.AddCondition(INTERMEDIARIO_ID, qcEqual, intermediario);
    ds.EndGroupConditions();
    ds.DefaultOperator = qoAND;
}

void TDmListaPassageiros::AdicionarCondicaoProduto(const QString& ProdutoID)
{
    Q_ASSERT(!ProdutoID.trimmed().isEmpty());
    TQueryDataSet& ds = *cdsListaPassageiros;
    ds.StartGroupConditions();
    ds.DefaultOperator = qoOR;
    ds.AddCondition(PRODUTO_ID, qcEqual, ProdutoID);
    ds.AddCondition(OPERACAO_PROPRIA_ID, qcEqual, ProdutoID);
    ds.EndGroupConditions();
    ds.DefaultOperator = qoAND;
}
