#pragma once

#include "data/CustomRemoteParams.h"
#include "data/ParamManagerTypes.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TClientDataSet;
class TParamItem;

// Server-stored settings kept in a dataset of rows (name, company, user, value, blob). The
// dataset is touched on the main thread only: reads are answered from a copy of its rows kept
// under the manager's monitor, and writes change that copy at once and reach the dataset (post
// and apply to the server) on the main thread, in the order they were made. A write made on
// another thread is queued there and its errors are logged, as no caller waits for them.
class TCustomDataSetParams : public TCustomRemoteParams
{
public:
    static constexpr int TamanhoValorPadrao = 1000;

    explicit TCustomDataSetParams(TParamManager& manager);
    ~TCustomDataSetParams() override;

    // Reloads the rows when the dataset is open with nothing pending; nothing before the first
    // open. From another thread the reload is queued to the main thread.
    void Refresh() override;
    std::unique_ptr<TParamItem> CreateParamItem() override;

    // Null before the first Open.
    virtual TClientDataSet* DataSet() const = 0;
    // Field names; empty: the store keeps no company (user) apart.
    virtual QString CompanyField() const { return {}; }
    virtual QString UserField() const { return {}; }
    virtual QString BlobField() const = 0;
    virtual QString NameField() const = 0;
    virtual QString ValueField() const = 0;

    // Failures of work queued from other threads (writes, reloads), after they were logged.
    std::function<void(std::exception_ptr)> OnErroAplicacao;

    // --- what the items ask (under the manager's monitor) ---------------------------------------
    QVariant LerValor(const TParamItem& item, const QString& nome, const QVariant& empresa);
    void GravarValor(const TParamItem& item, const QString& nome, const QVariant& valor);
    // Clears the value of the row of nome, when there is one.
    void LimparValor(const TParamItem& item, const QString& nome);
    // The size the value column takes.
    int TamanhoValor() const;
    // False when there is no row; a row without blob gives empty dados.
    bool LerDados(const TParamItem& item, const QVariant& empresa, QByteArray& dados);
    // No dados clears the blob.
    void GravarDados(const TParamItem& item, const QVariant& empresa, const std::optional<QByteArray>& dados);

protected:
    // Saves the dataset's change log to the server, no error tolerated (main thread).
    virtual void AplicarAlteracoes() = 0;

private:
    struct TLinha
    {
        QString Nome, Empresa, Usuario;
        QVariant Valor;
        std::optional<QByteArray> Dados;
    };
    // One row to write: its key, and what changes.
    struct TEscrita
    {
        TParamSystemScope Escopo;
        QString Nome, Empresa, Usuario;
        bool MudaValor = false;
        QVariant Valor;
        bool MudaDados = false;
        std::optional<QByteArray> Dados;
        bool SoSeExistir = false; // a clearing, for a row that may not exist
        bool DoChamador = false; // written by the main thread's caller, who gets its errors
    };

    static bool NaThreadPrincipal();
    // Queues the work to the main thread; its errors go to the log and OnErroAplicacao.
    void NaThreadPrincipalDepois(std::function<void()> trabalho, const QString& titulo);
    void CheckScopeFields(TParamSystemScope escopo) const;
    // Opens on the main thread; elsewhere the rows must have been loaded already.
    void Abrir();
    void CarregarLinhas();
    TEscrita Chave(const TParamItem& item, const QString& nome, const QVariant& empresa) const;
    TLinha* Procurar(TParamSystemScope escopo, const QString& nome, const QString& empresa, const QString& usuario);
    void Escrever(TEscrita escrita);
    void Registrar(const TEscrita& escrita);
    void ProcessarEscritas();
    void GravarNoDataSet(const TEscrita& escrita);

    std::unique_ptr<QObject> m_contexto; // main-thread target of queued work
    bool m_carregado = false;
    std::vector<TLinha> m_linhas;
    QHash<QString, QList<int>> m_porNome;
    std::deque<TEscrita> m_escritas; // waiting for the main thread, oldest first
};
