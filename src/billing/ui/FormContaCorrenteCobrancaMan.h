#pragma once

#include "forms/ui/FormBaseEditDx.h"

#include <memory>

class IContaCorrente;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class TClientDataSet;
class TCurrencyEdit;
class TDmContaCobrancaClient;
class TFrameSelecaoCliente;
class TLookupComboBox;

// Who issues the boletos of the billing account being edited.
enum class TServicoEmissao { seZinvoBancos, seCobreBem };

// "Cobrança": one billing account of a current account, with the settings every back-end shares
// and those of its own: the bank-billing service's wallet, layouts and options for the bank, or
// the boleto engine's configuration values, layouts and instructions.
class TFormContaCorrenteCobrancaMan : public TFormBaseEditDx
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormContaCorrenteCobrancaMan(QWidget* parent = nullptr);
    ~TFormContaCorrenteCobrancaMan() override;

    void SetDataSet(TQueryDataSet* ADataSet) override;
    void ValidarEntradas() override;

    TDmContaCobrancaClient* Cobranca() const;
    TServicoEmissao ServicoEmissao() const { return FServicoEmissao; }
    // The inputs of the back-end in use: the service's options loaded, or the engine's captions.
    void AplicarServicoEmissao();
    // Ticked: the engine; unticked: the bank-billing service.
    void UsarCobreBemAlterado();

    // "Detalhes".
    QGroupBox* GroupDetalhes = nullptr;
    QCheckBox* CheckAtiva = nullptr;
    QLineEdit* EditCodigoCEB = nullptr;
    TCurrencyEdit* EditMulta = nullptr;
    TCurrencyEdit* EditJuros = nullptr;
    QLineEdit* EditDiasProtesto = nullptr;
    TCurrencyEdit* EditTaxaBoleto = nullptr;
    TCurrencyEdit* EditTaxaBanco = nullptr;
    QLineEdit* EditUltimaRemessa = nullptr;
    QCheckBox* CheckBancoEmiteBoleto = nullptr;
    QCheckBox* CheckAceite = nullptr;
    QCheckBox* CheckBancoGeraNumero = nullptr;
    QLineEdit* EditConvenio = nullptr;
    QLineEdit* EditVariacao = nullptr;
    QCheckBox* CheckRegistrada = nullptr;
    QCheckBox* CheckPermiteSemRegistro = nullptr;
    // The bank-billing service's.
    QGroupBox* GroupServico = nullptr;
    TLookupComboBox* ComboCarteira = nullptr;
    TLookupComboBox* ComboEspecieDocumento = nullptr;
    QComboBox* ComboLayoutRetorno = nullptr;
    QComboBox* ComboLayoutRemessa = nullptr;
    QPlainTextEdit* MemoOutrasConfiguracoes = nullptr;
    // "Dados Boleto".
    QGroupBox* GroupDadosBoleto = nullptr;
    QPlainTextEdit* MemoInstrucoes = nullptr;
    QLineEdit* EditLocalPagamento = nullptr;
    TFrameSelecaoCliente* FrameAvalista = nullptr;
    // "Formatação".
    QGroupBox* GroupFormatacao = nullptr;
    QLineEdit* EditFormatoCedente = nullptr;
    QLineEdit* EditFormatoNossoNumero = nullptr;
    // "CobreBem".
    QGroupBox* GroupCobreBem = nullptr;
    QCheckBox* CheckUsarCobreBem = nullptr;
    QWidget* GroupCobreBemDetalhes = nullptr;
    QTabWidget* PageControlCobreBem = nullptr;
    QLineEdit* EditCobreBemConfig[5] = {};
    TLookupComboBox* ComboCobreBemTipoDocumento = nullptr;
    QComboBox* ComboCobreBemLayoutRemessa = nullptr;
    QComboBox* ComboCobreBemLayoutRetorno = nullptr;
    QCheckBox* CheckCobreBemAceite = nullptr;
    QCheckBox* CheckNaoGerarDetalhe2 = nullptr;
    QCheckBox* CheckNaoGerarDetalhe3 = nullptr;
    QLineEdit* EditInstrucaoCobranca[3] = {};
    QLineEdit* EditInstrucaoValor[3] = {};
    QPlainTextEdit* MemoPropEspTitulo = nullptr;
    QPlainTextEdit* MemoPropEspConta = nullptr;

    // Whether the row of an input of a group is shown.
    bool LinhaVisivel(QWidget* Editor) const;

protected:
    void DoAfterShow() override;

private:
    void aplicarZinvoBancos();
    void aplicarCobreBem();
    void atualizarVisibilidade();
    void atualizarPermiteSemRegistro();
    QString numeroBanco() const;

    TServicoEmissao FServicoEmissao = TServicoEmissao::seZinvoBancos;
    std::unique_ptr<IContaCorrente> FCobreBem;
    // The lists of the code pickers.
    std::unique_ptr<TClientDataSet> FCarteiras, FEspecies, FTiposDocumento;
    bool FAplicando = false;
};
