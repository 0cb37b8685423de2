#pragma once

#include "shell/ui/InputForm.h"

class QLabel;

// The user's e-mail, asked once the main window is shown: it cannot be cancelled or closed
// without a valid address, and tells why the address is needed.
class TFormInputEmailUsuario : public TFormInput
{
    Q_OBJECT

public:
    explicit TFormInputEmailUsuario(QWidget* parent = nullptr);
    ~TFormInputEmailUsuario() override;

    static QString TextoInformativo();

    static bool Text(const QString& Titulo, const QString& Texto, QString& Retorno)
    {
        return executarEntrada<TFormInputEmailUsuario>(Titulo, Texto, QString(), false, Retorno, QString());
    }

    QLabel* LabelInformativo() const { return FLabelInformativo; }
    void ValidarEntradas() override;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* FLabelInformativo = nullptr;
};
