#pragma once

#include "data/CustomDataModule.h"
#include "suppliers/LeitorForma.h"

#include <QDateTime>
#include <QVariant>

#include <functional>
#include <optional>

class TDmCidadeClient;
class TDmPessoaClient;
class TField;

// The people of the tour operator's service: the agency's passengers who bought in a period (for
// the person screen), and the passenger and payer of a trip found by CPF among the registered
// persons or registered as natural persons, only their empty fields filled.
class TDmFormaIntegracaoPessoa : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmFormaIntegracaoPessoa(QObject* owner = nullptr);
    ~TDmFormaIntegracaoPessoa() override;

    QString Usuario, Senha, URL;

    // One row per passenger listed (ID, Nome), in memory.
    TQueryDataSet* cdsPessoaVenda = nullptr;
    TField *cdsPessoaVendaID = nullptr, *cdsPessoaVendaNome = nullptr;
    TDmPessoaClient* Pessoa() const { return FPessoa; }

    void ConsultarPessoaVenda(const QDateTime& DataInicio, const QDateTime& DataFim);
    // The registered person of the passenger or of the payer; null without a CPF.
    QVariant CadastrarPessoa(const QString& PessoaID);
    QVariant CadastrarPagante(const QString& PessoaID);
    QString ObterNomePax(const QString& PessoaID);

    static void ProtegerChamadaWS(const std::function<void()>& Proc);

protected:
    virtual QString ObterJsonPax(const QString& PessoaID);
    virtual QString ObterJsonResponsavel(const QString& PessoaID);
    virtual QString ObterJsonPassageirosAgencia(const QDateTime& Inicio, const QDateTime& Fim);

private:
    const Forma::TPessoa& ExecutarConsultaWSPessoa(const QString& PessoaID);
    const Forma::TPagante& ExecutarConsultaWSPagante(const QString& PessoaID);
    void PreencherPessoasVenda();
    // Edits the person of those CPF digits, or inserts a new natural person.
    void EditarPorCPF(const QString& Cpf);
    void PreencherEndereco(const Forma::TPessoa& P);
    QVariant GravarPessoaAtual();

    TDmPessoaClient* FPessoa = nullptr;
    TDmCidadeClient* FCidades = nullptr; // shared, not owned
    std::optional<Forma::TResultPessoaVenda> FPessoaVenda;
    std::optional<Forma::TResultPessoa> FResultPessoa;
    std::optional<Forma::TResultPagante> FResultPagante;
};
