#pragma once

#include "registers/ui/PessoaSelecao.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

class TDmPassageiroVenda;
class TDmPessoaIntegracaoDataClient;
class TDmPessoaLookupClient;
class TDmProduto;

namespace Importacao {
class TRepresentanteProduto;
class TVendaVO;
}

// What the person matching asks of the user: the payer (preset: the person found so far) and
// the persons of the passengers, one row per distinct name.
struct TEventosVincularPessoas
{
    std::function<TPessoaSelecao(const QString& PessoaID)> OnVincularPagante;
    std::function<bool(TDmPassageiroVenda& Passageiros)> OnVincularPassageiros;
};

// Ties every person of an outside sale to a registered person before the sale is written: by the
// links of earlier imports, by CPF and CNPJ, by airline code and by the configuration's own
// person; registers missing suppliers and representatives; asks the user for the payer and the
// passengers and remembers every choice as a link. The results go to the sale's PessoaID fields.
// Three datasets are loaded once (links, persons of the documents, air-ticket suppliers) and
// read through key indexes.
class TVincularPessoas
{
public:
    TVincularPessoas(Importacao::TVendaVO& Venda, TEventosVincularPessoas Eventos);
    ~TVincularPessoas();
    TVincularPessoas(const TVincularPessoas&) = delete;
    TVincularPessoas& operator=(const TVincularPessoas&) = delete;

    // Everything that needs no user; the links made so far are written.
    void CarregarPessoas();
    // PaganteID: the payer of the sale being edited (nobody is asked when it has one).
    bool VincularPagante(const QString& PaganteID);
    bool VincularPassageiros();
    // A link chosen while the products are written; the suppliers are resolved again.
    void VincularFornecedorRepresentante(const QString& PessoaID, const QString& IntegracaoPessoaID);

    TDmPassageiroVenda& Passageiros() const { return *FPassageiros; }

private:
    void abrirPessoasIntegracao();
    void abrirPessoasCPF_CNPJ();
    void cadastrarFornecedores();
    void cadastrarRepresentante(int Produto);
    void carregarFornecedoresJaVinculados();
    void carregarPassageirosJaVinculados();
    void atualizarPessoas();
    void vincular(const QString& PessoaID, const QString& IntegracaoPessoaID);
    QString vinculado(const QString& IntegracaoPessoaID) const;
    QString representanteRegistrado(const Importacao::TRepresentanteProduto& Representante) const;
    static QString chaveNome(const QString& Nome);

    Importacao::TVendaVO& FVenda;
    std::unique_ptr<TDmPassageiroVenda> FPassageiros;
    std::unique_ptr<TDmPessoaLookupClient> FPessoasCPF_CNPJ;
    std::unique_ptr<TDmPessoaIntegracaoDataClient> FPessoaIntegracao;
    std::unique_ptr<TDmProduto> FProdutoAereo;
    TEventosVincularPessoas FEventos;
    // The key indexes over the three datasets.
    QHash<QString, QString> FVinculos, FPorCPF, FPorCNPJ, FPorCodigoCiaAerea;
    bool FPessoasCarregadas = false;
};
