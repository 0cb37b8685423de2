#pragma once

#include "shell/PessoaCadastroIntf.h"
#include "shell/PessoaPorEmail.h"

#include <QList>

#include <memory>

class TDmPessoaClient;

// The shell's person of the invitations and the setup assistant over the person data client:
// the person, its picture, user and salesperson rows, saved in one call.
class TPessoaCadastro : public IPessoaCadastro
{
public:
    TPessoaCadastro();
    ~TPessoaCadastro() override;

    TCustomDM& DataModule() override;
    TQueryDataSet& Pessoa() override;
    TQueryDataSet& Imagem() override;
    TQueryDataSet& Usuario() override;
    void Carregar(const QString& PessoaID) override;
    QString NovaPessoaFisica(const QString& Nome, const QString& Email) override;
    void TornarUsuario(const QString& Login, const QString& Senha) override;
    void CadastrarComoVendedor() override;
    bool PessoaJuridica() const override;
    int Aplicar() override;

    TDmPessoaClient& Cliente() const { return *FPessoa; }

    // The persons whose e-mail is that address, compared whole and without regard to letter
    // case ("%" and "_" are plain characters).
    static QList<TPessoaPorEmail> PorEmail(const QString& Email);
    // Installs the shell's invitation and assistant services (TServicosConvite).
    static void Instalar();

private:
    std::unique_ptr<TDmPessoaClient> FPessoa;
};
