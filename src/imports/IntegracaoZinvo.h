#pragma once

#include "imports/TipoIntegracao.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The supplier an integration stands for.
class TInfoFornecedor
{
public:
    // A braced GUID ("{…}", 38 characters) is kept as its 36 lower-case characters; other texts as
    // they are.
    void setID(const QString& v);
    const QString& ID() const { return FID; }

    QString Descricao, NomePessoa, CNPJ;
    TTipoIntegracao Tipo = TTipoIntegracao::tpRepresentanteVendas;
    bool SelfBooking = false;
    bool Depreciado = false;

private:
    QString FID;
};

// Captions of the query filters.
struct TDescricaoCampos
{
    QString Data, Localizador, Arquivo;
};

struct TInfoConsultaVendas
{
    QString FormClass; // class name of the query screen, resolved through TAppRegistry
    TDescricaoCampos DescricaoCampos;
    QString Mensagem;
    QString MensagemIntegracaoDepreciada;
    QString URILinkMensagemIntegracaoDepreciada;
    QString URIAjuda;
    QString LabelDocumento;
};

struct TInfoImportacao
{
    QString ImportadorClass; // class name of the importer (TBaseImportador family); empty for data-module integrations
    TInfoConsultaVendas ConsultaVendas;
    bool AutenticacaoPorUsuario = false;
};

struct TInfoTelaCadastroUsuario
{
    QString UsuarioDescricao, SenhaDescricao, URIAjuda, DescricaoAjuda;
};

enum class TTipoCampo { tcTexto, tcSenha, tcToken };

// An extra field of a configuration, kept under Nome in its JSON of extra fields.
struct TCampoAdicional
{
    QString GrupoDescricao;
    QStringList GrupoMensagens;
    QString Nome;
    QString Descricao;
    QString ValorPadrao;
    TTipoCampo Tipo = TTipoCampo::tcTexto;
};

struct TInfoTelaCadastroIntegracao
{
    QString URIAjuda;
    std::vector<TCampoAdicional> CamposAdicionais;

    void AdicionarCampo(const QString& Nome, const QString& Descricao, const QString& ValorPadrao, TTipoCampo Tipo);
    // The web service's address, "url_ws".
    void AdicionarURLPadrao(const QString& URL);
};

// Base of the descriptors of the integrations: the supplier, how sales are queried and imported,
// and what the configuration and per-user login screens ask for.
class TIntegracaoZinvo
{
public:
    TIntegracaoZinvo();
    virtual ~TIntegracaoZinvo() = default;
    TIntegracaoZinvo(const TIntegracaoZinvo&) = delete;
    TIntegracaoZinvo& operator=(const TIntegracaoZinvo&) = delete;

    // Asserts the descriptor is complete before it is registered (a fault of its code).
    virtual void ValidarInformacoes() const;
    // What ValidarInformacoes asserts: empty when complete.
    QString InformacaoFaltante() const;

    std::unique_ptr<TInfoFornecedor> Fornecedor;
    TInfoImportacao Importacao;
    TInfoTelaCadastroIntegracao TelaCadastroIntegracao;
    TInfoTelaCadastroUsuario TelaCadastroUsuario;
};
