#pragma once

#include "forms/ui/LookupComboBox.h"
#include "registers/TipoPessoa.h"
#include "shell/DadosPessoa.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QTimer;
class TDmPessoaLookupClient;

// Turns a lookup combo into an incremental person search against the server: 750 ms after the
// last key, with at least three characters or a number, the combo lists the persons found by
// code, name or company name. When nothing is found it offers to register a new natural or legal
// person under the typed text. The combo's list is the owned lookup client's dataset.
class TConfiguradorComboPesquisaPessoa : public QObject
{
    Q_OBJECT

public:
    // The ids of the two quick-registration rows of the list.
    static constexpr const char* IDCadastrarPessoaFisica = "CE294C80-ACEF-4B64-B9F4-3624726A2B72";
    static constexpr const char* IDCadastrarPessoaJuridica = "CD561275-74F7-4597-9882-A5312329D15F";
    static constexpr int IntervaloPesquisa = 750;

    explicit TConfiguradorComboPesquisaPessoa(TLookupComboBox* Combo);
    ~TConfiguradorComboPesquisaPessoa() override;

    // The combo's value as text; writing an id the list lacks fetches it, and an id the server
    // does not know clears the selection.
    QString PessoaID() const;
    void SetPessoaID(const QString& ID);
    const TDadosPessoa& Dados() const { return FDados; }
    // Stores the data and rewrites the current list row with it.
    void SetDados(const TDadosPessoa& Dados);
    TTipoPessoa TipoPessoa() const { return FTipoPessoa; }
    void SetTipoPessoa(TTipoPessoa Tipo) { FTipoPessoa = Tipo; }
    QString DisplayEmpty() const { return FDisplayEmpty; }
    void SetDisplayEmpty(const QString& Texto);
    const QStringList& PessoasPadrao() const { return FPessoasPadrao; }
    // The persons listed while nothing is typed.
    void SetPessoasPadrao(const QStringList& IDs);
    QString PessoaFixaID() const { return FPessoaFixaID; }
    void SetPessoaFixaID(const QString& ID) { FPessoaFixaID = ID; }
    int CodigoPessoaFixa() const { return FCodigoPessoaFixa; }
    TDmPessoaLookupClient* PessoasLookup() const { return FPessoas; }
    TLookupComboBox* Combo() const { return FCombo; }
    // A person the list must never offer (a person cannot be picked as itself).
    void OcultarPessoa(const QString& ID);

    // Lists the person with the known data, without a search, unless it is listed already.
    void AdicionarPessoaAoLookup(const QString& ID, const TDadosPessoa& Dados);
    // What the timer runs: the search of the typed text, or the default persons.
    void Pesquisar();
    // The quick-registration rows of the person type for the text, when the list is empty and
    // new persons may be registered.
    void AdicionarLinhasCadastro(const QString& Texto);
    // The list shows the default persons again (with nothing typed and defaults configured).
    void CarregarPessoasPadrao();
    // The code column's order: the fixed person first, every other row alike.
    int CompararCodigo(const QVariant& ChaveA, const QVariant& ChaveB) const;
    bool PesquisaAgendada() const;

    std::function<void()> OnPessoaSelecionada;
    std::function<void(const QString& Texto, TTipoPessoa Tipo)> OnNovaPessoa;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void valorAlterado();
    void reiniciarTimer();
    void entrar();
    void sair();
    bool focoNaLista() const;
    bool temFoco() const;
    void recarregarLista(const QString& textoDigitado);
    void restaurarTexto(const QString& texto);
    void adicionarLinha(const QString& ID, const TDadosPessoa& Dados, const QString& Tipo);
    void aplicarOcultos();
    bool pessoasPadraoAplicam(const QString& texto) const;
    QString textoDigitado() const;

    QPointer<TLookupComboBox> FCombo;
    TDmPessoaLookupClient* FPessoas = nullptr;
    QTimer* FTimer = nullptr;
    TTipoPessoa FTipoPessoa = tpTodos;
    QString FTextoPesquisa;
    TDadosPessoa FDados;
    QString FDisplayEmpty = QStringLiteral("[ Todos ]");
    QStringList FPessoasPadrao;
    QString FPessoaFixaID;
    int FCodigoPessoaFixa = 0;
    QStringList FOcultos;
    bool FCarregando = false;
};
