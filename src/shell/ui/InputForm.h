/*
 * Offers modal questions for a single line of text through static calls. Text, Masked and Password
 * differ only in the mask and echo mode they pass to executarEntrada, which creates the dialog,
 * configures it, runs it and reads the answer. A derived dialog gets the same run by naming itself
 * as the template argument.
 */
#pragma once

#include "forms/ui/FormBaseDialog.h"

#include <memory>
#include <type_traits>

class QLabel;
class QLineEdit;

// Asks for one line of text: the caption is the title, the label stands above the edit, and an
// optional complement text below it.
class TFormInput : public TFormBaseDialog
{
    Q_OBJECT

public:
    explicit TFormInput(QWidget* parent = nullptr);
    ~TFormInput() override;

    // True and Retorno := the typed text when confirmed; cancelled, Retorno is left as it was.
    static bool Text(const QString& Titulo, const QString& Texto, QString& Retorno,
                     const QString& Complemento = QString())
    {
        // An empty mask means free text, and false keeps the typed characters visible.
        return executarEntrada<TFormInput>(Titulo, Texto, QString(), false, Retorno, Complemento);
    }
    static bool Masked(const QString& Titulo, const QString& Texto, const QString& Mascara, QString& Retorno,
                       const QString& Complemento = QString())
    {
        return executarEntrada<TFormInput>(Titulo, Texto, Mascara, false, Retorno, Complemento);
    }
    static bool Password(const QString& Titulo, const QString& Texto, QString& Retorno)
    {
        return executarEntrada<TFormInput>(Titulo, Texto, QString(), true, Retorno, QString());
    }

    QLineEdit* Edit() const { return FEdit; }
    QLabel* LayoutItemEdit() const { return FLayoutItemEdit; }
    QLabel* LayoutItemComplemento() const { return FLayoutItemComplemento; }
    void Configurar(const QString& Titulo, const QString& Texto, const QString& Mascara, bool Senha,
                    const QString& Complemento);

protected:
    // D is the dialog class to create, so that its own overrides take part in the run.
    template <class D>
    static bool executarEntrada(const QString& Titulo, const QString& Texto, const QString& Mascara, bool Senha,
                         QString& Retorno, const QString& Complemento)
    {
        static_assert(std::is_base_of_v<TFormInput, D>);
        const std::unique_ptr<D> dialogo(Criar<D>());
        dialogo->Configurar(Titulo, Texto, Mascara, Senha, Complemento);
        // Retorno is written only past this point; a cancelled dialog returns before touching the
        // caller's string.
        if (dialogo->exec() != QDialog::Accepted)
            return false;
        // Read while the dialog still exists; it is destroyed on return.
        Retorno = dialogo->textoDigitado();
        return true;
    }
    void DoAfterShow() override;
    QString textoDigitado() const;

private:
    // Created with a Qt parent, which deletes them with the dialog.
    QLineEdit* FEdit = nullptr;
    QLabel* FLayoutItemEdit = nullptr;
    QLabel* FLayoutItemComplemento = nullptr;
};
