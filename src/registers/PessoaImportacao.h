#pragma once

class TDmPessoaClient;

// Cleans a batch of persons read from a file before it is applied: rows whose CPF or CNPJ
// repeats inside the batch, rows of persons already registered, and the fields a row's type does
// not use. The batch holds new rows only and is not filtered.
class TPessoaImportacao
{
public:
    TPessoaImportacao() = delete;

    // For each repeated CPF, then each repeated CNPJ, keeps the last row holding it (in dataset
    // order) and deletes the others; the number deleted. The batch is read once, whatever its size.
    static int RemoverRegistrosDuplicados(TDmPessoaClient& Pessoa);
    // Deletes the new rows whose CPF or CNPJ a registered person already has, found with one
    // query; the number deleted.
    static int RemoverPessoasJaCadastradas(TDmPessoaClient& Pessoa);
    // Clears, on every row, the fields of the other type of person.
    static void RemoverDadosInconsistentes(TDmPessoaClient& Pessoa);
};
