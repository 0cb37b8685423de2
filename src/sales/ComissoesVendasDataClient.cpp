#include "sales/ComissoesVendasDataClient.h"

#include "data/QueryDataSet.h"
#include "sales/DefinicaoCampo.h"

using namespace Qt::StringLiterals;

namespace {

const TDefinicaoCampo CamposComissao[] = {
    {"VENDAS_COMISSAO_ID", TFieldType::ftFixedChar, 36, dcObrigatorio|dcOculto|dcChave, nullptr, nullptr},
    {"VENDAS_ID", TFieldType::ftFixedChar, 36, dcOculto, nullptr, nullptr},
    {"VENDAS_PRODUTOS_ID", TFieldType::ftFixedChar, 36, dcOculto, nullptr, nullptr},
    {"FINANCEIRO_ID", TFieldType::ftFixedChar, 36, dcOculto, nullptr, nullptr},
    {"PESSOA_ID", TFieldType::ftFixedChar, 36, dcObrigatorio|dcOculto, nullptr, nullptr},
    {"FUNCAO_PESSOA_ID", TFieldType::ftFixedChar, 36, dcOculto, nullptr, nullptr},
    {"RESUMO_ID", TFieldType::ftString, 36, dcOculto|dcCliente, nullptr, nullptr},
    {"DATA_VENDA", TFieldType::ftDate, 0, dcCliente, nullptr, "Data"},
    {"NUMERO", TFieldType::ftInteger, 0, dcNaoGravado, nullptr, nullptr},
    {"PESSOA", TFieldType::ftString, 50, dcOculto|dcNaoGravado, nullptr, nullptr},
    {"FUNCAO", TFieldType::ftString, 30, dcCliente, nullptr, "Função"},
    {"PRODUTO", TFieldType::ftString, 50, dcNaoGravado, nullptr, nullptr},
    {"DOCUMENTO", TFieldType::ftString, 40, dcNaoGravado, nullptr, nullptr},
    {"VENDEDOR", TFieldType::ftString, 50, dcCliente, nullptr, "Vendedor"},
    {"INTERMEDIARIO", TFieldType::ftString, 50, dcCliente, nullptr, "Intermediário"},
    {"DESCRICAO", TFieldType::ftString, 500, dcObrigatorio, nullptr, nullptr},
    {"RECEITAS", TFieldType::ftCurrency, 0, dcCliente, nullptr, "Receitas"},
    {"PERCENTUAL_RECEITA", TFieldType::ftFMTBcd, 0, dcCliente, "0.00%", "% da receita"},
    {"CALCULADA", TFieldType::ftFixedChar, 1, dcOculto, nullptr, nullptr},
    {"SALDO_FINANCEIRO_ID", TFieldType::ftFixedChar, 36, dcOculto, nullptr, nullptr},
    {"EMPRESA_ID", TFieldType::ftFixedChar, 36, dcObrigatorio|dcOculto, nullptr, nullptr},
    {"VALOR", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"VALOR_RETIDO", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"SALDO", TFieldType::ftCurrency, 0, dcObrigatorio, nullptr, nullptr},
    {"STATUS", TFieldType::ftInteger, 0, dcOculto|dcNaoGravado, nullptr, nullptr},
    {"PRODUTO_CANCELADO", TFieldType::ftBoolean, 0, dcCliente, nullptr, "Produto Cancelado"},
};
const TRotuloCampo RotulosComissao[] = {
    {"VENDAS_COMISSAO_ID", "VENDAS_COMISSAO_ID"},
    {"VENDAS_ID", "VENDAS_ID"},
    {"VENDAS_PRODUTOS_ID", "VENDAS_PRODUTOS_ID"},
    {"FINANCEIRO_ID", "FINANCEIRO_ID"},
    {"PESSOA_ID", "PESSOA_ID"},
    {"FUNCAO_PESSOA_ID", "FUNCAO_PESSOA_ID"},
    {"NUMERO", "Venda Nº"},
    {"PESSOA", "Pessoa"},
    {"PRODUTO", "Produto"},
    {"DOCUMENTO", "Documento"},
    {"DESCRICAO", "Cálculo Utilizado"},
    {"CALCULADA", "CALCULADA"},
    {"SALDO_FINANCEIRO_ID", "SALDO_FINANCEIRO_ID"},
    {"EMPRESA_ID", "EMPRESA_ID"},
    {"VALOR", "Comissão calculada"},
    {"VALOR_RETIDO", "Valor Retido"},
    {"SALDO", "Saldo"},
    {"STATUS", "Status"},
};

} // namespace

TDmComissoesVendas::TDmComissoesVendas(QObject* owner) : TCustomDM(owner)
{
    cdsVendasComissao = AddDataSet(u"cdsVendasComissao"_s);
    cdsVendasComissao->setProviderName(u"dspVendasComissao"_s);
    TDefinicaoCampo::Criar(*cdsVendasComissao, CamposComissao);
    DefinirRotulosCampos(*cdsVendasComissao, RotulosComissao);
    const auto campo = [this](const char* nome) { return &cdsVendasComissao->FieldByName(QString::fromLatin1(nome)); };
    VENDAS_COMISSAO_ID = campo("VENDAS_COMISSAO_ID");
    VENDAS_ID = campo("VENDAS_ID");
    VENDAS_PRODUTOS_ID = campo("VENDAS_PRODUTOS_ID");
    PESSOA_ID = campo("PESSOA_ID");
    DESCRICAO = campo("DESCRICAO");
    EMPRESA_ID = campo("EMPRESA_ID");
    VALOR = campo("VALOR");
    VALOR_RETIDO = campo("VALOR_RETIDO");
    SALDO = campo("SALDO");
    PESSOA = campo("PESSOA");
    FUNCAO = campo("FUNCAO");
    PRODUTO = campo("PRODUTO");
    DOCUMENTO = campo("DOCUMENTO");
    CALCULADA = campo("CALCULADA");
    DESCRICAO->setDisplayWidth(120);
    CALCULADA->setTag(10);
    cdsVendasComissao->OnNewRecord = [this](TDataSet&) {
        CALCULADA->setAsString(u"0"_s);
        for (TField* f : {VALOR, VALOR_RETIDO, SALDO})
            f->setAsCurrency(Currency());
    };
    cdsVendasComissao->setIndexFieldNames(u"PESSOA_ID;FUNCAO_PESSOA_ID"_s);
    SetDataSet(cdsVendasComissao);
}

void TDmComissoesVendas::CreateViewVenda()
{
    cdsVendasComissao->CreateView(u"Venda"_s, {PESSOA, FUNCAO, PRODUTO, DOCUMENTO, DESCRICAO, VALOR, VALOR_RETIDO, SALDO},
                                  true);
}
