/*
 * Sets up two read-only datasets of people to label, each tied to its own provider. Both
 * constructors work in the same order: add the dataset and name its provider, let one shared
 * helper create the fields from a table, then pass the finished dataset to SetDataSet. The table
 * also settles what a user sees, since a column without a label is created hidden.
 */
#include "commissions/EtiquetaDataClient.h"

#include "data/QueryDataSet.h"
#include "platform/Field.h"

using namespace Qt::StringLiterals;

namespace {

struct TCampo
{
    const char* nome;
    TFieldType tipo;
    int tamanho;
    const char* rotulo; // null: hidden
};

// The list must include PESSOA_ID, because the key flag is set on that field once the loop has
// created them all.
void criar(TQueryDataSet* ds, std::initializer_list<TCampo> campos)
{
    for (const TCampo& c : campos) {
        TField* f = ds->CreateField(QString::fromLatin1(c.nome), c.tipo, c.tamanho);
        // The label also decides visibility: "CEP" gets a caption, while nullptr leaves a field
        // such as PESSOA_ID present but hidden.
        if (c.rotulo)
            f->setDisplayLabel(QString::fromUtf8(c.rotulo));
        else
            f->setVisible(false);
    }
    TField& chave = ds->FieldByName(u"PESSOA_ID"_s);
    // Or-ing the flag in keeps the provider flags the field already has.
    chave.setProviderFlags(chave.ProviderFlags() | pfInKey);
    ds->setReadOnly(true);
}

} // namespace

TDmEtiquetasPorCliente::TDmEtiquetasPorCliente(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspEtiquetaPorPagante"_s);
    using T = TFieldType;
    criar(cds, {{"NOME", T::ftString, 50, "Nome"},
                {"ENDERECO", T::ftString, 50, "Endereço"},
                {"BAIRRO", T::ftString, 30, "Bairro"},
                {"CEP", T::ftString, 8, "CEP"},
                {"CIDADE", T::ftString, 55, "Cidade"},
                {"UF", T::ftString, 2, "UF"},
                {"NUMERO", T::ftString, 10, "Número"},
                {"COMPLEMENTO", T::ftString, 20, "Complemento"},
                {"CIDADE_ID", T::ftString, 36, nullptr},
                {"DATA_VENDA", T::ftDate, 0, nullptr},
                {"TOTAL_PRODUTOS", T::ftFloat, 0, nullptr},
                {"PRODUTO_ID", T::ftString, 36, nullptr},
                {"NOME_NAVIO", T::ftString, 30, nullptr},
                {"DESTINO_NAVIO", T::ftString, 30, nullptr},
                {"NOME_PACOTE", T::ftString, 50, nullptr},
                {"TRANSPORTE", T::ftString, 20, nullptr},
                {"EMPRESA_ID", T::ftString, 36, nullptr},
                {"PESSOA_ID", T::ftString, 36, nullptr}});
    SetDataSet(cds);
}

TDmEtiquetaPorPessoa::TDmEtiquetaPorPessoa(QObject* owner) : TCustomDM(owner)
{
    cds = AddDataSet(u"cds"_s);
    cds->setProviderName(u"dspEtiquetaPessoa"_s);
    using T = TFieldType;
    criar(cds, {{"NOME", T::ftString, 50, "Nome"},
                {"ENDERECO", T::ftString, 50, "Endereço"},
                {"BAIRRO", T::ftString, 30, "Bairro"},
                {"CIDADE", T::ftString, 55, "Cidade"},
                {"UF", T::ftString, 2, "UF"},
                {"CEP", T::ftString, 8, "CEP"},
                {"PESSOA_ID", T::ftString, 36, nullptr},
                {"TIPO", T::ftString, 1, "Tipo"},
                {"NUMERO", T::ftString, 10, "Número"},
                {"COMPLEMENTO", T::ftString, 20, "Complemento"}});
    // Both parameters are created without a value, so the caller has to fill them in.
    cds->Params().CreateParam(TFieldType::ftString, u"CIDADE"_s, TParamType::ptInput);
    cds->Params().CreateParam(TFieldType::ftString, u"NOME"_s, TParamType::ptInput);
    std::vector<TField*> visao;
    // The view puts NUMERO and COMPLEMENTO right after ENDERECO, unlike the creation order, and
    // leaves out PESSOA_ID and TIPO. The fields are looked up by name, so criar must have run
    // first.
    for (const char* n : {"NOME", "ENDERECO", "NUMERO", "COMPLEMENTO", "BAIRRO", "CIDADE", "CEP", "UF"})
        visao.push_back(&cds->FieldByName(QString::fromLatin1(n)));
    cds->CreateView(u"Padrão"_s, visao, true);
    SetDataSet(cds);
}
