#pragma once

#include "data/CustomDataModule.h"
#include "registers/TipoPessoa.h"

#include <QStringList>

class TField;

// The light person search behind every person picker (provider "dspPessoaLookup"): code, name,
// company name, documents and e-mail only.
class TDmPessoaLookupClient : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmPessoaLookupClient(QObject* owner = nullptr);

    // CODIGO = the number (when the text is one) OR name or company name containing the text;
    // AND the type for natural or legal persons.
    void Pesquisar(const QString& Texto, TTipoPessoa TipoPessoa);
    // Those persons, of the type; an empty list does nothing.
    void Pesquisar(const QStringList& PessoasID, TTipoPessoa TipoPessoa);
    // True when exactly one person has the code.
    bool AbrirPessoaPorCodigo(int Codigo);
    // CPF in the first list OR CNPJ in the second; with both empty the dataset opens empty.
    void AbrirPorCPFCNPJ(const QStringList& CPFs, const QStringList& CNPJs);
    // The name of the person; raises when there is none of that id.
    static QString PessoaNomePorID(const QString& PessoaID);

    TQueryDataSet* cds = nullptr;
    TField *PESSOA_ID, *NOME, *RAZAO_SOCIAL, *TIPO, *CODIGO, *CPF, *CNPJ, *EMAIL;

private:
    void condicaoTipo(TTipoPessoa TipoPessoa);
};
