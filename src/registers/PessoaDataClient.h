#pragma once

#include "data/CustomDataModule.h"
#include "registers/TipoPessoa.h"

#include <functional>

class TDmAnexo;
class TDmCartaoCredito;
class TDmEmpresaClient;
class TDmPessoaPorMarcador;
class TDmPessoaProdutoImpostoClient;
class TDmPessoaUsuario;
class TDmVendedor;
class TField;
class TFormatadorNumeroTelefone;
struct TDadosCEP;

// The person register (provider "dspPessoa"): every party the agency deals with. It holds the
// person's contacts and picture, and the roles a person can take on as details (company of the
// system, user, tags, attachments, cards, salesperson, tax rules), so that one apply saves a
// person with every role. Natural ("F") and legal ("J") persons keep only the fields of their kind.
class TDmPessoaClient : public TCustomDM
{
    Q_OBJECT

public:
    static constexpr const char* ModuleIDPessoa = "{B1C96CE9-2ACD-438E-9F6C-D038BF6DF411}";
    static constexpr const char* PermissaoAlterarVendedor = "{BA33A6D7-EE46-4758-BB68-851C593DF802}";
    static constexpr const char* PermissaoAlterarPromotor = "{7C0AB2C9-B419-4379-BEDD-8744B5753B8B}";
    static constexpr const char* PermissaoExcluirComVinculo = "{ED64A292-69F9-4565-B67D-DC881B796CB5}";

    Q_INVOKABLE explicit TDmPessoaClient(QObject* owner = nullptr);
    ~TDmPessoaClient() override;

    // A short-lived client on that person (raises when the id is unknown), freed after Proc.
    static void UsarPessoa(const QString& PessoaID, const std::function<void(TDmPessoaClient&)>& Proc);

    // Opens the dataset empty when closed and inserts a person of that kind (tpFisica, tpJuridica).
    void Novo(TTipoPessoa Tipo);
    // A natural person of that name with a salesperson row; the person stays in insert.
    void NovoVendedor(const QString& Nome);
    void CadastrarComoVendedor();
    // Switches a saved person between natural and legal and saves at once.
    void TrocarTipo();
    void DoTrocarTipo();
    void LimparCamposNaoUtilizadosPeloTipoDaPessoa();
    bool EmpresaDoSistema() const;
    // Only with full access, the person in edit or insert.
    void SetEmpresaDoSistema(bool Valor);
    // The street, district and city of a valid postal-code answer.
    void AtualizarEndereco(const TDadosCEP& Dados);
    // The person's city, registered in the shared city lookup (pending) when it lacks it.
    void CadastraCidade(const QString& Localidade, const QString& UF, const QString& IBGE);

    void BeginImport() override;
    void EndImport() override;
    void DisableControls() override;
    void EnableControls() override;
    void ConfigUnificacao(TDadosUnificacao& Dados) override;
    bool PossuiRecursoCamposCustomizaveis() override { return true; }

    // --- read helpers (current row) ------------------------------------------------------------
    bool IsPessoaFisica() const;
    bool IsPessoaJuridica() const;
    TTipoPessoa Tipo() const;
    bool IsUsuario() const;
    bool UsuarioDoSistema();
    bool IsVendedor() const;
    bool IsVendedorAtivo() const;
    bool isBrasileiro() const;
    bool CobrarTaxaBoleto() const;
    QString Documento() const;
    QString RazaoSocialOuNome() const;
    QString Sexo() const;
    QString Telefone() const;
    QString Telefones() const;
    QString PrimeiroNome() const;
    QString UltimoNome() const;
    QString Endereco() const;
    QString Numero() const;
    QString Complemento() const;
    QString Bairro() const;
    // CEP as stored, 8 digits (the field has the name CEP).
    QString CEPSemMascara() const;
    QString Cidade() const;
    QString UF() const;
    QString LogradouroNumeroComplemento() const;
    QString EnderecoCompleto() const;

