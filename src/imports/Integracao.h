#pragma once

#include "imports/DadosIntegracao.h"
#include "imports/IntegracaoZinvo.h"

class TDmBaseIntegracao;
class TDmBaseVendaClient;

// Descriptor base of the built-in suppliers: the import data module and query screen of a run
// (class names the libraries register in TClassesIntegracao), the texts of the query screen, and the
// run itself: the screen picks a booking, the data module fills the sale with it. One run at a
// time: the run's configuration is kept in Config.
class TIntegracao : public TIntegracaoZinvo
{
public:
    TIntegracao();

    void ValidarInformacoes() const override;
    QString InformacaoFaltanteIntegracao() const;

    // Copies the configuration in, then PrepararImportacao and DoImportar.
    void Importar(TDmBaseVendaClient& Venda, const QString& IntegracaoID, const TDadosIntegracao& Dados);

    // What the subclasses set in their constructors.
    void setFornecedorID(const QString& Value) { Fornecedor->setID(Value); }
    QString FornecedorID() const { return Fornecedor->ID(); }
    void setFornecedorCNPJ(const QString& Value) { Fornecedor->CNPJ = Value; }
    void setNome(const QString& Value) { Fornecedor->Descricao = Value; }
    QString Nome() const { return Fornecedor->Descricao; }
    // Adds the extra field "url_ws" with this default.
    void setURLPadrao(const QString& Value) { TelaCadastroIntegracao.AdicionarURLPadrao(Value); }
    void setMensagemTelaImportacao(const QString& Value) { Importacao.ConsultaVendas.Mensagem = Value; }
    void setURIAjudaTelaImportacao(const QString& Value) { Importacao.ConsultaVendas.URIAjuda = Value; }
    void setLabelDocumentoTelaImportacao(const QString& Value) { Importacao.ConsultaVendas.LabelDocumento = Value; }
    void setUsuarioSenhaRequeridos(bool Value) { Importacao.AutenticacaoPorUsuario = Value; }

    // Class names: the query screen (a TFormBaseIntegracao) and the import data module (a
    // TDmBaseIntegracao).
    QString FormClass;
    QString DmIntegracaoClass;
    TDadosIntegracao Config;

    // The tracker of the usage event (GetAnalytics when null); for tests.
    static inline class TAnalytics* Analytics = nullptr;

protected:
    // After Config is set, before anything of the run exists; may abort silently.
    virtual void PrepararImportacao() {}
    // The data module with the configuration and callbacks in place.
    virtual void ConfigurarDmIntegracao(TDmBaseIntegracao& DataModule) { Q_UNUSED(DataModule); }
    // False: the subclass has positioned the found bookings itself; no screen is shown.
    virtual bool ExibirConsultaVendas(TDmBaseIntegracao& DataModule)
    {
        Q_UNUSED(DataModule);
        return true;
    }
    virtual void DoImportar(TDmBaseVendaClient& Venda);
};
