#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TClientDataSet;
class TDmPessoaClient;
class TDmProduto;
class TDmVendaConsolidadorClient;
class TRegistroPriceSurfer;
class TLoteVendasImportadas;

// A person a spreadsheet row names: customer, guest, agency, agent, hotel or hotel supplier.
class TPessoaPriceSurfer
{
public:
    QString TipoPessoa; // "F" or "J"
    QString Nome, Cidade, Pais;
    bool IsFornecedor = false; // a hotel
    QString Representante;     // the hotel's supplier
    QString PessoaID;          // filled by the import
};

// Turns the confirmed bookings of a consolidator's fare spreadsheet into closed consolidator
// sales: the persons the rows name are matched by type and name or registered, every hotel
// supplies the lodging product with its supplier as representative, then one sale per booking.
class TPriceSurferImportacao
{
public:
    static constexpr const char* ProdutoHospedagemID = "fc01223f-7e23-49c2-b103-c377d6962181";

    TPriceSurferImportacao();
    ~TPriceSurferImportacao();
    TPriceSurferImportacao(const TPriceSurferImportacao&) = delete;
    TPriceSurferImportacao& operator=(const TPriceSurferImportacao&) = delete;

    QString NomeArquivo;
    std::function<void(int Posicao)> OnProgresso;
    std::function<void(const QString& Texto)> OnProgressoMensagem;
    std::function<void(const QString& Texto, int Maximo, int Posicao)> OnProgressoConfigurar;
    // The warning when nothing was imported; the message box when not set.
    std::function<void(const QString& Texto)> OnAlerta;

    void Importar();
    // Ids of the sales saved by the last import.
    const QStringList& VendasCadastradas() const { return FVendasCadastradas; }
    // The imported sales, for display.
    void GetVendasImportadas(TClientDataSet& DataSet) const;

    void AdicionarCliente(const QString& Nome);
    void AdicionarHospede(const QString& Nome);
    void AdicionarAgencia(const QString& Nome, const QString& Cidade);
    void AdicionarAgente(const QString& Nome);
    void AdicionarRepresentante(const QString& Nome);
    void AdicionarHotel(const QString& Nome, const QString& Cidade, const QString& NomeRepresentante,
                        const QString& Pais);

    TDmVendaConsolidadorClient& Venda() const { return *FVenda; }

private:
    TPessoaPriceSurfer& adicionar(const QString& Tipo, const QString& Nome);
    void cadastrarPessoas();
    void cadastrarFornecedores();
    void importarVenda(const TRegistroPriceSurfer& Registro, TLoteVendasImportadas& Lote);
    void gravarVendas(TLoteVendasImportadas& Lote);
    void abrirVendasImportadas();
    static QStringList hospedes(const TRegistroPriceSurfer& Registro);
    QString pessoaID(const QString& Tipo, const QString& Nome) const;
    void progresso(int Posicao) const;
    void configurar(const QString& Texto, int Maximo) const;
    void mensagem(const QString& Texto) const;

    std::unique_ptr<TDmPessoaClient> FPessoa;
    std::unique_ptr<TDmProduto> FProduto;
    std::unique_ptr<TDmVendaConsolidadorClient> FVenda;
    QStringList FVendasCadastradas;
    std::vector<std::unique_ptr<TPessoaPriceSurfer>> FListaPessoas;
    // Per hotel person: its lodging supply and, per representative person, the representation.
    struct TFornecimento
    {
        QString FornecimentoID;
        QHash<QString, QString> Representacoes;
    };
    QHash<QString, TFornecimento> FFornecimentos;
    // Type + lower-case name -> person id.
    QHash<QString, QString> FPessoasPorNome;
};