    bool ImprimindoAutorizacaoDebito = false;
    // Asked, when a person becomes a new company of the system, for the company whose settings
    // it copies; an empty answer cancels.
    std::function<QString()> OnSelecionarEmpresaImportarConfiguracoes;

    TQueryDataSet* cdsPessoa = nullptr;
    TQueryDataSet* cdsContatos = nullptr;
    TQueryDataSet* cdsImagem = nullptr;
    TField *PESSOA_ID, *NOME, *RAZAO_SOCIAL, *ENDERECO, *NUMERO, *COMPLEMENTO, *BAIRRO, *CEP, *EMAIL, *OBSERVACOES,
        *CADASTRADO_EM, *CADASTRADO_POR, *CIDADE_ID, *CPF, *RG, *SEXO, *TELEFONE, *TELEFONE_CELULAR,
        *TELEFONE_COMERCIAL, *DATA_NASCIMENTO, *IDADE, *ESTADO_CIVIL, *CNPJ, *IE, *WEBSITE, *TIPO, *CADASTRADO_POR_NOME,
        *CIDADE_NOME, *CIDADE_UF, *EMPRESA_ID, *USUARIO_ID, *COBRAR_TAXA_BOLETO, *CODIGO, *INSCRICAO_MUNICIPAL,
        *VENDEDOR_ID, *VENDEDOR_NOME, *ORGAO_EMISSOR_RG, *DATA_EMISSAO_RG, *LOCAL_NASCIMENTO, *FILIACAO_MAE,
        *CERTIDAO_NASCIMENTO, *PROMOTOR_ID, *PROMOTOR_NOME, *NUMERO_PASSAPORTE, *NUMERO_IDENTIFICACAO_FISCAL,
        *VALIDADE_PASSAPORTE, *CODIGO_CIA_AEREA, *CODIGO_CVC, *NUMERO_CIA_AEREA, *RETER_ISS, *RETER_PIS_COFINS_CSLL,
        *RETER_IR, *DATA_ULTIMA_ATUALIZACAO_TAREFA, *DATA_ULTIMO_EMBARQUE, *DATA_ULTIMO_RETORNO, *DATA_ULTIMA_VENDA,
        *DATA_PRIMEIRA_VENDA, *PESSOA_VENDEDOR_ID, *PESSOA_VENDEDOR_ATIVO, *ESTRANGEIRO, *PAIS, *CAMPOS_ADICIONAIS;
    TField *CONTATO_PESSOA_ID, *CONTATO_ID, *CONTATO_NOME, *CONTATO_FUNCAO, *CONTATO, *PESSOA_CONTATO_ID;
    TField *IMAGEM_PESSOA_ID, *IMAGEM;

    // The roles, each a detail saved with the person.
    TDmPessoaUsuario* Usuario() const { return FUsuario; }
    TDmPessoaPorMarcador* Marcadores() const { return FMarcadores; }
    TDmAnexo* Anexos() const { return FAnexos; }
    TDmCartaoCredito* CartaoCredito() const { return FCartaoCredito; }
    TDmVendedor* Vendedor() const { return FVendedor; }
    TDmPessoaProdutoImpostoClient* ProdutoImposto() const { return FProdutoImposto; }

    TDmEmpresaClient* FEmpresa = nullptr;
    TDmPessoaUsuario* FUsuario = nullptr;
    TDmPessoaPorMarcador* FMarcadores = nullptr;
    TDmAnexo* FAnexos = nullptr;
    TDmCartaoCredito* FCartaoCredito = nullptr;
    TDmVendedor* FVendedor = nullptr;
    TDmPessoaProdutoImpostoClient* FProdutoImposto = nullptr;

private:
    void criarCampos();
    void antesDeGravar();
    void copiarCidade();
    bool acessoTotal();

    TFormatadorNumeroTelefone* FFormatadorTelefone = nullptr;
};
