#pragma once

#include "registers/ui/FormProdutoMan.h"


class TFormBaseConsultaCadastro;

// A tour-package product: the product editor without the services memo, and a tab with the
// packages list of the packages module, searched the first time the tab is shown.
class TFormProdutoPacoteTuristicoMan : public TFormProdutoMan
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormProdutoPacoteTuristicoMan(QWidget* parent = nullptr);

    TFormBaseConsultaCadastro* ListaPacotes() const { return FPacotes; }
    QWidget* TabPacotes() const { return FTabPacotes; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void paginaAlterada(int indice);

    TFormBaseConsultaCadastro* FPacotes = nullptr;
    QWidget* FTabPacotes = nullptr;
    bool FPesquisado = false;
};
