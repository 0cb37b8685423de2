#pragma once

#include "registers/CEPPesquisaThread.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;
class TDmPessoaClient;
struct TDadosCEP;

// What caused a lookup: typing, entering or leaving the edit, or the button (which repeats one).
enum TTipoPesquisa { tpAutomatica, tpManual };

// Watches the postal-code edit of a person form: a valid code that differs from the last one
// looked up (or any valid code asked for with the button) is sent to the postal-code service on
// a worker; the answer fills the person's street, district and city, or shows a warning balloon
// for a code the service does not know. A newer lookup or FinalizarThread drops the older answer;
// an answer never reaches a watcher that is gone. Nothing happens until Ativo is switched on.
class TPesquisarCEP : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* MensagemCEPNaoEncontrado = "Dados não encontrados para o CEP: %1.";
    static constexpr const char* EventoPesquisa = "Pesquisa de CEP Efetuada";

    // Takes over the postal-code edit's focus and change events; an edit already watched is a
    // caller error.
    TPesquisarCEP(QObject* AOwner, QLineEdit* CEPEdit, QLineEdit* EnderecoEdit, QLineEdit* NumeroEdit,
                  TDmPessoaClient* Pessoa);
    ~TPesquisarCEP() override;

    void Pesquisar(TTipoPesquisa Tipo);
    // Cancels the running lookup, if any: its answer is dropped.
    void FinalizarThread();

    bool Ativo() const { return FAtivo; }
    void SetAtivo(bool Valor) { FAtivo = Valor; }
    // The last code looked up (digits only); the editor sets the stored one when editing starts.
    void SetUltimoCEP(const QString& CEP);

    // The answer of the lookup of CEP (digits), on the main thread.
    void ProcessarResposta(const TDadosCEP& Dados, const QString& CEP);

    // The worker of the lookup in flight, or null.
    TCEPPesquisaThread* ThreadAtual() const { return FThread; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void executarPesquisa();

    QPointer<QLineEdit> FCEPEdit, FEnderecoEdit, FNumeroEdit;
    QPointer<TDmPessoaClient> FPessoa;
    bool FAtivo = false;
    QString FUltimoCEP;
    TTipoPesquisa FTipoPesquisa = tpAutomatica;
    QPointer<TCEPPesquisaThread> FThread;
};
