#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class TDmPessoaClient;
class TField;

// Refuses a paying client who lacks the registration data invoices and receipts need, listing
// every missing field at once.
class TValidacaoPaganteVenda
{
public:
    TValidacaoPaganteVenda() = default;
    virtual ~TValidacaoPaganteVenda() = default;

    // Loads that person on a private person module (an unknown id raises the not-found error).
    void Validar(const QString& PaganteID);
    // The current person of an open person module.
    void Validar(TDmPessoaClient& Pessoa);

    const QStringList& CamposInvalidos() const { return FCamposInvalidos; }

protected:
    // What every payer must fill, whatever the kind of person.
    virtual std::vector<TField*> ObterCamposObrigatorios();

private:
    void adicionar(const TField& Campo);
    void adicionarSeNulo(TField* Campo);

    QStringList FCamposInvalidos;
    TDmPessoaClient* FPessoaPagante = nullptr;
};
