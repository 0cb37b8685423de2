#pragma once

#include "shell/EsperaProcesso.h"

#include <memory>

class QDialog;
class QWidget;

// A modal "Processando…" dialog for as long as a web-API process is polled: the windows behind
// it keep painting but take no input.
class TDialogoEsperaProcesso : public TEsperaProcesso
{
public:
    explicit TDialogoEsperaProcesso(QObject* AcaoIniciadora = nullptr);
    ~TDialogoEsperaProcesso() override;

    QDialog* Dialogo() const { return FDialogo.get(); }
    // The dialog, not shown yet.
    static std::unique_ptr<QDialog> CriarDialogo(QWidget* Pai);

private:
    std::unique_ptr<QDialog> FDialogo;
};
