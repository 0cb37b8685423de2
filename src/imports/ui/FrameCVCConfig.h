#pragma once

#include "shell/ui/BaseConfigFrame.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class TDateEditNulo;

// "CVC": the company's CVC store switches, the access to the network's FTP server and the date
// from which statements are imported and their closing validated.
class TFrameCVCConfig : public TFrameBaseConfig
{
    Q_OBJECT

public:
    static inline const QString ArtigoCredenciais = QStringLiteral("configuracao-desktop-cvc-extrato-importacao");

    Q_INVOKABLE explicit TFrameCVCConfig(QWidget* owner = nullptr);

    void LerParametros() override;
    // A declined start-date question aborts without message.
    void Validar() override;
    // With CVC off only the two switches are written.
    void GravarParametros() override;

    QCheckBox* CheckBoxAgenciaCVC = nullptr;
    QWidget* LayoutGroupOpcoesCVC = nullptr;
    QCheckBox* CheckBoxAgenciaCVCMaster = nullptr;
    QGroupBox* GroupFTP = nullptr;
    QLineEdit* EditUsuario = nullptr;
    QLineEdit* EditSenha = nullptr;
    QCheckBox* CheckBoxPassivo = nullptr;
    QLabel* LabelLinkSaibaComoObterCredenciais = nullptr;
    QWidget* LayoutGroupNotaFiscal = nullptr;
    QCheckBox* CheckBoxImportarNF = nullptr;
    QLineEdit* EditPrefixoArquivoNF = nullptr;
    TDateEditNulo* EditDataInicioImportacaoExtratos = nullptr;

private:
    void CheckBoxAgenciaCVCPropertiesChange();

    bool FEstadoOriginalAgenciaCVC = false;
    bool FEstadoOriginalAgenciaCVCMaster = false;
};
