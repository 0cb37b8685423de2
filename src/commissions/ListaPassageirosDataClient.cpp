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

using FLP = TFieldType;
constexpr unsigned OLP = dcOculto;
constexpr unsigned NGLP = dcNaoGravado;
constexpr unsigned RLP = dcObrigatorio;
const char* const DinheiroPax = ",0.00;-,0.00";

const TDefinicaoCampo DefinicaoCamposListaPassageiros[] = {
    {"ID", FLP::ftString, 36, OLP|NGLP, nullptr, nullptr},
    {"PESSOA_ID", FLP::ftString, 36, OLP|NGLP, nullptr, nullptr},
    {"DATA_VENDA", FLP::ftDate, 0, RLP|NGLP, nullptr, "Emissão"},
    {"VENDA_NUMERO", FLP::ftInteger, 0, NGLP, nullptr, "Venda Nº"},
    {"NOME", FLP::ftString, 50, NGLP, nullptr, "Passageiro"},
    {"NOME_EMISSAO", FLP::ftString, 50, NGLP, nullptr, "Nome Emissão"},
    {"EMAIL", FLP::ftString, 200, NGLP, nullptr, "E-mail"},
    {"RG", FLP::ftString, 20, NGLP, nullptr, "RG"},
    {"CPF", FLP::ftString, 11, NGLP, "!999.999.999-99;0;_", "CPF"},
    {"ESTADO_CIVIL", FLP::ftString, 2, OLP|NGLP, nullptr, "Estado Civil"},
    {"ORGAO_EMISSOR_RG", FLP::ftString, 10, NGLP, nullptr, "Orgão Emissor RG"},
    {"DATA_EMISSAO_RG", FLP::ftDate, 0, NGLP, nullptr, "Data Emissão RG"},
    {"LOCAL_NASCIMENTO", FLP::ftString, 50, NGLP, nullptr, "Local Nascimento"},
    {"TELEFONE", FLP::ftString, 20, NGLP, nullptr, "Telefone"},
    {"TELEFONE_CELULAR", FLP::ftString, 20, NGLP, nullptr, "Celular"},
    {"DATA_NASCIMENTO", FLP::ftDate, 0, NGLP, nullptr, "Nascimento"},
    {"IDADE", FLP::ftInteger, 0, dcCliente, nullptr, "Idade"},
    {"DATA_INICIO", FLP::ftDate, 0, RLP|NGLP, nullptr, "Data Início"},
    {"DATA_FIM", FLP::ftDate, 0, NGLP, nullptr, "Data Fim"},
    {"DIARIAS", FLP::ftInteger, 0, NGLP, nullptr, "Diárias"},
    {"PRODUTO_NOME", FLP::ftString, 50, NGLP, nullptr, "Produto"},
    {"VENDEDOR_NOME", FLP::ftString, 50, NGLP, nullptr, "Vendedor"},
    {"VENDEDOR_ID", FLP::ftString, 36, OLP|NGLP, nullptr, nullptr},
    {"EMPRESA_ID", FLP::ftString, 36, OLP|NGLP, nullptr, nullptr},
    {"EMPRESA_NOME", FLP::ftString, 50, NGLP, nullptr, "Empresa"},
    {"PRODUTO_ID", FLP::ftString, 36, OLP|NGLP, nullptr, nullptr},
    {"SITUACAO", FLP::ftString, 1, OLP|NGLP, nullptr, nullptr},
    {"DOCUMENTO", FLP::ftString, 40, NGLP, nullptr, "Documento"},
    {"TIPO_ACOMODACAO", FLP::ftString, 20, NGLP, nullptr, "Tipo Acomodação"},
    {"REGIME", FLP::ftString, 20, NGLP, nullptr, "Regime"},
    {"CATEGORIA_QUARTO", FLP::ftString, 20, NGLP, nullptr, "Categoria Quarto"},
    {"TIPO_CABINE", FLP::ftString, 30, NGLP, nullptr, "Tipo Cabine"},
    {"NUMERO_CABINE", FLP::ftString, 10, NGLP, nullptr, "Nº Cabine"},
    {"NOME_NAVIO", FLP::ftString, 30, NGLP, nullptr, "Nome Navio"},
    {"DESTINO_NAVIO", FLP::ftString, 30, NGLP, nullptr, "Destino Navio"},
    {"CATEGORIA_VEICULO", FLP::ftString, 50, NGLP, nullptr, "Categoria Veículo"},
    {"LOCAL_RETIRADA", FLP::ftString, 30, NGLP, nullptr, "Local Retirada"},
    {"LOCAL_DEVOLUCAO", FLP::ftString, 30, NGLP, nullptr, "Local Devolução"},
    {"NOME_PACOTE", FLP::ftString, 50, NGLP, nullptr, "Nome Pacote"},
    {"TRANSPORTE", FLP::ftString, 20, NGLP, nullptr, "Transporte"},
    {"DESTINO", FLP::ftString, 20, NGLP, nullptr, "Destino"},
    {"FORNECEDOR_NOME", FLP::ftString, 50, NGLP, nullptr, "Fornecedor"},
    {"REPRESENTANTE_NOME", FLP::ftString, 50, NGLP, nullptr, "Representante"},
    {"DOCUMENTO_PASSAGEIRO", FLP::ftString, 30, NGLP, nullptr, "Documento Passageiro"},
    {"PAGANTE", FLP::ftString, 50, RLP|NGLP, nullptr, "Pagante"},
    {"MOEDA_VENDA", FLP::ftString, 3, NGLP, nullptr, "Moeda Venda"},
    {"VALOR_CLIENTE", FLP::ftCurrency, 0, NGLP, DinheiroPax, "Valor Cliente"},
    {"TAXA_DU", FLP::ftCurrency, 0, NGLP, DinheiroPax, "Taxa DU"},
    {"TAXA_RAV", FLP::ftCurrency, 0, RLP|NGLP, DinheiroPax, "Taxa RAV"},
    {"VALOR_TOTAL", FLP::ftCurrency, 0, NGLP, DinheiroPax, "Valor Total"},
    {"CENTRO_CUSTO", FLP::ftString, 50, NGLP, nullptr, "Centro de Custo Passageiro"},
    {"SOLICITANTE", FLP::ftString, 50, NGLP, nullptr, "Solicitante"},
    {"INTERMEDIARIO", FLP::ftString, 50, NGLP, nullptr, "Intermediário"},
    {"PROMOTOR", FLP::ftString, 50, NGLP, nullptr, "Promotor"},
    {"CATEGORIA_CABINE", FLP::ftString, 3, NGLP, nullptr, "Categoria Cabine"},
    {"TRECHOS", FLP::ftWideMemo, 0, OLP|NGLP, nullptr, "Trechos"},
    {"VENDAS_PRODUTOS_PASSAGEIROS_ID", FLP::ftString, 36, dcChave|RLP|OLP, nullptr, nullptr},
    {"NUMERO_PASSAPORTE", FLP::ftString, 20, NGLP, nullptr, "Número Passaporte"},
    {"VALIDADE_PASSAPORTE", FLP::ftDate, 0, NGLP, nullptr, "Validade Passaporte"},
    {"SEXO", FLP::ftString, 1, NGLP, nullptr, "Sexo"},
    {"HORA_INICIO", FLP::ftTime, 0, NGLP, "hh:nn", "Hora Início"},
    {"HORA_FIM", FLP::ftTime, 0, NGLP, "hh:nn", "Hora Fim"},
    {"PAGANTE_ID", FLP::ftString, 36, RLP|OLP|NGLP, nullptr, nullptr},
    {"NUMERO_EXTERNO", FLP::ftString, 20, NGLP, nullptr, nullptr},
    {"DATA_CANCELAMENTO", FLP::ftDate, 0, NGLP, nullptr, "Data Cancelamento"},
    {"TELEFONE_PAGANTE", FLP::ftString, 20, NGLP, nullptr, "Telefone Pagante"},
    {"ENDERECO_PASSAGEIRO", FLP::ftString, 50, NGLP, nullptr, "Endereço"},
    {"NUMERO_PASSAGEIRO", FLP::ftString, 10, NGLP, nullptr, "Número"},
    {"COMPLEMENTO_PASSAGEIRO", FLP::ftString, 20, NGLP, nullptr, "Complemento"},
    {"BAIRRO_PASSAGEIRO", FLP::ftString, 30, NGLP, nullptr, "Bairro"},
    {"CEP_PASSAGEIRO", FLP::ftString, 8, NGLP, nullptr, "CEP"},
    {"CERTIDAO_NASCIMENTO", FLP::ftString, 50, NGLP, nullptr, "Certidão de nascimento"},
    {"CIDADE_ID", FLP::ftString, 36, OLP|NGLP, nullptr, "Cidade"},
    {"CIDADE", FLP::ftString, 50, NGLP, nullptr, "Cidade"},
    {"FORNECEDOR_ID", FLP::ftString, 36, OLP|NGLP, nullptr, nullptr},
    {"REPRESENTANTE_ID", FLP::ftString, 36, OLP|NGLP, nullptr, nullptr},
    {"INTERMEDIARIO_ID", FLP::ftString, 36, OLP|NGLP, nullptr, nullptr},
    {"SOLICITANTE_ID", FLP::ftString, 36, OLP|NGLP, nullptr, nullptr},
    {"PROMOTOR_ID", FLP::ftString, 36, OLP|NGLP, nullptr, nullptr},
    {"APROVADOR_ID", FLP::ftString, 36, OLP|NGLP, nullptr, nullptr},
    {"OPERACAO_PROPRIA_ID", FLP::ftString, 36, OLP|NGLP, nullptr, nullptr},
    {"APROVADOR", FLP::ftString, 50, NGLP, nullptr, "Aprovador"},
    {"ASSENTO", FLP::ftString, 3, NGLP, nullptr, "Assento"},
    {"DESCONTO_TAXA_DU", FLP::ftCurrency, 0, NGLP, DinheiroPax, "Desconto Taxa DU"},
    {"DESCONTO_TAXA_RAV", FLP::ftCurrency, 0, NGLP, DinheiroPax, "Desconto Taxa RAV"},
    {"FEE_AGENCIA", FLP::ftCurrency, 0, NGLP, DinheiroPax, "Taxa Serviço Oculta"},
    {"VALOR", FLP::ftCurrency, 0, NGLP, DinheiroPax, "Valor Produto"},
    {"CIDADE_FORNECEDOR", FLP::ftString, 50, NGLP, nullptr, "Cidade Fornecedor"},
    {"ADICIONAL1", FLP::ftString, 20, NGLP, nullptr, nullptr},
    {"ADICIONAL2", FLP::ftString, 20, NGLP, nullptr, nullptr},
    {"TAXA1", FLP::ftCurrency, 0, NGLP, DinheiroPax, "Taxas"},
    {"TAXA2", FLP::ftCurrency, 0, NGLP, DinheiroPax, "Outras Taxas"},
    {"TOTAL_TAXAS", FLP::ftCurrency, 0, NGLP, DinheiroPax, "Total Taxas"},
    {"TRECHOS_FORMATADOS", FLP::ftString, 150, dcCliente, nullptr, "Trechos"},
    {"OPERACAO_PROPRIA", FLP::ftString, 50, NGLP, nullptr, "Operação Própria"},
    {"PESSOA_ADICIONAIS", FLP::ftWideMemo, 0, OLP|NGLP, nullptr, nullptr},
    {"VENDA_ADICIONAIS", FLP::ftWideMemo, 0, OLP|NGLP, nullptr, nullptr},
    {"CIDADE_UF", FLP::ftString, 2, NGLP, nullptr, "UF"},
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
