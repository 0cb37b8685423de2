#pragma once

#include "forms/ui/Frame.h"

#include <QStringList>

class IPessoaCadastro;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class TDataSource;
class TDateEditNulo;
class TFrameImagemSelecao;
class TLookupComboBox;

// A person's registration as the setup assistant asks it: name and e-mail, the documents of a
// natural person (CPF, RG, sex, birth date, foreigner) or of a company (CNPJ, company name), the
// address with the city, the telephone and the picture. Salvar checks the required editors and
// saves the person.
class TFrameAssistenteConfiguracaoPessoa : public TFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrameAssistenteConfiguracaoPessoa(QWidget* parent = nullptr);
    ~TFrameAssistenteConfiguracaoPessoa() override;

    // Binds the editors to the person and its picture and lays them out for its kind.
    void SetDataModule(IPessoaCadastro* Pessoa);
    // While the system has not been set up, the name is cleared so the user types the real one.
    void LimparNome();
    // Raises EValidationError on the first editor that fails; false when the server refused the
    // save (the person is in edit again).
    bool Salvar();
    void DefinirCabecalho(const QString& Texto);
    void DefinirRodape(const QString& Texto);

    IPessoaCadastro* Pessoa() const { return FPessoa; }
    // The object names of the editors Salvar requires for the current person.
    QStringList CamposRequeridos() const;
    QLineEdit* EditNome() const { return FEditNome; }
    QLineEdit* EditEmail() const { return FEditEmail; }
    QLineEdit* EditCPF() const { return FEditCPF; }
    QLineEdit* EditRG() const { return FEditRG; }
    QCheckBox* CheckEstrangeiro() const { return FCheckEstrangeiro; }
    QLineEdit* EditCNPJ() const { return FEditCNPJ; }
    QLineEdit* EditRazaoSocial() const { return FEditRazaoSocial; }
    QLineEdit* EditCEP() const { return FEditCEP; }
    QLabel* LabelNome() const { return FLabelNome; }
    QLabel* LabelCabecalho() const { return FLabelCabecalho; }
    QLabel* LabelRodape() const { return FLabelRodape; }

private:
    void ajustarEstrangeiro();
    void lerSexo();
    void validarEditor(QWidget* Editor);

    IPessoaCadastro* FPessoa = nullptr;
    TDataSource* FDataSource = nullptr;
    TDataSource* FDataSourceImagem = nullptr;
    QLabel* FLabelCabecalho = nullptr;
    QLabel* FLabelRodape = nullptr;
    QLabel* FLabelNome = nullptr;
    QLineEdit* FEditNome = nullptr;
    QLineEdit* FEditEmail = nullptr;
    QLineEdit* FEditCPF = nullptr;
    QLineEdit* FEditRG = nullptr;
    QComboBox* FComboSexo = nullptr;
    TDateEditNulo* FEditDataNascimento = nullptr;
    QCheckBox* FCheckEstrangeiro = nullptr;
    QFormLayout* FLayoutCampos = nullptr;
    QLineEdit* FEditCNPJ = nullptr;
    QLineEdit* FEditRazaoSocial = nullptr;
    QLineEdit* FEditEndereco = nullptr;
    QLineEdit* FEditNumero = nullptr;
    QLineEdit* FEditBairro = nullptr;
    TLookupComboBox* FComboCidade = nullptr;
    QLineEdit* FEditCEP = nullptr;
    QLineEdit* FEditTelefone = nullptr;
    TFrameImagemSelecao* FFrameImagem = nullptr;
    bool FLendoSexo = false;
};
