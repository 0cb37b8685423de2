#pragma once

#include "forms/ui/FormBaseEditDx.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TLookupComboBox;

// "Token de acesso a API do Zinvo": a web-API access token of the agency's tenant, kept as an
// integration configuration whose extra data holds only "token". A new record gets a fresh token
// when the editor opens; the user hands it over with "Copiar instruções".
class TFormTokenAcessoAPIZinvoMan : public TFormBaseEditDx
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormTokenAcessoAPIZinvoMan(QWidget* parent = nullptr);
    ~TFormTokenAcessoAPIZinvoMan() override;

    void SetDataSet(TQueryDataSet* ADataSet) override;

    // 32 bytes of the system's secure source as 64 lower-case hexadecimal characters.
    static QString GerarToken();
    // The three lines put on the clipboard, joined by CR LF.
    QString TextoInstrucoes() const;
    void ActionCopiarTokenExecute();
    bool EmpresaVisivel() const { return FEmpresasDisponiveis > 1; }

    QLineEdit* EditDescricao = nullptr;
    TLookupComboBox* ComboEmpresa = nullptr;
    QLineEdit* EditURL = nullptr;
    QLineEdit* EditToken = nullptr;
    QPushButton* ButtonCopiarToken = nullptr;
    QLabel* LabelAjuda = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void ValidarEntradas() override;
    void BeforePost() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void configurarEmpresa();
    void configurarURL();
    void carregarToken();

    QWidget* FItemEmpresa = nullptr;
    int FEmpresasDisponiveis = 0;
    bool FConfigurado = false;
    bool FTokenCarregado = false;
};
