#pragma once

#include "forms/ui/FormBaseDialog.h"
#include "nfse/RepositorioCertificados.h"

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTreeWidget;

// "Certificado(s) Digital(is) disponível(is)": the company certificates of the store, to pick the
// one the city services get; certificates are imported (PKCS#12 file and its password) and
// removed here as well. OK needs a certificate selected.
class TFormSelecaoCertificado : public TFormBaseDialog
{
    Q_OBJECT

public:
    explicit TFormSelecaoCertificado(std::shared_ptr<TRepositorioCertificados> Repositorio, QWidget* parent = nullptr);
    // On the program's store: the settings screens open it by class name.
    Q_INVOKABLE explicit TFormSelecaoCertificado(QWidget* parent = nullptr);

    // The picked certificate's file; empty when the dialog was cancelled.
    static QString Escolher(std::shared_ptr<TRepositorioCertificados> Repositorio);

    QTreeWidget* ListaCertificados() const { return FLista; }
    QPushButton* ButtonImportar() const { return FButtonImportar; }
    QPushButton* ButtonRemover() const { return FButtonRemover; }
    QString Escolhido() const;
    void Atualizar();
    void Importar();
    void Remover();

    // Where the file, its password and the removal's confirmation come from (dialogs by default).
    std::function<QString()> OnSolicitarArquivo;
    std::function<bool(QString& Senha)> OnSolicitarSenha;
    std::function<bool(const TCertificadoInfo&)> OnConfirmarRemocao;

    void ValidarEntradas() override;

private:
    std::shared_ptr<TRepositorioCertificados> FRepositorio;
    QList<TCertificadoInfo> FCertificados;
    QTreeWidget* FLista = nullptr;
    QPushButton* FButtonImportar = nullptr;
    QPushButton* FButtonRemover = nullptr;
};

// The chooser of the SOAP calls and of the signatures: this dialog, on the thread of the windows;
// the class is also registered by name for the settings screens.
void RegistrarSelecaoCertificado();
