#pragma once

#include <QString>

class QMetaObject;
class TCustomDM;
class TField;
class TQueryDataSet;
struct TDadosUnificacao;

// What the registers keyed by a name (ships, packages, cabins) share: the duplicate message of the
// server's key and of a repeated row on the client, and the names a sale registers as they are
// typed.
class TRegistroPorNome
{
public:
    TRegistroPorNome() = delete;

    // The required key "NOME" ("Nome"), which the user types.
    static TField* CriarCampoNome(TQueryDataSet& DataSet, int Tamanho);
    // The hidden stamp "ATUALIZADO_EM" the local cache compares with the server's; never sent.
    static TField* CriarCampoAtualizadoEm(TQueryDataSet& DataSet);
    // Both the server's key constraint and the client's "Key violation." give Mensagem.
    static void DefinirMensagemDuplicado(TQueryDataSet& DataSet, const QString& Restricao, const QString& Mensagem);
    // Appends Nome and saves it at once, unless it is empty or already a key. The module's lookups
    // are opened first when the dataset is closed. A failed save raises the module's reconcile
    // error and the row stays pending, for the next save of the sale that typed it.
    static void Adicionar(TCustomDM& Modulo, TQueryDataSet& DataSet, TField& Campo, const QString& Nome);
    // Merging two rows of Tabela, named by the current row, under the "com vínculo" permission.
    static void ConfigUnificacao(TDadosUnificacao& Dados, const QString& Tabela, const TField& Campo,
                                 const char* Permissao, const QMetaObject& Classe);
    // Whether a row has Nome as its key (exact).
    static bool Existe(TQueryDataSet& DataSet, const TField& Campo, const QString& Nome);
};
