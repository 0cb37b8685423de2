#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class TDmPassageiroVenda;
class TDmPessoaClient;
class TQueryDataSet;

// Turns a registered person into the current passenger: refuses legal persons, copies the
// person's data and gives the person the sale's salesperson. The salesperson goes into the sale's
// own person dataset (PESSOA_ID, VENDEDOR_ID), so it is saved, or cancelled, with the sale.
class TPessoaPassageiro
{
public:
    // ERecordNotFoundError for an unknown person.
    TPessoaPassageiro(TDmPassageiroVenda& Passageiro, const QString& PessoaID, TQueryDataSet& PessoasVendedor);
    ~TPessoaPassageiro();
    TPessoaPassageiro(const TPessoaPassageiro&) = delete;
    TPessoaPassageiro& operator=(const TPessoaPassageiro&) = delete;

    // What a passenger takes of the person.
    struct TDados
    {
        bool Fisica = false;
        QVariant Nome, RG, DataNascimento, LocalNascimento, Sexo, NumeroPassaporte;
    };
    TDados Dados() const;
    static void Validar(const TDados& Dados);
    static void Copiar(TDmPassageiroVenda& Passageiro, const TDados& Dados);

    void ValidarPessoaPodeSerPassageiro();
    void CopiarDadosPessoaParaPassageiro();
    void AtualizarVendedorPassageiro(const QString& VendedorID);

    // VENDEDOR_ID of the person in the sale's person dataset, fetching the row when it is not
    // held yet; pending changes of the other persons stay.
    static void DefinirVendedor(TQueryDataSet& PessoasVendedor, const QString& PessoaID, const QString& VendedorID);

    TDmPessoaClient& Pessoa() const { return *FPessoa; }

private:
    std::unique_ptr<TDmPessoaClient> FPessoa;
    TDmPassageiroVenda& FPassageiro;
    TQueryDataSet& FPessoasVendedor;
    QString FPessoaID;
    QString FVendedorID;
};
