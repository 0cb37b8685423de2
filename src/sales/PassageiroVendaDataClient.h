#pragma once

#include "data/CustomDataModule.h"
#include "forms/DecimalFixo.h"
#include "platform/Currency.h"

#include <QStringList>
#include <functional>
#include <vector>

class TField;

// The passengers of a sale's product lines, with their values in the sale and the origin
// currency. Each value typed on one side is converted to the other with the line's rate; the
// sale hears of every change and checks changes and deletions (its rules decide).
class TDmPassageiroVenda : public TCustomDM
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmPassageiroVenda(QObject* owner = nullptr);

    // A new passenger of that person; when the person is refused the row is cancelled.
    void Adicionar(const QString& PessoaID);
    bool Cancelado() const;
    // Moves to the first cancelled passenger; false, keeping the position, when there is none.
    bool ExistePassageiroCancelado();
    // Refuses, positioned on it, a passenger with neither person nor ticket name. Rows found
    // complete are not walked again until something of them changes.
    void ValidarPassageirosSemPessoa();
    // The distinct persons of every passenger of the sale, whatever the line.
    QStringList PassageirosID();
    bool Editando() const;
    // The rate of the line changed: every passenger's sale values follow their origin values.
    // Gives the sums of Somados (fields of these rows) over the passengers with their new values,
    // in the order given: the line totals them in the same pass.
    std::vector<Currency> CambioAtualizado(const std::vector<TField*>& Somados = {});
    // Money without currency symbol on the eleven origin-currency, or sale-currency, values.
    void ConfigurarFormatoValoresOrigem();
    void ConfigurarFormatoValoresVenda();
    void CriarViewsAgencia();
    void CriarViewsConsolidador();
    void NotificarPassageiroAtualizado();
    void ValorComCambioPassageiroChange(TField& Sender);
    void ValorMoedaOrigemPassageiroChange(TField& Sender);

    bool PermitirAlterarPassageiro = false;
    bool PermitirPassageiroSemPessoa = false;
    std::function<void()> OnPassageiroAtualizado;
    std::function<void()> OnValidarExclusaoPassageiro;
    std::function<void()> OnValidarAlteracaoPassageiro;
    std::function<TDecimalFixo()> OnValorCambioProduto;
    std::function<void()> OnPessoaPassageiroAlterada;

    TQueryDataSet* cds = nullptr;
    TField *VENDAS_PRODUTOS_PASSAGEIROS_ID = nullptr, *VENDAS_PRODUTOS_ID = nullptr, *PESSOA_ID = nullptr,
           *PASSAGEIRO_NOME = nullptr, *VALOR = nullptr, *VALOR_TOTAL = nullptr, *NOME_EMISSAO = nullptr,
           *RG = nullptr, *DATA_NASCIMENTO = nullptr, *IDADE = nullptr, *LOCAL_NASCIMENTO = nullptr, *SEXO = nullptr,
           *NUMERO_PASSAPORTE = nullptr, *PAIS = nullptr, *DATA_CANCELAMENTO = nullptr, *TAXA1 = nullptr;

private:
    void atualizarTotais();
    bool semPessoaNemNome() const;
    void marcarConferidos();
    TField* gemeo(const TField& Campo, bool DaMoedaOrigem) const;
    TDecimalFixo cambio() const;
    TField& f(const char* Nome) const;

    bool FAlteracoesEfetuadas = false;
    // The fields a passenger's totals are made of, sale side then origin side.
    struct TCamposTotais
    {
        TField *Valor, *Fee, *Taxa1, *Taxa2, *TaxaDU, *DescontoDU, *TaxaRAV, *DescontoRAV, *Cliente, *Taxas, *Total;
    };
    std::vector<TCamposTotais> FTotais;
    const std::vector<TCamposTotais>& camposTotais();
    // The rows shown were all found with a person or a name, and the dataset told of no change
    // since (any event but a move clears it; nothing is trusted while its controls are off).
    bool FConferidos = false;
    bool FConferindo = false;
};
