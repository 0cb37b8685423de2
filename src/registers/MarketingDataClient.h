#pragma once

#include "data/CustomDataModule.h"

class TField;
class TQueryDataSet;

// Persons with an e-mail, of one city or of all (parameter CIDADE, empty: every city).
class TDmEmailPorPessoa : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmEmailPorPessoa(QObject* owner = nullptr);

    TQueryDataSet* cds = nullptr;
    TField* NOME = nullptr;
    TField* PESSOA_ID = nullptr;
    TField* EMAIL = nullptr;
};

// Clients with an e-mail by what they bought; the hidden fields carry the conditions.
class TDmEmailPorCliente : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmEmailPorCliente(QObject* owner = nullptr);

    TQueryDataSet* cds = nullptr;
    TField* NOME = nullptr;
    TField* EMAIL = nullptr;
    TField* CIDADE_ID = nullptr;
    TField* EMPRESA_ID = nullptr;
    TField* DATA_VENDA = nullptr;
    TField* TOTAL_PRODUTOS = nullptr;
    TField* PRODUTO_ID = nullptr;
    TField* NOME_NAVIO = nullptr;
    TField* DESTINO_NAVIO = nullptr;
    TField* NOME_PACOTE = nullptr;
    TField* PESSOA_ID = nullptr;
    TField* TRANSPORTE = nullptr;
};

// Persons whose birthday (day and month) falls between DATA_INICIO and DATA_FIM, also across
// the year end; the age today is calculated.
class TDmAniversariantes : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmAniversariantes(QObject* owner = nullptr);

    TQueryDataSet* cdsAniversariantes = nullptr;
    TField* PESSOA_ID = nullptr;
    TField* NOME = nullptr;
    TField* DATA_NASCIMENTO = nullptr;
    TField* IDADE = nullptr;
    TField* TELEFONE = nullptr;
    TField* TELEFONE_COMERCIAL = nullptr;
    TField* TELEFONE_CELULAR = nullptr;
    TField* EMAIL = nullptr;
    TField* VENDEDOR_NOME = nullptr;
    TField* ENDERECO = nullptr;
    TField* NUMERO = nullptr;
    TField* BAIRRO = nullptr;
    TField* COMPLEMENTO = nullptr;
    TField* CEP = nullptr;
    TField* CIDADE_NOME = nullptr;
    TField* CIDADE_UF = nullptr;
    TField* PAIS = nullptr;
};
