#pragma once

#include "forms/ui/FormBaseDialog.h"

class QLabel;
class QLineEdit;
class TConexaoConfig;

// "Configurar Servidor": the application server's address in the connection file. A pasted
// address loses its scheme, "www." and slashes when the edit is left; OK refuses a blank address
// and writes the file.
class TFormConfigurarServidor : public TFormBaseDialog
{
    Q_OBJECT

public:
    // Without a configuration: the program's connection file.
    explicit TFormConfigurarServidor(QWidget* parent = nullptr, TConexaoConfig* config = nullptr);
    ~TFormConfigurarServidor() override;

    static bool Executar(QWidget* parent = nullptr);

    // The text without "http:", "https:", "www." and slashes.
    static QString LimparEndereco(const QString& endereco);

    QLineEdit* EditEndereco() const { return FEditEndereco; }
    QLabel* LabelAjuda() const { return FLabelAjuda; }

    void ValidarEntradas() override;
    void AoConfirmar() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<TConexaoConfig> FConfigPropria;
    TConexaoConfig* FConfig;
    QLineEdit* FEditEndereco = nullptr;
    QLabel* FLabelAjuda = nullptr;
};
